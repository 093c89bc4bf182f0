// Address labels, the collective transfer list and batch transfer printing:
// 1,000 addresses on 3 x 8 label sheets (42 sheets) laid out and recorded, a
// collective list of 2,000 lines laid out and recorded, and 200 standard
// transfers printed in quick mode to the PDF printer (each a new transfer and
// a PDF file of its own).
//
// Targets: the labels under 0.3 s, the collective list under 0.2 s, the 200
// transfers under 4 s.
#include "core/Dane.h"
#include "GuiBenchMain.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "payments/PaymentsParts.h"
#include "payments/Przelewy.h"
#include "platform/SystemInfo.h"
#include "payments/HurtowePrzelewy.h"
#include "contacts/NalepkiAdresowe.h"
#include "payments/PlatnosciPrint.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "printing/PrintingStartup.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Times three bulk printouts of made-up parties. The labels and the collective list are measured
// by the pages in LastPrintoutPages(), with two small functions answering the printer dialog and
// the preview: one turns PreviewMode on and accepts, the other marks the printout as printed. The
// batch benchmark fills the transfers form, clicks its print button and counts the PDF files left
// behind. Before any of them runs, main registers the classes, starts the data layer, sets a
// current user and installs both functions.
bool ChoosePreview(const QString &)
{
    PrintState().PreviewMode = true;
    return true;
}
void ConfirmPreview(const QString &) { PrintState().Printed = true; }

// The number goes into the names and the street, while post code, town and account are the same
// for each party. Party(0) is the payer and the current user; the batch uses 1 to 200, so the
// payer is not among its payees.
TDane Party(int i)
{
    TDane d;
    d.Nazwa = d.Firma = QStringLiteral("Kontrahent nr %1 Sp. z o.o.").arg(i);
    d.Imie = QStringLiteral("Jan");
    d.Nazwisko = QStringLiteral("Kowalski %1").arg(i);
    d.Adres = QStringLiteral("ul. Długa %1").arg(i);
    d.Kod = QStringLiteral("00-950");
    d.Miasto = QStringLiteral("Warszawa");
    d.Konto = QStringLiteral("61109010140000071219812874");
    return d;
}

void BM_Labels(benchmark::State &state)
{
    QList<QStringList> rows;
    for (int i = 0; i < 1000; ++i) {
        const TDane d = Party(i);
        // Sized to lcCount at once, so the columns can be set by index and those not set below
        // stay empty.
        QStringList row(lcCount);
        row[lcZwrot] = QStringLiteral("Pan");
        row[lcImie] = d.Imie;
        row[lcNazwisko] = d.Nazwisko;
        row[lcFirma] = d.Firma;
        row[lcAdres] = d.Adres;
        row[lcKod] = d.Kod;
        row[lcMiasto] = d.Miasto;
        rows.append(row);
    }
    TLabelStyle style;
    style.Numbered = true;
    size_t pages = 0;
    for (auto _ : state) {
        // At 3 x 8 = 24 labels a sheet, 41 sheets take 984 of the 1,000 addresses and the last 16
        // need a 42nd.
        PrintAddressLabels(rows, TLabelSheet(), style, QStringLiteral("42 ark nalepek 70,0 x 37,1 mm"));
        pages += LastPrintoutPages().size();
    }
    state.counters["sheets"] = double(pages) / state.iterations();
}
BENCHMARK(BM_Labels)->Unit(benchmark::kMillisecond);

void BM_Zbiorowka(benchmark::State &state)
{
    QString rows;
    for (int i = 1; i <= 2000; ++i)
        rows += QStringLiteral("Kontrahent nr %1|%1,00 zł\r\n").arg(i);
    TDane payer = Party(0);
    size_t pages = 0;
    for (auto _ : state) {
        // The total has to match the rows: 1 + 2 + ... + 2000 = 2000 x 2001 / 2 = 2,001,000.
        // Change it together with the number of rows.
        PrintZbiorowka(payer, QStringLiteral("z rachunku"), rows, true, Money::FromInteger(2001000),
                       EncodeDate(2007, 6, 14));
        pages += LastPrintoutPages().size();
    }
    state.counters["pages"] = double(pages) / state.iterations();
}
BENCHMARK(BM_Zbiorowka)->Unit(benchmark::kMillisecond);

void BM_BatchTransfersToPdf(benchmark::State &state)
{
    // Owns the items that parties only points at. Each item is a heap object of its own, so its
    // address holds when the vector grows, but the vector has to outlive every form given these
    // parties.
    std::vector<std::unique_ptr<tVqxItem>> items;
    TStringsWithObjects parties;
    for (int i = 0; i < 200; ++i) {
        items.push_back(std::make_unique<tVqxItem>());
        items.back()->Dane = Party(i + 1);
        parties.append({items.back()->Dane.Nazwa, items.back().get()});
    }
    SetCurrentPrinter(PdfPrinterName());
    size_t files = 0;
    for (auto _ : state) {
        // Clearing up and filling the form stay outside the timer; the click is what is to be
        // measured.
        state.PauseTiming();
        // Deletes the folder with all its contents, so DesktopFolder() has to name one that may be
        // emptied. Starting empty, it holds only this run's files when they are counted below.
        QDir(DesktopFolder()).removeRecursively();
        QDir().mkpath(DesktopFolder());
        // Without this the transfers of the run before would still be in the list, and the check
        // for 200 would fail from the second run on.
        PrzelewyList()->FreeItems();
        std::unique_ptr<TeDrukowaniePrzelewowStandardowych> form(
            CreateForm<TeDrukowaniePrzelewowStandardowych>());
        form->SetSource(parties);
        // Row 7, for example, gets "7,99" in column 6 and "Faktura 7/2007" in column 7.
        for (int r = 1; r <= 200; ++r) {
            form->sg->SetCell(r, 6, QStringLiteral("%1,99").arg(r));
            form->sg->SetCell(r, 7, QStringLiteral("Faktura %1/2007").arg(r));
        }
        form->cbSzybkieBezPodgladu->setChecked(true);
        state.ResumeTiming();
        {
            // The first transfer's printer dialog answered: quick to the PDF printer.
            TPrintSwitches quiet(true, false);
            form->bWydrukujClick();
        }
        state.PauseTiming();
        // A run that made fewer transfers would pass for a faster one, so it is reported as an
        // error.
        if (PrzelewyList()->Count() != 200)
            state.SkipWithError("not every transfer was made");
        files += QDir(DesktopFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size();
        state.ResumeTiming();
    }
    state.counters["files"] = double(files) / state.iterations();
}
BENCHMARK(BM_BatchTransfersToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    TPrintBenchWorld world(argc, argv);
    TOpcje &o = Opcje();
    for (TPrintFont *font : {&o.TitleFont, &o.OpisFont, &o.TextFont, &o.KopertaFont, &o.OkienkoFont,
                             &o.BTableFont, &o.CzerwoneDruki})
        font->Name = QStringLiteral("DejaVu Sans");
    OpcjeProgramu().DziennikZapisujDrukowanie = false;
    OpcjeProgramu().opAutoZapisywaniePoWydruku = false;
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    CurrentIdentityName = QStringLiteral("Firma");
    // Set and created before StartDataLayer is called, inside the home folder of world.
    CurrentIdentityFolder = world.home.path() + QStringLiteral("/dane/Firma/");
    QDir().mkpath(CurrentIdentityFolder);
    RegisterPrintingParts();
    RegisterPaymentsParts();
    StartDataLayer();
    auto firm = std::make_unique<tVqxItem>();
    firm->Dane = Party(0);
    UsersList()->Add(firm.get());
    // The list already holds the item through get(); release() makes the unique_ptr give it up, so
    // it is not deleted at the end of main while still in use.
    UsersList()->SetCurrent(firm.release());
    SetPrinterDialogRunner(&ChoosePreview);
    SetPreviewRunner(&ConfirmPreview);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The loop frees transfers only at the start of a run, so those of the last run are still
    // listed here; they go while the data layer is still up.
    PrzelewyList()->FreeItems();
    FinishDataLayer();
    ResetPrinters();
    return 0;
}
