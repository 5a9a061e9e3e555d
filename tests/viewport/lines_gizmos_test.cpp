// Light and camera gizmos and the shading beyond the world limit in the plane views.
#include "lines_fixture.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "tools/camera_services.h"
#include "tools/tool_state.h"
#include "ui/ui_palette.h"
#include "viewport/plane_gizmos.h"
#include "viewport/raster.h"
#include "viewport/view_background.h"

namespace lines_test {
namespace {

class GizmoTest : public PlaneViewTest {
protected:
    void SetUp() override {
        PlaneViewTest::SetUp();
        MakeView(1, 80, 60, 2);  // the origin at (40, 30), two pixels a unit
        SetRasterColor(0, 0, 0);
        FillRect2D(0, 0, 79, 59);
    }
    int AddLight(int kind, double x, double y, double z) {
        const int n = AppendObjectWithoutGeometry(KindLight, "LIGHT");
        ObjectVisible(1, n) = 1;
        LightKind[n] = static_cast<std::int16_t>(kind);
        ObjectCenter(n, 0) = x, ObjectCenter(n, 1) = y, ObjectCenter(n, 2) = z;
        LightRecordTable[n].Radius = 0;
        LightRecordTable[n].HaloRadius = 0;
        LightDirectionAngle1[n] = LightDirectionAngle2[n] = 0;  // along +x
        LightList.resize(static_cast<std::size_t>(LightCount) + 2);
        LightList[++LightCount] = static_cast<std::int16_t>(n);
        return n;
    }
    static double Distance(const std::array<double, 3>& p, double x, double y, double z) {
        return std::sqrt((p[0] - x) * (p[0] - x) + (p[1] - y) * (p[1] - y) + (p[2] - z) * (p[2] - z));
    }
};

TEST_F(GizmoTest, SpotConeRimByAngle) {
    const int n = AddLight(3, 100, 200, 300);
    struct Case {
        double angle, along, radius;
    };
    // The rim lies (180 - A) x 0.6944 along the axis with radius tan(A / 2) times that; from 180
    // degrees on it is a disc of 80 at the light.
    for (Case c : {Case{90, 62.5, 62.5}, Case{180, 0, 80}, Case{200, 0, 80}, Case{60, 83.33333333, 48.11252243}}) {
        SpotAngle[n] = c.angle;
        BuildSpotConePoints(n);
        for (int i = 0; i < 12; ++i) {
            const auto& p = SpotConePoints[i];
            EXPECT_NEAR(p[0] - 100, c.along, 1e-6) << c.angle;
            EXPECT_NEAR(std::hypot(p[1] - 200, p[2] - 300), c.radius, 1e-6) << c.angle;
        }
        EXPECT_NEAR(SpotConePoints[0][2] - 300, c.radius, 1e-6);  // point 0 at angle 0: along +z
        EXPECT_NEAR(SpotConePoints[3][1] - 200, c.radius, 1e-6);  // point 3 at 90 degrees: along +y
        EXPECT_NEAR(Distance(SpotConePoints[12], 100, 200, 300), 3000, 1e-6);
    }
}

TEST_F(GizmoTest, SpotConeTurnsWithTheLightsDirection) {
    const int n = AddLight(3, 0, 0, 0);
    SpotAngle[n] = 90;
    LightDirectionAngle1[n] = 90;  // elevation: straight up
    BuildSpotConePoints(n);
    EXPECT_NEAR(SpotConePoints[12][1], 3000, 1e-6);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(SpotConePoints[i][1], 62.5, 1e-6);
    LightDirectionAngle1[n] = 0;
    LightDirectionAngle2[n] = 90;  // azimuth: the axis leaves the x axis for the z axis
    BuildSpotConePoints(n);
    EXPECT_NEAR(std::fabs(SpotConePoints[12][2]), 3000, 1e-6);
    EXPECT_NEAR(SpotConePoints[12][0], 0, 1e-6);
}

TEST_F(GizmoTest, LightWithoutRadiusStillShowsItsCross) {
    AddLight(2, 0, 0, 0);  // at (40, 30); the cross reaches 5 units = 10 pixels
    DrawLightGizmos();
    EXPECT_EQ(Pixel(50, 30), White);
    EXPECT_EQ(Pixel(30, 30), White);
    EXPECT_EQ(Pixel(40, 20), White);
    EXPECT_EQ(Pixel(51, 30), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(45, 25), (Rgb{0, 0, 0}));
}

TEST_F(GizmoTest, RadiusAndHaloCirclesAndTheDashedHalo) {
    const int n = AddLight(2, 0, 0, 0);
    LightRecordTable[n].Radius = 10;      // 20 pixels
    LightRecordTable[n].HaloRadius = 14;  // 28 pixels, dashed in (230, 178, 178)
    DrawLightGizmos();
    EXPECT_EQ(Pixel(60, 30), White);  // radius circle at angle 0, and the cross's end
    EXPECT_EQ(Pixel(40, 10), White);  // at 90 degrees
    const Rgb halo{230, 178, 178};
    int haloPixels = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) haloPixels += Pixel(x, y) == halo;
    EXPECT_GT(haloPixels, 60);   // the halo cross and circle ...
    EXPECT_LT(haloPixels, 170);  // ... with gaps (about 2 x 56 + 2 pi 28 pixels when solid)
}

TEST_F(GizmoTest, LightsWithoutPositionHaveNoGizmoAndHiddenLightsAreDimmed) {
    AddLight(0, 0, 0, 0);
    AddLight(1, 0, 0, 0);
    DrawLightGizmos();
    EXPECT_EQ(CountPixels(Rgb{0, 0, 0}), 80 * 60);
    const int n = AddLight(2, 0, 0, 0);
    CurrentFrame = 10;
    TrackKeyCount(n - 1, 4) = 1;
    KeyFrame(1, n - 1, 4) = 5;
    KeyOff(1, n - 1) = 0;
    DrawLightGizmos();
    // 20 % of white over 80 % of 0.25: 0.4, 102 as a byte.
    EXPECT_EQ(Pixel(50, 30), (Rgb{102, 102, 102}));
}

TEST_F(GizmoTest, WorldLimitStripsOnlyBeyondTheLimitAndWithThePendingOffset) {
    const Rgb shadow{UiShadowRgb.r, UiShadowRgb.g, UiShadowRgb.b}, face{UiFaceRgb.r, UiFaceRgb.g, UiFaceRgb.b};
    MakeView(1, 80, 60, 1);
    DrawWorldLimitShading();
    EXPECT_EQ(CountPixels(shadow) + CountPixels(face), 0);

    ViewPanX = 8388608 - 10;  // the limit 10 pixels right of the centre column 40
    ViewPanY = -8388608 + 5;  // and 5 rows below the centre row 30
    ComputeViewOrigin(1);
    DrawWorldLimitShading();
    EXPECT_EQ(Pixel(49, 20), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(50, 20), face);
    EXPECT_EQ(Pixel(51, 20), shadow);
    EXPECT_EQ(Pixel(20, 35), face);
    EXPECT_EQ(Pixel(20, 36), shadow);
    EXPECT_EQ(Pixel(79, 59), shadow);

    // The view tool's pending move shifts the limit against the view.
    SetUp();
    MakeView(1, 80, 60, 1);
    ViewPanX = 8388608 - 10;
    ComputeViewOrigin(1);
    ToolMode = 2;
    MoveDeltaX = 4;
    DrawWorldLimitShading();
    EXPECT_EQ(Pixel(46, 20), face);
    EXPECT_EQ(Pixel(47, 20), shadow);
    ToolMode = 1;  // another tool's offset does not count
    SetRasterColor(0, 0, 0);
    FillRect2D(0, 0, 79, 59);
    DrawWorldLimitShading();
    EXPECT_EQ(Pixel(50, 20), face);
}

// View 2 looks down on the x-z plane: a camera at the origin looking along +z shows its pyramid
// upwards on the screen.
class CameraGizmoTest : public GizmoTest {
protected:
    void SetUp() override {
        GizmoTest::SetUp();
        MakeView(2, 200, 200, 1);  // origin at (100, 100)
        CameraObject = static_cast<std::int16_t>(AppendObjectWithoutGeometry(KindCamera, "CAMERA"));
        ObjectVisible(1, CameraObject) = 1;
        CameraPositionX = CameraPositionY = CameraPositionZ = 0;
        CameraAngleX = CameraAngleY = CameraAngleZ = 0;
        CameraZoom = 2000;
    }
    // Columns of the row where the pyramid's far rectangle lies.
    static int RowWidth(BitmapDrawDc& dc, int y) {
        int n = 0;
        for (int x = 0; x < 200; ++x) n += dc.Pixel(x, y) == White;
        return n;
    }
};

TEST_F(CameraGizmoTest, PyramidKeepsItsSideAndNarrowsWithALongerLens) {
    // Corner (+-400, +-300, F) scaled to 100 units; seen from above: x = +-40000 / sqrt(400^2 + F^2),
    // z = 100 F / sqrt(400^2 + 300^2 + F^2).
    struct Case {
        double focus;
        int row, halfWidth;
    };
    for (Case c : {Case{100, 100 - 97, 19}, Case{200, 100 - 99, 10}}) {  // F = 2000 and 4000
        CameraFocus = c.focus;
        BitmapDrawDc dc(200, 200);
        DrawCameraGizmo();
        EXPECT_DOUBLE_EQ(FocalFactor, 20 * c.focus);
        EXPECT_NEAR(RowWidth(dc, c.row), 2 * c.halfWidth, 2) << c.focus;
        // The line of sight, dash-dot: about half of it drawn, the gaps left as they were (the
        // DC's white background colour does not fill them).
        int sight = 0;
        for (int y = 10; y < 90; ++y) sight += dc.Pixel(100, y) == White;
        EXPECT_GT(sight, 25) << c.focus;
        EXPECT_LT(sight, 60) << c.focus;
    }
}

TEST_F(CameraGizmoTest, HiddenCameraDrawsNothingButSetsTheFocalFactor) {
    ObjectVisible(1, CameraObject) = 0;
    CameraFocus = 50;
    BitmapDrawDc dc(200, 200);
    DrawCameraGizmo();
    EXPECT_DOUBLE_EQ(FocalFactor, 1000);
    int drawn = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) drawn += dc.Pixel(x, y) != Rgb{0, 0, 0};
    EXPECT_EQ(drawn, 0);
}

}  // namespace
}  // namespace lines_test
