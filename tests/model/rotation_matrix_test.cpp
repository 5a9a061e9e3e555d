/*
 * Checks the rotation and frame matrix builders by applying their results to chosen points and
 * comparing the images with values worked out by hand or by an independent formula.
 * BuildEulerRotation takes degrees and leaves its results in shared matrices, so a test has to
 * call it before reading MatrixProductA or a factor. The direction, axis and frame builders write
 * into a matrix the caller passes, and the angles given to the first two are in radians.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/matrix.h"
#include "model/matrix_inverse.h"
#include "model/rotation.h"
#include "model/vector.h"
#include "rotation_reference.h"

namespace {
constexpr double Pi = std::numbers::pi;

using rotation_test::Apply;
using rotation_test::ExpectNear;
using rotation_test::RightHanded;
using rotation_test::Vec;

// One row: three angles in degrees, a point, and where the full turn must take it.
struct EulerCase {
    double ax, ay, az;
    Vec in, out;
};

TEST(EulerRotation, TurnsUnitAxesAsTheConventionSays) {
    const EulerCase cases[] = {
        {90, 0, 0, {0, 1, 0}, {0, 0, 1}},  // about x by +90
        {90, 0, 0, {0, 0, 1}, {0, -1, 0}},
        {0, 90, 0, {0, 0, 1}, {1, 0, 0}},  // about y by +90
        {0, 90, 0, {1, 0, 0}, {0, 0, -1}},
        {0, 0, 90, {1, 0, 0}, {0, -1, 0}},  // about z by -90
        {0, 0, 90, {0, 1, 0}, {1, 0, 0}},
        // x first, then y: (0,1,0) -> (0,0,1) -> (1,0,0)
        {90, 90, 0, {0, 1, 0}, {1, 0, 0}},
        // x, then y, then z: (0,1,0) -> (0,0,1) -> (1,0,0) -> (0,-1,0)
        {90, 90, 90, {0, 1, 0}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        BuildEulerRotation(c.ax, c.ay, c.az);
        // The tolerance is needed even for quarter turns, since the cosine of a rounded 90 degrees
        // comes out near 6e-17, not 0.
        ExpectNear(Apply(MatrixProductA, c.in), c.out, 1e-12, "R applied");
    }
}

// The factors stay behind: ToolRotationX turns about x by x, ToolRotationY about y by y,
// ToolRotationZ about z by -z, and MatrixProductC is the z and y factors without the x one.
TEST(EulerRotation, FactorsAreLeftInTheToolMatrices) {
    // cos 30 degrees, about 0.866: a turn about x by 30 takes (0,1,0) to (0, cos 30, sin 30) = (0,
    // h, 0.5).
    const double h = std::sqrt(3.0) / 2;
    struct Case {
        double ax, ay, az;
        // A pointer, not a copy: the table is filled before the loop builds anything, so the
        // matrix must be read after each build.
        const Matrix3* m;
        Vec in, out;
    } cases[] = {
        {90, 0, 0, &ToolRotationX, {0, 1, 0}, {0, 0, 1}},
        {30, 0, 0, &ToolRotationX, {0, 1, 0}, {0, h, 0.5}},
        {0, 90, 0, &ToolRotationY, {0, 0, 1}, {1, 0, 0}},
        {0, 0, 90, &ToolRotationZ, {1, 0, 0}, {0, -1, 0}},
        {0, 90, 90, &MatrixProductC, {0, 0, 1}, {0, -1, 0}},
        {90, 90, 0, &MatrixProductC, {0, 1, 0}, {0, 1, 0}},  // no turn about x in it
    };
    for (const auto& c : cases) {
        BuildEulerRotation(c.ax, c.ay, c.az);
        ExpectNear(Apply(*c.m, c.in), c.out, 1e-12, "factor");
    }
}

TEST(DirectionRotation, TurnsClockwiseSeenFromTheTip) {
    const Vec dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, -2, 0}, {1, 2, -3}, {-0.3, 0.1, 0.9}};
    for (Vec d : dirs) {
        Matrix3 m;
        BuildDirectionRotationMatrix(d.x, d.y, d.z, 0.7, m);
        Vec u = d;
        // RightHanded needs a unit axis. Only the copy is normalised in place, so the builder
        // above still gets directions of other lengths, such as (0,-2,0).
        NormalizeVector(u.x, u.y, u.z);
        for (Vec p : {Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{0.3, -0.4, 2}})
            ExpectNear(Apply(m, p), RightHanded(u, -0.7, p), 1e-12, "turn by -d about the direction");
        // Using d at its full length also shows that the matrix does not scale along its axis.
        ExpectNear(Apply(m, d), d, 1e-12, "the direction stays");
    }
}

TEST(DirectionRotation, ZeroDirectionTurnsAboutZ) {
    Matrix3 m, e3;
    BuildDirectionRotationMatrix(0, 0, 0, 0.4, m);
    BuildAxisRotationMatrix(3, 0.4, e3);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_NEAR(m(r, c), e3(r, c), 1e-15);
}

TEST(FrameMatrices, WorldToFrameGivesCoordinatesAlongTheAxes) {
    // An orthonormal frame: X, Y = Z x X, Z.
    Vec X{1, 1, 0}, Z{0, 0, 1};
    NormalizeVector(X.x, X.y, X.z);
    BuildEulerRotation(25, -40, 70);
    // A rotation keeps lengths and right angles, so the images of the unit axes form a
    // right-handed orthonormal frame and Y = Z x X holds without computing it.
    Z = Apply(MatrixProductA, Vec{0, 0, 1});
    X = Apply(MatrixProductA, Vec{1, 0, 0});
    Vec Y = Apply(MatrixProductA, Vec{0, 1, 0});
    Matrix3 t, ti, prod;
    BuildWorldToFrameMatrix(X.x, X.y, X.z, Z.x, Z.y, Z.z, t);
    BuildFrameToWorldMatrix(X.x, X.y, X.z, Z.x, Z.y, Z.z, ti);
    Vec p{0.5, -2, 3};
    Vec f = Apply(t, p);
    // A coordinate along a unit axis is the dot product with that axis.
    EXPECT_NEAR(f.x, p.x * X.x + p.y * X.y + p.z * X.z, 1e-12);
    EXPECT_NEAR(f.y, p.x * Y.x + p.y * Y.y + p.z * Y.z, 1e-12);
    EXPECT_NEAR(f.z, p.x * Z.x + p.y * Z.y + p.z * Z.z, 1e-12);
    MultiplyMatrix3(ti, t, prod);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_NEAR(prod(r, c), r == c ? 1 : 0, 1e-12);
}

TEST(FrameMatrices, ZAlongPlusZIsATurnAboutZAlone) {
    double c = std::cos(0.3), s = std::sin(0.3);
    Matrix3 t;
    // Z has length 5, so the checks below hold only if the builder normalises it.
    BuildWorldToFrameMatrix(c, s, 0, 0, 0, 5, t);
    EXPECT_NEAR(t(3, 3), 1, 1e-15);
    EXPECT_NEAR(t(1, 3), 0, 1e-15);
    EXPECT_NEAR(t(3, 1), 0, 1e-15);
    ExpectNear(Apply(t, Vec{c, s, 0}), Vec{1, 0, 0}, 1e-12, "X onto +x");
    // Unnormalised and not quite orthogonal X: only its part across Z counts.
    BuildWorldToFrameMatrix(3 * c, 3 * s, 7, 0, 0, 5, t);
    ExpectNear(Apply(t, Vec{c, s, 0}), Vec{1, 0, 0}, 1e-12, "part across Z onto +x");
}
}  // namespace
