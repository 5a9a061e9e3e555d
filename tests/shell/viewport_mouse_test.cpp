// The routing of presses, moves and releases in the viewport windows, driven as a user drives
// it: the gesture a press starts by mode, selection level, keys and view, a click's pick, the
// undo step a drag records at its release, refused drags, the two-button pan, the move at the
// press position, and the profile editor's point drag.
#include "viewport_input_fixture.h"

#include "../model/object_scene.h"

#include <functional>

#include "desk/command_ids.h"
#include "desk/viewport_mouse.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "generators/profile_editor.h"
#include "meshops/mesh_drag.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/skin_services.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "platform/ui/window.h"
#include "tools/camera_services.h"
#include "tools/move_drag.h"
#include "tools/rubber_band.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_redraw.h"

namespace shell_test {
namespace {

constexpr int kPlane = 1, kCamera = 3;  // slots of the default layout
constexpr int kShift = plat::kShiftBit, kCtrl = plat::kCtrlBit, kAlt = plat::kAltBit;

// The tool state a case starts from; everything else at rest.
struct ToolSetting {
    int mode = 1, level = 0, pointSelection = 1, texture = 0;
};

class ViewportMouseTest : public ViewportInputTest {
protected:
    void SetUp() override {
        ViewportInputTest::SetUp();
        Rest();
    }
    static void Rest() {
        ToolMode = 1;
        SelectionLevel = 0;
        PointSelectionActive = 0;
        TextureMode = 0;
        KinematicsMode = 0;
        ObjectAxisEdit = 0;
        RubberBoxDrawn = 0;
        ShowAsBox = 0;
        HasSubSelection = 1;
        SkinMode = 0;
        SkinEditKind = 0;
        DeformerObject = 0;
        DeformDragKind = 0;
        MeshEditPick = 0;
        MeshPointDragAllowed = 0;
        // Something to drag: a move of the move tool is a drag, not a click that picks.
        SelectionExists = 1;
        MoveToolKind = 2;
        DragViewType = 0;  // the move drag's first step takes its view type
    }
    // Two new triangles, the second hanging from the first, both selected and the child current:
    // a joint the kinematics drags accept.
    static void CurrentChildOfAPair() {
        const int parent = test_scene::AddTriangle(0), child = test_scene::AddTriangle(2);
        TreeRowState[static_cast<std::size_t>(TreeRowOfObject(child))].depth = 1;
        for (int n : {parent, child}) {
            ObjectVisible(ObjectGroup, n) = 1;
            ObjectSelected(ObjectGroup, n) = 1;
        }
        CurrentObject[ObjectGroup] = child;
    }
    static void Use(const ToolSetting& t) {
        Rest();
        ToolMode = static_cast<std::int16_t>(t.mode);
        SelectionLevel = static_cast<std::int16_t>(t.level);
        PointSelectionActive = t.pointSelection;
        TextureMode = static_cast<std::int16_t>(t.texture);
    }
};

TEST_F(ViewportMouseTest, APressStartsTheGestureItsModeLevelKeysAndViewCallFor) {
    enum Pending { None, Object, Sub };
    struct Case {
        const char* name;
        ToolSetting tool;
        int keys, slot;
        int modifier;
        Pending pending;
    };
    const Case cases[] = {
        {"no key", {}, 0, kPlane, 0, Object},
        {"Shift", {}, kShift, kPlane, 1, Object},
        {"Ctrl", {}, kCtrl, kPlane, 4, Object},
        {"Shift and Ctrl", {}, kShift | kCtrl, kPlane, 2, Object},
        {"Alt in a plane view", {}, kAlt, kPlane, 0, None},
        {"Alt in the camera view", {}, kAlt, kCamera, 6, Object},
        {"Ctrl and Alt on objects", {}, kCtrl | kAlt, kPlane, 0, None},
        {"points, no key", {.level = 1}, 0, kPlane, 0, Sub},
        {"points, Shift", {.level = 1}, kShift, kPlane, 1, Sub},
        {"facets, Ctrl", {.level = 2}, kCtrl, kPlane, 4, Sub},
        {"points, Alt", {.mode = 7, .level = 1}, kAlt, kPlane, 6, Object},
        {"points, Ctrl and Alt", {.mode = 7, .level = 2}, kCtrl | kAlt, kPlane, 2, Object},
        {"points, Shift and Ctrl", {.level = 1}, kShift | kCtrl, kPlane, 0, None},
        {"view tool at point level", {.mode = 2, .level = 1}, 0, kPlane, 0, Object},
        {"no point selection", {.level = 1, .pointSelection = 0}, kShift, kPlane, 1, Object},
        {"texture mode", {.mode = 4, .level = 1, .texture = 1}, 0, kPlane, 0, Object},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.tool);
        SelectionModifier = 9;  // no press leaves this
        Press(c.slot, 40, 40, plat::kLeftButton, c.keys);
        EXPECT_EQ(ObjectDragPending != 0, c.pending == Object);
        EXPECT_EQ(SubObjectDragPending != 0, c.pending == Sub);
        // A press that starts nothing leaves the modifier alone.
        EXPECT_EQ(SelectionModifier, c.pending == None ? 9 : c.modifier);
        EXPECT_NE(MouseCaptured, 0);
        Release(c.slot, 40, 40, plat::kLeftButton, c.keys);
        EXPECT_EQ(ObjectDragPending, 0);
        EXPECT_EQ(SubObjectDragPending, 0);
        EXPECT_EQ(MouseCaptured, 0);
        EXPECT_EQ(SelectionModifier, 0);  // every release ends the gesture
    }
}

TEST_F(ViewportMouseTest, AClickPicksWithoutAnUndoStep) {
    const int steps = UndoPosition;
    for (int keys : {0, kCtrl}) {
        StandInCalls.clear();
        PickViewType = 0;
        Press(kPlane, 40, 40, plat::kLeftButton, keys);
        Release(kPlane, 40, 40, plat::kLeftButton, keys);
        EXPECT_EQ(PickViewType, ViewportRecordTable[kPlane].ViewType);  // the pick looked at the view
        EXPECT_EQ(DragViewType, 0);                                     // the move tool saw no drag
    }
    EXPECT_EQ(UndoPosition, steps);
    // At point level with a point selection a click goes to the tool's handler instead.
    Use({.level = 1});
    PickViewType = 0;
    HasSubSelection = 0;
    Press(kPlane, 40, 40);
    Release(kPlane, 40, 40);
    EXPECT_EQ(PickViewType, ViewportRecordTable[kPlane].ViewType);  // the move tool's point pick
    EXPECT_EQ(UndoPosition, steps);
}

TEST_F(ViewportMouseTest, AMoveDragDrawnAsBoxesRedrawsOnceAndRecordsItsStep) {
    ShowAsBox = 1;
    const int steps = UndoPosition;
    PickViewType = 9;
    Press(kPlane, 40, 40);
    for (int k = 1; k <= 3; ++k) MoveTo(kPlane, 40 + 10 * k, 40);
    const long renders = ViewportRenderCount;
    Release(kPlane, 70, 40);
    EXPECT_EQ(ViewportRenderCount, renders + ViewportCount);  // every view drawn once
    EXPECT_EQ(UndoPosition, steps + 1);
    EXPECT_EQ(TopStep(), Common(6));
    EXPECT_EQ(DragViewType, ViewportRecordTable[kPlane].ViewType);  // the move drag ran
    EXPECT_EQ(PickViewType, 9);                                     // no pick
}

TEST_F(ViewportMouseTest, EachDragNamesItsUndoStepByTheModesRow) {
    struct Row {
        const char* name;
        std::function<void()> set;
        int caption;  // common text; 0: no step
    };
    const Row rows[] = {
        {"view tool", [] { ToolMode = 2; MoveToolKind = 1; }, 8},
        {"move, texture", [] { TextureMode = 1; }, 7},
        {"move, own axes", [] { ObjectAxisEdit = 1; }, 11},
        {"move", [] {}, 6},
        {"move, kinematics 1", [] { KinematicsMode = 1; CurrentChildOfAPair(); }, 69},
        {"move, kinematics 2", [] { KinematicsMode = 2; CurrentChildOfAPair(); }, 70},
        {"scale", [] { ToolMode = 3; SelectionExists = 1; }, 9},
        {"scale, texture", [] { ToolMode = 3; TextureMode = 1; SelectionExists = 1; }, 10},
        {"scale, rubber box", [] { ToolMode = 3; RubberBoxDrawn = 1; }, 0},
        {"rotate, texture", [] { ToolMode = 4; TextureMode = 1; }, 14},
        {"rotate, own axes", [] { ToolMode = 4; ObjectAxisEdit = 1; CurrentObject[ObjectGroup] = 1; }, 15},
        {"rotate, own axes, no object", [] { ToolMode = 4; ObjectAxisEdit = 1; CurrentObject[ObjectGroup] = 0; }, 13},
        {"rotate", [] { ToolMode = 4; }, 13},
        {"rotate, rubber box", [] { ToolMode = 4; RubberBoxDrawn = 1; }, 0},
        {"bend", [] { ToolMode = 9; DeformerObject = 1; DeformDragKind = 0; }, 26},
        {"twist", [] { ToolMode = 9; DeformerObject = 1; DeformDragKind = 1; }, 28},
        {"curve", [] { ToolMode = 9; DeformerObject = 1; DeformDragKind = 2; }, 30},
        {"deformer without object", [] { ToolMode = 9; }, 0},
        {"mesh editor, points", [] { ToolMode = 7; SelectionExists = 1; SelectionLevel = 1; PointSelectionActive = 1; }, 39},
        {"mesh editor, objects", [] { ToolMode = 7; SelectionExists = 1; }, 0},
        {"bones", [] { ToolMode = 10; }, 0},
        {"camera tool", [] { ToolMode = 6; }, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Rest();
        r.set();
        const int steps = UndoPosition;
        UndoStepName[static_cast<std::size_t>(steps)] = "before";
        DragIn(kPlane);
        if (r.caption == 0) {
            EXPECT_EQ(UndoPosition, steps);
        } else {
            EXPECT_EQ(UndoPosition, steps + 1);
            EXPECT_EQ(TopStep(), Common(r.caption));
        }
        EXPECT_EQ(RubberBoxDrawn, 0);
    }
}

TEST_F(ViewportMouseTest, ARefusedDragRecordsNothing) {
    const int steps = UndoPosition;
    Press(kPlane, 40, 40);
    MoveTo(kPlane, 50, 40);
    MoveTo(kPlane, 60, 40);
    DragRefused = 255;  // the tool refused the drag with a message
    Release(kPlane, 60, 40);
    EXPECT_EQ(UndoPosition, steps);
    EXPECT_EQ(DragRefused, 0);
    // The next drag records again.
    DragIn(kPlane);
    EXPECT_EQ(UndoPosition, steps + 1);
}

TEST_F(ViewportMouseTest, TheCameraDragNamesItsOwnStepInEveryMode) {
    for (int mode : {1, 3, 6}) {
        SCOPED_TRACE(mode);
        Rest();
        ToolMode = static_cast<std::int16_t>(mode);
        const int steps = UndoPosition;
        const double x = CameraPositionX;
        DragIn(kCamera);
        EXPECT_NE(CameraPositionX, x);  // the camera moved
        EXPECT_EQ(UndoPosition, steps + 1);
        EXPECT_EQ(TopStep(), Common(19));
    }
}

TEST_F(ViewportMouseTest, BothButtonsPanThePlaneViewsAndRecordOneViewStep) {
    struct Case {
        const char* name;
        int slot, first, second, releasedFirst;
        bool pans;
    };
    const int L = plat::kLeftButton, R = plat::kRightButton;
    const Case cases[] = {
        {"left then right, left released first", kPlane, L, R, L, true},
        {"right then left, right released first", kPlane, R, L, R, true},
        {"left then right, right released first", kPlane, L, R, R, true},
        {"in the camera view", kCamera, L, R, L, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInCalls.clear();
        PickViewType = 9;
        const double cameraX = CameraPositionX, cameraZ = CameraPositionZ;
        const int steps = UndoPosition;
        UndoStepName[static_cast<std::size_t>(steps)] = "before";
        Press(c.slot, 40, 40, c.first);
        Press(c.slot, 40, 40, c.second);
        EXPECT_NE(TwoButtonPan, 0);
        EXPECT_EQ(ObjectDragPending, 0);  // the left press's gesture is dropped
        Zoom = 1;
        ViewPanX = ViewPanY = ViewPanZ = 0;
        const int view = ViewportRecordTable[static_cast<std::size_t>(c.slot)].ViewType;
        // The first move takes the start; the two after it pan 20 pixels right and 10 down.
        for (int k = 1; k <= 3; ++k) MoveTo(c.slot, 40 + 10 * k, 40 + 5 * k);
        if (c.pans) {
            ASSERT_EQ(view, 1);  // the front view: x to the right, y up
            EXPECT_DOUBLE_EQ(ViewPanX, -20);
            EXPECT_DOUBLE_EQ(ViewPanY, 10);
        } else {
            EXPECT_EQ(ViewPanX, 0);
            EXPECT_EQ(ViewPanY, 0);
        }
        EXPECT_EQ(ViewPanZ, 0);
        EXPECT_EQ(AxisLockMode, 0);  // put back after each pan step
        Release(c.slot, 70, 55, c.releasedFirst);
        Release(c.slot, 70, 55, c.releasedFirst == L ? R : L);
        EXPECT_EQ(TwoButtonPan, 0);
        EXPECT_EQ(UndoPosition, c.pans ? steps + 1 : steps);
        if (c.pans) {
            EXPECT_EQ(TopStep(), Common(8));
        }
        // Neither release picked nor dragged anything.
        EXPECT_EQ(PickViewType, 9);
        EXPECT_EQ(DragViewType, 0);
        EXPECT_EQ(CameraPositionX, cameraX);
        EXPECT_EQ(CameraPositionZ, cameraZ);
    }
}

TEST_F(ViewportMouseTest, OnlyTheFirstMoveAtThePressPositionIsPassedOver) {
    // The move drag's first step takes its view type: the probe of a call.
    Press(kPlane, 40, 40);
    MoveTo(kPlane, 40, 40);
    EXPECT_EQ(DragViewType, 0);
    MoveTo(kPlane, 40, 40);
    EXPECT_EQ(DragViewType, 1);
    Release(kPlane, 40, 40);

    // A first move elsewhere counts.
    DragViewType = 0;
    Press(kPlane, 40, 40);
    MoveTo(kPlane, 41, 40);
    EXPECT_EQ(DragViewType, 1);
    Release(kPlane, 41, 40);
}

TEST_F(ViewportMouseTest, MovesWaitWhileAMessageIsQueued) {
    Press(kPlane, 40, 40);
    QueuedMessageCount = 1;
    MoveTo(kPlane, 50, 40);
    MoveTo(kPlane, 60, 40);
    QueuedMessageCount = 0;
    EXPECT_EQ(DragViewType, 0);
    Release(kPlane, 60, 40);
}

// The band runs from the first move until the release, which ends the gesture after it.
TEST_F(ViewportMouseTest, ARubberBandRunsForShiftAndCtrlDrags) {
    for (int keys : {kShift, kCtrl}) {
        SCOPED_TRACE(keys);
        StandInCalls.clear();
        const int steps = UndoPosition;
        PickRectUMin = PickRectUMax = 12345;
        Hold(keys);
        const plat::Point a = At(kPlane, 40, 40), b = At(kPlane, 70, 55);
        host_->MouseDown(plat::kLeftButton, a.x, a.y);
        host_->MouseMove(a.x + 10, a.y + 5);
        host_->MouseMove(b.x, b.y);
        host_->MouseUp(plat::kLeftButton, b.x, b.y);
        Let(keys);
        host_->RunUntilIdle();
        shift_ = (shift_ + 20) % 100;
        EXPECT_LT(PickRectUMin, PickRectUMax);  // the band from the press to the release
        EXPECT_DOUBLE_EQ((PickRectUMax - PickRectUMin) * Zoom, 30);
        EXPECT_EQ(DragViewType, 0);
        EXPECT_EQ(RubberBandRunning, 0);
        EXPECT_EQ(ObjectDragPending, 0);
        EXPECT_EQ(UndoPosition, steps);
    }
}

class ProfileEditorMouseTest : public ViewportInputTest {
protected:
    void SetUp() override {
        runsModeLoop_ = true;
        ViewportInputTest::SetUp();
    }
};

TEST_F(ProfileEditorMouseTest, OnlyAPlainLeftPressDragsAProfilePoint) {
    plat::WindowId editor = 0;
    int points = 0;
    auto at = [&](int x, int y) { return plat::ClientToScreen(editor, {x, y}); };
    auto gesture = [&](int button, int keys) {
        Hold(keys);
        host_->MouseDown(button, at(50, 50).x, at(50, 50).y);
        host_->MouseMove(at(60, 55).x, at(60, 55).y);
        host_->MouseMove(at(70, 60).x, at(70, 60).y);
        host_->MouseUp(button, at(70, 60).x, at(70, 60).y);
        Let(keys);
    };
    ThenChoose(4, CommandExtrude);
    Then([&] {
        ASSERT_EQ(ToolMode, 5);
        editor = ProfileWindowHandle;
        QueuedMessageCount = 0;
        points = ProfilePointCount;
        gesture(plat::kLeftButton, 0);
    });
    Then([&] {
        // The press put a point in and the moves dragged it along.
        ASSERT_EQ(ProfilePointCount, points + 1);
        EXPECT_EQ(ProfileX[ProfileCurrentPoint], 70 - ProfileOriginX);
        EXPECT_EQ(ProfileY[ProfileCurrentPoint], ProfileOriginY - 60);
        points = ProfilePointCount;
        gesture(plat::kLeftButton, kShift);
    });
    Then([&] {
        EXPECT_EQ(ProfilePointCount, points);
        gesture(plat::kRightButton, 0);
    });
    Then([&] {
        EXPECT_EQ(ProfilePointCount, points);
        EXPECT_EQ(ProfileX[ProfileCurrentPoint], 70 - ProfileOriginX);
        EXPECT_EQ(ObjectDragPending, 0);
        EXPECT_EQ(MouseCaptured, 0);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test
