// The grid service's fill of a list grid with 100,000 objects: prepare, one
// row per object (number, object, the object's own cells and sums), footer
// sums, autosizing and the selection of the last object. The objects' texts
// are built beforehand (they are the objects' cost, not the service's).
//
// Target: under 400 ms on one core (taskset -c 0 morwek_bench --benchmark_filter=^GridService/).
#include "GuiBenchMain.h"
#include "core/Money.h"
#include "data/CommonObject.h"
#include "data/VqxList.h"
#include "app/GridService.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

constexpr int kRows = 100000;

class TBenchEntry : public TVqxCommonObject {
public:
    explicit TBenchEntry(int i)
        : Name(QStringLiteral(u"<b>Kontrahent %1</b><br>00-950 Warszawa</>").arg(i))
        , Amount(Money::FromUnits(qint64(i) * 1234))
        , AmountText(MoneyToText(Amount))
    {
    }
    QString Name;
    Money Amount;
    QString AmountText;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override
    {
        row.SetCell(1, Name);
        row.SetCell(2, AmountText);
        sums[2] = sums[2] + Amount;
    }
};

void BM_FillGridFromList(benchmark::State &state)
{
    tVqxList list;
    for (int i = 0; i < state.range(0); ++i)
        list.AddRaw(new TBenchEntry(i));
    TVqxGrid grid;
    grid.SetColCount(3);
    grid.resize(800, 600);
    tVqxObject *last = list.GetItem(list.RawCount() - 1);
    for (auto _ : state)
        FillGridFromList(&grid, &list, true, last);
    benchmark::DoNotOptimize(grid.RowCount());
}

} // namespace

BENCHMARK(BM_FillGridFromList)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(kRows)->Iterations(3);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
