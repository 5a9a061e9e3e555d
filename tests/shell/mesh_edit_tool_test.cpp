// The mesh edit tool as the user reaches it: entered from the menu with the program running, its
// pages and buttons following the frame, the selection, the level and the page, typed values,
// leaving by the animation button or after a load, the drags in a plane view, and a facet made
// from a band of three points and taken back with Ctrl+Z.
#include "pick_fixture.h"
#include "staged_shell_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/desk_state.h"
#include "desk/help.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "meshops/bones_tool_state.h"
#include "meshops/mesh_edit_panel.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/mesh_tools.h"
#include "model/call_record.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/keys.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "render/render_settings.h"
#include "shell/menu_commands.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "viewport/viewport_settings.h"

namespace shell_test {
namespace {

constexpr int kEditMenu = 1;

class MeshEditToolTest : public PickTest {
protected:
    void SetUp() override {
        runsModeLoop_ = true;
        programSource_ = StagedProgramFolder();  // the help pages
        PickTest::SetUp();
        MeshEditPick = 0;
        MagnetRadius = 0.15;
        FacetExtrudeDepth = 25;
        FacetExtrudeInset = 0;
        MeshEditSavedLock = 0;
        CurrentObjectOnly = 0;
        MeshPointDragAllowed = 0;
        SnapOn = 0;
        SnapMode = 0;
        RememberedFrame = 0;
        ObjectInterpolationOn = 0;
    }
    void TearDown() override {
        SnapOn = 0;
        SelectionLevel = 0;
        MeshEditPick = 0;
        CurrentObjectOnly = 0;
        MeshPointDragAllowed = 0;
        PickTest::TearDown();
    }

    void Rest() {
        const plat::Point rest = OnScreen(MainWindow, 4, plat::GetClientRect(MainWindow).bottom - 4);
        host_->MouseMove(rest.x, rest.y);
    }
    void Enter() {
        ThenChoose(kEditMenu, CommandModeMeshEdit);
        Then([] { ASSERT_EQ(ToolMode, 7); });
    }
    void ClickSlot(int slot) {
        ASSERT_GT(slot, 0);
        const plat::Point p = OnScreen(MainWindow, (ControlLeft[slot] + ControlRight[slot]) / 2,
                                       (ControlTop[slot] + ControlBottom[slot]) / 2);
        host_->Click(p.x, p.y);
        Rest();
    }
    void ClickPanel(int id) {
        ASSERT_GT(Slot(id), 0) << id;
        ClickSlot(Slot(id));
    }
    void ThenType(int id, const std::string& text) {
        Then([this, id] {
            const int s = Slot(id);
            ASSERT_GT(s, 0) << id;
            const plat::Point p = OnScreen(MainWindow, (ControlValueLeft[s] + ControlValueRight[s]) / 2,
                                           (ControlTop[s] + ControlBottom[s]) / 2);
            host_->Click(p.x, p.y);
        });
        Then([this, text] {
            host_->KeyWith(plat::kCtrlBit, plat::vk::KeyA);
            host_->Type(text);
            host_->Key(plat::vk::Return, 13);
        });
        Then([this] { Rest(); });
    }
    void ClickArrow(int id, bool upper) {
        const int s = Slot(id);
        ASSERT_GT(s, 0) << id;
        const ControlDetailRecord& d = ControlDetailTable[s];
        const int y = upper ? (d.UpArrowTop + d.UpArrowBottom) / 2 : (d.DownArrowTop + d.DownArrowBottom) / 2;
        const plat::Point p = OnScreen(MainWindow, (d.SpinnerLeft + d.SpinnerRight) / 2, y);
        host_->Click(p.x, p.y);
        Rest();
    }
    // A press at a client pixel of the plane view with the keys, moves by the steps, the release.
    void Gesture(plat::Point from, std::vector<plat::Point> steps, int keys = 0) {
        plat::AdvanceTestClock(2000);
        Hold(keys);
        const plat::WindowId w = ViewWindow(kPlaneSlot);
        plat::Point at = OnScreen(w, from.x, from.y);
        host_->MouseDown(plat::kLeftButton, at.x, at.y);
        host_->RunUntilIdle();
        for (const plat::Point& s : steps) {
            at = {at.x + s.x, at.y + s.y};
            host_->MouseMove(at.x, at.y);
            host_->RunUntilIdle();
        }
        host_->MouseUp(plat::kLeftButton, at.x, at.y);
        Let(keys);
        host_->RunUntilIdle();
    }

    // A mesh of four points, (-40, -40), (40, 0), (0, 40), (40, 40), with one facet (1, 2, 3);
    // selected alone and current, as a step of its own.
    static int FourPointMesh() {
        const int n = Mesh({{-40, -40, 0}, {40, 0, 0}, {0, 40, 0}, {40, 40, 0}}, {{1, 2, 3}});
        ObjectVisible(ObjectGroup, n) = 1;
        SelectOnly({n});
        PushUndoStep("made");
        return n;
    }
    static void SelectLocalPoints(int n, std::initializer_list<int> local) {
        for (int k : local) PointSelectionBits[ObjectFirstPoint[n] + k - 1] |= 1;
        ObjectSubSelectionBits[n] |= 1;
        HasSubSelection = 1;
    }
    // What an outside change (undo, a frame step) does: the refresh of the running tool.
    static void Refresh() {
        ToolStateDirty = 255;
        UpdateMeshEditTool();
    }
    static int Slot(int id) { return MeshEditPanelSlot[static_cast<std::size_t>(id)]; }
    static bool Enabled(int id) { return Slot(id) > 0 && ControlEnabled[Slot(id)] != 0; }
    static bool Pressed(int slot) { return slot > 0 && ControlValue[slot] != 0; }
    static std::string Text(int id) { return Slot(id) > 0 ? ControlValueText[Slot(id)] : "(none)"; }
    static std::string Common(int k) { return CommonText[static_cast<std::size_t>(k)]; }
    static std::string Newest() { return UndoStepCount > 0 ? UndoStepName[UndoPosition] : ""; }
    static int Calls(const std::string& name) {
        return static_cast<int>(std::count(StandInCalls.begin(), StandInCalls.end(), name));
    }
};

TEST_F(MeshEditToolTest, HelpKeyOpensTheMeshEditPage) {
    Enter();
    Then([this] {
        LastHelpPage.clear();
        host_->Key(plat::vk::F1);
    });
    Then([] {
        const std::string page = LastHelpPage;
        EXPECT_TRUE(page.size() > 7 && page.substr(page.size() - 7) == "59.html") << page;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Entered at frame 12 from the scale tool: frame 0, 12 remembered, step 71. The animation button
// goes back to 12, to the objects level and to the scale tool, as step 72.
TEST_F(MeshEditToolTest, EnteredWhileAnimatingAndLeftByTheAnimationButton) {
    int steps = 0;
    ThenChoose(kEditMenu, CommandModeScale);
    Then([&] {
        ASSERT_EQ(ToolMode, 3);
        StepFrame(12);
        ASSERT_EQ(CurrentFrame, 12);
        steps = UndoStepCount;
    });
    Enter();
    Then([&] {
        EXPECT_EQ(CurrentFrame, 0);
        EXPECT_EQ(RememberedFrame, 12);
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(Newest(), Common(71));
        ClickPanel(3);
    });
    Then([&] {
        EXPECT_EQ(SelectionLevel, 1);
        ClickSlot(AnimModeButton);
    });
    Then([&] {
        EXPECT_EQ(ToolMode, 3);
        EXPECT_EQ(CurrentFrame, 12);
        EXPECT_EQ(SelectionLevel, 0);
        EXPECT_EQ(Newest(), Common(72));
        EXPECT_EQ(Slot(2), 0) << "the panel went with the tool";
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(MeshEditToolTest, EnteredAtFrameZeroRecordsNothing) {
    int steps = 0;
    Then([&] {
        steps = UndoStepCount;
        StandInCalls.clear();
    });
    Enter();
    Then([&] {
        EXPECT_EQ(UndoStepCount, steps);
        EXPECT_EQ(CurrentFrame, 0);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// From the bones tool the animation button leads to the move tool, its tool-bar button pressed.
TEST_F(MeshEditToolTest, FromTheBonesToolTheAnimationButtonLeadsToTheMoveTool) {
    ThenChoose(kEditMenu, CommandModeBones);
    Then([] { ASSERT_EQ(ToolMode, 10); });
    Enter();
    Then([this] {
        EXPECT_EQ(ReturnToolMode, 10);
        ClickSlot(AnimModeButton);
    });
    Then([] {
        EXPECT_EQ(ToolMode, 1);
        EXPECT_TRUE(Pressed(ToolButtonControl[1003]));
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// A scene read anew while the tool runs: the move tool, the frame as it is, no step.
TEST_F(MeshEditToolTest, ALoadLeavesForTheMoveToolWithoutFrameChangeOrStep) {
    int steps = 0;
    Enter();
    Then([&] {
        ReturnToolMode = 3;
        RememberedFrame = 7;
        steps = UndoStepCount;
        SceneReloaded = 255;
        SceneReloadedTool = 0;
        DroppedFileOpened = 255;
        Rest();
    });
    Then([&] {
        EXPECT_EQ(ToolMode, 1);
        EXPECT_EQ(CurrentFrame, 0);
        EXPECT_EQ(UndoStepCount, steps);
        EXPECT_EQ(SceneReloaded, 0);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(MeshEditToolTest, PagesAtEntryAndTheCursorPageAtTheObjectsLevel) {
    Then([] {
        MeshEditPick = 1;
        SelectionLevel = 2;
    });
    Enter();
    Then([this] {
        EXPECT_EQ(MeshEditPick, 0) << "page 1 needs the points level";
        EXPECT_GT(Slot(8), 0);
        EXPECT_EQ(Slot(25), 0);
        ClickPanel(2);
    });
    Then([this] {
        ASSERT_EQ(SelectionLevel, 0);
        ClickPanel(30);
    });
    Then([] {
        EXPECT_EQ(MeshEditPick, 1);
        EXPECT_EQ(SelectionLevel, 1);
        EXPECT_TRUE(Pressed(Slot(3)));
        EXPECT_FALSE(Pressed(Slot(2)));
        EXPECT_GT(Slot(25), 0);
        EXPECT_EQ(Slot(8), 0);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// The controls by frame, selection, level and page. Three selected points of the mesh are the
// corners of its facet; a fourth is selected in the "four points" case.
TEST_F(MeshEditToolTest, ControlsFollowFrameSelectionLevelAndPage) {
    struct Case {
        const char* name;
        int page, frame;
        bool fourth, secondObject;
        std::vector<int> enabled, disabled;
    } cases[] = {
        {"modelling, page 0", 0, 0, false, false, {12, 13, 15, 16, 19, 36, 38, 39, 34, 8, 9, 24}, {40}},
        {"frame 5", 0, 5, false, false, {34}, {12, 13, 15, 16, 19, 36, 38, 39, 40, 8, 9, 24}},
        {"two objects", 0, 0, false, true, {40}, {}},
        {"cursor page, three points", 1, 0, false, false, {25, 28, 31, 33, 35}, {}},
        {"cursor page, four points", 1, 0, true, false, {25, 28, 31, 33}, {35}},
        {"cursor page, frame 5", 1, 5, false, false, {34}, {25, 28, 31, 33, 35}},
        {"magnet page", 2, 0, false, false, {20}, {}},
        {"magnet page, frame 5", 2, 5, false, false, {}, {20}},
    };
    Enter();
    for (const Case& c : cases) {
        Then([this] { ClickPanel(3); });
        Then([this, c] { ClickPanel(c.page == 0 ? 5 : c.page == 1 ? 30 : 7); });
        Then([c] {
            ASSERT_EQ(MeshEditPick, c.page) << c.name;
            const int n = FourPointMesh();
            if (c.secondObject) ObjectSelected(ObjectGroup, Mesh({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, {{1, 2, 3}})) = 1;
            SelectLocalPoints(n, {1, 2, 3});
            if (c.fourth) SelectLocalPoints(n, {4});
            CurrentFrame = c.frame;
            Refresh();
            for (int id : c.enabled) EXPECT_TRUE(Enabled(id)) << c.name << ": " << id;
            for (int id : c.disabled) EXPECT_FALSE(Enabled(id)) << c.name << ": " << id;
            EXPECT_EQ(MeshPointDragAllowed, c.page == 2 && c.frame == 0 ? 1 : 0) << c.name;
            CurrentFrame = 0;
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// On the cursor page with a sphere as the current object the fields are off and read the origin.
TEST_F(MeshEditToolTest, CursorFieldsReadTheOriginWithoutACurrentMesh) {
    Enter();
    Then([this] {
        const int n = FourPointMesh();
        (void)n;
        ClickPanel(30);
    });
    Then([this] {
        ASSERT_EQ(CurrentObjectOnly, 1);
        ViewPanX = 5;
        Refresh();
        ShowCursorFields(3);
        EXPECT_EQ(Text(25), "5.0");
        const int sphere = Mesh({{0, 0, 9}, {1, 0, 9}, {0, 1, 9}}, {{1, 2, 3}});
        ObjectKind[sphere] = KindSphere;
        SelectOnly({sphere});
        Refresh();
        EXPECT_EQ(CurrentObjectOnly, 0);
        for (int id : {25, 28, 31}) {
            EXPECT_EQ(Text(id), "0.0") << id;
            EXPECT_FALSE(Enabled(id)) << id;
        }
        ViewPanX = 0;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(MeshEditToolTest, TypedValuesAreHeldAtTheirBounds) {
    struct Case {
        int page, field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {0, 8, "1500", "999.99"}, {0, 9, "-2000", "-999.99"},       {2, 20, "0", "0.01"},
        {2, 20, "5", "1.00"},     {1, 25, "99999999", "8388608.0"}, {1, 31, "-99999999", "-8388608.0"},
    };
    Enter();
    Then([this] {
        FourPointMesh();
        ClickPanel(3);
    });
    Then([] {
        // The extrusion fields need a selected facet, the magnet field a point selection.
        SelectLocalPoints(ObjectCount, {1, 2, 3});
        Refresh();
    });
    for (const Case& c : cases) {
        Then([this, c] { ClickPanel(c.page == 0 ? 5 : c.page == 1 ? 30 : 7); });
        ThenType(c.field, c.typed);
        Then([c] { EXPECT_EQ(Text(c.field), c.shown) << c.field << " " << c.typed; });
    }
    Then([] {
        EXPECT_DOUBLE_EQ(FacetExtrudeDepth, 999.99);
        EXPECT_DOUBLE_EQ(FacetExtrudeInset, -999.99);
        EXPECT_DOUBLE_EQ(MagnetRadius, 1);
        EXPECT_DOUBLE_EQ(Cursor3dX, 8388608);
        EXPECT_DOUBLE_EQ(Cursor3dZ, -8388608);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// The magnet never reaches 0: a step down from 0.01 gives -0.01, a step up from there 0.01.
TEST_F(MeshEditToolTest, MagnetArrowsStepOverZero) {
    Enter();
    Then([this] {
        FourPointMesh();
        SelectLocalPoints(ObjectCount, {1});
        ClickPanel(3);
    });
    Then([this] {
        SelectLocalPoints(ObjectCount, {1});
        ClickPanel(7);
    });
    ThenType(20, "0.01");
    Then([this] {
        Refresh();
        ASSERT_TRUE(Enabled(20));
        ClickArrow(20, false);
    });
    Then([this] {
        EXPECT_DOUBLE_EQ(MagnetRadius, -0.01);
        EXPECT_EQ(Text(20), "-0.01");
        ClickArrow(20, true);
    });
    Then([] {
        EXPECT_DOUBLE_EQ(MagnetRadius, 0.01);
        EXPECT_EQ(Text(20), "0.01");
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// ---- drags ---------------------------------------------------------------------------------

TEST_F(MeshEditToolTest, ABandOrClickRecordsTheSelectionOnlyWhenItChanged) {
    int steps = 0;
    Enter();
    Then([this] {
        FourPointMesh();
        ClickPanel(3);
    });
    Then([&] {
        steps = UndoStepCount;
        BandWorld(-10, -10, 50, 50, kCtrl);
        EXPECT_EQ(SelectedPoints(ObjectCount), (std::vector<int>{2, 3, 4}));
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(Newest(), Common(77));
        BandWorld(-10, -10, 50, 50, kCtrl);  // adds nothing new
        EXPECT_EQ(UndoStepCount, steps + 1);
        ClickWorld(-80, 80, kCtrl);  // nothing under the click
        EXPECT_EQ(UndoStepCount, steps + 1);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// On the cursor page a press within 16 pixels of the cursor's picture drags it (to the grid
// while snapping); one farther away leaves it. No step is recorded.
TEST_F(MeshEditToolTest, TheCursorFollowsADragThatGrabsIt) {
    struct Case {
        int pressOffset;
        bool snap;
        double wantX;
    } cases[] = {{17, false, 0}, {15, false, 39}, {15, true, 40}};
    Enter();
    Then([this] {
        FourPointMesh();
        ClickPanel(30);
    });
    for (const Case& c : cases) {
        Then([this, c] {
            ASSERT_EQ(CurrentObjectOnly, 1);
            Cursor3dX = Cursor3dY = Cursor3dZ = 0;
            SnapOn = c.snap ? 1 : 0;
            SnapMode = 0;
            GridStep = 10;
            const int steps = UndoStepCount;
            const plat::Point at = PlanePixel(0, 0);
            // The press, then 24 pixels right on the way.
            Gesture({at.x + c.pressOffset, at.y}, {{10, 0}, {14, 0}});
            EXPECT_DOUBLE_EQ(Cursor3dX, c.wantX) << c.pressOffset << (c.snap ? " snapped" : "");
            EXPECT_DOUBLE_EQ(Cursor3dY, 0);
            EXPECT_EQ(UndoStepCount, steps);
            if (c.wantX != 0) EXPECT_EQ(Text(25), c.snap ? "40.0" : "39.0");
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// On the magnet page a plain drag moves only the magnet centre; Alt at a press applies the
// magnet once.
TEST_F(MeshEditToolTest, MagnetPageDragsTheCentreAndAltAppliesTheMagnet) {
    Enter();
    Then([this] {
        FourPointMesh();
        ClickPanel(3);
    });
    Then([this] {
        SelectLocalPoints(ObjectCount, {1, 2});
        Refresh();
        ClickPanel(7);
    });
    Then([this] {
        ASSERT_EQ(MeshPointDragAllowed, 1);
        const std::vector<double> xs(PointX.begin() + ObjectFirstPoint[ObjectCount],
                                     PointX.begin() + ObjectLastPoint[ObjectCount] + 1);
        const int steps = UndoStepCount;
        StandInCalls.clear();
        const plat::Point at = PlanePixel(0, 0);
        Gesture(at, {{5, 0}, {5, -10}});
        EXPECT_DOUBLE_EQ(MeshDragPointX, 10);
        EXPECT_DOUBLE_EQ(MeshDragPointY, 10);
        EXPECT_EQ(UndoStepCount, steps);
        EXPECT_EQ(std::vector<double>(PointX.begin() + ObjectFirstPoint[ObjectCount],
                                      PointX.begin() + ObjectLastPoint[ObjectCount] + 1),
                  xs);
        Gesture(PlanePixel(-20, 5), {}, plat::kAltBit);
        EXPECT_DOUBLE_EQ(MeshDragPointX, -20);
        EXPECT_DOUBLE_EQ(MeshDragPointY, 5);
        // Radius 0.15: reach 75, strength 7.5; the selected points 1 and 2 move away from
        // (-20, 5) by 7.5 (1 - r / 75), the unselected ones stay.
        const std::int32_t p0 = ObjectFirstPoint[ObjectCount];
        const double from[2][2] = {{-40, -40}, {40, 0}};
        for (int k = 0; k < 2; ++k) {
            const double dx = from[k][0] + 20, dy = from[k][1] - 5, r = std::hypot(dx, dy);
            const double move = 7.5 * (1 - r / 75);
            EXPECT_NEAR(PointX[p0 + k], from[k][0] + move * dx / r, 1e-9) << k;
            EXPECT_NEAR(PointY[p0 + k], from[k][1] + move * dy / r, 1e-9) << k;
        }
        EXPECT_EQ(PointX[p0 + 2], 0);
        EXPECT_EQ(PointY[p0 + 2], 40);
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(Newest(), Common(41));
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// ---- end to end -----------------------------------------------------------------------------

// A bottom facet of a cube (20 wide) extruded by dragging on the extrusion page at Zoom 2: the
// first movement extrudes by 1 whatever depth was typed, 50 pixels up add 25; the depth field
// follows, the release records one step, and Ctrl+Z takes the whole drag back.
TEST_F(MeshEditToolTest, AFacetExtrudedByADragAndTakenBack) {
    int n = 0;
    Enter();
    Then([&] {
        std::vector<test_scene::Point> pts = test_scene::CubePoints();
        for (test_scene::Point& p : pts)
            for (double& v : p) v *= 20;
        n = Mesh(pts, test_scene::CubeFacets());
        ObjectVisible(ObjectGroup, n) = 1;
        SelectOnly({n});
        PushUndoStep("made");
        ClickPanel(3);
    });
    Then([&] {
        // Points 1, 2 and 3 are the corners of facet (1, 3, 2) alone.
        SelectLocalPoints(n, {1, 2, 3});
        Refresh();
        ASSERT_TRUE(Enabled(8));
        Zoom = 2;
        const int steps = UndoStepCount;
        Gesture(PlanePixel(70, -40), {{0, -4}});
        EXPECT_EQ(Text(8), "1.00");
        ASSERT_EQ(ObjectFacetCount[n], 18);
        for (std::int32_t p = ObjectFirstPoint[n] + 8; p <= ObjectLastPoint[n]; ++p) EXPECT_NEAR(PointZ[p], -1, 1e-9);
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(Newest(), Common(39));
        host_->KeyWith(plat::kCtrlBit, 'Z', 26);
    });
    Then([&] {
        ASSERT_EQ(ObjectFacetCount[n], 12);
        SelectLocalPoints(n, {1, 2, 3});
        Refresh();
        const int position = UndoPosition;
        Gesture(PlanePixel(70, -40), {{0, -4}, {0, -50}});
        EXPECT_EQ(Text(8), "26.00");
        ASSERT_EQ(ObjectPointCount[n], 11);
        for (std::int32_t p = ObjectFirstPoint[n] + 8; p <= ObjectLastPoint[n]; ++p) EXPECT_NEAR(PointZ[p], -26, 1e-9);
        EXPECT_EQ(UndoPosition, position + 1);
        EXPECT_EQ(Newest(), Common(39));
        host_->KeyWith(plat::kCtrlBit, 'Z', 26);
    });
    Then([&] {
        EXPECT_EQ(ObjectFacetCount[n], 12);
        EXPECT_EQ(ObjectPointCount[n], 8);
        EXPECT_EQ(FacetExtrudeDepth, 26) << "the field keeps the dragged depth";
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// From the menu: the points level, the cursor page, a band over three points, "make facet". The
// facet (2, 3, 4) shares the edge 2-3 with (1, 2, 3) in the same direction, so it is made as
// (4, 3, 2) and takes the first place. Ctrl+Z takes it back.
TEST_F(MeshEditToolTest, AFacetMadeFromABandOfThreePointsAndTakenBack) {
    int n = 0, steps = 0;
    Enter();
    Then([&] {
        n = FourPointMesh();
        ClickPanel(3);
    });
    Then([&] { ClickPanel(30); });
    Then([&] {
        BandWorld(-10, -10, 50, 50, kCtrl);
        ASSERT_EQ(SelectedPoints(n), (std::vector<int>{2, 3, 4}));
        ASSERT_TRUE(Enabled(35));
        for (int s = 1; s <= ViewportCount; ++s) ViewportDirty[static_cast<std::size_t>(s)] = true;
        steps = UndoStepCount;
        ClickPanel(35);
    });
    Then([&] {
        ASSERT_EQ(ObjectFacetCount[n], 2);
        const std::int32_t p = ObjectFirstPoint[n] - 1;
        EXPECT_EQ(test_scene::Corners(ObjectFirstFacet[n]), (std::array<std::int32_t, 3>{p + 4, p + 3, p + 2}));
        EXPECT_EQ(test_scene::Corners(ObjectLastFacet[n]), (std::array<std::int32_t, 3>{p + 1, p + 2, p + 3}));
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(Newest(), Common(42));
        EXPECT_EQ(HasSubSelection, 0);
        for (int s = 1; s <= ViewportCount; ++s)
            EXPECT_FALSE(ViewportDirty[static_cast<std::size_t>(s)]) << "viewport " << s << " was redrawn";
        host_->KeyWith(plat::kCtrlBit, 'Z', 26);
    });
    Then([&] {
        EXPECT_EQ(ObjectFacetCount[n], 1);
        EXPECT_EQ(test_scene::Corners(ObjectFirstFacet[n]),
                  (std::array<std::int32_t, 3>{ObjectFirstPoint[n], ObjectFirstPoint[n] + 1, ObjectFirstPoint[n] + 2}));
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// The panel's shaping buttons on the bottom facet (1, 3, 2) of a cube, picked by its corners at
// the points level: each changes the mesh as its command does, records its step, and Ctrl+Z
// takes it back. (The detached object is not named here: the name box is switched off.)
TEST_F(MeshEditToolTest, ShapingButtonsChangeTheMeshAndAreTakenBack) {
    struct Case {
        int id, text;
        int objects, points, facets;  // afterwards, of the whole scene's meshes
    } cases[] = {
        {15, 31, 1, 8 + 3, 12 + 3},         // subdivided
        {24, 39, 1, 8 + 3, 12 + 6},         // extruded
        {16, 35, 2, 8 + 3, 12},             // detached: the facet's corners stay in the cube too
        {34, 34, 1, 8 + 18, 48},            // refined: every edge gets a midpoint
    };
    int n = 0, objects = 0;
    Enter();
    Then([&] {
        std::vector<test_scene::Point> pts = test_scene::CubePoints();
        for (test_scene::Point& p : pts)
            for (double& v : p) v *= 20;
        n = Mesh(pts, test_scene::CubeFacets());
        ObjectVisible(ObjectGroup, n) = 1;
        SelectOnly({n});
        PushUndoStep("made");
        objects = ObjectCount;
        ClickPanel(3);
    });
    for (const Case& c : cases) {
        Then([&, c] {
            SelectLocalPoints(n, {1, 2, 3});
            Refresh();
            ASSERT_TRUE(Enabled(c.id)) << c.id;
            SkipObjectNaming = 1;
            ClickPanel(c.id);
        });
        Then([&, c] {
            SkipObjectNaming = 0;
            int points = 0, facets = 0;
            for (int k = n; k <= ObjectCount; ++k) points += ObjectPointCount[k], facets += ObjectFacetCount[k];
            EXPECT_EQ(ObjectCount - objects + 1, c.objects) << c.id;
            EXPECT_EQ(points, c.points) << c.id;
            EXPECT_EQ(facets, c.facets) << c.id;
            EXPECT_EQ(Newest(), Common(c.text)) << c.id;
            host_->KeyWith(plat::kCtrlBit, 'Z', 26);
        });
        Then([&, c] {
            EXPECT_EQ(ObjectCount, objects) << c.id;
            EXPECT_EQ(ObjectPointCount[n], 8) << c.id;
            EXPECT_EQ(ObjectFacetCount[n], 12) << c.id;
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Drag steps at their bounds, at Zoom 1 on the bottom facet of a cube 20 wide, its cap going
// down: a step past the depth 999.99 moves the cap only up to it; with the world limit at 100 a
// step that would carry the box past it is taken back (message 141) while the field keeps the
// new depth, and the drag goes on once the message is shown.
TEST_F(MeshEditToolTest, ExtrusionDragStepsStopAtTheirBounds) {
    struct Case {
        double limit;
        std::vector<int> ups;  // pixels up, after the first step
        double depth, capZ;
        bool refused;
    } cases[] = {{8388608, {500, 600}, 999.99, -999.99, false}, {100, {60, 50}, 111, -61, true}};
    int n = 0;
    Enter();
    Then([&] {
        std::vector<test_scene::Point> pts = test_scene::CubePoints();
        for (test_scene::Point& p : pts)
            for (double& v : p) v *= 20;
        n = Mesh(pts, test_scene::CubeFacets());
        ObjectVisible(ObjectGroup, n) = 1;
        SelectOnly({n});
        PushUndoStep("made");
        ClickPanel(3);
    });
    for (const Case& c : cases) {
        Then([&, c] {
            SelectLocalPoints(n, {1, 2, 3});
            Refresh();
            Zoom = 1;
            WorldLimit = static_cast<std::int32_t>(c.limit);
            plat::AdvanceTestClock(2000);
            const plat::WindowId w = ViewWindow(kPlaneSlot);
            plat::Point at = OnScreen(w, PlanePixel(70, -40).x, PlanePixel(70, -40).y);
            host_->MouseDown(plat::kLeftButton, at.x, at.y);
            host_->RunUntilIdle();
            at.y -= 4;
            host_->MouseMove(at.x, at.y);  // the first step: depth 1
            host_->RunUntilIdle();
            for (int up : c.ups) {
                at.y -= up;
                host_->MouseMove(at.x, at.y);
                host_->RunUntilIdle();
            }
            EXPECT_NEAR(FacetExtrudeDepth, c.depth, 1e-9);
            EXPECT_EQ(Text(8), MeshFieldText(c.depth, 2));
            for (std::int32_t p = ObjectFirstPoint[n] + 8; p <= ObjectLastPoint[n]; ++p)
                EXPECT_NEAR(PointZ[p], c.capZ, 1e-6);
            EXPECT_EQ(QueuedMessageCount, c.refused ? 1 : 0);
            if (c.refused) EXPECT_NE(QueuedMessage[1].find(MessageSectionText(141, 1)), std::string::npos);
            EXPECT_EQ(MessageState, 0u);
            QueuedMessageCount = 0;  // shown
            at.y += 20;              // back down by 20
            host_->MouseMove(at.x, at.y);
            host_->RunUntilIdle();
            for (std::int32_t p = ObjectFirstPoint[n] + 8; p <= ObjectLastPoint[n]; ++p)
                EXPECT_NEAR(PointZ[p], c.capZ + 20, 1e-6);
            host_->MouseUp(plat::kLeftButton, at.x, at.y);
            host_->RunUntilIdle();
            Rest();
            EXPECT_EQ(Newest(), Common(39));
            WorldLimit = 8388608;
            host_->KeyWith(plat::kCtrlBit, 'Z', 26);
        });
        Then([&] { ASSERT_EQ(ObjectFacetCount[n], 12); });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Flat redraws at once the viewports shaded smoothly (4) while smoothing is on; the others keep
// their dirty bit for later. The marks are one undo step each.
TEST_F(MeshEditToolTest, FlatAndSmoothRedrawTheSmoothShadedViews) {
    int n = 0;
    Enter();
    Then([&] {
        n = FourPointMesh();
        ClickPanel(3);
    });
    Then([&] {
        SelectLocalPoints(n, {1, 2, 3});
        Refresh();
        ASSERT_TRUE(Enabled(38));
        ObjectInterpolationOn = 1;
        ViewportRecordTable[2].Shading = 4;
        ViewportRecordTable[kPlaneSlot].Shading = 0;
        ViewportDirty[2] = false;
        ViewportDirty[kPlaneSlot] = true;
        ClickPanel(38);
    });
    Then([&] {
        // Bit 0 is the mark; the smooth drawing keeps a working bit of its own beside it.
        EXPECT_EQ(FacetFlatFlag[ObjectFirstFacet[n]] & 1, 1);
        EXPECT_EQ(Newest(), Common(37));
        EXPECT_FALSE(ViewportDirty[2]) << "marked and redrawn at once";
        EXPECT_TRUE(ViewportDirty[kPlaneSlot]) << "left for later";
        ClickPanel(39);
    });
    Then([&] {
        EXPECT_EQ(FacetFlatFlag[ObjectFirstFacet[n]] & 1, 0);
        EXPECT_EQ(Newest(), Common(38));
        ObjectInterpolationOn = 0;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test
