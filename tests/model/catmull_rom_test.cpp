// The one Catmull-Rom segment of the program.
#include <gtest/gtest.h>

#include <cmath>

#include "model/catmull_rom.h"

namespace {

double At(double t, double p0, double p1, double p2, double p3) {
    return CatmullRomSegment(t, t * t, t * t * t, p0, p1, p2, p3);
}

TEST(CatmullRomSegment, RunsFromTheSecondToTheThirdControlValue) {
    struct Case {
        double p0, p1, p2, p3;
    };
    for (const Case& c : {Case{0, 0, 1, 1}, Case{3, -2, 5, 9}, Case{-7.5, 100, 0.25, -3}, Case{1e6, 1, 1, -1e6}}) {
        SCOPED_TRACE(testing::Message() << c.p0 << " " << c.p1 << " " << c.p2 << " " << c.p3);
        EXPECT_DOUBLE_EQ(At(0, c.p0, c.p1, c.p2, c.p3), c.p1);
        EXPECT_NEAR(At(1, c.p0, c.p1, c.p2, c.p3), c.p2, 1e-9 * (1 + std::abs(c.p0) + std::abs(c.p3)));
        // Half-way: the mean of the ends plus an eighth of how far the outer values pull.
        const double half = (c.p1 + c.p2) / 2 + (c.p1 + c.p2 - c.p0 - c.p3) / 16;
        EXPECT_NEAR(At(0.5, c.p0, c.p1, c.p2, c.p3), half, 1e-9 * (1 + std::abs(c.p0) + std::abs(c.p3)));
        EXPECT_DOUBLE_EQ(CatmullRomAt(0.5, c.p0, c.p1, c.p2, c.p3), At(0.5, c.p0, c.p1, c.p2, c.p3));
    }
}

TEST(CatmullRomSegment, EvenlySpacedValuesGiveAStraightLineAlsoBeyondTheSegment) {
    for (double t : {-2.0, -0.5, 0.0, 0.25, 0.5, 0.75, 1.0, 1.5, 3.0}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(At(t, 0, 1, 2, 3), 1 + t, 1e-12);
        EXPECT_NEAR(At(t, 30, 20, 10, 0), 20 - 10 * t, 1e-12);
    }
}

TEST(CatmullRomSegment, OvershootsBetweenEqualEndsAndFollowsAQuarterPoint) {
    // Ends 1 and 1 between outer zeros rise above both: 1 + (2 - 0) / 16 at the middle.
    EXPECT_NEAR(At(0.5, 0, 1, 1, 0), 1.125, 1e-12);
    // The spline reproduces a parabola: y = t^2 sampled at -1, 0, 1, 2 gives 1/16 at t = 0.25.
    EXPECT_NEAR(At(0.25, 1, 0, 1, 4), 0.0625, 1e-12);
    EXPECT_NEAR(At(0.5, 0, 0, 1, 1), 0.5, 1e-12);
}

}  // namespace
