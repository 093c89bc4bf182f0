// The invoices module in the whole program, as a user meets it: each run is
// a fresh process of this benchmark doing what the program's main does
// (offscreen, MORWEK_HOME in a folder prepared as the WindowStart suite
// prepares it: 1,000 contractors and 100,000 real-looking invoices,
// bench/BenchInvoices.h), driven from its own event loop:
//  - FakturyClickedAfterStart/3000, /8000 and /25000: the tab "Faktury"
//    clicked that many milliseconds after the process started (at 3 s the
//    start page is still reading the invoices file; at 8 s it has mostly
//    read it; at 25 s it has long read it and the module lists the whole
//    list): from the click to the first turn of the event loop after the
//    module is shown (what the program's "OK OtwartoModuł" line times), its
//    rows on the screen ("rows": how many it lists then);
//  - FakturyClickedWithJournal/3000, /8000 and /25000: the same on the
//    folder as a run that recorded a payment and closed leaves it, the
//    journal beside the invoices file at the start (what every start after
//    a run that changed anything meets); the file and its journal are put
//    back before each run. By the click the idle fold may have folded the
//    journal in, as it does for a user ("folded_before_click": in how many
//    runs it had);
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
// median against S's median.
//
// Goals: a click on "Faktury" at any time, with a journal beside the file or
// without, at most 0.15 S; leaving the module after a payment at most 0.05 S
// of frozen window.
//
//   morwek_bench --suite=ProgramInvoices [--benchmark_filter=...]
#include "BenchParties.h"
#include "GuiBenchMain.h"
#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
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
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInvoices = 100000;

// This benchmark program run with arguments, its suite named; its output.
QByteArray RunSuite(const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), arguments);
    p.waitForFinished(-1);
    return p.readAllStandardOutput();
}

// The program folder with 1,000 contractors and the invoices, made once per
// process.
QString ProgramHome()
{
    static QTemporaryDir folder;
    static const QString home = [] {
        const QString root = folder.path() + QStringLiteral("/home/");
        RunSuite({QStringLiteral("--suite=WindowStart"), QStringLiteral("--prepare"), root,
                  QStringLiteral("1000"), QString::number(kInvoices)});
        return root;
    }();
    return home;
}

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
void ReportLoad(benchmark::State &state)
{
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
        state.counters["load1"] = load[0];
}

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

// One run of the program (--program HOME DELAY_MS click|pay): what it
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
        RunSuite({QStringLiteral("--suite=WindowStart"), QStringLiteral("--prepare"), h.Root, QStringLiteral("1000"),
                  QString::number(kInvoices)});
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
            state.SkipWithError("the program was not closed and started again");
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
void ClickRuns(benchmark::State &state, const QString &home, bool journal, const std::function<bool()> &prepare)
{
    std::vector<double> clicks, rows;
    int folded = 0;
    SqliteReads();
    for (auto _ : state) {
        if (!prepare()) {
            state.SkipWithError("no journal beside the invoices file after a paying run");
            return;
        }
        const QByteArray out = RunProgramChild(home, int(state.range(0)), "click");
        const double ms = bench::Figure(out, "click_ms");
        if (ms < 0) {
            state.SkipWithError("the program measured nothing");
            return;
        }
        // The program started on the folder as expected; by the click the
        // idle fold may have folded the journal in, as it does for a user.
        if (bench::Figure(out, "journal_at_start") != (journal ? 1 : 0)) {
            state.SkipWithError("the journal was not as expected at the start");
            return;
        }
        state.SetIterationTime(ms / 1e3);
        clicks.push_back(ms);
        rows.push_back(bench::Figure(out, "rows"));
        folded += journal && bench::Figure(out, "journal_beside") == 0 ? 1 : 0;
    }
    Report(state, "click", clicks);
    if (journal)
        state.counters["folded_before_click"] = folded;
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

void BM_LeavingAfterPayment(benchmark::State &state)
{
    std::vector<double> frozen, hidden, end;
    ProgramHome();
    SqliteReads();
    for (auto _ : state) {
        const QByteArray out = RunProgramChild(0, "pay");
        const double leave = bench::Figure(out, "frozen_ms");
        if (leave < 0 || bench::Figure(out, "journal") != 1) {
            state.SkipWithError("the program recorded no payment in the journal");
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

TeMain_Morwek *MainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TeMain_Morwek *>(w))
            return main;
    return nullptr;
}

// The tab of that caption (an item is its caption and hint, split by '|');
// -1 when none.
int TabOf(const TeMain_Morwek &main, const QString &caption)
{
    const QStringList &items = main.ts->Items();
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i).section(QLatin1Char('|'), 0, 0) == caption)
            return int(i);
    std::fprintf(stderr, "ProgramInvoices: no tab \"%s\" among: %s\n", qPrintable(caption),
                 qPrintable(items.join(QLatin1Char(','))));
    return -1;
}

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

int RunProgram(int argc, char **argv, const QString &root, int delayMs, bool pay)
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
    const auto click = [&app](std::function<void(TeMain_Morwek &)> then) {
        TeMain_Morwek *main = MainWindow();
        const int tab = main ? TabOf(*main, QStringLiteral("Faktury")) : -1;
        if (tab < 0) {
            std::printf("click_ms=-1\n");
            app.RequestQuit();
            return;
        }
        const bool journal = InvoicesList() && QFileInfo::exists(JournalNameOf(InvoicesList()->FileName));
        const auto start = Clock::now();
        main->ts->SetTabIndex(tab);
        AtNextTurn(main, start, [main, then, journal](double ms) {
            const auto *module = main->findChild<TeModulFaktury *>();
            std::printf("click_ms=%.3f\nrows=%d\njournal_beside=%d\n", ms, module ? module->sg->RowCount() - 2 : -1,
                        journal ? 1 : 0);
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
    QTimer::singleShot(0, &app, [&] {
        const int left = std::max(0, delayMs - int(SecondsSinceProcessStart() * 1e3));
        QTimer::singleShot(left, &app, [&] {
            // Without the payment the program ends from the start page (a
            // window on another tab goes back to it instead of closing).
            click(pay ? std::function<void(TeMain_Morwek &)>(leaveAndClose) : [&app](TeMain_Morwek &main) {
                main.ts->SetTabIndex(0);
                app.RequestQuit();
            });
        });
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
BENCHMARK(BM_FakturyClickedAfterStart)->Unit(benchmark::kMillisecond)->Arg(3000)->Arg(8000)->Arg(25000)->Iterations(5)->UseManualTime();
BENCHMARK(BM_FakturyClickedWithJournal)->Unit(benchmark::kMillisecond)->Arg(3000)->Arg(8000)->Arg(25000)->Iterations(5)->UseManualTime();
BENCHMARK(BM_LeavingAfterPayment)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_CloseAndStartAgain)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

MORWEK_BENCH_MAIN(argc, argv)
{
    if (argc > 4 && QByteArray(argv[1]) == "--program") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (QByteArray(argv[4]) == "again")
            return RunAgain(argc, argv, QString::fromLocal8Bit(argv[2]));
        return RunProgram(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                          QByteArray(argv[4]) == "pay");
    }
    return RunGuiBenchmarks(argc, argv);
}
