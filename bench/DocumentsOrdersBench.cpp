// The customer orders module over 50,000 orders of three lines, every third
// with two advances and a card payment: RefreshList of the whole period,
// with only the pending ones, and with a typed client text (every buyer's
// data searched).
#include "BenchDocumentLists.h"
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "documents/ModulZamowienia.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QLineEdit>

namespace {

// Fills the shared customer orders list, then times repeated refreshes of an orders module that is
// already on screen. The base class is constructed first, so its setup has run by the time the
// constructor here fetches the list. One routine does the timing, and the three benchmark
// functions give it only a check box state and a client text, so their results differ by the
// filter alone.
struct TBenchData : TBenchDocumentLists {
    TBenchData()
    {
        tVqxList *list = CustomerOrdersList();
        for (int i = 0; i < 50000; ++i) {
            auto *order = new TFaktura;
            order->SetNumber(QStringLiteral("Zam/%1/2007").arg(i + 1));
            order->SetVatInvoice(true);
            order->SetOrderConfirmed(i % 2 == 0);
            order->SetIssueDate(Today());
            order->SetOrderDate(Today());
            // Each run of 30 orders spreads its sale dates from 14 days ahead to 15 days back: i %
            // 30 = 0 gives today + 14, 14 gives today and 29 gives today - 15.
            order->SetSaleDate(Today() + 14 - i % 30);
            order->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Zakład nr %1").arg(i % 5000);
            order->DaneKontrahenta.Edit().Miasto = QStringLiteral(u"Kraków");
            order->DaneKontrahenta.Edit().Telefon = QStringLiteral("12 345 67 89");
            order->DaneKontrahenta.Edit().Email = QStringLiteral("biuro%1@zaklad.pl").arg(i % 5000);
            AddBenchLines(*order, i);
            if (i % 3 == 0) {
                for (int a = 0; a < 2; ++a) {
                    auto *advance = new TRata;
                    advance->SetNumber(a + 1);
                    advance->SetAmount(Money::FromInteger(50));
                    advance->SetPaid(a == 0);
                    order->Wplaty().AddRaw(advance);
                }
                // release() gives up the smart pointer's ownership, so the payment is not deleted
                // at the end of this statement while the order's list still holds it.
                order->Wplaty().AddRaw(
                    NewWplata(QStringLiteral("karta"), Money::FromInteger(10), Today(), false, true, false).release());
                order->SetPaymentsStored(true);
            }
            list->AddRaw(order);
        }
    }
};

void RefreshBench(benchmark::State &state, bool pendingOnly, const QString &client)
{
    // Declared before the module so that it is destroyed after it; the module never outlives the
    // orders it shows.
    TBenchData data;
    TeModulZamowienia module;
    module.resize(1200, 800);
    module.show();
    module.cbTylkoOczekujace->setChecked(pendingOnly);
    module.eKlient->setText(client);
    for (auto _ : state) {
        module.RefreshList();
        benchmark::DoNotOptimize(module.sg->RowCount());
    }
    state.counters["rows"] = module.sg->RowCount() - 2;
}

void BM_OrdersAll(benchmark::State &state) { RefreshBench(state, false, QString()); }
void BM_OrdersPendingOnly(benchmark::State &state) { RefreshBench(state, true, QString()); }
// Ignoring case, this text begins 111 of the 5,000 buyer names (42, 420 to 429, 4200 to 4299),
// which is 1,110 of the orders.
void BM_OrdersTypedClient(benchmark::State &state) { RefreshBench(state, false, QStringLiteral(u"zakład nr 42")); }

} // namespace

// A fixed iteration count spares the library its trial runs, each of which would build all the
// orders again.
BENCHMARK(BM_OrdersAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OrdersPendingOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OrdersTypedClient)->Unit(benchmark::kMillisecond)->Iterations(3);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
