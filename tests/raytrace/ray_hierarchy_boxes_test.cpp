// The hierarchy build's boxes in float lanes: the area the cheapest cut weighs (of one box, or of
// two side by side) and the joined boxes of a cut's sides are those of the stored boxes to the
// bit, so that the tree is the one the stored boxes give, for empty, flat, inverted, infinite
// and not-a-number boxes too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "raytrace/ray_hierarchy_boxes.h"

namespace {

using hierarchy_boxes::FloatBox;
using hierarchy_boxes::LaneBox;

constexpr float Inf = std::numeric_limits<float>::infinity();
const float NaN = std::numeric_limits<float>::quiet_NaN();

LaneBox Lanes(const FloatBox& b) {
    return {_mm_setr_ps(b.lo[0], b.lo[1], b.lo[2], 0), _mm_setr_ps(b.hi[0], b.hi[1], b.hi[2], 0)};
}

FloatBox Make(float x0, float y0, float z0, float x1, float y1, float z1) {
    FloatBox b;
    b.lo[0] = x0, b.lo[1] = y0, b.lo[2] = z0, b.hi[0] = x1, b.hi[1] = y1, b.hi[2] = z1;
    return b;
}

// The surface area worked out here: 0 unless lo.x <= hi.x, the sides taken in double.
double Area(const FloatBox& b) {
    if (!(b.lo[0] <= b.hi[0])) return 0;
    const double x = double(b.hi[0]) - double(b.lo[0]);
    const double y = double(b.hi[1]) - double(b.lo[1]);
    const double z = double(b.hi[2]) - double(b.lo[2]);
    return 2 * (x * y + y * z + z * x);
}

void ExpectBitsOf(double want, double got, const char* what, const char* how) {
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << what << how;
        return;
    }
    EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << what << how << ": " << got << " for " << want;
}

// The box's area in lanes, alone and as either of a pair worked side by side (beside a box of
// every kind in turn, so that neither lane leaks into the other).
void ExpectSameArea(const FloatBox& b, const char* what) {
    const double want = Area(b);
    ExpectBitsOf(want, Lanes(b).Area(), what, "");
    const FloatBox others[] = {Make(-1.5f, 0.25f, 3, 2, 7.125f, 3.5f), FloatBox{}, Make(NaN, 0, 0, 1, 1, 1),
                               Make(-Inf, -Inf, -Inf, Inf, Inf, Inf)};
    for (const FloatBox& other : others) {
        double first = 0, second = 0;
        LaneBox::Areas(Lanes(b), Lanes(other), first, second);
        ExpectBitsOf(want, first, what, " (first of a pair)");
        ExpectBitsOf(Area(other), second, what, " (beside it)");
        LaneBox::Areas(Lanes(other), Lanes(b), first, second);
        ExpectBitsOf(want, second, what, " (second of a pair)");
    }
}

float Bits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

TEST(HierarchyBoxesTest, LaneAreaIsTheStoredBoxsAreaToTheBit) {
    const struct {
        const char* what;
        FloatBox box;
    } cases[] = {
        {"ordinary", Make(-1.5f, 0.25f, 3, 2, 7.125f, 3.5f)},
        {"unequal sides of every axis", Make(0.1f, -0.3f, 1e-3f, 0.7f, 0.9f, 2.3f)},
        {"flat in z", Make(-1, -2, 5, 1, 2, 5)},
        {"empty", FloatBox{}},
        {"inverted in x", Make(2, 0, 0, 1, 1, 1)},
        {"inverted in y only: a negative area", Make(0, 2, 0, 1, 1, 3)},
        {"not a number in x", Make(NaN, 0, 0, 1, 1, 1)},
        {"not a number in z", Make(0, 0, NaN, 1, 1, 1)},
        {"the whole space", Make(-Inf, -Inf, -Inf, Inf, Inf, Inf)},
        {"far and near sides", Make(-3e38f, 1e-38f, -1, 3e38f, 2e-38f, 1)},
        {"sides that a float difference would round", Make(1e8f, 1e8f, 1e8f, 1e8f + 8, 1e8f + 16, 1e8f + 24)},
    };
    for (const auto& c : cases) ExpectSameArea(c.box, c.what);
    std::mt19937 random(12);
    std::uniform_real_distribution<float> coordinate(-100, 100);
    for (int i = 0; i < 2000; ++i) {
        FloatBox b;
        for (int a = 0; a < 3; ++a) b.lo[a] = coordinate(random), b.hi[a] = b.lo[a] + (coordinate(random) + 100) / 7;
        ExpectSameArea(b, "seeded box");
        // Any bits at all: every kind of float in every lane.
        for (int a = 0; a < 3; ++a)
            b.lo[a] = Bits(static_cast<std::uint32_t>(random())), b.hi[a] = Bits(static_cast<std::uint32_t>(random()));
        ExpectSameArea(b, "seeded bits");
    }
}

TEST(HierarchyBoxesTest, BoxesJoinedInLanesFromEmptyAreThoseFloatBoxJoins) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-50, 50);
    for (int run = 0; run < 300; ++run) {
        FloatBox joined;
        LaneBox lanes = LaneBox::Empty();
        const int count = 1 + run % 9;
        for (int k = 0; k < count; ++k) {
            FloatBox b;
            for (int a = 0; a < 3; ++a) b.lo[a] = coordinate(random), b.hi[a] = b.lo[a] + 1;
            if (random() % 5 == 0) b.lo[random() % 3] = NaN;  // a box that is no number is passed over
            for (int a = 0; a < 3; ++a)
                joined.lo[a] = std::min(joined.lo[a], b.lo[a]), joined.hi[a] = std::max(joined.hi[a], b.hi[a]);
            lanes.Add(Lanes(b));
        }
        const FloatBox got = lanes.Box();
        EXPECT_EQ(std::memcmp(got.lo, joined.lo, sizeof got.lo), 0) << "run " << run;
        EXPECT_EQ(std::memcmp(got.hi, joined.hi, sizeof got.hi), 0) << "run " << run;
    }
}

}  // namespace
