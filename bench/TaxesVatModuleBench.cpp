// The VAT register module: the refresh of a month of 10,000 entries (the
// selection, the grid with its footer, the recompute and the figures).
#include "BenchDocumentLists.h"
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "data/DataLayerStartup.h"
#include "taxes/ModulRejestrVAT.h"
#include "taxes/RejestrVat.h"
#include "taxes/TaxesParts.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

namespace {

// Names and NIP repeat after 2,000 entries but addresses after 90, so one firm can appear with
// different streets. Entry 2007 gives firm 7, NIP ending in 0007 and street number 2007 % 90 + 1 =
// 28.
TDane party(int i)
{
    TDane d;
    d.Firma = d.Nazwa = QStringLiteral(u"Zakład nr %1").arg(i % 2000);
    d.NIP = QStringLiteral("123-456-%1").arg(i % 2000, 4, 10, QLatin1Char('0'));
    d.Adres = QStringLiteral(u"ul. Długa %1").arg(i % 90 + 1);
    d.Kod = QStringLiteral("30-001");
    d.Miasto = QStringLiteral(u"Kraków");
    return d;
}

void BM_VatModuleRefreshOfAMonthOf10000Entries(benchmark::State &state)
{
    TBenchDocumentLists lists;
    RegisterTaxesParts();
    StartDataLayer();
    const TDateTime first = FirstDayOfMonth(Today());
    TeModulRejestrVAT module;
    module.resize(1200, 800);
    module.show();
    // A reference to the module's own month, so the entries added below are what RefreshList
    // shows.
    TMiesiacVAT &month = module.MiesiacVAT();
    for (int i = 0; i < 10000; ++i) {
        TWpisVAT *w = i % 3 == 2 ? static_cast<TWpisVAT *>(new TVATodZakupow) : new TVATodSprzedazy;
        w->SetTitle(QStringLiteral("Faktura VAT"));
        w->SetNumber(QStringLiteral("FV/%1/2007").arg(i + 1));
        w->SetDocDate(first + i % 28);
        w->SetNet(Money::FromInteger(i % 700 + 1));
        w->SetRate(Money::FromInteger(i % 4 == 0 ? 7 : 22));
        // Whole-number division, independent of the rate: a net of 7 gives 1, and a net below 5
        // gives 0.
        w->SetVat(Money::FromInteger((i % 700 + 1) / 5));
        w->SetAutomatic(true);
        w->SetStruckOut(i % 50 == 0);
        w->Dane = party(i);
        month.Wpisy->AddRaw(w);
    }
    // Only this loop is timed; the window and the 10,000 entries are made once, before it.
    for (auto _ : state) {
        module.RefreshList();
        benchmark::DoNotOptimize(module.sg->RowCount());
    }
    state.counters["rows"] = module.sg->RowCount() - 2;
    FinishDataLayer();
    ClearDataLayerSteps();
}

} // namespace

// With a fixed iteration count the library need not call the function again to find one, which
// would repeat the whole setup.
BENCHMARK(BM_VatModuleRefreshOfAMonthOf10000Entries)->Unit(benchmark::kMillisecond)->Iterations(5);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
