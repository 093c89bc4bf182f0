// The stocktaking and the warehouse module: a stocktaking prepared from
// 50,000 goods (the code check included), and RefreshList of the warehouse
// module over 50,000 WZ, PZ, MM notes and stocktakings of three lines.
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
#include "documents/MagazynEdycjaRemanentu.h"
#include "documents/ModulMagazyn.h"
#include "documents/TowaryItem.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// Sets up a temporary identity, the registered classes, the shared lists and one user entry, and
// frees the lists again when a benchmark ends. Each benchmark constructs it first and then adds
// its own rows, goods for one and notes for the other, before timing starts. The first measures
// building a whole stocktaking document from the goods, the second refreshing a module that is
// already shown.
struct TBenchData {
    // Outlives the destructor's body, so the folder is removed only after the lists have been
    // freed.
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
        // The party lists have to exist before this entry can be added, so it comes last.
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        UsersList()->Add(user);
    }
    ~TBenchData()
    {
        FreeDocumentLists();
        FreePartyLists();
        FreeRetiredObjects();
    }
};

void BM_PrepareStocktaking50k(benchmark::State &state)
{
    TBenchData data;
    for (int i = 0; i < 50000; ++i) {
        auto *t = new TTowaryItem;
        t->SetName(QStringLiteral(u"Towar nr %1").arg(i));
        t->SetUnit(QStringLiteral("szt."));
        // Every code is different, so a check for repeated codes has to go through all the goods
        // without finding a pair.
        t->SetCode(QStringLiteral("KOD%1").arg(i));
        t->SetPrice(Money::FromInteger(i % 300 + 1));
        // Quantities run from 0 to 6, and 7,143 of the goods have none in stock; i = 250 gives 5.
        t->SetQuantity(Money::FromInteger(i % 7));
        t->SetRegisterPrice(Money::FromInteger(i % 200 + 1));
        WarehouseList(1)->AddRaw(t);
    }
    qsizetype lines = 0;
    for (auto _ : state) {
        // The document is destroyed at the end of each round, so the time covers freeing its lines
        // as well as building them.
        std::unique_ptr<TCustomFaktura> remanent = BuildRemanent();
        lines = remanent->LineCount();
        benchmark::DoNotOptimize(remanent.get());
    }
    // Shows how many of the 50,000 goods became lines in the last round.
    state.counters["lines"] = double(lines);
}

void BM_WarehouseModule50k(benchmark::State &state)
{
    TBenchData data;
    tVqxList *notes = WarehouseNotesList();
    for (int i = 0; i < 50000; ++i) {
        TCustomFaktura *doc;
        // Gives 12,500 documents of each type. As 300 and 5,000 are both multiples of 4, every
        // issue date and every contractor has documents of one type only: contractor 42 has i =
        // 42, 5042 and so on, all TMMka.
        switch (i % 4) {
        case 0:
            doc = new TWZtka;
            break;
        case 1:
            doc = new TPZtka;
            break;
        case 2:
            doc = new TMMka;
            break;
        default:
            doc = new TRemanent;
            break;
        }
        doc->SetNumber(QStringLiteral("WZ/%1/2007").arg(i));
        doc->SetIssueDate(Today() - i % 300);
        doc->SetStockSettled(true);
        doc->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Zakład nr %1").arg(i % 5000);
        doc->DaneKontrahenta.Edit().Miasto = QStringLiteral(u"Kraków");
        // Adding 10 keeps the ending at two digits, from 10 to 99.
        doc->DaneKontrahenta.Edit().NIP = QStringLiteral("123-456-78-%1").arg(i % 90 + 10);
        AddBenchLines(*doc, i);
        notes->AddRaw(doc);
    }
    // Built after the notes are in the list and destroyed before data frees them.
    TeModulMagazyn module;
    module.FinishConstruction();
    module.resize(1200, 800);
    module.show();
    for (auto _ : state) {
        module.RefreshList();
        benchmark::DoNotOptimize(module.sg->RowCount());
    }
    state.counters["rows"] = module.sg->RowCount() - 2;
}

} // namespace

BENCHMARK(BM_PrepareStocktaking50k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WarehouseModule50k)->Unit(benchmark::kMillisecond)->Iterations(5);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
