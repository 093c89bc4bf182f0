#pragma once
// The figures of a row whose runs are children of the program, each printing
// the longest freeze it met ("freeze_ms") and the other figures it names:
// the freeze is the run's iteration time, and every figure is reported as
// median, least and most, and over S (SQLite reading the same invoices,
// measured in the row) beside the machine's load.
#include "BenchParties.h"
#include "FreezeProbe.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

class TFreezeRuns {
public:
    TFreezeRuns(std::vector<const char *> figures, std::vector<const char *> counts, double sMs)
        : m_figures(std::move(figures)), m_counts(std::move(counts)), m_values(m_figures.size()),
          m_counted(m_counts.size(), 0), m_sMs(sMs)
    {
    }

    // One run's output; false (the row's error set) when it measured nothing.
    bool Take(benchmark::State &state, const QByteArray &out)
    {
        const double ms = Figure(out, "freeze_ms");
        if (ms < 0) {
            state.SkipWithError("the program measured nothing");
            return false;
        }
        state.SetIterationTime(ms / 1e3);
        m_freeze.push_back(ms);
        for (size_t i = 0; i < m_figures.size(); ++i)
            m_values[i].push_back(Figure(out, m_figures[i]));
        for (size_t i = 0; i < m_counts.size(); ++i)
            m_counted[i] += Figure(out, m_counts[i]) == 1 ? 1 : 0;
        return true;
    }

    void Report(benchmark::State &state) const
    {
        ReportOne(state, "freeze", m_freeze);
        for (size_t i = 0; i < m_figures.size(); ++i)
            ReportOne(state, QByteArray(m_figures[i]).replace("_ms", "").constData(), m_values[i]);
        for (size_t i = 0; i < m_counts.size(); ++i)
            state.counters[m_counts[i]] = m_counted[i];
        state.counters["S_med"] = m_sMs;
        bench::ReportLoad(state);
    }

private:
    void ReportOne(benchmark::State &state, const char *name, const std::vector<double> &ms) const
    {
        if (ms.empty())
            return;
        const double median = Median(ms);
        const double most = *std::max_element(ms.begin(), ms.end());
        state.counters[std::string(name) + "_med"] = median;
        state.counters[std::string(name) + "_min"] = *std::min_element(ms.begin(), ms.end());
        state.counters[std::string(name) + "_max"] = most;
        if (m_sMs > 0) {
            state.counters[std::string(name) + "_per_S"] = median / m_sMs;
            state.counters[std::string(name) + "_max_per_S"] = most / m_sMs;
        }
    }

    std::vector<const char *> m_figures;
    std::vector<const char *> m_counts;
    std::vector<std::vector<double>> m_values;
    std::vector<double> m_counted;
    std::vector<double> m_freeze;
    double m_sMs;
};

} // namespace bench
