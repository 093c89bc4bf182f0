// Linked into every test binary (and so into the copies the tests start from
// it): a flush of a file to the disk returns at once, for the program's
// libraries and Qt's alike (the binary's definitions come before the C
// library's). A flush guards against a power cut, which no test makes; a
// process killed loses nothing either way, as what it wrote is in the
// system's cache. On a disk busy with other work a test that writes many
// small files waited on each flush for most of its run.
//
// A child that a test kills at random moments flushes for real
// (FlushingChild.h): there a flush takes the most time of a commit, and the
// kills fall among its steps as they do in use.
#include "support/sync/DiskFlushes.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::atomic<long long> g_flushes{0};
std::atomic<bool> g_namesRecorded{false};
std::mutex g_namesMutex;
std::vector<std::string> g_names;

void noteFlushed(int fd)
{
    if (!g_namesRecorded.load())
        return;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char name[PATH_MAX];
    const ssize_t n = ::readlink(link, name, sizeof name);
    const std::lock_guard<std::mutex> lock(g_namesMutex);
    g_names.emplace_back(n > 0 ? std::string(name, size_t(n)) : std::string());
}

bool flushesForReal()
{
    static const bool real = std::getenv("MORWEK_TEST_REAL_FLUSH") != nullptr;
    return real;
}

} // namespace

long long DiskFlushesAsked() { return g_flushes.load(); }

TDiskFlushNames::TDiskFlushNames()
{
    const std::lock_guard<std::mutex> lock(g_namesMutex);
    g_names.clear();
    g_namesRecorded = true;
}

TDiskFlushNames::~TDiskFlushNames() { g_namesRecorded = false; }

std::vector<std::string> TDiskFlushNames::Names() const
{
    const std::lock_guard<std::mutex> lock(g_namesMutex);
    return g_names;
}

extern "C" int fsync(int fd)
{
    ++g_flushes;
    noteFlushed(fd);
    return flushesForReal() ? int(::syscall(SYS_fsync, fd)) : 0;
}

extern "C" int fdatasync(int fd)
{
    ++g_flushes;
    noteFlushed(fd);
    return flushesForReal() ? int(::syscall(SYS_fdatasync, fd)) : 0;
}
