// No document key is given twice in a data folder, whatever became of the
// mark of keys in the settings file: June's three sales imported and moved
// to the archive, then a new identity made with the current data, or the
// settings file damaged or edited by hand, then a restart, a new sale in July
// and July's import. The new sale gets a key no document and no entry holds,
// June's register stays as it was, and a mark that had to be caught up from
// the folder is told in the log. An import in a folder where an earlier
// version already gave an archived document's key again strikes nothing of
// the archived document's and says why it left the entry.
#include "RejestrVatTestSupport.h"

#include "core/ErrorLog.h"
#include "core/IniFile.h"
#include "data/DataSets.h"
#include "documents/DocumentIdentity.h"
#include "documents/DocumentListParts.h"
#include "taxes/Ksiazka.h"

#include <QFile>

#include <limits>

namespace RejestrVatKeyMarkTestFile {

namespace {

const QString kSection = QStringLiteral("-Faktury");
const QString kMark = QStringLiteral("OstatniKluczDokumentu");

// What became of the settings file before the restart.
enum class TSettings {
    Kept,        // nothing
    NewIdentity, // "Tożsamości" -> "Dodaj" with the current data, the start on it
    MarkDeleted, // the mark's line deleted
    MarkSetTo,   // the mark edited to Value
    Emptied,     // the file emptied
    OtherBytes,  // the file filled with other bytes
    KeysUsedUp,  // the program raised the mark to the last key itself
};

struct TCase {
    const char *Name;
    TSettings Settings;
    const char *Value;
    bool CaughtUp; // the log tells that the mark was caught up from the folder
};

const TCase kCases[] = {
    {"kept", TSettings::Kept, nullptr, false},
    {"new_identity_with_the_current_data", TSettings::NewIdentity, nullptr, false},
    {"mark_deleted", TSettings::MarkDeleted, nullptr, true},
    {"mark_abc", TSettings::MarkSetTo, "abc", true},
    {"mark_minus_5", TSettings::MarkSetTo, "-5", true},
    {"mark_1", TSettings::MarkSetTo, "1", true},
    {"mark_2147483647", TSettings::MarkSetTo, "2147483647", true},
    {"file_emptied", TSettings::Emptied, nullptr, true},
    {"file_of_other_bytes", TSettings::OtherBytes, nullptr, true},
    {"keys_used_up", TSettings::KeysUsedUp, nullptr, false},
};

class KeyMark : public RejestrVatTest {
protected:
    static TDateTime Day(int m, int d) { return EncodeDate(2007, m, d); }

    // The month's sales VAT of the entries not struck out.
    static QString SalesVat(TMiesiacVAT &month)
    {
        Money vat;
        for (qsizetype i = 0; i < month.EntryCount(); ++i)
            if (const TWpisVAT *e = month.Entry(i); e->IsSprzedaz() && !e->StruckOut())
                vat += e->Vat();
        return MoneyToText(vat);
    }

    // June 2007: FV/1, FV/2, FV/3 (VAT 22 + 44 + 66), imported, then moved
    // to the archive; their keys.
    std::vector<qint32> JuneArchived()
    {
        std::vector<TFaktura *> sold = {&Sale("FV/1/2007", Day(6, 5), "100", "22"),
                                        &Sale("FV/2/2007", Day(6, 12), "200", "22"),
                                        &Sale("FV/3/2007", Day(6, 19), "300", "22")};
        EXPECT_TRUE(InvoicesList()->Save());
        ImportSalesInvoices(&Month(2007, 6));
        EXPECT_EQ(SalesVat(Month(2007, 6)), QStringLiteral(u"132,00 zł"));
        std::vector<qint32> keys;
        for (TFaktura *d : sold) {
            keys.push_back(d->RegisterKey());
            EXPECT_TRUE(MoveFakturaSaved(d, InvoicesList(), InvoiceArchiveList()));
        }
        EXPECT_TRUE(SaveAllLists());
        return keys;
    }

    // The program ended and started again (on folder when given).
    static void Restart(const QString &folder = QString())
    {
        ASSERT_TRUE(SaveAllLists());
        FinishDataLayer();
        FreeRetiredObjects();
        if (!folder.isEmpty()) {
            CurrentIdentityName = QStringLiteral("Nowa");
            CurrentIdentityFolder = folder;
        }
        IniForgetCachedFiles();
        StartDataLayer();
    }

    QString LogText() const
    {
        QFile log(ErrorLogFileName());
        return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
    }
};

class KeyMarkCases : public KeyMark, public ::testing::WithParamInterface<TCase> {};

TEST_P(KeyMarkCases, ANewSaleTakesNoKeyOfTheFolderAndJuneStaysAsImported)
{
    const TCase &c = GetParam();
    const std::vector<qint32> archived = JuneArchived();
    ASSERT_EQ(archived.size(), 3u);
    for (qint32 key : archived)
        ASSERT_GT(key, 0);
    ASSERT_TRUE(DocumentKeyMarkTrusted());

    const QString ini = SharedIniFileName();
    QString folder;
    switch (c.Settings) {
    case TSettings::Kept:
        break;
    case TSettings::NewIdentity:
        folder = m_home.Root() + QStringLiteral("dane/Nowa/");
        ASSERT_TRUE(QDir().mkpath(folder));
        RelocateDataFiles(folder);
        break;
    case TSettings::MarkDeleted:
        ASSERT_TRUE(IniDeleteKey(ini, kSection, kMark));
        break;
    case TSettings::MarkSetTo:
        ASSERT_TRUE(IniWriteValue(ini, kSection, kMark, QString::fromLatin1(c.Value)));
        break;
    case TSettings::Emptied:
    case TSettings::OtherBytes: {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (c.Settings == TSettings::OtherBytes)
            file.write(QByteArray("\x00\xff\x13[\x80]\x01=\x02\r\n\xfe", 12));
        break;
    }
    case TSettings::KeysUsedUp:
        ASSERT_TRUE(RaiseDocumentKeyMark(std::numeric_limits<qint32>::max()));
        break;
    }
    const qsizetype logged = LogText().size();
    Restart(folder);
    // A carried mark is trusted in the new folder from its start.
    if (c.Settings == TSettings::NewIdentity) {
        EXPECT_TRUE(DocumentKeyMarkTrusted());
    }

    TFaktura &july = Sale("FV/4/2007", Day(7, 3), "50", "22");
    const qint32 key = july.RegisterKey();
    ASSERT_TRUE(InvoicesList()->Save());
    if (c.Settings == TSettings::KeysUsedUp) {
        EXPECT_EQ(key, 0) << "no key is left to give";
    } else {
        EXPECT_GT(key, archived.back());
    }
    const QString told = LogText().mid(logged);
    EXPECT_EQ(told.contains(QStringLiteral("Klucze dokument")), c.CaughtUp) << told.toStdString();

    const qsizetype shown = m_ui.Messages().size();
    ImportSalesInvoices(&Month(2007, 7));
    EXPECT_EQ(m_ui.Messages().size(), shown) << "nothing struck out, nothing to tell";
    EXPECT_EQ(SalesVat(Month(2007, 6)), QStringLiteral(u"132,00 zł"));
    EXPECT_EQ(SalesVat(Month(2007, 7)), QStringLiteral(u"11,00 zł"));
    // The import's own giver stays within the mark: still no key taken from
    // below it.
    EXPECT_EQ(july.RegisterKey(), key);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyMarkCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCase> &info) { return std::string(info.param.Name); });

// A key an entry keeps whose document was deleted since (an entry of the VAT
// register, or one of sales in the book) is above every key of the lists
// and the archive: with the mark lost, the next sale still goes above it.
// A ZUS entry of the book names its month, no document.
struct THeldKey {
    const char *Name;
    void (*Enter)();
    qint32 Above; // the new sale's key goes above it
};

const THeldKey kHeldKeys[] = {
    {"vat_register_entry",
     [] {
         auto entry = std::make_unique<TVATodSprzedazy>();
         entry->SetNumber(QStringLiteral("FV/9/2007"));
         entry->SetAutomatic(true);
         entry->SetDocumentKey(500);
         GetRejestrVAT().FindMonth(false, EncodeDate(2007, 6, 1))->AddEntry(std::move(entry));
     },
     500},
    {"book_sales_entry",
     [] {
         auto entry = std::make_unique<TWpisKsiazki>();
         entry->SetSource(zwSprzedaz);
         entry->SetSourceKey(700);
         GetKsiazka().GetMonth(EncodeDate(2007, 6, 1), false, true)->AddEntry(std::move(entry));
     },
     700},
    {"book_zus_entry_names_no_document",
     [] {
         auto entry = std::make_unique<TWpisKsiazki>();
         entry->SetSource(zwSkladkiZUS);
         entry->SetSourceKey(200706);
         GetKsiazka().GetMonth(EncodeDate(2007, 6, 1), false, true)->AddEntry(std::move(entry));
     },
     3},
};

class KeyHeldByAnEntry : public KeyMark, public ::testing::WithParamInterface<THeldKey> {};

TEST_P(KeyHeldByAnEntry, IsNeverGivenAgainAfterTheMarkIsLost)
{
    const THeldKey &c = GetParam();
    ASSERT_EQ(JuneArchived().size(), 3u);
    c.Enter();
    ASSERT_TRUE(IniDeleteKey(SharedIniFileName(), kSection, kMark));
    Restart();
    const qint32 key = Sale("FV/4/2007", Day(7, 3), "50", "22").RegisterKey();
    EXPECT_GT(key, c.Above);
    // Not much above: a ZUS entry's month is no key to keep clear of.
    EXPECT_LT(key, c.Above + 100);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyHeldByAnEntry, ::testing::ValuesIn(kHeldKeys),
                         [](const ::testing::TestParamInfo<THeldKey> &info) { return std::string(info.param.Name); });

// A folder where an earlier version gave a new sale the key of an archived
// one: the import leaves the archived sale's entry in its month, enters the
// new sale's rows beside it, and says why it left the entry.
struct TGivenAgain {
    const char *Name;
    int Month;      // the new sale's month, imported
    size_t Of;      // whose key it was given: FV/1, FV/2, FV/3
    const char *June; // June's VAT after the import
};

const TGivenAgain kGivenAgain[] = {
    {"in_the_next_month", 7, 0, "132,00 zł"},
    {"in_the_archived_month", 6, 1, "143,00 zł"},
};

class KeyGivenAgain : public KeyMark, public ::testing::WithParamInterface<TGivenAgain> {};

TEST_P(KeyGivenAgain, TheImportStrikesNothingOfTheArchivedDocument)
{
    const TGivenAgain &c = GetParam();
    const std::vector<qint32> archived = JuneArchived();
    ASSERT_EQ(archived.size(), 3u);
    TFaktura &sale = Sale("FV/4/2007", Day(c.Month, 25), "50", "22");
    sale.SetRegisterKey(archived[c.Of]);
    ASSERT_TRUE(InvoicesList()->Save());

    m_ui.ExpectMessage(true, QStringLiteral(u"należą do dokumentów z archiwum"));
    ImportSalesInvoices(&Month(2007, c.Month));
    EXPECT_TRUE(m_ui.AllAnswered());
    const QStringList shown = m_ui.Messages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().contains(QStringLiteral(u"FV/%1/2007").arg(c.Of + 1))) << shown.last().toStdString();
    EXPECT_FALSE(shown.last().contains(QStringLiteral(u"datę VAT"))) << shown.last().toStdString();
    EXPECT_EQ(SalesVat(Month(2007, 6)), QString::fromUtf8(c.June));
    if (c.Month == 7) {
        EXPECT_EQ(SalesVat(Month(2007, 7)), QStringLiteral(u"11,00 zł"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyGivenAgain, ::testing::ValuesIn(kGivenAgain),
                         [](const ::testing::TestParamInfo<TGivenAgain> &info) {
                             return std::string(info.param.Name);
                         });

} // namespace

} // namespace RejestrVatKeyMarkTestFile
