// The pieces of the new-document dialogs: the footer of a goods-lines panel
// of 500 rows after one edit, FilterDokumenty over 100,000 invoices of three
// lines (a year's period, a contractor text, the unpaid flag), and a refresh
// of the contractor chooser over 20,000 contractors (text filter and grid).
#include "GuiBenchMain.h"
#include "app/WyborKontrahenta.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/PanelTowary.h"
#include "documents/TowaryItem.h"
#include "ui/VqxPanel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <random>

namespace {

// Times three independent pieces of work, each benchmark building its own data before its loop so
// that only the edit, the filter call or the changed filter text is measured. The filter and
// chooser benchmarks share one generator of contractor data, whose city names double as the texts
// they search for. The chooser works on the application's party lists and must free them at its
// end, while the invoices to filter stay in a local list.
const char16_t *const kCities[] = {u"Warszawa", u"Kraków", u"Łódź", u"Wrocław", u"Poznań", u"Gdańsk", u"Lublin"};

// The same n gives the same contractor. It must not be negative, because n % 7 indexes the seven
// cities; a change to that array has to change the 7 as well.
TDane Party(int n)
{
    TDane d;
    d.Firma = QStringLiteral(u"Zakład Usług Remontowych nr %1").arg(n);
    d.Nazwa = d.Firma;
    d.Nazwisko = QStringLiteral("Kowalski");
    d.Miasto = QString::fromUtf16(kCities[n % 7]);
    d.Adres = QStringLiteral(u"ul. Długa %1").arg(n % 200 + 1);
    // Padded with zeros to three digits, so n = 42 gives 00-042 and n = 1042 gives the same code
    // again.
    d.Kod = QStringLiteral("00-%1").arg(n % 1000, 3, 10, QLatin1Char('0'));
    // The sum needs 64 bits, as it is above the range of a 32-bit integer; n = 42 gives
    // 5260000042.
    d.NIP = QStringLiteral("%1").arg(5260000000LL + n);
    return d;
}

void BM_GoodsPanelFooter(benchmark::State &state)
{
    TVqxForm dialog;
    auto *host = new TvqxPanel(&dialog, alClient);
    TePanelTowary *panel = PanelTowaryCreate(host, 0, 0, 5, 0x05FF, true);
    // Row 0 is left out of the fill, so 501 rows give 500 lines of goods.
    panel->sg->setRowCount(501);
    for (int row = 1; row <= 500; ++row) {
        panel->SetCell(row, TePanelTowary::colNazwa, QStringLiteral("Towar %1").arg(row));
        panel->SetCell(row, TePanelTowary::colIlosc, QString::number(row % 7 + 1));
        panel->SetCell(row, TePanelTowary::colJm, QStringLiteral("szt."));
        // Two padded digits after a decimal comma: row 5 gives 12,05 and row 100 gives 12,00.
        panel->SetCell(row, TePanelTowary::colCena, QStringLiteral("12,%1").arg(row % 100, 2, 10, QLatin1Char('0')));
        panel->SetCell(row, TePanelTowary::colVAT, row % 5 ? QStringLiteral("22") : QStringLiteral("7"));
    }
    // The quantity runs 2, 3, up to 9, then 1, and never repeats the value before it. Row 250
    // starts at 6, so even the first edit is a real change; setting an equal text would raise no
    // change and leave nothing to measure.
    int n = 0;
    for (auto _ : state) {
        // One edit: the grid's change recalculates the footer.
        panel->sg->item(250, TePanelTowary::colIlosc)->setText(QString::number(++n % 9 + 1));
        benchmark::DoNotOptimize(panel->GrossSum());
    }
}

void BM_FilterDokumenty(benchmark::State &state)
{
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterSmallRowClasses();
    RegisterDocumentClasses();
    // The fixed seed repeats the same invoices in every run of one build, which keeps its timings
    // comparable.
    std::mt19937 rng(7);
    TVqxList32 invoices;
    for (int i = 0; i < 100000; ++i) {
        auto *doc = new TFaktura;
        doc->SetNumber(QStringLiteral("FV/%1/2007").arg(i));
        doc->SetVatInvoice(true);
        doc->SetPaid(rng() % 3 == 0);
        // Days stop at 28, so every month, February included, gets a valid date.
        doc->SetIssueDate(EncodeDate(2006 + int(rng() % 2), int(rng() % 12) + 1, int(rng() % 28) + 1));
        doc->DaneKontrahenta = Party(int(rng() % 5000));
        for (int l = 0; l < 3; ++l) {
            TPozycjaFields f;
            f.Name = QStringLiteral("Towar %1").arg(rng() % 100);
            f.Unit = QStringLiteral("szt.");
            f.Quantity = Money::FromInteger(int(rng() % 9) + 1);
            f.Price = Money::FromInteger(int(rng() % 500) + 1);
            f.VatRate = Money::FromInteger(22);
            doc->AddPozycja(f);
        }
        invoices.AddRaw(doc);
    }
    auto target = tVqxList::CreateWorkList();
    TDocumentTexts texts;
    // Kraków is the city of one contractor in seven and the period covers one of the two years, so
    // roughly 7,000 of the invoices fit both.
    texts.Contractor = QStringLiteral(u"Kraków");
    texts.From = EncodeDate(2007, 1, 1);
    texts.To = EncodeDate(2007, 12, 31);
    for (auto _ : state)
        benchmark::DoNotOptimize(FilterDokumenty(&invoices, *target, 0x01, false, nullptr, texts, 0));
    // Emptied while the invoices still exist; the work list is also declared after them and so is
    // destroyed first.
    target->ClearQuiet();
}

void BM_ContractorChooserRefresh(benchmark::State &state)
{
    QTemporaryDir home;
    CurrentIdentityName = QStringLiteral("Bench");
    // The slash is added because path() returns the folder without one.
    CurrentIdentityFolder = home.path() + QStringLiteral("/");
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    CreatePartyLists();
    for (int i = 0; i < 20000; ++i) {
        auto *item = new tVqxItem;
        item->Dane = Party(i);
        item->SetGroup(i % 3 ? QStringLiteral("hurt") : QStringLiteral("detal"));
        ContractorsList()->AddRaw(item);
    }
    {
        TeWyborKontrahenta form;
        form.FinishConstruction();
        form.show();
        // Alternating texts make every round a real change of the edit. Either city belongs to
        // 2,857 contractors, so the rounds are alike in size.
        int n = 0;
        for (auto _ : state) {
            // The text filter refreshes the grid.
            form.eNazwa->setText(n++ % 2 ? QStringLiteral(u"Łódź") : QStringLiteral(u"Kraków"));
            benchmark::DoNotOptimize(form.Filtered().RawCount());
        }
    }
    // The block above has already destroyed the form, so it no longer refers to the contractors
    // freed here.
    FreePartyLists();
    FreeRetiredObjects();
}

} // namespace

// With no fixed count the library picks the iterations itself and may run the whole function, fill
// included, several times; that is affordable for 500 rows.
BENCHMARK(BM_GoodsPanelFooter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterDokumenty)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ContractorChooserRefresh)->Unit(benchmark::kMillisecond)->Iterations(5);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
