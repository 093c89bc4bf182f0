// The data layer's start-up (StartDataLayer: classes, text lists, the users
// and contractors lists read with their default entries current), no window,
// with 10,000 users and 10,000 contractors against the same start with empty
// lists, each in a fresh process. The goal: the full start takes at most 1.5
// times the empty start plus the time to read the two files (their bytes,
// from the page cache, also in a fresh process).
//
// Reading may leave parties waiting as their stored bytes until a list hands
// them out; what making all of them afterwards costs is shown beside it.
//
//   morwek_bench --suite=Startup [parties per list] [runs]
//   morwek_bench --suite=Startup --prepare <folder/> <parties per list>, then
//   morwek_bench --suite=Startup --start <folder/> [only] (one start, for a profiler;
//   with "only" the parties are not made afterwards)
#include "bench/BenchParties.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/DataLayerStartup.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void UseHome(const QString &root)
{
    bench::UseHome(root);
    InitSettingsStore();
    ResetOpcjeToDefaults();
    CurrentIdentityName = QStringLiteral("Firma");
    CurrentIdentityFolder = root + QStringLiteral("program/dane/Firma/");
}

// A home whose two party lists hold count parties each (0: empty files).
void PrepareHome(const QString &root, int count)
{
    UseHome(root);
    bench::WritePartyLists(count);
}

int RunStart(const QString &root, bool makeParties)
{
    UseHome(root);
    const auto start = Clock::now();
    StartDataLayer();
    const double seconds = bench::Seconds(start);
    const auto making = Clock::now();
    for (tVqxList *list : {UsersList(), ContractorsList()})
        for (qsizetype i = 0; makeParties && i < list->RawCount(); ++i)
            list->RawItem(i);
    std::printf("seconds=%.5f\nmaking=%.5f\nusers=%lld\ncontractors=%lld\n", seconds, bench::Seconds(making),
                static_cast<long long>(UsersList()->RawCount()), static_cast<long long>(ContractorsList()->RawCount()));
    // Freeing the lists is not part of the start: a profile shows the start alone.
    std::fflush(stdout);
    _exit(0);
}

int RunRead(const QString &root)
{
    const auto start = Clock::now();
    qint64 bytes = 0;
    for (const char16_t *name : {u"U\u017cytkownicy.dat", u"Kontrahenci.dat"}) {
        QByteArray data;
        ReadWholeFile(root + QStringLiteral("program/dane/Firma/") + QString::fromUtf16(name), data);
        bytes += data.size();
    }
    std::printf("seconds=%.5f\nbytes=%lld\n", bench::Seconds(start), static_cast<long long>(bytes));
    return 0;
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    QCoreApplication app(argc, argv);
    THeadlessUiHooks hooks;
    InstallUiHooks(&hooks);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--start"))
        return RunStart(args.value(2), args.value(3) != QLatin1String("only"));
    if (args.value(1) == QLatin1String("--read"))
        return RunRead(args.value(2));
    // A home kept for profiling one start: --prepare <folder/> <parties per list>.
    if (args.value(1) == QLatin1String("--prepare")) {
        PrepareHome(args.value(2), args.value(3).toInt());
        return 0;
    }

    const int count = args.size() > 1 ? args.value(1).toInt() : 10000;
    const int runs = args.size() > 2 ? args.value(2).toInt() : 7;
    QTemporaryDir dir;
    const QString full = dir.path() + QStringLiteral("/full/");
    const QString empty = dir.path() + QStringLiteral("/empty/");
    PrepareHome(full, count);
    PrepareHome(empty, 0);

    std::vector<double> fullTimes, makingTimes, emptyTimes, readTimes;
    double parties = 0, fileBytes = 0;
    for (int r = 0; r < runs; ++r) {
        QByteArray out = bench::RunChild({QStringLiteral("--start"), full});
        fullTimes.push_back(bench::Figure(out, "seconds"));
        makingTimes.push_back(bench::Figure(out, "making"));
        parties = bench::Figure(out, "users") + bench::Figure(out, "contractors");
        emptyTimes.push_back(bench::Figure(bench::RunChild({QStringLiteral("--start"), empty}), "seconds"));
        out = bench::RunChild({QStringLiteral("--read"), full});
        readTimes.push_back(bench::Figure(out, "seconds"));
        fileBytes = bench::Figure(out, "bytes");
    }
    const double tFull = bench::Median(fullTimes), tEmpty = bench::Median(emptyTimes), tRead = bench::Median(readTimes);
    std::printf("Start-up of the data layer (no window), median of %d fresh processes\n", runs);
    std::printf("  %.0f parties in %.1f MB of files:   %8.1f ms\n", parties, fileBytes / 1e6, tFull * 1e3);
    std::printf("  then making every party:          %8.1f ms\n", bench::Median(makingTimes) * 1e3);
    std::printf("  empty lists:                      %8.1f ms\n", tEmpty * 1e3);
    std::printf("  reading the two files:            %8.1f ms\n", tRead * 1e3);
    const double ratio = tFull / (tEmpty + tRead);
    std::printf("full / (empty + read): %.2f (goal <= 1.5)  %s\n", ratio, ratio <= 1.5 ? "ok" : "MISSED");
    return 0;
}
