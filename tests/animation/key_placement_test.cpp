// Position, rotation and scale of an object between its keys.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "animation/key_placement.h"
#include "animation/transform_registers.h"
#include "key_scene.h"
#include "model/frame.h"

namespace {

using key_scene::ExpectVec;
using key_scene::Vec;

constexpr double Pi = std::numbers::pi;

// v turned by theta about the unit axis u, right-handed (Rodrigues).
Vec Turned(const Vec& v, const Vec& u, double theta) {
    const double c = std::cos(theta), s = std::sin(theta);
    const double d = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const Vec x = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    Vec out;
    for (int i = 0; i < 3; ++i) out[i] = v[i] * c + x[i] * s + u[i] * d * (1 - c);
    return out;
}

// A mesh whose reference frame is the world's, with its rest keys taken at frame 0.
class PlacementTest : public key_scene::KeyScene {
protected:
    void SetUp() override {
        KeyScene::SetUp();
        n = Mesh(), r = n - 1;
        PlaceReference(n, {0, 0, 0});
        PlaceFrame(n, {0, 0, 0});
        ResetObjectTracks(n);
    }
    void SetPosition(int k, Vec p, bool spline) {
        for (int a = 0; a < 3; ++a) KeyPosition(k, r, a) = p[a];
        KeyBsplineOn(k, r) = spline ? 1 : 0;
    }
    // Position keys 1.. at the frames with the x values (y = 2x, z = 0), all with the spline flag.
    void PositionKeys(std::initializer_list<int> frames, std::vector<double> xs) {
        SetKeyFrames(n, 0, frames);
        for (std::size_t k = 0; k < xs.size(); ++k) SetPosition(static_cast<int>(k), {xs[k], 2 * xs[k], 0}, true);
    }
    Vec PositionAt(int frame) {
        InterpolatePlacementAt(n, frame, false, true);
        return {TransformTargetX, TransformTargetY, TransformTargetZ};
    }
    // Rotation keys: key 0 with the world's unit axes, key 1 at frame 9 (eight frames from
    // frame 1) turning about `axis` by `angle`.
    void TurnKeys(Vec axis, double angle) {
        SetKeyFrames(n, 1, {9});
        for (int k = 0; k <= 1; ++k)
            for (int row = 0; row < 3; ++row) SetRotationRow(n, k, row, Unit(row));
        SetRotationRow(n, 1, 3, axis);
        KeyRotationAngle(1, r) = angle;
    }
    static Vec Unit(int row) { return {row == 0 ? 1.0 : 0.0, row == 1 ? 1.0 : 0.0, row == 2 ? 1.0 : 0.0}; }
    static Vec Axis(int row) { return {AxisFrameA[row][0], AxisFrameA[row][1], AxisFrameA[row][2]}; }
    void ExpectAxesAt(int frame, const Vec (&want)[3], double tolerance, const char* what) {
        InterpolatePlacementAt(n, frame, true, false);
        for (int row = 0; row < 3; ++row) ExpectVec(Axis(row), want[row], tolerance, what);
    }
    int n = 0, r = 0;
};

// Keys at frames 1, 11, 21 with x = 0, 10, 30 and the rest key at -40: at frame 6 the span from
// key 1 to key 2 is half done, and key 1 stands in for the control point before it (the rest key
// is not on the path; taken as control point 0 it would give 6.25).
// P1 + f (P2 - P0) / 2 + f^2 (2 P0 - 5 P1 + 4 P2 - P3) / 2 + f^3 (3 P1 - P0 - 3 P2 + P3) / 2.
TEST_F(PlacementTest, SplinePositionsFollowTheEasedCatmullRomSegment) {
    struct Case {
        const char* name;
        std::vector<int> splineOff;  // keys whose spline flag is cleared
        int easeOut1, frame;
        double x;
    };
    const Case cases[] = {
        {"key 1 repeated as control point 0", {}, 0, 6, 3.75},          // 0 + 2.5 + 1.25 + 0
        {"the parameter is the eased fraction", {}, 100, 6, 20.0 / 9},  // f = 1/3
        {"the earlier key's flag decides", {1}, 0, 6, 5},
        {"the last key repeated as control point 3", {}, 0, 16, 20.625},  // 10 + 7.5 + 5 - 1.875
        {"the later key's flag does not count", {2, 3}, 0, 6, 3.75},
    };
    for (const Case& c : cases) {
        PositionKeys({1, 11, 21}, {-40, 0, 10, 30});
        for (int k : c.splineOff) KeyBsplineOn(k, r) = 0;
        KeyAcceleration(1, r, 0, 1) = static_cast<std::int16_t>(c.easeOut1);
        const Vec p = PositionAt(c.frame);
        EXPECT_NEAR(p[0], c.x, 1e-12) << c.name;
        EXPECT_NEAR(p[1], 2 * c.x, 1e-12) << c.name;
        EXPECT_EQ(p[2], 0) << c.name;
    }
}

// Without a key at frame 1 the rest key is on the path: keys 0 (x 0), 11 (10), 21 (20); frame 6
// is half-way out of the rest key with controls 0, 0, 10, 20: 2.5 + 2.5 - 0.625.
TEST_F(PlacementTest, WithoutAKeyAtFrameOneTheSplineStartsAtTheRestKey) {
    PositionKeys({11, 21}, {0, 10, 20});
    EXPECT_NEAR(PositionAt(6)[0], 4.375, 1e-12);
}

TEST_F(PlacementTest, KeyFramesAndFramesAfterTheLastKeyGiveTheKeysValuesExactly) {
    PositionKeys({1, 11, 21}, {0, 3, 10, 30});
    SetPosition(2, {10, -1, 4}, true);
    for (int k = 0; k <= 3; ++k) KeyAcceleration(k, r, 0, 0) = KeyAcceleration(k, r, 0, 1) = 50;
    EXPECT_EQ(PositionAt(1), (Vec{3, 6, 0}));
    EXPECT_EQ(PositionAt(11), (Vec{10, -1, 4}));
    EXPECT_EQ(PositionAt(21), (Vec{30, 60, 0}));
    EXPECT_EQ(PositionAt(500), (Vec{30, 60, 0}));
    EXPECT_EQ(PositionAt(0), (Vec{0, 0, 0}));
}

TEST_F(PlacementTest, ASpanBetweenEqualPositionsStaysPut) {
    // Catmull-Rom through 0, 10, 10, 30 would dip to 9.375 half-way.
    PositionKeys({1, 11, 21, 31}, {0, 0, 10, 10, 30});
    for (int frame : {12, 16, 20}) EXPECT_EQ(PositionAt(frame)[0], 10) << frame;
    // Within 1e-7 on every axis counts as equal: the span rests on its later end.
    SetPosition(3, {10 + 5e-8, 20, 0}, true);
    EXPECT_EQ(PositionAt(16)[0], 10 + 5e-8);
}

TEST_F(PlacementTest, ASingleKeyBesidesTheRestKeyIsAStraightLine) {
    PositionKeys({11}, {0, 10});
    EXPECT_NEAR(PositionAt(6)[0], 5, 1e-12);
    EXPECT_NEAR(PositionAt(3)[1], 4, 1e-12);  // pos 2 of span 10: x 2, y 4
}

// Eases beyond -1..1 read from a file cancel on a span of 3 frames: it moves by thirds.
TEST_F(PlacementTest, CancellingEasesMoveEvenlyInsteadOfJumping) {
    PositionKeys({1, 4}, {0, 0, 30});
    KeyAcceleration(1, r, 0, 1) = 100;
    KeyAcceleration(2, r, 0, 0) = -125;
    for (int k : {0, 1, 2}) KeyBsplineOn(k, r) = 0;
    EXPECT_NEAR(PositionAt(2)[0], 10, 1e-9);
    EXPECT_NEAR(PositionAt(3)[0], 20, 1e-9);
    EXPECT_EQ(PositionAt(4)[0], 30);
}

// The axes turn about key 1's stored axis by the share f of its angle, right-handed by minus
// the angle (the sense in which the capture stores the turn from key 0 onto key 1).
TEST_F(PlacementTest, RotationTurnsTheEarlierAxesByTheShareOfTheLaterKeysAngle) {
    const double h = std::sqrt(0.5);
    struct Case {
        const char* name;
        Vec axis;
        double angle;
        int frame;  // f = (frame - 1) / 8
        Vec x;      // the X axis, by hand
    };
    const Case cases[] = {
        {"a quarter turn half done", {0, 0, -1}, Pi / 2, 5, {h, h, 0}},
        {"a negative angle turns the other way", {0, 0, -1}, -Pi / 2, 5, {h, -h, 0}},
        {"two turns: half a turn at a quarter", {0, 0, 1}, 4 * Pi, 3, {-1, 0, 0}},
        {"two turns: back at the start half-way", {0, 0, 1}, 4 * Pi, 5, {1, 0, 0}},
        {"two turns: three quarters", {0, 0, 1}, 4 * Pi, 7, {-1, 0, 0}},
        {"an axis of any length", {0, 0, -3}, Pi / 2, 5, {h, h, 0}},
        {"about x", {1, 0, 0}, Pi / 3, 7, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        TurnKeys(c.axis, c.angle);
        const double len = std::sqrt(c.axis[0] * c.axis[0] + c.axis[1] * c.axis[1] + c.axis[2] * c.axis[2]);
        const Vec u = {c.axis[0] / len, c.axis[1] / len, c.axis[2] / len};
        const double theta = -c.angle * (c.frame - 1) / 8.0;
        const Vec want[3] = {Turned(Unit(0), u, theta), Turned(Unit(1), u, theta), Turned(Unit(2), u, theta)};
        ExpectAxesAt(c.frame, want, 1e-9, c.name);
        InterpolatePlacementAt(n, c.frame, true, false);
        ExpectVec(Axis(0), c.x, 1e-9, c.name);
    }
}

TEST_F(PlacementTest, AZeroAngleKeepsTheEarlierAxesAndKeysHoldExactly) {
    TurnKeys({0, 0, 1}, 0);
    SetRotationRow(n, 1, 0, {0, 1, 0});  // axes a zero angle never reaches
    const Vec rest[3] = {Unit(0), Unit(1), Unit(2)};
    ExpectAxesAt(5, rest, 0, "a zero angle");
    KeyRotationAngle(1, r) = 5e-10;
    ExpectAxesAt(5, rest, 0, "an angle within 1e-9");
    const Vec key1[3] = {{0, 1, 0}, Unit(1), Unit(2)};
    KeyRotationAngle(1, r) = Pi / 2;
    ExpectAxesAt(9, key1, 0, "on key 1's frame its axes as stored");
    // Beyond the last key the last key's axes hold, whatever CurrentFrame is.
    CurrentFrame = 5;
    ExpectAxesAt(50, key1, 0, "beyond the last key");
    EXPECT_EQ(CurrentFrame, 5);
}

// Keys recorded by the capture: a quarter turn about z recorded at frame 11 is half done at
// frame 6 (the frame axes are two units long).
TEST_F(PlacementTest, ATurnRecordedByTheCaptureIsRetracedHalfWay) {
    CurrentFrame = 11;
    PlaceFrame(n, {0, 0, 0}, 90);
    SetKeyAtCurrentFrame(n, 2, true);
    ASSERT_EQ(TrackKeyCount(r, 1), 1);
    const double h = 2 * std::sqrt(0.5);
    const Vec want[3] = {{h, h, 0}, {-h, h, 0}, {0, 0, 2}};
    ExpectAxesAt(6, want, 1e-9, "half of the recorded quarter turn");
}

// In world terms the reference frame's rotation L turns the axes and the position, and the
// reference centre is added.
TEST_F(PlacementTest, WorldPlacementTurnsByTheReferenceRotationAndAddsItsCentre) {
    PlaceReference(n, {5, 0, 0});
    SetPosition(0, {1, 0, 0}, false);
    for (int row = 0; row < 3; ++row) SetRotationRow(n, 0, row, Unit(row));
    Matrix3 L;  // a quarter turn about z: x -> y
    L(1, 2) = -1, L(2, 1) = 1, L(3, 3) = 1;
    CurrentFrame = 0;
    InterpolateRotationAndPosition(n, L);
    ExpectVec({TransformTargetX, TransformTargetY, TransformTargetZ}, {5, 1, 0}, 1e-12, "position");
    ExpectVec(Axis(0), {0, 1, 0}, 1e-12, "X");
    ExpectVec(Axis(1), {-1, 0, 0}, 1e-12, "Y");
    ExpectVec(Axis(2), {0, 0, 1}, 1e-12, "Z");
}

// Each track finds its own span: the scale keys lie elsewhere than the position keys.
TEST_F(PlacementTest, ScaleMovesInAStraightLineOnItsOwnSpan) {
    SetKeyFrames(n, 2, {9});
    KeyScale(0, r, 0) = 2, KeyScale(0, r, 1) = 1, KeyScale(0, r, 2) = 1;
    KeyScale(1, r, 0) = 4, KeyScale(1, r, 1) = 1, KeyScale(1, r, 2) = 3;
    PositionKeys({2}, {0, 10});
    CurrentFrame = 3;  // scale: pos 2 of span 8; position: after its last key
    double x = 0, y = 0, z = 0;
    InterpolateScaleKey(n, x, y, z);
    EXPECT_NEAR(x, 2.5, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
    EXPECT_NEAR(z, 1.5, 1e-12);
    EXPECT_EQ(PositionAt(3)[0], 10);
}

}  // namespace
