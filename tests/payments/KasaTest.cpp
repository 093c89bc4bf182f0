// Cash desks, reports and entries: totals and running balances, closing a
// report, the current desk, positions, collecting entries, print fields and
// the stored form of "Kasa.dat".
#include "PrzelewyTestSupport.h"

#include "ScriptedDialogSeam.h"
#include "core/Dates.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/VqxStream.h"
#include "payments/Kasa.h"
#include "support/ErrorText.h"

#include <QFile>
#include <memory>

namespace {

// Checks the cash-desk model directly, with no module window open. The tests build loose entries,
// hand them to DodajWpis, which records them in the desk's current report, and then read back
// totals, balances, positions, texts or stored bytes. DefaultKasa supplies the desk and makes one
// where none is open, so a test can start from empty lists. The desks live in the list started by
// the constructor and freed by the destructor; a test that frees it on the way starts it again
// before it ends.
class KasaTest : public PrzelewyTest {
protected:
    KasaTest()
    {
        RegisterPartyItemClass();
        CreatePartyLists();
        StartKasaLists();
    }
    ~KasaTest() override
    {
        FreeKasaLists();
        FreePartyLists();
        FreeRetiredObjects();
    }

    // An entry of the class with amount 1 and title line 1.
    template <class T> static std::unique_ptr<T> Entry(const char *amount, const char *title = "Tytuł", bool cancelled = false)
    {
        auto w = std::make_unique<T>();
        // Amount and title lines count from 1, unlike the lists' indexes.
        w->SetLineAmount(1, Zl(amount));
        w->SetTitleLine(1, QString::fromUtf8(title));
        w->SetDocDate(EncodeDate(2007, 6, 14));
        w->SetCancelled(cancelled);
        // The caller owns the entry until it moves it into DodajWpis, which returns a plain
        // pointer to the recorded one.
        return w;
    }
    // Reads the balances stored in the entries and recalculates nothing, so the tests see whether
    // an operation has brought them up to date itself.
    static std::vector<Money> Balances(const TRaportKasowy &r)
    {
        std::vector<Money> out;
        for (qsizetype i = 0; i < r.Wpisy().RawCount(); ++i)
            out.push_back(r.Wpis(i)->RunningBalance());
        return out;
    }

    TScriptedDialogSeam seam;
};

TEST_F(KasaTest, ReportTotalsBalancesAndClosingCarryTheBalanceOver)
{
    TKasa *kasa = DefaultKasa();
    TRaportKasowy &r = kasa->RaportBiezacy();
    r.SetOpeningBalance(Zl("100"));
    DodajWpis(*kasa, Entry<TKP>("50"));
    // A cancelled entry stays in the report but counts as nothing: its running balance is that of
    // the entry before it.
    DodajWpis(*kasa, Entry<TKW>("30", "zwrot", true));
    DodajWpis(*kasa, Entry<TKW>("20"));
    EXPECT_EQ(r.GetReceiptsTotal(), Zl("50"));
    EXPECT_EQ(r.GetPaymentsTotal(), Zl("20"));
    EXPECT_EQ(r.GetClosingBalance(), Zl("130"));
    EXPECT_EQ(r.RecalcRunningBalances(), Zl("130"));
    // 100 + 50 = 150, the cancelled 30 leaves 150, and 150 − 20 = 130.
    EXPECT_EQ(Balances(r), (std::vector<Money>{Zl("150"), Zl("150"), Zl("130")}));
    EXPECT_EQ(r.GetSummaryText(), QStringLiteral(u"Saldo początkowe: 100,00 zł · Wpłaty: 50,00 zł · Wypłaty: "
                                                 u"20,00 zł · Saldo końcowe: 130,00 zł"));

    // Cancelling the first receipt changes every later balance.
    AnulujWpis(*r.Wpis(0));
    // AnulujWpis has rewritten the stored balances: starting from 100, the two cancelled entries
    // change nothing, and 100 − 20 = 80.
    EXPECT_EQ(Balances(r), (std::vector<Money>{Zl("100"), Zl("100"), Zl("80")}));
    EXPECT_EQ(ErrorTextOf([&] { AnulujWpis(*r.Wpis(0)); }).left(27), QStringLiteral(u"Ten wpis jest już anulowany"));
}

TEST_F(KasaTest, ClosingAReportOpensTheNextOneAtTheClosingBalanceWithTheTime)
{
    TKasa *kasa = DefaultKasa();
    TRaportKasowy &first = kasa->RaportBiezacy();
    first.SetOpeningBalance(Zl("100"));
    DodajWpis(*kasa, Entry<TKP>("50"));
    DodajWpis(*kasa, Entry<TKW>("20"));
    // Cleared so that the modified mark found below can come from closing the report alone.
    KasaList()->DataChanged = 0;
    TRaportKasowy &next = kasa->ZamknijRaport(false);
    ASSERT_EQ(kasa->Archiwum().RawCount(), 1);
    auto *closed = dynamic_cast<TRaportKasowy *>(kasa->Archiwum().RawItem(0));
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->Closed());
    // Equality with a later Now() holds only while the clock stands still between the two calls.
    EXPECT_EQ(closed->ClosingDate(), Now());
    EXPECT_NE(closed->ClosingDate(), Today()) << "the time of day is kept";
    EXPECT_EQ(next.Number(), 2);
    // 100 + 50 − 20 = 130 is carried over; with no entries yet, it is also the new report's
    // closing balance.
    EXPECT_EQ(next.OpeningBalance(), Zl("130"));
    EXPECT_EQ(next.OpeningDate(), Now());
    EXPECT_FALSE(next.Closed());
    EXPECT_EQ(next.Wpisy().RawCount(), 0);
    EXPECT_EQ(next.GetClosingBalance(), Zl("130"));
    EXPECT_TRUE(KasaList()->IsModified());
    // A new entry lands in the new report with its number.
    TWpisKasowy *w = DodajWpis(*kasa, Entry<TKP>("1"));
    EXPECT_EQ(w->ReportNumber(), 2);
    EXPECT_EQ(w->Position(), 1);
}

TEST_F(KasaTest, DefaultKasaMakesOneAndKeepsExactlyOneOpenCurrentDesk)
{
    // Added before the first DefaultKasa call, since the desk takes its cashier from the user when
    // it is made.
    auto *user = new tVqxItem;
    user->Dane.Firma = user->Dane.Nazwa = QStringLiteral("Moja Firma");
    UsersList()->Add(user);
    // No desk: one is made, current, the user's party as cashier, report 1 at 0.
    TKasa *made = DefaultKasa();
    ASSERT_EQ(KasaList()->Count(), 1);
    EXPECT_TRUE(made->Current());
    EXPECT_EQ(made->Kasjer.Firma, QStringLiteral("Moja Firma"));
    EXPECT_EQ(made->RaportBiezacy().Number(), 1);
    EXPECT_EQ(made->RaportBiezacy().OpeningBalance(), Money());
    EXPECT_EQ(made->OpeningDate(), Today());
    EXPECT_EQ(made->OpisHtmlDoListy(), QStringLiteral("(bez nazwy): Moja Firma"));
    EXPECT_EQ(DefaultKasa(), made);

    // Two desks marked current in an old file: the first wins.
    auto second = NewKasa();
    second->SetCurrent(true);
    TKasa *secondDesk = second.get();
    KasaList()->Add(second.release());
    EXPECT_EQ(DefaultKasa(), made);
    // Asking for the default desk also repairs the marks: the later of the two desks loses its
    // own.
    EXPECT_FALSE(secondDesk->Current());

    // A closed desk marked current loses the mark to an open one.
    made->SetClosed(true);
    // SetClosed has set the flag without the check in Zamknij, which refuses the current desk.
    // With the first desk closed and the second unmarked, the mark passes to the second because it
    // is open.
    EXPECT_EQ(DefaultKasa(), secondDesk);
    EXPECT_FALSE(made->Current());
    EXPECT_TRUE(secondDesk->Current());
    // A closed desk cannot be made current; the current one cannot be closed.
    EXPECT_EQ(ErrorTextOf([&] { UstawJakoBiezaca(*made); }).left(23), QStringLiteral(u"Ta kasa jest zamknięta!"));
    EXPECT_EQ(ErrorTextOf([&] { secondDesk->Zamknij(); }).left(35),
              QStringLiteral(u"Nie możesz zamknąć bieżącej kasy! U"));
    // Every desk closed: a new one.
    secondDesk->SetClosed(true);
    TKasa *third = DefaultKasa();
    EXPECT_NE(third, made);
    EXPECT_NE(third, secondDesk);
    EXPECT_EQ(KasaList()->Count(), 3);

    // Closing another desk closes its current report too.
    auto other = NewKasa();
    TKasa *otherDesk = other.get();
    KasaList()->Add(other.release());
    otherDesk->Zamknij();
    EXPECT_TRUE(otherDesk->Closed());
    EXPECT_TRUE(otherDesk->RaportBiezacy().Closed());
    TStringsWithObjects strings;
    // Of the four desks only the third is still open; true asks for the closed ones as well.
    EXPECT_EQ(FillKasyStrings(strings, false), 1);
    EXPECT_EQ(FillKasyStrings(strings, true), 4);
}

TEST_F(KasaTest, NoDesksListIsTheInternalError)
{
    FreeKasaLists();
    // The missing list is reported in a message as well as by the exception, so both are expected.
    seam.ExpectMessage(true, QStringLiteral("3021"));
    EXPECT_THROW(DefaultKasa(), Exception);
    EXPECT_TRUE(seam.AllAnswered());
    StartKasaLists();
}

TEST_F(KasaTest, PositionsFollowTheHighestAndNeverRepeatAfterARemoval)
{
    TKasa *kasa = DefaultKasa();
    for (int i = 0; i < 7; ++i)
        DodajWpis(*kasa, Entry<TKP>("1", "t", i == 2 || i == 5));
    TRaportKasowy &r = kasa->RaportBiezacy();
    EXPECT_EQ(r.NextPosition(), 8);
    EXPECT_EQ(ErrorTextOf([&] { UsunWpis(*r.Wpis(0)); }).left(38), QStringLiteral(u"Ten wpis nie został jeszcze anulowany!"));
    UsunWpis(*r.Wpis(2));
    EXPECT_EQ(r.Wpisy().RawCount(), 6);
    // The next position is one past the highest in use: with six entries left, counting them would
    // give 7, which is still taken.
    EXPECT_EQ(r.NextPosition(), 8);
    EXPECT_EQ(DodajWpis(*kasa, Entry<TKW>("1"))->Position(), 8);
}

TEST_F(KasaTest, EntryKindsTextsAndSignedAmounts)
{
    // The outside flag changes the kind from "KP" to "wpłata" or from "KW" to "wypłata", but
    // leaves the code, the short name and the sign alone. The base class has no kind or sign of
    // its own: it gives "-" and the amount 0, although its text in TvqxStdDane is "KW wypłata".
    struct Case {
        std::unique_ptr<TWpisKasowy> Entry;
        bool Outside;
        const char16_t *Kind, *Code, *StdKind, *Short;
        const char *Signed;
    };
    Case cases[] = {
        {Entry<TKP>("5"), false, u"KP", u"KP", u"KP wpłata", u"Wpłata KP/1", "5"},
        {Entry<TKP>("5"), true, u"wpłata", u"KP", u"KP wpłata", u"Wpłata KP/1", "5"},
        {Entry<TKW>("5"), false, u"KW", u"KW", u"KW wypłata", u"Wypłata KP/1", "-5"},
        {Entry<TKW>("5"), true, u"wypłata", u"KW", u"KW wypłata", u"Wypłata KP/1", "-5"},
        {Entry<TWplataBlankietowa>("5"), false, u"WPŁ", u"WPŁ", u"KP wpłata", u"Wpłata KP/1", "5"},
        {Entry<TWyplataBlankietowa>("5"), false, u"WYPŁ", u"WYPŁ", u"KW wypłata", u"Wypłata KP/1", "-5"},
        {Entry<TWpisKasowy>("5"), false, u"-", u"-", u"KW wypłata", u"-", "0"},
    };
    for (Case &c : cases) {
        c.Entry->SetNumber(QStringLiteral("KP/1"));
        c.Entry->SetExternal(c.Outside);
        SCOPED_TRACE(QString::fromUtf16(c.Kind).toStdString());
        EXPECT_EQ(c.Entry->GetRodzajText(), QString::fromUtf16(c.Kind));
        EXPECT_EQ(c.Entry->GetKindCode(), QString::fromUtf16(c.Code));
        EXPECT_EQ(c.Entry->GetKrotkaNazwa(), QString::fromUtf16(c.Short));
        EXPECT_EQ(c.Entry->GetSignedAmount(), Zl(c.Signed));
        TvqxStdDane d;
        c.Entry->GetStdDane(d);
        EXPECT_EQ(d.Dokument, QString::fromUtf16(c.StdKind));
        EXPECT_EQ(d.Kwota, Zl(c.Signed));
        EXPECT_EQ(d.Numer, QStringLiteral("KP/1"));
    }
    // The short name is the word alone without a number.
    auto w = Entry<TKW>("1");
    EXPECT_EQ(w->GetKrotkaNazwa(), QStringLiteral(u"Wypłata"));
}

TEST_F(KasaTest, PrintFieldsMarkOnlyTheLinesInUse)
{
    auto kp = Entry<TKP>("10");
    kp->SetLineAmount(3, Zl("2,50"));
    kp->SetLineAmount(5, Zl("0,01"));
    kp->SetTitleLine(1, QString());
    kp->SetNumber(QStringLiteral("KP/1/2007"));
    kp->SetPosition(3);
    kp->Klient.Firma = kp->Klient.Nazwa = QStringLiteral("<b>X</b> & Co");
    EXPECT_EQ(kp->Wplaty(), Zl("12,51"));
    QStringList fields;
    kp->FillStdPola(fields);
    EXPECT_TRUE(fields.contains(QStringLiteral(u"KWOTA=12,51 zł")));
    EXPECT_TRUE(fields.contains(QStringLiteral(u"KWOTA-SŁOWNIE=dwanaście 51/100")));
    // An unused line still writes its amount; the absence of JEST2 is what marks it as unused.
    EXPECT_TRUE(fields.contains(QStringLiteral(u"KWOTA2=0,00 zł")));
    EXPECT_TRUE(fields.contains(QStringLiteral("POZYCJA=3")));
    // The entry was not recorded in a report, so the field is written with nothing after the
    // equals sign.
    EXPECT_TRUE(fields.contains(QStringLiteral("RAPORT=")));
    EXPECT_TRUE(fields.contains(QStringLiteral(u"DATA=14 czerwca 2007")));
    EXPECT_TRUE(fields.contains(QStringLiteral("NUMER=KP/1/2007")));
    EXPECT_FALSE(fields.contains(QStringLiteral("ANULOWANY=TAK")));
    const QStringList jest = fields.filter(QStringLiteral("JEST"));
    EXPECT_EQ(jest, (QStringList{QStringLiteral("JEST1=TAK"), QStringLiteral("JEST3=TAK"), QStringLiteral("JEST5=TAK")}));
    // Escaping covers the opening angle bracket and the ampersand, while the closing bracket stays
    // as it is.
    EXPECT_TRUE(fields.contains(QStringLiteral("KLIENT-FIRMA=&lt;b>X&lt;/b> &amp; Co"))) << fields.filter("KLIENT-FIRMA").join("|").toStdString();
    EXPECT_TRUE(kp->OpisHtmlDoListy().contains(QStringLiteral("&lt;b>X&lt;/b> &amp; Co"))) << kp->OpisHtmlDoListy().toStdString();
}

TEST_F(KasaTest, OutsideOperationsAreNeverPrintedAsCashDocuments)
{
    std::unique_ptr<TWpisKasowy> outside[] = {Entry<TKP>("1"), Entry<TKW>("1"), Entry<TWplataBlankietowa>("1"),
                                              Entry<TWyplataBlankietowa>("1")};
    // A KP or KW is refused because of this flag; the other two classes are refused without it.
    outside[0]->SetExternal(true);
    outside[1]->SetExternal(true);
    for (auto &w : outside)
        EXPECT_EQ(ErrorTextOf([&] { w->Drukuj(); }), ZewnetrznyDowodMessage());
}

TEST_F(KasaTest, CollectingEntriesFiltersAndRecomputesBalances)
{
    TKasa *kasa = DefaultKasa();
    auto add = [&](auto entry, const char *number, int day, const char *client) {
        entry->SetNumber(QString::fromLatin1(number));
        entry->SetDocDate(EncodeDate(2007, 6, day));
        entry->Klient.Nazwa = entry->Klient.Firma = QString::fromUtf8(client);
        return DodajWpis(*kasa, std::move(entry));
    };
    add(Entry<TKP>("10", "Faktura FV/1"), "KP/1", 1, "Alfa");
    // KP/1 moves to the archive with its report, and the next report opens at 10.
    kasa->ZamknijRaport(false);
    add(Entry<TKP>("20", "Zaliczka"), "KP/2", 10, "Beta");
    add(Entry<TKW>("5", "Zakup", true), "KW/1", 12, "Alfa");
    add(Entry<TKW>("7", "Zakup"), "KW/2", 20, "Gamma");
    auto closedDesk = NewKasa();
    closedDesk->SetClosed(true);
    // Put straight into the list, without DodajWpis. No expected result holds this entry, as a
    // closed desk is passed over when no desk is named.
    closedDesk->RaportBiezacy().Wpisy().Add(Entry<TKP>("99").release());
    KasaList()->Add(closedDesk.release());

    auto numbers = [](tVqxList &l) {
        QStringList out;
        for (qsizetype i = 0; i < l.RawCount(); ++i)
            out << dynamic_cast<TWpisKasowy *>(l.RawItem(i))->Number();
        return out;
    };
    auto target = tVqxList::CreateWorkList();
    // A zero date sets no limit and an empty text no filter. A text may match just part of the
    // field and in either case, so "kw/" finds KW/2. Entries of the current report come before
    // archived ones, which is why KP/1 stands last.
    struct Case {
        TKasa *Desk;
        TDateTime From, To;
        const char *Number, *Client, *Title;
        bool Cancelled;
        QStringList Expected;
    };
    // Days 5 to 15 leave out KP/1 of day 1 and KW/2 of day 20.
    const TDateTime d5 = EncodeDate(2007, 6, 5), d15 = EncodeDate(2007, 6, 15);
    const Case cases[] = {
        {nullptr, 0, 0, "", "", "", false, {"KP/2", "KW/2", "KP/1"}},
        {nullptr, 0, 0, "", "", "", true, {"KP/2", "KW/1", "KW/2", "KP/1"}},
        {kasa, d5, d15, "", "", "", true, {"KP/2", "KW/1"}},
        {kasa, 0, 0, "kw/", "", "", false, {"KW/2"}},
        {kasa, 0, 0, "", "alfa", "", true, {"KW/1", "KP/1"}},
        {kasa, 0, 0, "", "", "faktura", false, {"KP/1"}},
    };
    for (const Case &c : cases) {
        // The same target serves all cases, so each call must replace what the last one collected.
        CollectWpisyKasowe(*target, c.Desk, nullptr, c.From, c.To, QString::fromLatin1(c.Number),
                           QString::fromLatin1(c.Client), QString::fromLatin1(c.Title), c.Cancelled);
        EXPECT_EQ(numbers(*target), c.Expected);
    }
    // One report only, balances recomputed on the way.
    kasa->RaportBiezacy().Wpis(2)->SetRunningBalance(Money());
    EXPECT_EQ(CollectWpisyKasowe(*target, nullptr, &kasa->RaportBiezacy(), 0, 0, {}, {}, {}, true), 3);
    // Collecting has corrected the balance zeroed above: opening 10, + 20, the cancelled 5
    // skipped, − 7 = 23.
    EXPECT_EQ(kasa->RaportBiezacy().Wpis(2)->RunningBalance(), Zl("23"));
}

// Two desks (one closed), an archived report, the four classes, a cancelled
// entry, a cashier and a client with markup characters.
void BuildSample()
{
    // Amounts, names and order here are fixed by the golden Kasa.dat: a change to this tree
    // changes the written bytes.
    TKasa *kasa = DefaultKasa();
    kasa->SetName(QStringLiteral(u"Kasa główna"));
    kasa->Kasjer.Firma = kasa->Kasjer.Nazwa = QStringLiteral("Moja Firma");
    kasa->Kasjer.NIP = QStringLiteral("5260250274");
    kasa->Kasjer.ID = QStringLiteral("FIRMA");
    TDane client;
    client.Firma = client.Nazwa = QStringLiteral("<b>X</b> & Co");
    client.Miasto = QStringLiteral(u"Łódź");
    client.ID = QStringLiteral("X-CO");
    auto entry = [&](std::unique_ptr<TWpisKasowy> w, const char *number, const char *amount, bool cancelled) {
        w->SetNumber(QString::fromLatin1(number));
        w->SetTitleLine(1, QStringLiteral(u"Zapłata za fakturę"));
        w->SetLineAmount(1, StrToMoney(QString::fromLatin1(amount)));
        w->SetDocDate(EncodeDate(2007, 6, 14));
        w->SetCancelled(cancelled);
        w->Kasjer = kasa->Kasjer;
        w->Klient = client;
        DodajWpis(*kasa, std::move(w));
    };
    // The first report closes at 100 + 121,99 = 221,99, as the KW of 30 is cancelled; the second
    // adds 5,5 and takes off 0,01, ending at 227,48.
    kasa->RaportBiezacy().SetOpeningBalance(StrToMoney(QStringLiteral("100")));
    entry(std::make_unique<TKP>(), "KP/1/2007", "121,99", false);
    entry(std::make_unique<TKW>(), "KW/1/2007", "30", true);
    kasa->ZamknijRaport(false);
    entry(std::make_unique<TWplataBlankietowa>(), "", "5,5", false);
    entry(std::make_unique<TWyplataBlankietowa>(), "", "0,01", false);
    auto closed = NewKasa();
    closed->SetName(QStringLiteral("Stara"));
    closed->SetClosed(true);
    KasaList()->Add(closed.release());
}

QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    // A file that cannot be opened reads as empty, just as an empty one does.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(KasaTest, KasaDatIsWrittenAsTheGoldenFileAndReadBackByteForByte)
{
    BuildSample();
    ASSERT_TRUE(KasaList()->Save());
    const QString file = DataFilePath(5);
    const QByteArray written = ReadAll(file);
    const QByteArray golden = ReadAll(QStringLiteral(MORWEK_TESTS_DIR "/payments/data" "/Kasa.dat"));
    // Without this check two failed reads would compare as equal.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(written, golden);
    // A KP's record starts with its class identifier 8485.
    EXPECT_TRUE(written.contains(QByteArray::fromHex("2521")));

    // Read back: the same tree, written again the same.
    FreeKasaLists();
    StartKasaLists();
    ASSERT_EQ(KasaList()->Count(), 2);
    auto *kasa = dynamic_cast<TKasa *>(KasaList()->RawItem(0));
    ASSERT_TRUE(kasa);
    EXPECT_EQ(kasa->Name(), QStringLiteral(u"Kasa główna"));
    ASSERT_EQ(kasa->Archiwum().RawCount(), 1);
    auto *archived = dynamic_cast<TRaportKasowy *>(kasa->Archiwum().RawItem(0));
    ASSERT_EQ(archived->Wpisy().RawCount(), 2);
    EXPECT_TRUE(dynamic_cast<TKP *>(archived->Wpis(0)));
    EXPECT_TRUE(archived->Wpis(1)->Cancelled());
    EXPECT_EQ(archived->Wpis(0)->Klient.Firma, QStringLiteral("<b>X</b> & Co"));
    EXPECT_TRUE(dynamic_cast<TWyplataBlankietowa *>(kasa->RaportBiezacy().Wpis(1)));
    EXPECT_EQ(kasa->RaportBiezacy().OpeningBalance(), Zl("221,99"));
    EXPECT_EQ(kasa->RaportBiezacy().GetClosingBalance(), Zl("227,48"));
    TStringsWithObjects strings;
    FillKasyStrings(strings, true);
    EXPECT_EQ(strings.at(0).Text, QStringLiteral(u"Kasa główna: Moja Firma"));
    FillRaportyStrings(kasa, strings);
    // FillRaportyStrings has replaced the desk names left in strings; the current report comes
    // first, then the archive.
    ASSERT_EQ(strings.size(), 2);
    EXPECT_TRUE(strings.at(0).Text.startsWith(QStringLiteral(u"- bieżący: Raport  nr 2 od 14-06-2007")));
    EXPECT_TRUE(strings.at(1).Text.startsWith(QStringLiteral("Archiwum: Raport  nr 1")));
    KasaList()->MarkModified();
    ASSERT_TRUE(KasaList()->Save());
    EXPECT_EQ(ReadAll(file), golden);
}

TEST_F(KasaTest, ATruncatedKasaDatGivesTheReadErrorAndKeepsTheFile)
{
    const QByteArray golden = ReadAll(QStringLiteral(MORWEK_TESTS_DIR "/payments/data" "/Kasa.dat"));
    // Guards against a golden file that is missing, on which the loop below would not run at all.
    ASSERT_GT(golden.size(), 200);
    // Every cut of the image raises the stream's error, never more.
    for (qsizetype cut = 1; cut < golden.size(); cut += 7) {
        // The cuts fall after 1, 8, 15 bytes and so on, each read by a fresh list and stream.
        tVqxList list;
        tVqxStream stream(golden.left(cut));
        EXPECT_THROW(list.LoadDataImage(stream), Exception) << cut;
    }
    // Through the kind list: the user declines keeping part of it; the file stays.
    FreeKasaLists();
    const QString file = DataFilePath(5);
    {
        // The surrounding braces close the file, and so write it out, before the lists are started
        // on it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(golden.left(golden.size() / 2));
    }
    StartKasaLists();
    // Starting the lists has not read the file: the question and the exception come from the first
    // access, Count().
    seam.ExpectMessage(false);
    EXPECT_THROW(KasaList()->Count(), Exception);
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_FALSE(KasaList()->Save());
    // Save has refused after the failed read; the lists are freed before the file is compared,
    // which shows that freeing them leaves it alone too.
    FreeKasaLists();
    EXPECT_EQ(ReadAll(file), golden.left(golden.size() / 2)) << "a failed read never overwrites the file";
    StartKasaLists();
}

} // namespace
