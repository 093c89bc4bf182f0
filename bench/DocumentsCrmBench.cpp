// The CRM journal: the module's refresh (filter and grid) over 20,000
// entries, and the dossier search of one party over 100,000 invoices (half
// in the archive) and the 20,000 entries, the lists loaded.
#include "BenchDocumentLists.h"
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "documents/Crm.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/ModulCRM.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

namespace {

// The index wraps at 2000, so party(42) and party(2042) are equal in every field. The 20,000
// entries thus give each party 10 of them, and the 100,000 invoices give it 50.
TDane party(int i)
{
    TDane d;
    d.Firma = d.Nazwa = QStringLiteral(u"Zakład nr %1").arg(i % 2000);
    d.NIP = QStringLiteral("123-456-%1").arg(i % 2000, 4, 10, QLatin1Char('0'));
    d.Kod = QStringLiteral("30-001");
    d.Miasto = QStringLiteral(u"Kraków");
    d.Email = QStringLiteral("biuro%1@zaklad.pl").arg(i % 2000);
    d.Telefon = QStringLiteral("12 345 67 89");
    return d;
}

struct TBenchData {
    TBenchDocumentLists lists;
    explicit TBenchData(bool invoices)
    {
        Opcje().WybierajWszystko = true;
        StartCrm();
        for (int i = 0; i < 20000; ++i)
            AddCrmEntryToList(QStringLiteral("Rozmowa %1").arg(i), QStringLiteral("Jan"),
                              QStringLiteral("Ustalenia co do dostaw.\r\nCena i termin."), QString(), QString(),
                              party(i), i % 7 == 0, Today() - i % 365, Money::FromInteger(i % 900));
        // The flag is tested in the loop condition, so with false no invoice is made. Odd numbers
        // go to the archive and even ones to the invoices list; as 2000 is even, all invoices made
        // with party(42) (42, 2042, 4042 and so on) lie in the invoices list.
        for (int i = 0; invoices && i < 100000; ++i) {
            auto *doc = new TFaktura;
            doc->SetNumber(QStringLiteral("FV/%1/2007").arg(i));
            doc->SetVatInvoice(true);
            doc->SetIssueDate(Today() - i % 365);
            doc->DaneKontrahenta = party(i);
            TPozycjaFields f;
            f.Name = QStringLiteral("Towar");
            f.Unit = QStringLiteral("szt.");
            f.Quantity = Money::FromInteger(1);
            f.Price = Money::FromInteger(i % 500 + 1);
            f.VatRate = Money::FromInteger(22);
            doc->AddPozycja(f);
            (i % 2 ? InvoiceArchiveList() : InvoicesList())->AddRaw(doc);
        }
    }
    // The destructor body runs before the member lists is destroyed, so the journal is freed while
    // the document lists still exist.
    ~TBenchData() { FreeCrm(); }
};

void BM_CrmModuleRefresh(benchmark::State &state)
{
    // Declared before the module, so that the module is destroyed first, with its data still
    // there. The refresh is measured without invoices.
    TBenchData data(false);
    TeModulCRM module;
    module.resize(1200, 800);
    module.show();
    for (auto _ : state) {
        module.RefreshList();
        benchmark::DoNotOptimize(module.sg->RowCount());
    }
    state.counters["rows"] = module.sg->RowCount() - 2;
}

void BM_CrmDossierSearch(benchmark::State &state)
{
    TBenchData data(true);
    const TDane who = party(42);
    // One result list serves all the searches; the counter gives its size after the last.
    TStringsWithObjects found;
    for (auto _ : state)
        benchmark::DoNotOptimize(CollectPartyDocuments(found, who, 0, 0));
    state.counters["found"] = double(found.size());
}

} // namespace

// A fixed iteration count keeps the library from calling the function again with growing counts,
// which would rebuild the data each time.
BENCHMARK(BM_CrmModuleRefresh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CrmDossierSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
