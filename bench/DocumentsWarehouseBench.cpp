// Warehouse notes: a WZ note of 1,000 lines taken off stock against a goods
// base of 50,000 records, with its 1,000 stock-log lines written. The lines
// come linked to their goods records, as the note dialog makes them
// (WzLinked), or carry only their codes (WzByCode: a note read from its file).
#include "core/Money.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// TakeOff drives both benchmarks: Base() builds the goods list once per process, and each
// iteration then makes a new note with NewWz and times its TakeStockOff. The goods records are
// shared by all iterations and both benchmarks, so stock taken by one note stays taken for the
// next.
constexpr int kGoods = 50000;
constexpr int kLines = 1000;

struct TBase {
    QTemporaryDir folder;
    TBase()
    {
        // The identity is set before the lists start, so that they work in the temporary folder.
        CurrentIdentityName = QStringLiteral("Bench");
        CurrentIdentityFolder = folder.path() + QStringLiteral("/");
        StartDocumentLists();
        Opcje().StanyMagazynowe = true;
        Opcje().PytajoMagazyn = false;
        tVqxList *goods = WarehouseList(1);
        for (int i = 0; i < kGoods; ++i) {
            auto *t = new TTowaryItem;
            t->SetName(QStringLiteral(u"Towar magazynowy nr %1").arg(i));
            t->SetCode(QStringLiteral("KOD%1").arg(i));
            t->SetUnit(QStringLiteral("szt."));
            t->SetPrice(Money::FromInteger(10));
            t->SetQuantity(Money::FromInteger(1000000));
            goods->AddRaw(t);
        }
    }
    // The body runs before the members are destroyed, so the lists are given up while the folder
    // still exists.
    ~TBase() { FreeDocumentLists(); }
};

TBase &Base()
{
    static TBase base;
    return base;
}

std::unique_ptr<TWZtka> NewWz(bool linked)
{
    auto wz = std::make_unique<TWZtka>();
    wz->SetNumber(QStringLiteral("WZ/1/2007"));
    tVqxList *goods = WarehouseList(1);
    for (int i = 0; i < kLines; ++i) {
        const int index = (i * 49) % kGoods + i % 49;
        auto *record = static_cast<TTowaryItem *>(goods->RawItem(index));
        TPozycjaFields f;
        f.Name = record->Name();
        f.Code = record->Code();
        f.Unit = QStringLiteral("szt.");
        f.Quantity = Money::FromInteger(2);
        f.Price = Money::FromInteger(10);
        f.VatRate = Money::FromInteger(22);
        TTowaryItem *line = wz->AddPozycja(f);
        if (linked)
            line->SetPowiazanyTowar(record);
    }
    return wz;
}

void TakeOff(benchmark::State &state, bool linked)
{
    // Called before the loop so that building the goods is not timed.
    Base();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TWZtka> wz = NewWz(linked);
        // Each note starts without the log lines of the one before, so the log does not grow with
        // the iterations.
        QFile::remove(StockLogFile());
        state.ResumeTiming();
        wz->TakeStockOff();
        benchmark::DoNotOptimize(wz->StockSettled());
    }
    state.counters["lines"] = kLines;
}

void WzLinked(benchmark::State &state) { TakeOff(state, true); }
void WzByCode(benchmark::State &state) { TakeOff(state, false); }

BENCHMARK(WzLinked)->Unit(benchmark::kMillisecond);
BENCHMARK(WzByCode)->Unit(benchmark::kMillisecond);

} // namespace

MORWEK_BENCH_DEFAULT_MAIN()
