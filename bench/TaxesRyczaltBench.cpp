// The lump-sum register's import at full size. Prints, one figure a line, the
// import of a month from 100,000 three-line sales documents (2,000 of them
// issued in the month; lines in three categories, one line without a
// category taking the default) into an empty month, and the same import
// again with every document already in the month (wall and CPU time of this
// thread, medians of seven runs).
#include "BenchDocumentLists.h"
#include "BenchMonthImport.h"
#include "BenchParties.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "documents/TowaryItem.h"
#include "taxes/Ryczalt.h"

#include <QCoreApplication>
#include <random>

namespace {

// 100,000 documents of three lines: 2,000 issued in June 2007, the others
// spread over other months; a pro-forma now and then among those.
void MakeInvoices()
{
    std::mt19937 rng(14);
    tVqxList *list = InvoicesList();
    list->Count();
    for (int i = 0; i < 100000; ++i) {
        auto doc = std::make_unique<TFaktura>();
        const bool june = i % 50 == 0;
        doc->SetNumber(QStringLiteral("Faktura/%1/2007").arg(i + 1));
        doc->SetIssueDate(june ? EncodeDate(2007, 6, 1 + i % 28) : EncodeDate(2006 + i % 2, 1 + i % 5, 1 + i % 28));
        doc->SetSaleDate(doc->IssueDate());
        doc->SetProForma(i % 100 == 7);
        std::unique_ptr<tVqxItem> party(bench::NewContractor(rng, i % 500));
        doc->DaneKontrahenta = party->Dane;
        for (int l = 0; l < 3; ++l) {
            TPozycjaFields f;
            f.Name = QStringLiteral("Towar %1").arg(l);
            f.Unit = QStringLiteral("szt.");
            f.Quantity = Money::FromInteger(1 + l);
            f.Price = Money::FromUnits(1 + qint64(rng() % 10000000));
            f.VatRate = Money::FromInteger(l == 2 ? 7 : 22);
            f.Int1 = l == 0 ? 0 : (l == 1 ? 3 : 5);
            doc->AddPozycjaEx(f);
        }
        list->AddRaw(doc.release());
    }
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    QCoreApplication app(argc, argv);
    TBenchDocumentLists lists;
    RegisterRyczaltClasses();
    MakeInvoices();
    bench::PrintMonthImportFigures<TMiesiacRyczalt>("lump-sum import", EncodeDate(2007, 6, 1), &ImportRyczaltInvoices);
    return 0;
}
