// The settlements module over 100,000 invoices of three lines: RefreshList
// of every document in the period over the plain list of the invoices
// module's benchmark, over one with contacts and a third of them paid (a
// payment each), and with a typed contractor text (every contractor's data
// searched).
#include "GuiBenchMain.h"
#include "BenchDocumentLists.h"
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/ModulRozliczenia.h"
#include "ui/LookupCombo.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// Owns the surroundings of one benchmark run: a temporary identity folder, the registered classes
// and the shared document and party lists, filled with invoices by the constructor and freed by
// the destructor. The timing routine builds this first, then shows a settlements module over it,
// types the contractor text and measures refreshes alone. One flag decides whether invoices carry
// contact data and payment records, so the first two benchmarks differ in the data and the last
// two in the text.
struct TBenchData {
    // As a member it is destroyed after the destructor's body has run, so the folder still exists
    // while the lists are being freed.
    QTemporaryDir home;
    explicit TBenchData(bool paymentsAndContacts)
    {
        // The identity is set before any list is started, so the lists begin with the temporary
        // folder as the current one.
        CurrentIdentityName = QStringLiteral("Bench");
        CurrentIdentityFolder = home.path() + QStringLiteral("/");
        RegisterListClasses();
        RegisterGenericClasses();
        RegisterSmallRowClasses();
        RegisterDocumentClasses();
        RegisterPartyItemClass();
        StartDocumentLists();
        CreatePartyLists();
        tVqxList *list = InvoicesList();
        for (int i = 0; i < 100000; ++i) {
            auto *doc = new TFaktura;
            doc->SetNumber(QStringLiteral("FV/%1/2007").arg(i));
            doc->SetVatInvoice(true);
            doc->SetIssueDate(Today());
            doc->SetDueDate(Today() + 14 - i % 30);
            doc->SetPaymentForm(i % 2 ? QStringLiteral("przelew") : QStringLiteral(u"gotówka"));
            doc->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Zakład nr %1").arg(i % 5000);
            doc->DaneKontrahenta.Edit().Miasto = QStringLiteral(u"Kraków");
            if (paymentsAndContacts) {
                doc->DaneKontrahenta.Edit().Telefon = QStringLiteral("12 345 67 89");
                doc->DaneKontrahenta.Edit().Email = QStringLiteral("biuro%1@zaklad.pl").arg(i % 5000);
            }
            AddBenchLines(*doc, i);
            // The paid third, 33,334 invoices, is the same in both variants; the flag only adds a
            // payment record to each of them.
            if (i % 3 == 0)
                doc->SetPaid(true);
            if (i % 3 == 0 && paymentsAndContacts) {
                // The payment equals the invoice's gross total, so the lines must have been added
                // before this point.
                doc->Wplaty().AddRaw(
                    NewWplata(QStringLiteral("wpłata"), doc->GetGrossTotal(), Today(), false, false, true).release());
                doc->SetPaymentsStored(true);
            }
            list->AddRaw(doc);
        }
    }
    ~TBenchData()
    {
        // The lists go first and the retired objects last, so whatever freeing the lists retires
        // is still collected.
        FreeDocumentLists();
        FreePartyLists();
        FreeRetiredObjects();
    }
};

void RefreshBench(benchmark::State &state, bool paymentsAndContacts, const QString &contractor)
{
    TBenchData data(paymentsAndContacts);
    // Declared after data and therefore destroyed before it, while the invoices still exist.
    TeModulRozliczenia module;
    module.resize(1200, 800);
    module.show();
    module.cbKontrahent->setEditText(contractor);
    for (auto _ : state) {
        module.RefreshList();
        benchmark::DoNotOptimize(module.sg->RowCount());
    }
    state.counters["rows"] = module.sg->RowCount() - 2;
}

void BM_SettlementsPlainList(benchmark::State &state) { RefreshBench(state, false, QString()); }
void BM_SettlementsWithPayments(benchmark::State &state) { RefreshBench(state, true, QString()); }
void BM_SettlementsTypedContractor(benchmark::State &state)
{
    // Ignoring case, the text begins 111 of the 5,000 names; with 20 invoices each that is 2,220
    // invoices.
    RefreshBench(state, true, QStringLiteral(u"zakład nr 42"));
}

} // namespace

// The fixed count avoids trial runs, which would each build the 100,000 invoices anew.
BENCHMARK(BM_SettlementsPlainList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SettlementsWithPayments)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SettlementsTypedContractor)->Unit(benchmark::kMillisecond)->Iterations(3);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
