// The journal at rest beside the invoices file, at 100,000 real-looking
// invoices (bench/BenchInvoices.h) read through the program's own files,
// each figure against S, SQLite's read of the same rows in the same run
// (DocumentsInvoices/FreshReadFromSqlite, in a process of its own):
//  - FirstOkAfterTakeOver: a run records a payment (its OK journals the
//    invoice), ends; the next run reads the file with that journal (taking it
//    over) and records a payment: the time of that OK's commit (goal at most
//    0.02 S), and whether it wrote the file whole (full_saves: none wanted).
//    WholeFileSave beside it: the whole file written, which that OK cost
//    before the journal taken over counted as this copy's own;
//  - EndOfReadOnlyRun: a run that only read the file with its journal ends
//    (the save of the program's end): its time, and whether anything was
//    written (written: 0 wanted);
//  - ReadPeakWithJournalAtBound: how far the start's read of the invoices
//    (in slices, as the start page reads them) raises the peak resident
//    memory, in a fresh process of this program (started anew, nothing of
//    another read's heap), against the file's size, with a journal of images
//    near its bound (16 MB) beside the file (peak_per_file, goal at most
//    1.5), without a journal, and of the file that journal was then folded
//    into (the same documents, no journal); what each read left resident
//    (held_per_file...: with the journal no more than of the file it was
//    folded into, held_over_folded_MB), the documents a read put in the
//    retire bin (retired: none wanted) and the read's time against S;
//  - OkWithJournalAtBound: a run whose journal was left near its bound (the
//    idle fold did not run yet) records a payment: the time of that OK's
//    commit (goal at most 0.02 S) and whether it wrote the file whole
//    (full_saves: none wanted);
//  - FoldWhilePaging: the journal at its bound folded into the file in the
//    background, as the idle program does (parts of 8 ms from a timer, the
//    file written by a thread of its own), while the user pages through the
//    list (40 rows every 15 ms): the longest the event loop stood still
//    (longest_freeze_ms, goal at most 0.02 S) and when that began
//    (freeze_at_s), the longest part (longest_part_ms) and turn of the
//    paging (longest_paging_ms), how long the fold took in all (fold_s),
//    and the longest standstill of the same paging as long without a fold
//    (longest_freeze_without_fold_ms: what the machine's load alone costs);
//    the events a new run's read leaves are handled before either begins
//    (events_after_read_ms, the longest such turn), and the folds put in
//    place (folded: 1 wanted), however the fold's end was taken in.
//
// --fresh-read FOLDER is the fresh process of ReadPeakWithJournalAtBound.
//
//   morwek_bench --suite=JournalRest [--benchmark_filter=...]
#include "BenchDocumentLists.h"
#include "BenchFileLoad.h"
#include "BenchInvoices.h"
#include "GuiBenchMain.h"
#include "core/Money.h"
#include "data/DataCommit.h"
#include "data/DataLists.h"
#include "data/JournalFold.h"
#include "data/ListJournal.h"
#include "data/SmallRows.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "platform/AtomicFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kInvoices = 100000;

double SMs()
{
    static const std::vector<double> reads = bench::SqliteInvoiceReadsMs(kInvoices);
    return reads.empty() ? 0 : bench::Median(reads);
}

void ReportAgainstS(benchmark::State &state, const char *name, double ms)
{
    state.counters[std::string(name) + "_ms"] = ms;
    if (SMs() > 0)
        state.counters[std::string(name) + "_per_S"] = ms / SMs();
    state.counters["S_ms"] = SMs();
}

// The identity's invoices file: the 100,000 invoices as written once per
// process, the lists started afresh on it (a new run of the program).
void PlaceInvoices()
{
    FreeDocumentLists();
    const QString file = CurrentIdentityFolder + QStringLiteral("Faktury.dat");
    QFile::remove(file);
    QFile::remove(JournalNameOf(file));
    QFile::copy(bench::RealInvoicesFile(kInvoices), file);
    StartDocumentLists();
}

// A new run: the lists given up and started again, the invoices read as the
// module shows them (holding their lock).
void NewRun()
{
    FreeDocumentLists();
    FreeRetiredObjects();
    StartDocumentLists();
    InvoicesList()->Relock();
}

// Payments of 1 zł recorded on count invoices from first on, as the
// payments dialog's OK records them, and committed as that OK commits them.
bool RecordPayments(int first, int count)
{
    tVqxList *invoices = InvoicesList();
    for (int i = first; i < first + count; ++i) {
        auto *doc = dynamic_cast<TCustomFaktura *>(invoices->GetItem(i % kInvoices));
        if (!doc)
            return false;
        doc->Wplaty().Add(
            NewWplata(QStringLiteral(u"dopłata"), Money::FromInteger(1), doc->IssueDate() + 1, false, false, true)
                .release());
    }
    return CommitChangedData();
}

void BM_FirstOkAfterTakeOver(benchmark::State &state)
{
    TBenchDocumentLists data;
    PlaceInvoices();
    const QString file = InvoicesList()->FileName;
    int next = 0, fullSaves = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        NewRun();
        if (!RecordPayments(next++, 1)) {
            state.SkipWithError("no payment recorded");
            return;
        }
        NewRun();
        const TFileStamp read = FileStampOf(file);
        QElapsedTimer timer;
        timer.start();
        const bool paid = RecordPayments(next++, 1);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!paid) {
            state.SkipWithError("no payment recorded");
            return;
        }
        fullSaves += FileStampOf(file) == read ? 0 : 1;
        ms.push_back(seconds * 1e3);
        state.SetIterationTime(seconds);
    }
    ReportAgainstS(state, "ok", bench::Median(ms));
    state.counters["full_saves"] = fullSaves;
    state.counters["file_MB"] = double(QFileInfo(file).size()) / 1e6;
}

void BM_WholeFileSave(benchmark::State &state)
{
    TBenchDocumentLists data;
    PlaceInvoices();
    NewRun();
    std::vector<double> ms;
    for (auto _ : state) {
        InvoicesList()->MarkModified();
        QElapsedTimer timer;
        timer.start();
        if (!InvoicesList()->Save()) {
            state.SkipWithError("not saved");
            return;
        }
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.SetIterationTime(ms.back() / 1e3);
    }
    ReportAgainstS(state, "save", bench::Median(ms));
}

void BM_EndOfReadOnlyRun(benchmark::State &state)
{
    TBenchDocumentLists data;
    PlaceInvoices();
    const QString file = InvoicesList()->FileName;
    int next = 0, written = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        NewRun();
        if (!RecordPayments(next++, 1)) {
            state.SkipWithError("no payment recorded");
            return;
        }
        // The run that only reads: the journal taken over, then its end.
        NewRun();
        const TFileStamp before = FileStampOf(file), journal = FileStampOf(JournalNameOf(file));
        QElapsedTimer timer;
        timer.start();
        SaveAllLists(TJournalled::Leave);
        InvoicesList()->Unlock();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        written += FileStampOf(file) == before && FileStampOf(JournalNameOf(file)) == journal ? 0 : 1;
        state.SetIterationTime(ms.back() / 1e3);
    }
    ReportAgainstS(state, "end", bench::Median(ms));
    state.counters["written"] = written;
}

// The journal beside the file filled with images of payments recorded up to
// near its bound (a thousand invoices an OK).
qint64 FillJournalNearBound()
{
    const QString journal = JournalNameOf(InvoicesList()->FileName);
    int next = 0;
    while (QFileInfo(journal).size() < JournalLimitBytes - (qint64(3) << 19))
        if (!RecordPayments(next, 1000) || (next += 1000) > kInvoices)
            break;
    return QFileInfo(journal).size();
}

// What the fresh process of a read measured (Peak -1: nothing).
struct TFreshRead {
    double Peak = -1, Held = -1, Ms = -1, Docs = -1, Retired = -1;
};

// The identity's invoices (and their journal) read by a new run of this
// program, in a process of its own; the lists of this one are given up
// first (their locks with them).
TFreshRead FreshRead()
{
    FreeDocumentLists();
    const QByteArray out = bench::RunChild({QStringLiteral("--fresh-read"), CurrentIdentityFolder});
    TFreshRead read;
    read.Peak = bench::Figure(out, "peak_rise");
    read.Held = bench::Figure(out, "held_rise");
    read.Ms = bench::Figure(out, "seconds") * 1e3;
    read.Docs = bench::Figure(out, "docs");
    read.Retired = bench::Figure(out, "retired");
    return read;
}

void BM_ReadPeakWithJournalAtBound(benchmark::State &state)
{
    TBenchDocumentLists data;
    PlaceInvoices();
    const QString file = InvoicesList()->FileName;
    TFreshRead without, with, folded;
    qint64 journal = 0;
    int expected = 0;
    for (auto _ : state) {
        without = FreshRead();
        NewRun();
        journal = FillJournalNearBound();
        expected = InvoicesList()->RawCount();
        with = FreshRead();
        // The same documents in the file alone: the journal folded in.
        NewRun();
        InvoicesList()->MarkModified();
        if (!InvoicesList()->Save() || QFileInfo::exists(JournalNameOf(file))) {
            state.SkipWithError("the journal was not folded in");
            return;
        }
        folded = FreshRead();
        PlaceInvoices();
    }
    if (without.Peak <= 0 || with.Peak <= 0 || folded.Peak <= 0 || with.Docs != expected ||
        without.Docs != kInvoices || folded.Docs != expected || journal < JournalLimitBytes / 2) {
        state.SkipWithError("a fresh read measured nothing, or read other documents than were stored");
        return;
    }
    const double size = double(QFileInfo(file).size());
    state.counters["file_MB"] = size / 1e6;
    state.counters["journal_MB"] = double(journal) / 1e6;
    state.counters["peak_per_file"] = with.Peak / size;
    state.counters["peak_per_file_without_journal"] = without.Peak / size;
    state.counters["peak_per_file_folded"] = folded.Peak / size;
    state.counters["held_per_file"] = with.Held / size;
    state.counters["held_per_file_without_journal"] = without.Held / size;
    state.counters["held_per_file_folded"] = folded.Held / size;
    state.counters["held_over_folded_MB"] = (with.Held - folded.Held) / 1e6;
    state.counters["retired"] = with.Retired;
    ReportAgainstS(state, "read", with.Ms);
}

// The fresh process of BM_ReadPeakWithJournalAtBound: --fresh-read FOLDER
// reads the invoices of the identity folder FOLDER as a new run's start page
// does (in slices, then held by the module), and prints its figures as
// "key=value" lines: the rise of the peak and of the resident memory, the
// read's time, the documents read and those waiting in the retire bin.
int RunFreshRead(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TBenchDocumentLists data;
    FreeDocumentLists();
    CurrentIdentityFolder = QString::fromLocal8Bit(argv[2]);
    StartDocumentLists();
    bench::ResetPeak();
    const qint64 before = bench::StatusBytes("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    tVqxList *invoices = InvoicesList();
    if (invoices->StartSlicedLoad())
        while (invoices->SlicedLoadPending())
            invoices->ContinueSlicedLoad(25'000'000);
    invoices->Relock();
    const double seconds = bench::Seconds(start);
    std::printf("seconds=%.6f\npeak_rise=%lld\nheld_rise=%lld\ndocs=%lld\nretired=%lld\n", seconds,
                static_cast<long long>(bench::StatusBytes("VmHWM:") - before),
                static_cast<long long>(bench::StatusBytes("VmRSS:") - before),
                static_cast<long long>(invoices->RawCount()), static_cast<long long>(RetiredObjectCount()));
    // What was read is not freed one object at a time: the process ends.
    std::fflush(stdout);
    _exit(0);
}

// The journal filled up to just under its bound (payments of fifty invoices
// an OK past those of FillJournalNearBound): how many payments the next OK
// records to pass the bound (0: the journal did not grow as expected).
int FillJournalToBound()
{
    const QString journal = JournalNameOf(InvoicesList()->FileName);
    FillJournalNearBound();
    qint64 size = QFileInfo(journal).size(), image = 2000;
    for (int next = 30000; size + 50 * image < JournalLimitBytes; next += 50) {
        if (!RecordPayments(next, 50) || QFileInfo(journal).size() <= size)
            return 0;
        image = (QFileInfo(journal).size() - size) / 50;
        size = QFileInfo(journal).size();
    }
    return int((JournalLimitBytes - size) / qMax<qint64>(image, 1)) + 1;
}

// An OK while the journal the last run left lies at its bound, before the
// idle fold ran: the time of its commit, and whether it wrote the file whole.
void BM_OkWithJournalAtBound(benchmark::State &state)
{
    TBenchDocumentLists data;
    PlaceInvoices();
    const QString file = InvoicesList()->FileName;
    const QString journal = JournalNameOf(file);
    int fullSaves = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        NewRun();
        const int toPass = FillJournalToBound();
        NewRun();
        const TFileStamp read = FileStampOf(file);
        QElapsedTimer timer;
        timer.start();
        const bool paid = toPass > 0 && RecordPayments(60000, toPass);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!paid || (FileStampOf(file) == read && QFileInfo(journal).size() <= JournalLimitBytes)) {
            state.SkipWithError("no payment recorded, or the OK did not take the journal past its bound");
            return;
        }
        fullSaves += FileStampOf(file) == read ? 0 : 1;
        ms.push_back(seconds * 1e3);
        state.SetIterationTime(seconds);
        PlaceInvoices();
    }
    ReportAgainstS(state, "ok", bench::Median(ms));
    state.counters["full_saves"] = fullSaves;
}

// The user pages through the invoices (40 rows every 15 ms) for as long as
// fold (called every 4 ms) answers true: the longest the event loop stood
// still past a turn of the paging, the longest turn of the paging itself
// and of fold, and when the longest standstill began (seconds from the
// start).
struct TPagingRun {
    double LongestFreezeMs = 0, LongestPagingMs = 0, LongestPartMs = 0, FreezeAtS = 0, Seconds = 0;
};
TPagingRun PageWhile(const std::function<bool()> &fold)
{
    TPagingRun run;
    QElapsedTimer all, sinceTurn;
    all.start();
    sinceTurn.start();
    QTimer paging, parts;
    qsizetype row = 0;
    QObject::connect(&paging, &QTimer::timeout, [&] {
        // The user pages on: 40 rows of the list shown.
        const double freeze = double(sinceTurn.nsecsElapsed()) / 1e6 - 15;
        if (freeze > run.LongestFreezeMs) {
            run.LongestFreezeMs = freeze;
            run.FreezeAtS = double(all.nsecsElapsed()) / 1e9 - (freeze + 15) / 1e3;
        }
        sinceTurn.restart();
        tVqxList *invoices = InvoicesList();
        for (int i = 0; i < 40; ++i, ++row)
            if (auto *doc = dynamic_cast<TCustomFaktura *>(invoices->GetItem(row % invoices->Count())))
                benchmark::DoNotOptimize(doc->GetGrossTotal());
        run.LongestPagingMs = std::max(run.LongestPagingMs, double(sinceTurn.nsecsElapsed()) / 1e6);
    });
    QObject::connect(&parts, &QTimer::timeout, [&] {
        QElapsedTimer part;
        part.start();
        const bool more = fold();
        run.LongestPartMs = std::max(run.LongestPartMs, double(part.nsecsElapsed()) / 1e6);
        if (!more)
            QCoreApplication::exit(0);
    });
    paging.start(15);
    parts.start(4);
    QCoreApplication::exec();
    run.Seconds = double(all.nsecsElapsed()) / 1e9;
    return run;
}

void BM_FoldWhilePaging(benchmark::State &state)
{
    TBenchDocumentLists data;
    PlaceInvoices();
    TPagingRun folding, alone;
    quint64 folded = 0;
    double settleMs = 0;
    // A new run's read leaves work for the event loop's first turns (what
    // the read gave up is freed there): done before the paging begins, and
    // timed apart, so that the standstills measured are the fold's.
    const auto settle = [&settleMs] {
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settleMs = std::max(settleMs, double(timer.nsecsElapsed()) / 1e6);
    };
    for (auto _ : state) {
        NewRun();
        FillJournalNearBound();
        NewRun();
        settle();
        // The paging itself may take the fold's end in (the list it pages
        // waits for the putting in place): counted however it was taken.
        const quint64 foldsBefore = JournalFoldsDone();
        folding = PageWhile([&] { return FoldJournalsStep(8000000) == TFoldStep::Working; });
        folded += JournalFoldsDone() - foldsBefore;
        state.SetIterationTime(folding.Seconds);
        // The same paging as long without a fold, after a new run as well:
        // how long this machine lets the loop stand still on its own.
        NewRun();
        settle();
        QElapsedTimer control;
        control.start();
        alone = PageWhile([&] { return double(control.nsecsElapsed()) / 1e9 < folding.Seconds; });
    }
    ReportAgainstS(state, "longest_freeze", folding.LongestFreezeMs);
    state.counters["longest_part_ms"] = folding.LongestPartMs;
    state.counters["longest_paging_ms"] = folding.LongestPagingMs;
    state.counters["freeze_at_s"] = folding.FreezeAtS;
    state.counters["fold_s"] = folding.Seconds;
    state.counters["folded"] = double(folded);
    state.counters["longest_freeze_without_fold_ms"] = alone.LongestFreezeMs;
    state.counters["events_after_read_ms"] = settleMs;
}

} // namespace

BENCHMARK(BM_FirstOkAfterTakeOver)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_WholeFileSave)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_EndOfReadOnlyRun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ReadPeakWithJournalAtBound)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OkWithJournalAtBound)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_FoldWhilePaging)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

MORWEK_BENCH_MAIN(argc, argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--fresh-read")
        return RunFreshRead(argc, argv);
    return RunGuiBenchmarks(argc, argv);
}
