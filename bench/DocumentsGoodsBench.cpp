// The goods base and its neighbours over large bases: the goods module's
// filter and grid fill over 50,000 records, compaction of 50,000 records in
// 5,000 groups of duplicates, a price change over them, a 10,000-line
// supplier price list imported into a base of 10,000 records, and the goods
// dossier over 100,000 invoices of three lines; the module's rest point after
// a base of 20,000 read again.
#include "BenchGoods.h"
#include "BenchParties.h"
#include "BenchRestPoint.h"
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/ERP_DossierTowaru.h"
#include "documents/EdycjaBazyTowarow.h"
#include "documents/Faktura.h"
#include "documents/ImportCennikaDostawcy.h"
#include "documents/TowaryItem.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <QApplication>

#include <memory>
#include <vector>

namespace {

// The document lists of a temporary identity, for the life of one benchmark.
class TBenchLists {
public:
    TBenchLists()
    {
        ResetOpcjeToDefaults();
        CurrentIdentityName = QStringLiteral("Bench");
        CurrentIdentityFolder = m_home.path() + QStringLiteral("/");
        RegisterListClasses();
        RegisterGenericClasses();
        RegisterSmallRowClasses();
        RegisterDocumentClasses();
        StartDocumentLists();
    }
    ~TBenchLists()
    {
        FreeDocumentLists();
        FreeRetiredObjects();
    }

private:
    QTemporaryDir m_home;
};

void FillGoods(int count, int groups)
{
    tVqxList *goods = WarehouseList(1);
    for (int n = 0; n < count; ++n)
        goods->AddRaw(bench::NewGoods(n, groups ? n % groups : n));
}

void BM_GoodsModuleRefresh(benchmark::State &state)
{
    TBenchLists lists;
    FillGoods(50000, 0);
    std::unique_ptr<TeModulTowary> form(CreateForm<TeModulTowary>());
    form->resize(1200, 800);
    form->show();
    for (auto _ : state) {
        form->RefreshList();
        benchmark::DoNotOptimize(form->sg->RowCount());
    }
}

// The module shown over 20,000 goods with a record deep in the list picked,
// the base read again (its goods given up, as many read anew, as after
// another copy's change), then the idle tick's rest point as the program
// meets it (bench/BenchRestPoint.h): the longest the window stood still,
// against S (SQLite reading 100,000 invoices, in the row; goal at most
// 0.02 S).
void BM_GoodsModuleAfterReadAgain(benchmark::State &state)
{
    TBenchLists lists;
    FillGoods(20000, 0);
    const std::vector<double> s = bench::SqliteInvoiceReadsMs(100000, 1);
    const double sMs = s.empty() ? 0 : bench::Median(s);
    std::unique_ptr<TeModulTowary> form(CreateForm<TeModulTowary>());
    form->resize(1200, 800);
    form->show();
    QApplication::processEvents();
    std::vector<double> ms;
    for (auto _ : state) {
        form->sg->SelectRow(form->sg->RowCount() / 2);
        form->sg->Click();
        tVqxList *goods = WarehouseList(1);
        goods->Clear();
        FillGoods(20000, 0);
        const double freeze = bench::RestPointFreezeMs();
        state.SetIterationTime(freeze / 1e3);
        ms.push_back(freeze);
    }
    bench::ReportFreezes(state, ms, sMs);
}

void BM_GoodsCompaction(benchmark::State &state)
{
    TBenchLists lists;
    for (auto _ : state) {
        state.PauseTiming();
        WarehouseList(1)->ClearQuiet();
        FreeRetiredObjects();
        FillGoods(50000, 5000);
        state.ResumeTiming();
        benchmark::DoNotOptimize(CompactTowary(WarehouseList(1)));
    }
}

void BM_GoodsPriceChange(benchmark::State &state)
{
    TBenchLists lists;
    FillGoods(50000, 5000);
    TGoodsPriceChange change;
    change.Margin = Money::FromInteger(15);
    change.RoundTo = Money::FromUnits(99000);
    for (auto _ : state)
        benchmark::DoNotOptimize(ApplyPriceChange(WarehouseList(1), change));
}

void BM_PriceListImport(benchmark::State &state)
{
    TBenchLists lists;
    QStringList lines{QStringLiteral("Indeks\tNazwa\tCena netto\tCena detal")};
    // Every other line names a code the base holds.
    for (int n = 0; n < 10000; ++n)
        lines << QStringLiteral(u"WKR%1\tWkręt nr %1\t%2,50\t%3,90").arg(n * 2).arg(n % 300 + 1).arg(n % 400 + 2);
    TPriceListSettings settings;
    settings.PoleIndeks = 1;
    settings.PoleNazwa = 2;
    settings.PoleCenaZakupu = 3;
    settings.PoleCenaSprzedazy = 4;
    settings.Zaokraglij = true;
    settings.ZaokraglijDo = Money::FromUnits(-100);
    for (auto _ : state) {
        state.PauseTiming();
        WarehouseList(1)->ClearQuiet();
        FreeRetiredObjects();
        FillGoods(10000, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ImportPriceListLines(lines, settings));
    }
}

void BM_GoodsDossier(benchmark::State &state)
{
    TBenchLists lists;
    tVqxList *invoices = InvoicesList();
    for (int i = 0; i < 100000; ++i) {
        auto *doc = new TFaktura;
        doc->SetNumber(QStringLiteral("FV/%1/2007").arg(i));
        doc->SetVatInvoice(true);
        doc->SetIssueDate(EncodeDate(2007, i % 12 + 1, i % 28 + 1));
        for (int l = 0; l < 3; ++l) {
            TPozycjaFields f;
            f.Name = QStringLiteral("Towar %1").arg((i * 3 + l) % 500);
            f.Unit = QStringLiteral("szt.");
            f.Quantity = Money::FromInteger(l + 1);
            f.Price = Money::FromInteger(i % 300 + 1);
            f.VatRate = Money::FromInteger(22);
            doc->AddPozycja(f)->SetCode(QStringLiteral("T%1").arg((i * 3 + l) % 500));
        }
        invoices->AddRaw(doc);
    }
    auto *item = new TTowaryItem;
    item->SetName(QStringLiteral("Towar 7"));
    item->SetCode(QStringLiteral("T7"));
    WarehouseList(1)->AddRaw(item);
    std::unique_ptr<TeERP_DossierTowaru> form(CreateForm<TeERP_DossierTowaru>());
    form->show();
    for (auto _ : state) {
        // The year 2007: the 600 lines of the item among 300,000.
        form->SetTowar(item);
        benchmark::DoNotOptimize(form->sg->RowCount());
    }
}

} // namespace

BENCHMARK(BM_GoodsModuleRefresh)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GoodsModuleAfterReadAgain)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_GoodsCompaction)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoodsPriceChange)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PriceListImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoodsDossier)->Unit(benchmark::kMillisecond)->Iterations(3);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
