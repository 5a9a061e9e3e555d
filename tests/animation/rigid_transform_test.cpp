// Moving one object rigidly by the transform registers: what turns as a point, what as a
// direction, and how the box is rebuilt for each kind of object.
#include <string>
#include <vector>

#include "animation/rigid_transform.h"
#include "animation/transform_registers.h"
#include "key_scene.h"
#include "model/material_records.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "tools/camera_services.h"

namespace key_scene {
namespace {

// The quarter turn about z: (x, y, z) goes to (-y, x, z).
const double QuarterTurnZ[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
const double Identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

void Expect(const Vec& got, const Vec& want) { ExpectVec(got, want, 1e-12, ""); }

class RigidTransformTest : public KeyScene {
protected:
    static Vec PointOf(int n, int i) {
        const int32_t p = ObjectFirstPoint[n] + i;
        return {PointX[p], PointY[p], PointZ[p]};
    }
    static Vec FramePoint(int n, int k) { return {ObjectFrame(n, k, 0), ObjectFrame(n, k, 1), ObjectFrame(n, k, 2)}; }
    // A point p goes to R(p - O) + T, with O the origin and T the target. CurrentRotation counts
    // rows and columns from 1, so the zero-based table is shifted by one. CacheRotationMatrix
    // comes after all nine entries, so that it finds the whole matrix.
    static void SetTransform(const double (&rows)[3][3], Vec origin, Vec target) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) CurrentRotation(i + 1, j + 1) = rows[i][j];
        CacheRotationMatrix();
        TransformOriginX = origin[0], TransformOriginY = origin[1], TransformOriginZ = origin[2];
        TransformTargetX = target[0], TransformTargetY = target[1], TransformTargetZ = target[2];
    }
    // Even entries of the box are the lowest x, y and z, odd ones the highest.
    static Vec Box(int n) { return {ObjectBox(0, n), ObjectBox(2, n), ObjectBox(4, n)}; }
    static Vec BoxMax(int n) { return {ObjectBox(1, n), ObjectBox(3, n), ObjectBox(5, n)}; }
    // Row 0 is a point and rows 1 to 3 are directions; the rows that Oriented reads are laid out
    // the same way.
    static Vec TextureRow(int layer, int n, int row) {
        return {TextureLayerFrames(layer, n, row, 0), TextureLayerFrames(layer, n, row, 1),
                TextureLayerFrames(layer, n, row, 2)};
    }
    static void SetTextureRow(int layer, int n, int row, Vec v) {
        for (int a = 0; a < 3; ++a) TextureLayerFrames(layer, n, row, a) = v[a];
    }
    static Vec Oriented(int n, int row) {
        return {ObjectOrientedBox(n, row, 0), ObjectOrientedBox(n, row, 1), ObjectOrientedBox(n, row, 2)};
    }
    static void SetCentre(int n, Vec c) {
        for (int a = 0; a < 3; ++a) ObjectCenter(n, a) = c[a];
        PlaceFrame(n, c);
    }
    // 777 matches no corner expected below, so an entry the transform leaves alone makes the case
    // fail.
    static void SpoilBox(int n) {
        for (int i = 0; i < 6; ++i) ObjectBox(i, n) = 777;
    }
};

// The box each kind gets, about the object where it stands (R the identity, T = O) and after a
// quarter turn about (10, 0, 0) that takes the centre (12, 0, 0) to (10, 2, 0).
TEST_F(RigidTransformTest, EachKindGetsItsBoxRebuiltWhereverItIsCarried) {
    const double far = FarDistance;
    struct Case {
        std::string name;
        // A plain function pointer, so the lambdas below must not capture anything.
        int (*make)();
        bool turn;
        Vec min, max;
    };
    // About (10, 0, 0) the points turn to (10, 1, 0), (9, 3, 2) and (11, 2, -2), which gives the
    // box from (9, 1, -2) to (11, 3, 2).
    auto mesh = [] {
        const int n = test_scene::AddObject({{11, 0, 0}, {13, 1, 2}, {12, -1, -2}}, {{1, 2, 3}});
        SetCentre(n, {12, 0, 0});
        return n;
    };
    // With no points nothing lowers the minimum from FarDistance or raises the maximum from its
    // negative, so the box stays inside out.
    auto empty = [] {
        const int n = test_scene::AddObject({}, {});
        SetCentre(n, {12, 0, 0});
        return n;
    };
    // The halo of 40 wins over the radius of 5: in x the box runs from 12 - 40 = -28 to 52. After
    // the turn the centre is (10, 2, 0), and y runs from 2 - 40 = -38 to 42.
    auto lamp = [] {
        const int n = Light(2);
        LightRecordTable[n].Radius = 5;
        LightRecordTable[n].HaloRadius = 40;
        SetCentre(n, {12, 0, 0});
        return n;
    };
    auto glowLamp = [] {  // the light radius is the larger one
        const int n = Light(3);
        LightRecordTable[n].Radius = 30;
        LightRecordTable[n].HaloRadius = 7;
        SetCentre(n, {12, 0, 0});
        return n;
    };
    auto camera = [] {
        ResetCamera();
        SetCentre(CameraObject, {12, 0, 0});
        return static_cast<int>(CameraObject);
    };
    const Case cases[] = {
        {"a mesh, from its points", mesh, false, {11, -1, -2}, {13, 1, 2}},
        {"a mesh, from its turned points", mesh, true, {9, 1, -2}, {11, 3, 2}},
        {"a mesh without points keeps the reset accumulators", empty, false, {far, far, far}, {-far, -far, -far}},
        {"... also when carried", empty, true, {far, far, far}, {-far, -far, -far}},
        {"a light, by its halo radius", lamp, false, {-28, -40, -40}, {52, 40, 40}},
        {"... about its carried centre", lamp, true, {-30, -38, -40}, {50, 42, 40}},
        {"a light, by its radius", glowLamp, true, {-20, -28, -30}, {40, 32, 30}},
        {"the camera, by 15", camera, false, {-3, -15, -15}, {27, 15, 15}},
        {"... about its carried centre", camera, true, {-5, -13, -15}, {25, 17, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_scene::FreshScene();
        const int n = c.make();
        // Spoiled after the object is made and before it is moved, so what is read back was
        // written by the transform.
        SpoilBox(n);
        if (c.turn)
            SetTransform(QuarterTurnZ, {10, 0, 0}, {10, 0, 0});
        else
            SetTransform(Identity, {12, 0, 0}, {12, 0, 0});
        RigidTransformObject(n);
        Expect(Box(n), c.min);
        Expect(BoxMax(n), c.max);
    }
}

TEST_F(RigidTransformTest, PointsTurnAndMoveWhileDirectionsOnlyTurn) {
    // The second point lies on the turning axis: it keeps its height of 5 and just goes along from
    // x = 10 to x = 20.
    const int n = test_scene::AddObject({{11, 0, 0}, {10, 0, 5}}, {});
    SetCentre(n, {11, 0, 0});
    // The count is 2 while the loop fills layers 0 to 3, so one layer beyond the count is there to
    // show that it is left alone. The layer number in z tells the layers apart.
    SurfaceRecordTable[n].BitmapLayerCount = 2;
    for (int layer = 0; layer <= 3; ++layer) {
        SetTextureRow(layer, n, 0, {11, 0, static_cast<double>(layer)});
        SetTextureRow(layer, n, 1, {1, 0, 0});
        SetTextureRow(layer, n, 2, {0, 2, 0});
        SetTextureRow(layer, n, 3, {0, 0, 3});
    }
    for (int a = 0; a < 3; ++a) ObjectOrientedBox(n, 0, a) = a == 0 ? 11 : 0;
    for (int e = 1; e <= 3; ++e)
        for (int a = 0; a < 3; ++a) ObjectOrientedBox(n, e, a) = e - 1 == a ? e : 0;

    // A quarter turn about (10, 0, 0), then carried to (20, 0, 0).
    SetTransform(QuarterTurnZ, {10, 0, 0}, {20, 0, 0});
    // The point (11, 0, 0) less the origin is (1, 0, 0), turns to (0, 1, 0) and lands on (20, 1,
    // 0). The direction (1, 0, 0) is turned alone and gives (0, 1, 0); handled as a point it would
    // end at (20, -9, 0).
    RigidTransformObject(n);
    Expect(PointOf(n, 0), {20, 1, 0});
    Expect(PointOf(n, 1), {20, 0, 5});
    Expect({ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2)}, {20, 1, 0});
    Expect(FramePoint(n, 6), {20, 1, 0});
    Expect(FramePoint(n, 1), {20, 2, 0});  // the X axis's plus end, one along x before
    Expect(FramePoint(n, 2), {21, 1, 0});  // the Y axis's minus end, (11, -1, 0) before
    // Layers 0..2 (the texture frame and the bitmap layers up to the count) move; layer 3 does not.
    for (int layer = 0; layer <= 2; ++layer) {
        SCOPED_TRACE("layer " + std::to_string(layer));
        Expect(TextureRow(layer, n, 0), {20, 1, static_cast<double>(layer)});
        Expect(TextureRow(layer, n, 1), {0, 1, 0});
        Expect(TextureRow(layer, n, 2), {-2, 0, 0});
        Expect(TextureRow(layer, n, 3), {0, 0, 3});
    }
    Expect(TextureRow(3, n, 0), {11, 0, 3});
    Expect(TextureRow(3, n, 1), {1, 0, 0});
    Expect(Oriented(n, 0), {20, 1, 0});
    Expect(Oriented(n, 1), {0, 1, 0});
    Expect(Oriented(n, 2), {-2, 0, 0});
    Expect(Oriented(n, 3), {0, 0, 3});
}

// Layer 0 moves whatever the count says; the count governs the layers from 1 on.
TEST_F(RigidTransformTest, WithoutBitmapLayersTheTextureFrameStillMoves) {
    const int n = test_scene::AddObject({{1, 0, 0}}, {});
    SurfaceRecordTable[n].BitmapLayerCount = 0;
    SetTextureRow(0, n, 0, {11, 0, 0});
    SetTextureRow(0, n, 1, {1, 0, 0});
    SetTextureRow(1, n, 0, {11, 0, 0});
    SetTransform(QuarterTurnZ, {10, 0, 0}, {10, 0, 0});
    RigidTransformObject(n);
    Expect(TextureRow(0, n, 0), {10, 1, 0});
    Expect(TextureRow(0, n, 1), {0, 1, 0});
    Expect(TextureRow(1, n, 0), {11, 0, 0});
}

// The centre turns to (10, 1, 0), and the target lying 4 above the origin lifts it to (10, 1, 4).
// SetCentre does not write the camera position, so the match has to come from the transform.
TEST_F(RigidTransformTest, TheCameraPositionFollowsItsCentre) {
    ResetCamera();
    const int c = CameraObject;
    SetCentre(c, {11, 0, 0});
    SetTransform(QuarterTurnZ, {10, 0, 0}, {10, 0, 4});
    RigidTransformObject(c);
    Expect({CameraPositionX, CameraPositionY, CameraPositionZ}, {10, 1, 4});
}

// Keys, reference frames, the animation base and the rest points are not the transform's.
TEST_F(RigidTransformTest, NothingButTheObjectsPlacementChanges) {
    const int n = Mesh();
    const int other = Mesh();
    PlaceFrame(n, {1, 2, 3});
    PlaceReference(n, {4, 5, 6});
    ResetObjectTracks(n);
    StoreAnimationBase(n);
    // Lists what the transform must leave alone: the object's base and rest points, its reference
    // and base frames and its entries in key 0, then the points and box of the other mesh. The key
    // tables count objects from 0, hence n - 1.
    auto untouched = [&] {
        std::vector<double> v;
        for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            v.insert(v.end(),
                     {BasePointX[p], BasePointY[p], BasePointZ[p], RestPointX[p], RestPointY[p], RestPointZ[p]});
        for (int k = 0; k < 7; ++k)
            for (int a = 0; a < 3; ++a)
                v.insert(v.end(),
                         {ObjectReferenceFrame(n, k, a), ObjectBaseFrame(n, k, a), ObjectBaseReferenceFrame(n, k, a)});
        for (int a = 0; a < 3; ++a) v.insert(v.end(), {KeyPosition(0, n - 1, a), KeyScale(0, n - 1, a)});
        for (int row = 0; row < 4; ++row)
            for (int a = 0; a < 3; ++a) v.push_back(KeyRotationFrame(0, n - 1, row, a));
        for (int32_t p = ObjectFirstPoint[other]; p <= ObjectLastPoint[other]; ++p)
            v.insert(v.end(), {PointX[p], PointY[p], PointZ[p]});
        for (int i = 0; i < 6; ++i) v.push_back(ObjectBox(i, other));
        return v;
    };
    const std::vector<double> before = untouched();
    // Read before the move, because the expected place is worked out from it: (x, y, z) turns to
    // (-y, x, z) about zero, then 5 is added to each. The check also proves that the object did
    // move, without which equal lists would say little.
    const Vec point = PointOf(n, 0);
    SetTransform(QuarterTurnZ, {0, 0, 0}, {5, 5, 5});
    RigidTransformObject(n);
    Expect(PointOf(n, 0), {5 - point[1], 5 + point[0], 5 + point[2]});
    EXPECT_EQ(untouched(), before);
}

}  // namespace
}  // namespace key_scene
