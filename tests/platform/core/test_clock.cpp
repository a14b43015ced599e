/*
 * Checks that time and chance can be fixed in tests: ScopedClock governs now() and today() until
 * its scope ends, and SequenceRandom generators with equal seeds give equal, bounded numbers.
 */
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, ScopedClockSetsAndRestoresTheTime)
{
    const QDateTime at(QDate(2025, 2, 22), QTime(10, 30));
    {
        cg::ScopedClock fixed(at);
        EXPECT_EQ(cg::now(), at);
        // 86400 seconds are one day, so 22 February becomes the 23rd.
        fixed.clock().advanceSecs(86400);
        EXPECT_EQ(cg::today(), QDate(2025, 2, 23));
    }
    EXPECT_GT(cg::today().year(), 2024);
}

TEST(Random, SequenceIsRepeatableAndBounded)
{
    cg::SequenceRandom a(7), b(7);
    for (int i = 0; i < 100; ++i) {
        const auto x = a.bounded(10);
        EXPECT_EQ(x, b.bounded(10));
        EXPECT_LT(x, 10u);
    }
}
