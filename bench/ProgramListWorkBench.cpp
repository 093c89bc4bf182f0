// The invoices module's longer roads in the whole program, as a user meets
// them, on the folder ProgramInvoices prepares (1,000 contractors and
// 100,000 real-looking invoices); each run a fresh process of this
// benchmark doing what the program's main does (offscreen), driven from its
// own event loop. Each row times the longest the window stood still from
// its command until the work is whole ("freeze", the timed figure: the
// window is pinged every millisecond, as the window system pings it, and
// the longest gap between two answers is taken), beside how long the work
// took ("whole"):
//  - RereadAfterOtherCopysPayment: "Faktury" opened once the invoices were
//    read whole, the start page's tab clicked, another copy records a
//    payment (its journal, from a run that recorded one, put beside
//    Faktury.dat), "Faktury" clicked again: until the list is read again
//    and listed whole ("click": to the first turn of the event loop after
//    the click; "reread_in_slices": in how many runs the click left the
//    read to slices; "logged": in how many the opening went to the log);
//  - ExportTxt: the invoices read whole and listed, the module's "Zapisz do
//    pliku tekstowego" (the file dialog answered at once, the question to
//    open the file with "Nie"): until the file is written ("rows": its
//    lines);
//  - PrintListing: the invoices read whole and listed, the module's "Wykaz
//    faktur" printed to the "Plik PDF" printer without its dialog: until
//    the PDF file is written ("pages": the printout's);
//  - PrintListingToQueue: the same printout to a CUPS printer ("Kolejka",
//    a printer of Qt's own settings): until the queue has the whole file.
//    This machine has no print system: in this benchmark's program alone a
//    stand-in for the queue is registered in place of the one that talks
//    to CUPS; it reads the file in the same 64 KB parts, on the same
//    thread of its own, and takes it ("sent": its bytes). What is timed is
//    the program's side of the road: the pages laid out, replayed into the
//    file, the file handed over;
//  - EditDuringRead: "Faktury" clicked as soon as the start page reads the
//    file in slices, a row picked at once (the second), "Edytuj" 0.3 s after the click:
//    until the listing is whole after the read ("edit": until the editor
//    would open, the picked document the list's own; "same": in how many
//    runs it was the one picked; "during_read": in how many the file was
//    still read when "Edytuj" came);
//  - ViewMovedDuringRead: "Faktury" clicked as soon as the start page reads
//    the file in slices, the view moved at once to the last row listed and
//    that row picked: until the read ended and the listing is whole, the
//    listings made again meanwhile keeping those rows ("kept": in how many
//    runs the picked row was still picked and on the screen at the end);
//  - SortByNumber: the invoices read whole and listed, the module's menu
//    "Posortuj faktury wg numeru" (every document's place changes): until
//    the command returned, the list reordered and its file written
//    ("written": in how many runs a new file took the name, the list left
//    with nothing unsaved);
//  - MoveOlderToArchive: the invoices read whole and listed, the documents
//    issued before the middle of their dates moved into the archive (the
//    move of "Przenieś do archiwum faktury starsze niż…" after its question
//    and backup): until both lists are committed ("moved": the documents);
//  - BackToStartPage/0: "Faktury" opened once the start page made its
//    digest of the whole list, listed whole, then the tab "Start": until the
//    start page is shown
//    and its digest of recent documents made ("back": to the first turn of
//    the event loop after the click);
//  - BackToStartPage/1: "Faktury" clicked as soon as the start page reads
//    the file in slices, "Start" once half of the file is read, the read
//    going on ("during_read": in how many runs it still was; "back_at_s":
//    when, s after the start): until the read ended and the digest is made
//    of the whole list;
//  - OpenArchive: the archive made once per process by the same move of
//    the documents issued before the 86.7th percentile of their dates
//    (about 86,700 of them; "Faktury.dat" and "Archiwum Faktur.dat" then
//    kept aside and put back for each run), the program started on it, the
//    invoices read whole by the start page, "Archiwum faktur" opened from
//    the menu: until the archive is read whole and listed ("click": to the
//    first turn of the event loop after the click; "rows": the rows listed;
//    "archived": the documents in the archive);
//  - OpenArchiveAgain: the same open on an archive read whole before (as
//    "Archiwum faktur" opened a second time meets it): until it is listed
//    whole;
//  - ArchiveFilter: the same archive opened, then listed again: /0 once
//    read whole, its period made this quarter, then the year again; /1 once
//    read whole, "FV/1" typed in its number filter and Enter, then the
//    filter cleared and Enter; /2 while the file is still read, the quarter
//    at 0.3 s after the click, "FV/1" and Enter at 0.6 s, the filter
//    cleared and the year at 0.9 s ("during_read": in how many runs the
//    file was still read at the first change): from the first change until
//    the read is over and the listing whole ("filtered_rows": the rows of
//    the first listing, "rows": of the last);
//  - MoveOlderToArchiveListed: the same move run as the module's command
//    runs it, the newest invoice picked before: until the listing made again
//    after it is whole ("kept": in how many runs that invoice was still
//    picked).
// S beside each row, taken in the row itself: the same 100,000 documents
// read from SQLite, as DocumentsInvoices/BM_FreshReadFromSqlite reads them
// (three reads in a process of their own); "freeze_per_S" and the others
// are the medians against S's median.
//
// Goal: no freeze longer than 0.02 S.
//
//   morwek_bench --suite=ProgramListWork [--benchmark_filter=...]
#include "BenchParties.h"
#include "ProgramWindow.h"
#include "FreezeProbe.h"
#include "FreezeRuns.h"
#include "GuiBenchMain.h"
#include "core/ErrorLog.h"
#include "core/UiHooks.h"
#include "app/PrintEngine.h"
#include "app/PrintJobSubmitter.h"
#include "app/PrintPage.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/InvoiceBatch.h"
#include "documents/Faktura.h"
#include "documents/ModulArchiwumFaktur.h"
#include "documents/ModulFaktury.h"
#include "shell/MainMorwek.h"
#include "shell/RaporcikDokumenty.h"
#include "shell/TeStart.h"
#include "app/ModuleHost.h"
#include "shell/Startup.h"
#include "ui/FlatTabSet.h"
#include "ui/VqxApplication.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "app/GridService.h"
#include "app/SteppedListing.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QAbstractItemView>
#include <QAction>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInvoices = 100000;

using bench::RunSuite;

// The program folder, and the journal a run that recorded a payment left
// beside its invoices file (the file kept aside as a second name of its
// bytes, as that run left it), made once per process.
struct THome {
    QString Root, File, KeptFile;
    QByteArray Journal;
};

const THome &Home()
{
    static QTemporaryDir folder;
    static const THome home = [] {
        THome h;
        h.Root = folder.path() + QStringLiteral("/home/");
        RunSuite({QStringLiteral("--suite=WindowStart"), QStringLiteral("--prepare"), h.Root, QStringLiteral("1000"),
                  QString::number(kInvoices)});
        RunSuite({QStringLiteral("--suite=ProgramInvoices"), QStringLiteral("--program"), h.Root, QStringLiteral("0"),
                  QStringLiteral("pay")});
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

// The invoices file as the paying run left it, without its journal.
bool PutFileBack(const THome &h)
{
    if (h.File.isEmpty())
        return false;
    QFile::remove(h.File + QStringLiteral(".dopisane"));
    QFile::remove(h.File);
    return ::link(QFile::encodeName(h.KeptFile).constData(), QFile::encodeName(h.File).constData()) == 0;
}

// The runs of one road: each run's freeze timed, its other figures
// reported; S taken beside them, before the runs.
void Runs(benchmark::State &state, const char *mode, const std::vector<const char *> &figures,
          const std::vector<const char *> &counts)
{
    const THome &home = Home();
    if (home.File.isEmpty() || home.Journal.isEmpty()) {
        state.SkipWithError("no journal beside the invoices file after a paying run");
        return;
    }
    const std::vector<double> s = bench::SqliteInvoiceReadsMs(kInvoices, 3);
    const double sMs = s.empty() ? 0 : bench::Median(s);
    bench::TFreezeRuns runs(figures, counts, sMs);
    for (auto _ : state) {
        if (!PutFileBack(home)) {
            state.SkipWithError("the invoices file could not be put back");
            return;
        }
        // Each move into an archive as yet without a file.
        const QString archive = QFileInfo(home.File).absolutePath() + QStringLiteral("/Archiwum Faktur.dat");
        for (const QString &name : {archive, archive + QStringLiteral(".dopisane")})
            QFile::remove(name);
        const QByteArray out =
            RunSuite({QStringLiteral("--suite=ProgramListWork"), QStringLiteral("--program"), home.Root,
                      QString::fromLatin1(mode), home.KeptFile + QStringLiteral(".journal")});
        if (!runs.Take(state, out))
            return;
    }
    runs.Report(state);
}

void BM_RereadAfterOtherCopysPayment(benchmark::State &state)
{
    // The other copy's journal, handed to the run in a file.
    const THome &home = Home();
    QFile journal(home.KeptFile + QStringLiteral(".journal"));
    if (!home.Journal.isEmpty() && journal.open(QIODevice::WriteOnly | QIODevice::Truncate))
        journal.write(home.Journal);
    journal.close();
    Runs(state, "reread", {"click_ms", "whole_ms"}, {"reread_in_slices", "logged"});
}

void BM_ExportTxt(benchmark::State &state) { Runs(state, "export", {"whole_ms", "rows"}, {}); }

void BM_PrintListing(benchmark::State &state) { Runs(state, "print", {"whole_ms", "pages"}, {}); }

void BM_PrintListingToQueue(benchmark::State &state)
{
    Runs(state, "printqueue", {"whole_ms", "pages", "sent"}, {});
}

void BM_EditDuringRead(benchmark::State &state)
{
    Runs(state, "edit", {"edit_ms", "whole_ms", "picked_at_s"}, {"same", "during_read"});
}

void BM_ViewMovedDuringRead(benchmark::State &state) { Runs(state, "moved", {"whole_ms"}, {"kept"}); }

void BM_SortByNumber(benchmark::State &state) { Runs(state, "sort", {"whole_ms"}, {"written"}); }

// The same command with an invoice deep in the list picked and the grid
// sorted by "Lp" before, timed until the listing after it is whole.
void BM_SortByNumberPickedSorted(benchmark::State &state) { Runs(state, "sortpicked", {"whole_ms"}, {"kept"}); }

void BM_MoveOlderToArchive(benchmark::State &state) { Runs(state, "archive", {"whole_ms", "moved"}, {}); }

void BM_BackToStartPage(benchmark::State &state)
{
    if (state.range(0) == 0)
        Runs(state, "back", {"back_ms", "whole_ms"}, {});
    else
        Runs(state, "backread", {"back_ms", "whole_ms", "back_at_s"}, {"during_read"});
}

// The program folder's invoices and archive files after the move that makes
// the archive, kept aside once per process (empty: not made).
struct TArchivedHome {
    QString Invoices, Archive, KeptInvoices, KeptArchive;
};

bool LinkAs(const QString &from, const QString &to)
{
    QFile::remove(to);
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

const TArchivedHome &ArchivedHome()
{
    static const TArchivedHome home = [] {
        TArchivedHome a;
        const THome &h = Home();
        if (!PutFileBack(h))
            return a;
        const QString folder = QFileInfo(h.File).absolutePath();
        const QString archive = folder + QStringLiteral("/Archiwum Faktur.dat");
        for (const QString &name : {archive, archive + QStringLiteral(".dopisane")})
            QFile::remove(name);
        const QByteArray out = RunSuite({QStringLiteral("--suite=ProgramListWork"), QStringLiteral("--program"), h.Root,
                                         QStringLiteral("makearchive"), h.KeptFile + QStringLiteral(".journal")});
        const QString kept = QFileInfo(h.KeptFile).absolutePath();
        if (!out.contains("moved=") || QFileInfo::exists(archive + QStringLiteral(".dopisane")) ||
            QFileInfo::exists(h.File + QStringLiteral(".dopisane")) ||
            !LinkAs(h.File, kept + QStringLiteral("/Faktury.dat.archived")) ||
            !LinkAs(archive, kept + QStringLiteral("/Archiwum Faktur.dat.kept")))
            return a;
        a = {h.File, archive, kept + QStringLiteral("/Faktury.dat.archived"),
             kept + QStringLiteral("/Archiwum Faktur.dat.kept")};
        return a;
    }();
    return home;
}

// Runs of the child in mode on the archive made once per process, its files
// and the invoices' put back before each run.
void ArchiveRuns(benchmark::State &state, const QString &mode, const std::vector<const char *> &figures,
                 const std::vector<const char *> &counts)
{
    const THome &home = Home();
    const TArchivedHome &archived = ArchivedHome();
    if (archived.Archive.isEmpty()) {
        state.SkipWithError("the archive could not be made");
        return;
    }
    const std::vector<double> s = bench::SqliteInvoiceReadsMs(kInvoices, 3);
    bench::TFreezeRuns runs(figures, counts, s.empty() ? 0 : bench::Median(s));
    for (auto _ : state) {
        if (!LinkAs(archived.KeptInvoices, archived.Invoices) || !LinkAs(archived.KeptArchive, archived.Archive)) {
            state.SkipWithError("the files could not be put back");
            return;
        }
        const QByteArray out = RunSuite({QStringLiteral("--suite=ProgramListWork"), QStringLiteral("--program"),
                                         home.Root, mode, home.KeptFile + QStringLiteral(".journal")});
        if (!runs.Take(state, out))
            return;
    }
    runs.Report(state);
}

void BM_OpenArchive(benchmark::State &state)
{
    ArchiveRuns(state, QStringLiteral("openarchive"), {"click_ms", "whole_ms", "rows", "archived"}, {});
}

// The same open on an archive read before, as a second open meets it.
void BM_OpenArchiveAgain(benchmark::State &state)
{
    ArchiveRuns(state, QStringLiteral("reopenarchive"), {"click_ms", "whole_ms", "rows", "archived"}, {});
}

// "Archiwum faktur" listed again for a period or a filter, after the read
// (/0, /1) or during it (/2), timed until the listing is whole.
void BM_ArchiveFilter(benchmark::State &state)
{
    ArchiveRuns(state, QStringLiteral("archivefilter%1").arg(state.range(0)),
                {"whole_ms", "filtered_rows", "rows", "archived"}, {"during_read"});
}

// The same move as the module's command runs it, timed until the listing
// made again after it is whole, the newest invoice picked before it.
void BM_MoveOlderToArchiveListed(benchmark::State &state)
{
    Runs(state, "archivelisted", {"whole_ms", "moved"}, {"kept"});
}

// ---- the program's run (a child process) ----

using bench::MainWindow;
using bench::TabOf;

bool ReadWhole() { return bench::InvoicesReadWhole(); }

// The "OK OtwartoModuł" lines of the log so far.
int OpeningsLogged()
{
    QFile log(ErrorLogFileName());
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(log.readAll().count(QByteArray("OtwartoModu")));
}

// Stands in for the print system's queue in this benchmark's program (this
// machine has none): the file read as the one that talks to CUPS reads it,
// in 64 KB parts on the thread it is given, and taken.
class TBenchQueue : public TPrintJobSubmitter {
public:
    static std::atomic<qint64> &Sent()
    {
        static std::atomic<qint64> sent{0};
        return sent;
    }
    TPrintJobResult Submit(const TPrintJob &, const QString &pdfFile, const std::atomic<bool> &cancel,
                           std::atomic<qint64> &sent) override
    {
        TPrintJobResult result;
        QFile file(pdfFile);
        if (!file.open(QIODevice::ReadOnly)) {
            result.Error = file.errorString();
            return result;
        }
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            if (cancel.load()) {
                result.Outcome = TPrintJobResult::Cancelled;
                return result;
            }
            const qint64 read = file.read(buffer.data(), qint64(buffer.size()));
            if (read < 0) {
                result.Error = file.errorString();
                return result;
            }
            if (read == 0)
                break;
            sent += read;
        }
        Sent() = sent.load();
        result.Outcome = TPrintJobResult::Accepted;
        result.JobId = 1;
        return result;
    }
};

// The export's file dialog answered with the file, its question to open it
// with "Nie".
struct TExportHooks : THeadlessUiHooks {
    QString File;
    QString AskSaveFileName(const QString &, const QString &, const QString &) override { return File; }
    bool MessageDialog(const QString &) override { return false; }
};

int RunProgram(int argc, char **argv, const QString &root, const QByteArray &mode, const QString &journalBytes)
{
    bench::UseHome(root);
    TVqxApplication app(argc, argv);
    InstallProgramUi();
    static TExportHooks hooks;
    hooks.File = root + QStringLiteral("home/lista.txt");
    InstallUiHooks(&hooks);
    // Pinging from the command on (FreezeProbe.h).
    std::unique_ptr<bench::TFreezeProbe> probing;
    struct {
        std::unique_ptr<bench::TFreezeProbe> *Probing;
        void Start() { *Probing = std::make_unique<bench::TFreezeProbe>(); }
        double Stop()
        {
            if (!*Probing)
                return -1;
            (*Probing)->Stop();
            return (*Probing)->LongestMs();
        }
    } probe{&probing};
    QTimer poll;
    int stage = 0;
    Clock::time_point start, at;
    TeModulFaktury *module = nullptr;
    QString picked;
    tVqxObject *pickedObject = nullptr;
    const auto done = [&](const QString &figures) {
        poll.stop();
        std::printf("%s", qPrintable(figures));
        std::fflush(stdout);
        if (TeMain_Morwek *main = MainWindow())
            main->ts->SetTabIndex(0);
        app.RequestQuit();
    };
    const auto clickFaktury = [&]() -> bool {
        TeMain_Morwek *main = MainWindow();
        const int tab = main ? TabOf(*main, QStringLiteral("Faktury")) : -1;
        if (tab < 0)
            return false;
        main->ts->SetTabIndex(tab);
        module = main->findChild<TeModulFaktury *>();
        return module != nullptr;
    };
    const auto listedWhole = [&] { return ReadWhole() && module && !module->ListingInSteps(); };
    // "Faktury" clicked once the file is read whole (stage 1), then its
    // listing whole: true once, as stage 2 begins and the poll stops.
    const auto listedForCommand = [&] {
        if (stage == 0) {
            if (ReadWhole() && clickFaktury())
                stage = 1;
            return false;
        }
        if (stage != 1 || !listedWhole())
            return false;
        stage = 2;
        poll.stop();
        return true;
    };
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        TeMain_Morwek *main = MainWindow();
        if (!main || !main->isVisible())
            return;
        if (mode == "reread") {
            switch (stage) {
            case 0: // the first opening, once the start page read the file
                if (!ReadWhole() || !clickFaktury())
                    return;
                stage = 1;
                return;
            case 1:
                if (!listedWhole())
                    return;
                main->ts->SetTabIndex(0);
                at = Clock::now();
                stage = 2;
                return;
            case 2: { // another copy records a payment
                if (bench::Seconds(at) < 0.5)
                    return;
                QFile from(journalBytes);
                QFile to(InvoicesList()->FileName + QStringLiteral(".dopisane"));
                if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                    to.write(from.readAll()) < 0 || !to.flush()) {
                    done(QStringLiteral("freeze_ms=-1\n"));
                    return;
                }
                to.close();
                const int logged = OpeningsLogged();
                probe.Start();
                start = Clock::now();
                if (!clickFaktury()) {
                    done(QStringLiteral("freeze_ms=-1\n"));
                    return;
                }
                const bool sliced = !ReadWhole();
                QTimer::singleShot(0, main, [&, logged, sliced] {
                    std::printf("click_ms=%.3f\nreread_in_slices=%d\n", bench::Seconds(start) * 1e3, sliced ? 1 : 0);
                    std::fflush(stdout);
                    stage = 3;
                    poll.setProperty("logged", logged);
                });
                stage = 4;
                return;
            }
            case 3:
                if (!listedWhole())
                    return;
                done(QStringLiteral("freeze_ms=%1\nwhole_ms=%2\nlogged=%3\n")
                         .arg(probe.Stop(), 0, 'f', 3)
                         .arg(bench::Seconds(start) * 1e3, 0, 'f', 3)
                         .arg(OpeningsLogged() > poll.property("logged").toInt() ? 1 : 0));
                return;
            default:
                return;
            }
        }
        // A command timed from its call, the stage after it polled until the
        // listing made again is whole; a command that raises ends the run.
        // Called in a later turn, it is taken there by value: this turn's
        // locals are gone by then.
        const auto timedCommand = [&](const std::function<void()> &command, int next) {
            probe.Start();
            start = Clock::now();
            try {
                command();
            } catch (...) {
                done(QStringLiteral("freeze_ms=-1\n"));
                return;
            }
            stage = next;
            poll.start(20);
        };
        // A command over the whole listing, timed from its call to its
        // return: the file it writes tells its size.
        const auto onWholeListing = [&](const std::function<void()> &command,
                                        const std::function<QString()> &size) {
            if (!listedForCommand())
                return;
            QTimer::singleShot(0, main, [&, command, size] {
                probe.Start();
                start = Clock::now();
                try {
                    command();
                } catch (...) {
                    done(QStringLiteral("freeze_ms=-1\n"));
                    return;
                }
                const double whole = bench::Seconds(start) * 1e3;
                const double freeze = probe.Stop();
                done(QStringLiteral("freeze_ms=%1\nwhole_ms=%2\n%3\n")
                         .arg(freeze, 0, 'f', 3)
                         .arg(whole, 0, 'f', 3)
                         .arg(size()));
            });
        };
        if (mode == "export") {
            onWholeListing([&] { module->ExportToTxt(); },
                           [&] {
                               QFile file(hooks.File);
                               int rows = 0;
                               if (file.open(QIODevice::ReadOnly))
                                   rows = int(file.readAll().count("\r\n"));
                               return QStringLiteral("rows=%1").arg(rows);
                           });
            return;
        }
        if (mode == "print") {
            onWholeListing(
                [&] {
                    SetCurrentPrinter(PdfPrinterName());
                    const TPrintSwitches silent(true, false);
                    module->PrintListing(QStringLiteral("Wykaz faktur"));
                },
                [] { return QStringLiteral("pages=%1").arg(qulonglong(LastPrintoutPages().size())); });
            return;
        }
        if (mode == "printqueue") {
            // The printer made and the queue's stand-in registered before
            // the command (the program's start registered the real one).
            static bool ready = false;
            if (!ready) {
                UsePrinter(QStringLiteral("Kolejka"), std::make_unique<QPrinter>(QPrinter::HighResolution));
                SetPrintJobSubmitter(std::make_shared<TBenchQueue>());
                ready = true;
            }
            onWholeListing(
                [&] {
                    const TPrintSwitches silent(true, false);
                    module->PrintListing(QStringLiteral("Wykaz faktur"));
                },
                [] {
                    return QStringLiteral("pages=%1\nsent=%2")
                        .arg(qulonglong(LastPrintoutPages().size()))
                        .arg(TBenchQueue::Sent().load());
                });
            return;
        }
        if (mode == "edit") {
            if (stage == 4) {
                if (!listedWhole())
                    return;
                done(QStringLiteral("freeze_ms=%1\nwhole_ms=%2\n")
                         .arg(probe.Stop(), 0, 'f', 3)
                         .arg(bench::Seconds(start) * 1e3, 0, 'f', 3));
                return;
            }
            if (stage == 0) {
                // As soon as the start page reads the file in slices.
                if (!InvoicesList() || !InvoicesList()->SlicedLoadPending() || !clickFaktury())
                    return;
                at = Clock::now();
                stage = 1;
                return;
            }
            if (stage == 1) {
                // A row picked as soon as there is one: the second (the
                // first is the one the listing picks; a view whose pick the
                // user never moved follows the newest document).
                if (!module || module->sg->RowCount() < 4)
                    return;
                module->sg->SelectRow(2);
                module->sg->Click();
                if (auto *d = dynamic_cast<TCustomFaktura *>(module->sg->RowObject(2)))
                    picked = d->Number();
                std::printf("picked_at_s=%.3f\nread_whole_when_picked=%d\n", bench::Seconds(at), ReadWhole() ? 1 : 0);
                stage = 2;
                return;
            }
            if (stage != 2 || bench::Seconds(at) < 0.3)
                return;
            stage = 3;
            poll.stop();
            QTimer::singleShot(0, main, [&] {
                const bool during = !ReadWhole();
                probe.Start();
                start = Clock::now();
                TCustomFaktura *d = nullptr;
                try {
                    d = module->SelectedFaktura(QStringLiteral(u"Czekam na koniec odczytu faktur, potem otworzę wybraną"));
                } catch (...) {
                }
                if (!d) {
                    done(QStringLiteral("freeze_ms=-1\n"));
                    return;
                }
                std::printf("edit_ms=%.3f\nsame=%d\nduring_read=%d\n", bench::Seconds(start) * 1e3,
                            d->Number() == picked && d->OwnerList == InvoicesList() ? 1 : 0, during ? 1 : 0);
                std::fflush(stdout);
                // On until the listing after the read is whole.
                stage = 4;
                poll.start(20);
            });
            return;
        }
        if (mode == "sort") {
            // The file's identity before: the sort writes a new one.
            static ino_t before = 0;
            onWholeListing(
                [&] {
                    struct stat st{};
                    if (::stat(QFile::encodeName(InvoicesList()->FileName).constData(), &st) == 0)
                        before = st.st_ino;
                    auto *action = module->findChild<QAction *>(QStringLiteral("Posortujfakturywgnumeru1"));
                    if (!action)
                        throw std::runtime_error("no sort command in the menu");
                    action->trigger();
                },
                [] {
                    struct stat st{};
                    const bool replaced = ::stat(QFile::encodeName(InvoicesList()->FileName).constData(), &st) == 0 &&
                                          st.st_ino != before;
                    return QStringLiteral("written=%1").arg(replaced && !InvoicesList()->IsModified() ? 1 : 0);
                });
            return;
        }
        // The move into the archive of the documents issued before a point
        // of their dates: the middle (about half of them go), or for the
        // archive the opening row reads, the 86.7th percentile.
        if (mode == "archive" || mode == "makearchive") {
            static qsizetype moved = -1;
            const double share = mode == "archive" ? 0.5 : 0.867;
            onWholeListing(
                [&, share] {
                    tVqxList *list = InvoicesList();
                    std::vector<double> dates;
                    dates.reserve(size_t(list->RawCount()));
                    for (qsizetype i = 0; i < list->RawCount(); ++i)
                        if (auto *d = dynamic_cast<TCustomFaktura *>(list->RawItem(i)))
                            dates.push_back(d->IssueDate());
                    const size_t at = size_t(double(dates.size()) * share);
                    std::nth_element(dates.begin(), dates.begin() + qsizetype(at), dates.end());
                    const double bound = at < dates.size() ? dates[at] : 0;
                    moved = MoveInvoicesToArchive([bound](const TCustomFaktura &d) { return d.IssueDate() < bound; });
                },
                [] { return QStringLiteral("moved=%1").arg(moved); });
            return;
        }
        if (mode == "openarchive" || mode == "reopenarchive") {
            tVqxList *archive = InvoiceArchiveList();
            if (stage == 0) {
                // The invoices read whole first: the archive's read alone;
                // opened again, the archive read whole before too.
                if (!ReadWhole() || !archive || !archive->NotLoaded())
                    return;
                if (mode == "reopenarchive" && archive->Count() <= 0)
                    return;
                auto *open = main->findChild<QAction *>(QStringLiteral("Archiwumfaktur1"));
                if (!open) {
                    done(QStringLiteral("freeze_ms=-1\n"));
                    return;
                }
                stage = 1;
                poll.stop();
                QTimer::singleShot(0, main, [&, open, main] {
                    probe.Start();
                    start = Clock::now();
                    open->trigger();
                    QTimer::singleShot(0, main, [&] {
                        std::printf("click_ms=%.3f\n", bench::Seconds(start) * 1e3);
                        std::fflush(stdout);
                        stage = 2;
                        poll.start(20);
                    });
                });
                return;
            }
            auto *shown = main->findChild<TeModulArchiwumFaktur *>();
            if (stage != 2 || archive->NotLoaded() || archive->SlicedLoadPending() || !shown ||
                shown->ListingInSteps())
                return;
            const int rows = shown ? shown->sg->Model().LastBodyRow() - shown->sg->Model().FirstBodyRow() + 1 : -1;
            done(QStringLiteral("freeze_ms=%1\nwhole_ms=%2\nrows=%3\narchived=%4\n")
                     .arg(probe.Stop(), 0, 'f', 3)
                     .arg(bench::Seconds(start) * 1e3, 0, 'f', 3)
                     .arg(rows)
                     .arg(archive->RawCount()));
            return;
        }
        // "Archiwum faktur" opened, then its period and a filter changed:
        // after the read (/0 the period: this quarter, then the year again;
        // /1 a number typed and Enter, then cleared and Enter) or while the
        // file is still read (/2: the quarter at 0.3 s after the click, the
        // number and Enter at 0.6 s, cleared and the year at 0.9 s), timed
        // from the first change until the listing is whole.
        if (mode.startsWith("archivefilter")) {
            const int variant = mode.back() - '0';
            tVqxList *archive = InvoiceArchiveList();
            auto *shown = main->findChild<TeModulArchiwumFaktur *>();
            const auto whole = [&] {
                return shown && archive && !archive->NotLoaded() && !archive->SlicedLoadPending() &&
                       !shown->ReadUnderWay() && !shown->ListingInSteps();
            };
            const auto rowsOf = [&] {
                return shown ? shown->sg->Model().LastBodyRow() - shown->sg->Model().FirstBodyRow() + 1 : -1;
            };
            static int filteredRows = -1;
            static bool duringRead = false;
            const auto period = [main](bool quarter) {
                auto *m = main->findChild<TeModulArchiwumFaktur *>();
                if (!m)
                    return;
                if (quarter)
                    m->belka->SelectQuarter();
                else
                    m->belka->SelectYear();
                m->belka->GoToday();
            };
            const auto number = [main](const QString &text) {
                auto *m = main->findChild<TeModulArchiwumFaktur *>();
                if (!m)
                    return;
                m->eNumer->setText(text);
                Q_EMIT m->eNumer->returnPressed();
            };
            if (stage == 0) {
                if (!ReadWhole() || !archive || !archive->NotLoaded())
                    return;
                auto *open = main->findChild<QAction *>(QStringLiteral("Archiwumfaktur1"));
                if (!open) {
                    done(QStringLiteral("freeze_ms=-1\n"));
                    return;
                }
                stage = 1;
                open->trigger();
                if (variant == 2) {
                    poll.stop();
                    QTimer::singleShot(300, main, [&, archive, period] {
                        duringRead = archive->NotLoaded();
                        probe.Start();
                        start = Clock::now();
                        period(true);
                        stage = 4;
                        poll.start(20);
                    });
                    QTimer::singleShot(600, main, [number] { number(QStringLiteral("FV/1")); });
                    QTimer::singleShot(900, main, [&, main, number, period] {
                        auto *m = main->findChild<TeModulArchiwumFaktur *>();
                        filteredRows = m ? m->sg->Model().LastBodyRow() - m->sg->Model().FirstBodyRow() + 1 : -1;
                        number(QString());
                        period(false);
                        stage = 5;
                    });
                }
                return;
            }
            if (stage == 1) {
                if (!whole())
                    return;
                stage = 2;
                probe.Start();
                start = Clock::now();
                if (variant == 0)
                    period(true);
                else
                    number(QStringLiteral("FV/1"));
                return;
            }
            if (stage == 2) {
                if (!whole())
                    return;
                filteredRows = rowsOf();
                stage = 5;
                if (variant == 0)
                    period(false);
                else
                    number(QString());
                return;
            }
            if (stage != 5 || !whole())
                return;
            done(QStringLiteral("freeze_ms=%1\nwhole_ms=%2\nfiltered_rows=%3\nrows=%4\narchived=%5\nduring_read=%6\n")
                     .arg(probe.Stop(), 0, 'f', 3)
                     .arg(bench::Seconds(start) * 1e3, 0, 'f', 3)
                     .arg(filteredRows)
                     .arg(rowsOf())
                     .arg(archive->RawCount())
                     .arg(duringRead ? 1 : 0));
            return;
        }
        if (mode == "archivelisted") {
            static qsizetype moved = -1;
            if (stage == 3) {
                if (!listedWhole())
                    return;
                done(QStringLiteral("freeze_ms=%1\nwhole_ms=%2\nmoved=%3\nkept=%4\n")
                         .arg(probe.Stop(), 0, 'f', 3)
                         .arg(bench::Seconds(start) * 1e3, 0, 'f', 3)
                         .arg(moved)
                         .arg(pickedObject && GridSelectedObject(module->sg) == pickedObject ? 1 : 0));
                return;
            }
            if (!listedForCommand())
                return;
            QTimer::singleShot(0, main, [&, timedCommand] {
                // The documents issued before the middle of their dates move.
                tVqxList *list = InvoicesList();
                std::vector<double> dates;
                dates.reserve(size_t(list->RawCount()));
                for (qsizetype i = 0; i < list->RawCount(); ++i)
                    if (auto *d = dynamic_cast<TCustomFaktura *>(list->RawItem(i)))
                        dates.push_back(d->IssueDate());
                std::nth_element(dates.begin(), dates.begin() + qsizetype(dates.size() / 2), dates.end());
                const double middle = dates.empty() ? 0 : dates[dates.size() / 2];
                // The topmost invoice that stays picked (the dates are drawn
                // at random, so the newest entry need not be one).
                TVqxGrid *sg = module->sg;
                for (int row = sg->Model().FirstBodyRow(); row <= sg->Model().LastBodyRow(); ++row) {
                    sg->SelectRow(row);
                    const auto *d = dynamic_cast<const TCustomFaktura *>(GridSelectedObject(sg));
                    if (d && d->IssueDate() >= middle)
                        break;
                }
                sg->Click();
                pickedObject = GridSelectedObject(sg);
                // As the module's command runs the move, its listing made again after it.
                timedCommand(
                    [&, middle] {
                        module->RunKeepingListing([middle] {
                            moved = MoveInvoicesToArchive(
                                [middle](const TCustomFaktura &d) { return d.IssueDate() < middle; });
                        });
                    },
                    3);
            });
            return;
        }
        if (mode == "sortpicked") {
            TVqxGrid *sg = module ? module->sg : nullptr;
            switch (stage) {
            case 0:
                if (!ReadWhole() || !clickFaktury())
                    return;
                stage = 1;
                return;
            case 1: // the "Lp" title clicked once the listing is whole
                if (!listedWhole())
                    return;
                Q_EMIT sg->horizontalHeader()->sectionClicked(0);
                stage = 2;
                return;
            case 2: { // a row deep in the list picked, then the command
                if (!listedWhole() || sg->SortColumn() != 0)
                    return;
                const int row = std::min(sg->Model().FirstBodyRow() + 17500, sg->Model().LastBodyRow());
                sg->SelectRow(row);
                sg->Click();
                pickedObject = GridSelectedObject(sg);
                stage = 3;
                poll.stop();
                QTimer::singleShot(0, main, [&, timedCommand] {
                    timedCommand(
                        [&] {
                            auto *action = module->findChild<QAction *>(QStringLiteral("Posortujfakturywgnumeru1"));
                            if (!action)
                                throw std::runtime_error("no sort command in the menu");
                            action->trigger();
                        },
                        4);
                });
                return;
            }
            case 4: {
                if (!listedWhole())
                    return;
                const std::vector<tVqxObject *> onScreen = ObjectsOnGridScreen(*sg);
                const bool kept = pickedObject && GridSelectedObject(sg) == pickedObject &&
                                  InvoicesList()->GetCurrent() == pickedObject &&
                                  std::find(onScreen.begin(), onScreen.end(), pickedObject) != onScreen.end();
                done(QStringLiteral("freeze_ms=%1\nwhole_ms=%2\nkept=%3\n")
                         .arg(probe.Stop(), 0, 'f', 3)
                         .arg(bench::Seconds(start) * 1e3, 0, 'f', 3)
                         .arg(kept ? 1 : 0));
                return;
            }
            default:
                return;
            }
        }
        if (mode == "back" || mode == "backread") {
            // The start page shown, its digest made (of the whole list).
            const auto digestMade = [main] {
                auto *page = qobject_cast<TeStart *>(EmbeddedForm());
                return page && page->isVisible() && page->Digest() && page->Digest()->isVisible() &&
                       !page->Digest()->Filling() && ReadWhole();
            };
            switch (stage) {
            case 0:
                if (mode == "back" ? !digestMade() : !InvoicesList() || !InvoicesList()->SlicedLoadPending())
                    return;
                if (!clickFaktury())
                    return;
                stage = 1;
                return;
            case 1: {
                if (mode == "back" && !listedWhole())
                    return;
                if (mode == "backread") {
                    qint64 read = 0, count = 0;
                    if (!ReadWhole() && InvoicesList()->SlicedLoadPending())
                        InvoicesList()->SlicedReadProgress(read, count);
                    if (!ReadWhole() && (count <= 0 || 2 * read < count))
                        return;
                }
                stage = 2;
                poll.stop();
                QTimer::singleShot(0, main, [&, main] {
                    const bool during = !ReadWhole();
                    const double atS = SecondsSinceProcessStart();
                    probe.Start();
                    start = Clock::now();
                    main->ts->SetTabIndex(0);
                    module = nullptr; // closed with its tab
                    QTimer::singleShot(0, main, [&, during, atS] {
                        std::printf("back_ms=%.3f\nduring_read=%d\nback_at_s=%.3f\n", bench::Seconds(start) * 1e3,
                                    during ? 1 : 0, atS);
                        std::fflush(stdout);
                    });
                    stage = 3;
                    poll.start(5);
                });
                return;
            }
            case 3:
                if (!digestMade())
                    return;
                done(QStringLiteral("freeze_ms=%1\nwhole_ms=%2\n")
                         .arg(probe.Stop(), 0, 'f', 3)
                         .arg(bench::Seconds(start) * 1e3, 0, 'f', 3));
                return;
            default:
                return;
            }
        }
        if (mode == "moved") {
            if (stage == 0) {
                if (!InvoicesList() || !InvoicesList()->SlicedLoadPending() || !clickFaktury())
                    return;
                stage = 1;
                return;
            }
            if (stage == 1) {
                // The view moved to the last row listed, that row picked.
                if (!module || module->sg->RowCount() < 3)
                    return;
                probe.Start();
                start = Clock::now();
                TVqxGrid &sg = *module->sg;
                const int last = sg.Model().LastBodyRow();
                sg.SelectRow(last);
                sg.Click();
                static_cast<QAbstractItemView &>(sg).scrollTo(sg.Model().index(last, 0),
                                                              QAbstractItemView::PositionAtBottom);
                pickedObject = GridSelectedObject(&sg);
                stage = 2;
                return;
            }
            if (stage != 2 || !listedWhole())
                return;
            TVqxGrid &sg = *module->sg;
            const std::vector<tVqxObject *> onScreen = ObjectsOnGridScreen(sg);
            const bool kept = pickedObject && GridSelectedObject(&sg) &&
                              std::find(onScreen.begin(), onScreen.end(), GridSelectedObject(&sg)) != onScreen.end();
            done(QStringLiteral("freeze_ms=%1\nwhole_ms=%2\nkept=%3\n")
                     .arg(probe.Stop(), 0, 'f', 3)
                     .arg(bench::Seconds(start) * 1e3, 0, 'f', 3)
                     .arg(kept ? 1 : 0));
            return;
        }
    });
    poll.start(20);
    return RunMorwek(app);
}

} // namespace

BENCHMARK(BM_RereadAfterOtherCopysPayment)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ExportTxt)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_PrintListing)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_PrintListingToQueue)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_EditDuringRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ViewMovedDuringRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_SortByNumber)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_SortByNumberPickedSorted)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_MoveOlderToArchive)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_BackToStartPage)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime();
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_OpenArchiveAgain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ArchiveFilter)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->UseManualTime();
BENCHMARK(BM_MoveOlderToArchiveListed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

MORWEK_BENCH_MAIN(argc, argv)
{
    if (argc > 4 && QByteArray(argv[1]) == "--program") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return RunProgram(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]),
                          QString::fromLocal8Bit(argv[4]));
    }
    return RunGuiBenchmarks(argc, argv);
}
