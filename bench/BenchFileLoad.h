#pragma once
// What the data-file benchmarks share: the CPU time of this thread, the time
// of one load of a data file into a list, and how far one load raises the
// peak resident memory, measured in a child process of its own.
#include "BenchParties.h"
#include "data/VqxList.h"

#include <ctime>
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

// In a child process: how far work raises the peak resident memory, after
// prepare (which counts for nothing); -1 when it could not be measured.
template <class Prepare, class Work> qint64 PeakRiseInChild(Prepare prepare, Work work)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        prepare();
        ResetPeak();
        const qint64 before = StatusBytes("VmRSS:");
        work();
        const qint64 rise = StatusBytes("VmHWM:") - before;
        [[maybe_unused]] auto written = write(pipeFds[1], &rise, sizeof rise);
        _exit(0);
    }
    close(pipeFds[1]);
    qint64 rise = -1;
    if (read(pipeFds[0], &rise, sizeof rise) != sizeof rise)
        rise = -1;
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    return rise;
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
