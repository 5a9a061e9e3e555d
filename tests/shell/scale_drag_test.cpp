// The scale tool's drag as the user makes it in a viewport window: a press, a first move that
// only takes the start, the steps and the release; then the extents, the centre, the factor
// fields and the undo stack. Expected extents are worked out from the step rules: a step of d
// world units (pixels over Zoom) turns an extent e into e + d, an extent below 0.1 counting as
// its running factor x 10 / Zoom, and one factor for several axes is the one nearest to 1.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "animation/track_services.h"
#include "desk/tool_bars.h"
#include "meshops/mesh_edit_settings.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "pick_fixture.h"
#include "platform/sys/memory.h"
#include "tools/scale_apply.h"
#include "tools/scale_panel.h"
#include "tools/scale_texture.h"
#include "tools/snapping.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/viewport_mouse_routing.h"
#include "ui/control_tables.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace shell_test {
namespace {

using P3 = std::array<double, 3>;
using Step = std::pair<int, int>;  // pixels right and down

class ScaleDragTest : public PickTest {
protected:
    void SetUp() override {
        PickTest::SetUp();
        ToolMode = 3;
        ObjectAxesMode = 0;
        AxisLockMode = 0;
        ScaleOwnCenters = 0;
        ScaleWithoutChildren = 0;
        ShowAsBox = 0;
        SnapOn = 0;
        SnapMode = 0;
        CurrentFrame = 0;
        TextureLayerIndex = 0;
        TextureScaleLock = 3;
        ScaleFactorX = ScaleFactorY = ScaleFactorZ = 1;
        BuildScaleToolPanel(1);
    }
    void TearDown() override {
        TextureMode = 0;  // the objects face is the one built
        BuildScaleToolPanel(0);
        SnapOn = 0;
        ObjectAxesMode = 0;
        ScaleOwnCenters = 0;
        RubberBoxDrawn = 0;
        ViewportRecordTable[kPlaneSlot].ViewType = 1;
        PickTest::TearDown();
    }

    // A box from lo to hi, the only selected object and the current one.
    static int SelectedBox(P3 lo, P3 hi) {
        std::vector<test_scene::Point> points;
        for (const test_scene::Point& c : test_scene::CubePoints())
            points.push_back(
                {lo[0] + c[0] * (hi[0] - lo[0]), lo[1] + c[1] * (hi[1] - lo[1]), lo[2] + c[2] * (hi[2] - lo[2])});
        return Selected(Mesh(points, test_scene::CubeFacets()));
    }
    // A flat rectangle in the xz plane at y = 0 (a flat box would be repaired).
    static int SelectedFlat(double halfX, double halfZ) {
        return Selected(Mesh({{-halfX, 0, -halfZ}, {halfX, 0, -halfZ}, {halfX, 0, halfZ}, {-halfX, 0, halfZ}},
                             {{1, 2, 3}, {1, 3, 4}}));
    }
    static int Selected(int n) {
        ObjectVisible(ObjectGroup, n) = 1;
        SelectOnly({n});
        UpdateSelectionBox();
        return n;
    }
    static P3 Extents(int n) {
        P3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
        for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            const double v[3] = {PointX[p], PointY[p], PointZ[p]};
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
        }
        return {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    }
    static std::string Field(int id) {
        const int s = ScalePanelSlot[id];
        return s > 0 ? ControlValueText[static_cast<std::size_t>(s)] : "(none)";
    }
    static P3 Centre() { return {ToolCenterX, ToolCenterY, ToolCenterZ}; }

    // The press at a client pixel of the slot and a first move of one pixel, which only takes
    // the start.
    void Begin(plat::Point client, int slot = kPlaneSlot) {
        plat::AdvanceTestClock(2000);
        slot_ = slot;
        at_ = OnScreen(ViewWindow(slot), client.x, client.y);
        host_->MouseDown(plat::kLeftButton, at_.x, at_.y);
        host_->RunUntilIdle();
        Move({1, 0});
    }
    void Move(Step s) {
        at_.x += s.first;
        at_.y += s.second;
        host_->MouseMove(at_.x, at_.y);
        host_->RunUntilIdle();
    }
    void End() {
        host_->MouseUp(plat::kLeftButton, at_.x, at_.y);
        host_->RunUntilIdle();
    }
    // A whole drag from a pixel 40 right and 40 below the projected centre: no marker there.
    void Drag(const std::vector<Step>& steps) {
        const plat::Point c = PlanePixel(ToolCenterX, ToolCenterY);
        Begin({c.x + 40, c.y + 40});
        for (const Step& s : steps) Move(s);
        End();
    }

    plat::Point at_{};
    int slot_ = kPlaneSlot;
};

void ExpectNear(const P3& got, const P3& want, double tolerance = 1e-9) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << "axis " << k;
}

// A box of 10 x 20 x 40 (x, y, z) unless the case flattens it.
TEST_F(ScaleDragTest, WorldAxesStepsFollowTheLockAndTheView) {
    struct Case {
        const char* name;
        int view, lock;
        double zoom;
        bool flat;  // y extent 0
        std::vector<Step> steps;
        P3 extents;
        const char* fields[3];
    };
    const Case cases[] = {
        {"lock 0: a flat y counts as 10, so 10 up doubles it",
         1,
         0,
         1,
         true,
         {{0, -10}},
         {10, 0, 40},
         {"1.00", "2.00", "1.00"}},
        {"lock 0, view 3: right along z, up along y",
         3,
         0,
         1,
         false,
         {{10, -20}},
         {10, 40, 50},
         {"1.00", "2.00", "1.25"}},
        {"lock 0, mirrored view 6 keeps the signs", 6, 0, 1, false, {{10, 0}}, {10, 20, 50}, {"1.00", "1.00", "1.25"}},
        {"lock 1 at zoom 2: 20 pixels are 10 units",
         1,
         1,
         2,
         false,
         {{20, -20}},
         {20, 20, 40},
         {"2.00", "1.00", "1.00"}},
        {"lock 3: 5 right, 3 down takes the 5, the factor nearest 1",
         1,
         3,
         1,
         false,
         {{5, 3}},
         {11.25, 22.5, 45},
         {"1.12", "1.12", "1.12"}},
        {"lock 3: equal steps take the vertical one", 1, 3, 1, false, {{4, 4}}, {9, 18, 36}, {"0.90", "0.90", "0.90"}},
        {"lock 4, view 2: x and z by one factor, y stays",
         2,
         4,
         1,
         false,
         {{0, -10}},
         {12.5, 20, 50},
         {"1.25", "1.00", "1.25"}},
        {"running products over two steps", 1, 0, 1, false, {{10, 0}, {20, 0}}, {40, 20, 40}, {"4.00", "1.00", "1.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.flat ? SelectedFlat(5, 20) : SelectedBox({-5, -10, -20}, {5, 10, 20});
        ViewportRecordTable[kPlaneSlot].ViewType = static_cast<std::int16_t>(c.view);
        AxisLockMode = static_cast<std::int16_t>(c.lock);
        Zoom = c.zoom;
        const int steps = UndoPosition;
        Drag(c.steps);
        ExpectNear(Extents(n), c.extents);
        EXPECT_EQ(Field(31), c.fields[0]);
        EXPECT_EQ(Field(34), c.fields[1]);
        EXPECT_EQ(Field(37), c.fields[2]);
        EXPECT_EQ(UndoPosition, steps + 1) << "one step for the whole drag";
        EXPECT_EQ(TopStep(), Common(9));
        EXPECT_EQ(DragInProgress, 0);
        ObjectVisible(ObjectGroup, n) = 0;
        ObjectSelected(ObjectGroup, n) = 0;
    }
}

// x shrinks 10 -> 1 -> 0.1 and there its running factor reaches 0.01; y goes on growing.
TEST_F(ScaleDragTest, ShrinkingStopsAnAxisAtARunningFactorOfOneHundredth) {
    const int n = SelectedBox({-5, -10, -20}, {5, 10, 20});
    Drag({{-9, -20}, {-9, -20}, {-9, -20}});
    ExpectNear(Extents(n), {0.1, 80, 40}, 1e-6);
    EXPECT_DOUBLE_EQ(ScaleFactorX, 0.01);
    EXPECT_EQ(Field(31), "0.01");
    EXPECT_EQ(Field(34), "4.00");
}

// The mesh's own axes turned 30 degrees about y: X = (cos, 0, -sin), Z = (sin, 0, cos).
TEST_F(ScaleDragTest, ObjectAxesScaleAlongTheMeshsOwnXAxisOnly) {
    const double a = std::acos(-1.0) / 6, cs = std::cos(a), sn = std::sin(a);
    const P3 ax[3] = {{cs, 0, -sn}, {0, 1, 0}, {sn, 0, cs}};
    const P3 half{5, 10, 20};
    std::vector<test_scene::Point> points;
    for (const test_scene::Point& c : test_scene::CubePoints()) {
        test_scene::Point p{};
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) p[k] += (2 * c[j] - 1) * half[j] * ax[j][k];
        points.push_back(p);
    }
    const int n = Mesh(points, test_scene::CubeFacets());
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) {
            ObjectFrame(n, 2 * j, k) = -half[j] * ax[j][k];
            ObjectFrame(n, 2 * j + 1, k) = half[j] * ax[j][k];
            ObjectFrame(n, 6, k) = 0;
        }
    ObjectVisible(ObjectGroup, n) = 1;
    SelectOnly({n});
    ObjectAxesMode = 1;
    AxisLockMode = 0;
    UpdateSelectionBox();
    ASSERT_NEAR(AxesBoxMaxX - AxesBoxMinX, 10, 1e-9);
    // Along its own axes: the extent of the points' projections.
    auto own = [&](int j) {
        double lo = 1e300, hi = -1e300;
        for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            const double v = PointX[p] * ax[j][0] + PointY[p] * ax[j][1] + PointZ[p] * ax[j][2];
            lo = std::min(lo, v), hi = std::max(hi, v);
        }
        return hi - lo;
    };
    Drag({{0, -10}});  // d = 10 along X: (10 + 10) / 10
    EXPECT_NEAR(own(0), 20, 1e-9);
    EXPECT_NEAR(own(1), 20, 1e-9);
    EXPECT_NEAR(own(2), 40, 1e-9);
    EXPECT_EQ(Field(31), "2.00");
    EXPECT_EQ(TopStep(), Common(9));
}

TEST_F(ScaleDragTest, TheCentreMarkerIsGrabbedWithinSixteenPixels) {
    struct Case {
        const char* name;
        int offset;  // pixels right and below the projected centre
        bool objectAxes, ownCentres;
        bool grabbed;
    };
    const Case cases[] = {
        {"16 pixels away: grabbed", 16, false, false, true},
        {"17 pixels away: scales", 17, false, false, false},
        {"object axes: never", 0, true, false, false},
        {"own centres: never", 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = SelectedBox({-5, -10, -20}, {5, 10, 20});
        ObjectAxesMode = c.objectAxes ? 1 : 0;
        ScaleOwnCenters = c.ownCentres ? 1 : 0;
        ToolCenterX = ToolCenterY = ToolCenterZ = 0;
        const P3 before = Extents(n);
        const int steps = UndoPosition;
        const plat::Point centre = PlanePixel(0, 0);
        Begin({centre.x + c.offset, centre.y + c.offset});
        Move({30, -20});
        if (c.grabbed) {
            // The centre is under the mouse: 31 right and 4 above the pixel of the origin.
            ExpectNear(Centre(), {c.offset + 31.0, -(c.offset - 20.0), 0});
            ExpectNear(Extents(n), before);
        } else {
            EXPECT_NE(Extents(n), before);
        }
        End();
        EXPECT_EQ(UndoPosition, c.grabbed ? steps : steps + 1);
        EXPECT_EQ(RubberBoxDrawn, 0);
        ObjectVisible(ObjectGroup, n) = 0;
        ObjectSelected(ObjectGroup, n) = 0;
        ObjectAxesMode = 0;
        ScaleOwnCenters = 0;
    }
}

// The mesh editor's 3-D cursor is grabbed the same way, and its drag records no step either.
TEST_F(ScaleDragTest, AGrabbedCursorRecordsNoStepInTheMeshEditor) {
    Selected(Square(0, 0, 0, 5));
    ToolMode = 7;
    CurrentObjectOnly = 1;
    MeshEditPick = 0;
    SelectionLevel = 1;
    PointSelectionActive = 1;
    Cursor3dX = Cursor3dY = Cursor3dZ = 0;
    const int steps = UndoPosition;
    const plat::Point cursor = PlanePixel(0, 0);
    Begin({cursor.x + 3, cursor.y - 3});
    EXPECT_NE(RubberBoxDrawn, 0);
    Move({20, 0});
    End();
    EXPECT_EQ(UndoPosition, steps);
    CurrentObjectOnly = 0;
    SelectionLevel = 0;
}

// With grid snapping (mode 0, step 10) the dragged centre lands on the grid point.
TEST_F(ScaleDragTest, ASnappedCentreLandsOnGridPoints) {
    SelectedBox({-5, -10, -20}, {5, 10, 20});
    ToolCenterX = ToolCenterY = ToolCenterZ = 0;
    SnapOn = 255;
    SnapMode = 0;
    GridStep = 10;
    const plat::Point centre = PlanePixel(0, 0);
    Begin({centre.x + 2, centre.y});  // grabbed; the first move puts the mouse at (3, 0)
    Move({9, -25});                   // (12, 25): y is 5 from the grid, so neither snaps
    ExpectNear(Centre(), {12, 25, 0});
    Move({0, -3});  // (12, 28) snaps onto (10, 30)
    ExpectNear(Centre(), {10, 30, 0});
    End();
}

// A press in the camera view grabs nothing, even where the marker would be in a plane view:
// the camera drag records its own step.
TEST_F(ScaleDragTest, APressInTheCameraViewGrabsNoMarker) {
    const int n = SelectedBox({-5, -10, -20}, {5, 10, 20});
    ToolCenterX = ToolCenterY = ToolCenterZ = 0;
    const P3 before = Extents(n);
    const int steps = UndoPosition;
    Begin({3, 3}, kCameraSlot);
    EXPECT_EQ(RubberBoxDrawn, 0);
    Move({20, 10});
    End();
    ExpectNear(Extents(n), before);
    ExpectNear(Centre(), {0, 0, 0});
    EXPECT_EQ(UndoPosition, steps + 1);
    EXPECT_EQ(TopStep(), Common(19));
}

// A step past the world limit is taken back with message 141; once the message is shown the
// drag goes on with the next step.
TEST_F(ScaleDragTest, AStepPastTheWorldLimitIsTakenBackAndTheDragGoesOn) {
    const double limit = WorldLimit;
    const int n = SelectedBox({limit - 20, -10, -20}, {limit - 10, 10, 20});
    const P3 before = Extents(n);
    const plat::Point c = PlanePixel(0, 0);
    Begin({c.x + 40, c.y + 40});
    Move({30, 0});  // x four times as wide about its centre: past the limit
    ExpectNear(Extents(n), before, 1e-6);
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_NE(QueuedMessage[1].find(MessageSectionText(141, 1)), std::string::npos);
    EXPECT_EQ(MessageState, 0);
    QueuedMessageCount = 0;  // shown
    Move({0, -20});          // y doubles
    ExpectNear(Extents(n), {before[0], 40, 40}, 1e-6);
    End();
    EXPECT_EQ(TopStep(), Common(9));
}

// At a frame, object axes: the first step finds the position track full and no memory to grow
// it. The drag then changes nothing, also on later steps, and records nothing.
TEST_F(ScaleDragTest, ADragWhoseFirstStepFoundNoKeyRoomChangesNothing) {
    const int n = SelectedBox({-5, -10, -20}, {5, 10, 20});
    ObjectAxesMode = 1;
    AxisLockMode = 3;
    CurrentFrame = 500;
    for (int k = 1; k < KeyCapacity; ++k) KeyFrame(k, n - 1, 0) = k;
    TrackKeyCount(n - 1, 0) = static_cast<std::int16_t>(KeyCapacity - 1);
    std::array<double, 21> frame{};
    for (int p = 0; p < 7; ++p)
        for (int k = 0; k < 3; ++k) frame[3 * p + k] = ObjectFrame(n, p, k);
    const int keys = TrackKeyCount(n - 1, 2);
    const int steps = UndoPosition;
    plat::SetFreeMemoryOverride(MemoryReserve + 1000);
    Drag({{10, 0}, {10, 0}, {10, 0}});
    plat::SetFreeMemoryOverride(std::nullopt);
    for (int p = 0; p < 7; ++p)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(ObjectFrame(n, p, k), frame[3 * p + k]) << p << ", " << k;
    EXPECT_EQ(TrackKeyCount(n - 1, 2), keys);
    EXPECT_EQ(UndoPosition, steps);
    for (int id : {31, 34, 37}) EXPECT_EQ(Field(id), "1.00") << id;
    QueuedMessageCount = 0;
    CurrentFrame = 0;
    TrackKeyCount(n - 1, 0) = 0;
}

// Ctrl and a band at point level pick the points inside it as one selection step.
TEST_F(ScaleDragTest, ABandAtPointLevelSelectsAsOneSelectionStep) {
    const int n = Selected(Square(0, 0, 0, 5));
    SelectionLevel = 1;
    PointSelectionActive = 1;
    const int steps = UndoPosition;
    BandWorld(-8, -8, 0, 8, kCtrl);  // the left half: points at x = -5
    const std::vector<int> left = SelectedPoints(n);
    ASSERT_FALSE(left.empty());
    for (int k : left) EXPECT_DOUBLE_EQ(PointX[ObjectFirstPoint[n] + k - 1], -5);
    EXPECT_EQ(UndoPosition, steps + 1);
    EXPECT_EQ(TopStep(), Common(77));
    SelectionLevel = 0;
}

TEST_F(ScaleDragTest, TheTextureFaceDrawsNoBand) {
    Selected(Square(0, 0, 0, 5));
    TextureMode = 1;
    PickViewType = 9;
    const int steps = UndoPosition;
    SubObjectDragPending = 255;  // the release of a press at point level
    ClickInToolMode(ViewWindow(kPlaneSlot));
    EXPECT_EQ(DragInProgress, 0);
    EXPECT_EQ(PickViewType, 9);
    EXPECT_EQ(UndoPosition, steps);
    ResetViewportGesture();
}

// One drag step of d pixels measured against the picture: ScaleX by its height, ScaleY by its
// width, the procedural texture against 100 x 100.
TEST_F(ScaleDragTest, TextureDragsScaleByTheStepOverThePictureSize) {
    struct Case {
        const char* name;
        int layer, width, height, lock;
        Step step;
        double scaleX, scaleY;  // from 1 (the procedural texture: scaleX only)
    };
    const Case cases[] = {
        {"procedural: 10 up", 0, 0, 0, 3, {0, -10}, 1.1, 1},
        {"200 high, lock 0, d 20", 1, 100, 200, 0, {0, -20}, 1.1, 1},
        {"lock 1: ScaleY by the width", 1, 100, 200, 1, {20, 0}, 1, 1.2},
        {"lock 3, d 20: the smaller", 1, 100, 200, 3, {0, -20}, 1.1, 1.1},
        {"lock 3, d -20: the larger", 1, 100, 200, 3, {0, 20}, 0.9, 0.9},
        {"height 0 counts as 100", 1, 100, 0, 0, {0, -20}, 1.2, 1},
    };
    const int n = SelectedBox({-5, -10, -20}, {5, 10, 20});
    SurfaceRecordTable[static_cast<std::size_t>(n)].BitmapLayerCount = 2;
    TextureMode = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureLayerIndex = static_cast<std::int16_t>(c.layer);
        TextureLayerPictureWidth = c.width;
        TextureLayerPictureHeight = c.height;
        TextureScaleLock = static_cast<std::int16_t>(c.lock);
        TextureScale[static_cast<std::size_t>(n)] = 1;
        BitmapLayerTable(0, n).ScaleX = BitmapLayerTable(0, n).ScaleY = 1;
        SelectionExists = 1;
        const int steps = UndoPosition;
        Drag({c.step});
        if (c.layer == 0) {
            EXPECT_NEAR(TextureScale[static_cast<std::size_t>(n)], c.scaleX, 1e-12);
        } else {
            EXPECT_NEAR(BitmapLayerTable(0, n).ScaleX, c.scaleX, 1e-12);
            EXPECT_NEAR(BitmapLayerTable(0, n).ScaleY, c.scaleY, 1e-12);
        }
        EXPECT_EQ(UndoPosition, steps + 1);
        EXPECT_EQ(TopStep(), Common(10));
    }
    // A scale at its bound stays there.
    TextureLayerIndex = 1;
    TextureScaleLock = 0;
    TextureLayerPictureHeight = 100;
    BitmapLayerTable(0, n).ScaleX = 9000;
    Drag({{0, -50}});
    EXPECT_DOUBLE_EQ(BitmapLayerTable(0, n).ScaleX, 9999.99);
    TextureLayerPictureWidth = TextureLayerPictureHeight = 100;
}

}  // namespace
}  // namespace shell_test
