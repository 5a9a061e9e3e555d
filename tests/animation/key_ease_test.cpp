// The ease curve, the key spans and the value rules, and the scale track at the current frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../model/object_scene.h"
#include "animation/key_ease.h"
#include "animation/key_placement.h"
#include "animation/track_services.h"
#include "model/key_tables.h"

namespace {

// Each result worked out by hand from the curve's constants (c = 1/span^2, half1 = span div 2,
// vs, s1, vm, s2).
TEST(EaseFraction, GivesTheEasedShareOfTheSpan) {
    struct Case {
        double e, g;
        int t, span;
        double want;
    };
    const Case cases[] = {
        {0, 0, 3, 10, 0.3},          // no ease: t / span
        {1, 0, 5, 10, 1.0 / 3},      // s1 0.125 of a total 0.375
        {1, 0, 10, 10, 1},           //
        {0, 1, 5, 10, 4.0 / 9},      // s1 0.5 of a total 1.125
        {0, 1, 8, 10, 169.0 / 225},  // (0.5 + 0.1 x 3 + 0.01 x 9 / 2) / 1.125
        {-1, 0, 5, 10, 0.6},         // vs 0.1, s1 0.375 of a total 0.625
        {0.3, 0.7, 0, 0, 1},         // an empty span is complete
        {0, 0, 1, 1, 1},             // span 1: half1 0, the second half's formula
        {0, 0, 0, 1, 0},             //
        {1, 0, 1, 1, 1},             // s1 + s2 = 0: the frames go evenly
        // Eases beyond -1..1 (from a file): s1 1/18 and s2 -1/18 cancel; evenly, never a jump.
        {1, -1.25, 1, 3, 1.0 / 3},
        {1, -1.25, 2, 3, 2.0 / 3},
        {1, -1.25, 3, 3, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseFraction(true, c.e, c.g, c.t, c.span), c.want, 1e-12)
            << "e " << c.e << " g " << c.g << " t " << c.t << " span " << c.span;
}

// Without reset the curve set up last holds, whatever eases come with the call.
TEST(EaseFraction, WithoutResetTheCurveSetUpLastHolds) {
    EaseFraction(true, 1, 0, 1, 10);
    EXPECT_NEAR(EaseFraction(false, 0, 1, 5, 10), 1.0 / 3, 1e-12);
    EXPECT_NEAR(EaseFraction(false, -1, -1, 8, 10), 0.275 / 0.375, 1e-12);  // s1 + 0.05 x 3
    // A span of 0 answers 1 and leaves the curve alone.
    EXPECT_EQ(EaseFraction(true, -1, 0, 1, 0), 1);
    EXPECT_NEAR(EaseFraction(false, 0, 0, 5, 10), 1.0 / 3, 1e-12);
}

// Halves go to the even whole number; angles take the shorter turn and end in (-180, 180].
TEST(ValueRules, WholeNumbersRoundTheShareAndAnglesTakeTheShorterTurn) {
    struct Case {
        const char* rule;
        double (*step)(double, double, double);
        double x, y, f, want;
    };
    const Case cases[] = {
        {"whole", WholeStep, 100, 103, 0.5, 102},  // 100 + round(1.5)
        {"whole", WholeStep, 100, 101, 0.5, 100},  // 100 + round(0.5): the tie goes to 0
        {"whole", WholeStep, 100, 105, 0.5, 102},  // 100 + round(2.5)
        {"whole", WholeStep, 100, 99, 0.5, 100},   // 100 + round(-0.5)
        {"whole", WholeStep, 7, 3, 0.3, 6},        // 7 + round(-1.2)
        {"linear", LinearStep, 2, 4, 0.25, 2.5},
        {"angular", AngularStep, 170, -170, 0.5, 180},  // through 180, not through 0
        {"angular", AngularStep, -170, 170, 0.5, 180},
        {"angular", AngularStep, 350, 10, 0.5, 0},
        {"angular", AngularStep, 10, 350, 0.25, 5},
        {"angular", AngularStep, 90, -90, 0.5, 180},  // a half turn counts as +180
        {"angular", AngularStep, -170, 170, 1, 170},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.step(c.x, c.y, c.f), c.want, 1e-12) << c.rule << " " << c.x << " to " << c.y << " at " << c.f;
}

// Track 0 of a mesh with keys at frames 0 (rest), 10 and 20, no ease: the fraction is pos / span.
class KeySpanTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        n = test_scene::AddObject(test_scene::CubePoints(), test_scene::CubeFacets());
        SetFrames({10, 20});
    }
    void TearDown() override { CurrentFrame = 0; }
    void SetFrames(std::initializer_list<int> frames) {
        int k = 0;
        for (int f : frames) KeyFrame(++k, n - 1, 0) = f;
        TrackKeyCount(n - 1, 0) = static_cast<std::int16_t>(k);
    }
    int n = 0;
};

TEST_F(KeySpanTest, BracketsTheFrameAndCountsTheSpanOutOfTheRestKeyFromFrameOne) {
    struct Case {
        int frame, earlier, later;
        double f;
    };
    const Case cases[] = {
        {0, 0, 0, 1},        // modelling: the rest key
        {5, 0, 1, 4.0 / 9},  // pos 4 of span 9
        {10, 1, 1, 1},       // on a key
        {15, 1, 2, 0.5},     // pos 5 of span 10
        {20, 2, 2, 1},       //
        {30, 2, 2, 1},       // after the last key it holds
        {1, 0, 1, 1},        // found (0, 1); the fraction takes frame 1 as the rest state
        {2, 0, 1, 1.0 / 9},  //
    };
    for (const Case& c : cases) {
        const KeySpan s = FindKeySpan(n, 0, c.frame);
        EXPECT_EQ(s.earlier, c.earlier) << "frame " << c.frame;
        EXPECT_EQ(s.later, c.later) << "frame " << c.frame;
        CurrentFrame = c.frame;
        int later = s.later;
        EXPECT_NEAR(TrackSpanFraction(n, 0, s.earlier, later), c.f, 1e-12) << "frame " << c.frame;
        EXPECT_EQ(FindKeySpan(n, 0).later, s.later) << "at CurrentFrame " << c.frame;
    }
}

TEST_F(KeySpanTest, AFirstKeyAfterFrameOneLeavesFrameOneToTheRestKey) {
    SetFrames({11, 21});
    CurrentFrame = 1;
    KeySpan s = FindKeySpan(n, 0);
    ASSERT_EQ(s.earlier, 0);
    ASSERT_EQ(s.later, 1);
    int later = s.later;
    EXPECT_EQ(TrackSpanFraction(n, 0, s.earlier, later), 1);
    EXPECT_EQ(later, 0);  // the later key is replaced by the rest key
    CurrentFrame = 6;
    later = 1;
    EXPECT_NEAR(TrackSpanFraction(n, 0, 0, later), 0.5, 1e-12);  // pos 5 of span 10
    EXPECT_EQ(later, 1);
    // A key at frame 1 is frame 1's state.
    SetFrames({1, 21});
    CurrentFrame = 1;
    s = FindKeySpan(n, 0);
    EXPECT_EQ(s.earlier, 1);
    EXPECT_EQ(s.later, 1);
}

TEST_F(KeySpanTest, ATrackWithoutKeysOrAnObjectWithoutKeyRowsGivesTheRestKey) {
    SetFrames({});
    for (int frame : {0, 1, 7, 9999}) {
        const KeySpan s = FindKeySpan(n, 0, frame);
        EXPECT_EQ(s.earlier, 0) << frame;
        EXPECT_EQ(s.later, 0) << frame;
    }
    const KeySpan none = FindKeySpan(KeyFrame.Upper(1) + 5, 0, 7);
    EXPECT_EQ(none.later, 0);
    const KeySpan badTrack = FindKeySpan(n, 9, 7);
    EXPECT_EQ(badTrack.later, 0);
}

// A count beyond the key tables (a damaged track) is searched only as far as the tables reach.
TEST_F(KeySpanTest, ACountBeyondTheTablesStopsAtTheirLastSlot) {
    const int last = KeyFrame.Upper(0);
    for (int k = 1; k <= last; ++k) KeyFrame(k, n - 1, 0) = 10 * k;
    TrackKeyCount(n - 1, 0) = static_cast<std::int16_t>(last + 100);
    const KeySpan s = FindKeySpan(n, 0, 100000);
    EXPECT_EQ(s.earlier, last);
    EXPECT_EQ(s.later, last);
}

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
