#include "platform/MemoryPolicy.h"

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <thread>

#if defined(__GLIBC__)
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <malloc.h>
#endif

namespace {

// The requests still to make for the blocks noted: a bound, so that the
// filing ends also under an allocator whose requests of that size are never
// quick (one that maps every large block, a checking one); far more than a
// slice of frees can leave waiting (10,000 blocks a request).
int g_filingRequestsLeft = 0;
constexpr int filingRequestsBound = 1000;

// A give-back runs on a pool thread (GiveFreedMemoryBackOnAThread).
std::atomic<bool> g_givingBack{false};
// The give-backs ended so far.
std::atomic<long long> g_giveBacks{0};

// jemalloc's control call when it is the allocator in use (the executable
// links it before the C library), else null.
using TMallctl = int (*)(const char *, void *, std::size_t *, void *, std::size_t);

TMallctl Mallctl()
{
#if defined(__GLIBC__)
    static const TMallctl found = reinterpret_cast<TMallctl>(dlsym(RTLD_DEFAULT, "mallctl"));
    return found;
#else
    return nullptr;
#endif
}

} // namespace

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // The C library raises its mapping threshold by itself after large
    // frees, to at most 32 MB, and trims at twice that threshold; fixing both
    // values keeps that state from the start and stops the trim that follows
    // every freed pair of page buffers.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

void NoteBlocksFreedInSlices() { g_filingRequestsLeft = filingRequestsBound; }

bool FileFreedBlocksInStep(long long budgetNs)
{
#if defined(__GLIBC__)
    using Clock = std::chrono::steady_clock;
    // A request of a size no freed block is likely to have exactly (one of
    // that size would be taken at once, the rest left waiting): it files
    // the waiting blocks, 10,000 at most, before it is served. A request
    // that finds none waiting takes microseconds.
    constexpr std::size_t unusualSize = 512 * 1024 + 4004;
    constexpr long long idleNs = 100'000;
    const Clock::time_point start = Clock::now();
    while (g_filingRequestsLeft > 0) {
        --g_filingRequestsLeft;
        const Clock::time_point before = Clock::now();
        void *volatile block = std::malloc(unusualSize); // volatile: the pair is not optimised away
        std::free(block);
        const Clock::time_point after = Clock::now();
        if (std::chrono::nanoseconds(after - before).count() < idleNs)
            g_filingRequestsLeft = 0;
        else if (g_filingRequestsLeft > 0 && std::chrono::nanoseconds(after - start).count() >= budgetNs)
            return false;
    }
#else
    (void)budgetNs;
    g_filingRequestsLeft = 0;
#endif
    return true;
}

void GiveFreedMemoryBackOnAThread()
{
    if (g_givingBack.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        GiveFreedMemoryBack();
        g_givingBack = false;
    });
}

bool GivingFreedMemoryBack() { return g_givingBack; }

void MapPagesAhead(const void *begin, long long bytes)
{
#if defined(MADV_POPULATE_WRITE)
    const long page = sysconf(_SC_PAGESIZE);
    if (!begin || page <= 0 || bytes < 16 * page)
        return;
    // Whole pages inside the range only: a page shared with live data is
    // already mapped.
    const auto from = (reinterpret_cast<quintptr>(begin) + quintptr(page) - 1) & ~quintptr(page - 1);
    const auto to = (reinterpret_cast<quintptr>(begin) + quintptr(bytes)) & ~quintptr(page - 1);
    if (to <= from)
        return;
    // Mapping a page for writing leaves its contents as they are, so the
    // window's thread may write into the room meanwhile; room freed and
    // unmapped meanwhile only makes the call fail.
    QThreadPool::globalInstance()->start([from, to] {
        madvise(reinterpret_cast<void *>(from), size_t(to - from), MADV_POPULATE_WRITE);
    });
#else
    (void)begin;
    (void)bytes;
#endif
}

bool FreedMemoryGoesBackInPieces() { return Mallctl() != nullptr; }

namespace {

// The unused pages jemalloc's arenas hold now (dirty and muzzy: freed, not
// yet given back); nullopt when it does not tell.
std::optional<std::size_t> UnusedPages(TMallctl mallctl)
{
    std::uint64_t epoch = 1;
    std::size_t length = sizeof epoch;
    if (mallctl("epoch", &epoch, &length, &epoch, length) != 0)
        return std::nullopt;
    std::size_t dirty = 0, muzzy = 0;
    length = sizeof dirty;
    if (mallctl("stats.arenas.4096.pdirty", &dirty, &length, nullptr, 0) != 0 ||
        mallctl("stats.arenas.4096.pmuzzy", &muzzy, &length, nullptr, 0) != 0)
        return std::nullopt;
    return dirty + muzzy;
}

} // namespace

void GiveFreedMemoryBack()
{
    if (const TMallctl mallctl = Mallctl()) {
        // Every arena's unused pages ("4096": all arenas at once). jemalloc
        // passes over an arena whose pages another thread is giving back
        // at that moment (its own background thread, a few at a time): all
        // of that arena's other unused pages stay. So the purge is asked
        // again while more than a few unused pages are left, waiting a
        // moment when a round gave nothing back; the rounds are bounded for
        // a program whose other threads free as fast as this gives back.
        constexpr std::size_t restPages = 256;
        constexpr int mostRounds = 200;
        std::optional<std::size_t> left;
        for (int round = 0; round < mostRounds; ++round) {
            mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
            const std::optional<std::size_t> now = UnusedPages(mallctl);
            if (!now || *now <= restPages)
                break;
            if (left && *now >= *left)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            left = now;
        }
    } else {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
    ++g_giveBacks;
}

long long FreedMemoryGiveBacks() { return g_giveBacks; }
