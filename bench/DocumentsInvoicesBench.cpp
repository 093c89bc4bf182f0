// The invoices module and the new VAT invoice dialog: RefreshList over
// 100,000 invoices of three lines, all in the period and a one-month period
// of about 1,000; the dialog made and shown with 20,000 goods and 20,000
// contractors; OK of a 10-line invoice into a list of 100,000.
#include "BenchDocumentLists.h"
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/ModulFaktury.h"
#include "documents/NowaFaktura.h"
#include "documents/PanelTowary.h"
#include "documents/TowaryItem.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

using TBenchData = TBenchDocumentLists;

// 100,000 invoices of three lines; monthsBack spreads them over that many
// months back from today (0: all today).
void FillInvoices(int monthsBack)
{
    tVqxList *list = InvoicesList();
    for (int i = 0; i < 100000; ++i) {
        auto *doc = new TFaktura;
        doc->SetStr(0, QStringLiteral("FV/%1/2007").arg(i));
        doc->SetBool(0, true);
        doc->SetBool(6, i % 3 == 0);
        doc->SetDate(0, Today() - (monthsBack ? (i % monthsBack) * 31 : 0));
        doc->SetDate(2, doc->GetDate(0) + 14);
        doc->DaneKontrahenta.Firma = QStringLiteral(u"Zakład nr %1").arg(i % 5000);
        doc->DaneKontrahenta.Miasto = QStringLiteral(u"Kraków");
        for (int l = 0; l < 3; ++l) {
            TPozycjaFields f;
            f.Name = QStringLiteral("Towar %1").arg((i + l) % 100);
            f.Unit = QStringLiteral("szt.");
            f.Quantity = Money::FromInteger(l + 1);
            f.Price = Money::FromInteger(i % 500 + 1);
            f.VatRate = Money::FromInteger(22);
            doc->AddPozycja(f);
        }
        list->AddRaw(doc);
    }
}

void RefreshBench(benchmark::State &state, int monthsBack)
{
    TBenchData data;
    FillInvoices(monthsBack);
    TeModulFaktury module;
    module.resize(1200, 800);
    module.show();
    if (monthsBack)
        module.belka->SelectMonth();
    for (auto _ : state) {
        module.RefreshList();
        benchmark::DoNotOptimize(module.sg->RowCount());
    }
    state.counters["rows"] = module.sg->RowCount() - 2;
}

void BM_RefreshAllInPeriod(benchmark::State &state) { RefreshBench(state, 0); }
void BM_RefreshOneMonth(benchmark::State &state) { RefreshBench(state, 100); }

void BM_NewInvoiceDialogShown(benchmark::State &state)
{
    TBenchData data;
    for (int i = 0; i < 20000; ++i) {
        auto *goods = new TTowaryItem;
        goods->SetStr(0, QStringLiteral("Towar %1").arg(i));
        goods->SetStr(4, QStringLiteral("T%1").arg(i));
        goods->SetStr(3, QStringLiteral("szt."));
        goods->SetCurr(0, Money::FromInteger(i % 300 + 1));
        goods->SetCurr(1, Money::FromInteger(22));
        WarehouseList(1)->AddRaw(goods);
        auto *contractor = new tVqxItem;
        contractor->Dane.Firma = QStringLiteral(u"Zakład nr %1").arg(i);
        contractor->Dane.Nazwa = contractor->Dane.Firma;
        ContractorsList()->AddRaw(contractor);
    }
    for (auto _ : state) {
        TeNowaFakturaVAT dialog;
        dialog.FinishConstruction();
        dialog.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog.isVisible());
    }
}

void BM_OkIntoHundredThousand(benchmark::State &state)
{
    TBenchData data;
    FillInvoices(100);
    auto *user = new tVqxItem;
    user->Dane.Firma = QStringLiteral("Moja Firma");
    UsersList()->Add(user);
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<TeNowaFakturaVAT>();
        TePanelTowary *panel = dialog->findChild<TePanelTowary *>();
        panel->sg->setRowCount(11);
        for (int row = 1; row <= 10; ++row) {
            panel->SetCell(row, TePanelTowary::colNazwa, QStringLiteral("Pozycja %1").arg(row));
            panel->SetCell(row, TePanelTowary::colIlosc, QString::number(row));
            panel->SetCell(row, TePanelTowary::colJm, QStringLiteral("szt."));
            panel->SetCell(row, TePanelTowary::colCena, QStringLiteral("12,50"));
            panel->SetCell(row, TePanelTowary::colVAT, QStringLiteral("22"));
        }
        state.ResumeTiming();
        dialog->bDrukujClick(false);
        benchmark::DoNotOptimize(dialog->Document());
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_RefreshAllInPeriod)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RefreshOneMonth)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_NewInvoiceDialogShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OkIntoHundredThousand)->Unit(benchmark::kMillisecond)->Iterations(10);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
