// The rate download, the start page's texts, the rate-tables form and the
// archive fill, against loopback servers.
#include "NetTestSupport.h"

#include "core/Currencies.h"
#include "core/DateTimeFormat.h"
#include "core/ExchangeRates.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "net/KursyWalut.h"
#include "net/NetParts.h"
#include "net/TeWaluty.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "printing/PrintingStartup.h"
#include "printing/SChart.h"
#include "shell/InfoPanels.h"
#include "app/CommandRegistry.h"
#include "app/ModuleRegistry.h"
#include "shell/TeStart.h"
#include "support/ErrorText.h"
#include "ui/HtmlComboBox.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QTimer>

#include <memory>

using morwek::test::THttpRoute;

namespace {

// The folder is fixed at build time by MORWEK_TESTS_DIR. The bytes come back undecoded, so a test
// can swap text in them before serving the page.
QByteArray Fixture(const QString &name)
{
    return TTempProgramFolder::ReadFile(QStringLiteral(MORWEK_TESTS_DIR "/net/data" "/") + name);
}

Money Rate(const char *text) { return StrToMoneyOrZero(QString::fromLatin1(text)); }

// The current and previous rates and their dates are globals that outlive a test, so they are
// dropped both on entry and on exit. A rate left by an earlier test would otherwise act as the
// previous table and put marks on the cells.
class Rates : public TNetTest {
protected:
    Rates()
    {
        FinishExchangeRates();
        ServePage(Fixture(QStringLiteral("KursyA.html")));
    }
    ~Rates() override { FinishExchangeRates(); }

    // A second call replaces the page behind the same address, which is how a test changes what
    // the next download brings. Last-Modified stays at the 13th for every page served, one day
    // behind the 14th, under which the tables are filed.
    void ServePage(const QByteArray &page)
    {
        THttpRoute route;
        route.Body = page;
        route.ContentType = "text/html";
        route.LastModified = "Wed, 13 Jun 2007 12:00:00 GMT";
        tls.SetRoute("/Kursy/KursyA.html", route);
    }
    // A stored table is an ini section named by its whole day number, hence the cast that cuts off
    // the time of day. Keys join units and code, as in 1EUR or 100JPY. A missing section or key
    // reads as an empty string, which the tests use to show that a day was not stored.
    static QString StoreValue(TDateTime day, const QString &key)
    {
        return ReadIniString(ExchangeRatesFileName(), QString::number(qint64(day)), key, QString());
    }
    static TDateTime Day(int d) { return EncodeDate(2007, 6, d); }
};

} // namespace

TEST_F(Rates, FixturePageBecomesTodaysTable)
{
    // The argument tells whether the user asked for the download. With true it may ask questions
    // and a failure is raised as an error; with false it asks nothing and a failure only returns
    // false.
    ASSERT_TRUE(DownloadCentralBankRates(true));
    // The bound is inclusive, since kLastCurrencyIndex is itself a valid row. EUR is looked up by
    // its code here; further on the tests use fixed rows, 22 for EUR, 16 for USD, 10 for JPY and
    // 19 for HUF.
    for (int row = 0; row <= kLastCurrencyIndex; ++row) {
        if (CurrencyDefinition(row).Kod == QStringLiteral("EUR")) {
            EXPECT_EQ(CurrentRates[row], Rate("3,77")) << row;
        }
    }
    EXPECT_EQ(CurrentRates[10], Rate("2,3325")); // 100 JPY
    EXPECT_EQ(CurrentRates[16], Rate("2,8512"));
    // The table is filed under the day of the download, the 14th, while its name keeps the date
    // printed on the page. Code that needs the bank's own date must take it from the name, not
    // from LatestRatesDate.
    EXPECT_EQ(LatestRatesDate, Day(14)); // the page says the 13th
    EXPECT_EQ(CurrentRatesTableName, QStringLiteral(u"Tabela Kursów Nr 114/A/NBP/2007 z Dnia 2007-06-13"));
    EXPECT_EQ(RatesTableNameText(), QStringLiteral("114/A/NBP/2007 2007-06-13"));
    // The store holds rates as whole numbers of ten-thousandths: 2,3325 for 100 JPY becomes 23325.
    // This keeps the file free of decimal separators.
    EXPECT_EQ(StoreValue(Day(14), QStringLiteral("100JPY")), QStringLiteral("23325"));

    // A second download on the day asks first.
    seam.ExpectMessage(false, QStringLiteral(u"Kursy walut już były dziś pobierane."));
    // The first argument of ExpectMessage is the answer given, here No, so the download returns
    // false without raising an error.
    EXPECT_FALSE(DownloadCentralBankRates(true));
    // The same page again: the previous table equals it, no marks.
    seam.ExpectMessage(true, QStringLiteral(u"Pobrać kursy walut jeszcze raz?"));
    ASSERT_TRUE(DownloadCentralBankRates(true));
    EXPECT_EQ(RateCellText(22, false), QStringLiteral("3,7700"));

    // A rise and a fall against the previous table.
    QByteArray page = Fixture(QStringLiteral("KursyA.html"));
    page.replace("3,7700", "3,7712").replace("2,8512", "2,8500");
    ServePage(page);
    // The silent download replaces today's table without a question, though one was already stored
    // today. EUR goes from 3,7700 to 3,7712 and gets a plus, USD from 2,8512 to 2,8500 and gets a
    // minus.
    EXPECT_TRUE(DownloadCentralBankRates(false));
    EXPECT_EQ(RateCellText(22, false), QStringLiteral("3,7712 +"));
    EXPECT_EQ(RateCellText(16, false), QStringLiteral("2,8500 -"));
    // An unchanged rate carries no mark. In the next check the dash is the whole cell and stands
    // in place of a rate, so it must not be read as a fall, where the dash follows a number.
    EXPECT_EQ(RateCellText(33, false), QStringLiteral("0,1102"));
    EXPECT_EQ(RateCellText(2, false), QStringLiteral("-"));
    QString info;
    RatesInfoText(info);
    // The information text shows the direction twice, by the mark and by the colour: green for a
    // rise, maroon for a fall. Its lines end in CR LF.
    EXPECT_TRUE(info.startsWith(QStringLiteral("Kursy walut:\r\n1 EUR  <b><font color=\"clGreen\">3,7712 +</font></b>")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("<font color=\"clMaroon\">2,8500 -</font>")));
    QString ticker;
    RatesTickerText(ticker);
    // The part after the bar is the short table name, the same text RatesTableNameText gives. GBP
    // and CHF did not change and stand without a mark.
    EXPECT_EQ(ticker, QStringLiteral("<b>1 EUR = 3,7712 +</b> :: 1 GBP = 5,6208 :: <b>1 USD = 2,8500 -</b> :: "
                                     "1 CHF = 2,2934|114/A/NBP/2007 2007-06-13"));
}

TEST_F(Rates, APageWithoutRatesChangesNothing)
{
    ASSERT_TRUE(DownloadCentralBankRates(false));
    // The file's bytes and the rates in memory are both kept, because a failed download must leave
    // the two alike untouched.
    const QByteArray before = TTempProgramFolder::ReadFile(ExchangeRatesFileName());
    const TCurrencyRates rates = CurrentRates;
    // The escape \xea is the letter ę in the page's single-byte encoding. It ends there because
    // the next letter, p, is not a hexadecimal digit; a letter from a to f would be taken into the
    // escape.
    ServePage("<html><body><h1>Strona chwilowo niedost\xeapna</h1></body></html>");
    EXPECT_FALSE(DownloadCentralBankRates(false));
    // The question about a repeated download comes before the page is fetched, so it has to be
    // expected even though the download then fails.
    seam.ExpectMessage(true, QStringLiteral(u"Pobrać kursy walut jeszcze raz?"));
    EXPECT_EQ(ErrorTextOf([] { DownloadCentralBankRates(true); }), QStringLiteral(u"Nie udało się pobrać pliku!"));
    EXPECT_EQ(CurrentRates, rates);
    EXPECT_EQ(TTempProgramFolder::ReadFile(ExchangeRatesFileName()), before);
    // Offline: false at once, nothing asked or requested.
    SetOffline(true);
    // The count is taken after the downloads above, so the comparison shows that going offline
    // added no request.
    const int requests = tls.RequestCount();
    EXPECT_FALSE(DownloadCentralBankRates(true));
    EXPECT_EQ(tls.RequestCount(), requests);
}

TEST_F(Rates, AMalformedTableLeavesTheStoredOneAndSaysWhy)
{
    ASSERT_TRUE(DownloadCentralBankRates(false));
    const QByteArray before = TTempProgramFolder::ReadFile(ExchangeRatesFileName());
    const TCurrencyRates rates = CurrentRates;
    const QByteArray fixture = Fixture(QStringLiteral("KursyA.html"));
    const QByteArray usdRow = "<tr><td>2</td><td>dolar ameryka\xf1ski</td><td>1 USD</td><td>2,8512</td></tr>";
    // Replacing text that the fixture does not contain would change nothing, and the cases built
    // on this row would then serve a good page. The check stops the test before that can happen.
    ASSERT_TRUE(fixture.contains(usdRow));
    // QByteArray::replace works in place, so each case starts from its own copy and the fixture
    // stays whole for the next one.
    const auto page = [&](const QByteArray &from, const QByteArray &to) { return QByteArray(fixture).replace(from, to); };
    // Each case pairs a spoiled page with the end of the message it must cause. A code the program
    // does not know is passed over, so 1 XUSD is reported as a missing USD. Missing currencies are
    // judged against the table in force, which is why a USD-only page names the other seven.
    const struct {
        const char *what;
        QByteArray page;
        QString reason;
    } cases[] = {
        {"only a USD row",
         "<html><body><table>\n" + usdRow + "\n</table></body></html>",
         QStringLiteral(u"brakuje w niej walut, które ma tabela bieżąca: EUR, JPY, CAD, CHF, HUF, GBP, RUB.")},
        {"negative rate", page("2,8512", "-2,85"), QStringLiteral(u"kurs waluty USD nie jest liczbą dodatnią: -2,85")},
        {"zero rate", page("2,8512", "0,0000"), QStringLiteral(u"kurs waluty USD nie jest liczbą dodatnią: 0,0000 za 1 USD.")},
        {"unknown code in place of USD", page("1 USD", "1 XUSD"),
         QStringLiteral(u"brakuje w niej walut, które ma tabela bieżąca: USD.")},
        {"two USD rows", page(usdRow, usdRow + "\n" + QByteArray(usdRow).replace("2,8512", "3,1000")),
         QStringLiteral(u"waluta USD występuje w tabeli więcej niż raz.")},
        {"no units", page("1 USD", "USD"),
         QStringLiteral(u"wiersz „dolar amerykański USD 2,8512” nie podaje liczby jednostek i kodu waluty.")},
    };
    // Every case runs twice on the same page, first silently and then as asked by the user. The
    // good table from the start of the test stays in force throughout, so no case depends on the
    // one before it.
    for (const auto &c : cases) {
        ServePage(c.page);
        const QString text = QStringLiteral(u"Pobrana tabela kursów walut nie została przyjęta: ") + c.reason;
        EXPECT_FALSE(DownloadCentralBankRates(false)) << c.what;
        // A silent refusal leaves its reason only in the error log. The reasons differ from case
        // to case, so an entry from an earlier round cannot satisfy a later check.
        EXPECT_TRUE(ErrorLog().contains(text)) << c.what << ": " << ErrorLog().right(300).toStdString();
        // Asked: the same reason in the message (a missing currency is asked
        // about first, and No keeps the table).
        seam.ExpectMessage(true, QStringLiteral(u"Pobrać kursy walut jeszcze raz?"));
        if (c.reason.startsWith(QStringLiteral("brakuje"))) {
            // The list of currencies is cut out of the reason: everything after the colon,
            // trimmed, without its full stop, which is then put back. For the XUSD page " USD."
            // becomes "USD" and then "USD." again.
            seam.ExpectMessage(false, QStringLiteral(u"W pobranej tabeli kursów walut brakuje walut, które ma "
                                                     u"tabela bieżąca: ") +
                                          c.reason.section(u':', 1).trimmed().chopped(1) + QLatin1Char('.'));
            EXPECT_FALSE(DownloadCentralBankRates(true)) << c.what;
        } else {
            // The other faults leave the user nothing to decide, so they are raised as an error
            // that repeats the logged reason and adds that the current table stays.
            EXPECT_EQ(ErrorTextOf([] { DownloadCentralBankRates(true); }),
                      text + QStringLiteral(u"\r\nBieżąca tabela kursów pozostaje bez zmian."))
                << c.what;
        }
        // Checked in every round, so that a question that was never asked is reported under its
        // own case and not carried into the next.
        EXPECT_TRUE(seam.AllAnswered()) << c.what;
        EXPECT_EQ(CurrentRates, rates) << c.what;
        EXPECT_EQ(TTempProgramFolder::ReadFile(ExchangeRatesFileName()), before) << c.what;
    }

    // Units as written: 1 JPY at 0,023325 is 2,3325 for the table's 100 JPY;
    // 10 HUF at 0,1515 is 1,5150 for 100 HUF. Codes the program does not
    // know (THB) are passed over.
    ServePage(page("100 JPY</td><td>2,3325", "1 JPY</td><td>0,023325").replace("100 HUF</td><td>1,5150",
                                                                                "10 HUF</td><td>0,1515"));
    ASSERT_TRUE(DownloadCentralBankRates(false));
    // The scaling to the table's units must come before any rounding to four places. Rounded
    // first, 0,023325 would be 0,0233 and give 2,33 for 100 JPY, not 2,3325.
    EXPECT_EQ(CurrentRates[10], Rate("2,3325"));
    EXPECT_EQ(CurrentRates[19], Rate("1,515"));

    // With the user's word a currency may go.
    ServePage("<html><body><table>\n" + usdRow + "\n</table></body></html>");
    seam.ExpectMessage(true, QStringLiteral(u"Pobrać kursy walut jeszcze raz?"));
    // This question comes second, after the one about downloading again. Yes to both lets the
    // shorter table in.
    seam.ExpectMessage(true, QStringLiteral(u"Czy mimo to przyjąć pobraną tabelę?"));
    ASSERT_TRUE(DownloadCentralBankRates(true));
    EXPECT_EQ(CurrentRates[16], Rate("2,8512"));
    // A currency absent from the accepted table falls to zero; its old rate is not carried over.
    EXPECT_EQ(CurrentRates[22], Money());
}

TEST_F(Rates, FormSetsAStoredTableAsCurrentAndFindsTables)
{
    // The 13th's table from a quote file, then today's downloaded.
    bool valid = false;
    // The quote file has a decimal point and names a currency with its units, as in EUR_1. Its
    // date column holds only x, so the day has to come from the argument. EUR at 3.8 differs from
    // the 3,77 of the page, which tells the two tables apart below.
    ASSERT_TRUE(StoreQuoteFile("<TICKER>,<DATE>,<PER>,<CLOSE>,<VOL>\r\nEUR_1,x,D,3.8,0\r\nUSD_1,x,D,2.9,0\r\n"
                               "GBP_1,x,D,5.7,0\r\nCHF_1,x,D,2.3,0\r\n",
                               Day(13), valid));
    ASSERT_TRUE(DownloadCentralBankRates(false));
    // Kept as text, to show later that making another table current leaves today's stored one as
    // it was.
    const QString todaysEuro = StoreValue(Day(14), QStringLiteral("1EUR"));

    std::unique_ptr<TeWaluty> form(CreateForm<TeWaluty>());
    form->show();
    // Two stored days give three entries, because entry 0 stands for the current table.
    ASSERT_EQ(form->cbTabele->Count(), 3);
    EXPECT_TRUE(form->cbTabele->ItemText(0).startsWith(QStringLiteral(u"- bieżąca: ")));
    EXPECT_EQ(form->sg->RowCount(), 25);
    EXPECT_EQ(form->sg->PlainCell(2, 1), QStringLiteral("EUR"));
    EXPECT_EQ(form->sg->PlainCell(2, 2), QStringLiteral("3,7700"));

    // "Znajdź": before the first table, a holiday, a day found.
    const auto find = [&](TDateTime day) {
        seam.ExpectInputBox([day](const TInputBoxRequest &, TInputBoxResult &r) { r.Date = day; },
                            QStringLiteral(u"Znajdź tabelę"));
        return ErrorTextOf([&] { form->bZnajdzClick(); });
    };
    // One day before the earliest date the program names, so this is the edge of the range.
    EXPECT_EQ(find(EncodeDate(2003, 12, 30)), QStringLiteral(u"W programie zapisano kursy walut od 31 grudnia 2003."));
    // The 10th of June 2007 was a Sunday. No table can exist for it, and the answer says so
    // instead of reporting a missing table.
    const QString holiday = find(Day(10));
    EXPECT_TRUE(holiday.endsWith(QStringLiteral(u"to nie był dzień roboczy."))) << holiday.toStdString();
    EXPECT_EQ(find(Day(13)), QString());
    EXPECT_EQ(form->sg->PlainCell(2, 2), QStringLiteral("3,8000"));

    // Set as current: the 13th current, today's table kept in the store.
    seam.ExpectMessage(true, QStringLiteral(u"Aktualna tabela zostanie zachowana i będzie można do niej wrócić."));
    form->lbUstawTabeleJakoBiezacaClick();
    // Latest means the table in force, not the newest day: after the switch LatestRatesDate is the
    // 13th and PreviousRatesDate the 14th. Code must not assume that the previous date is the
    // earlier one.
    EXPECT_EQ(LatestRatesDate, Day(13));
    EXPECT_EQ(PreviousRatesDate, Day(14));
    EXPECT_EQ(CurrentRates[22], Rate("3,8"));
    EXPECT_EQ(StoreValue(Day(14), QStringLiteral("1EUR")), todaysEuro);
    // The choice is written to the store as a day number. The restart below shows the 13th current
    // and the 14th previous again.
    EXPECT_EQ(ReadIniString(ExchangeRatesFileName(), QStringLiteral("Aktualizacja"), QStringLiteral("Ostatnia"), {}),
              QString::number(qint64(Day(13))));
    // After a restart the same table is current.
    InitExchangeRates();
    EXPECT_EQ(CurrentRates[22], Rate("3,8"));
    EXPECT_EQ(PreviousRates[22], Rate("3,77"));

    // The chart: four series of 30 days.
    form->bPokazWykresClick();
    EXPECT_TRUE(form->pWykres->isVisibleTo(form.get()));
    // Series and points are counted from 1. Point 30 is the last and falls on the 13th, the table
    // made current, not on today's 14th.
    EXPECT_EQ(form->ch->NSeries(), 4);
    EXPECT_EQ(form->ch->NPoint(), 30);
    EXPECT_EQ(form->ch->SeriesName(1), QStringLiteral("EUR: euro"));
    EXPECT_DOUBLE_EQ(form->ch->Value(1, 30), 3.8);
    EXPECT_TRUE(form->ch->PointLabel(30).startsWith(QStringLiteral("13 cze"))) << form->ch->PointLabel(30).toStdString();
}

TEST_F(Rates, ArchiveFillStoresTheQuoteFilesAndCounts)
{
    const QByteArray head = "<TICKER>,<DATE>,<PER>,<CLOSE>,<VOL>\r\n";
    // The date column says the 11th in all three files, yet the 13th's file is stored under the
    // 13th, so the day comes from the file asked for. The two JPY lines disagree on purpose: JPY_1
    // would give 2,33 for 100 units, JPY_100 gives 2,3325.
    const QByteArray lines = "JPY_1,20070611,D,0.0233,0\r\nJPY_100,20070611,D,2.3325,0\r\nUSD_1,20070611,D,2.85125,0\r\n"
                             "EUR_1,20070611,D,3.7712,0\r\nGBP_1,20070611,D,5.6208,0\r\n";
    // File names carry day, month and year in two digits each, so c110607.prn is the 11th of June
    // 2007. Only three days get a route, and the fill has to pass over the days without one.
    const auto serve = [&](const char *name, const QByteArray &body) {
        THttpRoute route;
        route.Body = body;
        route.LastModified = "Wed, 13 Jun 2007 12:00:00 GMT";
        tls.SetRoute(QByteArray("/dane/danesesji/archiwum/waluty/pr/") + name, route);
    };
    serve("c110607.prn", head + lines);
    // Semicolons in the heading make this file unacceptable, while the lower-case heading of the
    // next one is accepted. So three files are served but two are counted and stored.
    serve("c120607.prn", "<TICKER>;<DATE>\r\n" + lines);
    serve("c130607.prn", head.toLower() + lines);

    std::unique_ptr<TeWaluty> form(CreateForm<TeWaluty>());
    seam.ExpectMessage(true, QStringLiteral(u"Czy chcesz pobrać wszystkie tabele kursów średnich za ostatnie 365 dni?"));
    seam.ExpectMessage(true, QStringLiteral(u"%Zakończyłem pobieranie plików.\r\nIlość dni roboczych: 251\r\n"
                                            u"Ilość pobranych plików: 2\r\nIlość nowych tabel wprowadzonych do programu: 2"));
    form->bUzupelnijArchiwumClick();
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(StoreValue(Day(11), QStringLiteral("100JPY")), QStringLiteral("23325"));
    // 2.85125 lies halfway between two values of four places and is rounded up, to 28513.
    EXPECT_EQ(StoreValue(Day(11), QStringLiteral("1USD")), QStringLiteral("28513"));
    EXPECT_EQ(StoreValue(Day(11), QStringLiteral("Nazwa")),
              QStringLiteral("2007-06-11: Archiwum: tabela z 11 czerwca 2007"));
    EXPECT_EQ(StoreValue(Day(12), QStringLiteral("Nazwa")), QString());
    EXPECT_EQ(StoreValue(Day(13), QStringLiteral("1EUR")), QStringLiteral("37712"));
    EXPECT_EQ(form->cbTabele->Count(), 3);
}

TEST_F(Rates, ACancelEndsTheArchiveFillWithTheCountsSoFar)
{
    THttpRoute slow;
    // In pieces of 2000 bytes with 10 ms between them, this body takes about ten seconds, so a
    // timer of 20 ms finds the download still running.
    slow.Body = QByteArray(2000000, 'x'); // within the limit of a rate file (2 MB)
    slow.LastModified = "Wed, 13 Jun 2007 12:00:00 GMT";
    slow.ChunkSize = 2000;
    slow.ChunkPauseMs = 10;
    tls.SetRoute("/dane/danesesji/archiwum/waluty/pr/c110607.prn", slow);
    // The information panel's stop, while the 11th's file comes in.
    QTimer timer;
    // The handler runs on this same thread, inside FillRatesArchive, and so depends on the
    // download keeping the event loop going. Testing the address keeps the stop away from the
    // requests for earlier days.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (DownloadRunning() && DownloadRunningUrl().endsWith(QStringLiteral("c110607.prn")))
            InfoPanelServices().StopNetwork();
    });
    InfoPanelServices().StopNetwork.Register(&StopDownload);
    timer.start(20);
    const TRatesArchiveFill fill = FillRatesArchive({});
    EXPECT_TRUE(fill.Cancelled);
    // The fill goes from the oldest day on. The 11th counts as a working day though its file was
    // broken off, so the full 251 less two days makes 249. The broken file does not count in
    // Files.
    EXPECT_EQ(fill.WorkingDays, 249); // the 12th and 13th never reached
    EXPECT_EQ(fill.Files, 0);
    EXPECT_EQ(tls.Requests().last().Path, QByteArray("/dane/danesesji/archiwum/waluty/pr/c110607.prn"));
    // The service table outlives the test, so the function registered above is taken out again.
    InfoPanelServices().StopNetwork.Register(nullptr);
}

TEST_F(Rates, StartPageShowsTheTickerAndModule240PrintsIt)
{
    RegisterPrintingParts();
    // A named local, so it lasts until the end of the test, where the hooks are still called.
    TNetPartsRegistered parts;
    ResetOpcjeToDefaults();
    // The fonts are set after the reset, which would put the default names back.
    for (TPrintFont *font : {&Opcje().TitleFont, &Opcje().TextFont, &Opcje().BTableFont, &Opcje().BTableHeaderFont})
        font->Name = QStringLiteral("DejaVu Sans");
    ResetPrinters();

    // No command of these says its part is not available any more.
    for (bool registered : {NetServices().DownloadFile.IsRegistered(), NetServices().ReportDownloadToMaker.IsRegistered(),
                            InfoPanelServices().DownloadRates.IsRegistered(), InfoPanelServices().StopNetwork.IsRegistered(),
                            StartPageHooks().RatesShortText.IsRegistered(), StartPageHooks().RatesPlainText.IsRegistered(),
                            StartPageHooks().ShowRates.IsRegistered(), StartPageHooks().UpdateRates.IsRegistered(),
                            ShellCommands().SendLogToMaker.IsRegistered()})
        EXPECT_TRUE(registered);
    seam.ExpectMessage(true, QStringLiteral(u"%Pobrałem kursy walut."));
    StartPageHooks().UpdateRates();
    const QString ticker = StartPageHooks().RatesShortText();
    // After a first download, with no previous table, EUR and USD are bold and the other two are
    // not. Bold in the ticker therefore does not signal a change; the plus and minus do.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^<b>1 EUR = .*</b> :: 1 GBP = .* :: <b>1 USD = .*</b> :: 1 CHF = "))
                    .match(ticker)
                    .hasMatch())
        << ticker.toStdString();
    EXPECT_TRUE(StartPageHooks().RatesPlainText().contains(QStringLiteral("1 EUR 3,7700")));

    std::unique_ptr<TeWaluty> form(CreateForm<TeWaluty>());
    form->show();
    const QString pdf = tmp.Root() + QStringLiteral("kursy.pdf");
    // The dialogs open inside bDrukujClick, so the answers are queued beforehand in the order they
    // are needed: the printer dialog first, then the file name for the PDF.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &f) { PressButton(f, QStringLiteral("bWydrukuj")); });
    seam.ExpectSaveFile(pdf, QStringLiteral("PDF"));
    form->bDrukujClick();
    EXPECT_TRUE(QFile::exists(pdf));
    const QString printed = PageTexts(*LastPrintoutPages().at(0)).join(u'\n');
    for (const char16_t *text : {u"Tabela średnich kursów walut", u"3,7700", u"2,3325", u"funt"})
        EXPECT_TRUE(printed.contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();

    // After a restart the same rates show; a day later they are dated.
    FinishExchangeRates();
    // Finish followed by Init stands for a restart: the rates in memory are gone, so an equal
    // ticker shows that they came back from the store.
    InitExchangeRates();
    EXPECT_EQ(StartPageHooks().RatesShortText(), ticker);
    EXPECT_TRUE(IsModuleFormRegistered(240));
    // With the clock on the 15th the table of the 14th is no longer today's, and the heading gains
    // its date.
    SetFixedClock(QDateTime(QDate(2007, 6, 15), QTime(9, 0)));
    EXPECT_TRUE(StartPageHooks().RatesPlainText().startsWith(QStringLiteral("Kursy walut z 14 czerwca 2007:")));
    ResetPrinters();
}
