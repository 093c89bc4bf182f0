// Long jobs of the program that must leave the window answering, as a user
// meets them; each run a fresh process of this benchmark doing what the
// program's main does (offscreen), driven from its own event loop. Each row
// times the longest the window stood still from the user's command until
// the job is over ("freeze", the timed figure: the window is pinged every
// millisecond from a thread of its own, as the window system pings it,
// bench/FreezeProbe.h), beside how long the job took ("whole"):
//  - Backup: the program started on a folder prepared as the WindowStart
//    suite prepares it (1,000 contractors and 100,000 real-looking
//    invoices), the invoices read whole by the start page, then the backup
//    the archive move offers ("Pora wykonać kopię zapasową…" answered
//    "Tak", the file dialog answered with a new archive's name, the report
//    read): until the backup returned ("kb": the archive's size; "whole":
//    in how many runs it was written whole);
//  - PasswordCheck/0: the start's password question (a program password
//    stored as its hash), the right password typed and OK: until the form
//    closed; /1: a wrong password and OK, until the form takes the next
//    entry ("told": in how many runs the answer was the right one).
// S beside each row, taken in the row itself: the same 100,000 documents
// read from SQLite, as DocumentsInvoices/BM_FreshReadFromSqlite reads them
// (three reads in a process of their own, before the row's runs);
// "freeze_per_S" and the others are the medians against S's median,
// "freeze_max_per_S" the worst run's.
//
// Goal: no freeze longer than 0.02 S.
//
//   morwek_bench --suite=ProgramLongJobs [--benchmark_filter=...]
#include "BenchParties.h"
#include "FreezeProbe.h"
#include "FreezeRuns.h"
#include "GuiBenchMain.h"
#include "ProgramWindow.h"
#include "app/CommandRegistry.h"
#include "core/PasswordHash.h"
#include "core/ProgramInfo.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "shell/HasloProgramu.h"
#include "shell/MainMorwek.h"
#include "shell/Startup.h"
#include "ui/ColorButton.h"
#include "ui/FlatTabSet.h"
#include "ui/VqxApplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInvoices = 100000;
const QString kPassword = QStringLiteral(u"Tajne hasło 2007");

using bench::RunSuite;

// The program folder with the invoices, made once per process.
QString Home() { return bench::PreparedProgramHome(kInvoices); }

// A program folder of its own for the password's runs.
QString PasswordHome()
{
    static QTemporaryDir folder;
    return folder.path() + QStringLiteral("/home/");
}

void Runs(benchmark::State &state, const QString &home, const QString &mode, const std::vector<const char *> &figures,
          const std::vector<const char *> &counts)
{
    const std::vector<double> s = bench::SqliteInvoiceReadsMs(kInvoices, 3);
    const double sMs = s.empty() ? 0 : bench::Median(s);
    bench::TFreezeRuns runs(figures, counts, sMs);
    for (auto _ : state) {
        const QByteArray out =
            RunSuite({QStringLiteral("--suite=ProgramLongJobs"), QStringLiteral("--program"), home, mode});
        if (!runs.Take(state, out))
            return;
    }
    runs.Report(state);
}

void BM_Backup(benchmark::State &state) { Runs(state, Home(), QStringLiteral("backup"), {"whole_ms", "kb"}, {"whole"}); }

void BM_PasswordCheck(benchmark::State &state)
{
    Runs(state, PasswordHome(), state.range(0) == 0 ? QStringLiteral("right") : QStringLiteral("wrong"),
         {"whole_ms"}, {"told"});
}

// ---- the program's runs (a child process) ----

// The backup's question answered "Tak", its file dialog with the archive's
// name; the report read.
struct TBackupHooks : THeadlessUiHooks {
    QString File;
    QString AskSaveFileName(const QString &, const QString &, const QString &) override { return File; }
    bool MessageDialog(const QString &) override { return true; }
};

int RunBackup(int argc, char **argv, const QString &root)
{
    bench::UseHome(root);
    TVqxApplication app(argc, argv);
    InstallProgramUi();
    static TBackupHooks hooks;
    hooks.File = root + QStringLiteral("home/vqxKopia_bench.cab");
    QFile::remove(hooks.File);
    InstallUiHooks(&hooks);
    bench::TFreezeProbe probe;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        TeMain_Morwek *main = bench::MainWindow();
        if (!main || !main->isVisible() || !bench::InvoicesReadWhole())
            return;
        poll.stop();
        QTimer::singleShot(0, &app, [&] {
            probe.Start();
            const Clock::time_point start = Clock::now();
            ShellCommands().MakeBackup(true, true, false, false, true);
            const double whole = bench::Seconds(start) * 1e3;
            const double freeze = probe.Stop();
            const QFileInfo archive(hooks.File);
            std::printf("freeze_ms=%.3f\nwhole_ms=%.3f\nkb=%.0f\nwhole=%d\n", freeze, whole,
                        double(archive.size()) / 1024, archive.isFile() ? 1 : 0);
            std::fflush(stdout);
            QFile::remove(hooks.File);
            main->ts->SetTabIndex(0);
            app.RequestQuit();
        });
    });
    poll.start(20);
    return RunMorwek(app);
}

// The start's question with a stored program password: the password typed
// (right or wrong) and OK, timed until the form closed or takes the next
// entry; a wrong one is then cancelled.
int RunPassword(int argc, char **argv, const QString &root, bool right)
{
    bench::UseHome(root);
    TVqxApplication app(argc, argv);
    InstallProgramUi();
    static THeadlessUiHooks hooks;
    InstallUiHooks(&hooks);
    InitSettingsStore();
    WriteExeIniString(ProgramName(), QStringLiteral("Pwd"), HashPassword(kPassword));
    bench::TFreezeProbe probe;
    Clock::time_point start;
    double whole = -1;
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        TeHaslo *form = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<TeHaslo *>(w); h && h->isVisible())
                form = h;
        if (!form || clicked)
            return;
        clicked = true;
        form->eHaslo->setText(right ? kPassword : kPassword + QLatin1Char('!'));
        QTimer::singleShot(0, form, [&, form] {
            probe.Start();
            start = Clock::now();
            form->bOK->click();
            // Back from the click: the form closed, or tells the wrong
            // password and takes the next entry.
            whole = bench::Seconds(start) * 1e3;
            if (!right) {
                probe.Stop();
                form->bAnuluj->click();
            }
        });
    });
    poll.start(2);
    bool accepted = false;
    QTimer::singleShot(0, &app, [&] {
        accepted = AskPasswordAtStart();
        app.quit();
    });
    app.exec();
    const double freeze = probe.Stop();
    std::printf("freeze_ms=%.3f\nwhole_ms=%.3f\ntold=%d\n", freeze, whole, accepted == right ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

} // namespace

BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime();

MORWEK_BENCH_MAIN(argc, argv)
{
    if (argc > 3 && QByteArray(argv[1]) == "--program") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const QByteArray mode(argv[3]);
        const QString root = QString::fromLocal8Bit(argv[2]);
        if (mode == "backup")
            return RunBackup(argc, argv, root);
        return RunPassword(argc, argv, root, mode == "right");
    }
    return RunGuiBenchmarks(argc, argv);
}
