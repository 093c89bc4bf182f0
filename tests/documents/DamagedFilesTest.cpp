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
        doc->SetNumber(QStringLiteral("FV/%1/2007").arg(n));
        doc->SetPaymentForm(QStringLiteral("przelew 14 dni"));
        doc->SetVatInvoice(true);
        const TDateTime issued = EncodeDate(2007, 1 + int(rng() % 12), 1 + int(rng() % 28));
        doc->SetIssueDate(issued);
        doc->SetDueDate(issued + 14);
        doc->DaneFirmy = seller;
        doc->DaneKontrahenta = NewParty(rng);
        for (int i = 0; i < lines; ++i) {
            TPozycjaFields f;
            f.Name = QStringLiteral(u"Śruba stalowa M%1").arg(i + 6);
            // A line with a code reads back as it was written (an empty
            // code is given one when read).
            f.Code = QStringLiteral("SRU-M%1").arg(i + 6);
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
            item->SetGroup(QStringLiteral("Hurt"));
        list.Add(item);
    }
}

void FillChannels(tVqxList &list)
{
    for (int n = 0; n < 8; ++n) {
        auto *channel = new TKanalRSS;
        channel->SetName(QStringLiteral(u"Wiadomości %1").arg(n));
        channel->SetUrl(QStringLiteral("https://example.com/rss%1.xml").arg(n));
        channel->SetForPressReview(n % 2 == 0);
        for (int i = 0; i < 3; ++i) {
            auto *news = new TInformacjaRSS;
            news->SetTitle(QStringLiteral(u"Komunikat nr %1").arg(i));
            news->SetDescription(QStringLiteral(u"Treść komunikatu o zmianach w przepisach podatkowych."));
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
                EXPECT_EQ(d->LineCount(), c.Lines) << d->Number().toStdString();
                EXPECT_EQ(d->Wplaty().RawCount(), c.Paid ? 1 : 0) << d->Number().toStdString();
            }
            const QString told = hooks.Messages.join(u'\n');
            if (read < 12) {
                EXPECT_TRUE(told.contains(QStringLiteral(u"Udało się odczytać %1 z 12").arg(read)))
                    << told.toStdString();
            }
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

namespace {

// The records of a sound image, each as its bytes with where it lies.
struct TSoundRecord {
    qsizetype At;
    QByteArray Bytes;
};

QList<TSoundRecord> RecordsOf(tVqxList &list, const QByteArray &image)
{
    QList<TSoundRecord> records;
    qsizetype at = -1;
    for (qsizetype i = 0; i < list.Count(); ++i) {
        const QByteArray bytes = RecordBytes(list.GetItem(i));
        at = image.indexOf(bytes, at < 0 ? 0 : at);
        EXPECT_GE(at, 0);
        records << TSoundRecord{at, bytes};
        at += bytes.size();
    }
    return records;
}

void FillTwelveContractors(tVqxList &list)
{
    std::mt19937 rng(12);
    for (int n = 0; n < 12; ++n) {
        auto *item = new tVqxItem;
        item->Dane = NewParty(rng);
        list.Add(item);
    }
}

} // namespace

// A damaged file read in part keeps only objects read whole: each one kept
// is the object the file held, with all it owns, and the object that held
// the damaged byte is kept only when it still reads whole; the question
// counts the entries the list keeps. Every byte of a small invoices file
// (two lines each, no payments: the next invoice follows the lines) and of
// a small contractors file, changed one at a time.
TEST_F(DamagedFilesTest, APartialReadKeepsOnlyObjectsReadWholeAndCountsThem)
{
    struct TKind {
        const char *What;
        int Kind;
        std::function<void(tVqxList &)> Fill;
        bool Invoices;
    };
    const QList<TKind> kinds{
        {"invoices", 7, [](tVqxList &list) { FillInvoicesOf(list, 2, false); }, true},
        {"contractors", 3, FillTwelveContractors, false},
    };
    QDir folder(CurrentIdentityFolder);
    for (const TKind &k : kinds) {
        SCOPED_TRACE(k.What);
        for (const QString &name : folder.entryList(QDir::Files))
            folder.remove(name);
        const QByteArray sound = k.Invoices ? SoundImage<TDocumentsList>(k.Kind, k.Fill) : SoundImage<tVqxList>(k.Kind, k.Fill);
        QList<TSoundRecord> records;
        {
            auto list = k.Invoices ? tVqxList::CreateForKind<TDocumentsList>(k.Kind) : tVqxList::CreateForKind<tVqxList>(k.Kind);
            records = RecordsOf(*list, sound);
        }
        ASSERT_EQ(records.size(), 12);
        std::mt19937 rng(78);
        int partial = 0, dropped = 0;
        for (qsizetype offset = 0; offset < sound.size(); ++offset) {
            QByteArray damaged = sound;
            damaged[offset] = char(damaged[offset] ^ char(1 + rng() % 255));
            for (const QString &name : folder.entryList(QDir::Files))
                folder.remove(name);
            {
                QFile out(PathOf(k.Kind));
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(damaged);
            }
            THooks hooks;
            hooks.Reply = true;
            auto list = k.Invoices ? tVqxList::CreateForKind<TDocumentsList>(k.Kind) : tVqxList::CreateForKind<tVqxList>(k.Kind);
            try {
                list->Count();
            } catch (const std::exception &) {
                continue; // refused: nothing kept
            }
            const qsizetype kept = list->RawCount();
            ASSERT_LE(kept, 12) << "offset " << offset;
            for (qsizetype i = 0; i < kept; ++i) {
                const TSoundRecord &r = records[i];
                TVqxPersistent *object = list->GetItem(i);
                const QByteArray bytes = RecordBytes(object);
                const bool holdsDamage = offset >= r.At && offset < r.At + r.Bytes.size();
                // The object holding the damage may read other values (a
                // damaged text of its party is one text all the same), but
                // with all it owns and no more.
                bool whole = holdsDamage || bytes == r.Bytes;
                if (auto *invoice = dynamic_cast<TCustomFaktura *>(object)) {
                    // A damaged amount still to pay or paid flag is a value
                    // read whole: the reader turns it into a payment of its
                    // own ("[AUTO] …"), never one read from the bytes after.
                    qsizetype migrated = 0;
                    for (qsizetype p = 0; p < invoice->Wplaty().RawCount(); ++p)
                        if (auto *w = dynamic_cast<TWplata *>(invoice->Wplaty().RawItem(p)))
                            migrated += holdsDamage && w->Title().startsWith(QStringLiteral("[AUTO] "));
                    whole = whole && invoice->LineCount() == 2 && invoice->Wplaty().RawCount() == migrated;
                } else {
                    whole = whole && k.Invoices == false && dynamic_cast<tVqxItem *>(object);
                }
                if (!whole) {
                    ++partial;
                    ADD_FAILURE() << "offset " << offset << ": object " << i << " kept as it was not";
                }
            }
            const QString told = hooks.Messages.join(u'\n');
            if (told.contains(QStringLiteral(u"Udało się odczytać"))) {
                ++dropped;
                EXPECT_TRUE(told.contains(QStringLiteral(u"Udało się odczytać %1 z ").arg(kept)))
                    << "offset " << offset << ": " << told.toStdString();
                EXPECT_TRUE(told.contains(QStringLiteral(u"Wybierz TAK, aby kontynuować i utracić część danych.")));
            }
            if (partial > 5)
                return;
        }
        std::printf("%-12s %lld files, one byte changed each: read in part %d, no object kept partial\n", k.What,
                    qlonglong(sound.size()), dropped);
    }
}

// Small damaged files, each read in part with the question answered yes:
// the object whose damage shifted where it ended is not kept as read, the
// object before a failure is kept only when a whole object follows it, and
// the question counts the entries the list keeps.
TEST_F(DamagedFilesTest, ADamagedObjectIsNeitherKeptNorCounted)
{
    struct TCase {
        const char *What;
        int Kind;
        bool Invoices;
        // Damages the sound image, given where its records lie.
        std::function<void(QByteArray &, const QList<TSoundRecord> &)> Damage;
        QStringList Kept; // the number of each invoice kept, the firm of each contractor
    };
    const QList<TCase> cases{
        // The empty text after the terms of payment made 127 characters
        // long: the text swallows the parties, the line list reads as
        // empty and the read fails after invoice 4.
        {"a field of invoice 4 before its lines", 7, true,
         [](QByteArray &d, const QList<TSoundRecord> &r) {
             const QByteArray terms("\x0e\x00przelew 14 dni", 16);
             const qsizetype at = d.indexOf(terms, r[3].At);
             ASSERT_GT(at, 0);
             ASSERT_EQ(d[at + terms.size()], 0);
             d[at + terms.size()] = char(0x7F);
         },
         {"FV/1/2007", "FV/2/2007", "FV/3/2007"}},
        {"the class of contractor 4 made none", 3, false,
         [](QByteArray &d, const QList<TSoundRecord> &r) {
             d[r[3].At] = 0;
             d[r[3].At + 1] = 0;
         },
         {}},
    };
    QDir folder(CurrentIdentityFolder);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        for (const QString &name : folder.entryList(QDir::Files))
            folder.remove(name);
        const auto nameOf = [&](TVqxPersistent *o) {
            return c.Invoices ? dynamic_cast<TCustomFaktura *>(o)->Number() : dynamic_cast<tVqxItem *>(o)->Dane.Firma;
        };
        const auto open = [&] {
            return c.Invoices ? tVqxList::CreateForKind<TDocumentsList>(c.Kind) : tVqxList::CreateForKind<tVqxList>(c.Kind);
        };
        const QByteArray sound = c.Invoices
                                     ? SoundImage<TDocumentsList>(c.Kind, [](tVqxList &l) { FillInvoicesOf(l, 2, false); })
                                     : SoundImage<tVqxList>(c.Kind, FillTwelveContractors);
        QList<TSoundRecord> records;
        QStringList names;
        {
            auto list = open();
            records = RecordsOf(*list, sound);
            for (qsizetype i = 0; i < list->Count(); ++i)
                names << nameOf(list->GetItem(i));
        }
        QByteArray damaged = sound;
        c.Damage(damaged, records);
        for (const QString &name : folder.entryList(QDir::Files))
            folder.remove(name);
        {
            QFile out(PathOf(c.Kind));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(damaged);
        }
        const QStringList expected = c.Kept.isEmpty() ? names.mid(0, 2) : c.Kept;
        THooks hooks;
        hooks.Reply = true;
        auto list = open();
        ASSERT_EQ(list->Count(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(RecordBytes(list->GetItem(i)), records[i].Bytes) << i;
            EXPECT_EQ(nameOf(list->GetItem(i)), expected[i]);
        }
        EXPECT_TRUE(hooks.Messages.join(u'\n').contains(QStringLiteral(u"Udało się odczytać %1 z 12 obiektów.").arg(expected.size())))
            << hooks.Messages.join(u'\n').toStdString();
        // Saved, the list holds what was kept; the damaged file is kept aside.
        list->MarkModified();
        ASSERT_TRUE(list->Save());
        EXPECT_EQ(folder.entryList({DataFileNames().at(c.Kind) + QStringLiteral(u".oryginał-*")}).size(), 1);
    }
}

} // namespace

} // namespace DamagedFilesTestFile
