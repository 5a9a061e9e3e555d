// Each object's animation base: stored from its present state and brought back at frame 0.
#include <vector>

#include "key_scene.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "tools/camera_services.h"

namespace key_scene {
namespace {

// Tests the pair StoreAnimationBase and RestoreAnimationBase by storing, spoiling the present
// state and restoring.
class AnimationBaseTest : public KeyScene {
protected:
    // Everything of object n that a base keeps, in one list.
    static std::vector<double> State(int n) {
        // The axis-aligned box is left out, because a restore works it out from the points; the
        // tests check it separately.
        std::vector<double> v;
        for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            v.insert(v.end(), {PointX[p], PointY[p], PointZ[p]});
        for (int a = 0; a < 3; ++a) {
            v.push_back(ObjectCenter(n, a));
            for (int e = 0; e < 4; ++e) v.push_back(ObjectOrientedBox(n, e, a));
            for (int f = 0; f < 7; ++f) v.insert(v.end(), {ObjectFrame(n, f, a), ObjectReferenceFrame(n, f, a)});
        }
        return v;
    }
    // Moves every value of the present state of object n by d.
    static void Disturb(int n, double d) {
        // The signs differ between axes and between the two frames, so values that were mixed up
        // would not cancel out.
        for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            PointX[p] += d, PointY[p] -= d, PointZ[p] += d;
        for (int a = 0; a < 3; ++a) {
            ObjectCenter(n, a) += d;
            for (int e = 0; e < 4; ++e) ObjectOrientedBox(n, e, a) += d;
            for (int f = 0; f < 7; ++f) ObjectFrame(n, f, a) += d, ObjectReferenceFrame(n, f, a) -= d;
        }
        // 99 fits no box in these tests, so a right box afterwards must have been computed anew.
        for (int i = 0; i < 6; ++i) ObjectBox(i, n) = 99;
    }
    static void SetCentreAndBox(int n, Vec centre, double corner) {
        for (int a = 0; a < 3; ++a) {
            ObjectCenter(n, a) = centre[a];
            // Each corner gets its own number, the same on all three axes.
            for (int e = 0; e < 4; ++e) ObjectOrientedBox(n, e, a) = corner + e;
        }
    }
};

TEST_F(AnimationBaseTest, AStoredBaseComesBackWithTheBoxOfItsPoints) {
    const int n = Mesh();
    // The unit cube moved to x 10..11, y -2..-1, z 5..6, with frames of its own.
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointX[p] += 10, PointY[p] -= 2, PointZ[p] += 5;
    PlaceFrame(n, {10.5, -1.5, 5.5}, 30, {0.5, 1, 2});
    PlaceReference(n, {3, 2, 1}, -45);
    SetCentreAndBox(n, {10.5, -1.5, 5.5}, 7);
    const std::vector<double> before = State(n);
    StoreAnimationBase(n);
    Disturb(n, 3);
    RestoreAnimationBase(n);
    // Compares doubles exactly, so the values must come back as stored copies, not by calculation.
    EXPECT_EQ(State(n), before);
    // The order is lowest and highest x, then y, then z.
    const double box[6] = {10, 11, -2, -1, 5, 6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ObjectBox(i, n), box[i]) << i;
}

TEST_F(AnimationBaseTest, ADeformedObjectsBaseIsItsUndeformedGeometry) {
    const int n = Mesh();
    test_scene::SeparatePointSets(n);  // rest points are the present ones + 2000
    SetCentreAndBox(n, {1, 2, 3}, 4);
    for (int a = 0; a < 3; ++a) {
        // Rest and present values are kept apart, 10 to 12 against 1 to 3 for the centre, so the
        // result tells which set was stored.
        ObjectRestCenter(n, a) = 10 + a;
        for (int e = 0; e < 4; ++e) ObjectRestOrientedBox(n, e, a) = 20 + e;
    }
    PlaceFrame(n, {5, 5, 5}, 60);
    ObjectDeformed[n] = 1;
    StoreAnimationBase(n);
    // Only the store sees the object as deformed; the restore then runs as for a plain one.
    ObjectDeformed[n] = 0;
    RestoreAnimationBase(n);
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) EXPECT_EQ(PointX[p], RestPointX[p]) << p;
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(ObjectCenter(n, a), 10 + a);
        // Corner 3 of the rest box is 20 + 3; the present box would have given 4 + 3 = 7.
        EXPECT_EQ(ObjectOrientedBox(n, 3, a), 23);
        EXPECT_NEAR(ObjectFrame(n, 6, a), 5, 1e-12) << "the frame is the present one";
    }
    // The box follows the restored points: the unit cube's x range 0..1 shifted by 2000.
    EXPECT_EQ(ObjectBox(0, n), 2000);
    EXPECT_EQ(ObjectBox(1, n), 2001);
}

TEST_F(AnimationBaseTest, TheCameraComesBackToItsBaseAnglesAndPosition) {
    ResetCamera();
    const int c = CameraObject;
    CameraAngleX = 10, CameraAngleY = 20, CameraAngleZ = 30;
    // The camera's position is expected to come back from this centre, as the position itself is
    // never set to 1, 2, 3.
    SetCentreAndBox(c, {1, 2, 3}, 0);
    StoreAnimationBase(c);
    CameraAngleX = CameraAngleY = CameraAngleZ = 0;
    CameraPositionX = CameraPositionY = CameraPositionZ = 0;
    Disturb(c, 50);
    RestoreAnimationBase(c);
    EXPECT_EQ(CameraAngleX, 10);
    EXPECT_EQ(CameraAngleY, 20);
    EXPECT_EQ(CameraAngleZ, 30);
    EXPECT_EQ(CameraPositionX, 1);
    EXPECT_EQ(CameraPositionY, 2);
    EXPECT_EQ(CameraPositionZ, 3);
}

TEST_F(AnimationBaseTest, AmbientAndParallelLightsAndTheBackgroundHaveNoBase) {
    CreateBackgroundObject();
    // The cast gives the list one element type.
    for (int n : {Light(0), Light(1), static_cast<int>(BackgroundObject)}) {
        PlaceFrame(n, {4, 4, 4});
        for (int i = 0; i < 6; ++i) ObjectBox(i, n) = i;
        StoreAnimationBase(n);
        PlaceFrame(n, {7, 7, 7});
        RestoreAnimationBase(n);
        // The frame keeps the 7 set after the store, so the restore changed nothing.
        EXPECT_EQ(ObjectFrame(n, 6, 0), 7) << n;
        // The numbers 0 to 5 would be replaced if the box were worked out again.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(ObjectBox(i, n), i) << n;
        EXPECT_NE(ObjectBaseFrame(n, 6, 0), 4) << n << ": nothing was stored";
    }
}

}  // namespace
}  // namespace key_scene
