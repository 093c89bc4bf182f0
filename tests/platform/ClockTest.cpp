/*
 * Checks that a clock fixed by a scoped object is what the clock functions report until that scope
 * ends.
 */
#include "support/FixedClock.h"

#include <gtest/gtest.h>

TEST(Clock, FixedTimeIsReadUntilCleared)
{
    {
        ScopedFixedClock clock(2007, 3, 27, 10, 15);
        EXPECT_EQ(ClockToday(), QDate(2007, 3, 27));
        EXPECT_EQ(ClockNow().time(), QTime(10, 15));
        EXPECT_TRUE(ClockIsFixed());
    }
    EXPECT_FALSE(ClockIsFixed());
    EXPECT_GE(ClockToday().year(), 2024);
}
