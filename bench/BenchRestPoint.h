#pragma once
// The idle tick's rest point after a list was read again, as the program
// meets it with a module shown: the event loop turning, the rest point
// between its turns (the module finds its objects again or lists anew, what
// the list gave up is let go and freed in slices, the memory given back),
// until nothing waits. The longest the window stood still meanwhile, in ms
// (bench/FreezeProbe.h); a minute bounds a rest point that never comes.
#include "FreezeProbe.h"
#include "app/HeldListObjects.h"
#include "data/RetiredObjects.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace bench {

template <class Busy> double RestPointFreezeMs(Busy busy)
{
    TFreezeProbe probe;
    const auto began = std::chrono::steady_clock::now();
    while ((RetiredObjectsWait() || FreeingUnderWay() || busy()) &&
           std::chrono::steady_clock::now() - began < std::chrono::seconds(60)) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        FreeRetiredAtRest();
    }
    return probe.Stop();
}

inline double RestPointFreezeMs()
{
    return RestPointFreezeMs([] { return false; });
}

// The freezes of a row's runs: median and most in ms, both against S's ms
// (when measured), and the machine's load.
inline void ReportFreezes(benchmark::State &state, std::vector<double> ms, double sMs)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2], most = ms.back();
    state.counters["freeze_med"] = median;
    state.counters["freeze_max"] = most;
    state.counters["S_ms"] = sMs;
    if (sMs > 0) {
        state.counters["freeze_per_S"] = median / sMs;
        state.counters["freeze_max_per_S"] = most / sMs;
    }
    ReportLoad(state);
}

} // namespace bench
