// The invoices module and the new VAT invoice dialog, at 1,000, 10,000 and
// 100,000 invoices of three lines with a buyer's name, address and NIP:
//  - Opened: the module made, shown and drawn once (what a user waits for
//    after a click on its tab);
//  - Refreshed: RefreshList with every invoice in the period, and with a
//    one-month period of about 1,000 out of 100,000; RefreshAfterChange:
//    one invoice's value changed before each listing (as after a payment
//    recorded), RefreshAfterBuyerChange: one invoice's buyer changed (as
//    after an invoice edited: no party's kept cell lengths serve),
//    RefreshAfterRead: every invoice changed (as after the file was read
//    again: nothing kept serves);
//  - SortBy*: a click on the title of the number, buyer, date or gross
//    column (the sort and the renumbering of the rows), each to grow as
//    n log n;
// the dialog made and shown with 20,000 goods and 20,000 contractors (and
// 1,000 / 100,000 of each); OK of a 10-line invoice into a list of 100,000.
//
// Goals (one core: taskset -c 0): opened < 500 ms, refreshed < 200 ms, each
// sort < 100 ms at 100,000 rows; the dialog < 100 ms at 20,000.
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
#include "documents/PanelKontrahent.h"
#include "documents/PanelTowary.h"
#include "documents/TowaryItem.h"
#include "app/GridService.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

using TBenchData = TBenchDocumentLists;

// count invoices of three lines; monthsBack spreads them over that many
// months back from today (0: all today).
void FillInvoices(int monthsBack, int count = 100000)
{
    tVqxList *list = InvoicesList();
    for (int i = 0; i < count; ++i) {
        auto *doc = new TFaktura;
        doc->SetStr(0, QStringLiteral("FV/%1/2007").arg(i));
        doc->SetBool(0, true);
        doc->SetBool(6, i % 3 == 0);
        doc->SetDate(0, Today() - (monthsBack ? (i % monthsBack) * 31 : 0));
        doc->SetDate(2, doc->GetDate(0) + 14);
        // The buyer as a read file gives it: kept texts, not a record given
        // out to be changed (TSharedDane::Edit).
        TDane buyer;
        buyer.Firma = QStringLiteral(u"Zakład nr %1").arg(i % 5000);
        buyer.Nazwa = buyer.Firma;
        buyer.Adres = QStringLiteral(u"ul. Długa %1").arg(i % 200 + 1);
        buyer.Kod = QStringLiteral("31-001");
        buyer.Miasto = QStringLiteral(u"Kraków");
        buyer.NIP = QStringLiteral("526-%1-12-46").arg(i % 1000, 3, 10, QLatin1Char('0'));
        doc->DaneKontrahenta = std::move(buyer);
        AddBenchLines(*doc, i);
        list->AddRaw(doc);
    }
}

enum class TChange { None, Value, Buyer, All };

void RefreshBench(benchmark::State &state, int monthsBack, TChange changeFirst = TChange::None)
{
    TBenchData data;
    FillInvoices(monthsBack, monthsBack ? 100000 : int(state.range(0)));
    TeModulFaktury module;
    module.resize(1200, 800);
    module.show();
    if (monthsBack)
        module.belka->SelectMonth();
    TCustomFaktura *changed = AsFaktura(InvoicesList()->RawItem(0));
    int change = 0;
    for (auto _ : state) {
        if (changeFirst != TChange::None) {
            state.PauseTiming();
            if (changeFirst == TChange::Value) {
                changed->SetStr(9, QString::number(++change));
            } else if (changeFirst == TChange::All) {
                for (qsizetype i = 0, count = InvoicesList()->RawCount(); i < count; ++i)
                    NoteChangeOf(InvoicesList()->RawItem(i));
            } else {
                TDane buyer = changed->DaneKontrahenta;
                buyer.Adres = QString::number(++change);
                changed->DaneKontrahenta = std::move(buyer);
            }
            state.ResumeTiming();
        }
        module.RefreshList();
        benchmark::DoNotOptimize(module.sg->RowCount());
    }
    state.counters["rows"] = module.sg->RowCount() - 2;
}

void BM_RefreshAllInPeriod(benchmark::State &state) { RefreshBench(state, 0); }
void BM_RefreshOneMonth(benchmark::State &state) { RefreshBench(state, 100); }
void BM_RefreshAfterChange(benchmark::State &state) { RefreshBench(state, 0, TChange::Value); }
void BM_RefreshAfterBuyerChange(benchmark::State &state) { RefreshBench(state, 0, TChange::Buyer); }
void BM_RefreshAfterRead(benchmark::State &state) { RefreshBench(state, 0, TChange::All); }

// The module made, shown and drawn: from the click on its tab to the list on
// the screen.
void BM_Opened(benchmark::State &state)
{
    TBenchData data;
    FillInvoices(0, int(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        // As the first opening after the file was read: nothing the last
        // module worked out of the documents is good.
        state.PauseTiming();
        for (qsizetype i = 0, count = InvoicesList()->RawCount(); i < count; ++i)
            NoteChangeOf(InvoicesList()->RawItem(i));
        state.ResumeTiming();
        auto module = std::make_unique<TeModulFaktury>();
        module->resize(1200, 800);
        module->show();
        QApplication::processEvents();
        rows = module->sg->RowCount() - 2;
        state.PauseTiming();
        module.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// A click on a column's title: the sort and what the grid service does after
// it (the running numbers), alternately ascending and descending.
void SortBench(benchmark::State &state, int col)
{
    TBenchData data;
    FillInvoices(0, int(state.range(0)));
    TeModulFaktury module;
    module.resize(1200, 800);
    module.show();
    QApplication::processEvents();
    bool ascending = true;
    for (auto _ : state) {
        module.sg->SortByColumn(col, ascending);
        stdClickSort(module.sg);
        QApplication::processEvents();
        ascending = !ascending;
    }
    state.counters["rows"] = module.sg->RowCount() - 2;
}

void BM_SortByNumber(benchmark::State &state) { SortBench(state, 1); }
void BM_SortByBuyer(benchmark::State &state) { SortBench(state, 4); }
void BM_SortByDate(benchmark::State &state) { SortBench(state, 5); }
void BM_SortByGross(benchmark::State &state) { SortBench(state, 8); }

void BM_NewInvoiceDialogShown(benchmark::State &state)
{
    TBenchData data;
    for (int i = 0; i < int(state.range(0)); ++i) {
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
        // An invoice is refused without a buyer.
        TDane buyer;
        buyer.Firma = QStringLiteral(u"Zakład Usługowy Nabywca");
        buyer.Adres = QStringLiteral(u"ul. Polna 1");
        buyer.Kod = QStringLiteral("00-950");
        buyer.Miasto = QStringLiteral("Warszawa");
        PanelKontrahentSetDane(buyer);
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

BENCHMARK(BM_Opened)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3);
BENCHMARK(BM_RefreshAllInPeriod)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3);
BENCHMARK(BM_RefreshOneMonth)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RefreshAfterChange)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3);
BENCHMARK(BM_RefreshAfterBuyerChange)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3);
BENCHMARK(BM_RefreshAfterRead)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3);
BENCHMARK(BM_SortByNumber)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(4);
BENCHMARK(BM_SortByBuyer)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(4);
BENCHMARK(BM_SortByDate)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(4);
BENCHMARK(BM_SortByGross)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(4);
BENCHMARK(BM_NewInvoiceDialogShown)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(20000)->Arg(100000)->Iterations(5);
BENCHMARK(BM_OkIntoHundredThousand)->Unit(benchmark::kMillisecond)->Iterations(10);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
