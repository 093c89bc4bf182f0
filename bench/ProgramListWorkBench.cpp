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
//    and backup): until both lists are committed ("moved": the documents).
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
#include "documents/ModulFaktury.h"
#include "shell/MainMorwek.h"
#include "shell/Startup.h"
#include "ui/FlatTabSet.h"
#include "ui/VqxApplication.h"
#include "ui/VqxGrid.h"
#include "app/GridService.h"
#include "app/SteppedListing.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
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
        // A command over the whole listing, timed from its call to its
        // return: the file it writes tells its size.
        const auto onWholeListing = [&](const std::function<void()> &command,
                                        const std::function<QString()> &size) {
            if (stage == 0) {
                if (!ReadWhole() || !clickFaktury())
                    return;
                stage = 1;
                return;
            }
            if (stage != 1 || !listedWhole())
                return;
            stage = 2;
            poll.stop();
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
        if (mode == "archive") {
            static qsizetype moved = -1;
            onWholeListing(
                [&] {
                    // The middle of the documents' dates: about half of them go.
                    tVqxList *list = InvoicesList();
                    std::vector<double> dates;
                    dates.reserve(size_t(list->RawCount()));
                    for (qsizetype i = 0; i < list->RawCount(); ++i)
                        if (auto *d = dynamic_cast<TCustomFaktura *>(list->RawItem(i)))
                            dates.push_back(d->IssueDate());
                    std::nth_element(dates.begin(), dates.begin() + qsizetype(dates.size() / 2), dates.end());
                    const double middle = dates.empty() ? 0 : dates[dates.size() / 2];
                    moved = MoveInvoicesToArchive([middle](const TCustomFaktura &d) { return d.IssueDate() < middle; });
                },
                [] { return QStringLiteral("moved=%1").arg(moved); });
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
                QTimer::singleShot(0, main, [&] {
                    probe.Start();
                    start = Clock::now();
                    try {
                        auto *action = module->findChild<QAction *>(QStringLiteral("Posortujfakturywgnumeru1"));
                        if (!action)
                            throw std::runtime_error("no sort command in the menu");
                        action->trigger();
                    } catch (...) {
                        done(QStringLiteral("freeze_ms=-1\n"));
                        return;
                    }
                    stage = 4;
                    poll.start(20);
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

MORWEK_BENCH_MAIN(argc, argv)
{
    if (argc > 4 && QByteArray(argv[1]) == "--program") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return RunProgram(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]),
                          QString::fromLocal8Bit(argv[4]));
    }
    return RunGuiBenchmarks(argc, argv);
}
