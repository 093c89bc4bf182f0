// The list grid with 100,000 rows of three-line markup cells, filled the way
// the grid service fills it: the running number in column 0, the object kept
// in the row, the object writing its cells through the row writer and adding
// its amount to the sums, the sums written into the footer, the object to
// select found and selected. The objects' own texts are built beforehand
// (they are the objects' cost, not the grid's).
//
// Target: a fill of 100,000 rows in under 300 ms on one core (run it pinned:
// taskset -c 0 morwek_bench --benchmark_filter=^Grid/). Scrolling draws one page: only the visible
// cells are laid out ("layouts" per page). Sorting 100,000 rows by the amount
// and by the document number: under 150 ms each (also shown at 1,000 and
// 10,000 rows).
#include "GuiBenchMain.h"
#include "core/Money.h"
#include "core/TextMarkup.h"
#include "data/CommonObject.h"
#include "ui/CellMarkup.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 6;

const char16_t *const kNames[] = {u"Kowalski Jan", u"Nowak Anna", u"Wiśniewski Piotr", u"Wójcik Maria",
                                  u"Kamiński Tomasz", u"Lewandowska Ewa", u"Zieliński Marek", u"Dąbrowska Zofia"};
const char16_t *const kFirms[] = {u"P.H.U. „Łąka”", u"Zakład Usług Remontowych", u"Biuro Rachunkowe Saldo",
                                  u"Hurtownia Spożywcza Smak", u"Sklep Wielobranżowy"};
const char16_t *const kCities[] = {u"00-950 Warszawa", u"31-001 Kraków", u"90-001 Łódź", u"50-001 Wrocław",
                                   u"80-001 Gdańsk"};

// A document as a list shows it; its cells are ready, as if built by itself.
class TBenchDocument : public TVqxCommonObject {
public:
    QString Cells[kCols - 1];
    Money Amount;

    void SetSgRow(TRowWriter &row, TGridSums &sums) const override
    {
        for (int c = 0; c < kCols - 1; ++c)
            row.SetCell(c + 1, Cells[c]);
        sums[4] += Amount;
    }
};

struct TBenchData {
    std::vector<std::unique_ptr<TBenchDocument>> Documents;

    TBenchData()
    {
        std::mt19937 rng(2007);
        Documents.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            auto d = std::make_unique<TBenchDocument>();
            const QString name = QString::fromUtf16(kNames[rng() % 8]);
            const QString firm = QString::fromUtf16(kFirms[rng() % 5]);
            const QString city = QString::fromUtf16(kCities[rng() % 5]);
            d->Amount = Money::FromUnits(qint64(rng() % 100000000) - 10000000);
            d->Cells[0] = CellThreeLines(40, u"FV/%1/2007"_qs.arg(i + 1), u"z dnia 14-06-2007"_qs,
                                         u"termin 28-06-2007"_qs, true);
            d->Cells[1] = CellThreeLines(40, firm, name, city, true);
            d->Cells[2] = CellThreeLines(40, u"ul. Długa %1"_qs.arg(rng() % 200), city, u"NIP 123-456-32-18"_qs, false);
            d->Cells[3] = u"<p align=\"alRight\"></>"_qs + AmountCellHtml(MoneyToText(d->Amount));
            d->Cells[4] = u"%1-06-2007</>"_qs.arg(rng() % 30 + 1);
            Documents.push_back(std::move(d));
        }
    }
};

const TBenchData &Data()
{
    static const TBenchData data;
    return data;
}

// The fill of the grid service: prepare, one row per object, footer sums, select.
void Fill(TVqxGrid &grid, const TBenchData &data, int count = kRows)
{
    grid.BeginUpdate();
    grid.SetColCount(kCols);
    grid.SetFixedRows(1);
    grid.SetFixedFooters(1);
    grid.SetRowCount(count + 2);
    grid.Clear();
    grid.ResetSortOrder();
    const int footer = count + 1;
    grid.SetCell(footer, 0, u"<p align=\"alRight\"></><font size=\"7pt\">"_qs + QString::number(count) + u"</font>"_qs);
    TGridSums sums{};
    TGridRowWriter writer(grid.Model(), 1);
    for (int i = 0; i < count; ++i) {
        const int row = i + 1;
        grid.ClearRow(row);
        grid.SetRowObject(row, data.Documents[size_t(i)].get());
        grid.SetCell(row, 0, u"<p align=\"alRight\"></>"_qs + QString::number(row));
        writer.SetRow(row);
        data.Documents[size_t(i)]->SetSgRow(writer, sums);
    }
    for (int c = 0; c < kCols; ++c)
        if (sums[size_t(c)] != Money())
            grid.SetCell(footer, c,
                         u"<p align=\"alRight\"></><font size=\"7pt\">"_qs + MoneyToText(sums[size_t(c)]) + u"</font>"_qs);
    grid.EndUpdate();
    grid.SelectRow(grid.RowOfObject(data.Documents[size_t(count / 2)].get()));
}

std::unique_ptr<TVqxGrid> ShownGrid()
{
    auto grid = std::make_unique<TVqxGrid>();
    grid->resize(1000, 700);
    grid->SetDefaultRowHeight(50);
    for (int c = 0; c < kCols; ++c)
        grid->SetColWidth(c, c == 0 ? 60 : 180);
    grid->show();
    QCoreApplication::processEvents();
    return grid;
}

void BM_Fill100kRows(benchmark::State &state)
{
    const TBenchData &data = Data();
    auto grid = ShownGrid();
    for (auto _ : state) {
        Fill(*grid, data);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(grid->Row());
    }
    state.counters["rows"] = grid->RowCount();
    state.counters["layouts"] = grid->MarkupRenderer().CachedLayouts();
}

void BM_Fill100kRowsAndSizeColumns(benchmark::State &state)
{
    const TBenchData &data = Data();
    auto grid = ShownGrid();
    for (auto _ : state) {
        Fill(*grid, data);
        grid->AutoSizeColumns(true, 4);
        benchmark::DoNotOptimize(grid->ColWidth(1));
    }
}

// One page of scrolling: the scroll bar moves by a page and the viewport is
// drawn at once. A far jump each time, so that every page is new.
void ScrollPages(benchmark::State &state, bool autoRows)
{
    auto grid = ShownGrid();
    Fill(*grid, Data());
    if (autoRows)
        grid->AutoSizeRows(4);
    QScrollBar *bar = grid->verticalScrollBar();
    int value = 0;
    int layouts = 0;
    for (auto _ : state) {
        value = (value + 997) % std::max(1, bar->maximum());
        bar->setValue(value);
        grid->MarkupRenderer().ClearCache();
        grid->viewport()->repaint();
        layouts = grid->MarkupRenderer().CachedLayouts();
    }
    state.counters["layouts/page"] = layouts;
}

void BM_ScrollPageUniformRows(benchmark::State &state)
{
    ScrollPages(state, false);
}

void BM_ScrollPageAutoSizedRows(benchmark::State &state)
{
    ScrollPages(state, true);
}

void Sort(benchmark::State &state, int col)
{
    auto grid = ShownGrid();
    Fill(*grid, Data(), int(state.range(0)));
    bool ascending = true;
    for (auto _ : state) {
        grid->SortByColumn(col, ascending);
        ascending = !ascending;
    }
}

void BM_SortByAmount(benchmark::State &state)
{
    Sort(state, 4);
}

void BM_SortByDocumentNumber(benchmark::State &state)
{
    Sort(state, 1);
}

void BM_SortByDate(benchmark::State &state)
{
    Sort(state, 5);
}

} // namespace

BENCHMARK(BM_Fill100kRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill100kRowsAndSizeColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPageUniformRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPageAutoSizedRows)->Unit(benchmark::kMillisecond);

// Sorting reads each distinct text of the column once (its sort key) and
// ranks the keys; the dates column has 30 distinct texts.
BENCHMARK(BM_SortByAmount)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(kRows)->Iterations(2);
BENCHMARK(BM_SortByDocumentNumber)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(kRows)->Iterations(2);
BENCHMARK(BM_SortByDate)->Unit(benchmark::kMillisecond)->Arg(kRows)->Iterations(2);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
