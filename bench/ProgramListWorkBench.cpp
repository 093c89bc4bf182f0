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
//  - RestAfterOtherCopysPayment: the same road, on until the idle tick's
//    rest point let the invoices the list gave up go and they were freed, a
//    slice at a time, and the memory given back ("freed": in how many runs
//    that came within a minute of the listing whole): "freeze" is the
//    longest from the listing whole to the end (the rest point alone),
//    "listed_freeze" the longest from the click to the listing whole;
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
//  - ContractorsAndGoodsAfterOtherCopysChange/goods:0 (contractors) and
//    /goods:1 (goods): on a
//    folder of their own (20,000 contractors, 20,000 goods in the first
//    warehouse, 1,000 invoices), "Kontrahenci" or "Towary" opened as the
//    menu opens them and listed whole, the start page shown, another copy
//    stores the file with a record renamed (it reads the file, changes the
//    record and writes the file whole beside it, renamed over it), the
//    module opened again: from the click until the module lists the other
//    copy's change and its listing is whole ("click": to the first turn of
//    the event loop after the click; "listed_change": in how many runs the
//    renamed record was listed at the end);
//  - ContractorsAndGoodsFirstOpening/goods:0 and /goods:1: on the same
//    folder, "Kontrahenci" or "Towary" opened the first time, as soon as
//    the start page read the invoices: from the click until the module's
//    listing is whole.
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
#include "ui/SlotGuard.h"
#include "ui/VqxApplication.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "app/GridService.h"
#include "app/HeldListObjects.h"
#include "data/RetiredObjects.h"
#include "app/SteppedListing.h"
#include "app/ModuleRegistry.h"
#include "app/WyborKontrahenta.h"
#include "contacts/ModulKontrahenci.h"
#include "data/ListReread.h"
#include "data/PartyItem.h"
#include "documents/EdycjaBazyTowarow.h"
#include "documents/TowaryItem.h"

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
        bench::PrepareProgramHome(h.Root, kInvoices);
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

void BM_RestAfterOtherCopysPayment(benchmark::State &state)
{
    const THome &home = Home();
    QFile journal(home.KeptFile + QStringLiteral(".journal"));
    if (!home.Journal.isEmpty() && journal.open(QIODevice::WriteOnly | QIODevice::Truncate))
        journal.write(home.Journal);
    journal.close();
    Runs(state, "rest", {"click_ms", "listed_freeze_ms", "whole_ms"}, {"reread_in_slices", "freed"});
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

// The folder of the contractors' and goods' rows: 20,000 contractors (and
// as many users), 20,000 goods records in the first warehouse and 1,000
// invoices, made once per process; its two files kept aside, put back
// before each run.
constexpr int kParties = 20000;

struct TPartiesHome {
    QString Root;
    QStringList Files, Kept;
};

const TPartiesHome &PartiesHome()
{
    static QTemporaryDir folder;
    static const TPartiesHome home = [] {
        TPartiesHome h;
        const QString root = folder.path() + QStringLiteral("/parties/");
        RunSuite({QStringLiteral("--suite=WindowStart"), QStringLiteral("--prepare"), root, QString::number(kParties),
                  QStringLiteral("1000"), QString::number(kParties)});
        for (const char16_t *name : {u"Kontrahenci.dat", u"Towary.dat"}) {
            QDirIterator it(root, {QString::fromUtf16(name)}, QDir::Files, QDirIterator::Subdirectories);
            if (!it.hasNext())
                return h;
            const QString file = it.next();
            const QString kept = folder.path() + QLatin1Char('/') + QString::fromUtf16(name) + QStringLiteral(".kept");
            if (!LinkAs(file, kept))
                return h;
            h.Files << file;
            h.Kept << kept;
        }
        h.Root = root;
        return h;
    }();
    return home;
}

// The runs of a contractors' or goods' row (its program's mode: the row's
// word, then "contractors" or "goods" by its argument), each on the folder's
// files as they were made.
void PartiesRuns(benchmark::State &state, const char *row, const std::vector<const char *> &counts)
{
    const TPartiesHome &home = PartiesHome();
    if (home.Root.isEmpty()) {
        state.SkipWithError("the contractors' and goods' folder could not be made");
        return;
    }
    const std::vector<double> s = bench::SqliteInvoiceReadsMs(kInvoices, 3);
    bench::TFreezeRuns runs({"click_ms", "whole_ms", "rows"}, counts, s.empty() ? 0 : bench::Median(s));
    const QString mode = QString::fromLatin1(state.range(0) == 0 ? "contractors" : "goods") + QString::fromLatin1(row);
    for (auto _ : state) {
        for (qsizetype i = 0; i < home.Files.size(); ++i) {
            QFile::remove(home.Files.at(i) + QStringLiteral(".dopisane"));
            if (!LinkAs(home.Kept.at(i), home.Files.at(i))) {
                state.SkipWithError("the files could not be put back");
                return;
            }
        }
        const QByteArray out = RunSuite({QStringLiteral("--suite=ProgramListWork"), QStringLiteral("--program"),
                                         home.Root, mode, QStringLiteral("-")});
        if (!runs.Take(state, out))
            return;
    }
    runs.Report(state);
}

// "Kontrahenci" (module 217) or "Towary" (236) opened again after another
// copy's change of its file.
void BM_ContractorsAndGoodsAfterOtherCopysChange(benchmark::State &state)
{
    PartiesRuns(state, "", {"listed_change"});
}

// "Kontrahenci" (module 217) or "Towary" (236) opened the first time after
// the start, its list not read yet.
void BM_ContractorsAndGoodsFirstOpening(benchmark::State &state) { PartiesRuns(state, "first", {}); }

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

// What a run of the program keeps between the turns of its poll: the stage
// its row is at, the times it takes, the module and what was picked, and
// the probe that times the freeze. Each row's stages are small functions of
// it (kRows below).
struct TRun {
    TVqxApplication &App;
    TExportHooks &Hooks;
    QByteArray Mode;
    QString JournalBytes;
    QTimer Poll;
    int Stage = 0;
    Clock::time_point Start, At;
    TeModulFaktury *Module = nullptr;
    QString Picked;
    tVqxObject *PickedObject = nullptr;
    // The main window shown, of the poll's turn.
    TeMain_Morwek *Main = nullptr;
    // Pinging from the command on (FreezeProbe.h).
    std::unique_ptr<bench::TFreezeProbe> Probing;

    TRun(TVqxApplication &app, TExportHooks &hooks, const QByteArray &mode, const QString &journalBytes)
        : App(app), Hooks(hooks), Mode(mode), JournalBytes(journalBytes)
    {
    }

    void StartProbe() { Probing = std::make_unique<bench::TFreezeProbe>(); }
    double StopProbe()
    {
        if (!Probing)
            return -1;
        Probing->Stop();
        return Probing->LongestMs();
    }
    // The figures printed, the start page shown again and the program ended.
    void Done(const QString &figures)
    {
        Poll.stop();
        std::printf("%s", qPrintable(figures));
        std::fflush(stdout);
        if (TeMain_Morwek *main = MainWindow())
            main->ts->SetTabIndex(0);
        App.RequestQuit();
    }
    // The freeze and the time since Start, as most rows end, then the
    // row's own figures (worked out once the times are taken).
    void DoneTimed(const std::function<QString()> &more = {})
    {
        const double freeze = StopProbe();
        const double whole = bench::Seconds(Start) * 1e3;
        Done(QStringLiteral("freeze_ms=%1\nwhole_ms=%2\n").arg(freeze, 0, 'f', 3).arg(whole, 0, 'f', 3) +
             (more ? more() : QString()));
    }
    bool ClickFaktury()
    {
        TeMain_Morwek *main = MainWindow();
        const int tab = main ? TabOf(*main, QStringLiteral("Faktury")) : -1;
        if (tab < 0)
            return false;
        main->ts->SetTabIndex(tab);
        Module = main->findChild<TeModulFaktury *>();
        return Module != nullptr;
    }
    bool ListedWhole() const { return ReadWhole() && Module && !Module->ListingInSteps(); }
    // "Faktury" clicked once the file is read whole (stage 1), then its
    // listing whole: true once, as stage 2 begins and the poll stops.
    bool ListedForCommand()
    {
        if (Stage == 0) {
            if (ReadWhole() && ClickFaktury())
                Stage = 1;
            return false;
        }
        if (Stage != 1 || !ListedWhole())
            return false;
        Stage = 2;
        Poll.stop();
        return true;
    }
    // The command run with the probe and the clock started at its call;
    // false when it raised, which ends the run.
    bool RunTimed(const std::function<void()> &command)
    {
        StartProbe();
        Start = Clock::now();
        try {
            command();
        } catch (...) {
            Done(QStringLiteral("freeze_ms=-1\n"));
            return false;
        }
        return true;
    }
    // A command timed from its call, the stage after it polled until the
    // listing made again is whole; a command that raises ends the run.
    void TimedCommand(const std::function<void()> &command, int next)
    {
        if (!RunTimed(command))
            return;
        Stage = next;
        Poll.start(20);
    }
    // A command over the whole listing, timed from its call to its return:
    // the file it writes tells its size.
    void OnWholeListing(const std::function<void()> &command, const std::function<QString()> &size)
    {
        if (!ListedForCommand())
            return;
        QTimer::singleShot(0, Main, [this, command, size] {
            if (!RunTimed(command))
                return;
            const double whole = bench::Seconds(Start) * 1e3;
            const double freeze = StopProbe();
            Done(QStringLiteral("freeze_ms=%1\nwhole_ms=%2\n%3\n").arg(freeze, 0, 'f', 3).arg(whole, 0, 'f', 3).arg(size()));
        });
    }
};

using TStage = void (*)(TRun &);

// The menu's command that opens the invoice archive; none ends the row
// with no figure.
QAction *ArchiveOpenAction(TRun &r)
{
    auto *open = r.Main->findChild<QAction *>(QStringLiteral("Archiwumfaktur1"));
    if (!open)
        r.Done(QStringLiteral("freeze_ms=-1\n"));
    return open;
}

// The first opening of "Faktury", once the start page read the file.
void OpenWhenRead(TRun &r)
{
    if (!ReadWhole() || !r.ClickFaktury())
        return;
    r.Stage = 1;
}

// "Faktury" clicked as soon as the start page reads the file in slices.
void OpenDuringRead(TRun &r)
{
    if (!InvoicesList() || !InvoicesList()->SlicedLoadPending() || !r.ClickFaktury())
        return;
    r.Stage = 1;
}

// ---- reread: "Faktury" again after another copy's payment ----

void RereadLeaveListed(TRun &r)
{
    if (!r.ListedWhole())
        return;
    r.Main->ts->SetTabIndex(0);
    r.At = Clock::now();
    r.Stage = 2;
}

// Another copy records a payment (its journal put beside the file), then
// "Faktury" is clicked again.
void RereadAfterPayment(TRun &r)
{
    if (bench::Seconds(r.At) < 0.5)
        return;
    QFile from(r.JournalBytes);
    QFile to(InvoicesList()->FileName + QStringLiteral(".dopisane"));
    if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        to.write(from.readAll()) < 0 || !to.flush()) {
        r.Done(QStringLiteral("freeze_ms=-1\n"));
        return;
    }
    to.close();
    const int logged = OpeningsLogged();
    r.StartProbe();
    r.Start = Clock::now();
    if (!r.ClickFaktury()) {
        r.Done(QStringLiteral("freeze_ms=-1\n"));
        return;
    }
    const bool sliced = !ReadWhole();
    QTimer::singleShot(0, r.Main, [&r, logged, sliced] {
        std::printf("click_ms=%.3f\nreread_in_slices=%d\n", bench::Seconds(r.Start) * 1e3, sliced ? 1 : 0);
        std::fflush(stdout);
        r.Stage = 3;
        r.Poll.setProperty("logged", logged);
    });
    r.Stage = 4;
}

void RereadListed(TRun &r)
{
    if (!r.ListedWhole())
        return;
    r.DoneTimed([&r] {
        return QStringLiteral("logged=%1\n").arg(OpeningsLogged() > r.Poll.property("logged").toInt() ? 1 : 0);
    });
}

// ---- rest: the same, on until the rest point freed what the list gave up ----

// The listing whole after the read again: from here the idle tick's rest
// point lets the list's old invoices go, and they are freed.
void RestListed(TRun &r)
{
    if (!r.ListedWhole())
        return;
    // The click's road so far apart: from here the probe times the rest
    // point alone.
    std::printf("listed_freeze_ms=%.3f\n", r.Probing ? r.Probing->LongestMs() : -1.0);
    std::fflush(stdout);
    if (r.Probing)
        r.Probing->Restart();
    r.At = Clock::now();
    r.Stage = 5;
}

// Until the old invoices left the bin and were freed, and the memory given
// back ("freed": 1 when that came within a minute of the listing).
void RestFreed(TRun &r)
{
    const bool released = RetiredObjectCount() < kInvoices / 2;
    const bool freed = released && !FreeingUnderWay();
    if (!freed && bench::Seconds(r.At) < 60)
        return;
    r.DoneTimed([freed] { return QStringLiteral("freed=%1\n").arg(freed ? 1 : 0); });
}

// ---- the commands over the whole listing ----

void ExportListed(TRun &r)
{
    r.OnWholeListing([&r] { r.Module->ExportToTxt(); },
                     [&r] {
                         QFile file(r.Hooks.File);
                         int rows = 0;
                         if (file.open(QIODevice::ReadOnly))
                             rows = int(file.readAll().count("\r\n"));
                         return QStringLiteral("rows=%1").arg(rows);
                     });
}

void PrintListed(TRun &r)
{
    r.OnWholeListing(
        [&r] {
            SetCurrentPrinter(PdfPrinterName());
            const TPrintSwitches silent(true, false);
            r.Module->PrintListing(QStringLiteral("Wykaz faktur"));
        },
        [] { return QStringLiteral("pages=%1").arg(qulonglong(LastPrintoutPages().size())); });
}

// The printer made and the queue's stand-in registered before the command
// (the program's start registered the real one).
void PrintQueueReady(TRun &r)
{
    static bool ready = false;
    if (!ready) {
        UsePrinter(QStringLiteral("Kolejka"), std::make_unique<QPrinter>(QPrinter::HighResolution));
        SetPrintJobSubmitter(std::make_shared<TBenchQueue>());
        ready = true;
    }
    OpenWhenRead(r);
}

void PrintQueueListed(TRun &r)
{
    r.OnWholeListing(
        [&r] {
            const TPrintSwitches silent(true, false);
            r.Module->PrintListing(QStringLiteral("Wykaz faktur"));
        },
        [] {
            return QStringLiteral("pages=%1\nsent=%2")
                .arg(qulonglong(LastPrintoutPages().size()))
                .arg(TBenchQueue::Sent().load());
        });
}

// The file's identity before the sort: the sort writes a new one.
ino_t &InodeBeforeSort()
{
    static ino_t before = 0;
    return before;
}

void SortListed(TRun &r)
{
    r.OnWholeListing(
        [&r] {
            struct stat st{};
            if (::stat(QFile::encodeName(InvoicesList()->FileName).constData(), &st) == 0)
                InodeBeforeSort() = st.st_ino;
            auto *action = r.Module->findChild<QAction *>(QStringLiteral("Posortujfakturywgnumeru1"));
            if (!action)
                throw std::runtime_error("no sort command in the menu");
            action->trigger();
        },
        [] {
            struct stat st{};
            const bool replaced = ::stat(QFile::encodeName(InvoicesList()->FileName).constData(), &st) == 0 &&
                                  st.st_ino != InodeBeforeSort();
            return QStringLiteral("written=%1").arg(replaced && !InvoicesList()->IsModified() ? 1 : 0);
        });
}

// The issue dates' point below which a share of the documents lies.
double IssueDateBelow(double share)
{
    tVqxList *list = InvoicesList();
    std::vector<double> dates;
    dates.reserve(size_t(list->RawCount()));
    for (qsizetype i = 0; i < list->RawCount(); ++i)
        if (auto *d = dynamic_cast<TCustomFaktura *>(list->RawItem(i)))
            dates.push_back(d->IssueDate());
    const size_t at = size_t(double(dates.size()) * share);
    std::nth_element(dates.begin(), dates.begin() + qsizetype(at), dates.end());
    return at < dates.size() ? dates[at] : 0;
}

qsizetype &Moved()
{
    static qsizetype moved = -1;
    return moved;
}

// The move into the archive of the documents issued before a point of
// their dates: the middle (about half of them go), or for the archive the
// opening row reads, the 86.7th percentile.
void ArchiveListed(TRun &r)
{
    const double share = r.Mode == "archive" ? 0.5 : 0.867;
    r.OnWholeListing(
        [share] {
            const double bound = IssueDateBelow(share);
            Moved() = MoveInvoicesToArchive([bound](const TCustomFaktura &d) { return d.IssueDate() < bound; });
        },
        [] { return QStringLiteral("moved=%1").arg(Moved()); });
}

// ---- edit: "Edytuj" during the read ----

void EditStarted(TRun &r)
{
    OpenDuringRead(r);
    if (r.Stage == 1)
        r.At = Clock::now();
}

// A row picked as soon as there is one: the second (the first is the one
// the listing picks; a view whose pick the user never moved follows the
// newest document).
void EditPick(TRun &r)
{
    if (!r.Module || r.Module->sg->RowCount() < 4)
        return;
    r.Module->sg->SelectRow(2);
    r.Module->sg->Click();
    if (auto *d = dynamic_cast<TCustomFaktura *>(r.Module->sg->RowObject(2)))
        r.Picked = d->Number();
    std::printf("picked_at_s=%.3f\nread_whole_when_picked=%d\n", bench::Seconds(r.At), ReadWhole() ? 1 : 0);
    r.Stage = 2;
}

void EditCommand(TRun &r)
{
    if (bench::Seconds(r.At) < 0.3)
        return;
    r.Stage = 3;
    r.Poll.stop();
    QTimer::singleShot(0, r.Main, [&r] {
        const bool during = !ReadWhole();
        r.StartProbe();
        r.Start = Clock::now();
        TCustomFaktura *d = nullptr;
        try {
            d = r.Module->SelectedFaktura(QStringLiteral(u"Czekam na koniec odczytu faktur, potem otworzę wybraną"));
        } catch (...) {
        }
        if (!d) {
            r.Done(QStringLiteral("freeze_ms=-1\n"));
            return;
        }
        std::printf("edit_ms=%.3f\nsame=%d\nduring_read=%d\n", bench::Seconds(r.Start) * 1e3,
                    d->Number() == r.Picked && d->OwnerList == InvoicesList() ? 1 : 0, during ? 1 : 0);
        std::fflush(stdout);
        // On until the listing after the read is whole.
        r.Stage = 4;
        r.Poll.start(20);
    });
}

void DoneWhenListed(TRun &r)
{
    if (r.ListedWhole())
        r.DoneTimed();
}

// ---- the archive opened ----

void OpenArchive(TRun &r)
{
    // The invoices read whole first: the archive's read alone; opened
    // again, the archive read whole before too.
    tVqxList *archive = InvoiceArchiveList();
    if (!ReadWhole() || !archive || !archive->NotLoaded())
        return;
    if (r.Mode == "reopenarchive" && archive->Count() <= 0)
        return;
    QAction *open = ArchiveOpenAction(r);
    if (!open)
        return;
    r.Stage = 1;
    r.Poll.stop();
    QTimer::singleShot(0, r.Main, [&r, open, main = r.Main] {
        r.StartProbe();
        r.Start = Clock::now();
        open->trigger();
        QTimer::singleShot(0, main, [&r] {
            std::printf("click_ms=%.3f\n", bench::Seconds(r.Start) * 1e3);
            std::fflush(stdout);
            r.Stage = 2;
            r.Poll.start(20);
        });
    });
}

void ArchiveOpened(TRun &r)
{
    tVqxList *archive = InvoiceArchiveList();
    auto *shown = r.Main->findChild<TeModulArchiwumFaktur *>();
    if (archive->NotLoaded() || archive->SlicedLoadPending() || !shown || shown->ListingInSteps())
        return;
    const int rows = shown ? shown->sg->Model().LastBodyRow() - shown->sg->Model().FirstBodyRow() + 1 : -1;
    r.DoneTimed([rows, archive] { return QStringLiteral("rows=%1\narchived=%2\n").arg(rows).arg(archive->RawCount()); });
}

// ---- the archive listed again for a period or a filter ----
// After the read (/0 the period: this quarter, then the year again; /1 a
// number typed and Enter, then cleared and Enter) or while the file is
// still read (/2: the quarter at 0.3 s after the click, the number and
// Enter at 0.6 s, cleared and the year at 0.9 s), timed from the first
// change until the listing is whole.

int FilterVariant(const TRun &r) { return r.Mode.back() - '0'; }

struct TArchiveFilter {
    int FilteredRows = -1;
    bool DuringRead = false;
};

TArchiveFilter &ArchiveFilter()
{
    static TArchiveFilter filter;
    return filter;
}

TeModulArchiwumFaktur *ShownArchive(TRun &r) { return r.Main->findChild<TeModulArchiwumFaktur *>(); }

bool ArchiveListedWhole(TRun &r)
{
    tVqxList *archive = InvoiceArchiveList();
    auto *shown = ShownArchive(r);
    return shown && archive && !archive->NotLoaded() && !archive->SlicedLoadPending() && !shown->ReadUnderWay() &&
           !shown->ListingInSteps();
}

int ArchiveRows(TRun &r)
{
    auto *shown = ShownArchive(r);
    return shown ? shown->sg->Model().LastBodyRow() - shown->sg->Model().FirstBodyRow() + 1 : -1;
}

void ArchivePeriod(TeMain_Morwek *main, bool quarter)
{
    auto *m = main->findChild<TeModulArchiwumFaktur *>();
    if (!m)
        return;
    if (quarter)
        m->belka->SelectQuarter();
    else
        m->belka->SelectYear();
    m->belka->GoToday();
}

void ArchiveNumber(TeMain_Morwek *main, const QString &text)
{
    auto *m = main->findChild<TeModulArchiwumFaktur *>();
    if (!m)
        return;
    m->eNumer->setText(text);
    Q_EMIT m->eNumer->returnPressed();
}

void FilterOpen(TRun &r)
{
    tVqxList *archive = InvoiceArchiveList();
    if (!ReadWhole() || !archive || !archive->NotLoaded())
        return;
    QAction *open = ArchiveOpenAction(r);
    if (!open)
        return;
    r.Stage = 1;
    open->trigger();
    if (FilterVariant(r) != 2)
        return;
    r.Poll.stop();
    TeMain_Morwek *main = r.Main;
    QTimer::singleShot(300, main, [&r, archive, main] {
        ArchiveFilter().DuringRead = archive->NotLoaded();
        r.StartProbe();
        r.Start = Clock::now();
        ArchivePeriod(main, true);
        r.Stage = 4;
        r.Poll.start(20);
    });
    QTimer::singleShot(600, main, [main] { ArchiveNumber(main, QStringLiteral("FV/1")); });
    QTimer::singleShot(900, main, [&r, main] {
        auto *m = main->findChild<TeModulArchiwumFaktur *>();
        ArchiveFilter().FilteredRows = m ? m->sg->Model().LastBodyRow() - m->sg->Model().FirstBodyRow() + 1 : -1;
        ArchiveNumber(main, QString());
        ArchivePeriod(main, false);
        r.Stage = 5;
    });
}

void FilterFirstChange(TRun &r)
{
    if (!ArchiveListedWhole(r))
        return;
    r.Stage = 2;
    r.StartProbe();
    r.Start = Clock::now();
    if (FilterVariant(r) == 0)
        ArchivePeriod(r.Main, true);
    else
        ArchiveNumber(r.Main, QStringLiteral("FV/1"));
}

void FilterUndone(TRun &r)
{
    if (!ArchiveListedWhole(r))
        return;
    ArchiveFilter().FilteredRows = ArchiveRows(r);
    r.Stage = 5;
    if (FilterVariant(r) == 0)
        ArchivePeriod(r.Main, false);
    else
        ArchiveNumber(r.Main, QString());
}

void FilterDone(TRun &r)
{
    if (!ArchiveListedWhole(r))
        return;
    r.DoneTimed([&r] {
        return QStringLiteral("filtered_rows=%1\nrows=%2\narchived=%3\nduring_read=%4\n")
            .arg(ArchiveFilter().FilteredRows)
            .arg(ArchiveRows(r))
            .arg(InvoiceArchiveList()->RawCount())
            .arg(ArchiveFilter().DuringRead ? 1 : 0);
    });
}

// ---- archivelisted: the move as the module's command runs it ----

void MoveListedCommand(TRun &r)
{
    if (!r.ListedForCommand())
        return;
    QTimer::singleShot(0, r.Main, [&r] {
        // The documents issued before the middle of their dates move.
        const double middle = IssueDateBelow(0.5);
        // The topmost invoice that stays picked (the dates are drawn at
        // random, so the newest entry need not be one).
        TVqxGrid *sg = r.Module->sg;
        for (int row = sg->Model().FirstBodyRow(); row <= sg->Model().LastBodyRow(); ++row) {
            sg->SelectRow(row);
            const auto *d = dynamic_cast<const TCustomFaktura *>(GridSelectedObject(sg));
            if (d && d->IssueDate() >= middle)
                break;
        }
        sg->Click();
        r.PickedObject = GridSelectedObject(sg);
        // As the module's command runs the move, its listing made again after it.
        r.TimedCommand(
            [&r, middle] {
                r.Module->RunKeepingListing([middle] {
                    Moved() =
                        MoveInvoicesToArchive([middle](const TCustomFaktura &d) { return d.IssueDate() < middle; });
                });
            },
            3);
    });
}

void MoveListedDone(TRun &r)
{
    if (!r.ListedWhole())
        return;
    r.DoneTimed([&r] {
        return QStringLiteral("moved=%1\nkept=%2\n")
            .arg(Moved())
            .arg(r.PickedObject && GridSelectedObject(r.Module->sg) == r.PickedObject ? 1 : 0);
    });
}

// ---- sortpicked: the sort with a row deep in the list picked ----

// The "Lp" title clicked once the listing is whole.
void SortPickedByLp(TRun &r)
{
    if (!r.ListedWhole())
        return;
    Q_EMIT r.Module->sg->horizontalHeader()->sectionClicked(0);
    r.Stage = 2;
}

// A row deep in the list picked, then the command.
void SortPickedCommand(TRun &r)
{
    if (!r.ListedWhole() || r.Module->sg->SortColumn() != 0)
        return;
    TVqxGrid *sg = r.Module->sg;
    const int row = std::min(sg->Model().FirstBodyRow() + 17500, sg->Model().LastBodyRow());
    sg->SelectRow(row);
    sg->Click();
    r.PickedObject = GridSelectedObject(sg);
    r.Stage = 3;
    r.Poll.stop();
    QTimer::singleShot(0, r.Main, [&r] {
        r.TimedCommand(
            [&r] {
                auto *action = r.Module->findChild<QAction *>(QStringLiteral("Posortujfakturywgnumeru1"));
                if (!action)
                    throw std::runtime_error("no sort command in the menu");
                action->trigger();
            },
            4);
    });
}

void SortPickedDone(TRun &r)
{
    if (!r.ListedWhole())
        return;
    TVqxGrid *sg = r.Module->sg;
    const std::vector<tVqxObject *> onScreen = ObjectsOnGridScreen(*sg);
    const bool kept = r.PickedObject && GridSelectedObject(sg) == r.PickedObject &&
                      InvoicesList()->GetCurrent() == r.PickedObject &&
                      std::find(onScreen.begin(), onScreen.end(), r.PickedObject) != onScreen.end();
    r.DoneTimed([kept] { return QStringLiteral("kept=%1\n").arg(kept ? 1 : 0); });
}

// ---- back, backread: the tab "Start" after "Faktury" ----

// The start page shown, its digest made (of the whole list).
bool DigestMade()
{
    auto *page = qobject_cast<TeStart *>(EmbeddedForm());
    return page && page->isVisible() && page->Digest() && page->Digest()->isVisible() && !page->Digest()->Filling() &&
           ReadWhole();
}

void BackOpen(TRun &r)
{
    if (r.Mode == "back" ? !DigestMade() : !InvoicesList() || !InvoicesList()->SlicedLoadPending())
        return;
    if (!r.ClickFaktury())
        return;
    r.Stage = 1;
}

void BackToStart(TRun &r)
{
    if (r.Mode == "back" && !r.ListedWhole())
        return;
    if (r.Mode == "backread") {
        qint64 read = 0, count = 0;
        if (!ReadWhole() && InvoicesList()->SlicedLoadPending())
            InvoicesList()->SlicedReadProgress(read, count);
        if (!ReadWhole() && (count <= 0 || 2 * read < count))
            return;
    }
    r.Stage = 2;
    r.Poll.stop();
    QTimer::singleShot(0, r.Main, [&r, main = r.Main] {
        const bool during = !ReadWhole();
        const double atS = SecondsSinceProcessStart();
        r.StartProbe();
        r.Start = Clock::now();
        main->ts->SetTabIndex(0);
        r.Module = nullptr; // closed with its tab
        QTimer::singleShot(0, main, [&r, during, atS] {
            std::printf("back_ms=%.3f\nduring_read=%d\nback_at_s=%.3f\n", bench::Seconds(r.Start) * 1e3, during ? 1 : 0,
                        atS);
            std::fflush(stdout);
        });
        r.Stage = 3;
        r.Poll.start(5);
    });
}

void BackDone(TRun &r)
{
    if (DigestMade())
        r.DoneTimed();
}

// ---- moved: the view moved during the read ----

// The view moved to the last row listed, that row picked.
void MovedView(TRun &r)
{
    if (!r.Module || r.Module->sg->RowCount() < 3)
        return;
    r.StartProbe();
    r.Start = Clock::now();
    TVqxGrid &sg = *r.Module->sg;
    const int last = sg.Model().LastBodyRow();
    sg.SelectRow(last);
    sg.Click();
    static_cast<QAbstractItemView &>(sg).scrollTo(sg.Model().index(last, 0), QAbstractItemView::PositionAtBottom);
    r.PickedObject = GridSelectedObject(&sg);
    r.Stage = 2;
}

void MovedDone(TRun &r)
{
    if (!r.ListedWhole())
        return;
    TVqxGrid &sg = *r.Module->sg;
    const std::vector<tVqxObject *> onScreen = ObjectsOnGridScreen(sg);
    const bool kept = r.PickedObject && GridSelectedObject(&sg) &&
                      std::find(onScreen.begin(), onScreen.end(), GridSelectedObject(&sg)) != onScreen.end();
    r.DoneTimed([kept] { return QStringLiteral("kept=%1\n").arg(kept ? 1 : 0); });
}

// ---- contractors, goods: opened again after another copy's change ----

// The row's module, its list and the record the other copy renames.
constexpr int kContractorsModule = 217, kGoodsModule = 236;
bool ContractorsRow(const TRun &r) { return r.Mode.startsWith("contractors"); }
int PartiesModule(const TRun &r) { return ContractorsRow(r) ? kContractorsModule : kGoodsModule; }
tVqxList *PartiesList(const TRun &r) { return ContractorsRow(r) ? ContractorsList() : WarehouseList(1); }
const QString &RenamedByOtherCopy()
{
    static const QString name = QStringLiteral(u"Zmieniony przez drugą kopię");
    return name;
}
QString RecordName(const tVqxObject *object)
{
    if (const auto *item = dynamic_cast<const tVqxItem *>(object))
        return item->Dane.Nazwa;
    if (const auto *goods = dynamic_cast<const TTowaryItem *>(object))
        return goods->Name();
    return QString();
}

// The module shown and its listing whole (its columns fitted to every row:
// the last of its slices); its grid's rows in rows.
struct TContractorsPeek : TContractorsFormBase {
    static bool Fitting(const TContractorsFormBase &form)
    {
        return (form.*&TContractorsPeek::FittingInSlices)();
    }
};
struct TListModulePeek : TeModulListy {
    static bool Whole(const TeModulListy &form) { return (form.*&TListModulePeek::ListingIsWhole)(); }
};
bool PartiesListedWhole(const TRun &r, int *rows = nullptr)
{
    QWidget *shown = EmbeddedForm();
    TVqxGrid *grid = shown ? shown->findChild<TVqxGrid *>(QStringLiteral("sg")) : nullptr;
    if (!grid || !shown->isVisible())
        return false;
    bool whole = false;
    if (ContractorsRow(r)) {
        const auto *form = qobject_cast<TeModulKontrahenci *>(shown);
        whole = form && !TContractorsPeek::Fitting(*form);
    } else {
        const auto *form = qobject_cast<TeModulTowary *>(shown);
        whole = form && TListModulePeek::Whole(*form);
    }
    if (rows)
        *rows = grid->RowCount() - grid->FixedRows() - grid->FixedFooters();
    return whole;
}

// The module opened the first time (its list read whole as any first use
// reads it).
void PartiesOpen(TRun &r)
{
    GuardedCall([&r] { OpenModule(PartiesModule(r)); });
    r.Stage = 1;
}

void PartiesLeaveListed(TRun &r)
{
    if (!PartiesListedWhole(r))
        return;
    GuardedCall([] { ShowStartPage(); });
    r.At = Clock::now();
    r.Stage = 2;
}

// Another copy stores the file: it reads the file as it lies, renames a
// record and writes the file whole beside it, then puts it in the file's
// place (the program's save).
void PartiesOtherCopyStores(TRun &r)
{
    if (bench::Seconds(r.At) < 0.5)
        return;
    tVqxList *live = PartiesList(r);
    QTemporaryDir other;
    const QString written = QFileInfo(live->FileName).absolutePath() + QStringLiteral("/zapisany.tmp");
    bool renamed = false;
    {
        tVqxList copy;
        copy.FileName = other.filePath(QFileInfo(live->FileName).fileName());
        copy.Kind = live->Kind;
        copy.Unloaded = 1;
        if (!QFile::copy(live->FileName, copy.FileName)) {
            r.Done(QStringLiteral("freeze_ms=-1\n"));
            return;
        }
        copy.Count();
        for (qsizetype i = copy.RawCount() / 2; i < copy.RawCount() && !renamed; ++i) {
            TVqxPersistent *entry = copy.RawItem(i);
            if (auto *item = dynamic_cast<tVqxItem *>(entry)) {
                item->Dane.Nazwa = RenamedByOtherCopy();
                renamed = true;
            } else if (auto *goods = dynamic_cast<TTowaryItem *>(entry)) {
                goods->SetName(RenamedByOtherCopy());
                renamed = true;
            }
        }
        renamed = renamed && copy.SaveToFile(written, false);
        copy.Unlock();
        copy.FileName.clear();
    }
    const QByteArray from = QFile::encodeName(written), to = QFile::encodeName(live->FileName);
    if (!renamed || ::rename(from.constData(), to.constData()) != 0 || !StoredStateChangedByOthers(*live)) {
        std::fprintf(stderr, "the other copy's change was not stored\n");
        r.Done(QStringLiteral("freeze_ms=-1\n"));
        return;
    }
    r.At = Clock::now();
    r.Stage = 3;
}

// The module opened again, half a second after the other copy's change.
void PartiesOpenAgain(TRun &r)
{
    if (bench::Seconds(r.At) < 0.5)
        return;
    r.StartProbe();
    r.Start = Clock::now();
    GuardedCall([&r] { OpenModule(PartiesModule(r)); });
    QTimer::singleShot(0, r.Main, [&r] {
        std::printf("click_ms=%.3f\n", bench::Seconds(r.Start) * 1e3);
        std::fflush(stdout);
        r.Stage = 5;
    });
    r.Stage = 4;
}

void PartiesListedAgain(TRun &r)
{
    int rows = 0;
    if (!PartiesListedWhole(r, &rows))
        return;
    bool listed = false;
    for (qsizetype i = 0, n = PartiesList(r)->RawCount(); i < n && !listed; ++i)
        listed = RecordName(PartiesList(r)->RawItem(i) ? PartiesList(r)->RawItem(i)->AsObject() : nullptr) ==
                 RenamedByOtherCopy();
    r.DoneTimed([rows, listed] { return QStringLiteral("rows=%1\nlisted_change=%2\n").arg(rows).arg(listed ? 1 : 0); });
}

// The start over (the start page read the invoices whole): the module's
// first opening comes next, at once.
void PartiesAfterStart(TRun &r)
{
    if (ReadWhole())
        r.Stage = 3;
}

// A row of the benchmark as the run does it: its mode and its stages, the
// stage the run is at polled every 20 ms (none: waiting for a turn of the
// loop that moves it on). A new row is one line here and its functions.
struct TRow {
    const char *Mode;
    std::vector<TStage> Stages;
};

const std::vector<TRow> kRows = {
    {"reread", {OpenWhenRead, RereadLeaveListed, RereadAfterPayment, RereadListed, nullptr}},
    {"rest", {OpenWhenRead, RereadLeaveListed, RereadAfterPayment, RestListed, nullptr, RestFreed}},
    {"export", {OpenWhenRead, ExportListed}},
    {"print", {OpenWhenRead, PrintListed}},
    {"printqueue", {PrintQueueReady, PrintQueueListed}},
    {"edit", {EditStarted, EditPick, EditCommand, nullptr, DoneWhenListed}},
    {"sort", {OpenWhenRead, SortListed}},
    {"archive", {OpenWhenRead, ArchiveListed}},
    {"makearchive", {OpenWhenRead, ArchiveListed}},
    {"openarchive", {OpenArchive, nullptr, ArchiveOpened}},
    {"reopenarchive", {OpenArchive, nullptr, ArchiveOpened}},
    {"archivefilter0", {FilterOpen, FilterFirstChange, FilterUndone, nullptr, nullptr, FilterDone}},
    {"archivefilter1", {FilterOpen, FilterFirstChange, FilterUndone, nullptr, nullptr, FilterDone}},
    {"archivefilter2", {FilterOpen, FilterFirstChange, FilterUndone, nullptr, nullptr, FilterDone}},
    {"archivelisted", {OpenWhenRead, MoveListedCommand, nullptr, MoveListedDone}},
    {"sortpicked", {OpenWhenRead, SortPickedByLp, SortPickedCommand, nullptr, SortPickedDone}},
    {"back", {BackOpen, BackToStart, nullptr, BackDone}},
    {"backread", {BackOpen, BackToStart, nullptr, BackDone}},
    {"moved", {OpenDuringRead, MovedView, MovedDone}},
    {"contractors",
     {PartiesOpen, PartiesLeaveListed, PartiesOtherCopyStores, PartiesOpenAgain, nullptr, PartiesListedAgain}},
    {"goods", {PartiesOpen, PartiesLeaveListed, PartiesOtherCopyStores, PartiesOpenAgain, nullptr, PartiesListedAgain}},
    {"contractorsfirst", {PartiesAfterStart, nullptr, nullptr, PartiesOpenAgain, nullptr, PartiesListedAgain}},
    {"goodsfirst", {PartiesAfterStart, nullptr, nullptr, PartiesOpenAgain, nullptr, PartiesListedAgain}},
};

int RunProgram(int argc, char **argv, const QString &root, const QByteArray &mode, const QString &journalBytes)
{
    bench::UseHome(root);
    TVqxApplication app(argc, argv);
    InstallProgramUi();
    static TExportHooks hooks;
    hooks.File = root + QStringLiteral("home/lista.txt");
    InstallUiHooks(&hooks);
    const auto row = std::find_if(kRows.begin(), kRows.end(), [&mode](const TRow &r) { return mode == r.Mode; });
    TRun run(app, hooks, mode, journalBytes);
    QObject::connect(&run.Poll, &QTimer::timeout, &app, [&run, &row] {
        TeMain_Morwek *main = MainWindow();
        if (!main || !main->isVisible() || row == kRows.end())
            return;
        run.Main = main;
        // A stage that never ends is told, with what it waits for, and the
        // run ends without a figure rather than hold the row until it is
        // killed.
        static int lastStage = -1;
        static Clock::time_point stageSince = Clock::now();
        if (run.Stage != lastStage) {
            lastStage = run.Stage;
            stageSince = Clock::now();
        } else if (bench::Seconds(stageSince) > 300) {
            const QWidget *modal = QApplication::activeModalWidget();
            const TeModulFaktury *module = main->findChild<TeModulFaktury *>();
            std::fprintf(stderr, "stage %d of \"%s\" unchanged for 5 minutes: read whole %d, invoices module %d, listing in steps %d, "
                                 "dialog \"%s\"\n",
                         run.Stage, row->Mode, ReadWhole() ? 1 : 0, module ? 1 : 0,
                         module ? int(module->ListingInSteps()) : -1,
                         modal ? qPrintable(modal->windowTitle()) : "");
            run.Done(QStringLiteral("freeze_ms=-1\n"));
            return;
        }
        if (run.Stage >= 0 && size_t(run.Stage) < row->Stages.size())
            if (const TStage stage = row->Stages[size_t(run.Stage)])
                stage(run);
    });
    run.Poll.start(20);
    return RunMorwek(app);
}

} // namespace

BENCHMARK(BM_RereadAfterOtherCopysPayment)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_RestAfterOtherCopysPayment)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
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
BENCHMARK(BM_ContractorsAndGoodsAfterOtherCopysChange)
    ->ArgName("goods")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

BENCHMARK(BM_ContractorsAndGoodsFirstOpening)
    ->ArgName("goods")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

MORWEK_BENCH_MAIN(argc, argv)
{
    if (argc > 4 && QByteArray(argv[1]) == "--program") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return RunProgram(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]),
                          QString::fromLocal8Bit(argv[4]));
    }
    return RunGuiBenchmarks(argc, argv);
}
