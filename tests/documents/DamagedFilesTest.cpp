// Damaged data files read through the kind lists and saved again: every one
// is either refused (nothing read, nothing written) or read in part with the
// keep-or-stop message and its original kept byte for byte before the save;
// none is read short without a word and saved over.
#include "DocumentTestSupport.h"
#include "data/DataTestSupport.h"

#include "core/Dates.h"
#include "data/PartyItem.h"
#include "net/KanalRSS.h"

#include <QDir>
#include <QFile>
#include <random>

namespace DamagedFilesTestFile {

namespace {

const char16_t *const kNames[] = {u"Kowalski", u"Nowak", u"Wiśniewski", u"Wójcik", u"Kamiński", u"Zieliński"};
const char16_t *const kCities[] = {u"Warszawa", u"Kraków", u"Łódź", u"Wrocław", u"Poznań", u"Gdańsk"};

QString Pick(std::mt19937 &rng, const char16_t *const (&pool)[6]) { return QString::fromUtf16(pool[rng() % 6]); }

QString Digits(std::mt19937 &rng, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + int(rng() % 10));
    return s;
}

TDane NewParty(std::mt19937 &rng)
{
    TDane d;
    d.Nazwisko = Pick(rng, kNames);
    d.Imie = QStringLiteral("Jan");
    d.Zwrot = QStringLiteral("Pan");
    d.Firma = QStringLiteral(u"Zakład Usług „") + d.Nazwisko + QStringLiteral(u"”");
    d.Nazwa = d.Firma;
    d.ID = d.Nazwisko.left(3).toUpper() + Digits(rng, 3);
    d.Adres = QStringLiteral(u"ul. Długa %1").arg(rng() % 200 + 1);
    d.Kod = Digits(rng, 2) + u'-' + Digits(rng, 3);
    d.Miasto = Pick(rng, kCities);
    d.NIP = Digits(rng, 10);
    d.Telefon = QStringLiteral("+48 ") + Digits(rng, 9);
    return d;
}

// Records the messages; stopping the program is only counted.
class THooks : public RecordingHooks {
public:
    void Halt() override { ++Halts; }
    int Halts = 0;
};

class DamagedFilesTest : public DocumentTest {
protected:
    DamagedFilesTest()
    {
        RegisterPartyItemClass();
        RegisterKanalyRss();
    }

    QString PathOf(int kind) const { return CurrentIdentityFolder + DataFileNames().at(kind); }

    template <class L> QByteArray SoundImage(int kind, const std::function<void(tVqxList &)> &fill)
    {
        auto list = tVqxList::CreateForKind<L>(kind);
        fill(*list);
        EXPECT_TRUE(list->Save());
        list.reset();
        return TTempProgramFolder::ReadFile(PathOf(kind));
    }

    struct TFigures {
        int Tried = 0, Refused = 0, PartialWithMessage = 0, Whole = 0, SilentlyShortened = 0;
    };

    // Reads one damaged image through a new kind list (the keep-or-stop
    // question answered yes), marks the list changed and saves it.
    template <class L> void TryOne(int kind, const QByteArray &damaged, qsizetype soundCount, TFigures &f)
    {
        const QString path = PathOf(kind);
        QDir folder(CurrentIdentityFolder);
        for (const QString &name : folder.entryList(QDir::Files))
            folder.remove(name);
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(damaged);
        }
        THooks hooks;
        // Every other file: the keep-or-stop question answered no.
        hooks.Reply = f.Tried % 2 == 0;
        auto list = tVqxList::CreateForKind<L>(kind);
        ++f.Tried;
        bool refused = false;
        try {
            const qsizetype n = list->Count();
            for (qsizetype i = 0; i < n; ++i)
                list->GetItem(i);
        } catch (const std::exception &) {
            refused = true;
        }
        list->MarkModified();
        const bool saved = list->Save();
        const QByteArray after = TTempProgramFolder::ReadFile(path);
        const bool told = hooks.Messages.join(u'\n').contains(QStringLiteral(u"Udało się odczytać"));
        const QStringList originals = folder.entryList({DataFileNames().at(kind) + QStringLiteral(u".oryginał-*")});
        if (refused && list->Unloaded) {
            ++f.Refused;
            EXPECT_TRUE(!told || hooks.Halts == 1);
            EXPECT_FALSE(saved);
            EXPECT_EQ(after, damaged) << "a refused file was written";
            return;
        }
        if (told) {
            ++f.PartialWithMessage;
            ASSERT_EQ(originals.size(), 1) << "no original kept";
            EXPECT_EQ(TTempProgramFolder::ReadFile(CurrentIdentityFolder + originals.first()), damaged);
            return;
        }
        if (list->RawCount() < soundCount || refused) {
            ++f.SilentlyShortened;
            ADD_FAILURE() << "read " << list->RawCount() << " of " << soundCount << " without a word";
            return;
        }
        ++f.Whole;
    }

    // Damaged copies of a sound image: cut anywhere, one byte changed, one
    // bit flipped, one 0xFF7F word written over two bytes.
    static QList<QByteArray> Damaged(const QByteArray &sound, int count, unsigned seed)
    {
        std::mt19937 rng(seed);
        QList<QByteArray> out;
        for (int i = 0; i < count; ++i) {
            QByteArray d = sound;
            const qsizetype at = qsizetype(rng() % quint32(sound.size()));
            switch (i % 4) {
            case 0:
                d.truncate(at);
                break;
            case 1:
                d[at] = char(d[at] ^ char(1 + rng() % 255));
                break;
            case 2:
                d[at] = char(d[at] ^ char(1 << (rng() % 8)));
                break;
            default:
                d[at] = char(0xFF);
                if (at + 1 < d.size())
                    d[at + 1] = char(0x7F);
                break;
            }
            out << d;
        }
        return out;
    }

    template <class L>
    void Run(const char *what, int kind, const std::function<void(tVqxList &)> &fill, qsizetype soundCount,
             int count, unsigned seed, TFigures &total)
    {
        const QByteArray sound = SoundImage<L>(kind, fill);
        TFigures f;
        for (const QByteArray &d : Damaged(sound, count, seed))
            TryOne<L>(kind, d, soundCount, f);
        std::printf("%-12s tried %5d  refused %5d  partial with message %5d  read whole %5d  silently shortened %d\n",
                    what, f.Tried, f.Refused, f.PartialWithMessage, f.Whole, f.SilentlyShortened);
        total.Tried += f.Tried;
        total.Refused += f.Refused;
        total.PartialWithMessage += f.PartialWithMessage;
        total.Whole += f.Whole;
        total.SilentlyShortened += f.SilentlyShortened;
    }
};

// Twelve invoices of the given number of lines, each with one payment or
// none (then the next invoice follows the last line directly).
void FillInvoicesOf(tVqxList &list, int lines, bool paid)
{
    std::mt19937 rng(2007);
    const TDane seller = NewParty(rng);
    static const int rates[] = {22, 7, 3, 0};
    for (int n = 1; n <= 12; ++n) {
        auto *doc = new TFaktura;
        doc->SetStr(0, QStringLiteral("FV/%1/2007").arg(n));
        doc->SetStr(2, QStringLiteral("przelew 14 dni"));
        doc->SetBool(0, true);
        const TDateTime issued = EncodeDate(2007, 1 + int(rng() % 12), 1 + int(rng() % 28));
        doc->SetDate(0, issued);
        doc->SetDate(2, issued + 14);
        doc->DaneFirmy = seller;
        doc->DaneKontrahenta = NewParty(rng);
        for (int i = 0; i < lines; ++i) {
            TPozycjaFields f;
            f.Name = QStringLiteral(u"Śruba stalowa M%1").arg(i + 6);
            f.Unit = QStringLiteral("szt.");
            f.Quantity = Money::FromInteger(1 + qint64(rng() % 20));
            f.Price = Money::FromUnits(qint64(rng() % 5000000));
            f.VatRate = Money::FromInteger(rates[rng() % 4]);
            doc->AddPozycja(f);
        }
        if (paid)
            doc->Wplaty().AddRaw(
                NewWplata(QStringLiteral(u"wpłata"), doc->GetGrossTotal(), issued + 10, false, false, true).release());
        list.Add(doc);
    }
}

void FillInvoices(tVqxList &list) { FillInvoicesOf(list, 3, true); }

void FillContractors(tVqxList &list)
{
    std::mt19937 rng(3);
    for (int n = 0; n < 30; ++n) {
        auto *item = new tVqxItem;
        item->Dane = NewParty(rng);
        if (n % 7 == 0)
            item->SetStr(9, QStringLiteral("Hurt"));
        list.Add(item);
    }
}

void FillChannels(tVqxList &list)
{
    for (int n = 0; n < 8; ++n) {
        auto *channel = new TKanalRSS;
        channel->SetNazwa(QStringLiteral(u"Wiadomości %1").arg(n));
        channel->SetUrl(QStringLiteral("https://example.com/rss%1.xml").arg(n));
        channel->SetDoPrasowki(n % 2 == 0);
        for (int i = 0; i < 3; ++i) {
            auto *news = new TInformacjaRSS;
            news->SetTytul(QStringLiteral(u"Komunikat nr %1").arg(i));
            news->SetOpis(QStringLiteral(u"Treść komunikatu o zmianach w przepisach podatkowych."));
            channel->Wiadomosci().AddRaw(news);
        }
        list.Add(channel);
    }
}

TEST_F(DamagedFilesTest, EveryDamagedFileIsRefusedOrReadInPartWithTheMessageAndItsOriginalKept)
{
    TFigures total;
    Run<TDocumentsList>("invoices", 7, FillInvoices, 12, 2000, 7, total);
    Run<tVqxList>("contractors", 3, FillContractors, 30, 2000, 3, total);
    Run<tVqxList>("channels", 68, FillChannels, 8, 1200, 68, total);
    std::printf("%-12s tried %5d  refused %5d  partial with message %5d  read whole %5d  silently shortened %d\n",
                "together", total.Tried, total.Refused, total.PartialWithMessage, total.Whole,
                total.SilentlyShortened);
    EXPECT_GE(total.Tried, 5000);
    EXPECT_EQ(total.SilentlyShortened, 0);
}

// The twelve invoices with one byte of the count of invoice 4's lines
// changed to each other value: an invoice whose lines or payments were cut
// is not read as one without them, and the message counts only the
// invoices read whole. Without payments the lines of one invoice are
// followed directly by the next invoice, so a count of its lines made
// negative would otherwise read the invoice with none and its lines as
// entries of the list.
TEST_F(DamagedFilesTest, AnInvoiceWhoseLinesWereCutIsNotCountedAsRead)
{
    struct TCase {
        int Lines;
        bool Paid;
    };
    for (const TCase c : {TCase{3, true}, TCase{2, false}}) {
        SCOPED_TRACE(testing::Message() << c.Lines << " lines, paid " << c.Paid);
        QDir folder(CurrentIdentityFolder);
        for (const QString &name : folder.entryList(QDir::Files))
            folder.remove(name);
        const QByteArray sound =
            SoundImage<TDocumentsList>(7, [&](tVqxList &list) { FillInvoicesOf(list, c.Lines, c.Paid); });
        // The lines of an invoice: the count, list value 0, then the first
        // line (class 4039).
        const QByteArray lines = Bytes({quint8(c.Lines), 0, 0, 0, 0, 0, 0xC7, 0x0F});
        qsizetype count = -1;
        for (int n = 0; n < 4; ++n)
            count = sound.indexOf(lines, count + 1);
        ASSERT_GT(count, 0);
        int negative = 0;
        for (int at = 0; at < 512; ++at) {
            const qsizetype offset = count + at / 256;
            const int value = at % 256;
            if (char(value) == sound[offset])
                continue;
            SCOPED_TRACE(testing::Message() << offset << " := " << value);
            QByteArray damaged = sound;
            damaged[offset] = char(value);
            negative += qint16(quint8(damaged[count]) | quint8(damaged[count + 1]) << 8) < 0;
            for (const QString &name : folder.entryList(QDir::Files))
                folder.remove(name);
            {
                QFile out(PathOf(7));
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(damaged);
            }
            THooks hooks;
            hooks.Reply = true;
            auto list = tVqxList::CreateForKind<TDocumentsList>(7);
            try {
                list->Count();
            } catch (const std::exception &) {
                continue;
            }
            const qsizetype read = list->RawCount();
            for (qsizetype i = 0; i < read; ++i) {
                auto *d = dynamic_cast<TCustomFaktura *>(list->GetItem(i));
                ASSERT_NE(d, nullptr) << "entry " << i << " read as something else than an invoice";
                EXPECT_EQ(d->LineCount(), c.Lines) << d->GetStr(0).toStdString();
                EXPECT_EQ(d->Wplaty().RawCount(), c.Paid ? 1 : 0) << d->GetStr(0).toStdString();
            }
            const QString told = hooks.Messages.join(u'\n');
            if (read < 12)
                EXPECT_TRUE(told.contains(QStringLiteral(u"Udało się odczytać %1 z 12").arg(read)))
                    << told.toStdString();
            // Saved again, the damaged file is kept as it was first.
            list->MarkModified();
            if (list->Save() && read < 12) {
                const QStringList kept = folder.entryList({QStringLiteral(u"Faktury.dat.oryginał-*")});
                ASSERT_EQ(kept.size(), 1);
                EXPECT_EQ(TTempProgramFolder::ReadFile(folder.filePath(kept.first())), damaged);
            }
        }
        EXPECT_EQ(negative, 128);
    }
}

} // namespace

} // namespace DamagedFilesTestFile
