// The invoice printout and the transfer form: a one-page invoice of 3 lines
// and an invoice of 1,000 lines (original only) laid out and recorded, the
// long one replayed to the PDF printer, and an O2 form over its drawing
// recorded and written as PDF.
//
// Targets on one core (taskset -c 0 morwek_bench --benchmark_filter=^PrintForms/): the 3-line
// invoice under 5 ms, the 1,000-line invoice (about 30 pages) under 0.15 s,
// its replay to PDF >= 150 pages/s, the O2 form under 20 ms.
#include "core/Options.h"
#include "GuiBenchMain.h"
#include "data/GenericItems.h"
#include "data/SmallRows.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "payments/PaymentsParts.h"
#include "payments/Przelewy.h"
#include "documents/FakturaPrintout.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "printing/PrintingStartup.h"
#include "payments/PrzelewForms.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

// The printer dialog chooses the preview, which shows nothing and confirms:
// the printout is laid out and recorded, nothing sent.
bool ChoosePreview(const QString &)
{
    PrintState().PreviewMode = true;
    return true;
}
void ConfirmPreview(const QString &) { PrintState().Printed = true; }

std::unique_ptr<TFaktura> Invoice(int lines)
{
    auto doc = std::make_unique<TFaktura>();
    doc->SetVatInvoice(true);
    doc->SetNumber(QStringLiteral("Faktura/1/2007"));
    doc->SetPaymentForm(QStringLiteral("przelew"));
    doc->DaneFirmy.Edit().Nazwa = QStringLiteral("Pracownia Stron Sp. z o.o.");
    doc->DaneFirmy.Edit().Konto = QStringLiteral("61109010140000071219812874");
    doc->DaneKontrahenta.Edit().Nazwa = QStringLiteral("Klient Handlowy");
    for (int i = 0; i < lines; ++i) {
        TPozycjaFields f;
        f.Name = QStringLiteral("Projekt strony, etap %1").arg(i + 1);
        f.Unit = QStringLiteral("szt.");
        f.Quantity = Money::FromInteger(3);
        f.Price = StrToMoney(u"33,33");
        f.VatRate = Money::FromInteger(22);
        doc->AddPozycja(f);
    }
    return doc;
}

void BM_Invoice(benchmark::State &state)
{
    const auto doc = Invoice(int(state.range(0)));
    Opcje().IleKopii = 0;
    size_t pages = 0;
    for (auto _ : state) {
        PrintFakturaForm(doc.get(), false, 0);
        pages += LastPrintoutPages().size();
    }
    state.counters["pages"] = double(pages) / state.iterations();
}
BENCHMARK(BM_Invoice)->Arg(3)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_InvoiceReplayToPdf(benchmark::State &state)
{
    const auto doc = Invoice(1000);
    Opcje().IleKopii = 0;
    PrintFakturaForm(doc.get(), false, 0);
    std::vector<const TPrintPage *> list;
    for (const auto &p : LastPrintoutPages())
        list.push_back(p.get());
    QTemporaryDir dir;
    size_t count = 0;
    for (auto _ : state) {
        SendPagesToPrinter(list, QStringLiteral("Faktura"), 1, dir.filePath(QStringLiteral("f.pdf")));
        count += list.size();
    }
    state.counters["pages/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InvoiceReplayToPdf)->Unit(benchmark::kMillisecond);

void BM_TransferO2ToPdf(benchmark::State &state)
{
    TPrzelew transfer;
    transfer.SetFormKind(int(state.range(0)));
    transfer.SetTitle(QStringLiteral("Faktura/1/2007"));
    transfer.SetAmount(StrToMoney(u"121,99"));
    transfer.SetPrintAmount(true);
    transfer.Odbiorca.Nazwa = QStringLiteral("Pracownia Stron");
    transfer.Odbiorca.Konto = QStringLiteral("61109010140000071219812874");
    const bool pdf = state.range(1) != 0;
    for (auto _ : state) {
        TPrintSwitches switches(pdf, pdf); // recorded and written as PDF into the program folder, or recorded only
        PrintPrzelewStandardForm(&transfer);
    }
}
BENCHMARK(BM_TransferO2ToPdf)->Args({0, 1})->Args({0, 0})->Args({26, 1})->Unit(benchmark::kMillisecond);

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    TPrintBenchWorld world(argc, argv);
    TOpcje &o = Opcje();
    for (TPrintFont *font : {&o.TitleFont, &o.OpisFont, &o.TextFont, &o.FakturaTitleFont, &o.FakturaOpisFont,
                             &o.FakturaTextFont, &o.CzerwoneDruki})
        font->Name = QStringLiteral("DejaVu Sans");
    OpcjeProgramu().DziennikZapisujDrukowanie = false;
    OpcjeProgramu().opAutoZapisywaniePoWydruku = false;
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterSmallRowClasses();
    RegisterDocumentClasses();
    RegisterPrintingParts();
    RegisterPaymentsParts();
    SetPrinterDialogRunner(&ChoosePreview);
    SetPreviewRunner(&ConfirmPreview);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ResetPrinters();
    return 0;
}
