/*
 * Checks the tick count against real time and against a test clock moved by hand, and the free
 * memory figure with and without an override. These settings outlast the call that makes them, so
 * each test ends with the real source back in place.
 */
#include "platform/sys/clock.h"
#include "platform/sys/memory.h"

#include <gtest/gtest.h>

namespace {

TEST(SysClock, TickCountIsMonotonicAndFollowsSleep) {
    plat::SetTestClock(false);
    std::int64_t last = plat::TickCount();
    for (int i = 0; i < 1000; ++i) {
        std::int64_t now = plat::TickCount();
        ASSERT_GE(now, last);
        last = now;
    }
    std::int64_t before = plat::TickCount();
    plat::Sleep(20);
    std::int64_t after = plat::TickCount();
    EXPECT_GE(after - before, 20);
    // Loose enough for a busy machine, yet a count in microseconds, about 20000, would fail.
    EXPECT_LT(after - before, 1000);
}

TEST(SysClock, TestClockMovesOnlyWhenAdvanced) {
    plat::SetTestClock(true, 5000);
    EXPECT_TRUE(plat::TestClockOn());
    EXPECT_EQ(plat::TickCount(), 5000);
    EXPECT_EQ(plat::TickCount(), 5000);
    plat::AdvanceTestClock(250);
    EXPECT_EQ(plat::TickCount(), 5250);
    plat::Sleep(100000);  // returns at once, the clock moves on
    EXPECT_EQ(plat::TickCount(), 105250);
    plat::AdvanceTestClock(-5);  // never backwards
    EXPECT_EQ(plat::TickCount(), 105250);
    plat::SetTestClock(false);
    EXPECT_FALSE(plat::TestClockOn());
}

TEST(SysMemory, OverrideReplacesTheRealFigure) {
    plat::SetFreeMemoryOverride(std::nullopt);
    EXPECT_GT(plat::FreePhysicalMemory(), 0u);
    plat::SetFreeMemoryOverride(4194304u);
    EXPECT_EQ(plat::FreePhysicalMemory(), 4194304u);
    // Zero is a valid figure to pretend; only nullopt removes the override.
    plat::SetFreeMemoryOverride(0u);
    EXPECT_EQ(plat::FreePhysicalMemory(), 0u);
    plat::SetFreeMemoryOverride(std::nullopt);
    EXPECT_GT(plat::FreePhysicalMemory(), 0u);
}

}  // namespace
