// The move tool's drag as the user makes it in a plane viewport window: a press, a first move
// that only takes the start, the steps and the release; then the scene, the keys and the undo
// stack. Expected offsets follow from the view's axes and the pixel steps over Zoom.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "animation/animation_state.h"
#include "desk/tool_bars.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "pick_fixture.h"
#include "tools/kinematics.h"
#include "tools/snapping.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "tools/viewport_mouse_routing.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace shell_test {
namespace {

using P3 = std::array<double, 3>;
using Step = std::pair<int, int>;  // pixels right and down

class MoveDragTest : public PickTest {
protected:
    void SetUp() override {
        PickTest::SetUp();
        ObjectAxesMode = 0;
        AxisLockMode = 0;
        ObjectAxisEdit = 0;
        KinematicsMode = 0;
        ShowAsBox = 0;
        SnapOn = 0;
        SnapMode = 0;
        CurrentFrame = 0;
        AxisMoveAnimatedWarning = 255;
        BoxReferencePoint = 8;
        TextureLayerIndex = 0;
        MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
    }
    void TearDown() override {
        SnapOn = 0;
        TextureMode = 0;
        ViewportRecordTable[kPlaneSlot].ViewType = 1;
        PickTest::TearDown();
    }

    // A square of side 20 about (x, y, 0), the only selected object and the current one.
    static int SelectedSquare(double x, double y, double h = 10) {
        const int n = Square(x, y, 0, h);
        ObjectVisible(ObjectGroup, n) = 1;
        SelectOnly({n});
        UpdateSelectionBox();
        OffsetSelectionBox();
        return n;
    }
    static P3 PointOf(int n, int k = 1) {
        const auto p = static_cast<std::size_t>(ObjectFirstPoint[n] + k - 1);
        return {PointX[p], PointY[p], PointZ[p]};
    }
    static P3 FrameCentre(int n) { return {ObjectFrame(n, 6, 0), ObjectFrame(n, 6, 1), ObjectFrame(n, 6, 2)}; }
    static P3 Origin(int n) {
        return {TextureLayerFrames(0, n, 0, 0), TextureLayerFrames(0, n, 0, 1), TextureLayerFrames(0, n, 0, 2)};
    }
    static P3 Minus(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

    // The press in the plane viewport and a first move of one pixel, which only takes the start.
    void Begin() {
        plat::AdvanceTestClock(2000);
        at_ = OnScreen(ViewWindow(kPlaneSlot), 150, 150);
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
    // The whole gesture scripted before the program handles it: the axis drag's loop takes the
    // moves and the release itself, one piece per turn.
    void Drag(const std::vector<Step>& steps) {
        plat::AdvanceTestClock(2000);
        at_ = OnScreen(ViewWindow(kPlaneSlot), 150, 150);
        host_->MouseDown(plat::kLeftButton, at_.x, at_.y);
        at_.x += 1;  // the first move only takes the start
        host_->MouseMove(at_.x, at_.y);
        for (const Step& s : steps) {
            at_.x += s.first;
            at_.y += s.second;
            host_->MouseMove(at_.x, at_.y);
        }
        host_->MouseUp(plat::kLeftButton, at_.x, at_.y);
        host_->RunUntilIdle();
    }

    plat::Point at_{};
};

void ExpectNear(const P3& got, const P3& want) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << "coordinate " << k;
}

TEST_F(MoveDragTest, AStepMovesAlongTheViewPlaneByPixelsOverZoom) {
    struct Case {
        int view;
        double zoom;
        int lock;
        P3 moved;
    };
    const Case cases[] = {
        {1, 1, 0, {30, 20, 0}}, {4, 1, 0, {-30, 20, 0}}, {2, 1, 0, {30, 0, 20}}, {5, 1, 0, {-30, 0, 20}},
        {3, 1, 0, {0, 20, 30}}, {6, 1, 0, {0, 20, -30}}, {1, 2, 0, {15, 10, 0}}, {6, 2, 0, {0, 10, -15}},
        {1, 1, 1, {30, 0, 0}},  {1, 1, 2, {0, 20, 0}},   {5, 1, 1, {-30, 0, 0}}, {3, 1, 2, {0, 20, 0}},
    };
    const int n = SelectedSquare(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.view << ", zoom " << c.zoom << ", lock " << c.lock);
        ViewportRecordTable[kPlaneSlot].ViewType = static_cast<std::int16_t>(c.view);
        Zoom = c.zoom;
        AxisLockMode = static_cast<std::int16_t>(c.lock);
        const P3 before = PointOf(n);
        const int steps = UndoPosition;
        Drag({{30, -20}});
        ExpectNear(Minus(PointOf(n), before), c.moved);
        EXPECT_EQ(UndoPosition, steps + 1);
        EXPECT_EQ(TopStep(), Common(6));
        EXPECT_EQ(DragInProgress, 0);
    }
}

// Turned a quarter about z: the object's X axis points along world y, Y along -x, Z along z.
TEST_F(MoveDragTest, ObjectAxesTakeTheDominantStepOrTheLocksPlane) {
    const int n = SelectedSquare(0, 0);
    const P3 c = FrameCentre(n);
    const double ends[6][3] = {{0, -10, 0}, {0, 10, 0}, {10, 0, 0}, {-10, 0, 0}, {0, 0, -10}, {0, 0, 10}};
    for (int p = 0; p < 6; ++p)
        for (int k = 0; k < 3; ++k) ObjectFrame(n, p, k) = c[k] + ends[p][k];
    ObjectAxesMode = 1;
    struct Case {
        const char* name;
        int lock;
        Step step;
        P3 moved;
    };
    const Case cases[] = {
        {"3 right, 4 down: the vertical step", 0, {3, 4}, {0, -4, 0}},
        {"4 right, 4 up: a tie takes the vertical step", 0, {4, -4}, {0, 4, 0}},
        {"lock 1, 5 right", 1, {5, 1}, {-5, 0, 0}},
        {"lock 3: right along Z, up along Y", 3, {10, -2}, {-2, 0, 10}},
        {"lock 5: right along X, up along Y", 5, {10, -2}, {-2, 10, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AxisLockMode = static_cast<std::int16_t>(k.lock);
        const P3 before = PointOf(n);
        Drag({k.step});
        ExpectNear(Minus(PointOf(n), before), k.moved);
    }
}

TEST_F(MoveDragTest, ATextureLayerMovesAlongItsStoredAxesAndOnlyAtTheRelease) {
    const int n = SelectedSquare(0, 0);
    const double axes[3][3] = {{2, 0, 0}, {0, 3, 0}, {0, 0, 5}};  // not unit vectors
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 3; ++k) TextureLayerFrames(0, n, a + 1, k) = axes[a][k], TextureLayerFrames(0, n, 0, k) = 1;
    TextureMode = 1;
    ObjectAxesMode = 1;
    AxisLockMode = 3;
    const P3 points = PointOf(n);
    const int steps = UndoPosition;
    Begin();
    Move({10, 0});
    // Nothing changes before the release; the offset waits.
    ExpectNear(Origin(n), {1, 1, 1});
    ExpectNear({MoveDeltaX, MoveDeltaY, MoveDeltaZ}, {0, 30, 0});
    EXPECT_EQ(UndoPosition, steps);
    End();
    ExpectNear(Origin(n), {1, 31, 1});  // the horizontal motion went along the layer's Y axis
    ExpectNear(PointOf(n), points);
    EXPECT_EQ(UndoPosition, steps + 1);
    EXPECT_EQ(TopStep(), Common(7));
    ExpectNear({MoveDeltaX, MoveDeltaY, MoveDeltaZ}, {0, 0, 0});
}

// The layer's offset waits for the release whatever the kinematics mode or the box drawing: the
// kinematics drags act on objects only.
TEST_F(MoveDragTest, EveryTextureLayerDragIsAppliedAtTheRelease) {
    const int n = SelectedSquare(0, 0);
    TextureMode = 1;
    for (int kinematics : {0, 1, 2})
        for (int box : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "kinematics " << kinematics << ", box " << box);
            KinematicsMode = static_cast<std::int16_t>(kinematics);
            ShowAsBox = static_cast<std::int16_t>(box);
            for (int k = 0; k < 3; ++k) TextureLayerFrames(0, n, 0, k) = 0;
            const int steps = UndoPosition;
            Drag({{30, -20}});
            ExpectNear(Origin(n), {30, 20, 0});
            ExpectNear({MoveDeltaX, MoveDeltaY, MoveDeltaZ}, {0, 0, 0});
            EXPECT_EQ(UndoPosition, steps + 1);
            EXPECT_EQ(TopStep(), Common(7));
        }
    KinematicsMode = 0;
}

TEST_F(MoveDragTest, MovesStopAtTheWorldLimit) {
    const double limit = WorldLimit;
    // A selection touching +WorldLimit in x keeps its x while its y follows.
    const int n = SelectedSquare(limit - 10, 0);
    const P3 before = PointOf(n);
    Drag({{30, -20}});
    ExpectNear(Minus(PointOf(n), before), {0, 20, 0});
    // A texture origin is cut at the object's base centre plus or minus WorldLimit.
    ObjectBaseCenter(n, 0) = 100, ObjectBaseCenter(n, 1) = 0, ObjectBaseCenter(n, 2) = 0;
    TextureLayerFrames(0, n, 0, 0) = 100 + limit - 5;
    TextureLayerFrames(0, n, 0, 1) = 7;
    TextureLayerFrames(0, n, 0, 2) = 0;
    TextureMode = 1;
    Drag({{30, -20}});
    ExpectNear(Origin(n), {100 + limit, 27, 0});
    // The base centre is the object's own again after the step's snapshot: the lower cut is
    // measured from there.
    const double base = ObjectBaseCenter(n, 0);
    TextureLayerFrames(0, n, 0, 0) = base - limit + 5;
    Drag({{-30, 0}});
    EXPECT_DOUBLE_EQ(Origin(n)[0], base - limit);
}

// Grid points 100 apart: (12, 7) dragged by (40, 45) is near no line; by (80, 90) it reaches
// (92, 97), which snaps onto (100, 100). Each kind of drag snaps its own reference point.
TEST_F(MoveDragTest, ASnappedDragPutsItsReferencePointOnTheGrid) {
    struct Case {
        const char* name;
        int texture, axisEdit;
        int caption;
    };
    const Case cases[] = {
        {"objects: the box centre", 0, 0, 6},
        {"texture layer: its origin", 1, 0, 7},
        {"axis frame: its centre", 0, 1, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = SelectedSquare(12, 7, 5);
        const double frame[3] = {ObjectFrame(n, 6, 0), ObjectFrame(n, 6, 1), ObjectFrame(n, 6, 2)};
        for (int p = 0; p <= 6; ++p)
            for (int k = 0; k < 3; ++k) ObjectFrame(n, p, k) += (k == 0 ? 12 : k == 1 ? 7 : 0) - frame[k];
        for (int k = 0; k < 3; ++k) TextureLayerFrames(0, n, 0, k) = k == 0 ? 12 : k == 1 ? 7 : 0;
        TextureMode = static_cast<std::int16_t>(c.texture);
        ObjectAxisEdit = static_cast<std::int16_t>(c.axisEdit);
        SnapOn = 255;
        SnapMode = 0;
        GridStep = 100;
        const P3 before = PointOf(n);
        Drag({{40, -45}, {40, -45}});
        const P3 want{100, 100, 0};
        if (c.texture) {
            ExpectNear(Origin(n), want);
            ExpectNear(PointOf(n), before);
        } else if (c.axisEdit) {
            ExpectNear(FrameCentre(n), want);
            ExpectNear(PointOf(n), before);
        } else {
            ExpectNear(Minus(PointOf(n), before), {88, 93, 0});
        }
        EXPECT_EQ(TopStep(), Common(c.caption));
        TextureMode = 0;
        ObjectAxisEdit = 0;
        ObjectVisible(ObjectGroup, n) = 0;
    }
}

TEST_F(MoveDragTest, AtPointLevelAClickPicksAndADragMovesThePickedPoints) {
    const int n = SelectedSquare(0, 0);
    SelectionLevel = 1;
    PointSelectionActive = 1;
    const int steps = UndoPosition;
    ClickWorld(10, 10);  // the upper right corner: point 3
    EXPECT_EQ(SelectedPoints(n), std::vector<int>{3});
    EXPECT_EQ(UndoPosition, steps + 1);
    EXPECT_EQ(TopStep(), Common(77));
    EXPECT_EQ(DragInProgress, 0);
    Drag({{30, -20}});
    ExpectNear(PointOf(n, 3), {40, 30, 0});
    ExpectNear(PointOf(n, 1), {-10, -10, 0});
    EXPECT_EQ(TopStep(), Common(6));
}

TEST_F(MoveDragTest, AClickInTextureModeWithNoDragPendingDoesNothing) {
    SelectedSquare(0, 0);
    TextureMode = 1;
    PickViewType = 9;
    const int steps = UndoPosition;
    SubObjectDragPending = 255;  // the release of a press at point level
    ClickInToolMode(ViewWindow(kPlaneSlot));
    EXPECT_EQ(DragInProgress, 0);
    EXPECT_EQ(PickViewType, 9);  // no band, no pick
    EXPECT_EQ(UndoPosition, steps);
    ResetViewportGesture();
}

TEST_F(MoveDragTest, TheAxisDragMovesTheFrameAloneWithOneKey) {
    const int n = SelectedSquare(0, 0);
    ObjectAxisEdit = 1;
    CurrentFrame = 10;
    const P3 centre = FrameCentre(n), points = PointOf(n);
    const int steps = UndoPosition;
    Drag({{10, -5}, {10, -5}, {10, -10}});
    ExpectNear(Minus(FrameCentre(n), centre), {30, 20, 0});
    ExpectNear(PointOf(n), points);
    EXPECT_EQ(TrackKeyCount(n - 1, 0), 1);  // one position key for the whole drag
    EXPECT_EQ(UndoPosition, steps + 1);
    EXPECT_EQ(TopStep(), Common(11));
    EXPECT_EQ(DragInProgress, 0);
    EXPECT_EQ(ObjectDragPending, 0);
}

TEST_F(MoveDragTest, ObjectsThatKeepTheirAxesRefuseTheAxisDrag) {
    const int n = SelectedSquare(0, 0);
    ObjectAxisEdit = 1;
    struct Case {
        const char* name;
        std::function<void(ObjectRecord&)> set;
        int kind;
    };
    const Case cases[] = {
        {"bone", [](ObjectRecord& r) { r.BoneKind = 1; }, KindMesh},
        {"helper", [](ObjectRecord& r) { r.HelperObject = 1; }, KindMesh},
        {"fire", [](ObjectRecord& r) { r.IsFire = 1; }, KindMesh},
        {"light", [](ObjectRecord&) {}, KindLight},
        {"camera", [](ObjectRecord&) {}, KindCamera},
    };
    const ObjectRecord plain = ObjectRecordTable[n];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectRecordTable[n] = plain;
        c.set(ObjectRecordTable[n]);
        ObjectKind[n] = static_cast<std::int16_t>(c.kind);
        QueuedMessageCount = 0;
        const P3 centre = FrameCentre(n);
        const int steps = UndoPosition;
        Drag({{30, -20}});
        ASSERT_EQ(QueuedMessageCount, 1);
        EXPECT_EQ(QueuedMessage[1], MessageSectionText(186, 1) + "|");
        ExpectNear(FrameCentre(n), centre);
        EXPECT_EQ(UndoPosition, steps);
        EXPECT_EQ(DragRefused, 0);  // the release ends the refusal
    }
    ObjectRecordTable[n] = plain;
    ObjectKind[n] = KindMesh;
    QueuedMessageCount = 0;
}

TEST_F(MoveDragTest, TheFirstAxisMoveOfAnAnimatedObjectIsStoppedOnce) {
    const int n = SelectedSquare(0, 0);
    ObjectAxisEdit = 1;
    TrackKeyCount(n - 1, 1) = 2;  // keys on the rotation track
    const P3 centre = FrameCentre(n);
    const int steps = UndoPosition;
    Drag({{30, -20}});
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_NE(QueuedMessage[1].find(MessageSectionText(263, 1)), std::string::npos);
    ExpectNear(FrameCentre(n), centre);
    EXPECT_EQ(UndoPosition, steps);
    QueuedMessageCount = 0;  // shown
    Drag({{30, -20}});
    EXPECT_EQ(QueuedMessageCount, 0);
    ExpectNear(Minus(FrameCentre(n), centre), {30, 20, 0});
    EXPECT_EQ(UndoPosition, steps + 1);
    EXPECT_EQ(TopStep(), Common(11));
    TrackKeyCount(n - 1, 1) = 0;
}

TEST_F(MoveDragTest, KinematicsDragsAreRefusedWithoutAStep) {
    const int n = SelectedSquare(0, 0);
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        KinematicsMode = static_cast<std::int16_t>(mode);
        const P3 before = PointOf(n);
        const int steps = UndoPosition;
        Drag({{30, -20}, {10, 0}});
        ExpectNear(PointOf(n), before);
        EXPECT_EQ(UndoPosition, steps);
        EXPECT_EQ(SelectionModifier, 0);
    }
    KinematicsMode = 0;
}

TEST_F(MoveDragTest, ADragDrawnAsBoxesRedrawsEveryViewportAtTheRelease) {
    SelectedSquare(0, 0);
    ShowAsBox = 1;
    Begin();
    Move({30, -20});
    SetAllViewportsDirty(false);
    const long renders = ViewportRenderCount;
    End();
    EXPECT_EQ(ViewportRenderCount, renders + ViewportCount);
}

}  // namespace
}  // namespace shell_test
