// Bill settlements: 100 000 bills of different gross pay, boxes and a
// lump-sum cost now and then, each computed by the one settlement routine.
#include "staff/RozliczenieRachunku.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<TDaneRozliczenia> Bills(int count)
{
    std::vector<TDaneRozliczenia> bills(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TDaneRozliczenia &d = bills[size_t(i)];
        d.Brutto = Money::FromUnits(1000000 + qint64(i) * 1237);
        d.Stawki = DomyslneStawkiUmowy();
        d.Stawki.Zaliczka = Money::FromInteger(19);
        d.ZUS = d.Chorobowe = d.Zdrowotne = i % 3 != 0;
        d.Wypadkowe = d.FP = d.FGSP = i % 2 == 0;
        d.KosztyRyczalt = i % 7 == 0;
        d.KosztRyczalt = Money::FromInteger(150);
    }
    return bills;
}

void BM_HundredThousandSettlements(benchmark::State &state)
{
    const std::vector<TDaneRozliczenia> bills = Bills(100000);
    for (auto _ : state) {
        Money net;
        for (const TDaneRozliczenia &d : bills)
            net += ComputeBillSettlement(d)[krNetto];
        benchmark::DoNotOptimize(net);
    }
}
BENCHMARK(BM_HundredThousandSettlements)->Unit(benchmark::kMillisecond);

} // namespace

MORWEK_BENCH_DEFAULT_MAIN()
