/*
 * Checks the routine that finds the turn and scaling between two axis frames, and the two
 * transforms that take a point into a frame and back. MatchAxisFrames takes no arguments: Load
 * writes both frames and the option bits into globals, and the results are read from
 * AxisFrameAngle, AxisFrameAxis and MatchMatrix, so a test has to load before it calls and check
 * before it loads again. Expected values come from frames turned by a known angle through a
 * reference rotation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/frame.h"
#include "model/matrix.h"
#include "rotation_reference.h"

namespace {
constexpr double Pi = std::numbers::pi;

using rotation_test::Apply;
using rotation_test::Vec;

Vec Scaled(Vec v, double f) { return {v.x * f, v.y * f, v.z * f}; }

// The usual right-handed rotation about an axis of any length.
Vec Turn(Vec axis, double t, Vec p) {
    // The length is divided out so that RightHanded gets an axis of length 1; a zero axis has no
    // direction and must not be passed.
    double len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    return rotation_test::RightHanded(Scaled(axis, 1 / len), t, p);
}

struct Frame {
    Vec v[3];
};

Frame Unit() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

Frame TurnFrame(const Frame& f, Vec axis, double t) {
    return {{Turn(axis, t, f.v[0]), Turn(axis, t, f.v[1]), Turn(axis, t, f.v[2])}};
}

// Row i of each table is one axis, counted from 0, whereas MatchMatrix is indexed from 1.
void Load(const Frame& a, const Frame& b, int32_t options) {
    for (int i = 0; i < 3; ++i) {
        AxisFrameA[i][0] = a.v[i].x, AxisFrameA[i][1] = a.v[i].y, AxisFrameA[i][2] = a.v[i].z;
        AxisFrameB[i][0] = b.v[i].x, AxisFrameB[i][1] = b.v[i].y, AxisFrameB[i][2] = b.v[i].z;
    }
    AxisFrameOptions = options;
}

// A linear map is fixed by what it does to three independent vectors, so comparing the three axes
// settles the whole matrix, turn and scaling alike.
void ExpectMatchMatrixCarriesBOntoA(const Frame& a, const Frame& b, double tol) {
    for (int i = 0; i < 3; ++i) {
        Vec r = Apply(MatchMatrix, b.v[i]);
        EXPECT_NEAR(r.x, a.v[i].x, tol) << "axis " << i;
        EXPECT_NEAR(r.y, a.v[i].y, tol) << "axis " << i;
        EXPECT_NEAR(r.z, a.v[i].z, tol) << "axis " << i;
    }
}

// Both lengths are divided out because AxisFrameAxis need not have length 1. A result of 1 means
// the same direction and -1 the opposite one; a zero axis gives 0/0, a NaN, which fails
// EXPECT_NEAR.
double AxisCosine(Vec expected) {
    double len = std::sqrt(AxisFrameAxis[0] * AxisFrameAxis[0] + AxisFrameAxis[1] * AxisFrameAxis[1] +
                           AxisFrameAxis[2] * AxisFrameAxis[2]);
    double elen = std::sqrt(expected.x * expected.x + expected.y * expected.y + expected.z * expected.z);
    return (AxisFrameAxis[0] * expected.x + AxisFrameAxis[1] * expected.y + AxisFrameAxis[2] * expected.z) /
           (len * elen);
}

constexpr int32_t All = MatchRotation | MatchScale | MatchBuildMatrix;

TEST(MatchAxisFrames, EqualFramesGiveIdentityAndScaleOne) {
    Frame a = TurnFrame(Unit(), {1, 2, 3}, 0.4);
    Load(a, a, All);
    MatchAxisFrames();
    EXPECT_EQ(AxisFrameAngle, 0);
    EXPECT_NEAR(AxisCosine(a.v[2]), 1, 1e-12);  // axis A_Z
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_NEAR(MatchMatrix(r, c), r == c ? 1 : 0, 1e-12);
}

TEST(MatchAxisFrames, TurnAboutSharedXAxis) {
    Frame a = Unit();
    Frame b = TurnFrame(a, {1, 0, 0}, Pi / 6);
    Load(a, b, MatchRotation | MatchBuildMatrix);
    MatchAxisFrames();
    EXPECT_NEAR(AxisFrameAngle, Pi / 6, 1e-12);
    // axis A_Y x B_Y, which is +x for this turn
    EXPECT_NEAR(AxisFrameAxis[0], std::sin(Pi / 6), 1e-12);
    EXPECT_NEAR(AxisFrameAxis[1], 0, 1e-12);
    ExpectMatchMatrixCarriesBOntoA(a, b, 1e-12);
}

TEST(MatchAxisFrames, HalfTurnAboutX) {
    Frame a = Unit();
    // The half turn takes B_Y to (0, -1, 0), opposite to A_Y, so A_Y x B_Y vanishes and cannot
    // supply the axis.
    Frame b = TurnFrame(a, {1, 0, 0}, Pi);
    Load(a, b, MatchRotation | MatchBuildMatrix);
    MatchAxisFrames();
    EXPECT_NEAR(AxisFrameAngle, Pi, 1e-12);
    EXPECT_NEAR(AxisCosine(b.v[0]), 1, 1e-12);  // about B_X
    ExpectMatchMatrixCarriesBOntoA(a, b, 1e-12);
}

TEST(MatchAxisFrames, TurnAboutSharedYOrZAxis) {
    for (Vec axis : {Vec{0, 1, 0}, Vec{0, 0, 1}}) {
        for (double t : {0.9, Pi}) {
            Frame a = TurnFrame(Unit(), {0.2, -0.5, 1}, 1.1);
            // The turn that made a, applied to unit Y or Z, yields a's own Y or Z axis, so turning
            // a about it leaves that axis common to both frames.
            Vec shared = Turn({0.2, -0.5, 1}, 1.1, axis);
            Frame b = TurnFrame(a, shared, t);
            Load(a, b, MatchRotation | MatchBuildMatrix);
            MatchAxisFrames();
            EXPECT_NEAR(AxisFrameAngle, t, 1e-9);
            EXPECT_NEAR(std::fabs(AxisCosine(shared)), 1, 1e-9);
            ExpectMatchMatrixCarriesBOntoA(a, b, 1e-9);
        }
    }
}

TEST(MatchAxisFrames, ObliqueTurnIsTheGeneralCase) {
    const Vec axes[] = {{1, 1, 1}, {-0.3, 0.8, 0.2}, {0.5, -1, -2}};
    for (Vec axis : axes) {
        for (double t : {0.7, 2.5, -1.2}) {
            Frame a = TurnFrame(Unit(), {0.1, 0.7, -0.4}, 0.8);
            Frame b = TurnFrame(a, axis, t);
            Load(a, b, MatchRotation | MatchBuildMatrix);
            MatchAxisFrames();
            // The angle comes back without a sign: a turn of -1.2 is reported as 1.2 about the
            // opposite axis, which is why the axis check takes the absolute cosine.
            EXPECT_NEAR(AxisFrameAngle, std::fabs(t), 1e-9);
            EXPECT_NEAR(std::fabs(AxisCosine(axis)), 1, 1e-9);
            ExpectMatchMatrixCarriesBOntoA(a, b, 1e-9);
        }
    }
}

TEST(MatchAxisFrames, DoubledAxesGiveTwiceTheIdentity) {
    Frame b = TurnFrame(Unit(), {0.3, 0.3, 1}, 0.5);
    Frame a = {{Scaled(b.v[0], 2), Scaled(b.v[1], 2), Scaled(b.v[2], 2)}};
    Load(a, b, All);
    MatchAxisFrames();
    EXPECT_EQ(AxisFrameAngle, 0);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_NEAR(MatchMatrix(r, c), r == c ? 2 : 0, 1e-12);
}

TEST(MatchAxisFrames, TurnAndUnequalScalingAlongBsOwnAxes) {
    // B: an oblique orthogonal frame with axis lengths 1, 3, 0.5; A: B scaled
    // along its own axes by 2, 0.5, 4 and then turned.
    Frame u = TurnFrame(Unit(), {1, -2, 0.5}, 0.9);
    Frame b = {{Scaled(u.v[0], 1), Scaled(u.v[1], 3), Scaled(u.v[2], 0.5)}};
    // The axis lengths become 1 * 2 = 2, 3 * 0.5 = 1.5 and 0.5 * 4 = 2.
    Frame scaled = {{Scaled(b.v[0], 2), Scaled(b.v[1], 0.5), Scaled(b.v[2], 4)}};
    Frame a = TurnFrame(scaled, {0.4, 0.4, -1}, 0.7);
    Load(a, b, All);
    MatchAxisFrames();
    EXPECT_NEAR(AxisFrameAngle, 0.7, 1e-9);
    ExpectMatchMatrixCarriesBOntoA(a, b, 1e-9);
    // Scaling alone keeps B's directions and reaches A's lengths.
    Load(scaled, b, MatchScale | MatchBuildMatrix);
    MatchAxisFrames();
    ExpectMatchMatrixCarriesBOntoA(scaled, b, 1e-9);
}

FrameRecord Record(Vec origin, const Frame& f) {
    FrameRecord r;
    const Vec parts[4] = {origin, f.v[0], f.v[1], f.v[2]};
    // Part i fills e[3i] to e[3i + 2]: the origin comes first and the Z axis ends up in e[9] to
    // e[11].
    for (int i = 0; i < 4; ++i) r.e[3 * i] = parts[i].x, r.e[3 * i + 1] = parts[i].y, r.e[3 * i + 2] = parts[i].z;
    return r;
}

TEST(FrameRecordTransform, ToFrameGivesCoordinatesAndFromFrameUndoesIt) {
    Frame f = TurnFrame(Unit(), {2, -1, 0.5}, 1.3);
    Vec origin{10, -20, 5};
    FrameRecord rec = Record(origin, f);
    Vec p{3, 4, -6};
    double x = p.x, y = p.y, z = p.z;
    TransformPointToFrame(rec, x, y, z);
    // The axes have length 1 and stand at right angles, so each frame coordinate is the dot
    // product of this offset with that axis.
    Vec d{p.x - origin.x, p.y - origin.y, p.z - origin.z};
    for (int i = 0; i < 3; ++i) {
        double along = d.x * f.v[i].x + d.y * f.v[i].y + d.z * f.v[i].z;
        EXPECT_NEAR((i == 0 ? x : i == 1 ? y : z), along, 1e-9) << "axis " << i;
    }
    TransformPointFromFrame(rec, x, y, z);
    EXPECT_NEAR(x, p.x, 1e-9);
    EXPECT_NEAR(y, p.y, 1e-9);
    EXPECT_NEAR(z, p.z, 1e-9);
}
}  // namespace
