// The VAT month settlement at size: RecalcMonth of a month of 10,000 entries
// (sales at every rate, export and intra-Community ones, fixed-asset and
// other purchases, some struck out) and SumQuarter of three such months.
// Prints the median of many runs, in CPU time of the thread, one figure a line.
#include "BenchParties.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"
#include "taxes/RejestrVat.h"
#include "taxes/RozliczenieVat.h"

#include <QCoreApplication>
#include <cstdio>
#include <ctime>
#include <random>

namespace {

using bench::Median;

// Counts only the time this thread spends on a processor, so waits and other processes stay out. A
// single reading means nothing; callers subtract two.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

constexpr int kEntries = 10000;

// The generator is passed by reference and carries on from month to month, so the months differ
// from each other yet are the same in each run of the program.
void FillMonth(TMiesiacVAT &month, std::mt19937 &rng)
{
    const int rates[] = {22, 7, 3, 0, -1, -2, 12};
    for (int i = 0; i < kEntries; ++i) {
        std::unique_ptr<TWpisVAT> entry;
        if (i % 3 == 0) {
            entry = std::make_unique<TVATodZakupow>();
            // Reached only for multiples of 3, so fixed assets are the multiples of 21.
            entry->SetFixedAsset(i % 7 == 0);
        } else {
            entry = std::make_unique<TVATodSprzedazy>();
            // An index such as 51 is a purchase and never gets here. No sale is both kinds: i % 50
            // == 1 needs an odd index, i % 60 == 2 an even one.
            entry->SetExport(i % 50 == 1);
            entry->SetIntraCommunity(i % 60 == 2);
        }
        const int rate = rates[rng() % 7];
        const Money net = Money::FromUnits(qint64(rng() % 100000000));
        entry->SetNet(net);
        entry->SetRate(Money::FromInteger(rate));
        // Rate 22 becomes 2,200 units, which is 0.22 at four decimal places, so a net of 100.00
        // gives 22.00. Zero and negative rates carry no VAT.
        entry->SetVat(rate > 0 ? MoneyProduct(net, Money::FromUnits(rate * 100), kStepGrosz) : Money());
        entry->SetStruckOut(i % 97 == 0);
        entry->SetDocDate(month.MonthStart());
        month.AddEntry(std::move(entry));
    }
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    QCoreApplication app(argc, argv);
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterRejestrVatClasses();
    std::mt19937 rng(2007);
    auto list = std::make_unique<tVqxList>();
    auto *rejestr = new TRejestrVAT;
    list->AddRaw(rejestr);
    TMiesiacVAT *months[3];
    for (int m = 0; m < 3; ++m) {
        // April, May and June, the months of one quarter.
        months[m] = rejestr->AddMonth(EncodeDate(2007, 4 + m, 1));
        FillMonth(*months[m], rng);
    }

    std::vector<double> recalcs;
    for (int i = 0; i < 200; ++i) {
        const double start = ThreadSeconds();
        RecalcMonth(months[1]);
        recalcs.push_back(ThreadSeconds() - start);
    }
    // The loop above recomputed only the middle month; the other two need their figures as well
    // before the quarter is summed.
    RecalcMonth(months[0]);
    RecalcMonth(months[2]);
    std::vector<double> quarters;
    for (int i = 0; i < 200; ++i) {
        // A new object for each run, so no run starts from an earlier sum. It is made before the
        // clock is read and destroyed after, which keeps both out of the time.
        TMiesiacVAT quarter;
        const double start = ThreadSeconds();
        SumQuarter(*months[0], *months[1], *months[2], quarter);
        quarters.push_back(ThreadSeconds() - start);
    }
    std::printf("RecalcMonth of %d entries: %.3f ms (median of 200)\n", kEntries, Median(recalcs) * 1e3);
    std::printf("SumQuarter of three months: %.4f ms (median of 200)\n", Median(quarters) * 1e3);
    return 0;
}
