// The cash-desk module and the digest: a current report of 10,000 entries
// shown after a report change (the report chooser's change to the filled
// grid), and the start page's digest "Wszystkie dokumenty" over a year of
// 10,000 invoices, 10,000 cash entries and 2,000 transfers.
#include "BenchDocumentLists.h"
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "documents/DocumentsParts.h"
#include "payments/Kasa.h"
#include "payments/ModulKasa.h"
#include "payments/PaymentsParts.h"
#include "payments/Przelewy.h"
#include "shell/RaporcikDokumenty.h"
#include "ui/HtmlComboBox.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

namespace {

// The name, NIP and e-mail repeat after 2,000 numbers, so several documents share a contractor.
// For i = 2005 the name is "Zakład nr 5", the NIP 123-456-0005 and the house number 2005 % 90 + 1
// = 26.
TDane party(int i)
{
    TDane d;
    d.Firma = d.Nazwa = QStringLiteral(u"Zakład nr %1").arg(i % 2000);
    d.NIP = QStringLiteral("123-456-%1").arg(i % 2000, 4, 10, QLatin1Char('0'));
    d.Adres = QStringLiteral("ul. Długa %1").arg(i % 90 + 1);
    d.Kod = QStringLiteral("30-001");
    d.Miasto = QStringLiteral(u"Kraków");
    d.Email = QStringLiteral("biuro%1@zaklad.pl").arg(i % 2000);
    return d;
}

struct TBenchKasa {
    // Constructed before the constructor's body and destroyed after the destructor's, so the
    // document lists are there both while the others are started and while they are freed.
    TBenchDocumentLists lists;
    // entries into the current report; everything dated within this year.
    TBenchKasa(int entries, int invoices, int transfers)
    {
        RegisterDocumentsParts();
        RegisterPaymentsParts();
        StartPrzelewyLists();
        StartKasaLists();
        // Asked for after StartKasaLists(), which sets up the desks it is taken from.
        TKasa *kasa = DefaultKasa();
        TRaportKasowy &raport = kasa->RaportBiezacy();
        for (int i = 0; i < entries; ++i) {
            // Of three entries in a row the third is a TKW. The number below repeats the same
            // test, so its prefix agrees with the type: i = 2 gives KW/3/2007. The cast gives both
            // branches of the choice a common pointer type.
            TWpisKasowy *w = i % 3 == 2 ? static_cast<TWpisKasowy *>(new TKW) : new TKP;
            w->SetNumber(QStringLiteral("%1/%2/2007").arg(i % 3 == 2 ? u"KW" : u"KP").arg(i + 1));
            w->SetTitleLine(1, QStringLiteral("Faktura VAT nr FV/%1/2007").arg(i + 1));
            // Dates count from 1 January of the running year, so they stay inside the year the
            // benchmarks select, whenever they are run; the 2007 in the number is plain text.
            w->SetDocDate(FirstDayOfYear(Today()) + i % 365);
            w->SetLineAmount(1, Money::FromInteger(i % 700 + 1));
            w->SetPosition(i + 1);
            w->SetReportNumber(1);
            // Cancels 200 of 10,000 entries, beginning with the first.
            w->SetCancelled(i % 50 == 0);
            w->Kasjer = kasa->Kasjer;
            w->Klient = party(i);
            raport.Wpisy().AddRaw(w);
        }
        for (int i = 0; i < invoices; ++i) {
            auto *doc = new TFaktura;
            doc->SetNumber(QStringLiteral("FV/%1/2007").arg(i));
            doc->SetVatInvoice(true);
            doc->SetIssueDate(FirstDayOfYear(Today()) + i % 365);
            doc->DaneKontrahenta = party(i);
            TPozycjaFields f;
            f.Name = QStringLiteral("Towar");
            f.Unit = QStringLiteral("szt.");
            f.Quantity = Money::FromInteger(1);
            f.Price = Money::FromInteger(i % 500 + 1);
            f.VatRate = Money::FromInteger(22);
            doc->AddPozycja(f);
            InvoicesList()->AddRaw(doc);
        }
        // Payments go from one fixed party to a varying one. With 2,000 transfers each recipient
        // occurs once, as party() repeats only after that.
        for (int i = 0; i < transfers; ++i)
            NewPrzelew(0, party(1), party(i), QStringLiteral("Zapłata %1").arg(i), FirstDayOfYear(Today()) + i % 365,
                       Money::FromInteger(i % 300 + 1), false, true, true, false);
    }
    ~TBenchKasa()
    {
        FreeKasaLists();
        FreePrzelewyLists();
    }
};

void BM_KasaReportChangeToFilledGrid(benchmark::State &state)
{
    // Invoices and transfers are left at zero, since this benchmark works on the cash report.
    TBenchKasa data(10000, 0, 0);
    TeModulKasa module;
    module.resize(1200, 800);
    module.show();
    // Done before timing starts. The entries are spread over the year, so a shorter period would
    // leave part of them out of the grid.
    module.belka->SelectYear();
    for (auto _ : state) {
        // Calls the chooser's handler directly, so refilling the grid is measured without any
        // clicking or choosing in the list.
        module.cbRaportyKasoweChange();
        benchmark::DoNotOptimize(module.sg->RowCount());
    }
    // Two grid rows are not counted as entries: a grid of 10,002 rows is reported as 10,000.
    state.counters["rows"] = module.sg->RowCount() - 2;
}

void BM_DigestAllDocumentsOfAYear(benchmark::State &state)
{
    // 22,000 documents in all, from three kinds of source. They are built once, and the loop then
    // refreshes the same digest over them.
    TBenchKasa data(10000, 10000, 2000);
    TeRaporcik_Dokumenty digest;
    digest.resize(900, 600);
    digest.show();
    digest.belka->SelectYear();
    for (auto _ : state) {
        digest.Refresh();
        benchmark::DoNotOptimize(digest.sg->RowCount());
    }
    state.counters["rows"] = digest.sg->RowCount() - 2;
    // Runs while the digest and the data both still exist; on return the digest is destroyed first
    // and the lists after it.
    ResetDigestSources();
}

} // namespace

BENCHMARK(BM_KasaReportChangeToFilledGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
// Fewer passes than above, again a fixed number, so the large data set is built for one call of
// the function.
BENCHMARK(BM_DigestAllDocumentsOfAYear)->Unit(benchmark::kMillisecond)->Iterations(3);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
