// The earlier-texts list over 100,000 invoices none of which carries a text,
// and a final invoice built from 20 advance invoices of 50 lines each (the
// copies, the deductions, the step's lists refilled).
#include "GuiBenchMain.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/NowaFaktura.h"
#include "documents/NowaFakturaDoZaliczek.h"
#include "documents/TowaryItem.h"
#include "ui/HtmlCheckListBox.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// The state a benchmark needs around it: identity, registered classes and the global lists. It
// must be constructed before InvoicesList() is used, and anything that refers to the lists must be
// gone before it is destroyed.
struct TBenchData {
    QTemporaryDir home;
    TBenchData()
    {
        CurrentIdentityName = QStringLiteral("Bench");
        CurrentIdentityFolder = home.path() + QStringLiteral("/");
        RegisterListClasses();
        RegisterGenericClasses();
        RegisterSmallRowClasses();
        RegisterDocumentClasses();
        RegisterPartyItemClass();
        StartDocumentLists();
        CreatePartyLists();
    }
    ~TBenchData()
    {
        // This body runs before the member home is destroyed, so the temporary folder still exists
        // while the lists are freed. The retired objects go last, after both groups of lists.
        FreeDocumentLists();
        FreePartyLists();
        FreeRetiredObjects();
    }
};

void BM_EarlierTextsOver100000(benchmark::State &state)
{
    TBenchData data;
    tVqxList *list = InvoicesList();
    // Filling happens before the timed loop. The invoices get nothing but a number, so
    // EarlierTexts is timed on the search alone, with no text to collect.
    for (int i = 0; i < 100000; ++i) {
        auto *d = new TFaktura;
        d->SetNumber(QStringLiteral("Faktura/%1/2007").arg(i + 1));
        list->AddRaw(d);
    }
    for (auto _ : state) {
        QStringList texts = EarlierTexts(true);
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_EarlierTextsOver100000)->Unit(benchmark::kMillisecond);

void BM_FinalInvoiceFrom20Advances(benchmark::State &state)
{
    TBenchData data;
    tVqxList *list = InvoicesList();
    for (int a = 0; a < 20; ++a) {
        auto *d = new TFaktura;
        d->SetNumber(QStringLiteral("Faktura/%1/2007").arg(a + 1));
        d->SetVatInvoice(true);
        d->SetAdvanceInvoice(true);
        d->DaneKontrahenta.Edit().NIP = QStringLiteral("222-222-22-22");
        for (int l = 0; l < 50; ++l) {
            TPozycjaFields f;
            f.Name = QStringLiteral("Towar %1").arg(l);
            f.Unit = QStringLiteral("szt.");
            // Quantities cycle through 1 to 3, prices run from 10 to 59, and the rates alternate,
            // 25 lines each. For l = 4 the quantity is 1 + 4 % 3 = 2, the price 14 and the rate 7.
            f.Quantity = Money::FromInteger(1 + l % 3);
            f.Price = Money::FromInteger(10 + l);
            f.VatRate = Money::FromInteger(l % 2 ? 22 : 7);
            d->AddPozycja(f);
        }
        list->AddRaw(d);
    }
    // Declared after data, so the wizard is destroyed first, while the lists still exist. It is
    // opened only once the 20 advance invoices are in the list, and the boxes are ticked after
    // FormShow.
    TeNowaFakturaDoZaliczek wizard(nullptr, true);
    wizard.FormShow();
    for (int i = 0; i < wizard.lbZaliczki->Count(); ++i)
        wizard.lbZaliczki->SetChecked(i, true);
    for (auto _ : state) {
        // Set afresh on each pass, so that an answer left by one run of the step cannot reach the
        // next. The same wizard is used throughout, so later passes run the step over the result
        // of the earlier one.
        bool allow = true;
        wizard.bDalej1Dalej(0, allow);
        benchmark::DoNotOptimize(wizard.Faktura()->LineCount());
    }
}
BENCHMARK(BM_FinalInvoiceFrom20Advances)->Unit(benchmark::kMillisecond);

} // namespace

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
