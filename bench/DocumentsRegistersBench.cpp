// The registers: the sales register over 100,000 documents of three lines
// (filter and grid fill, with the VAT-rate summary row, the cleaned text
// export), the suppliers to pay from 10,000 unpaid purchase invoices of
// 1,000 suppliers, and sorting 100,000 purchase invoices by a date.
#include "BenchDocumentLists.h"
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "documents/Faktura.h"
#include "documents/RejestrSprzedazy.h"
#include "documents/RejestrZakupow.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>

#include <memory>

namespace {

using TBenchData = TBenchDocumentLists;

// count documents of three lines (two rates) in the list, issued today,
// due and paid on dates spread over the year.
template <class T> void FillDocuments(tVqxList *list, int count, int suppliers, bool unpaid)
{
    // Every value follows from i, so each run builds the same documents. suppliers must not be
    // zero, since it is a divisor, and count has to stay below about 271,000, where i * 7919 would
    // pass the range of int.
    for (int i = 0; i < count; ++i) {
        auto *doc = new T;
        doc->SetNumber(QStringLiteral("FV/%1/2007").arg(i));
        doc->SetPaymentForm(i % 4 ? QStringLiteral("przelew") : QStringLiteral(u"gotówka"));
        doc->SetVatInvoice(true);
        doc->SetPaid(!unpaid && i % 3 == 0);
        doc->SetIssueDate(Today());
        doc->SetSaleDate(Today());
        // The product with 104729 passes the range of int within 100,000 documents, hence qint64.
        // Unpaid documents fall due from 5 days back to 3 ahead: i = 1 gives today, i = 2 gives
        // today - 4. The others get up to 299 days more, so i = 1 moves to today + 119.
        doc->SetDueDate(Today() - 5 + int((qint64(i) * 104729) % 9) + (unpaid ? 0 : (i * 7919) % 300));
        // Set regardless of the paid flag. Every fifth document gets the zero date; i = 1 gives
        // 242 days ago.
        doc->SetPaymentDate((i % 5) ? Today() - (i * 7907) % 365 : 0);
        doc->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Zakład nr %1").arg(i % suppliers);
        // Reads back the name assigned just above, so the two lines must keep their order.
        doc->DaneKontrahenta.Edit().Nazwa = doc->DaneKontrahenta->Firma;
        doc->DaneKontrahenta.Edit().Miasto = QStringLiteral(u"Kraków");
        doc->DaneKontrahenta.Edit().Konto = QString::number(i % suppliers);
        for (int l = 0; l < 3; ++l) {
            TPozycjaFields f;
            f.Name = QStringLiteral("Towar %1").arg((i + l) % 100);
            f.Unit = QStringLiteral("szt.");
            f.Quantity = Money::FromInteger(l + 1);
            f.Price = Money::FromInteger(i % 500 + 1);
            // The first two lines carry 22 and the third 7, which gives a summary by rate two
            // groups to add up.
            f.VatRate = Money::FromInteger(l == 2 ? 7 : 22);
            doc->AddPozycja(f);
        }
        list->AddRaw(doc);
    }
}

// The register over 100,000 invoices, shown in the layout asked for.
std::unique_ptr<TeModulRejestrSprzedazy> ShownSalesRegister(bool summary, bool full)
{
    // Uses the shared list, so the caller must have constructed its TBenchData before calling.
    FillDocuments<TFaktura>(InvoicesList(), 100000, 5000, false);
    auto module = std::make_unique<TeModulRejestrSprzedazy>();
    module->resize(1200, 800);
    module->show();
    // Both boxes are set before the module is returned, which keeps any refresh they cause out of
    // the timed loop.
    module->cbPelneDane->setChecked(full);
    module->cbPodsumujStawkiVAT->setChecked(summary);
    return module;
}

void SalesRegister(benchmark::State &state, bool summary, bool full)
{
    TBenchData data;
    // Destroyed before data, being declared after it, so the module goes while the lists still
    // exist.
    const auto module = ShownSalesRegister(summary, full);
    for (auto _ : state) {
        module->RefreshList();
        benchmark::DoNotOptimize(module->sg->RowCount());
    }
    state.counters["rows"] = module->sg->RowCount() - 2;
}

void BM_SalesRegister(benchmark::State &state) { SalesRegister(state, false, false); }
void BM_SalesRegisterFull(benchmark::State &state) { SalesRegister(state, false, true); }
void BM_SalesRegisterWithVatSummary(benchmark::State &state) { SalesRegister(state, true, false); }

void BM_SalesRegisterCleanTextExport(benchmark::State &state)
{
    TBenchData data;
    const auto module = ShownSalesRegister(false, true);
    // Every round writes to this same path in the temporary folder of the benchmark data.
    const QString file = data.home.path() + QStringLiteral("/rejestr.txt");
    for (auto _ : state)
        module->SaveRegisterToFile(file);
    state.counters["rows"] = module->sg->RowCount();
}

void BM_SuppliersToPay(benchmark::State &state)
{
    TBenchData data;
    // With 10,000 invoices and 1,000 suppliers each supplier owes ten, all of them unpaid.
    FillDocuments<TFakturaZakupowa>(PurchasesList(), 10000, 1000, true);
    qsizetype entries = 0;
    for (auto _ : state) {
        // The list lives for one round only, so releasing it is part of the measured time; its
        // size is kept outside for the counter.
        const QList<TDostawcaDoZaplaty> list = DostawcyDoZaplaty(PurchasesList());
        entries = list.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
}

void BM_SortPurchasesByDate(benchmark::State &state)
{
    TBenchData data;
    FillDocuments<TFakturaZakupowa>(PurchasesList(), 100000, 1000, true);
    // Each round sorts by the other date, so no round starts from its order.
    TDocumentDate date = &TCustomFaktura::PaymentDate;
    for (auto _ : state) {
        // Switches before sorting, so the first round sorts by the due date and the second by the
        // payment date.
        date = date == &TCustomFaktura::PaymentDate ? &TCustomFaktura::DueDate : &TCustomFaktura::PaymentDate;
        SortDocumentsByDate(*PurchasesList(), date);
    }
}

} // namespace

BENCHMARK(BM_SalesRegister)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SalesRegisterFull)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SalesRegisterWithVatSummary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SalesRegisterCleanTextExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SuppliersToPay)->Unit(benchmark::kMillisecond)->Iterations(20);
// An even count sorts three times by each date, so the average favours neither.
BENCHMARK(BM_SortPurchasesByDate)->Unit(benchmark::kMillisecond)->Iterations(6);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
