// Proposing the first free document number in a list of 100,000 documents
// numbered "FV/<n>/2007" (a 32-bit list, as the invoices list). Target: well
// under 50 ms per proposal, even when every number after the pattern's last
// one up to 99999 is taken.
//   BM_NextNumberAfterLast: the pattern stands at the last number issued
//     (the everyday case: the next number is free at once).
//   BM_NextNumberAllTaken: the pattern stands at 0 while 1..99998 are taken
//     (the worst case: 99,998 candidates before the free one).
#include "core/Options.h"
#include "data/DocumentNumbers.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"

#include <benchmark/benchmark.h>

namespace {

// A document whose summary number is its string 0.
class TBenchDoc : public TvqxGenericItem {
public:
    QString Number() const { return GetStr(0); }
    void SetNumber(const QString &number) { SetStr(0, number); }
    void GetStdDane(TvqxStdDane &dane) const override
    {
        dane = TvqxStdDane();
        dane.Numer = Number();
    }
};

// The documents numbered 1..99998, and one without a number.
TVqxList32 &Documents()
{
    static TVqxList32 list;
    if (list.RawCount() == 0) {
        ResetOpcjeToDefaults();
        for (int n = 1; n <= 99998; ++n) {
            auto *doc = new TBenchDoc;
            doc->SetNumber(QStringLiteral("FV/%1/2007").arg(n));
            list.AddRaw(doc);
        }
        list.AddRaw(new TBenchDoc);
    }
    return list;
}

void Propose(benchmark::State &state, int lastIssued, int expected)
{
    TVqxList32 &list = Documents();
    const TNumerFaktury pattern{QStringLiteral("FV/"), QStringLiteral("/2007"), lastIssued};
    for (auto _ : state) {
        int number = 0;
        QString text;
        NextDocumentNumberEx(pattern, &list, number, text);
        if (number != expected)
            state.SkipWithError("wrong number");
        benchmark::DoNotOptimize(text);
    }
    state.counters["documents"] = double(list.RawCount());
}

void BM_NextNumberAfterLast(benchmark::State &state) { Propose(state, 99998, 99999); }
void BM_NextNumberAllTaken(benchmark::State &state) { Propose(state, 0, 99999); }

} // namespace

BENCHMARK(BM_NextNumberAfterLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextNumberAllTaken)->Unit(benchmark::kMillisecond);
MORWEK_BENCH_DEFAULT_MAIN()
