// A document's identity (DocumentIdentity.h) as every holder uses it: the
// invoices module's picked row (found again at the rest point, or as the
// module is opened again), the editor's held document and the register's
// holder of a key each find, after another copy's change is read again, the
// same document, or none when it is gone.
#include "documents/ListModuleTestSupport.h"

#include "data/ListReread.h"
#include "data/RetiredObjects.h"
#include "documents/DocumentIdentity.h"
#include "documents/EdycjaFaktury.h"
#include "documents/ModulFaktury.h"

#include "support/EventWait.h"

#include <QApplication>
#include <QFile>

#include <iostream>

namespace {

using DocumentIdentity = ListModuleTest;

QString NumberOf(const tVqxObject *object)
{
    const TCustomFaktura *d = object ? AsFaktura(const_cast<tVqxObject *>(object)) : nullptr;
    return d ? d->Number() : QString();
}

QString FixtureNumber(int i) { return QStringLiteral("FV/%1/2007").arg(i, 4, 10, QLatin1Char('0')); }

TCustomFaktura *Stored(const QString &number)
{
    for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
        if (auto *d = AsFaktura(InvoicesList()->GetItem(i)); d && d->Number() == number)
            return d;
    return nullptr;
}

// What the other copy did before it stored the file.
enum class TChange {
    AnotherChanged, // another document changed: ours as it was
    Made,           // a document made
    Renumbered,     // ours given another number
    DateChanged,    // ours given another date of issue
    Deleted,        // ours deleted
    MadeAgain,      // ours deleted and one of its number, date and kind made
    KeyNotSaved,    // this copy gave ours a key the file never got
};

struct TCase {
    const char *Name;
    TChange Change;
    bool Keyed;        // the documents hold keys (else a file of before keys)
    const char *Found; // the number of the document every holder finds; "" none
};

const TCase kCases[] = {
    {"another changed, keys", TChange::AnotherChanged, true, "FV/0025/2007"},
    {"another changed, no keys", TChange::AnotherChanged, false, "FV/0025/2007"},
    {"made, keys", TChange::Made, true, "FV/0025/2007"},
    {"made, no keys", TChange::Made, false, "FV/0025/2007"},
    {"renumbered, keys", TChange::Renumbered, true, "FV/0025/2007/K"},
    // Without a key nothing tells the renumbered document from a new one.
    {"renumbered, no keys", TChange::Renumbered, false, ""},
    {"date changed, keys", TChange::DateChanged, true, "FV/0025/2007"},
    {"date changed, no keys", TChange::DateChanged, false, ""},
    {"deleted, keys", TChange::Deleted, true, ""},
    {"deleted, no keys", TChange::Deleted, false, ""},
    // The one made again holds a key of its own: another document.
    {"made again, keys", TChange::MadeAgain, true, ""},
    // Without keys the number, date and kind are all there is.
    {"made again, no keys", TChange::MadeAgain, false, "FV/0025/2007"},
    {"key not saved", TChange::KeyNotSaved, false, "FV/0025/2007"},
};

const int kCount = 300;
// Ours: not in the first row, which a view the user did not move follows.
const QString kHeld = FixtureNumber(25);

class DocumentIdentityRoads : public DocumentIdentity, public ::testing::WithParamInterface<int> {
protected:
    const TCase &Case() const { return kCases[GetParam()]; }

    // The file as this copy read it (base) and as the other copy left it
    // (changed): more invoices than the first take of a read in slices
    // reads, keys given as the register's import gives them.
    void MakeFiles()
    {
        for (int i = 0; i < kCount; ++i) {
            auto *d = new TFaktura;
            d->SetVatInvoice(true);
            d->SetNumber(FixtureNumber(i));
            d->SetIssueDate(Today() - i % 10);
            d->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Nabywca %1").arg(i % 7);
            AddLine(*d, "1", QByteArray::number(10 + i).constData(), 22);
            InvoicesList()->AddRaw(d);
        }
        if (Case().Keyed) {
            TDocumentKeys keys(*InvoicesList());
            for (qsizetype i = 0; i < InvoicesList()->RawCount(); ++i)
                keys.KeyOf(*AsFaktura(InvoicesList()->RawItem(i)));
        }
        ASSERT_TRUE(InvoicesList()->Save());
        m_name = InvoicesList()->FileName;
        m_base = m_name + QStringLiteral(".nasz");
        m_changed = m_name + QStringLiteral(".inny");
        ASSERT_TRUE(QFile::copy(m_name, m_base));
        TCustomFaktura *held = Stored(kHeld);
        ASSERT_NE(held, nullptr);
        switch (Case().Change) {
        case TChange::AnotherChanged:
        case TChange::KeyNotSaved:
            Stored(FixtureNumber(5))->SetDueDate(Today() + 30);
            break;
        case TChange::Made: {
            auto made = std::make_unique<TFaktura>();
            made->CopyDataFrom(held);
            made->SetNumber(FixtureNumber(kCount));
            InvoicesList()->Add(made.release());
            break;
        }
        case TChange::Renumbered:
            held->SetNumber(kHeld + QStringLiteral("/K"));
            break;
        case TChange::DateChanged:
            held->SetIssueDate(held->IssueDate() - 30);
            break;
        case TChange::Deleted:
        case TChange::MadeAgain: {
            auto again = std::make_unique<TFaktura>();
            again->CopyDataFrom(held);
            const auto removed = InvoicesList()->Remove(held);
            if (Case().Change == TChange::MadeAgain)
                InvoicesList()->Add(again.release());
            break;
        }
        }
        // Keys given to what the other copy made, as its import would.
        if (Case().Keyed) {
            TDocumentKeys keys(*InvoicesList());
            for (qsizetype i = 0; i < InvoicesList()->RawCount(); ++i)
                keys.KeyOf(*AsFaktura(InvoicesList()->RawItem(i)));
        }
        ASSERT_TRUE(InvoicesList()->Save());
        ASSERT_TRUE(QFile::copy(m_name, m_changed));
        ReadBase();
    }

    // This copy reads the file as it was; ours picked up as held.
    void ReadBase()
    {
        InvoicesList()->Unload();
        FreeRetiredObjects();
        ASSERT_TRUE(QFile::remove(m_name));
        ASSERT_TRUE(QFile::copy(m_base, m_name));
        ASSERT_NE(Stored(kHeld), nullptr);
        // A key this copy gave in memory (an import not saved): the file
        // never holds it.
        if (Case().Change == TChange::KeyNotSaved)
            Stored(kHeld)->ExtraInt = 777;
    }

    // The other copy's file in its place; read again.
    void OtherCopyStores()
    {
        ASSERT_TRUE(QFile::remove(m_name));
        ASSERT_TRUE(QFile::copy(m_changed, m_name));
        ASSERT_TRUE(StoredStateChangedByOthers(*InvoicesList()));
    }

    QString m_name, m_base, m_changed;
};

TEST_P(DocumentIdentityRoads, EveryHolderFindsTheSameDocumentOrNone)
{
    const TCase &c = Case();
    ASSERT_NO_FATAL_FAILURE(MakeFiles());
    const QString expected = QString::fromLatin1(c.Found);

    {
        SCOPED_TRACE("the editor's held document");
        THeldFaktura held(Stored(kHeld));
        ASSERT_NO_FATAL_FAILURE(OtherCopyStores());
        EXPECT_EQ(NumberOf(held.Get()), expected);
        if (TCustomFaktura *d = held.Get()) {
            EXPECT_FALSE(ObjectGivenUp(d));
        }
    }
    {
        SCOPED_TRACE("the register's holder of the key, and the identity as noted");
        ASSERT_NO_FATAL_FAILURE(ReadBase());
        const qint32 key = Stored(kHeld)->RegisterKey();
        const TDocumentIdentity noted = TDocumentIdentity::Of(*Stored(kHeld));
        ASSERT_NO_FATAL_FAILURE(OtherCopyStores());
        // A document without a key is given one by the import: no holder
        // of a key finds it before.
        const TDocumentKeys keys(*InvoicesList());
        if (c.Keyed) {
            EXPECT_EQ(NumberOf(keys.Holder(key)), expected);
        }
        EXPECT_EQ(NumberOf(FindDocument(noted, *InvoicesList())), expected) << "the identity as noted before";
    }
    for (const bool openedAgain : {false, true}) {
        SCOPED_TRACE(openedAgain ? "the module opened again" : "the module's pick at the rest point");
        ASSERT_NO_FATAL_FAILURE(ReadBase());
        auto *m = Open<TeModulFaktury>(212);
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(WaitInEventLoop([m] { return !InvoicesList()->NotLoaded() && !m->ListingInSteps(); }));
        ASSERT_TRUE(SelectGridObject(m->sg, Stored(kHeld)));
        m->sg->Click();
        ASSERT_EQ(NumberOf(GridSelectedObject(m->sg)), kHeld);
        if (openedAgain) {
            CloseEmbeddedForm(host.get());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The lock the test's own read of the list took (Stored) goes,
            // as with nothing open in the program, and what the module left
            // queued runs before the other copy stores the file.
            InvoicesList()->Unlock();
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(InvoicesList()->Locked);
        }
        ASSERT_NO_FATAL_FAILURE(OtherCopyStores());
        if (openedAgain) {
            // The read again in slices held until the module is shown, as
            // a file of many documents is still read then.
            TReadHold hold;
            m = Open<TeModulFaktury>(212);
            ASSERT_NE(m, nullptr);
            // Whether the open read the file in slices or whole (a loaded
            // machine may end the read in the open's first take), the pick
            // left is found again by its identity, or none is picked.
            QApplication::processEvents();
            hold.Held = false;
            ASSERT_TRUE(WaitInEventLoop([m] { return !InvoicesList()->NotLoaded() && !m->ListingInSteps(); }));
        } else {
            InvoicesList()->Count();
            EXPECT_TRUE(m->FindHeldObjectsAgain());
            ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
        }
        EXPECT_EQ(NumberOf(GridSelectedObject(m->sg)), expected);
        // A command acts on it, or tells that none is picked.
        if (!expected.isEmpty()) {
            EXPECT_EQ(NumberOf(m->SelectedFaktura()), expected);
        } else {
            EXPECT_ANY_THROW(m->SelectedFaktura());
        }
        CloseEmbeddedForm(host.get());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, DocumentIdentityRoads, ::testing::Range(0, int(std::size(kCases))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             std::string name = kCases[size_t(info.param)].Name;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// The identity as a row key and back; a text that is none gives none.
TEST(DocumentIdentityText, ReadsBackWhatItWrites)
{
    const TDocumentIdentity identities[] = {
        {.Key = 0, .Number = QStringLiteral("FV/1/2007"), .Issued = 39247.0, .Type = "7TFaktura"},
        {.Key = 2147483647, .Number = QStringLiteral(u"Ż/\x1f/7"), .Issued = 39247.25, .Type = "9TParagon"},
        {.Key = -5, .Number = QString(), .Issued = 0.1, .Type = "x"},
    };
    for (const TDocumentIdentity &identity : identities)
        EXPECT_EQ(TDocumentIdentity::FromText(identity.Text()), identity) << identity.Text().toStdString();
    for (const char *text : {"", "1\x1f" "2", "a\x1f" "1\x1f" "T\x1fN", "1\x1f" "b\x1f" "T\x1fN"})
        EXPECT_FALSE(TDocumentIdentity::FromText(QString::fromLatin1(text)).Valid()) << text;
    EXPECT_TRUE(TDocumentIdentity{}.Text().isEmpty());
}

} // namespace
