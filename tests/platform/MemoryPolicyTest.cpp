#include "platform/MemoryPolicy.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

// The blocks a slice freed are filed a request at a time when the step is
// given no time, and the filing ends within a bounded number of steps
// whatever the requests cost (a printout in slices waits for it to end);
// with nothing noted it is done at once.
TEST(MemoryPolicy, FilingTheBlocksFreedInSlicesEnds)
{
    EXPECT_TRUE(FileFreedBlocksInStep(0));
    for (int round = 0; round < 2; ++round) {
        // Small blocks freed among kept ones, as a printout's texts are.
        std::vector<std::unique_ptr<char[]>> kept, freed;
        for (int i = 0; i < 100000; ++i) {
            kept.emplace_back(new char[24]);
            freed.emplace_back(new char[40 + i % 64]);
        }
        freed.clear();
        NoteBlocksFreedInSlices();
        int steps = 1;
        while (!FileFreedBlocksInStep(0)) {
            ++steps;
            ASSERT_LE(steps, 1000);
        }
        EXPECT_TRUE(FileFreedBlocksInStep(0)); // nothing left noted
    }
}

namespace {

// Resident kB of this process, from /proc (0 when it cannot be read).
long ResidentKb()
{
    std::FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    long pages = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

} // namespace

// The executables run on jemalloc (a build with sanitizers on theirs), whose
// give-back holds no lock the window's allocations wait for; what a list of
// small objects freed goes back to the system when asked, at once, not after
// jemalloc's own delay of seconds; also when the ask meets jemalloc's own
// thread giving some of those pages back (on a busy machine it did about
// once in seven runs, and the ask then passed over the arena whole).
TEST(MemoryPolicy, FreedMemoryOfSmallObjectsGoesBackWhenAsked)
{
#if defined(MORWEK_JEMALLOC)
    EXPECT_TRUE(FreedMemoryGoesBackInPieces());
#else
    EXPECT_FALSE(FreedMemoryGoesBackInPieces());
#endif
    constexpr int kBlocks = 256 * 1024; // 64 MB in blocks of 256 bytes
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(kBlocks);
    for (int i = 0; i < kBlocks; ++i) {
        blocks.emplace_back(new char[256]);
        std::memset(blocks.back().get(), 1, 256); // resident, not merely reserved
    }
    const long held = ResidentKb();
    blocks.clear();
    blocks.shrink_to_fit();
    GiveFreedMemoryBack();
    const long after = ResidentKb();
    ASSERT_GT(held, 0);
    EXPECT_LT(after, held - 32 * 1024) << "resident " << held << " kB before, " << after << " kB after";
}

// Room mapped ahead on a pool thread keeps what was written into it, before
// and while it is mapped, and its pages are the process's afterwards.
TEST(MemoryPolicy, RoomMappedAheadKeepsItsContentsAndIsResident)
{
    const long page = sysconf(_SC_PAGESIZE);
    const size_t bytes = 4096 * size_t(page);
    void *room = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(room, MAP_FAILED);
    auto *words = static_cast<unsigned *>(room);
    const size_t perPage = size_t(page) / sizeof(unsigned);
    // Written before: the first page and one in the middle (not page-aligned
    // ranges either side of the call's start).
    words[3] = 0xC0FFEEu;
    words[2048 * perPage + 5] = 0xBEEFu;
    MapPagesAhead(words + 1, qint64(bytes - sizeof(unsigned)));
    // Written while the pool thread maps them.
    for (size_t p = 0; p < 4096; p += 64)
        words[p * perPage + 7] = unsigned(p);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(words[3], 0xC0FFEEu);
    EXPECT_EQ(words[2048 * perPage + 5], 0xBEEFu);
    for (size_t p = 0; p < 4096; p += 64)
        EXPECT_EQ(words[p * perPage + 7], unsigned(p));
    std::vector<unsigned char> resident(4096);
    ASSERT_EQ(mincore(room, bytes, resident.data()), 0);
    const auto mapped = std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
#if defined(MADV_POPULATE_WRITE)
    // A kernel without the call (older than 5.14) maps nothing ahead.
    if (madvise(room, size_t(page), MADV_POPULATE_WRITE) == 0) {
        EXPECT_EQ(mapped, 4096);
    }
#endif
    munmap(room, bytes);
}
