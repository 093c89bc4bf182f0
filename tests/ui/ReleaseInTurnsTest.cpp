// Big data freed on the window's thread a part at a time, in the turns of
// the event loop after the one that drops it.
#include "ui/ReleaseLater.h"

#include "support/EventWait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(ReleaseInTurns, NothingIsFreedInTheDroppingTurnAndAllIsFreedInTheTurnsAfter)
{
    const auto counted = std::make_shared<int>(0);
    std::vector<std::shared_ptr<int>> big(10000, counted);
    std::vector<std::shared_ptr<int>> second(3, counted);
    ReleaseInTurns(big, 4096);
    ReleaseInTurns(second);
    EXPECT_TRUE(big.empty());
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(counted.use_count(), 10004);
    EXPECT_EQ(PendingReleasesInTurns(), 2u);
    EXPECT_TRUE(WaitInEventLoop([&] { return counted.use_count() == 1; }));
    EXPECT_EQ(PendingReleasesInTurns(), 0u);
}

} // namespace
