// The frame rate as every division by it takes it.
#include <gtest/gtest.h>

#include "animation/animation_settings.h"

namespace {

// A scene file may hold a rate of 0 or less; every division takes the rate as at least 1.
TEST(AnimationFrameRateTest, TheRateIsAtLeastOne) {
    const int saved = AnimFramesPerSecond;
    const int cases[][2] = {{25, 25}, {1, 1}, {0, 1}, {-7, 1}, {60, 60}};
    for (const auto& c : cases) {
        AnimFramesPerSecond = c[0];
        EXPECT_EQ(AnimationFrameRate(), c[1]) << c[0];
    }
    AnimFramesPerSecond = saved;
}

}  // namespace
