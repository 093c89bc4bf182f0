// The invoices module and the new VAT invoice dialog. The module's figures
// are taken with invoices as a user's file holds them (bench/BenchInvoices.h:
// three lines of their own prices and rates, one payment, a buyer each,
// dates over the year), read from the program's data file, at 1,000, 10,000
// and 100,000 invoices (1,000,000 too with MORWEK_BENCH_MILLION=1 in the
// environment: writing and reading that file takes minutes):
//  - Opened: the module made, shown and drawn once, first after the file was
//    read (what a user waits for after a click on its tab); its counter
//    "added_pct" is the heap the open module holds, in per cent of the file;
//  - OpenedDuringStartRead: the module opened while the start page reads
//    the file in slices, to its first screen (and on to the whole list);
//  - Refreshed: RefreshList with every invoice in the period, and with the
//    current month; RefreshAfterChange: one invoice's value changed before
//    each listing (as after a payment recorded), RefreshAfterBuyerChange: one
//    invoice's buyer changed (as after an invoice edited),
//    RefreshAfterRead: every invoice changed (as after the file was read
//    again: nothing kept serves);
//  - NestedEditorOpened: the document editor opened inside another form's
//    step on one of the 100,000 invoices, the module shown: the longest the
//    window stood still until the editor turns its loop, and after its
//    Anuluj put the document back ("freeze_max_ms", "cancel_freeze_max_ms",
//    against S measured in the row: "freeze_max_per_S", goal at most 0.02);
//  - FirstSortBy*: the first click on the title of the number, buyer, date
//    or gross column after the module opened (FirstSortBy*AfterALook: the
//    file read anew, and the click a second after the module opened;
//    FirstSortByBuyerAfterRead: the file read anew, the click at once, as
//    the first click of a run); SortAfterListingBy*: a click
//    after the list was made again (a refresh); SortReplayBy*: a click on
//    the column sorted last (the other direction), each to grow as n log n;
//  - PeakInUse: the module opened, its list made again 15 times and sorted
//    40 times (by number, buyer, date and gross amount, each way), each time
//    in a process of its own whose invoices file was just read and which
//    drew a window of text before, as the program's start page has: counter
//    "peak_per_file" is how far that raises the peak resident memory above
//    what the read list holds, against the file's size (the sorts' keys and
//    ranks are most of it); it runs first, so nothing a sort of another
//    benchmark kept serves;
//  - HeldAfterReadsAgain: the invoices file read again thirty times during
//    a run (as after another copy's change or a step taken back), in a
//    process of its own whose list was just read and whose module shows it,
//    each read followed by the event loop turning with the idle tick's rest
//    point between its turns (the module lists the list anew; FreeRetiredAtRest
//    lets what the list gave up go, freed in slices, the memory given back):
//    the process's resident memory after the first and after the thirtieth
//    read again ("rss_1_MB", "rss_30_MB", their ratio "rss_30_per_1", goal
//    at most 1.2), what stays resident against the file ("held_per_file"),
//    how far the peak rose over the thirty ("peak_per_file", the fresh read's
//    bound: 1.5), and the longest the window stood still after a read
//    ("freeze_max_ms", and against S, FreshReadFromSqlite of the same count
//    measured in the row: "freeze_max_per_S", goal at most 0.02);
//  - Easy*: the module opened and refreshed with the easier data of whole
//    prices of 500 kinds, one rate and one date, made in memory (beside the
//    above, it shows what distinct values cost);
// the dialog made and shown with 20,000 goods and 20,000 contractors (and
// 1,000 / 100,000 of each); OK of a 10-line invoice into a list of 100,000;
//  - FirstSortByBuyerFreshProcess: the first click on the buyer's title in
//    a program started afresh (a process of its own reads the file, draws
//    a window of text as the start page does, opens the module and clicks
//    the title at once: what the program works out after the read and is
//    not done yet is waited for within the click, the window answering);
//    timed until the rows show sorted, "freeze_ms" (the median) and
//    "freeze_max_ms" the longest the window stood still meanwhile
//    (bench/FreezeProbe.h); *Varied: on invoices as varied as a
//    user's (bench/BenchInvoices.h: nearly every buyer a name of its own,
//    long names, legal forms, quotes, Polish letters; one to seven lines);
//  - FreshReadFromFile: the invoices list read from its data file in a
//    process of its own (this benchmark started again for the read alone,
//    so the figures are the same whatever ran before), as at start; "peak_per_file" is how far the read raised the peak resident
//    memory, against the file's size ("held_per_file": what stays resident
//    once read); FreshReadFromSqlite: the same
//    documents (lines and payments too) read from SQLite the same way, its
//    peak also against the data file's size, "same_as_file" 1 when every
//    document read back is stored as the file's (built with SQLite only);
//    *Varied: both on the varied invoices (the SQLite read is the yardstick
//    of the varied click).
//
// Goals at 100,000 invoices (one core: taskset -c N): opened < 300 ms with
// at most +50 % of the file's size, and while in use a peak at most half
// the file's size above the read list; refreshed < 100 ms, after a buyer
// changed < 100 ms, after a read < 200 ms; each click < 100 ms; the dialog
// < 100 ms at 20,000; a fresh read's peak at most 1.5 times the file.
#include "BenchDocumentLists.h"
#include "BenchParties.h"
#include "BenchRestPoint.h"
#include "BenchFileLoad.h"
#include "BenchInvoices.h"
#include "FreezeProbe.h"
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericSlotAccess.h"
#include "data/DataCommit.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "data/VqxStream.h"
#include "documents/DocumentLists.h"
#include "documents/EdycjaFaktury.h"
#include "documents/Faktura.h"
#include "documents/ModulFaktury.h"
#include "documents/NowaFaktura.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelTowary.h"
#include "documents/TowaryItem.h"
#include "app/GridService.h"
#include "app/HeldListObjects.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/DialogSeam.h"
#include "ui/VqxForm.h"
#include "ui/VqxGrid.h"
#ifdef MORWEK_BENCH_SQLITE
#include "BenchSqlite.h"
#endif

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using TBenchData = TBenchDocumentLists;

// The benchmark's easier invoices: count of three lines, whole prices of 500
// kinds, one rate, one date; monthsBack spreads them over that many months
// back from today (0: all today).
void FillInvoices(int monthsBack, int count = 100000)
{
    tVqxList *list = InvoicesList();
    for (int i = 0; i < count; ++i) {
        auto *doc = new TFaktura;
        doc->SetNumber(QStringLiteral("FV/%1/2007").arg(i));
        doc->SetVatInvoice(true);
        doc->SetPaid(i % 3 == 0);
        doc->SetIssueDate(Today() - (monthsBack ? (i % monthsBack) * 31 : 0));
        doc->SetDueDate(doc->IssueDate() + 14);
        // The buyer as a read file gives it: kept texts, not a record given
        // out to be changed (TSharedDane::Edit).
        TDane buyer;
        buyer.Firma = QStringLiteral(u"Zakład nr %1").arg(i % 5000);
        buyer.Nazwa = buyer.Firma;
        buyer.Adres = QStringLiteral(u"ul. Długa %1").arg(i % 200 + 1);
        buyer.Kod = QStringLiteral("31-001");
        buyer.Miasto = QStringLiteral(u"Kraków");
        buyer.NIP = QStringLiteral("526-%1-12-46").arg(i % 1000, 3, 10, QLatin1Char('0'));
        doc->DaneKontrahenta = std::move(buyer);
        AddBenchLines(*doc, i);
        list->AddRaw(doc);
    }
}

// The real-looking invoices of that count read from their data file into
// the invoices list, in place of what it held (as the program reads it).
void ReadInvoices(int count)
{
    InvoicesList()->Clear();
    FreeRetiredObjects();
    InvoicesList()->LoadFromFile(bench::RealInvoicesFile(count), false);
}

// Each timed step's wall time, reported as the median and range of the
// iterations (counters in ms: "med", "min", "max").
class TSteps {
public:
    template <class Step> void Time(Step step)
    {
        const auto start = std::chrono::steady_clock::now();
        step();
        m_times.push_back(bench::Seconds(start) * 1e3);
    }
    void Add(double ms) { m_times.push_back(ms); }
    void Report(benchmark::State &state) const
    {
        if (m_times.empty())
            return;
        state.counters["med"] = bench::Median(m_times);
        state.counters["min"] = *std::min_element(m_times.begin(), m_times.end());
        state.counters["max"] = *std::max_element(m_times.begin(), m_times.end());
    }

private:
    std::vector<double> m_times;
};

enum class TData { Real, Easy };

void FillData(TData data, int count)
{
    if (data == TData::Real)
        ReadInvoices(count);
    else
        FillInvoices(0, count);
}

enum class TChange { None, Value, Buyer, All };

void RefreshBench(benchmark::State &state, bool oneMonth, TChange changeFirst = TChange::None,
                  TData kind = TData::Real)
{
    TBenchData data;
    FillData(kind, oneMonth ? 100000 : int(state.range(0)));
    TeModulFaktury module;
    module.resize(1200, 800);
    module.show();
    if (oneMonth)
        module.belka->SelectMonth();
    TCustomFaktura *changed = AsFaktura(InvoicesList()->RawItem(0));
    int change = 0;
    TSteps steps;
    for (auto _ : state) {
        if (changeFirst != TChange::None) {
            state.PauseTiming();
            if (changeFirst == TChange::Value) {
                changed->SetFreeText(QString::number(++change));
            } else if (changeFirst == TChange::All) {
                for (qsizetype i = 0, count = InvoicesList()->RawCount(); i < count; ++i)
                    NoteChangeOf(InvoicesList()->RawItem(i));
            } else {
                TDane buyer = changed->DaneKontrahenta;
                buyer.Adres = QString::number(++change);
                changed->DaneKontrahenta = std::move(buyer);
            }
            state.ResumeTiming();
        }
        steps.Time([&] { module.RefreshList(); });
        benchmark::DoNotOptimize(module.sg->RowCount());
    }
    steps.Report(state);
    state.counters["rows"] = module.sg->RowCount() - 2;
}

void BM_RefreshAllInPeriod(benchmark::State &state) { RefreshBench(state, false); }
void BM_RefreshOneMonth(benchmark::State &state) { RefreshBench(state, true); }
void BM_RefreshAfterChange(benchmark::State &state) { RefreshBench(state, false, TChange::Value); }
void BM_RefreshAfterBuyerChange(benchmark::State &state) { RefreshBench(state, false, TChange::Buyer); }
void BM_RefreshAfterRead(benchmark::State &state) { RefreshBench(state, false, TChange::All); }
void BM_EasyRefreshAllInPeriod(benchmark::State &state) { RefreshBench(state, false, TChange::None, TData::Easy); }

// A module made, shown and drawn, with everything it posted done.
std::unique_ptr<TeModulFaktury> OpenModule()
{
    auto module = std::make_unique<TeModulFaktury>();
    module->resize(1200, 800);
    module->show();
    QApplication::processEvents();
    return module;
}

// The module made, shown and drawn: from the click on its tab to the list on
// the screen, each time first after the file was read (the easy data: after
// every document was marked changed).
void OpenedBench(benchmark::State &state, TData kind)
{
    TBenchData data;
    const int count = int(state.range(0));
    FillData(kind, count);
    int rows = 0;
    double added = 0;
    TSteps steps;
    for (auto _ : state) {
        state.PauseTiming();
        if (kind == TData::Real) {
            ReadInvoices(count);
        } else {
            for (qsizetype i = 0, n = InvoicesList()->RawCount(); i < n; ++i)
                NoteChangeOf(InvoicesList()->RawItem(i));
        }
        const qint64 before = bench::HeapBytes();
        state.ResumeTiming();
        std::unique_ptr<TeModulFaktury> module;
        steps.Time([&] { module = OpenModule(); });
        state.PauseTiming();
        rows = module->sg->RowCount() - 2;
        added = double(bench::HeapBytes() - before);
        module.reset();
        state.ResumeTiming();
    }
    steps.Report(state);
    state.counters["rows"] = rows;
    state.counters["added_MB"] = added / 1e6;
    if (kind == TData::Real)
        state.counters["added_pct"] = 100.0 * added / double(QFileInfo(bench::RealInvoicesFile(count)).size());
}

// The module opened right after the start, while the start page reads the
// invoices file in slices (one slice of the start page's read done): from the
// click to the first screen on it (what the program's "OK OtwartoModuł" line
// times); "whole_ms": on to the listing of the whole list, the module going
// on with the read.
void BM_OpenedDuringStartRead(benchmark::State &state)
{
    TBenchData data;
    const int count = int(state.range(0));
    ReadInvoices(count);
    tVqxList *invoices = InvoicesList();
    int rows = 0;
    std::vector<double> whole;
    TSteps steps;
    for (auto _ : state) {
        state.PauseTiming();
        invoices->Unload();
        FreeRetiredObjects();
        invoices->StartSlicedLoad();
        invoices->ContinueSlicedLoad(15'000'000);
        state.ResumeTiming();
        std::unique_ptr<TeModulFaktury> module;
        const auto start = std::chrono::steady_clock::now();
        steps.Time([&] { module = OpenModule(); });
        state.PauseTiming();
        rows = module->sg->RowCount() - 2;
        while (invoices->NotLoaded() || module->sg->RowCount() - 2 < count)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        whole.push_back(bench::Seconds(start) * 1e3);
        module.reset();
        state.ResumeTiming();
    }
    steps.Report(state);
    state.counters["first_rows"] = rows;
    state.counters["whole_ms"] = bench::Median(whole);
}

void BM_Opened(benchmark::State &state) { OpenedBench(state, TData::Real); }
void BM_EasyOpened(benchmark::State &state) { OpenedBench(state, TData::Easy); }

// A click on a column's title: the sort and what the grid service does after
// it (the running numbers). First: the first click after the module opened
// (a module opened anew for each); AfterListing: a click after the list was
// made again; Replay: a click on the column sorted last, the other way.
// FirstAfterALook: as First, the module left to itself for a second first
// (a user looking at the list before the click: what the module prepares
// meanwhile is ready).
// FirstAfterRead: as First, with the file read anew before each opening
// (nothing a sort placed before serves: the first click of a run).
enum class TClick { First, FirstAfterALook, FirstAfterRead, AfterListing, Replay };

void Click(TeModulFaktury &module, int col, bool ascending)
{
    module.sg->SortByColumn(col, ascending);
    stdClickSort(module.sg);
    QApplication::processEvents();
}

void SortBench(benchmark::State &state, int col, TClick click)
{
    TBenchData data;
    ReadInvoices(int(state.range(0)));
    std::unique_ptr<TeModulFaktury> module = OpenModule();
    bool ascending = true;
    if (click == TClick::Replay)
        Click(*module, col, ascending);
    TSteps steps;
    for (auto _ : state) {
        state.PauseTiming();
        if (click == TClick::First || click == TClick::FirstAfterALook || click == TClick::FirstAfterRead) {
            module.reset();
            // Every body read anew: nothing ranked in a sort before serves.
            if (click != TClick::First)
                ReadInvoices(int(state.range(0)));
            module = OpenModule();
            if (click == TClick::FirstAfterALook) {
                QElapsedTimer look;
                look.start();
                while (look.elapsed() < 1000)
                    QApplication::processEvents(QEventLoop::AllEvents, 50);
            }
        } else if (click == TClick::AfterListing) {
            module->RefreshList();
            QApplication::processEvents();
        }
        ascending = !ascending;
        state.ResumeTiming();
        steps.Time([&] { Click(*module, col, ascending); });
    }
    steps.Report(state);
    state.counters["rows"] = module->sg->RowCount() - 2;
}

void BM_FirstSortByNumber(benchmark::State &state) { SortBench(state, 1, TClick::First); }
void BM_FirstSortByBuyer(benchmark::State &state) { SortBench(state, 4, TClick::First); }
void BM_FirstSortByDate(benchmark::State &state) { SortBench(state, 5, TClick::First); }
void BM_FirstSortByGross(benchmark::State &state) { SortBench(state, 8, TClick::First); }
void BM_FirstSortByNumberAfterALook(benchmark::State &state) { SortBench(state, 1, TClick::FirstAfterALook); }
void BM_FirstSortByBuyerAfterALook(benchmark::State &state) { SortBench(state, 4, TClick::FirstAfterALook); }
void BM_FirstSortByBuyerAfterRead(benchmark::State &state) { SortBench(state, 4, TClick::FirstAfterRead); }
void BM_SortAfterListingByNumber(benchmark::State &state) { SortBench(state, 1, TClick::AfterListing); }
void BM_SortAfterListingByBuyer(benchmark::State &state) { SortBench(state, 4, TClick::AfterListing); }
void BM_SortAfterListingByDate(benchmark::State &state) { SortBench(state, 5, TClick::AfterListing); }
void BM_SortAfterListingByGross(benchmark::State &state) { SortBench(state, 8, TClick::AfterListing); }
void BM_SortReplayByNumber(benchmark::State &state) { SortBench(state, 1, TClick::Replay); }
void BM_SortReplayByBuyer(benchmark::State &state) { SortBench(state, 4, TClick::Replay); }
void BM_SortReplayByDate(benchmark::State &state) { SortBench(state, 5, TClick::Replay); }
void BM_SortReplayByGross(benchmark::State &state) { SortBench(state, 8, TClick::Replay); }

// In a child process of its own (the invoices read there into the lists
// made, nothing kept by an earlier sort): how far the module in use raises
// the peak resident memory above the read list, in bytes; -1 when it could
// not be measured.
// A window of a few rows of an invoice list's cells drawn, as the program's
// start page has drawn its own before a user can open a module: the fonts
// and drawing code it first touches belong to the program, the same at any
// number of invoices, not to the module.
void DrawStartWindow()
{
    TVqxGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(21);
    for (int row = 1; row < 21; ++row) {
        grid.SetCell(row, 0, QStringLiteral("<b>FV/%1/2026</b><br>Faktura VAT").arg(row));
        grid.SetCell(row, 1, QStringLiteral(u"<b>Firma Handlowa „Żółć” %1</b><br>00-950 Warszawa").arg(row));
        grid.SetCell(row, 2, QStringLiteral("%1-05-2026").arg(row));
        grid.SetCell(row, 3, QStringLiteral("<p align=right>1 234,%1</p>").arg(row + 10));
    }
    grid.resize(800, 600);
    grid.show();
    QApplication::processEvents();
}

qint64 PeakRiseInUse(int count)
{
    return bench::PeakRiseInChild([count] {
        ReadInvoices(count);
        DrawStartWindow();
    }, [] {
        std::unique_ptr<TeModulFaktury> module = OpenModule();
        for (int i = 0; i < 15; ++i) {
            module->RefreshList();
            QApplication::processEvents();
        }
        static constexpr int kColumns[] = {1, 4, 5, 8};
        for (int i = 0; i < 40; ++i)
            Click(*module, kColumns[(i / 2) % 4], i % 2 == 0);
    });
}

void BM_PeakInUse(benchmark::State &state)
{
    TBenchData data;
    const int count = int(state.range(0));
    const double fileSize = double(QFileInfo(bench::RealInvoicesFile(count)).size());
    std::vector<double> ratios;
    for (auto _ : state) {
        const qint64 rise = PeakRiseInUse(count);
        if (rise < 0) {
            state.SkipWithError("the child process measured nothing");
            return;
        }
        ratios.push_back(double(rise) / fileSize);
    }
    state.counters["peak_per_file"] = bench::Median(ratios);
    state.counters["min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["file_MB"] = fileSize / 1e6;
}

// In a child process whose invoices were just read, the module shown and
// listing them: the file read again thirty times, each read giving the
// list's objects up to the retire bin, then the event loop turning with the
// idle tick's rest point between its turns, as the program runs, until the
// module listed the list anew and what the list gave up was freed (in
// slices) and the memory given back. The child's one figure carries, in 21
// bits each, the resident sizes in kB after the first and after the last
// read again and the longest the window stood still after a read (ms).
// Another child, the list read and nothing more, gives the resident size the
// rise is measured from.
void BM_HeldAfterReadsAgain(benchmark::State &state)
{
    TBenchData data;
    const int count = int(state.range(0));
    constexpr int kReads = 30;
    static constexpr qint64 kMask = (qint64(1) << 21) - 1;
    const double fileSize = double(QFileInfo(bench::RealInvoicesFile(count)).size());
    const std::vector<double> s = bench::SqliteInvoiceReadsMs(count, 1);
    const double sMs = s.empty() ? 0 : bench::Median(s);
    bench::TChildRun run, start;
    for (auto _ : state) {
        start = bench::RunInChild([count] { ReadInvoices(count); }, [] { return bench::StatusBytes("VmRSS:") / 1024; });
        run = bench::RunInChild([count] { ReadInvoices(count); }, [count] {
            std::unique_ptr<TeModulFaktury> module = OpenModule();
            for (int i = 0; i < 100000 && module->ListingInSteps(); ++i)
                QApplication::processEvents();
            qint64 first = 0;
            double longest = 0;
            for (int i = 0; i < kReads; ++i) {
                InvoicesList()->Clear();
                InvoicesList()->LoadFromFile(bench::RealInvoicesFile(count), false);
                longest = std::max(longest, bench::RestPointFreezeMs([&module] { return module->ListingInSteps(); }));
                if (i == 0)
                    first = bench::StatusBytes("VmRSS:") / 1024;
            }
            const qint64 last = bench::StatusBytes("VmRSS:") / 1024;
            return (std::min(first, kMask) << 42) | (std::min(last, kMask) << 21) | std::min(qint64(longest), kMask);
        });
    }
    if (run.PeakRise < 0 || run.Result < 0 || start.Result < 0) {
        state.SkipWithError("the child process measured nothing");
        return;
    }
    const double first = double((run.Result >> 42) & kMask) * 1024, last = double((run.Result >> 21) & kMask) * 1024;
    const double freeze = double(run.Result & kMask);
    state.counters["rss_1_MB"] = first / 1e6;
    state.counters["rss_30_MB"] = last / 1e6;
    state.counters["rss_30_per_1"] = last / first;
    state.counters["held_per_file"] = (last - double(start.Result) * 1024) / fileSize;
    state.counters["peak_per_file"] = double(run.PeakRise) / fileSize;
    state.counters["file_MB"] = fileSize / 1e6;
    state.counters["freeze_max_ms"] = freeze;
    state.counters["S_ms"] = sMs;
    if (sMs > 0)
        state.counters["freeze_max_per_S"] = freeze / sMs;
    bench::ReportLoad(state);
}

// The document editor opened inside another form's step (as the goods
// dossier's "Zmień" or an order's fulfilment opens it: what the editor
// changes is put back by its Anuluj, and the form's own change of the
// document stays), on the middle document of count real-looking invoices
// read from their file, the invoices module shown and listed as the
// program shows it. "freeze_max_ms": the longest the window stood still from
// the call to the editor's first turn of its own event loop (the editor
// made, and the step's image of what it may change taken); then the
// document's free text changed within the editor, as a line command
// changes it, and the editor left with Anuluj: "cancel_freeze_max_ms", the
// longest the window stood still from there to the next turn of the loop
// after the editor closed (the document put back; "put_back" 1 when it was).
// Beside S, the same invoices read from SQLite in the same run
// ("freeze_max_per_S"; goal: at most 0.02).
void BM_NestedEditorOpened(benchmark::State &state)
{
    TBenchData data;
    const int count = int(state.range(0));
    const std::vector<double> s = bench::SqliteInvoiceReadsMs(count, 1);
    const double sMs = s.empty() ? 0 : bench::Median(s);
    // The identity's own invoices file, read (and held) as the program reads
    // it: nothing of the list waits to be saved.
    FreeDocumentLists();
    const QString file = DataFilePath(7);
    QFile::remove(file);
    QFile::copy(bench::RealInvoicesFile(count), file);
    StartDocumentLists();
    InvoicesList()->Relock();
    std::unique_ptr<TeModulFaktury> module = OpenModule();
    for (int i = 0; i < 100000 && module->ListingInSteps(); ++i)
        QApplication::processEvents();
    // The editor shown as the program shows it, in a loop of its own.
    TRealDialogSeam seam;
    TDialogSeam *const previous = InstallDialogSeam(&seam);
    std::vector<double> opened, cancelled;
    bool putBack = true;
    for (auto _ : state) {
        TCustomFaktura *document = AsFaktura(InvoicesList()->RawItem(count / 2));
        const QString number = document->Number();
        const QString text = document->FreeText();
        bench::TFreezeProbe probe;
        double openMs = -1;
        // Once the editor turns its own loop: the figure, the change, Anuluj.
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *editor = qobject_cast<TVqxForm *>(QApplication::activeModalWidget());
            if (!editor || !editor->IsShownModal() || !editor->isVisible())
                return;
            poll.stop();
            openMs = probe.LongestMs();
            document->SetFreeText(text + QStringLiteral(" zmieniony"));
            probe.Restart();
            editor->SetModalResult(mrCancel);
        });
        poll.start();
        {
            const TWholeStepScope outerStep;
            EdytujFakture(document);
        }
        poll.stop();
        QApplication::processEvents();
        const double cancelMs = probe.Stop();
        if (openMs < 0) {
            InstallDialogSeam(previous);
            state.SkipWithError("the editor was not shown");
            return;
        }
        opened.push_back(openMs);
        cancelled.push_back(cancelMs);
        const auto *now = AsFaktura(InvoicesList()->RawItem(count / 2));
        putBack = putBack && now && now->Number() == number && now->FreeText() == text;
    }
    InstallDialogSeam(previous);
    const double freeze = opened.empty() ? 0 : *std::max_element(opened.begin(), opened.end());
    state.counters["freeze_max_ms"] = freeze;
    state.counters["freeze_med_ms"] = bench::Median(opened);
    state.counters["cancel_freeze_max_ms"] =
        cancelled.empty() ? 0 : *std::max_element(cancelled.begin(), cancelled.end());
    state.counters["put_back"] = putBack ? 1 : 0;
    state.counters["S_ms"] = sMs;
    if (sMs > 0)
        state.counters["freeze_max_per_S"] = freeze / sMs;
    bench::ReportLoad(state);
}

// The counts of real-looking invoices the module's benchmarks run with.
void Counts(benchmark::internal::Benchmark *b)
{
    for (int count : {1000, 10000, 100000})
        b->Arg(count);
    if (qEnvironmentVariableIntValue("MORWEK_BENCH_MILLION") == 1)
        b->Arg(1000000);
}

void BM_NewInvoiceDialogShown(benchmark::State &state)
{
    TBenchData data;
    for (int i = 0; i < int(state.range(0)); ++i) {
        auto *goods = new TTowaryItem;
        goods->SetName(QStringLiteral("Towar %1").arg(i));
        goods->SetCode(QStringLiteral("T%1").arg(i));
        goods->SetUnit(QStringLiteral("szt."));
        goods->SetPrice(Money::FromInteger(i % 300 + 1));
        goods->SetVatRate(Money::FromInteger(22));
        WarehouseList(1)->AddRaw(goods);
        auto *contractor = new tVqxItem;
        contractor->Dane.Firma = QStringLiteral(u"Zakład nr %1").arg(i);
        contractor->Dane.Nazwa = contractor->Dane.Firma;
        ContractorsList()->AddRaw(contractor);
    }
    for (auto _ : state) {
        TeNowaFakturaVAT dialog;
        dialog.FinishConstruction();
        dialog.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog.isVisible());
    }
}

void BM_OkIntoHundredThousand(benchmark::State &state)
{
    TBenchData data;
    FillInvoices(100);
    auto *user = new tVqxItem;
    user->Dane.Firma = QStringLiteral("Moja Firma");
    UsersList()->Add(user);
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<TeNowaFakturaVAT>();
        // An invoice is refused without a buyer.
        TDane buyer;
        buyer.Firma = QStringLiteral(u"Zakład Usługowy Nabywca");
        buyer.Adres = QStringLiteral(u"ul. Polna 1");
        buyer.Kod = QStringLiteral("00-950");
        buyer.Miasto = QStringLiteral("Warszawa");
        PanelKontrahentSetDane(buyer);
        TePanelTowary *panel = dialog->findChild<TePanelTowary *>();
        panel->sg->setRowCount(11);
        for (int row = 1; row <= 10; ++row) {
            panel->SetCell(row, TePanelTowary::colNazwa, QStringLiteral("Pozycja %1").arg(row));
            panel->SetCell(row, TePanelTowary::colIlosc, QString::number(row));
            panel->SetCell(row, TePanelTowary::colJm, QStringLiteral("szt."));
            panel->SetCell(row, TePanelTowary::colCena, QStringLiteral("12,50"));
            panel->SetCell(row, TePanelTowary::colVAT, QStringLiteral("22"));
        }
        state.ResumeTiming();
        dialog->bDrukujClick(false);
        benchmark::DoNotOptimize(dialog->Document());
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}


// ---- a fresh read of the invoices: the data file beside SQLite ----

// One read in a process of its own: this benchmark started again for that
// read alone (--fresh read FILE / --fresh sqlite DATABASE), so that nothing
// an earlier benchmark of this process left on its heap (memory the
// allocator keeps resident, which would take the read's allocations without
// raising the peak) changes the figure: the same in any order of rows. The
// read's wall time, how far it raised the peak resident memory, and the
// documents it gave.
bench::TChildRun FreshRead(const char *what, const QString &source)
{
    const QByteArray out = bench::RunChild({QStringLiteral("--fresh"), QString::fromLatin1(what), source});
    bench::TChildRun run;
    run.Seconds = bench::Figure(out, "seconds");
    run.PeakRise = qint64(bench::Figure(out, "peak_rise"));
    run.HeldRise = qint64(bench::Figure(out, "held_rise"));
    run.Result = qint64(bench::Figure(out, "docs"));
    return run;
}

void ReportFreshRead(benchmark::State &state, const bench::TChildRun &read, double sourceBytes, double fileBytes)
{
    state.SetIterationTime(read.Seconds);
    state.counters["docs"] = double(read.Result);
    state.counters["source_MB"] = sourceBytes / 1e6;
    state.counters["peak_MB"] = double(read.PeakRise) / 1e6;
    // Against the data file in both rows: the same documents held.
    state.counters["peak_per_file"] = double(read.PeakRise) / fileBytes;
    // What is still resident once read (the peak less what the read let go).
    state.counters["held_per_file"] = double(read.HeldRise) / fileBytes;
}

// The program's read: the invoices list from its data file, as at start
// (Varied: invoices as varied as a user's, bench/BenchInvoices.h).
void FreshReadFromFile(benchmark::State &state, const QString &file)
{
    const double bytes = double(QFileInfo(file).size());
    for (auto _ : state)
        ReportFreshRead(state, FreshRead("read", file), bytes, bytes);
}

void BM_FreshReadFromFile(benchmark::State &state)
{
    TBenchData data; // before the file is written: the lists' classes
    FreshReadFromFile(state, bench::RealInvoicesFile(int(state.range(0))));
}
void BM_FreshReadFromFileVaried(benchmark::State &state)
{
    TBenchData data; // before the file is written: the lists' classes
    FreshReadFromFile(state, bench::VariedInvoicesFile(int(state.range(0))));
}

#ifdef MORWEK_BENCH_SQLITE
// The same invoices in SQLite: a table of documents (the generic values, the
// own firm and the buyer), one of their lines and one of their payments,
// each row keyed by its document's id and read in the order written.
namespace sql {

constexpr int kGenericColumns = TvqxGenericItem::StrCount + TvqxGenericItem::IntCount +
                                TvqxGenericItem::ExtFlagCount + 1 + TvqxGenericItem::CurrCount +
                                TvqxGenericItem::BoolCount + TvqxGenericItem::DateCount;
constexpr int kDocumentColumns = kGenericColumns + 2 * bench::kPartyColumnCount;
constexpr int kMikroColumns = tVqxMikroItem::StrCount + tVqxMikroItem::IntCount + tVqxMikroItem::BoolCount +
                              tVqxMikroItem::CurrCount + tVqxMikroItem::DateCount;

QByteArray Columns(int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += (i ? ", c" : "c") + QByteArray::number(i);
    return list;
}

QByteArray Places(int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += i ? ",?" : "?";
    return list;
}

int BindGeneric(sqlite3_stmt *st, int c, const TvqxGenericItem &g)
{
    for (int i = 0; i < TvqxGenericItem::StrCount; ++i)
        bench::BindText(st, c++, NumberedSlots(g).GetStr(i));
    for (int i = 0; i < TvqxGenericItem::IntCount; ++i)
        sqlite3_bind_int(st, c++, NumberedSlots(g).GetInt(i));
    for (int i = 0; i < TvqxGenericItem::ExtFlagCount; ++i)
        sqlite3_bind_int(st, c++, NumberedSlots(g).GetExtFlag(i));
    sqlite3_bind_int(st, c++, g.ExtraInt);
    for (int i = 0; i < TvqxGenericItem::CurrCount; ++i)
        sqlite3_bind_int64(st, c++, NumberedSlots(g).GetCurr(i).Units());
    for (int i = 0; i < TvqxGenericItem::BoolCount; ++i)
        sqlite3_bind_int(st, c++, NumberedSlots(g).GetBool(i));
    for (int i = 0; i < TvqxGenericItem::DateCount; ++i)
        sqlite3_bind_double(st, c++, NumberedSlots(g).GetDate(i));
    return c;
}

int ColumnGeneric(sqlite3_stmt *st, int c, TvqxGenericItem &g)
{
    for (int i = 0; i < TvqxGenericItem::StrCount; ++i)
        NumberedSlots(g).SetStr(i, bench::ColumnText(st, c++));
    for (int i = 0; i < TvqxGenericItem::IntCount; ++i)
        NumberedSlots(g).SetInt(i, sqlite3_column_int(st, c++));
    for (int i = 0; i < TvqxGenericItem::ExtFlagCount; ++i)
        NumberedSlots(g).SetExtFlag(i, quint8(sqlite3_column_int(st, c++)));
    g.ExtraInt = sqlite3_column_int(st, c++);
    for (int i = 0; i < TvqxGenericItem::CurrCount; ++i)
        NumberedSlots(g).SetCurr(i, Money::FromUnits(sqlite3_column_int64(st, c++)));
    for (int i = 0; i < TvqxGenericItem::BoolCount; ++i)
        NumberedSlots(g).SetBool(i, sqlite3_column_int(st, c++) != 0);
    for (int i = 0; i < TvqxGenericItem::DateCount; ++i)
        NumberedSlots(g).SetDate(i, sqlite3_column_double(st, c++));
    return c;
}

int BindMikro(sqlite3_stmt *st, int c, const tVqxMikroItem &m)
{
    for (int i = 0; i < tVqxMikroItem::StrCount; ++i)
        bench::BindText(st, c++, NumberedSlots(m).GetStr(i));
    for (int i = 0; i < tVqxMikroItem::IntCount; ++i)
        sqlite3_bind_int(st, c++, NumberedSlots(m).GetInt(i));
    for (int i = 0; i < tVqxMikroItem::BoolCount; ++i)
        sqlite3_bind_int(st, c++, NumberedSlots(m).GetBool(i));
    for (int i = 0; i < tVqxMikroItem::CurrCount; ++i)
        sqlite3_bind_int64(st, c++, NumberedSlots(m).GetCurr(i).Units());
    for (int i = 0; i < tVqxMikroItem::DateCount; ++i)
        sqlite3_bind_double(st, c++, NumberedSlots(m).GetDate(i));
    return c;
}

int ColumnMikro(sqlite3_stmt *st, int c, tVqxMikroItem &m)
{
    for (int i = 0; i < tVqxMikroItem::StrCount; ++i)
        NumberedSlots(m).SetStr(i, bench::ColumnText(st, c++));
    for (int i = 0; i < tVqxMikroItem::IntCount; ++i)
        NumberedSlots(m).SetInt(i, sqlite3_column_int(st, c++));
    for (int i = 0; i < tVqxMikroItem::BoolCount; ++i)
        NumberedSlots(m).SetBool(i, sqlite3_column_int(st, c++) != 0);
    for (int i = 0; i < tVqxMikroItem::CurrCount; ++i)
        NumberedSlots(m).SetCurr(i, Money::FromUnits(sqlite3_column_int64(st, c++)));
    for (int i = 0; i < tVqxMikroItem::DateCount; ++i)
        NumberedSlots(m).SetDate(i, sqlite3_column_double(st, c++));
    return c;
}

bool Exec(sqlite3 *db, const QByteArray &sql)
{
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The documents of the list (TFaktura, each with its lines and payments)
// written to a new database at path in one transaction.
bool Write(const QString &path, const tVqxList &list)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    bool ok = Exec(db, "CREATE TABLE faktury (id INTEGER PRIMARY KEY, " + Columns(kDocumentColumns) + ")") &&
              Exec(db, "CREATE TABLE pozycje (faktura INTEGER, " + Columns(kGenericColumns) + ")") &&
              Exec(db, "CREATE TABLE wplaty (faktura INTEGER, " + Columns(kMikroColumns) + ")") &&
              Exec(db, "BEGIN");
    sqlite3_stmt *doc = nullptr, *line = nullptr, *payment = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db, "INSERT INTO faktury VALUES (?," + Places(kDocumentColumns) + ")", -1, &doc,
                            nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "INSERT INTO pozycje VALUES (?," + Places(kGenericColumns) + ")", -1, &line,
                            nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "INSERT INTO wplaty VALUES (?," + Places(kMikroColumns) + ")", -1, &payment,
                            nullptr) == SQLITE_OK;
    auto step = [](sqlite3_stmt *st) { return sqlite3_step(st) == SQLITE_DONE && sqlite3_reset(st) == SQLITE_OK; };
    for (qsizetype i = 0; ok && i < list.RawCount(); ++i) {
        const TCustomFaktura *d = AsFaktura(list.RawItem(i));
        ok = d && &d->ClassType() == &TFaktura::Class;
        if (!ok)
            break;
        sqlite3_bind_int64(doc, 1, i + 1);
        int c = BindGeneric(doc, 2, *d);
        c = bench::BindParty(doc, c, d->DaneFirmy.Get());
        bench::BindParty(doc, c, d->DaneKontrahenta.Get());
        ok = step(doc);
        for (qsizetype l = 0; ok && l < d->LineCount(); ++l) {
            sqlite3_bind_int64(line, 1, i + 1);
            BindGeneric(line, 2, *d->Line(l));
            ok = step(line);
        }
        for (qsizetype p = 0; ok && d->PaymentsStored() && p < d->Wplaty().RawCount(); ++p) {
            sqlite3_bind_int64(payment, 1, i + 1);
            BindMikro(payment, 2, *static_cast<const tVqxMikroItem *>(d->Wplaty().RawItem(p)));
            ok = step(payment);
        }
    }
    for (sqlite3_stmt *st : {doc, line, payment})
        sqlite3_finalize(st);
    ok = ok && Exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

bool IsEmptyParty(const TDane &d)
{
    for (QString TDane::*field : bench::kPartyTextColumns)
        if (!(d.*field).isEmpty())
            return false;
    return d.DataUrodzenia == 0;
}

// The documents of the database added to list in their order, each made
// whole: its lines and payments read beside it, a party left unset when
// empty.
qint64 Read(const QString &path, tVqxList &list)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_stmt *doc = nullptr, *line = nullptr, *payment = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT id, " + Columns(kDocumentColumns) + " FROM faktury ORDER BY id", -1,
                                 &doc, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "SELECT faktura, " + Columns(kGenericColumns) + " FROM pozycje ORDER BY rowid",
                                 -1, &line, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "SELECT faktura, " + Columns(kMikroColumns) + " FROM wplaty ORDER BY rowid", -1,
                                 &payment, nullptr) == SQLITE_OK;
    qint64 count = 0;
    bool lineWaits = ok && sqlite3_step(line) == SQLITE_ROW;
    bool paymentWaits = ok && sqlite3_step(payment) == SQLITE_ROW;
    while (ok && sqlite3_step(doc) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(doc, 0);
        auto *d = new TFaktura;
        d->SuppressChanged = 1;
        int c = ColumnGeneric(doc, 1, *d);
        for (TSharedDane *party : {&d->DaneFirmy, &d->DaneKontrahenta}) {
            TDane read;
            c = bench::ColumnParty(doc, c, read);
            if (!IsEmptyParty(read))
                *party = std::move(read);
        }
        for (; lineWaits && sqlite3_column_int64(line, 0) == id; lineWaits = sqlite3_step(line) == SQLITE_ROW) {
            auto *l = new TTowaryItem;
            ColumnGeneric(line, 1, *l);
            d->Pozycje().AddRaw(l);
        }
        for (; paymentWaits && sqlite3_column_int64(payment, 0) == id;
             paymentWaits = sqlite3_step(payment) == SQLITE_ROW) {
            auto w = std::make_unique<TWplata>();
            ColumnMikro(payment, 1, *w);
            d->Wplaty().AddRaw(w.release());
        }
        d->SuppressChanged = 0;
        list.AddRaw(d);
        ++count;
    }
    for (sqlite3_stmt *st : {doc, line, payment})
        sqlite3_finalize(st);
    sqlite3_close(db);
    return ok ? count : -1;
}

// Whether both lists hold the same documents, record for record as stored.
bool SameDocuments(const tVqxList &a, const tVqxList &b)
{
    if (a.RawCount() != b.RawCount())
        return false;
    for (qsizetype i = 0; i < a.RawCount(); ++i) {
        tVqxStream sa, sb;
        a.RawItem(i)->SaveToStream(sa);
        b.RawItem(i)->SaveToStream(sb);
        if (sa.TakeBytes() != sb.TakeBytes())
            return false;
    }
    return true;
}

// The database of the invoices of a data file, made once per process (and
// checked to give the file's documents back); empty when it could not be
// made.
QString InvoicesDatabase(const QString &file, bool &same)
{
    static QTemporaryDir folder;
    static std::map<QString, std::pair<QString, bool>> made; // by data file: the database, its check
    if (!made.contains(file)) {
        const QString path = folder.path() + QStringLiteral("/faktury%1.sqlite").arg(made.size());
        tVqxList fromFile, fromDatabase;
        fromFile.LoadFromFile(file, false);
        if (!Write(path, fromFile))
            return QString();
        Read(path, fromDatabase);
        made[file] = {path, SameDocuments(fromFile, fromDatabase)};
    }
    same = made[file].second;
    return made[file].first;
}

} // namespace sql

// The same documents read from SQLite into the invoices list.
void FreshReadFromSqlite(benchmark::State &state, const QString &file)
{
    bool same = false;
    const QString db = sql::InvoicesDatabase(file, same);
    if (db.isEmpty()) {
        state.SkipWithError("the SQLite database could not be made");
        return;
    }
    const double fileBytes = double(QFileInfo(file).size());
    for (auto _ : state)
        ReportFreshRead(state, FreshRead("sqlite", db), double(QFileInfo(db).size()), fileBytes);
    // 1: every document read back equals the file's, byte for byte as stored.
    state.counters["same_as_file"] = same ? 1 : 0;
}

void BM_FreshReadFromSqlite(benchmark::State &state)
{
    TBenchData data; // before the file is written: the lists' classes
    FreshReadFromSqlite(state, bench::RealInvoicesFile(int(state.range(0))));
}
void BM_FreshReadFromSqliteVaried(benchmark::State &state)
{
    TBenchData data; // before the file is written: the lists' classes
    FreshReadFromSqlite(state, bench::VariedInvoicesFile(int(state.range(0))));
}
#endif

// The first click on the buyer's title in a program started afresh: a
// process of its own (--fresh buyer FILE) reads the file of invoices, each
// with a buyer of its own as a user's are, draws a window of text as the
// start page does, opens the module and clicks "Nabywca" at once. Nothing an
// earlier read, listing or sort of this process made serves, nor its warm
// heap.
void FirstSortByBuyerFreshProcess(benchmark::State &state, const QString &file)
{
    TSteps steps;
    double rows = 0;
    std::vector<double> freezes;
    for (auto _ : state) {
        const QByteArray out = bench::RunChild({QStringLiteral("--fresh"), QStringLiteral("buyer"), file});
        const double ms = bench::Figure(out, "click_ms");
        if (ms < 0) {
            state.SkipWithError("the fresh process measured nothing");
            return;
        }
        state.SetIterationTime(ms / 1e3);
        steps.Add(ms);
        freezes.push_back(bench::Figure(out, "freeze_ms"));
        rows = bench::Figure(out, "rows");
    }
    steps.Report(state);
    state.counters["rows"] = rows;
    state.counters["freeze_ms"] = bench::Median(freezes);
    state.counters["freeze_max_ms"] = freezes.empty() ? 0 : *std::max_element(freezes.begin(), freezes.end());
}

void BM_FirstSortByBuyerFreshProcess(benchmark::State &state)
{
    TBenchData data; // before the file is written: the lists' classes
    FirstSortByBuyerFreshProcess(state, bench::RealInvoicesFile(int(state.range(0))));
}
void BM_FirstSortByBuyerFreshProcessVaried(benchmark::State &state)
{
    TBenchData data; // before the file is written: the lists' classes
    FirstSortByBuyerFreshProcess(state, bench::VariedInvoicesFile(int(state.range(0))));
}

// What a fresh process of this benchmark does (see FreshRead and
// BM_FirstSortByBuyerFreshProcess): --fresh read FILE, --fresh sqlite
// DATABASE, --fresh buyer FILE; it prints its figures as "key=value" lines.
// --fresh write FILE COUNT and --fresh write-varied FILE COUNT write the
// benchmark's invoices (RealInvoicesFile's, VariedInvoicesFile's) to FILE.
int RunFreshStep(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString what = args.value(2);
    const QString source = args.value(3);
    TBenchData data;
    if (what == QLatin1String("write") || what == QLatin1String("write-varied")) {
        // The benchmark's invoices file kept where asked (to profile a read
        // outside the benchmark): --fresh write[-varied] FILE COUNT.
        bench::WriteRealInvoices(source, args.value(4, QStringLiteral("100000")).toInt(),
                                 what == QLatin1String("write") ? 2007 : 2026, what != QLatin1String("write"));
    } else if (what == QLatin1String("buyer")) {
        InvoicesList()->LoadFromFile(source, false);
        DrawStartWindow();
        std::unique_ptr<TeModulFaktury> module = OpenModule();
        // The title clicked as the user clicks it (a sort the module takes
        // over waits as the click does), the window pinged meanwhile.
        bench::TFreezeProbe probe;
        const auto start = std::chrono::steady_clock::now();
        Q_EMIT module->sg->horizontalHeader()->sectionClicked(4);
        if (!module->sg->HasOnClickSort())
            stdClickSort(module->sg);
        // Until the rows show sorted (a listing still made in steps is
        // shown sorted once whole).
        while (module->ListingInSteps() || module->sg->SortColumn() != 4)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        const double ms = bench::Seconds(start) * 1e3;
        const double freeze = probe.Stop();
        const bool sorted = module->sg->SortColumn() == 4;
        std::printf("click_ms=%.3f\nfreeze_ms=%.3f\nrows=%d\n", sorted ? ms : -1.0, freeze,
                    module->sg->RowCount() - 2);
    } else {
        bench::ResetPeak();
        const qint64 before = bench::StatusBytes("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        qint64 docs = -1;
        if (what == QLatin1String("read")) {
            InvoicesList()->LoadFromFile(source, false);
            docs = InvoicesList()->RawCount();
        }
#ifdef MORWEK_BENCH_SQLITE
        if (what == QLatin1String("sqlite"))
            docs = sql::Read(source, *InvoicesList());
#endif
        const double seconds = bench::Seconds(start);
        std::printf("seconds=%.6f\npeak_rise=%lld\ndocs=%lld\nheld_rise=%lld\n", seconds,
                    static_cast<long long>(bench::StatusBytes("VmHWM:") - before), static_cast<long long>(docs),
                    static_cast<long long>(bench::StatusBytes("VmRSS:") - before));
    }
    // What was read is not freed one object at a time: the process ends.
    std::fflush(stdout);
    _exit(0);
}
} // namespace

BENCHMARK(BM_PeakInUse)->Unit(benchmark::kMillisecond)->Arg(100000)->Iterations(5);
BENCHMARK(BM_HeldAfterReadsAgain)->Unit(benchmark::kMillisecond)->Arg(5000)->Arg(100000)->Iterations(1);
BENCHMARK(BM_Opened)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_OpenedDuringStartRead)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_EasyOpened)->Unit(benchmark::kMillisecond)->Arg(100000)->Iterations(5);
BENCHMARK(BM_RefreshAllInPeriod)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_EasyRefreshAllInPeriod)->Unit(benchmark::kMillisecond)->Arg(100000)->Iterations(5);
BENCHMARK(BM_RefreshOneMonth)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RefreshAfterChange)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_RefreshAfterBuyerChange)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_RefreshAfterRead)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_FirstSortByNumber)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_FirstSortByBuyer)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_FirstSortByDate)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_FirstSortByGross)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_FirstSortByNumberAfterALook)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_FirstSortByBuyerAfterALook)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_FirstSortByBuyerAfterRead)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_FirstSortByBuyerFreshProcess)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5)->UseManualTime();
BENCHMARK(BM_FirstSortByBuyerFreshProcessVaried)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5)->UseManualTime();
BENCHMARK(BM_SortAfterListingByNumber)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_SortAfterListingByBuyer)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_SortAfterListingByDate)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_SortAfterListingByGross)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_SortReplayByNumber)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_SortReplayByBuyer)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_SortReplayByDate)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_SortReplayByGross)->Unit(benchmark::kMillisecond)->Apply(Counts)->Iterations(5);
BENCHMARK(BM_NestedEditorOpened)->Unit(benchmark::kMillisecond)->Arg(100000)->Iterations(5);
BENCHMARK(BM_NewInvoiceDialogShown)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(20000)->Arg(100000)->Iterations(5);
BENCHMARK(BM_OkIntoHundredThousand)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FreshReadFromFile)->Unit(benchmark::kMillisecond)->Arg(5000)->Arg(100000)->Iterations(1)->UseManualTime();
#ifdef MORWEK_BENCH_SQLITE
BENCHMARK(BM_FreshReadFromSqlite)->Unit(benchmark::kMillisecond)->Arg(5000)->Arg(100000)->Iterations(1)->UseManualTime();
#endif
BENCHMARK(BM_FreshReadFromFileVaried)->Unit(benchmark::kMillisecond)->Arg(100000)->Iterations(1)->UseManualTime();
#ifdef MORWEK_BENCH_SQLITE
BENCHMARK(BM_FreshReadFromSqliteVaried)->Unit(benchmark::kMillisecond)->Arg(100000)->Iterations(1)->UseManualTime();
#endif

MORWEK_BENCH_MAIN(argc, argv)
{
    if (argc > 3 && QByteArray(argv[1]) == "--fresh")
        return RunFreshStep(argc, argv);
    return RunGuiBenchmarks(argc, argv);
}
