#include <gtest/gtest.h>

#include <cmath>

#include "../model/object_scene.h"
#include "animation/animation_settings.h"
#include "model/column_registry.h"
#include "model/matrix.h"
#include "model/object_defaults.h"
#include "model/scene_objects.h"
#include "project/default_scene.h"
#include "project/line_layer.h"
#include "project/project_state.h"
#include "project/scene_clear.h"
#include "render/render_settings.h"
#include "tools/camera_matrix.h"
#include "tools/camera_services.h"
#include "viewport/viewport_settings.h"

namespace {

using test_scene::AddObject;

class SceneClearTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        UndoFormActive = false;
        // A used scene: three meshes, a selection in group 3, keys, names, a frame.
        for (int i = 0; i < 3; ++i) AddObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
        ObjectGroup = 3;
        ObjectSelected(3, 2) = 1;
        CurrentObject[3] = 2;
        KeyOff(4, 1) = 0;
        KeyCameraFocus(3) = 7.5;
        KeyAcceleration(2, 1, 3, 1) = 40;
        CurrentFrame = 12;
        AnimFrameCount = 90;
        DepthOfFocusObject = 2;
        SceneNeedsFileName = 0;
        SceneModified = 1;
        PictureRendered = 1;
    }
};

TEST_F(SceneClearTest, ANewSceneHoldsCameraBackgroundAmbientAndSun) {
    ClearScene();
    CreateDefaultSceneObjects();
    ASSERT_EQ(ObjectCount, 4);
    EXPECT_EQ(ObjectKind[1], KindCamera);
    EXPECT_EQ(ObjectName[1], "CAMERA");
    EXPECT_EQ(CameraObject, 1);
    EXPECT_EQ(ObjectKind[2], KindBackground);
    EXPECT_EQ(ObjectName[2], "BACKGRND");
    EXPECT_EQ(BackgroundObject, 2);
    EXPECT_EQ(ObjectKind[3], KindLight);
    EXPECT_EQ(LightKind[3], 0);
    EXPECT_EQ(ObjectKind[4], KindLight);
    EXPECT_EQ(LightKind[4], 1);
    EXPECT_EQ(LightCount, 2);
    EXPECT_EQ(LightList[1], 3);
    EXPECT_EQ(LightList[2], 4);
    const LightRecord& sun = LightRecordTable[4];
    EXPECT_EQ(sun.IsSun, 1);
    EXPECT_EQ(sun.Visible, 1);
    EXPECT_EQ(sun.Radius, 50);
    EXPECT_EQ(sun.HaloRadius, 500);
    EXPECT_EQ(sun.LensFlareIntensity, 33);
    EXPECT_EQ(CameraPositionY, 100);
    EXPECT_EQ(CameraPositionZ, -1000);
    EXPECT_EQ(CameraZoom, 2000);
    EXPECT_EQ(CameraFocus, 100);
    EXPECT_FALSE(SceneModified);
    EXPECT_TRUE(SceneNeedsFileName);
    EXPECT_FALSE(PictureRendered);
    EXPECT_EQ(ObjectGroup, 1);
    EXPECT_EQ(DepthOfFocusObject, 0);
}

// A new scene's camera focuses depth of field at its own distance (1000 units along z) with a
// range of 2.5; a camera that a file brings keeps the focus the file's settings give.
TEST_F(SceneClearTest, TheNewCameraSetsTheFocusAndAFileCameraKeepsIt) {
    DepthOfFocus = 0, DepthOfFocusRange = 0;
    ClearScene();
    CreateDefaultSceneObjects();
    EXPECT_EQ(DepthOfFocus, 1000);
    EXPECT_EQ(DepthOfFocusRange, 2.5);

    DepthOfFocus = 640, DepthOfFocusRange = 4;
    ClearScene();
    CreatingFromFile = 1;
    ResetCamera();
    CreatingFromFile = 0;
    EXPECT_EQ(DepthOfFocus, 640);
    EXPECT_EQ(DepthOfFocusRange, 4);
}

// The new camera stands at height 100, 1000 units before the origin, tilted down so that the
// origin lies on its line of sight; its lens gives the focal factor 2000 x 0.01 x 100.
TEST_F(SceneClearTest, TheNewCameraLooksDownAtTheOriginWithItsLens) {
    FocalFactor = 0;
    ClearScene();
    CreateDefaultSceneObjects();
    EXPECT_NEAR(CameraAngleX, -std::atan(0.1) * 180 / M_PI, 1e-12);
    EXPECT_EQ(CameraAngleY, 0);
    EXPECT_EQ(CameraAngleZ, 0);
    EXPECT_EQ(FocalFactor, 2000);
    // The origin, seen from the camera, lies straight ahead at its distance.
    BuildCameraMatrix();
    const double d[3] = {-CameraPositionX, -CameraPositionY, -CameraPositionZ};
    double q[3];
    for (int r = 0; r < 3; ++r)
        q[r] = CurrentRotation(r + 1, 1) * d[0] + CurrentRotation(r + 1, 2) * d[1] + CurrentRotation(r + 1, 3) * d[2];
    EXPECT_NEAR(q[0], 0, 1e-9);
    EXPECT_NEAR(q[1], 0, 1e-9);
    EXPECT_NEAR(q[2], std::sqrt(100.0 * 100 + 1000.0 * 1000), 1e-9);
    // The camera object's z axis (frame point 5 from its centre) points the same way.
    const int n = CameraObject;
    double z[3];
    for (int a = 0; a < 3; ++a) z[a] = ObjectFrame(n, 5, a) - ObjectFrame(n, 6, a);
    EXPECT_NEAR(z[0], 0, 1e-9);
    EXPECT_NEAR(z[1] * 1000, z[2] * -100, 1e-9);
    EXPECT_GT(z[2], 0);
}

TEST_F(SceneClearTest, KeysAndFramesStartAgain) {
    ClearScene();
    EXPECT_EQ(ObjectCount, 0);
    EXPECT_EQ(KeyObjectCapacity, 49);  // 50 objects
    EXPECT_EQ(KeyCapacity, 20);
    for (int k = 0; k <= KeyCapacity; ++k)
        for (int r = 0; r <= KeyObjectCapacity; ++r) ASSERT_EQ(KeyOff(k, r), 1) << k << "," << r;
    EXPECT_EQ(KeyCameraFocus(3), 0);
    EXPECT_EQ(KeyAcceleration(2, 1, 3, 1), 0);
    EXPECT_EQ(CurrentFrame, 0);
    EXPECT_EQ(RememberedFrame, 1);
    EXPECT_EQ(AnimFrameCount, 1);
    EXPECT_EQ(AnimEndFrame, 1);
    EXPECT_EQ(CurrentObject[3], 0);
    EXPECT_EQ(ObjectSelected(3, 2), 0);
    EXPECT_TRUE(ObjectName[2].empty());
}

TEST_F(SceneClearTest, NoColumnOfTheOldSceneSurvives) {
    // Every column of slot 2 gets a value; after the clear it equals a slot never used.
    const int untouched = 4999;
    for (const ObjectColumn& c : ObjectColumns()) c.markSlot(2, 77);
    ClearScene();
    for (const ObjectColumn& c : ObjectColumns()) EXPECT_TRUE(c.slotsEqual(2, untouched)) << c.name;
}

TEST_F(SceneClearTest, TheUndoFormKeepsTheFileFlagsGroupAndFocusObject) {
    UndoFormActive = true;
    ClearScene();
    UndoFormActive = false;
    EXPECT_EQ(ObjectGroup, 3);
    EXPECT_FALSE(SceneNeedsFileName);
    EXPECT_TRUE(SceneModified);
    EXPECT_EQ(DepthOfFocusObject, 2);
    EXPECT_EQ(ObjectCount, 0);
}

}  // namespace
