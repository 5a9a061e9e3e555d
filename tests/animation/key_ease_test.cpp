// Eased progress through a key span, and the scale track at the current frame.
#include <gtest/gtest.h>

#include <vector>

#include "../model/object_scene.h"
#include "animation/key_ease.h"
#include "animation/track_services.h"
#include "model/key_tables.h"

namespace {

// Fractions worked out by hand from the span's constants (k = 1/n^2, h1 = n div 2, ...).
TEST(EaseFraction, FollowsTheSpeedProfileOfBothEaseValues) {
    struct Case {
        const char* name;
        double a, b;
        int n;
        std::vector<std::pair<int, double>> frames;
    };
    const Case cases[] = {
        {"no ease: even steps", 0, 0, 10, {{1, 0.1}, {5, 0.5}, {7, 0.7}, {10, 1}}},
        // k 0.01, speed0 0, S1 0.125, speed1 0.05, S 0.375
        {"full ease-out starts slowly", 1, 0, 10, {{1, 0.005 / 0.375}, {5, 1.0 / 3}, {7, 0.6}, {10, 1}}},
        // speed0 0.1, S1 0.5, speed1 0.1, S 1.125: the second half speeds up
        {"full ease-in", 0, 1, 10, {{1, 0.1 / 1.125}, {5, 0.5 / 1.125}, {9, 0.98 / 1.125}, {10, 1}}},
        // a < 0 keeps the plain start speed 1/n: n 4, S1 0.4375, speed1 0.1875, S 0.8125
        {"negative ease-out", -0.5, 0, 4, {{1, 0.234375 / 0.8125}, {2, 0.4375 / 0.8125}, {4, 1}}},
        // odd n: h1 2, h2 3
        {"odd span", 0, 0, 5, {{2, 0.4}, {3, 0.6}, {5, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool first = true;
        for (const auto& [i, expected] : c.frames) {
            EXPECT_NEAR(EaseFraction(first, c.a, c.b, i, c.n), expected, 1e-12) << "frame " << i;
            first = false;  // the span's constants are kept for its later frames
        }
    }
}

TEST(EaseFraction, AnEmptySpanIsCompleteAndLaterFramesKeepTheSpanSetUpFirst) {
    EXPECT_EQ(EaseFraction(true, 0.3, 0.7, 0, 0), 1);
    EaseFraction(true, 0, 0, 1, 10);
    // Without the set-up flag the span of ten frames set up above still holds.
    EXPECT_NEAR(EaseFraction(false, 0, 0, 5, 20), 0.5, 1e-12);
    EXPECT_NEAR(EaseFraction(true, 0, 0, 5, 20), 0.25, 1e-12);
}

class ScaleKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        n = test_scene::AddObject(test_scene::CubePoints(), test_scene::CubeFacets());
        r = n - 1;
        SetKey(0, 0, 1, 1, 1);
        SetKey(1, 11, 3, 5, 1);
        SetKey(2, 21, 1, 1, 2);
        TrackKeyCount(r, 2) = 2;
    }
    void TearDown() override { CurrentFrame = 0; }
    void SetKey(int k, int frame, double x, double y, double z) {
        KeyFrame(k, r, 2) = frame;
        KeyScale(k, r, 0) = x, KeyScale(k, r, 1) = y, KeyScale(k, r, 2) = z;
        KeyAcceleration(k, r, 2, 0) = KeyAcceleration(k, r, 2, 1) = 0;
    }
    std::array<double, 3> At(int frame) {
        CurrentFrame = frame;
        std::array<double, 3> s{};
        InterpolateScaleKey(n, s[0], s[1], s[2]);
        return s;
    }
    int n = 0, r = 0;
};

TEST_F(ScaleKeyTest, RestBeforeTheKeysEasedBetweenThemAndTheLastKeyAfter) {
    using S = std::array<double, 3>;
    EXPECT_EQ(At(0), (S{1, 1, 1}));
    EXPECT_EQ(At(1), (S{1, 1, 1}));  // the span out of the rest key starts at frame 1
    EXPECT_EQ(At(11), (S{3, 5, 1}));
    const S mid = At(16);  // half-way from key 1 to key 2
    EXPECT_NEAR(mid[0], 2, 1e-12);
    EXPECT_NEAR(mid[1], 3, 1e-12);
    EXPECT_NEAR(mid[2], 1.5, 1e-12);
    EXPECT_EQ(At(40), (S{1, 1, 2}));
    // From frame 1 to key 1 at frame 11 the ten frames go evenly: frame 6 lies half-way.
    EXPECT_NEAR(At(6)[1], 3, 1e-12);
    // Ease-out at key 1 slows the start of the next span: frame 12 moves 1/10 x 1/8 of the way.
    KeyAcceleration(1, r, 2, 1) = 100;
    EXPECT_NEAR(At(12)[0], 3 - 2 * (0.005 / 0.375), 1e-12);
}

TEST_F(ScaleKeyTest, AnObjectWithoutScaleKeysKeepsItsRestScale) {
    TrackKeyCount(r, 2) = 0;
    EXPECT_EQ(At(15), (std::array<double, 3>{1, 1, 1}));
}

}  // namespace
