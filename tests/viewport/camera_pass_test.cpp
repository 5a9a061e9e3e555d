// The camera pass: frustum codes of objects behind, inside and across the view, what the pass
// leaves alone with output off, the dirty marks, and the light symbols.
#include "camera_fixture.h"
#include "model/scene_objects.h"
#include "render/render_visibility.h"
#include "viewport/camera_lines.h"
#include "viewport/camera_view.h"
#include "viewport/raster.h"
#include "viewport/wire_colors.h"

namespace camera_test {
namespace {

class CameraPassTest : public CameraSceneTest {
protected:
    void SetUp() override {
        CameraSceneTest::SetUp();
        MakeCameraView(80, 60);  // f = 200: at z = 200 a unit is a pixel; centre (40, 30)
    }
    // The pass as the renders run it: only projecting, once.
    void ProjectionPass() {
        ViewportOutputOn = 0;
        ProjectionPassOnly = 255;
        DrawCameraViewports(0);
        ProjectionPassOnly = 0;
        ViewportOutputOn = 255;
    }
    void FillPicture(std::uint8_t v) { std::fill(View().ColorBuffer.begin(), View().ColorBuffer.end(), v); }
};

TEST_F(CameraPassTest, FrustumCodesByWhereTheBoxLies) {
    struct Case {
        const char* what;
        Vec lo, hi;
        int code;
    };
    // The view at z = 200 spans x -40..40, y -30..30; the boxes widen by one unit.
    const Case cases[] = {
        {"behind the camera", {-10, -10, -300}, {10, 10, -100}, 0},
        {"behind, reaching the near plane", {-10, -10, -50}, {10, 10, 0}, 0},
        {"wholly inside", {-10, -10, 190}, {10, 10, 210}, 1},
        {"across the right border", {30, -10, 190}, {60, 10, 210}, 16},
        {"across the near plane", {-10, -10, -50}, {10, 10, 200}, 16},
        {"beside the view", {300, -10, 190}, {320, 10, 210}, 0},
    };
    for (const Case& c : cases) {
        const int n = AddBox(c.lo, c.hi);
        ProjectionPass();
        EXPECT_EQ(ObjectFrustumCode[n], c.code) << c.what;
        ObjectVisible(1, n) = 0;
        ProjectionPass();
        EXPECT_EQ(ObjectFrustumCode[n], 0) << c.what << " (hidden)";
    }
}

TEST_F(CameraPassTest, LightsCameraAndBackgroundEndAtZero) {
    const int point = AddLight(2, {0, 0, 200});
    const int spot = AddLight(3, {0, 0, 200});
    const int sun = AddLight(1, {0, 0, 200});
    const int camera = AppendObjectWithoutGeometry(KindCamera, "CAMERA");
    const int background = AppendObjectWithoutGeometry(KindBackground, "BACKGROUND");
    for (int n : {camera, background}) {
        ObjectVisible(1, n) = 1;
        for (int a = 0; a < 3; ++a) ObjectBox(2 * a, n) = -5, ObjectBox(2 * a + 1, n) = 5;
        ObjectBox(4, n) = 195, ObjectBox(5, n) = 205;
    }
    for (int n : {point, spot, sun}) {
        for (int a = 0; a < 3; ++a) ObjectBox(2 * a, n) = -5, ObjectBox(2 * a + 1, n) = 5;
        ObjectBox(4, n) = 195, ObjectBox(5, n) = 205;
        ObjectFrustumCode[n] = 9;
    }
    const int hiddenOn = AddBox({-5, -5, 195}, {5, 5, 205});
    ObjectVisible(1, hiddenOn) = 0;
    LightOn[hiddenOn] = 1;  // hidden in the group but switched on: still projected
    ProjectionPass();
    for (int n : {point, spot, sun, camera, background}) EXPECT_EQ(ObjectFrustumCode[n], 0) << n;
    EXPECT_EQ(ObjectFrustumCode[hiddenOn], 1);
    // The pass rebuilt the light's oriented box from its box, widened by one unit.
    EXPECT_EQ(ObjectOrientedBox(point, 0, 0), -6);
    EXPECT_EQ(ObjectOrientedBox(point, 0, 1), 6);
    EXPECT_EQ(ObjectOrientedBox(point, 1, 1), -12);
    EXPECT_EQ(ObjectOrientedBox(point, 3, 2), 12);
    // An output pass still draws a light's box.
    FillPicture(0);
    CameraViewPass(0);
    EXPECT_EQ(ObjectFrustumCode[point], 0);
    int r = 0, g = 0, b = 0;
    ObjectWireColorGDI(point, r, g, b);
    EXPECT_GT(CountPixels({r, g, b}), 0);
}

TEST_F(CameraPassTest, OutputOffDrawsNothingAndMarksNothing) {
    const int n = AddBox({-10, -10, 190}, {10, 10, 210});
    ViewportCount = 2;
    ViewportRecordTable[2].ViewType = 1;
    FillPicture(7);
    ViewportDirty.assign(11, false);
    ViewportOutputOn = 0;
    BuildCameraMatrix();
    CameraViewPass(0);
    EXPECT_EQ(ObjectFrustumCode[n], 1);
    DrawCameraViewports(0);
    EXPECT_EQ(CountPixels({7, 7, 7}), 80 * 60);
    for (bool d : ViewportDirty) EXPECT_FALSE(d);
    // Corners in camera space: R = I, C = 0, so the widened box itself.
    EXPECT_EQ(ObjectBoxCorners(n, 0, 0), -11);
    EXPECT_EQ(ObjectBoxCorners(n, 0, 2), 189);
}

TEST_F(CameraPassTest, DirtyMarksFollowTheCamerasVisibility) {
    AddBox({-10, -10, 190}, {10, 10, 210});
    const int camera = AppendObjectWithoutGeometry(KindCamera, "CAMERA");
    CameraObject = static_cast<std::int16_t>(camera);
    ViewportCount = 3;
    ViewportRecordTable[2].ViewType = 2;  // a plane view
    ViewportRecordTable[3].ViewType = 0;  // a second camera view, not open: marked, not drawn
    for (int visible : {1, 0}) {
        ObjectVisible(1, camera) = static_cast<std::uint8_t>(visible);
        ViewportDirty.assign(11, false);
        FillPicture(7);
        DrawCameraViewports(0);
        EXPECT_TRUE(ViewportDirty[1]);
        EXPECT_TRUE(ViewportDirty[3]);
        EXPECT_EQ(ViewportDirty[2], visible == 1);
        EXPECT_EQ(CurrentViewport, 3);  // the loop leaves the last camera slot current
        CurrentViewport = 1;
    }
}

TEST_F(CameraPassTest, CameraInsideAClosedMeshIsDrawnAcross) {
    const int around = AddBox({-1000, -1000, -1000}, {1000, 1000, 1000});
    ProjectionPass();
    EXPECT_EQ(ObjectFrustumCode[around], 0);  // no box edge in view
    QuickRenderMode = 255;
    HideNonRenderObjects(1);
    TransformSceneToCamera();
    EXPECT_EQ(ObjectFrustumCode[around], 16);
    TransformWireframeSceneToWorld();
    HideNonRenderObjects(0);
    EXPECT_NEAR(PointX[ObjectFirstPoint[around]], -1000, 1e-9);
}

TEST_F(CameraPassTest, LightSymbolCrossAndCircle) {
    const int light = AddLight(2, {0, 0, 200});  // lands on (40, 30), a unit a pixel
    LightRecordTable[light].Radius = 2;
    LightRecordTable[light].HaloRadius = 0;
    int r = 0, g = 0, b = 0;
    ObjectWireColorGDI(light, r, g, b);
    FillPicture(0);
    BuildCameraMatrix();  // as the pass does first
    DrawLightSymbols(-1);
    const Rgb c{r, g, b};
    // Cross of half-length max(2, 5) = 5.
    for (int d = -5; d <= 5; ++d) {
        EXPECT_EQ(Pixel(40 + d, 30), c) << d;
        EXPECT_EQ(Pixel(40, 30 + d), c) << d;
    }
    EXPECT_NE(Pixel(34, 30), c);
    EXPECT_NE(Pixel(46, 30), c);
    EXPECT_NE(Pixel(40, 24), c);
    // The circle of radius 2 passes (42, 30) and (40, 28) and keeps away from 3 pixels out.
    EXPECT_EQ(Pixel(41, 28), c);
    EXPECT_EQ(Pixel(38, 31), c);
    EXPECT_NE(Pixel(43, 33), c);
    EXPECT_NE(Pixel(37, 27), c);
    EXPECT_EQ(RasterLineStyle, 1);
}

TEST_F(CameraPassTest, LightSwitchedOffAtTheFrameIsDimmed) {
    const int light = AddLight(2, {0, 0, 200});
    LightRecordTable[light].Radius = 2;
    TrackKeyCount(light - 1, 4) = 1;
    KeyFrame(1, light - 1, 4) = 1;
    KeyOff(1, light - 1) = 0;
    CurrentFrame = 5;
    double r = 0, g = 0, b = 0;
    ObjectWireColorGL(light, r, g, b);
    const double bg = ViewportColors(4, 1);
    FillPicture(0);
    BuildCameraMatrix();  // as the pass does first
    DrawLightSymbols(-1);
    CurrentFrame = 0;
    const int expected = static_cast<int>(std::nearbyint((0.2 * r + 0.8 * bg) * 255));
    EXPECT_EQ(Pixel(45, 30)[0], expected);
}

}  // namespace
}  // namespace camera_test
