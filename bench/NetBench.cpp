// Downloads, stamp checks, the rate page and the archive fill against a
// loopback server (tests/support/net), one core.
//   morwek_bench --suite=Net [--benchmark_filter=...]
#include "GuiBenchMain.h"

#include "LoopbackHttpServer.h"

#include "core/DateTimeFormat.h"
#include "core/ExchangeRates.h"
#include "core/Settings.h"
#include "core/WorkingDays.h"
#include "net/DeploymentValues.h"
#include "net/KursyWalut.h"
#include "net/VqxDownloadFile.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"

#include <QFile>

#include <memory>

using morwek::test::THttpRoute;
using morwek::test::TLoopbackHttpServer;

namespace {

// One day before the clock set in TBenchWorld, so the served files are not dated in the future.
const QByteArray kLastModified = "Wed, 13 Jun 2007 12:00:00 GMT";

// Each benchmark makes its own world. The members are built in the order declared, so the folder
// and the server exist when the constructor body writes the settings, and they are torn down in
// reverse.
struct TBenchWorld {
    TTempProgramFolder Tmp;
    ScopedFixedClock Clock{2007, 6, 14};
    TLoopbackHttpServer Server{false};
    TBenchWorld()
    {
        // Points both hosts at the loopback server through the settings, so the download code runs
        // as usual without reaching the network.
        for (TDeployment host : {TDeployment::BankRatesHost, TDeployment::QuoteHost})
            WriteExeIniString(QStringLiteral("Serwery"), DeploymentKey(host), Server.Base());
    }
};

THttpRoute FileRoute(const QByteArray &body)
{
    THttpRoute route;
    route.Body = body;
    route.LastModified = kLastModified;
    return route;
}

void BM_Download100MB(benchmark::State &state)
{
    TBenchWorld world;
    // 100 x 1,048,576, that is 104,857,600 bytes.
    const qint64 size = 100LL << 20;
    world.Server.SetRoute("/duzy.bin", FileRoute(QByteArray(size, 'x')));
    const QString local = world.Tmp.Program() + QStringLiteral("duzy.bin");
    for (auto _ : state) {
        // The progress window is shown and repainted as in the program; a
        // file of this size comes only as an update.
        if (!DownloadFileEx(local, world.Server.Url(QStringLiteral("/duzy.bin")), false, false, DownloadLimitUpdate))
            state.SkipWithError("download failed");
    }
    // Lets the library print throughput next to the time.
    state.SetBytesProcessed(state.iterations() * size);
}
// Real time is reported because much of a download is waiting, which CPU time would leave out. The
// iteration count is fixed at three to bound the length of the run.
BENCHMARK(BM_Download100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_StampChecks500(benchmark::State &state)
{
    TBenchWorld world;
    world.Server.SetRoute("/stawki.vqx", FileRoute(QByteArray(1234, 'x')));
    const QString local = world.Tmp.Program() + QStringLiteral("stawki.vqx");
    const QString url = world.Server.Url(QStringLiteral("/stawki.vqx"));
    // Fetches the file once outside the timing, so that the checks have a local copy to compare
    // with the server's stamp.
    DownloadFileEx(local, url, false, true);
    // One iteration is 500 checks, so a reported time of 1 ms means 2 microseconds a check.
    for (auto _ : state)
        for (int i = 0; i < 500; ++i)
            benchmark::DoNotOptimize(IsServerFileNewer(url, local));
}
BENCHMARK(BM_StampChecks500)->Unit(benchmark::kMillisecond)->UseRealTime();

QByteArray bankPage()
{
    // The byte f3 is the letter ó in ISO 8859-2, the charset the page declares, so the text must
    // stay in bytes and not become UTF-8.
    QByteArray page = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-2\"></head>"
                      "<body><p>Tabela kurs\xf3w nr 114/A/NBP/2007 z dnia 2007-06-13</p><table>\r\n";
    const char *codes[] = {"THB", "USD", "AUD", "HKD", "CAD", "NZD", "SGD", "EUR", "HUF", "CHF", "GBP", "UAH",
                           "JPY", "CZK", "DKK", "EEK", "ISK", "NOK", "SKK", "SEK", "LTL", "LVL", "RON", "BGN",
                           "TRY", "HRK", "RUB", "MXN", "ZAR", "KRW", "CNY", "XDR", "MTL", "CYP"};
    int n = 0;
    for (const char *code : codes) {
        ++n;
        // The row number doubles as the whole part of the rate, written with a decimal comma: USD,
        // the second code, gets 2,1234. Each currency therefore has a different rate.
        page += "<tr><td>" + QByteArray::number(n) + "</td><td>waluta " + code + "</td><td>1 " + code +
                "</td><td>" + QByteArray::number(n) + ",1234</td></tr>\r\n";
    }
    return page + "</table></body></html>\r\n";
}

void BM_BankPageParseAndSave(benchmark::State &state)
{
    TBenchWorld world;
    // Built once before the loop, so only the parsing and the saving are timed.
    const QByteArray page = bankPage();
    for (auto _ : state)
        if (!ApplyCentralBankPage(page))
            state.SkipWithError("no rates");
}
BENCHMARK(BM_BankPageParseAndSave)->Unit(benchmark::kMillisecond);

void BM_ArchiveFill251Days(benchmark::State &state)
{
    TBenchWorld world;
    const TDateTime today = Today();
    int days = 0;
    // Runs from 14 June 2006 up to 13 June 2007; today itself is left out. Only working days get a
    // file and are counted.
    for (TDateTime day = today - 365; day < today; day += 1) {
        if (!IsWorkingDay(day))
            continue;
        ++days;
        QByteArray file = "<TICKER>,<DATE>,<PER>,<CLOSE>,<VOL>\r\n";
        for (const char *line : {"USD_1,x,D,2.8512,0", "EUR_1,x,D,3.7712,0", "JPY_100,x,D,2.3325,0",
                                 "GBP_1,x,D,5.6208,0", "CHF_1,x,D,2.2934,0", "CZK_1,x,D,0.1342,0"})
            file += QByteArray(line) + "\r\n";
        // The file name carries the day as ddmmyy, so 13 June 2007 is served as c130607.prn.
        world.Server.SetRoute("/dane/danesesji/archiwum/waluty/pr/c" +
                                  FormatDateTime(u"ddmmyy", day).toLatin1() + ".prn",
                              FileRoute(file));
    }
    for (auto _ : state) {
        // Removes the rates saved by the previous iteration, so that each fill starts from nothing
        // and has to fetch a file for every counted day.
        QFile::remove(ExchangeRatesFileName());
        const TRatesArchiveFill fill = FillRatesArchive({});
        if (fill.Files != days)
            state.SkipWithError("files missing");
    }
    state.counters["days"] = days;
}
BENCHMARK(BM_ArchiveFill251Days)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
