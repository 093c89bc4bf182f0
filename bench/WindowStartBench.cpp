// The whole program's start to a settled main window and its end, as a
// process, with 10,000 users and 10,000 contractors against an identity whose
// two party lists are empty. Each run is a fresh process of this benchmark
// doing what the program's main does (offscreen, MORWEK_HOME in a prepared
// folder), except that questions are answered by the headless hooks and the
// program ends as soon as the main window is shown and its events are done.
//
//   morwek_bench --suite=WindowStart [parties per list] [runs]
#include "bench/BenchParties.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"
#include "shell/IdentityChoice.h"
#include "shell/Startup.h"
#include "ui/VqxApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The identity "Firma" chosen, its two party lists holding count parties each.
int Prepare(const QString &root, int count)
{
    bench::UseHome(root);
    THeadlessUiHooks hooks;
    InstallUiHooks(&hooks);
    InitSettingsStore();
    IdentitiesRootFolder = root + QStringLiteral("program/dane/");
    CurrentIdentityName = QStringLiteral("Firma");
    CurrentIdentityFolder = IdentitiesRootFolder + QStringLiteral("Firma/");
    StoreIdentityChoice(CurrentIdentityName, CurrentIdentityFolder);
    bench::WritePartyLists(count);
    FinishSettingsStore();
    return 0;
}

int Run(int argc, char **argv, const QString &root)
{
    bench::UseHome(root);
    TVqxApplication app(argc, argv);
    InstallProgramUi();
    static THeadlessUiHooks headless;
    InstallUiHooks(&headless);
    // The first turn of the event loop comes after the main window is shown;
    // what it posted is done, then the program ends.
    QTimer::singleShot(0, &app, [&app] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        app.RequestQuit();
    });
    return RunMorwek(app);
}

double TimeRun(const QString &root)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), bench::SuiteArguments({QStringLiteral("--run"), root}));
    p.waitForFinished(-1);
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--run")
        return Run(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--prepare"))
        return Prepare(args.value(2), args.value(3).toInt());
    const int count = args.size() > 1 ? args.value(1).toInt() : 10000;
    const int runs = args.size() > 2 ? args.value(2).toInt() : 5;
    QTemporaryDir dir;
    const QString full = dir.path() + QStringLiteral("/full/");
    const QString empty = dir.path() + QStringLiteral("/empty/");
    for (auto [root, n] : {std::pair{full, count}, std::pair{empty, 0}})
        bench::RunChild({QStringLiteral("--prepare"), root, QString::number(n)});
    std::vector<double> fullTimes, emptyTimes;
    for (int r = 0; r < runs; ++r) {
        fullTimes.push_back(TimeRun(full));
        emptyTimes.push_back(TimeRun(empty));
    }
    std::printf("Program start to a settled main window and end, whole process, median of %d\n", runs);
    std::printf("  %d + %d parties:  %8.1f ms\n", count, count, bench::Median(fullTimes) * 1e3);
    std::printf("  empty lists:       %8.1f ms\n", bench::Median(emptyTimes) * 1e3);
    std::printf("  ratio:             %8.2f\n", bench::Median(fullTimes) / bench::Median(emptyTimes));
    return 0;
}
