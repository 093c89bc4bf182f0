// The fiscal-register module over 10,000 daily reports in the period, each
// with sales at three rates: one refresh (collect, fill, fit).
#include "BenchDocumentLists.h"
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "documents/SmallDocuments.h"
#include "payments/ModulKasaFiskalna.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void FillReports(int count)
{
    tVqxList *list = FiscalReportsList();
    for (int i = 0; i < count; ++i) {
        auto *report = new TRaportFiskalny;
        // Dated today, so that the current month chosen with SelectMonth takes in all the reports.
        report->SetReportDate(Today());
        report->SetNumber(QStringLiteral("R/%1").arg(i));
        for (int rate = 0; rate < 3; ++rate) {
            // The net runs from 100 to 999: report 200 at rate 1 gives 1401 % 900 = 501, so 601
            // net and, with the flat 7 of tax, 608 gross.
            const Money net = Money::FromInteger(100 + (i * 7 + rate) % 900);
            report->SetNet(rate, net);
            report->SetVat(rate, Money::FromInteger(7));
            report->SetGross(rate, net + Money::FromInteger(7));
        }
        list->AddRaw(report);
    }
}

void BM_FiscalRegisterRefresh(benchmark::State &state)
{
    // The lists must exist before FillReports asks for one, and they outlive the module, which is
    // declared later and so destroyed first.
    TBenchDocumentLists data;
    FillReports(10000);
    auto module = std::make_unique<TeModulKasaFiskalna>();
    module->FinishConstruction();
    module->resize(1200, 800);
    module->show();
    // The period is set before the loop, so choosing it is not timed and each refresh works over
    // the same month.
    module->belka->SelectMonth();
    for (auto _ : state) {
        module->RefreshList();
        benchmark::DoNotOptimize(module->sg->RowCount());
    }
    state.counters["rows"] = module->sg->RowCount() - 2;
}

} // namespace

BENCHMARK(BM_FiscalRegisterRefresh)->Unit(benchmark::kMillisecond)->Iterations(5);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
