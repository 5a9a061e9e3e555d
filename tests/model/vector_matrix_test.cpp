/*
 * Builds 3x3 rotation and scale matrices and checks them by applying them to vectors with a plain
 * matrix-times-column product. The builders fill a matrix passed in by the caller, and elements
 * are read with one-based indices. The cached rotation works through globals, so order matters
 * there: CurrentRotation is set, CacheRotationMatrix takes its values, and RotateVectorByCache
 * then turns a vector in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/matrix.h"

namespace {
constexpr double Pi = std::numbers::pi;

void Apply(const Matrix3& m, double& x, double& y, double& z) {
    // The old components are saved because x, y and z are overwritten in turn; without the copies
    // the second row would already use the new x.
    double ox = x, oy = y, oz = z;
    x = m(1, 1) * ox + m(1, 2) * oy + m(1, 3) * oz;
    y = m(2, 1) * ox + m(2, 2) * oy + m(2, 3) * oz;
    z = m(3, 1) * ox + m(3, 2) * oy + m(3, 3) * oz;
}

struct ElementaryCase {
    int16_t axis;
    double t;
    double in[3];
    double out[3];
};

TEST(ElementaryRotation, TurnsClockwiseSeenFromTheAxisTip) {
    const ElementaryCase cases[] = {
        {3, Pi / 2, {1, 0, 0}, {0, -1, 0}}, {1, Pi / 2, {0, 1, 0}, {0, 0, -1}}, {2, Pi / 2, {0, 0, 1}, {-1, 0, 0}},
        {3, -Pi / 2, {1, 0, 0}, {0, 1, 0}},  // E_k(-t) is the usual right-handed turn
        {1, Pi / 2, {1, 0, 0}, {1, 0, 0}},   // the axis itself stays
    };
    for (const auto& c : cases) {
        Matrix3 m;
        BuildAxisRotationMatrix(c.axis, c.t, m);
        double x = c.in[0], y = c.in[1], z = c.in[2];
        Apply(m, x, y, z);
        // A tolerance is needed because cos(Pi / 2) in double is about 6e-17, not zero.
        EXPECT_NEAR(x, c.out[0], 1e-15) << "axis " << c.axis;
        EXPECT_NEAR(y, c.out[1], 1e-15) << "axis " << c.axis;
        EXPECT_NEAR(z, c.out[2], 1e-15) << "axis " << c.axis;
    }
}

TEST(ElementaryRotation, OverwritesEveryElement) {
    Matrix3 m;
    // Filled with 9 first, so an element the builder skipped would fail the checks below.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) m(r, c) = 9;
    BuildAxisRotationMatrix(2, 0.3, m);
    EXPECT_EQ(m(1, 2), 0);
    EXPECT_EQ(m(2, 1), 0);
    EXPECT_EQ(m(2, 2), 1);
    EXPECT_DOUBLE_EQ(m(1, 3), -std::sin(0.3));
    EXPECT_DOUBLE_EQ(m(3, 1), std::sin(0.3));
}

TEST(MatrixProduct, RightFactorActsFirst) {
    Matrix3 a, b, c;
    BuildAxisRotationMatrix(3, -Pi / 2, a);  // x -> y
    BuildScaleMatrix(2, 3, 4, b);
    // In the other order (1,0,0) would turn to (0,1,0) and scale to (0,3,0), so y tells the two
    // orders apart.
    MultiplyMatrix3(a, b, c);
    double x = 1, y = 0, z = 0;
    Apply(c, x, y, z);  // scaled to 2 first, then turned onto y
    EXPECT_NEAR(x, 0, 1e-15);
    EXPECT_NEAR(y, 2, 1e-15);
    EXPECT_NEAR(z, 0, 1e-15);
}

TEST(RotationCache, HoldsTheMatrixAsCachedAndTurnsInPlace) {
    BuildAxisRotationMatrix(1, 0.4, CurrentRotation);
    CacheRotationMatrix();
    Matrix3 kept = CurrentRotation;
    SetIdentityMatrix3(CurrentRotation);  // changes after caching are not seen
    double x = 0.2, y = -1.5, z = 3, ex = x, ey = y, ez = z;
    RotateVectorByCache(x, y, z);
    Apply(kept, ex, ey, ez);
    EXPECT_DOUBLE_EQ(x, ex);
    EXPECT_DOUBLE_EQ(y, ey);
    EXPECT_DOUBLE_EQ(z, ez);
    EXPECT_EQ(RotationCache23, kept(2, 3));
    EXPECT_EQ(RotationCache32, kept(3, 2));
}

TEST(MatrixHelpers, IdentityScaleAndCopy) {
    Matrix3 m, n;
    BuildScaleMatrix(2, 3, 4, m);
    EXPECT_EQ(m(1, 1), 2);
    EXPECT_EQ(m(3, 3), 4);
    EXPECT_EQ(m(1, 3), 0);
    CopyMatrix3(m, n);
    EXPECT_EQ(n(2, 2), 3);
    SetIdentityMatrix3(m);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(m(r, c), r == c ? 1 : 0);
}
}  // namespace
