#pragma once
// What the register import benchmarks share: a month's import timed twice
// over the same documents, first into an empty month, then again with
// everything already in it (wall and CPU time of this thread, medians of
// seven runs, each on a fresh month), printed one figure a line.
#include "BenchFileLoad.h"
#include "core/Dates.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

template <class Month, class Import> void PrintMonthImportFigures(const char *label, TDateTime monthDate, Import import)
{
    std::vector<double> empty, emptyCpu, again, againCpu;
    int added = 0, addedAgain = -1;
    for (int run = 0; run < 7; ++run) {
        Month month;
        month.SetMonthStart(monthDate);
        auto start = std::chrono::steady_clock::now();
        double startCpu = ThreadSeconds();
        added = import(&month);
        emptyCpu.push_back(ThreadSeconds() - startCpu);
        empty.push_back(Seconds(start));
        start = std::chrono::steady_clock::now();
        startCpu = ThreadSeconds();
        addedAgain = import(&month);
        againCpu.push_back(ThreadSeconds() - startCpu);
        again.push_back(Seconds(start));
    }
    std::printf("%s, 100,000 documents, into an empty month: %d entries, %.1f ms wall, %.1f ms CPU\n", label, added,
                Median(empty) * 1000, Median(emptyCpu) * 1000);
    std::printf("%s again, everything present: %d entries, %.1f ms wall, %.1f ms CPU\n", label, addedAgain,
                Median(again) * 1000, Median(againCpu) * 1000);
}

} // namespace bench
