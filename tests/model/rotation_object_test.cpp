#include "rotation_scene_fixture.h"

#include "model/frame.h"
#include "model/light_direction.h"
#include "model/scene_objects.h"

namespace rotation_test {
namespace {

using ObjectAxes = RotationScene;

TEST_F(ObjectAxes, WorldAxesUseTheToolCentreAndR) {
    ToolCenterX = 1, ToolCenterY = 2, ToolCenterZ = 3;
    RotateAngleX = 20, RotateAngleY = -35, RotateAngleZ = 50;
    BuildRotationMatrix(ObjectAxesMode, ToolCenterX, ToolCenterY, ToolCenterZ);
    EXPECT_EQ(PivotX, 1);
    EXPECT_EQ(PivotZ, 3);
    for (Vec p : {Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{0.3, -2, 1}})
        ExpectNear(Apply(CurrentRotation, p), Euler(20, -35, 50, p), 1e-12);
}

TEST_F(ObjectAxes, ObjectAxesConjugateTheWorldRotationByTheFrame) {
    Vec frameTurn{15, 40, -70};
    int n = AddObject(KindMesh, {{1, 1, 1}}, {5, -6, 7}, frameTurn);
    CurrentObject[1] = n;
    ObjectAxesMode = 1;
    RotateAngleX = 30, RotateAngleY = 10, RotateAngleZ = -25;
    BuildRotationMatrix(ObjectAxesMode, ToolCenterX, ToolCenterY, ToolCenterZ);
    EXPECT_EQ(PivotX, 5);
    EXPECT_EQ(PivotY, -6);
    EXPECT_EQ(PivotZ, 7);
    // Q R Q^-1 with Q the frame's turn: express p in the frame, turn it there, go back.
    for (Vec p : {Vec{1, 0, 0}, Vec{0, 0, 1}, Vec{0.5, 2, -1}}) {
        const Vec ex = Euler(frameTurn.x, frameTurn.y, frameTurn.z, {1, 0, 0});
        const Vec ey = Euler(frameTurn.x, frameTurn.y, frameTurn.z, {0, 1, 0});
        const Vec ez = Euler(frameTurn.x, frameTurn.y, frameTurn.z, {0, 0, 1});
        Vec local{p.x * ex.x + p.y * ex.y + p.z * ex.z, p.x * ey.x + p.y * ey.y + p.z * ey.z,
                  p.x * ez.x + p.y * ez.y + p.z * ez.z};
        Vec t = Euler(30, 10, -25, local);
        Vec expected{t.x * ex.x + t.y * ey.x + t.z * ez.x, t.x * ex.y + t.y * ey.y + t.z * ez.y,
                     t.x * ex.z + t.y * ey.z + t.z * ez.z};
        ExpectNear(Apply(CurrentRotation, p), expected, 1e-12);
    }
}

TEST_F(ObjectAxes, FrameTurnedAboutZAddsUpInWorldAxes) {
    int n = AddObject(KindMesh, {{0, 0, 0}}, {0, 0, 0}, {0, 0, 30});
    CurrentObject[1] = n;
    ObjectAxesMode = 1;
    RotateAngleZ = 60;
    BuildRotationMatrix(ObjectAxesMode, ToolCenterX, ToolCenterY, ToolCenterZ);
    Matrix3 inObject = CurrentRotation;
    BuildEulerRotation(0, 0, 60);
    ExpectSameMatrix(inObject, MatrixProductA, 1e-12);
}

TEST_F(ObjectAxes, AlignTurnsTheFrameOntoTheWorldAxes) {
    int n = AddObject(KindMesh, {{0, 0, 0}}, {1, 2, 3}, {10, 20, 30});
    CurrentObject[1] = n;
    ObjectAxesMode = 1;
    AlignAxesMode = true;
    BuildRotationMatrix(ObjectAxesMode, ToolCenterX, ToolCenterY, ToolCenterZ);
    for (int i = 0; i < 3; ++i) {
        Vec d{FramePoint(n, 2 * i + 1).x - 1, FramePoint(n, 2 * i + 1).y - 2, FramePoint(n, 2 * i + 1).z - 3};
        Vec expected{i == 0 ? 10.0 : 0.0, i == 1 ? 10.0 : 0.0, i == 2 ? 10.0 : 0.0};
        ExpectNear(Apply(CurrentRotation, d), expected, 1e-12);
    }
}

TEST_F(ObjectAxes, KeepRotationMatrixLeavesMatrixAndPivotAlone) {
    BuildAxisRotationMatrix(1, 0.5, CurrentRotation);
    Matrix3 before = CurrentRotation;
    PivotX = 9, PivotY = 8, PivotZ = 7;
    KeepRotationMatrix = true;
    RotateAngleX = 45;
    ToolCenterX = 1;
    BuildRotationMatrix(ObjectAxesMode, ToolCenterX, ToolCenterY, ToolCenterZ);
    ExpectSameMatrix(CurrentRotation, before, 0);
    EXPECT_EQ(PivotX, 9);
    EXPECT_EQ(PivotZ, 7);
}

TEST_F(ObjectAxes, TextureLayerAxesAndNoPivot) {
    int n = AddObject(KindMesh, {{0, 0, 0}}, {0, 0, 0});
    CurrentObject[1] = n;
    ObjectAxesMode = 1;
    TextureLayerIndex = 2;
    // Layer 2's axes: X = world y, Z = world x (Y = Z x X = world z... -z); a right-handed frame.
    TextureLayerFrames(2, n, 1, 1) = 3;  // X along +y (not of unit length)
    TextureLayerFrames(2, n, 3, 0) = 2;  // Z along +x
    PivotX = 4;
    RotateAngleZ = 90;  // about the layer's z (world x) by -90
    BuildTextureRotationMatrix(ObjectAxesMode, TextureLayerIndex);
    EXPECT_EQ(PivotX, 4);
    // Turning about world x by -90: y goes to -z.
    ExpectNear(Apply(CurrentRotation, {0, 1, 0}), {0, 0, -1}, 1e-12);
    ExpectNear(Apply(CurrentRotation, {1, 0, 0}), {1, 0, 0}, 1e-12);
}

// An object whose own X axis is world +z, Y world +y and Z world -x (its frame turned by
// y = -90). Turning by the angles in its axes, worked out by hand: x = 90 turns about its X
// (world z) right-handed, world y going to -x; z = 90 turns about its Z by -90, which is a
// right-handed quarter turn about world +x, world y going to +z. The pivot stays as it was.
TEST_F(ObjectAxes, ObjectAxisRotationTurnsAboutTheObjectsOwnAxes) {
    const int n = AddObject(KindMesh, {{0, 0, 0}}, {3, 3, 3}, {0, -90, 0});
    struct Case {
        double x, y, z;
        Vec in, out;
    } cases[] = {
        {90, 0, 0, {0, 1, 0}, {-1, 0, 0}}, {90, 0, 0, {1, 0, 0}, {0, 1, 0}},  {90, 0, 0, {0, 0, 1}, {0, 0, 1}},
        {0, 0, 90, {0, 1, 0}, {0, 0, 1}},  {0, 0, 90, {0, 0, 1}, {0, -1, 0}}, {0, 0, 90, {1, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        PivotX = PivotY = PivotZ = -1;
        BuildObjectAxisRotationMatrix(n, c.x, c.y, c.z);
        ExpectNear(Apply(CurrentRotation, c.in), c.out, 1e-12);
        EXPECT_EQ(PivotX, -1);
        EXPECT_EQ(PivotZ, -1);
        EXPECT_NEAR(ScratchRealA, 10, 1e-12);  // the Z axis (10, 0, 0 long) lies across z
    }
}

TEST_F(ObjectAxes, ObjectAxisScaleMatrix) {
    int plain = AddObject(KindMesh, {{0, 0, 0}}, {0, 0, 0}, {33, -12, 48});
    Matrix3 m;
    BuildObjectAxisScaleMatrix(plain, 1, 1, 1, m);
    Matrix3 identity;
    SetIdentityMatrix3(identity);
    ExpectSameMatrix(m, identity, 1e-12);
    // An object whose X axis is world z: doubling along X doubles world z only.
    int tilted = AddObject(KindMesh, {{0, 0, 0}}, {5, 5, 5}, {0, -90, 0});
    ExpectNear(Vec{FramePoint(tilted, 1).x - 5, FramePoint(tilted, 1).y - 5, FramePoint(tilted, 1).z - 5}, {0, 0, 10},
               1e-12, "X axis along world z");
    BuildObjectAxisScaleMatrix(tilted, 2, 1, 1, m);
    ExpectNear(Apply(m, {1, 2, 3}), {1, 2, 6}, 1e-12);
    // Unequal factors along an oblique frame: each axis scales by its own factor.
    BuildObjectAxisScaleMatrix(plain, 2, 3, 0.5, m);
    const double f[3] = {2, 3, 0.5};
    for (int i = 0; i < 3; ++i) {
        Vec a{FramePoint(plain, 2 * i + 1).x, FramePoint(plain, 2 * i + 1).y, FramePoint(plain, 2 * i + 1).z};
        ExpectNear(Apply(m, a), {a.x * f[i], a.y * f[i], a.z * f[i]}, 1e-12);
    }
}

using CameraAndLights = RotationScene;

TEST_F(CameraAndLights, CameraAnglesRoundTripOverAGrid) {
    // The derived angles keep X within [-90, 90]; there the angles come back
    // as they were, elsewhere the same frame comes back under the other angles.
    CameraObject = static_cast<int16_t>(AddObject(KindCamera, {}, {100, -50, 20}));
    for (double x = -175; x <= 175; x += 25)
        for (double y = -170; y <= 180; y += 25)
            for (double z = -175; z <= 180; z += 35) {
                CameraAngleX = x, CameraAngleY = y, CameraAngleZ = z;
                SetCameraFrameFromAngles();
                Vec before[6];
                for (int p = 0; p < 6; ++p) before[p] = FramePoint(CameraObject, p);
                DeriveCameraAngles();
                if (std::fabs(x) < 90) {
                    EXPECT_NEAR(CameraAngleX, x, 1e-9) << x << " " << y << " " << z;
                    EXPECT_NEAR(CameraAngleY, y, 1e-9) << x << " " << y << " " << z;
                    EXPECT_NEAR(CameraAngleZ, z, 1e-9) << x << " " << y << " " << z;
                } else {
                    EXPECT_LE(std::fabs(CameraAngleX), 90.0);
                }
                SetCameraFrameFromAngles();
                for (int p = 0; p < 6; ++p) ExpectNear(FramePoint(CameraObject, p), before[p], 1e-9);
            }
}

TEST_F(CameraAndLights, CameraFrameFollowsTheConventionAndKeepsCurrentRotation) {
    int cam = AddObject(KindCamera, {}, {1, 2, 3});
    CameraObject = static_cast<int16_t>(cam);
    CameraAngleX = 20, CameraAngleY = -30, CameraAngleZ = 40;
    SetCameraFrameFromAngles();
    // C = Ry(-Y) Rx(-X) Rz(Z): z by +40 (Euler's -z), then x by -20, then y by +30.
    auto C = [](Vec p) {
        p = Euler(0, 0, -40, p);
        p = Euler(-20, 0, 0, p);
        return Euler(0, 30, 0, p);
    };
    const Vec units[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        Vec e = C(units[i]);
        ExpectNear(FramePoint(cam, 2 * i + 1), {1 + 40 * e.x, 2 + 40 * e.y, 3 + 40 * e.z}, 1e-9);
        ExpectNear(FramePoint(cam, 2 * i), {1 - 40 * e.x, 2 - 40 * e.y, 3 - 40 * e.z}, 1e-9);
    }
    ExpectNear(Apply(CurrentRotation, {1, 0, 0}), C({1, 0, 0}), 1e-12, "C stays current");
    EXPECT_NEAR(RotationCache21, CurrentRotation(2, 1), 0);

    // Deriving from a frame of other arm lengths keeps CurrentRotation and
    // rebuilds the camera matrices, whose product is C^-1.
    BuildAxisRotationMatrix(2, 0.3, CurrentRotation);
    CacheRotationMatrix();
    Matrix3 kept = CurrentRotation;
    DeriveCameraAngles();
    ExpectSameMatrix(CurrentRotation, kept, 0);
    EXPECT_EQ(RotationCache13, kept(1, 3));
    Matrix3 zx, zxy;
    MultiplyMatrix3(CameraRotationZ, CameraRotationX, zx);
    MultiplyMatrix3(zx, CameraRotationY, zxy);
    ExpectNear(Apply(zxy, C({0.2, -0.7, 0.4})), {0.2, -0.7, 0.4}, 1e-9);
}

TEST_F(CameraAndLights, LightAnglesFromDirections) {
    int light = AddObject(KindLight, {}, {0, 0, 0});
    LightKind[light] = 3;
    BuildAxisRotationMatrix(3, 0.2, CurrentRotation);
    CacheRotationMatrix();
    Matrix3 kept = CurrentRotation;
    DeriveLightAngles(light, 1, 0, -1, 0);
    EXPECT_NEAR(LightDirectionAngle1[light], -90, 1e-9);
    DeriveLightAngles(light, 1, 0, 0, 1);
    EXPECT_NEAR(LightDirectionAngle1[light], 0, 1e-9);
    EXPECT_NEAR(LightDirectionAngle2[light], 90, 1e-9);
    ExpectSameMatrix(CurrentRotation, kept, 0);
    EXPECT_EQ(RotationCache12, kept(1, 2));
    // The derived angles reproduce every normalised direction.
    const Vec dirs[] = {{1, 0, 0},  {-1, 1, 0},        {0.3, -0.4, 0.8}, {-2, -1, -3},
                        {0, 0, -5}, {0.001, 1, 0.002}, {1, 1, 1}};
    for (Vec d : dirs) {
        DeriveLightAngles(light, 1, d.x, d.y, d.z);
        double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        ExpectNear({LightDirectionVector(light, 0), LightDirectionVector(light, 1), LightDirectionVector(light, 2)},
                   {d.x / len, d.y / len, d.z / len}, 1e-9);
    }
}

TEST_F(CameraAndLights, LightAnglesFromTheFrameAndBackToIt) {
    int light = AddObject(KindLight, {}, {4, 5, 6});
    LightKind[light] = 2;
    OrientFrameByAngles(light, 25, 130);
    DeriveLightAngles(light, 0);
    EXPECT_NEAR(LightDirectionAngle1[light], 25, 1e-9);
    EXPECT_NEAR(LightDirectionAngle2[light], 130, 1e-9);
    Vec z{FramePoint(light, 5).x - 4, FramePoint(light, 5).y - 5, FramePoint(light, 5).z - 6};
    const double k = 3.14159265358979323846 / 180;
    ExpectNear(
        z,
        {10 * std::cos(25 * k) * std::cos(130 * k), 10 * std::sin(25 * k), 10 * std::cos(25 * k) * std::sin(130 * k)},
        1e-9, "Z along the light");
}

TEST_F(CameraAndLights, ParallelLightFrameStartsFromTheAxisAlignedFrame) {
    int light = AddObject(KindLight, {}, {1, 1, 1}, {10, 70, -30});
    LightKind[light] = 1;
    OrientFrameByAngles(light, 0, 90);  // F(0, 90) is the identity
    for (int i = 0; i < 3; ++i) {
        Vec expected{1.0 + (i == 0) * 30, 1.0 + (i == 1) * 30, 1.0 + (i == 2) * 30};
        ExpectNear(FramePoint(light, 2 * i + 1), expected, 1e-12);
    }
}
}  // namespace
}  // namespace rotation_test
