// Facet and scene spheres, the turn of an animated object, texture and light-map frames and the
// depth range of an autostereogram.
#include <gtest/gtest.h>

#include <cmath>

#include "../model/object_scene.h"
#include "model/matrix.h"
#include "model/pool_tables.h"
#include "render/facet_preparation.h"
#include "render/render_settings.h"
#include "render/scene_preparation.h"
#include "render/texture_frames.h"

namespace {

class SceneFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        ShadeMode = 1, ShadeConstReal = 1, AutostereoRender = 0, ObjectTextureOn = 0;
    }
    // A seven-point frame: axes a[0..2] about the centre c (point 2k the -end, 2k + 1 the +end).
    static void SetFrame(Table<double, 3>& frame, int n, const double a[3][3], const double c[3]) {
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i) {
                frame(n, 2 * k, i) = c[i] - a[k][i] / 2;
                frame(n, 2 * k + 1, i) = c[i] + a[k][i] / 2;
            }
        for (int i = 0; i < 3; ++i) frame(n, 6, i) = c[i];
    }
};

TEST_F(SceneFramesTest, AFacetSphereIsTheCentroidAndTheFarthestCorner) {
    const int n = test_scene::AddObject({{0, 0, 0}, {3, 0, 0}, {0, 6, 0}}, {{1, 2, 3}});
    ComputeObjectFacetSpheres(n);
    const std::int32_t f = ObjectFirstFacet[n];
    EXPECT_DOUBLE_EQ(FacetSphereX[f], 1);
    EXPECT_DOUBLE_EQ(FacetSphereY[f], 2);
    EXPECT_DOUBLE_EQ(FacetSphereZ[f], 0);
    EXPECT_DOUBLE_EQ(FacetSphereRadius2[f], 17);  // corner C: 1 + 16; A 5, B 8
}

TEST_F(SceneFramesTest, TheSceneSphereCountsOnlyBoundedGeometry) {
    const int plane = test_scene::AddObject({{-50, 0, -50}, {50, 0, -50}, {0, 0, 50}}, {{1, 2, 3}}, KindPlane);
    const int light = test_scene::AddObject({{0, 0, 0}}, {}, KindLight);
    const int camera = test_scene::AddObject({{0, 0, 0}}, {}, KindCamera);
    for (int n : {plane, light, camera}) ObjectVisible(ObjectGroup, n) = 1;
    EXPECT_FALSE(ComputeSceneBoundingSphere(false));

    const int box = test_scene::AddObject({{1, 2, 3}, {4, 6, 3}, {1, 2, 15}}, {{1, 2, 3}});
    ObjectVisible(ObjectGroup, box) = 1;
    ASSERT_TRUE(ComputeSceneBoundingSphere(false));
    EXPECT_DOUBLE_EQ(SceneCenterX, 2.5);
    EXPECT_DOUBLE_EQ(SceneCenterY, 4);
    EXPECT_DOUBLE_EQ(SceneCenterZ, 9);
    EXPECT_DOUBLE_EQ(SceneRadius, 6.5);  // half of |(3, 4, 12)| = 13

    ObjectRecordTable[box].NoPhotonMap = 1;
    EXPECT_TRUE(ComputeSceneBoundingSphere(false));
    EXPECT_FALSE(ComputeSceneBoundingSphere(true));
    ObjectVisible(ObjectGroup, box) = 0;
    EXPECT_FALSE(ComputeSceneBoundingSphere(false));
}

TEST_F(SceneFramesTest, AnimRotationIsTheTransposedTurnAndScale) {
    const int n = test_scene::AddObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
    const double base[3][3] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    // Turned 90 degrees about y (x goes to -z, z to x) and scaled 2.
    const double turned[3][3] = {{0, 0, -4}, {0, 4, 0}, {4, 0, 0}};
    const double c[3] = {5, 6, 7};
    SetFrame(ObjectBaseFrame, n, base, c);
    SetFrame(ObjectFrame, n, turned, c);
    ComputeObjectAnimRotation(n);
    // The match turns the current axes back onto the base axes: M^-1 for M = 2 Ry(90), that is
    // 0.5 Ry(-90) = 0.5 [[0, 0, -1], [0, 1, 0], [1, 0, 0]]; the table holds its transpose.
    const double inverse[3][3] = {{0, 0, -0.5}, {0, 0.5, 0}, {0.5, 0, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(ObjectAnimRotation(n, i, j), inverse[j][i], 1e-9) << i << "," << j;
}

TEST_F(SceneFramesTest, TextureFramesHoldTheLayerMatrixAndItsInverseRowByRow) {
    const int n = test_scene::AddObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
    ObjectVisible(ObjectGroup, n) = 1;
    // Layer axes X = (2, 0, 0), Y = (1, 1, 0), Z = (0, 0, 1): M = [[2, 1, 0], [0, 1, 0], [0, 0, 1]].
    const double axes[3][3] = {{2, 0, 0}, {1, 1, 0}, {0, 0, 1}};
    for (int layer : {0, 1})
        for (int a = 0; a < 3; ++a)
            for (int i = 0; i < 3; ++i) TextureLayerFrames(layer, n, a + 1, i) = axes[a][i];
    SurfaceRecordTable[n].BitmapLayerCount = 2;
    BitmapLayerTable(0, n).On = 1;  // layer 1: a colour layer, no texture-to-world rows
    BitmapLayerTable(1, n).On = 0;
    TextureOn[n] = 1;
    ObjectTextureOn = 1;
    TextureAxes.Fill(9);
    PrepareSceneForRender();

    const double m[9] = {2, 1, 0, 0, 1, 0, 0, 0, 1};
    const double inverse[9] = {0.5, -0.5, 0, 0, 1, 0, 0, 0, 1};
    for (int r = 0; r < 9; ++r) {
        EXPECT_NEAR(TextureAxes(0, n, r), inverse[r], 1e-12) << r;
        EXPECT_NEAR(TextureAxes(0, n, 9 + r), m[r], 1e-12) << r;
        EXPECT_NEAR(TextureAxes(1, n, r), inverse[r], 1e-12) << r;
        EXPECT_EQ(TextureAxes(1, n, 9 + r), 9) << r;
        EXPECT_EQ(TextureAxes(2, n, r), 9) << r;  // layer switched off
    }

    // Without a reason for textures, nothing is prepared.
    TextureAxes.Fill(9);
    TextureOn[n] = 0;
    BitmapLayerTable(0, n).On = 0;
    PrepareSceneForRender();
    EXPECT_EQ(TextureAxes(0, n, 0), 9);
}

TEST_F(SceneFramesTest, ALightMapFrameIsTurnedByTheCachedRotation) {
    const int n = test_scene::AddObject({{0, 0, 0}}, {}, KindLight);
    LightKind[n] = 3;
    const double axes[3][3] = {{4, 0, 0}, {0, 4, 0}, {0, 0, 4}};
    const double c[3] = {1, 1, 1};
    SetFrame(ObjectFrame, n, axes, c);
    // The camera turned 90 degrees about z: x goes to y, y to -x.
    RotationCache11 = 0, RotationCache12 = -1, RotationCache13 = 0;
    RotationCache21 = 1, RotationCache22 = 0, RotationCache23 = 0;
    RotationCache31 = 0, RotationCache32 = 0, RotationCache33 = 1;
    TextureAxes.Fill(9);
    PrepareLightMapFrame(n);
    // Unit axes (0, 1, 0), (-1, 0, 0), (0, 0, 1) as columns; the inverse is the transpose.
    const double inverse[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (int r = 0; r < 9; ++r) EXPECT_NEAR(TextureAxes(1, n, r), inverse[r], 1e-12) << r;
    EXPECT_EQ(TextureAxes(1, n, 9), 9);

    LightKind[n] = 2;  // point lights have no light-map frame
    TextureAxes.Fill(9);
    PrepareLightMapFrame(n);
    EXPECT_EQ(TextureAxes(1, n, 0), 9);
}

TEST_F(SceneFramesTest, AutostereogramDepthRange) {
    struct Case {
        const char* name;
        double z0, dz;  // the box's first corner depth and its depth edge
        bool plane;
        double min, max, scale;
    };
    const Case cases[] = {
        {"a box from 100 to 200", 100, 100, false, 100, 200, 2.55},
        {"a plane reaches to the far distance", 100, 100, true, 0, 16777216, 255.0 / 16777216},
        {"a box reaching behind the camera", -20, 100, false, 0, 80, 255.0 / 80},
        {"a flat box keeps the plain difference", 100, 0, false, 100, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        AutostereoRender = 255;
        const int n = test_scene::AddObject({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, {{1, 2, 3}});
        ObjectFrustumCode[n] = 1;
        ObjectBoxCorners(n, 0, 2) = c.z0;
        ObjectBoxCorners(n, 1, 0) = 10;  // x and y edges keep the depth
        ObjectBoxCorners(n, 2, 1) = 10;
        ObjectBoxCorners(n, 3, 2) = c.dz;
        if (c.plane) {
            const int p = test_scene::AddObject({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, {{1, 2, 3}}, KindPlane);
            ObjectFrustumCode[p] = 1;
        }
        PrepareSceneForRender();
        EXPECT_DOUBLE_EQ(AutostereoDepthMin, c.min);
        EXPECT_DOUBLE_EQ(AutostereoDepthMax, c.max);
        EXPECT_NEAR(AutostereoDepthScale, c.scale, 1e-12);
    }
}

}  // namespace
