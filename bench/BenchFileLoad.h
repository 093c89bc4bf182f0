#pragma once
// What the data-file benchmarks share: the CPU time of this thread, the time
// of one load of a data file into a list, and how far one load raises the
// peak resident memory, measured in a child process of its own.
#include "BenchParties.h"
#include "platform/MemoryPolicy.h"
#include "data/VqxList.h"

#include <cstdio>
#include <ctime>
#include <type_traits>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

// The CPU time of this thread in seconds: on a busy machine the wall time
// also counts the time slices other processes took.
inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline double LoadSeconds(const QString &file)
{
    tVqxList list;
    const auto start = std::chrono::steady_clock::now();
    list.LoadFromFile(file, false);
    return Seconds(start);
}

// One run of work in a child process of its own, after prepare (which counts
// for nothing): how far work raised the peak resident memory (-1 when it
// could not be measured), its wall time, and what it returned (a count; 0
// for work that returns nothing).
struct TChildRun {
    qint64 PeakRise = -1;
    qint64 HeldRise = -1; // the resident memory's rise at the end (FreshRead's)
    double Seconds = -1;
    qint64 Result = -1;
};

template <class Prepare, class Work> TChildRun RunInChild(Prepare prepare, Work work)
{
    TChildRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        prepare();
        // Memory the parent freed but the allocator kept resident would take
        // the work's allocations without raising the peak: it goes first.
        GiveFreedMemoryBack();
        ResetPeak();
        TChildRun got;
        const qint64 before = StatusBytes("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            got.Result = 0;
        } else {
            got.Result = qint64(work());
        }
        got.Seconds = Seconds(start);
        got.PeakRise = StatusBytes("VmHWM:") - before;
        [[maybe_unused]] auto written = write(pipeFds[1], &got, sizeof got);
        _exit(0);
    }
    close(pipeFds[1]);
    if (child > 0) {
        if (read(pipeFds[0], &run, sizeof run) != sizeof run)
            run = TChildRun();
        waitpid(child, nullptr, 0);
    }
    close(pipeFds[0]);
    return run;
}

// In a child process: how far work raises the peak resident memory, after
// prepare (which counts for nothing); -1 when it could not be measured.
template <class Prepare, class Work> qint64 PeakRiseInChild(Prepare prepare, Work work)
{
    return RunInChild(prepare, work).PeakRise;
}

// In a child process: how far one load raises the peak resident memory.
inline qint64 PeakRiseOfLoad(const QString &file)
{
    return PeakRiseInChild([] {}, [&file] {
        tVqxList list;
        list.LoadFromFile(file, false);
    });
}

} // namespace bench
