// The invoices module's sorted listing in the whole program, as a user meets
// it, on a folder prepared as the WindowStart suite prepares it (1,000
// contractors and 100,000 real-looking invoices); each run a fresh process of
// this benchmark doing what the program's main does (offscreen), driven from
// its own event loop. Each row times the longest the window stood still from
// the user's command until the listing is whole ("freeze", the timed figure:
// the window is pinged every millisecond from a thread of its own, as the
// window system pings it, bench/FreezeProbe.h), beside how long the listing
// took to be whole ("whole"):
//  - TitleClickedInSteps: "Faktury" clicked once the invoices are read whole,
//    and the title "Nabywca" clicked while its listing is still made in steps
//    ("in_steps": in how many runs it still was): until the listing is whole,
//    sorted by buyer;
//  - PeriodChangeSorted: the same listing sorted by buyer, then the period
//    moved one back and one forward again (the bar's arrows): the longer of
//    the two freezes, until each listing is whole ("rows": the rows the
//    first of them lists);
//  - PeriodChangeKeepingDeepPick: "Faktury" clicked once the invoices are
//    read whole, its listing whole, the row 17,500 picked, then the period
//    "- wszystko" chosen in the bar's kind box (the picked invoice passes
//    it): until the listing is whole ("rows": its rows; "kept": in how many
//    runs the picked invoice was still picked and on the screen).
// S beside each row, taken in the row itself: the same 100,000 documents
// read from SQLite, as DocumentsInvoices/BM_FreshReadFromSqlite reads them
// (three reads in a process of their own, before the row's runs);
// "freeze_per_S" and the others are the medians against S's median,
// "freeze_max_per_S" the worst run's.
//
// Goal: no freeze longer than 0.02 S.
//
//   morwek_bench --suite=ProgramListingSort [--benchmark_filter=...]
#include "BenchParties.h"
#include "ProgramWindow.h"
#include "FreezeProbe.h"
#include "FreezeRuns.h"
#include "GuiBenchMain.h"
#include "core/UiHooks.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/ModulFaktury.h"
#include "shell/MainMorwek.h"
#include "shell/Startup.h"
#include "app/GridService.h"
#include "ui/HtmlComboBox.h"
#include "ui/FlatTabSet.h"
#include "ui/VqxApplication.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInvoices = 100000;
constexpr int kBuyerColumn = 4;

using bench::RunSuite;

// The program folder, made once per process.
QString Home() { return bench::PreparedProgramHome(kInvoices); }

// The runs of one road: each run's freeze timed, its other figures reported;
// S taken beside them, in the row.
void Runs(benchmark::State &state, const char *mode, const std::vector<const char *> &figures,
          const std::vector<const char *> &counts)
{
    const QString home = Home();
    const std::vector<double> s = bench::SqliteInvoiceReadsMs(kInvoices, 3);
    const double sMs = s.empty() ? 0 : bench::Median(s);
    bench::TFreezeRuns runs(figures, counts, sMs);
    for (auto _ : state) {
        const QByteArray out = RunSuite({QStringLiteral("--suite=ProgramListingSort"), QStringLiteral("--program"),
                                         home, QString::fromLatin1(mode)});
        if (!runs.Take(state, out))
            return;
    }
    runs.Report(state);
}

void BM_TitleClickedInSteps(benchmark::State &state) { Runs(state, "title", {"whole_ms"}, {"in_steps"}); }
void BM_PeriodChangeSorted(benchmark::State &state) { Runs(state, "period", {"whole_ms", "rows"}, {}); }
void BM_PeriodChangeKeepingDeepPick(benchmark::State &state) { Runs(state, "deep", {"whole_ms", "rows"}, {"kept"}); }

// ---- the program's run (a child process) ----

using bench::MainWindow;
using bench::TabOf;

bool ReadWhole() { return bench::InvoicesReadWhole(); }

int RunProgram(int argc, char **argv, const QString &root, const QByteArray &mode)
{
    bench::UseHome(root);
    TVqxApplication app(argc, argv);
    InstallProgramUi();
    static THeadlessUiHooks hooks;
    InstallUiHooks(&hooks);
    bench::TFreezeProbe probe;
    QTimer poll;
    int stage = 0;
    Clock::time_point start;
    TeModulFaktury *module = nullptr;
    tVqxObject *picked = nullptr;
    double longest = 0, whole = 0;
    int rows = -1;
    const auto done = [&](double freeze) {
        poll.stop();
        std::printf("freeze_ms=%.3f\nwhole_ms=%.3f\nrows=%d\n", freeze, whole, rows);
        std::fflush(stdout);
        if (TeMain_Morwek *main = MainWindow())
            main->ts->SetTabIndex(0);
        app.RequestQuit();
    };
    const auto sortedWhole = [&] {
        return module && !module->ListingInSteps() && module->sg->SortColumn() == kBuyerColumn;
    };
    // The user's command at the next turn of the loop, timed from there until
    // the listing is whole and sorted.
    const auto command = [&](int next, std::function<void()> what) {
        poll.stop();
        QTimer::singleShot(0, &app, [&, next, what] {
            probe.Start();
            start = Clock::now();
            what();
            stage = next;
            poll.start(2);
        });
    };
    const auto clickTitle = [&] { Q_EMIT module->sg->horizontalHeader()->sectionClicked(kBuyerColumn); };
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        TeMain_Morwek *main = MainWindow();
        if (!main || !main->isVisible())
            return;
        switch (stage) {
        case 0: { // "Faktury" clicked once the start page read the file
            if (!ReadWhole())
                return;
            const int tab = TabOf(*main, QStringLiteral("Faktury"));
            if (tab < 0) {
                done(-1);
                return;
            }
            main->ts->SetTabIndex(tab);
            module = main->findChild<TeModulFaktury *>();
            if (!module) {
                done(-1);
                return;
            }
            if (mode == "title") {
                const bool inSteps = module->ListingInSteps();
                std::printf("in_steps=%d\n", inSteps ? 1 : 0);
                command(1, clickTitle);
                return;
            }
            stage = mode == "deep" ? 20 : 10;
            return;
        }
        case 1: // the title's sort, whole
            if (!sortedWhole())
                return;
            whole = bench::Seconds(start) * 1e3;
            done(probe.Stop());
            return;
        case 10: // the period's listing sorted by buyer, then back a period
            if (!module->ListingInSteps() && module->sg->SortColumn() != kBuyerColumn) {
                command(11, clickTitle);
                return;
            }
            return;
        case 11:
            if (!sortedWhole())
                return;
            command(12, [&] { module->belka->GoPrevious(); });
            return;
        case 12:
            if (!sortedWhole())
                return;
            whole = bench::Seconds(start) * 1e3;
            longest = probe.LongestMs();
            rows = module->sg->RowCount() - 2;
            command(13, [&] { module->belka->GoNext(); });
            return;
        case 13:
            if (!sortedWhole())
                return;
            whole = std::max(whole, bench::Seconds(start) * 1e3);
            done(std::max(longest, probe.Stop()));
            return;
        case 20: { // the listing whole, a row deep in it picked, then "- wszystko"
            if (module->ListingInSteps())
                return;
            TVqxGrid &sg = *module->sg;
            const int row = std::min(sg.Model().FirstBodyRow() + 17500, sg.Model().LastBodyRow());
            sg.SelectRow(row);
            sg.Click();
            picked = GridSelectedObject(&sg);
            auto *kind = module->belka->findChild<TvqxHTMLComboBox *>(QStringLiteral("cbKind"));
            if (!picked || !kind || kind->findText(QStringLiteral("- wszystko")) < 0) {
                done(-1);
                return;
            }
            command(21, [&, kind] {
                kind->setCurrentIndex(kind->findText(QStringLiteral("- wszystko")));
                module->belka->KindClick();
            });
            return;
        }
        case 21: {
            if (module->ListingInSteps())
                return;
            whole = bench::Seconds(start) * 1e3;
            TVqxGrid &sg = *module->sg;
            rows = sg.RowCount() - 2;
            const int at = sg.RowOfObject(picked);
            const bool kept = GridSelectedObject(&sg) == picked && sg.Model().IsBodyRow(at) && at >= sg.rowAt(0) &&
                              at <= sg.rowAt(sg.viewport()->height() - 1);
            std::printf("kept=%d\n", kept ? 1 : 0);
            done(probe.Stop());
            return;
        }
        default:
            return;
        }
    });
    poll.start(2);
    return RunMorwek(app);
}

} // namespace

BENCHMARK(BM_TitleClickedInSteps)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_PeriodChangeSorted)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_PeriodChangeKeepingDeepPick)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

MORWEK_BENCH_MAIN(argc, argv)
{
    if (argc > 3 && QByteArray(argv[1]) == "--program") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return RunProgram(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]));
    }
    return RunGuiBenchmarks(argc, argv);
}
