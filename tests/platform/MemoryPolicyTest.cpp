#include "platform/MemoryPolicy.h"

#include <gtest/gtest.h>

#include <memory>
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
