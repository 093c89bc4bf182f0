// The book's imports at full size: a month imported from 100,000 sales
// documents and 20,000 purchase invoices of three lines (2,000 and 400 of
// them in the month), quiet as the combined import runs them:
//   - deleting the month's automatic entries first, then sales and purchases;
//   - without deleting, every candidate already in the month (the duplicate
//     test drops all of them).
#include "BenchDocumentLists.h"
#include "core/Dates.h"
#include "taxes/Ksiazka.h"
#include "taxes/KsiazkaImport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

struct TBenchBook : TBenchDocumentLists {
    TBenchBook()
    {
        RegisterKsiazkaClasses();
        StartKsiazkaList();
        FillDocuments<TFaktura>(InvoicesList(), 100000, 2000);
        FillDocuments<TFakturaZakupowa>(PurchasesList(), 20000, 400);
        Month = GetKsiazka().GetMonth(EncodeDate(2007, 6, 1), false, true);
    }
    ~TBenchBook() { FreeKsiazkaList(); }

    // count documents of three coded lines; inMonth of them booked in June
    // 2007, the others spread over the months before.
    template <class T> static void FillDocuments(tVqxList *list, int count, int inMonth)
    {
        const int every = count / inMonth;
        for (int i = 0; i < count; ++i) {
            auto *doc = new T;
            doc->SetNumber(QStringLiteral("FV/%1/2007").arg(i));
            doc->SetVatInvoice(true);
            doc->SetPurchaseVatKind(2);
            const bool june = i % every == 0;
            doc->SetIssueDate(june ? EncodeDate(2007, 6, 1 + i % 30) : EncodeDate(2006, 1 + i % 12, 1 + i % 28));
            doc->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Zakład nr %1").arg(i % 5000);
            doc->DaneKontrahenta.Edit().Nazwa = doc->DaneKontrahenta->Firma;
            doc->DaneKontrahenta.Edit().Miasto = QStringLiteral(u"Kraków");
            for (int l = 0; l < 3; ++l) {
                TPozycjaFields f;
                f.Name = QStringLiteral("Towar %1").arg((i + l) % 100);
                f.Unit = QStringLiteral("szt.");
                f.Quantity = Money::FromInteger(l + 1);
                f.Price = Money::FromInteger(i % 500 + 1);
                f.VatRate = Money::FromInteger(l == 2 ? 7 : 22);
                f.Int2 = l + 1;
                doc->AddPozycjaEx(f);
            }
            list->AddRaw(doc);
        }
    }

    TMiesiacKsiazka *Month = nullptr;
};

void BM_ImportDeletingFirst(benchmark::State &state)
{
    TBenchBook data;
    int added = 0;
    for (auto _ : state) {
        DeleteAutomaticEntries(*data.Month, true);
        added = ImportSales(true, data.Month) + ImportPurchases(true, data.Month);
        FreeRetiredObjects();
    }
    state.counters["added"] = added;
}

void BM_ImportEveryCandidatePresent(benchmark::State &state)
{
    TBenchBook data;
    ImportSales(true, data.Month);
    ImportPurchases(true, data.Month);
    int added = 0;
    for (auto _ : state)
        added = ImportSales(true, data.Month) + ImportPurchases(true, data.Month);
    state.counters["added"] = added;
    state.counters["entries"] = double(data.Month->EntryCount());
}

} // namespace

BENCHMARK(BM_ImportDeletingFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportEveryCandidatePresent)->Unit(benchmark::kMillisecond);

MORWEK_BENCH_MAIN(argc, argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
