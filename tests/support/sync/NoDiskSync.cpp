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
#include <cstdlib>

namespace {

std::atomic<long long> g_flushes{0};

bool flushesForReal()
{
    static const bool real = std::getenv("MORWEK_TEST_REAL_FLUSH") != nullptr;
    return real;
}

} // namespace

long long DiskFlushesAsked() { return g_flushes.load(); }

extern "C" int fsync(int fd)
{
    ++g_flushes;
    return flushesForReal() ? int(::syscall(SYS_fsync, fd)) : 0;
}

extern "C" int fdatasync(int fd)
{
    ++g_flushes;
    return flushesForReal() ? int(::syscall(SYS_fdatasync, fd)) : 0;
}
