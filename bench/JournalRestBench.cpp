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
//  - ReadPeakWithJournalAtBound: how far one read raises the peak resident
//    memory, in a process of its own, against the file's size, with a
//    journal of images near its bound (16 MB) beside the file, and without
//    a journal (goal at most 1.5 with it);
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
//    (events_after_read_ms, the longest such turn).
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

void BM_ReadPeakWithJournalAtBound(benchmark::State &state)
{
    TBenchDocumentLists data;
    PlaceInvoices();
    const QString file = InvoicesList()->FileName;
    const auto peakOfRead = [] {
        return bench::PeakRiseInChild([] {}, [] {
            FreeDocumentLists();
            StartDocumentLists();
            InvoicesList()->Relock();
        });
    };
    qint64 without = 0, with = 0, journal = 0;
    for (auto _ : state) {
        without = peakOfRead();
        NewRun();
        journal = FillJournalNearBound();
        FreeDocumentLists();
        with = peakOfRead();
        PlaceInvoices();
    }
    const double size = double(QFileInfo(file).size());
    state.counters["file_MB"] = size / 1e6;
    state.counters["journal_MB"] = double(journal) / 1e6;
    state.counters["peak_per_file"] = double(with) / size;
    state.counters["peak_per_file_without_journal"] = double(without) / size;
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
    int folded = 0;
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
        folding = PageWhile([&] {
            const TFoldStep step = FoldJournalsStep(8000000);
            folded += step == TFoldStep::Folded;
            return step == TFoldStep::Working;
        });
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
    state.counters["folded"] = folded;
    state.counters["longest_freeze_without_fold_ms"] = alone.LongestFreezeMs;
    state.counters["events_after_read_ms"] = settleMs;
}

} // namespace

BENCHMARK(BM_FirstOkAfterTakeOver)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_WholeFileSave)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_EndOfReadOnlyRun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ReadPeakWithJournalAtBound)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FoldWhilePaging)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
