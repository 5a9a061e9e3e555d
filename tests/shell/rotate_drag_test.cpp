// The rotate tool's drag as the user makes it in a viewport window: a press, a first move that
// only takes the start, the steps and the release; then the points, the angle fields and the
// undo stack. Expected positions are worked out independently: the angles (x, y, z) turn a
// point about the world x axis by x, then the y axis by y, then the z axis by -z (right-handed),
// one degree per pixel, signs by the view as the user sees it.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "animation/track_services.h"
#include "desk/tool_bars.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "pick_fixture.h"
#include "platform/sys/memory.h"
#include "tools/rotate_panel.h"
#include "tools/rotate_tool.h"
#include "tools/snapping.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
#include "ui/messages.h"
#include "viewport/viewport_settings.h"

namespace shell_test {
namespace {

using P3 = std::array<double, 3>;
using Step = std::pair<int, int>;  // pixels right and down

constexpr double Pi = 3.14159265358979323846;

// The right-handed turn of v about world axis (0 x, 1 y, 2 z) by degrees.
P3 TurnAbout(int axis, double degrees, const P3& v) {
    const double t = degrees * Pi / 180, c = std::cos(t), s = std::sin(t);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    P3 r = v;
    r[i] = c * v[i] - s * v[j];
    r[j] = s * v[i] + c * v[j];
    return r;
}

// The tool's angles applied to p about the centre.
P3 Turned(const P3& p, const P3& centre, double x, double y, double z) {
    P3 v{p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
    v = TurnAbout(2, -z, TurnAbout(1, y, TurnAbout(0, x, v)));
    return {v[0] + centre[0], v[1] + centre[1], v[2] + centre[2]};
}

void ExpectNear(const P3& got, const P3& want, double tolerance = 1e-9) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << "axis " << k;
}

class RotateDragTest : public PickTest {
protected:
    void SetUp() override {
        PickTest::SetUp();
        ToolMode = 4;
        ObjectAxesMode = 0;
        AxisLockMode = 0;
        OwnCenters = 0;
        ObjectAxisEdit = 0;
        RotateWithoutChildren = false;
        ShowAsBox = 0;
        SnapOn = 0;
        SnapMode = 0;
        CurrentFrame = 0;
        TextureLayerIndex = 0;
        AxesTurnWarningPending = 255;
        RotateAngleX = RotateAngleY = RotateAngleZ = 0;
        BuildRotateToolPanel(1);
    }
    void TearDown() override {
        TextureMode = 0;
        BuildRotateToolPanel(0);
        SnapOn = 0;
        ObjectAxesMode = 0;
        ObjectAxisEdit = 0;
        OwnCenters = 0;
        RubberBoxDrawn = 0;
        CurrentFrame = 0;
        QueuedMessageCount = 0;
        ViewportRecordTable[kPlaneSlot].ViewType = 1;
        PickTest::TearDown();
    }

    // A box from lo to hi, the only selected object and the current one.
    static int SelectedBox(P3 lo, P3 hi, int kind = KindMesh) {
        std::vector<test_scene::Point> points;
        for (const test_scene::Point& c : test_scene::CubePoints())
            points.push_back(
                {lo[0] + c[0] * (hi[0] - lo[0]), lo[1] + c[1] * (hi[1] - lo[1]), lo[2] + c[2] * (hi[2] - lo[2])});
        return Selected(Mesh(points, test_scene::CubeFacets(), "", kind));
    }
    static int Selected(int n) {
        ObjectVisible(ObjectGroup, n) = 1;
        SelectOnly({n});
        CurrentObject[static_cast<std::size_t>(ObjectGroup)] = n;
        UpdateSelectionBox();
        return n;
    }
    static void Drop(int n) {
        ObjectVisible(ObjectGroup, n) = 0;
        ObjectSelected(ObjectGroup, n) = 0;
        CurrentObject[static_cast<std::size_t>(ObjectGroup)] = 0;
    }
    static P3 Point(int n, int k) {
        const int p = ObjectFirstPoint[n] + k;
        return {PointX[p], PointY[p], PointZ[p]};
    }
    static std::vector<P3> Points(int n) {
        std::vector<P3> all;
        for (int k = 0; k <= ObjectLastPoint[n] - ObjectFirstPoint[n]; ++k) all.push_back(Point(n, k));
        return all;
    }
    static std::string Field(int id) {
        const int s = RotatePanelSlot[static_cast<std::size_t>(id)];
        return s > 0 ? ControlValueText[static_cast<std::size_t>(s)] : "(none)";
    }
    static P3 Centre() { return {ToolCenterX, ToolCenterY, ToolCenterZ}; }
    static bool Queued(int message, int line) {
        // Line `line` alone: the text of lines 1..line less that of the lines before it.
        const std::string text =
            MessageSectionText(message, line).substr(line > 1 ? MessageSectionText(message, line - 1).size() : 0);
        for (int k = 1; k <= QueuedMessageCount; ++k)
            if (QueuedMessage[static_cast<std::size_t>(k)].find(text) != std::string::npos) return true;
        return false;
    }

    // The press at a client pixel and a first move of one pixel, which only takes the start.
    void Begin(plat::Point client) {
        plat::AdvanceTestClock(2000);
        at_ = OnScreen(ViewWindow(kPlaneSlot), client.x, client.y);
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
};

TEST_F(RotateDragTest, WorldAxesStepsFollowTheViewAndTheLock) {
    struct Case {
        const char* name;
        int view, lock;
        std::vector<Step> steps;
        P3 angles;  // x, y, z in degrees
        const char* fields[3];
    };
    const Case cases[] = {
        {"view 1, lock 0: 10 right turns y by -10", 1, 0, {{10, 0}}, {0, -10, 0}, {"0.00", "-10.00", "0.00"}},
        {"view 2, lock 0: 10 right turns z by 10", 2, 0, {{10, 0}}, {0, 0, 10}, {"0.00", "0.00", "10.00"}},
        {"view 1, lock 3: 7 right and 3 up take the 7", 1, 3, {{7, -3}}, {0, 0, -7}, {"0.00", "0.00", "-7.00"}},
        {"view 1, lock 0: 6 up turns x by 6", 1, 0, {{0, -6}}, {6, 0, 0}, {"6.00", "0.00", "0.00"}},
        {"view 1, lock 1: up does nothing", 1, 1, {{0, -6}}, {0, 0, 0}, {"0.00", "0.00", "0.00"}},
        {"mirrored view 4, lock 2: 5 up turns x by -5", 4, 2, {{3, -5}}, {-5, 0, 0}, {"-5.00", "0.00", "0.00"}},
        {"view 3, lock 0: 4 right, 2 down", 3, 0, {{4, 2}}, {0, -4, 2}, {"0.00", "-4.00", "2.00"}},
        {"two steps add up", 1, 0, {{10, 0}, {15, 0}}, {0, -25, 0}, {"0.00", "-25.00", "0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = SelectedBox({-5, -10, -20}, {15, 10, 20});  // centre (5, 0, 0)
        const P3 centre = Centre();
        ASSERT_NEAR(centre[0], 5, 1e-9);
        const std::vector<P3> before = Points(n);
        ViewportRecordTable[kPlaneSlot].ViewType = static_cast<std::int16_t>(c.view);
        AxisLockMode = static_cast<std::int16_t>(c.lock);
        const int steps = UndoPosition;
        Drag(c.steps);
        EXPECT_NEAR(RotateAngleX, c.angles[0], 1e-9);
        EXPECT_NEAR(RotateAngleY, c.angles[1], 1e-9);
        EXPECT_NEAR(RotateAngleZ, c.angles[2], 1e-9);
        for (std::size_t k = 0; k < before.size(); ++k)
            ExpectNear(Point(n, static_cast<int>(k)), Turned(before[k], centre, c.angles[0], c.angles[1], c.angles[2]));
        EXPECT_EQ(Field(31), c.fields[0]);
        EXPECT_EQ(Field(34), c.fields[1]);
        EXPECT_EQ(Field(37), c.fields[2]);
        EXPECT_EQ(UndoPosition, steps + 1) << "one step for the whole drag";
        EXPECT_EQ(TopStep(), Common(13));
        Drop(n);
    }
}

// Each step applies the new total against what was applied: a drag that wanders with both
// angles and comes back leaves every point where it was.
TEST_F(RotateDragTest, AWorldAxesDragBackToItsStartLeavesThePointsWhereTheyWere) {
    const int n = SelectedBox({-5, -10, -20}, {15, 10, 20});
    const std::vector<P3> before = Points(n);
    const plat::Point c = PlanePixel(ToolCenterX, ToolCenterY);
    Begin({c.x + 40, c.y + 40});
    for (const Step& s : std::vector<Step>{{17, -5}, {-3, 30}, {40, 2}, {-54, -27}}) Move(s);
    EXPECT_NEAR(RotateAngleX, 0, 1e-12);
    EXPECT_NEAR(RotateAngleY, 0, 1e-12);
    End();
    for (std::size_t k = 0; k < before.size(); ++k) ExpectNear(Point(n, static_cast<int>(k)), before[k]);
}

// The mesh and its frame tilted 30 degrees about y: own X = (cos, 0, -sin), Z = (sin, 0, cos).
// Lock 0 turns about the own X axis: a point on it stays, one on the own Y axis turns towards
// the own Z axis.
TEST_F(RotateDragTest, AnObjectAxesDragTurnsAboutTheTiltedObjectsOwnAxis) {
    const double a = Pi / 6, cs = std::cos(a), sn = std::sin(a);
    const P3 ax[3] = {{cs, 0, -sn}, {0, 1, 0}, {sn, 0, cs}};
    const P3 half{5, 10, 20};
    std::vector<test_scene::Point> points;
    for (const test_scene::Point& c : test_scene::CubePoints()) {
        test_scene::Point p{};
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) p[k] += (2 * c[j] - 1) * half[j] * ax[j][k];
        points.push_back(p);
    }
    points.push_back({10 * ax[0][0], 10 * ax[0][1], 10 * ax[0][2]});  // on the own X axis
    points.push_back({0, 10, 0});                                     // on the own Y axis
    const int n = Mesh(points, test_scene::CubeFacets());
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) {
            ObjectFrame(n, 2 * j, k) = -half[j] * ax[j][k];
            ObjectFrame(n, 2 * j + 1, k) = half[j] * ax[j][k];
            ObjectFrame(n, 6, k) = 0;
        }
    Selected(n);
    ObjectAxesMode = 1;
    AxisLockMode = 0;
    Drag({{12, 0}});
    EXPECT_NEAR(RotateAngleX, 12, 1e-9);
    EXPECT_EQ(Field(31), "12.00");
    const int last = ObjectLastPoint[n] - ObjectFirstPoint[n];
    ExpectNear(Point(n, last - 1), {10 * ax[0][0], 10 * ax[0][1], 10 * ax[0][2]});
    const double t = 12 * Pi / 180;
    P3 want{};
    for (int k = 0; k < 3; ++k) want[k] = 10 * std::cos(t) * ax[1][k] + 10 * std::sin(t) * ax[2][k];
    ExpectNear(Point(n, last), want);
    EXPECT_EQ(TopStep(), Common(13));
}

TEST_F(RotateDragTest, TheCentreMarkerMovesOnlyTheCentreAndSnapsToTheGrid) {
    const int n = SelectedBox({-5, -10, -20}, {5, 10, 20});
    ToolCenterX = ToolCenterY = ToolCenterZ = 0;
    const std::vector<P3> before = Points(n);
    const int steps = UndoPosition;
    const plat::Point centre = PlanePixel(0, 0);
    Begin({centre.x + 2, centre.y});  // grabbed; the first move puts the mouse at (3, 0)
    Move({9, -25});                   // (12, 25)
    ExpectNear(Centre(), {12, 25, 0});
    End();
    for (std::size_t k = 0; k < before.size(); ++k) ExpectNear(Point(n, static_cast<int>(k)), before[k]);
    EXPECT_EQ(UndoPosition, steps);
    EXPECT_EQ(Field(18), "12.0");
    EXPECT_EQ(RubberBoxDrawn, 0);

    SnapOn = 255;
    SnapMode = 0;
    GridStep = 10;
    const plat::Point moved = PlanePixel(12, 25);
    Begin({moved.x - 1, moved.y});  // the first move puts the mouse back on (12, 25)
    Move({0, -3});                  // (12, 28) snaps onto (10, 30)
    ExpectNear(Centre(), {10, 30, 0});
    End();
    EXPECT_EQ(UndoPosition, steps);
}

// Refused first steps turn nothing for the whole drag, and the release records nothing: a
// selected plane (message 153 naming it) and key tables that cannot grow.
TEST_F(RotateDragTest, ARefusedFirstStepTurnsNothingForTheWholeDrag) {
    struct Case {
        const char* name;
        bool plane, noKeyRoom;
    };
    const Case cases[] = {{"a selected plane", true, false}, {"no key room", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = SelectedBox({-5, -10, -20}, {5, 10, 20}, c.plane ? KindPlane : KindMesh);
        ObjectName[static_cast<std::size_t>(n)] = "Floor";
        if (c.noKeyRoom) {
            CurrentFrame = 500;
            for (int k = 1; k < KeyCapacity; ++k) KeyFrame(k, n - 1, 1) = k;
            TrackKeyCount(n - 1, 1) = static_cast<std::int16_t>(KeyCapacity - 1);
            plat::SetFreeMemoryOverride(MemoryReserve + 1000);
        }
        std::array<double, 21> frame{};
        for (int p = 0; p < 7; ++p)
            for (int k = 0; k < 3; ++k) frame[3 * p + k] = ObjectFrame(n, p, k);
        const std::vector<P3> before = Points(n);
        const int steps = UndoPosition;
        const plat::Point at = PlanePixel(0, 0);
        Begin({at.x + 40, at.y + 40});
        Move({10, 0});
        const bool named = QueuedMessageCount > 0 && QueuedMessage[1].find("Floor") != std::string::npos;
        EXPECT_EQ(named, c.plane);
        QueuedMessageCount = 0;  // shown: the later moves reach the tool again
        Move({10, 0});
        Move({10, 5});
        End();
        plat::SetFreeMemoryOverride(std::nullopt);
        for (std::size_t k = 0; k < before.size(); ++k) ExpectNear(Point(n, static_cast<int>(k)), before[k]);
        for (int p = 0; p < 7; ++p)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(ObjectFrame(n, p, k), frame[3 * p + k]) << p << ", " << k;
        EXPECT_EQ(UndoPosition, steps);
        for (int id : {31, 34, 37}) EXPECT_EQ(Field(id), "0.00") << id;
        CurrentFrame = 0;
        TrackKeyCount(n - 1, 1) = 0;
        QueuedMessageCount = 0;
        Drop(n);
    }
}

// Axis editing turns the frame alone about its own axis: the camera and lights keep theirs
// (message 186, line 2); an animated object's first try after the start is stopped by message
// 263, the second turns. Each turn is one "axes" step.
TEST_F(RotateDragTest, AxisEditingTurnsTheFrameAloneWithItsRefusals) {
    const int n = SelectedBox({-5, -10, -20}, {5, 10, 20});
    ObjectAxisEdit = 1;
    ObjectAxesMode = 1;
    AxisLockMode = 2;  // about the own z axis
    const std::vector<P3> before = Points(n);
    P3 xEnd{ObjectFrame(n, 1, 0), ObjectFrame(n, 1, 1), ObjectFrame(n, 1, 2)};
    int steps = UndoPosition;

    TrackKeyCount(n - 1, 0) = 1;  // a position key: animated
    Drag({{10, 0}});
    EXPECT_TRUE(Queued(263, 1));
    ExpectNear({ObjectFrame(n, 1, 0), ObjectFrame(n, 1, 1), ObjectFrame(n, 1, 2)}, xEnd);
    EXPECT_EQ(UndoPosition, steps);
    QueuedMessageCount = 0;

    Drag({{10, 0}});  // the second try turns: a z angle of 10 turns x away from y
    EXPECT_EQ(QueuedMessageCount, 0);
    EXPECT_NEAR(RotateAngleZ, 10, 1e-9);
    ExpectNear({ObjectFrame(n, 1, 0), ObjectFrame(n, 1, 1), ObjectFrame(n, 1, 2)}, TurnAbout(2, -10, xEnd));
    for (std::size_t k = 0; k < before.size(); ++k) ExpectNear(Point(n, static_cast<int>(k)), before[k]);
    EXPECT_EQ(UndoPosition, steps + 1);
    EXPECT_EQ(TopStep(), Common(15));
    TrackKeyCount(n - 1, 0) = 0;

    ObjectKind[n] = KindLight;
    xEnd = {ObjectFrame(n, 1, 0), ObjectFrame(n, 1, 1), ObjectFrame(n, 1, 2)};
    steps = UndoPosition;
    Drag({{10, 0}});
    EXPECT_TRUE(Queued(186, 2));
    ExpectNear({ObjectFrame(n, 1, 0), ObjectFrame(n, 1, 1), ObjectFrame(n, 1, 2)}, xEnd);
    EXPECT_EQ(UndoPosition, steps);
    ObjectKind[n] = KindMesh;
}

// The texture face turns the layer's three axis vectors and leaves its origin; align turns them
// onto the world axes. One "texture layer" step each.
TEST_F(RotateDragTest, TheTextureFaceTurnsTheLayerAxesAndLeavesItsOrigin) {
    const int n = SelectedBox({-5, -10, -20}, {5, 10, 20});
    ASSERT_FALSE(TextureLayerFrames.Empty());
    const P3 origin{3, 4, 5};
    for (int k = 0; k < 3; ++k) {
        TextureLayerFrames(0, n, 0, k) = origin[k];
        for (int e = 1; e <= 3; ++e) TextureLayerFrames(0, n, e, k) = e - 1 == k ? 1 : 0;
    }
    RunRotateToolCommand(2);
    ASSERT_EQ(TextureMode, 1);
    AxisLockMode = 1;
    const int steps = UndoPosition;
    Drag({{20, 0}});  // view 1: y by -20
    auto axis = [n](int e) {
        return P3{TextureLayerFrames(0, n, e, 0), TextureLayerFrames(0, n, e, 1), TextureLayerFrames(0, n, e, 2)};
    };
    ExpectNear(axis(1), TurnAbout(1, -20, {1, 0, 0}));
    ExpectNear(axis(3), TurnAbout(1, -20, {0, 0, 1}));
    ExpectNear({TextureLayerFrames(0, n, 0, 0), TextureLayerFrames(0, n, 0, 1), TextureLayerFrames(0, n, 0, 2)},
               origin);
    EXPECT_EQ(UndoPosition, steps + 1);
    EXPECT_EQ(TopStep(), Common(14));

    RunRotateToolCommand(60);
    ExpectNear(axis(1), {1, 0, 0});
    ExpectNear(axis(2), {0, 1, 0});
    ExpectNear(axis(3), {0, 0, 1});
    EXPECT_EQ(UndoPosition, steps + 2);
    EXPECT_EQ(TopStep(), Common(14));
    RunRotateToolCommand(1);
}

}  // namespace
}  // namespace shell_test
