// Printing a VAT invoice of many lines, original and copy (a 1,000-line
// invoice makes 40 pages; 100 and 10,000 lines shown beside it):
//  - Layout: the printout laid out and recorded into pages, nothing sent;
//  - Pdf: the recorded pages replayed into a PDF file;
//  - Together: the whole road of "Drukuj" to the "Plik PDF" printer, the
//    file written.
//
// Goals on one core (taskset -c 0 morwek_bench --benchmark_filter=^PrintInvoice/)
// at 1,000 lines: layout >= 300 pages/s, PDF >= 200 pages/s, together >= 120 pages/s.
#include "core/Dates.h"
#include "GuiBenchMain.h"
#include "core/Money.h"
#include "core/Options.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "payments/PaymentsParts.h"
#include "documents/FakturaPrintout.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "printing/PrintingStartup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

std::unique_ptr<TFaktura> Invoice(int lines)
{
    auto doc = std::make_unique<TFaktura>();
    doc->SetVatInvoice(true);
    doc->SetNumber(QStringLiteral("Faktura/1/2007"));
    doc->SetIssueDate(EncodeDate(2007, 6, 14));
    doc->SetSaleDate(EncodeDate(2007, 6, 14));
    doc->SetDueDate(EncodeDate(2007, 6, 28));
    doc->SetPaymentForm(QStringLiteral("przelew"));
    doc->DaneFirmy.Edit().Nazwa = doc->DaneFirmy.Edit().Firma = QStringLiteral("Pracownia Stron Sp. z o.o.");
    doc->DaneFirmy.Edit().NIP = QStringLiteral("526-025-02-74");
    doc->DaneFirmy.Edit().Adres = QStringLiteral("ul. Polna 1");
    doc->DaneFirmy.Edit().Kod = QStringLiteral("00-950");
    doc->DaneFirmy.Edit().Miasto = QStringLiteral("Warszawa");
    doc->DaneFirmy.Edit().Konto = QStringLiteral("61 1090 1014 0000 0712 1981 2874");
    doc->DaneKontrahenta.Edit().Nazwa = doc->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Hurtownia Spożywcza „Smak”");
    doc->DaneKontrahenta.Edit().Adres = QStringLiteral(u"ul. Długa 17");
    doc->DaneKontrahenta.Edit().Kod = QStringLiteral("31-001");
    doc->DaneKontrahenta.Edit().Miasto = QStringLiteral(u"Kraków");
    doc->DaneKontrahenta.Edit().NIP = QStringLiteral("725-18-01-126");
    for (int i = 0; i < lines; ++i) {
        TPozycjaFields f;
        f.Name = QStringLiteral(u"Towar nr %1 – opakowanie zbiorcze").arg(i + 1);
        f.Unit = QStringLiteral("szt.");
        f.Quantity = Money::FromInteger(i % 7 + 1);
        f.Price = Money::FromUnits(qint64(i % 500 + 1) * 3333);
        f.VatRate = Money::FromInteger(i % 3 == 0 ? 7 : 22);
        doc->AddPozycja(f);
    }
    return doc;
}

// The preview of a laid-out printout: nothing shown, the printout counted as done.
void NoPreview(const QString &) { PrintState().Printed = true; }

// The printer dialog answered with the preview: the pages are recorded and
// kept, nothing is sent.
bool PreviewChosen(const QString &)
{
    PrintState().PreviewMode = true;
    return true;
}

// Lays the invoice out (original and copy) into recorded pages only.
void LayOut(TFaktura &doc)
{
    SetPrinterDialogRunner(&PreviewChosen);
    SetPreviewRunner(&NoPreview);
    TPrintSwitches switches(false, false);
    PrintFakturaFormWithCopies(&doc, false);
}

size_t LastPageCount() { return LastPrintoutPages().size(); }

// Fresh memory pages touched by the process so far (each costs the first
// touch on this kind of machine).
double MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt);
}

size_t LastOpCount()
{
    size_t ops = 0;
    for (const auto &page : LastPrintoutPages())
        ops += page->Ops.size();
    return ops;
}

void BM_Layout(benchmark::State &state)
{
    const auto doc = Invoice(int(state.range(0)));
    size_t pages = 0;
    const double faultsBefore = MinorFaults();
    for (auto _ : state) {
        LayOut(*doc);
        pages += LastPageCount();
    }
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["pages"] = double(pages) / double(state.iterations());
    state.counters["ops/page"] = double(LastOpCount()) / double(LastPageCount());
    state.counters["faults/page"] = (MinorFaults() - faultsBefore) / double(pages);
}

void BM_Pdf(benchmark::State &state)
{
    const auto doc = Invoice(int(state.range(0)));
    LayOut(*doc);
    std::vector<const TPrintPage *> list;
    for (const auto &p : LastPrintoutPages())
        list.push_back(p.get());
    QTemporaryDir dir;
    size_t pages = 0;
    for (auto _ : state) {
        WritePagesAsPdf(list, dir.filePath(QStringLiteral("f.pdf")), QStringLiteral("Faktura"));
        pages += list.size();
    }
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["pages"] = double(list.size());
}

void BM_Together(benchmark::State &state)
{
    const auto doc = Invoice(int(state.range(0)));
    size_t pages = 0;
    for (auto _ : state) {
        // Laid out and written to the program folder's PDF file.
        TPrintSwitches switches(true, true);
        PrintFakturaFormWithCopies(doc.get(), false);
        pages += LastPageCount();
    }
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["pages"] = double(pages) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_Layout)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pdf)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Together)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

MORWEK_BENCH_MAIN(argc, argv)
{
    TPrintBenchWorld world(argc, argv);
    TOpcje &o = Opcje();
    for (TPrintFont *font : {&o.TitleFont, &o.OpisFont, &o.TextFont, &o.FakturaTitleFont, &o.FakturaOpisFont,
                             &o.FakturaTextFont, &o.BTableFont, &o.BTableHeaderFont})
        font->Name = QStringLiteral("DejaVu Sans");
    OpcjeProgramu().opAutoZapisywaniePoWydruku = false;
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterSmallRowClasses();
    RegisterDocumentClasses();
    RegisterPaymentsParts();
    ResetPrinters();
    RegisterPrintingParts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ResetPrinters();
    return 0;
}
