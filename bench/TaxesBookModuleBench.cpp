// The book module: the refresh of a month of 5,000 entries with automatic
// computation (the grid with its three footer rows, the column totals of the
// year, the month's computation and the figures).
#include "BenchDocumentLists.h"
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "data/DataLayerStartup.h"
#include "taxes/Ksiazka.h"
#include "taxes/ModulKsiega.h"
#include "taxes/TaxesParts.h"
#include "ui/VqxGrid.h"

#include <QCheckBox>

#include <benchmark/benchmark.h>

namespace {

void BM_BookModuleRefreshOfAMonthOf5000Entries(benchmark::State &state)
{
    TBenchDocumentLists lists;
    // The parts are registered before the data layer starts, and the module is made only after
    // that start.
    RegisterTaxesParts();
    StartDataLayer();
    const TDateTime first = FirstDayOfMonth(Today());
    TeModulKsiega module;
    module.resize(1200, 800);
    module.show();
    TMiesiacKsiazka &month = module.MiesiacKsiazki();
    for (int i = 0; i < 5000; ++i) {
        auto *w = new TWpisKsiazki;
        w->SetDocumentNumber(QStringLiteral("FV/%1/2007").arg(i + 1));
        w->SetDescription(i % 3 ? QStringLiteral("Projekt strony internetowej dla klienta") : QStringLiteral("Hosting"));
        // Days 1 to 28 exist in every month, so the dates stay within the current month whenever
        // the benchmark runs.
        w->SetEntryDate(first + i % 28);
        w->SetEventDate(first + i % 28);
        // Every fourth entry is a purchase and the rest are sales, with amounts from 1 to 700. The
        // second amount runs from 0 to 12, and 50 of the 5,000 entries are cancelled.
        w->SetAmount(i % 4 == 0 ? kkZakupTowarow : kkSprzedazTowarow, Money::FromInteger(i % 700 + 1));
        w->SetAmount(kkPozostaleWydatki, Money::FromInteger(i % 13));
        w->SetCancelled(i % 100 == 0);
        w->Dane.Firma = w->Dane.Nazwa = QStringLiteral(u"Zakład nr %1").arg(i % 2000);
        w->Dane.Adres = QStringLiteral(u"ul. Długa %1").arg(i % 90 + 1);
        w->Dane.Kod = QStringLiteral("30-001");
        w->Dane.Miasto = QStringLiteral(u"Kraków");
        month.Wpisy->AddRaw(w);
    }
    // The box is ticked once the entries are in and before the timed loop, so each measured
    // refresh includes the computation.
    module.cbPrzeliczajAutomatycznie->setChecked(true);
    for (auto _ : state) {
        module.RefreshList();
        benchmark::DoNotOptimize(module.sg->RowCount());
    }
    state.counters["rows"] = module.sg->RowCount() - 4;
    FinishDataLayer();
    ClearDataLayerSteps();
}

} // namespace

// With the count fixed at five, the 5,000 entries are built once for the run and not again while
// the library looks for a suitable count.
BENCHMARK(BM_BookModuleRefreshOfAMonthOf5000Entries)->Unit(benchmark::kMillisecond)->Iterations(5);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
