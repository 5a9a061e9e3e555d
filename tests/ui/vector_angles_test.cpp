/*
 * Pins down the limits and special cases of small numeric helpers: angles of vectors, rounding,
 * padded formatting, shaping curves and in-place vector arithmetic. The tests share no changing
 * state and can run in any order. Results that are fixed by rule, such as clamped ends, are
 * compared exactly, while those that pass through trigonometry get a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/vector.h"
#include "ui/vector_angles.h"

namespace {
constexpr double Pi = std::numbers::pi;

struct AngleCase {
    double x, y, expected;
};

// Angles are in radians from 0 up to but not including 2 Pi. When both coordinates are tiny the
// answer is 0; when only x is, the sign of y picks Pi / 2 or 3 Pi / 2.
TEST(AngleOfVector, QuadrantsAxesAndNearZero) {
    const AngleCase cases[] = {
        {0, 0, 0},
        {0, 1, Pi / 2},
        {0, -1, 3 * Pi / 2},
        {-1, 0, Pi},
        {1, -1, 7 * Pi / 4},
        {1, 0, 0},
        {1, 1, Pi / 4},
        {-1, 1, 3 * Pi / 4},
        {-1, -1, 5 * Pi / 4},
        {0.0000005, 0.0000005, 0},
        // x below the threshold but y not: the axis answer, not atan of a tiny x
        {0.0000005, 2, Pi / 2},
        {-0.0000005, -2, 3 * Pi / 2},
    };
    for (const auto& c : cases) {
        double a = AngleOfVector(c.x, c.y);
        EXPECT_NEAR(a, c.expected, 1e-12) << c.x << ", " << c.y;
        // The tolerance above would accept a result like -1e-13, so the range is checked
        // separately.
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 2 * Pi);
    }
}

// The range is -Pi up to but not including Pi, so the negative x axis gives -Pi, where
// std::atan2(0.0, -1.0) gives +Pi.
TEST(SignedAngleOfVector, RangeAndNegativeXAxis) {
    const AngleCase cases[] = {
        {-1, 0, -Pi}, {-1, 1, 3 * Pi / 4}, {0, -2, -Pi / 2},      {0, 2, Pi / 2},
        {0, 0, 0},    {1, -1, -Pi / 4},    {-1, -1, -3 * Pi / 4}, {2, 0, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(SignedAngleOfVector(c.x, c.y), c.expected, 1e-12) << c.x << ", " << c.y;
}

// Plain acos returns NaN just beyond 1. Close to -1 the result snaps to Pi exactly: at
// -0.999999995 the true arc cosine is about 0.0001 smaller.
TEST(SafeArcCos, EndsAreFixedAndMiddleIsArcCos) {
    EXPECT_EQ(SafeArcCos(1.0000001), 0.0);
    EXPECT_EQ(SafeArcCos(-0.999999995), Pi);
    EXPECT_EQ(SafeArcCos(-1.5), Pi);
    EXPECT_NEAR(SafeArcCos(0.5), Pi / 3, 1e-12);
    EXPECT_NEAR(SafeArcCos(0.0), Pi / 2, 1e-12);
}

// The range excludes -180 and includes 180, so -180 becomes 180. Whole turns are removed: 1000 - 3
// * 360 = -80.
TEST(WrapAngleDegrees, BringsIntoHalfOpenRange) {
    const struct {
        double in, out;
    } cases[] = {{180, 180}, {-180, 180}, {540, 180}, {-540, 180}, {720, 0},
                 {359, -1},  {-359, 1},   {0, 0},     {-90, -90},  {1000, -80}};
    for (const auto& c : cases) EXPECT_NEAR(WrapAngleDegrees(c.in), c.out, 1e-9) << c.in;
}

// Values out of range stop at the limit, since converting them directly would be undefined. The
// 30-bit limits are symmetric, plus and minus 2^30, while the 32-bit range reaches one further
// below zero.
TEST(Rounding, LimitsOfBothHelpers) {
    EXPECT_EQ(RoundToInt32(3e9), 2147483647);
    EXPECT_EQ(RoundToInt32(-3e9), INT32_MIN);
    EXPECT_EQ(RoundToInt32(2147483647.4), 2147483647);
    EXPECT_EQ(RoundToInt32(-2147483648.0), INT32_MIN);
    EXPECT_EQ(RoundToInt32(2.6), 3);
    EXPECT_EQ(RoundToInt32(-2.6), -3);
    EXPECT_EQ(RoundToInt30(2e9), 1073741824);
    EXPECT_EQ(RoundToInt30(-2e9), -1073741824);
    EXPECT_EQ(RoundToInt30(1073741824.0), 1073741824);
    EXPECT_EQ(RoundToInt30(-7.4), -7);
    // NaN has no integer; it must not reach an undefined conversion.
    EXPECT_EQ(RoundToInt32(std::nan("")), 0);
    EXPECT_EQ(RoundToInt30(std::nan("")), 0);
}

// The sign is dropped and the width is only a minimum. INT32_MIN is the hard case, because its
// magnitude 2147483648 does not fit in an int32.
TEST(FormatSignedPadded, PadsShortNumbersKeepsLongOnes) {
    EXPECT_EQ(FormatSignedPadded(7, 3), "007");
    EXPECT_EQ(FormatSignedPadded(1234, 3), "1234");
    EXPECT_EQ(FormatSignedPadded(0, 2), "00");
    EXPECT_EQ(FormatSignedPadded(-5, 3), "005");
    EXPECT_EQ(FormatSignedPadded(INT32_MIN, 1), "2147483648");
    EXPECT_EQ(FormatSignedPadded(42, 0), "42");
}

TEST(ShapingCurves, EndsAndFixedPoints) {
    EXPECT_EQ(SmoothStep(0, 1, 0), 0.0);
    EXPECT_EQ(SmoothStep(0, 1, -1), 0.0);
    EXPECT_DOUBLE_EQ(SmoothStep(0, 1, 0.5), 0.5);
    // Equal edges would make the fraction 0 / 0; the step counts as already passed.
    EXPECT_EQ(SmoothStep(2, 2, 2), 1.0);
    // The fraction is 0.5 / 2 = 0.25, and 3 * 0.25^2 - 2 * 0.25^3 = 0.1875 - 0.03125 = 0.15625.
    EXPECT_DOUBLE_EQ(SmoothStep(0, 2, 0.5), 0.15625);
    for (double t : {0.0, 0.1, 0.37, 0.5, 0.9, 1.0}) EXPECT_NEAR(BiasCurve(0.5, t), t, 1e-12);
    for (double g : {0.1, 0.3, 0.5, 0.8, 0.95}) EXPECT_NEAR(GainCurve(g, 0.5), 0.5, 1e-12) << g;
    // Gain is symmetric about (0.5, 0.5).
    EXPECT_NEAR(GainCurve(0.3, 0.2) + GainCurve(0.3, 0.8), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(BiasCurve(0.25, 0.5), 0.25);
    EXPECT_DOUBLE_EQ(GammaCurve(2, 0.25), 0.5);
}

TEST(VectorHelpers, NormalizeLeavesTinyVectorsAlone) {
    double x = 0, y = 0, z = 0;
    NormalizeVector(x, y, z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, 0);
    // A length of 5e-10 counts as zero, so the vector stays as it is instead of being blown up to
    // unit length.
    x = 5e-10, y = 0, z = 0;
    NormalizeVector(x, y, z);
    EXPECT_EQ(x, 5e-10);
    x = 3, y = 0, z = -4;
    NormalizeVector(x, y, z);
    EXPECT_DOUBLE_EQ(x, 0.6);
    EXPECT_DOUBLE_EQ(z, -0.8);
}

TEST(VectorHelpers, CrossProductIsRightHandedAndMayOverwriteInput) {
    double rx, ry, rz;
    CrossProduct(1, 0, 0, 0, 1, 0, rx, ry, rz);
    EXPECT_EQ(rx, 0);
    EXPECT_EQ(ry, 0);
    EXPECT_EQ(rz, 1);
    double ax = 0, ay = 1, az = 0;
    // Components must come from the old values: if the new ax = 1 were used for the second one, it
    // would be 0 * 0 - 1 * 1 = -1 instead of 0.
    CrossProduct(ax, ay, az, 0, 0, 1, ax, ay, az);  // y x z = x, written over a
    EXPECT_EQ(ax, 1);
    EXPECT_EQ(ay, 0);
    EXPECT_EQ(az, 0);
}

// The last three arguments are updated in place: (1, 2, 3) doubles to (2, 4, 6), becomes (3, 5,
// 7), and dividing by 0.5 gives (6, 10, 14). These values are exact in binary, so no tolerance is
// needed.
TEST(VectorHelpers, ArithmeticInPlace) {
    double x = 1, y = 2, z = 3;
    ScaleVector(2, x, y, z);
    AddToVector(1, 1, 1, x, y, z);
    DivideVector(0.5, x, y, z);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(z, 14);
    SetVector(-1, 0, 1, x, y, z);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(z, 1);
}
}  // namespace
