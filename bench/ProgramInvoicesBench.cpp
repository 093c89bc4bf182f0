// The invoices module in the whole program, as a user meets it: each run is
// a fresh process of this benchmark doing what the program's main does
// (offscreen, MORWEK_HOME in a folder prepared as the WindowStart suite
// prepares it: 1,000 contractors and 100,000 real-looking invoices,
// bench/BenchInvoices.h), driven from its own event loop:
//  - FakturyClickedAfterStart/0, /3000, /8000 and /25000: the tab "Faktury"
//    clicked that many milliseconds after the process started (at 0, as soon
//    as the main window is on the screen: clicked at once; at 3 s the
//    start page is still reading the invoices file; at 8 s it has mostly
//    read it; at 25 s it has long read it and the module lists the whole
//    list): from the click to the first turn of the event loop after the
//    module is shown (what the program's "OK OtwartoModuł" line times), its
//    rows on the screen ("rows": how many it lists then); on a machine so
//    busy that the main window is not on the screen by then, the click comes
//    as soon as it is, as a user's would ("clicked_late": in how many runs
//    the click came more than half a second after the time asked, for that
//    or because the event loop was busy then; "clicked_at_s_max": the latest
//    click, s from the start);
//  - FakturyClickedWithJournal/3000, /8000 and /25000: the same on the
//    folder as a run that recorded a payment and closed leaves it, the
//    journal beside the invoices file at the start (what every start after
//    a run that changed anything meets); the file and its journal are put
//    back before each run. By the click the idle fold may have folded the
//    journal in, as it does for a user ("folded_before_click": in how many
//    runs it had), or be due or under way ("fold_due_at_click"): the click
//    is timed all the same;
//  - FakturyClickedDuringFold/0: the same folder, the click as soon as the
//    invoices are read whole and the idle fold of the journal is due or
//    under way ("fold_due_at_click": in how many runs it was; a fold that
//    ended before the click could come is counted so, not a stop);
//  - LeavingAfterPayment: once the whole file is read, a payment recorded
//    in the module as its payments dialog's OK records it (the invoice's
//    payment added, the change committed), then the start page's tab
//    clicked: how long the window stood still, from the click to the next
//    turn of the event loop ("frozen_ms", the timed figure);
//  - then the program closed from its window: "hidden_ms" from the close to
//    the main window hidden, "end_ms" to the end of the program's run (the
//    journal folded into the invoices file in between).
//  - CloseAndStartAgain: that run (the payment journalled, the window
//    closed), and the program started again the moment its window closed,
//    on the same folder: "window_ms" from the close to the new start's main
//    window on the screen, "ready_ms" to the invoices read whole there (the
//    timed figure: the window usable for them), "stall_ms" the longest the
//    new window stood still meanwhile, "asked" how many starts met the
//    question about another copy (each answered "Nie" and started again at
//    once, as a user would who does not want two copies).
// Beside them, S: the same 100,000 documents read from SQLite in a process
// of their own, as DocumentsInvoices/BM_FreshReadFromSqlite reads them (that
// suite run five times as a child of this one); each row's "per_S" is its
// median against S's median. A row stops only when a run of the program
// measured nothing, and says how that run ended (its code, a crash, or
// killed when it had not ended within a quarter of an hour).
//
// Goals: a click on "Faktury" at any time, with a journal beside the file or
// without, at most 0.15 S; leaving the module after a payment at most 0.05 S
// of frozen window.
//
//   morwek_bench --suite=ProgramInvoices [--benchmark_filter=...]
#include "BenchParties.h"
#include "FreezeProbe.h"
#include "ProgramWindow.h"
#include "GuiBenchMain.h"
#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
#include "data/JournalFold.h"
#include "data/ListJournal.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/ModulFaktury.h"
#include "shell/MainMorwek.h"
#include "shell/Startup.h"
#include "ui/FlatTabSet.h"
#include "ui/VqxGrid.h"
#include "ui/VqxApplication.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInvoices = 100000;

// How the last RunSuite ended, told for a run that measured nothing ("" when
// it ended with code 0).
QString g_lastEnd;

// This benchmark program run with arguments, its suite named; its output.
// A run that does not end within a quarter of an hour is stuck, not slow:
// it is killed, and told.
QByteArray RunSuite(const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), arguments);
    g_lastEnd.clear();
    if (!p.waitForFinished(15 * 60 * 1000)) {
        p.kill();
        p.waitForFinished(-1);
        g_lastEnd = QStringLiteral("did not end within 15 minutes (killed)");
    } else if (p.exitStatus() == QProcess::CrashExit) {
        g_lastEnd = QStringLiteral("crashed");
    } else if (p.exitCode() != 0) {
        g_lastEnd = QStringLiteral("ended with code %1").arg(p.exitCode());
    }
    return p.readAllStandardOutput();
}

// A row stopped with what, and how the program's run ended when it did not
// end well.
void StopRow(benchmark::State &state, const char *what)
{
    const QString told = g_lastEnd.isEmpty() ? QString::fromUtf8(what)
                                             : QString::fromUtf8(what) + QStringLiteral("; the program ") + g_lastEnd;
    // Kept: the message may be held by its pointer until the report.
    static std::string kept;
    kept = told.toStdString();
    state.SkipWithError(kept.c_str());
}

// The program folder with 1,000 contractors and the invoices, made once per
// process.
QString ProgramHome() { return bench::PreparedProgramHome(kInvoices); }

// S: the SQLite read of the same documents, five times, in ms (empty when
// it could not be measured), taken once per process.
const std::vector<double> &SqliteReads()
{
    static const std::vector<double> reads = bench::SqliteInvoiceReadsMs(kInvoices);
    return reads;
}

double SMs()
{
    const std::vector<double> &s = SqliteReads();
    return s.empty() ? 0 : bench::Median(s);
}

// Median, range and against S, of each run's figure in ms.
void Report(benchmark::State &state, const char *name, const std::vector<double> &ms)
{
    if (ms.empty())
        return;
    const double median = bench::Median(ms);
    state.counters[std::string(name) + "_med"] = median;
    state.counters[std::string(name) + "_min"] = *std::min_element(ms.begin(), ms.end());
    state.counters[std::string(name) + "_max"] = *std::max_element(ms.begin(), ms.end());
    if (SMs() > 0)
        state.counters[std::string(name) + "_per_S"] = median / SMs();
}

// The machine's load while the row ran (the one-minute average).
void ReportLoad(benchmark::State &state) { bench::ReportLoad(state); }

void BM_SqliteRead(benchmark::State &state)
{
    for (auto _ : state) {
        const std::vector<double> &s = SqliteReads();
        if (s.empty()) {
            state.SkipWithError("the SQLite read measured nothing");
            return;
        }
        state.SetIterationTime(bench::Median(s) / 1e3);
    }
    Report(state, "S", SqliteReads());
    ReportLoad(state);
}

// One run of the program (--program HOME DELAY_MS click|fold|pay): what it
// printed.
QByteArray RunProgramChild(const QString &home, int delayMs, const char *what)
{
    return RunSuite({QStringLiteral("--suite=ProgramInvoices"), QStringLiteral("--program"), home,
                     QString::number(delayMs), QString::fromLatin1(what)});
}
QByteArray RunProgramChild(int delayMs, const char *what) { return RunProgramChild(ProgramHome(), delayMs, what); }

// A program folder prepared as ProgramHome's (a folder of its own: the
// settings name their folder, so a copy would still work on the first) after
// a run that recorded a payment and closed: the invoices file (File) with
// the journal that run left beside it. The file is kept aside as a second
// name of its bytes (a data file is only ever replaced, never written in
// place) and the journal as bytes, so that both are put back before each run
// (a run may fold the journal in).
struct TJournalHome {
    QString Root, File, KeptFile;
    QByteArray Journal;
};

const TJournalHome &JournalHome()
{
    static QTemporaryDir folder;
    static const TJournalHome home = [] {
        TJournalHome h;
        h.Root = folder.path() + QStringLiteral("/home/");
        bench::PrepareProgramHome(h.Root, kInvoices);
        RunProgramChild(h.Root, 0, "pay");
        QDirIterator it(h.Root, {QStringLiteral("Faktury.dat.dopisane")}, QDir::Files, QDirIterator::Subdirectories);
        if (!it.hasNext())
            return h;
        const QString journal = it.next();
        QFile f(journal);
        if (!f.open(QIODevice::ReadOnly))
            return h;
        h.Journal = f.readAll();
        h.File = journal.chopped(int(sizeof(".dopisane") - 1));
        h.KeptFile = folder.path() + QStringLiteral("/Faktury.dat.kept");
        if (::link(QFile::encodeName(h.File).constData(), QFile::encodeName(h.KeptFile).constData()) != 0)
            h.File.clear();
        return h;
    }();
    return home;
}

// The invoices file and its journal put back as the paying run left them.
bool PutJournalBack(const TJournalHome &h)
{
    if (h.File.isEmpty() || h.Journal.isEmpty())
        return false;
    QFile::remove(h.File);
    if (::link(QFile::encodeName(h.KeptFile).constData(), QFile::encodeName(h.File).constData()) != 0)
        return false;
    QFile journal(h.File + QStringLiteral(".dopisane"));
    return journal.open(QIODevice::WriteOnly | QIODevice::Truncate) && journal.write(h.Journal) == h.Journal.size() &&
           journal.flush();
}

// The steady clock in ms: one clock for every process of the machine.
double ClockMs(Clock::time_point t) { return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count(); }

void BM_CloseAndStartAgain(benchmark::State &state)
{
    std::vector<double> window, ready, stall, asked;
    ProgramHome();
    SqliteReads();
    for (auto _ : state) {
        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--suite=ProgramInvoices"), QStringLiteral("--program"), ProgramHome(),
                     QStringLiteral("0"), QStringLiteral("pay")});
        QByteArray out;
        while (bench::Figure(out, "closed_at") < 0 && first.state() != QProcess::NotRunning) {
            first.waitForReadyRead(20);
            out += first.readAllStandardOutput();
        }
        const double closedAt = bench::Figure(out, "closed_at");
        QByteArray again;
        int asks = 0;
        while (closedAt >= 0) {
            again = RunProgramChild(0, "again");
            if (bench::Figure(again, "window_at") >= 0 || bench::Figure(again, "asked") != 1)
                break;
            ++asks;
        }
        first.waitForFinished(-1);
        const double windowAt = bench::Figure(again, "window_at");
        const double readyAt = bench::Figure(again, "ready_at");
        if (closedAt < 0 || windowAt < 0 || readyAt < 0) {
            StopRow(state, "the program was not closed and started again");
            return;
        }
        state.SetIterationTime((readyAt - closedAt) / 1e3);
        window.push_back(windowAt - closedAt);
        ready.push_back(readyAt - closedAt);
        stall.push_back(bench::Figure(again, "stall_ms"));
        asked.push_back(asks);
    }
    Report(state, "window", window);
    Report(state, "ready", ready);
    Report(state, "stall", stall);
    state.counters["asked_max"] = asked.empty() ? 0 : *std::max_element(asked.begin(), asked.end());
    ReportLoad(state);
}

// The runs of a click on "Faktury" state.range(0) ms after the start, in
// the program folder home; each run's folder made ready by prepare (false:
// it could not be). journal: whether a journal lay beside the invoices file
// at the click.
void ClickRuns(benchmark::State &state, const QString &home, bool journal, const std::function<bool()> &prepare,
               const char *what = "click")
{
    std::vector<double> clicks, rows, at;
    int folded = 0, foldDue = 0, late = 0;
    SqliteReads();
    for (auto _ : state) {
        if (!prepare()) {
            StopRow(state, "no journal beside the invoices file after a paying run");
            return;
        }
        const QByteArray out = RunProgramChild(home, int(state.range(0)), what);
        const double ms = bench::Figure(out, "click_ms");
        if (ms < 0) {
            StopRow(state, "the program measured nothing");
            return;
        }
        // The program started on the folder as expected; by the click the
        // idle fold may have folded the journal in, or be folding it, as it
        // does for a user: both are counted, neither stops the row.
        if (bench::Figure(out, "journal_at_start") != (journal ? 1 : 0)) {
            StopRow(state, "the journal was not as expected at the start");
            return;
        }
        state.SetIterationTime(ms / 1e3);
        clicks.push_back(ms);
        rows.push_back(bench::Figure(out, "rows"));
        at.push_back(bench::Figure(out, "clicked_at_s"));
        late += bench::Figure(out, "clicked_late") == 1 ? 1 : 0;
        folded += journal && bench::Figure(out, "journal_beside") == 0 ? 1 : 0;
        foldDue += journal && bench::Figure(out, "journal_beside") == 1 && bench::Figure(out, "fold_due") == 1 ? 1 : 0;
    }
    Report(state, "click", clicks);
    // When the clicks came (s from the start), and how many came more than
    // half a second later than asked: the window not on the screen yet, or
    // the event loop busy then (a user's click waits as well).
    state.counters["clicked_at_s_max"] = *std::max_element(at.begin(), at.end());
    state.counters["clicked_late"] = late;
    if (journal) {
        state.counters["folded_before_click"] = folded;
        state.counters["fold_due_at_click"] = foldDue;
    }
    state.counters["rows_med"] = bench::Median(rows);
    state.counters["rows_min"] = *std::min_element(rows.begin(), rows.end());
    ReportLoad(state);
}

void BM_FakturyClickedAfterStart(benchmark::State &state)
{
    ClickRuns(state, ProgramHome(), false, [] { return true; });
}

void BM_FakturyClickedWithJournal(benchmark::State &state)
{
    const TJournalHome &home = JournalHome();
    ClickRuns(state, home.Root, true, [&home] { return PutJournalBack(home); });
}

// The click once the invoices are read whole and the idle fold of their
// journal is due or under way (at the earliest state.range(0) ms after the
// start): what a user meets who clicks while the program folds in the
// background. A fold that ended before the click could come is counted
// ("fold_due_at_click" below 5), never a stop.
void BM_FakturyClickedDuringFold(benchmark::State &state)
{
    const TJournalHome &home = JournalHome();
    ClickRuns(state, home.Root, true, [&home] { return PutJournalBack(home); }, "fold");
}

void BM_LeavingAfterPayment(benchmark::State &state)
{
    std::vector<double> frozen, hidden, end;
    ProgramHome();
    SqliteReads();
    for (auto _ : state) {
        const QByteArray out = RunProgramChild(0, "pay");
        const double leave = bench::Figure(out, "frozen_ms");
        if (leave < 0 || bench::Figure(out, "journal") != 1) {
            StopRow(state, "the program recorded no payment in the journal");
            return;
        }
        state.SetIterationTime(leave / 1e3);
        frozen.push_back(leave);
        hidden.push_back(bench::Figure(out, "hidden_ms"));
        end.push_back(bench::Figure(out, "end_ms"));
    }
    Report(state, "frozen", frozen);
    Report(state, "hidden", hidden);
    Report(state, "end", end);
    ReportLoad(state);
}

// ---- the program's run (a child process) ----

using bench::MainWindow;
using bench::TabOf;

// The time from start to the next turn of the event loop, in ms, to done.
void AtNextTurn(QObject *context, Clock::time_point start, std::function<void(double ms)> done)
{
    QTimer::singleShot(0, context, [start, done = std::move(done)] { done(bench::Seconds(start) * 1e3); });
}

// Records a payment of 1 zł on the first invoice the module lists that is
// not paid whole, as the payments dialog's OK does; true when one was
// recorded.
bool RecordPayment()
{
    tVqxList *invoices = InvoicesList();
    for (qsizetype i = 0, n = invoices->Count(); i < n; ++i) {
        auto *doc = dynamic_cast<TCustomFaktura *>(invoices->GetItem(i));
        if (!doc || doc->Paid())
            continue;
        doc->Wplaty().Add(NewWplata(QStringLiteral(u"wpłata"), Money::FromInteger(1), doc->IssueDate() + 1, false,
                                    false, true)
                              .release());
        return CommitChangedData();
    }
    return false;
}

int RunProgram(int argc, char **argv, const QString &root, int delayMs, bool pay, bool duringFold)
{
    // Whether the program starts with a journal beside the invoices file.
    QDirIterator journals(root, {QStringLiteral("Faktury.dat.dopisane")}, QDir::Files, QDirIterator::Subdirectories);
    std::printf("journal_at_start=%d\n", journals.hasNext() ? 1 : 0);
    bench::UseHome(root);
    TVqxApplication app(argc, argv);
    InstallProgramUi();
    static THeadlessUiHooks headless;
    InstallUiHooks(&headless);
    Clock::time_point closed;
    QTimer wait;
    // A click during the fold waits for the fold, not for a time: never late.
    const int askedMs = duringFold ? std::numeric_limits<int>::max() / 2 : delayMs;
    const auto click = [&app, askedMs](std::function<void(TeMain_Morwek &)> then) {
        TeMain_Morwek *main = MainWindow();
        const int tab = main ? TabOf(*main, QStringLiteral("Faktury")) : -1;
        if (tab < 0) {
            std::printf("click_ms=-1\n");
            app.RequestQuit();
            return;
        }
        const bool journal = InvoicesList() && QFileInfo::exists(JournalNameOf(InvoicesList()->FileName));
        const bool foldDue = JournalFoldWanted();
        const double at = SecondsSinceProcessStart();
        const auto start = Clock::now();
        main->ts->SetTabIndex(tab);
        AtNextTurn(main, start, [main, then, journal, foldDue, at, askedMs](double ms) {
            const auto *module = main->findChild<TeModulFaktury *>();
            std::printf("click_ms=%.3f\nrows=%d\njournal_beside=%d\nfold_due=%d\nclicked_at_s=%.3f\n"
                        "clicked_late=%d\n",
                        ms, module ? module->sg->RowCount() - 2 : -1, journal ? 1 : 0, foldDue ? 1 : 0, at,
                        at * 1e3 > askedMs + 500 ? 1 : 0);
            std::fflush(stdout);
            then(*main);
        });
    };
    const auto leaveAndClose = [&](TeMain_Morwek &main) {
        // The whole file read first, then the payment, then another tab.
        QObject::connect(&wait, &QTimer::timeout, &main, [&, mainPtr = &main] {
            if (InvoicesList()->NotLoaded() || InvoicesList()->SlicedLoadPending())
                return;
            wait.stop();
            const bool paid = RecordPayment();
            const QString journal = InvoicesList()->FileName + QStringLiteral(".dopisane");
            std::printf("journal=%d\n", paid && QFileInfo::exists(journal) ? 1 : 0);
            const auto start = Clock::now();
            mainPtr->ts->SetTabIndex(0);
            AtNextTurn(mainPtr, start, [mainPtr, &closed](double ms) {
                std::printf("frozen_ms=%.3f\n", ms);
                closed = Clock::now();
                std::printf("closed_at=%.3f\n", ClockMs(closed));
                std::fflush(stdout);
                mainPtr->close();
            });
        });
        wait.start(20);
    };
    // The click comes delayMs after the process started, or, on a machine so
    // busy that the start is not over by then, the moment the main window is
    // on the screen and its first events are done (a user cannot click
    // sooner): the first turn of the loop may come before the window exists,
    // while the start still runs loops of its own.
    QTimer clickWhenShown;
    QObject::connect(&clickWhenShown, &QTimer::timeout, &app, [&] {
        TeMain_Morwek *main = MainWindow();
        if (!main || !main->isVisible())
            return;
        // During the fold: once the invoices are read whole and their
        // journal's fold is due or under way (or the journal is gone: the
        // fold ended first, which the row counts).
        tVqxList *invoices = InvoicesList();
        if (duringFold && (!invoices || invoices->NotLoaded() || invoices->SlicedLoadPending() ||
                           (!JournalFoldWanted() && QFileInfo::exists(JournalNameOf(invoices->FileName)))))
            return;
        clickWhenShown.stop();
        QTimer::singleShot(0, main, [&] {
            // Without the payment the program ends from the start page (a
            // window on another tab goes back to it instead of closing).
            click(pay ? std::function<void(TeMain_Morwek &)>(leaveAndClose) : [&app](TeMain_Morwek &main) {
                main.ts->SetTabIndex(0);
                app.RequestQuit();
            });
        });
    });
    QTimer::singleShot(0, &app, [&] {
        const int left = std::max(0, delayMs - int(SecondsSinceProcessStart() * 1e3));
        QTimer::singleShot(left, &app, [&] { clickWhenShown.start(duringFold ? 2 : 10); });
    });
    // The main window hidden after the close.
    struct THideWatch : QObject {
        Clock::time_point *Closed;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Hide && qobject_cast<TeMain_Morwek *>(watched) &&
                *Closed != Clock::time_point()) {
                std::printf("hidden_ms=%.3f\n", bench::Seconds(*Closed) * 1e3);
                std::fflush(stdout);
            }
            return false;
        }
    } watch;
    watch.Closed = &closed;
    QTimer::singleShot(0, &app, [&watch] {
        if (TeMain_Morwek *main = MainWindow())
            main->installEventFilter(&watch);
    });
    const int code = RunMorwek(app);
    if (closed != Clock::time_point())
        std::printf("end_ms=%.3f\n", bench::Seconds(closed) * 1e3);
    std::fflush(stdout);
    return code;
}

// The program started while the copy before it may still be closing: when
// its window is on the screen, and when the invoices are read whole there
// (the longest stand-still of the window in between); or that it was asked
// about another copy (answered "Nie", so it ended).
int RunAgain(int argc, char **argv, const QString &root)
{
    bench::UseHome(root);
    TVqxApplication app(argc, argv);
    InstallProgramUi();
    struct TAskedHooks : THeadlessUiHooks {
        bool Asked = false;
        bool MessageDialog(const QString &text) override
        {
            Asked = Asked || text.contains(QStringLiteral(u"inną kopię programu"));
            return false;
        }
    };
    static TAskedHooks hooks;
    InstallUiHooks(&hooks);
    QTimer poll;
    Clock::time_point last;
    double stall = 0;
    bool shown = false;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        const auto now = Clock::now();
        TeMain_Morwek *main = MainWindow();
        if (!main || !main->isVisible())
            return;
        if (!shown) {
            shown = true;
            last = now;
            std::printf("window_at=%.3f\n", ClockMs(now));
            return;
        }
        stall = std::max(stall, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        tVqxList *invoices = InvoicesList();
        if (invoices && !invoices->NotLoaded() && !invoices->SlicedLoadPending()) {
            poll.stop();
            // The next turn: whatever the end of the read does is done.
            AtNextTurn(main, now, [&app, &stall, now](double ms) {
                std::printf("ready_at=%.3f\nstall_ms=%.3f\n", ClockMs(now) + ms, std::max(stall, ms));
                std::fflush(stdout);
                app.RequestQuit();
            });
        }
    });
    poll.start(10);
    const int code = RunMorwek(app);
    std::printf("asked=%d\n", hooks.Asked ? 1 : 0);
    std::fflush(stdout);
    return code;
}

} // namespace

BENCHMARK(BM_SqliteRead)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_FakturyClickedAfterStart)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(3000)->Arg(8000)->Arg(25000)->Iterations(5)->UseManualTime();
BENCHMARK(BM_FakturyClickedWithJournal)->Unit(benchmark::kMillisecond)->Arg(3000)->Arg(8000)->Arg(25000)->Iterations(5)->UseManualTime();
BENCHMARK(BM_FakturyClickedDuringFold)->Unit(benchmark::kMillisecond)->Arg(0)->Iterations(5)->UseManualTime();
BENCHMARK(BM_LeavingAfterPayment)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_CloseAndStartAgain)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

MORWEK_BENCH_MAIN(argc, argv)
{
    if (argc > 4 && QByteArray(argv[1]) == "--program") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (QByteArray(argv[4]) == "again")
            return RunAgain(argc, argv, QString::fromLocal8Bit(argv[2]));
        return RunProgram(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                          QByteArray(argv[4]) == "pay", QByteArray(argv[4]) == "fold");
    }
    return RunGuiBenchmarks(argc, argv);
}
