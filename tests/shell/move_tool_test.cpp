// The move and view tools as the user reaches them: their panels, keys, typed coordinates,
// commands and undo steps, and panning the plane views by dragging.
#include "staged_shell_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "animation/animation_settings.h"
#include "animation/frame_navigation.h"
#include "animation/track_services.h"
#include "desk/help.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "generators/mesh_primitives.h"
#include "model/call_record.h"
#include "model/model_hooks.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/keys.h"
#include "project/file_commands.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "shell/tree_clicks.h"
#include "tools/move_panel.h"
#include "tools/pick_state.h"
#include "tools/selection_box.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/tree_selection.h"
#include "ui/control_tables.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"

namespace shell_test {
namespace {

class MoveToolTest : public StagedShellTest {
protected:
    void SetUp() override {
        StagedShellTest::SetUp();
        ResetChoices();
    }
    static void ResetChoices() {
        TextureMode = 0;
        SelectionLevel = 0;
        KinematicsMode = 0;
        ObjectAxisEdit = 0;
        ObjectAxesMode = 0;
        AxisLockMode = 0;
        MoveSavedAxesMode = MoveSavedWorldLock = MoveSavedObjectLock = 0;
        MoveTextureSavedAxesMode = MoveTextureSavedWorldLock = MoveTextureSavedObjectLock = 0;
        ViewSavedLock = 0;
        BoxReferencePoint = 8;
        ViewPanX = ViewPanY = ViewPanZ = 0;
        AxisMoveAnimatedWarning = 255;
    }
    plat::Point ControlCentre(int slot) {
        return OnScreen(MainWindow, (ControlLeft[slot] + ControlRight[slot]) / 2,
                        (ControlTop[slot] + ControlBottom[slot]) / 2);
    }
    void ClickTool(int button) {
        const plat::Point p = ControlCentre(ToolButtonControl[button]);
        host_->Click(p.x, p.y);
        Rest();
    }
    // Off the bars and the panel, so that no tool tip keeps the loop polling.
    void Rest() {
        const plat::Point rest = OnScreen(MainWindow, 4, plat::GetClientRect(MainWindow).bottom - 4);
        host_->MouseMove(rest.x, rest.y);
    }
    void ClickPanel(int id) {
        ASSERT_GT(MovePanelSlot[id], 0) << id;
        const plat::Point p = ControlCentre(MovePanelSlot[id]);
        host_->Click(p.x, p.y);
        Rest();
    }
    // Types a value into a field of the panel: a click on its value box opens the edit.
    void ThenType(int id, const std::string& text) {
        Then([this, id] {
            const int s = MovePanelSlot[id];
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
    // The up arrow of a field.
    void ClickUpArrow(int id) {
        const int s = MovePanelSlot[id];
        ASSERT_GT(s, 0) << id;
        const ControlDetailRecord& d = ControlDetailTable[s];
        const plat::Point p =
            OnScreen(MainWindow, (d.SpinnerLeft + d.SpinnerRight) / 2, (d.UpArrowTop + d.UpArrowBottom) / 2);
        host_->Click(p.x, p.y);
        Rest();
    }
    // A box mesh, selected and current.
    static int Box(double w, double h, double d) {
        // Made as a script would make it: without asking for its name.
        const auto nameBox = ModelHooks.RunObjectNameBox;
        ModelHooks.RunObjectNameBox = nullptr;
        CreateBox(w, h, d);
        ModelHooks.RunObjectNameBox = nameBox;
        const int n = ObjectCount;
        SelectHierarchy(2, 0, n);
        PushUndoStep("box");
        ToolStateDirty = 255;
        UpdateMoveTool();
        return n;
    }
    static double MinX(int n) {
        double m = 1e300;
        for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) m = std::min(m, PointX[p]);
        return m;
    }
    static std::string Common(int k) { return CommonText[static_cast<std::size_t>(k)]; }
    static bool PanelGone() {
        for (int s : MovePanelSlot)
            if (s != 0) return false;
        for (int e = 1; e <= ControlCount; ++e) {
            const int command = ControlRegistry[e][RegistryCommand];
            if (ControlRegistry[e][RegistryWindow] == MainWindow && (command == 23 || command == 27)) return false;
        }
        return MoveFieldX == 0 && DropSelectionCombo == 0 && d2h10Combo == 0;
    }
};

// F1 opens the tool's help page; choosing the scale tool ends the loop through its end command
// and leaves no control of the panel behind.
TEST_F(MoveToolTest, HelpKeyAndModeSwitchByTool) {
    struct Case {
        int button;  // the tool-bar button that enters the tool
        int mode;
        const char* page;
    } cases[] = {{1003, 1, "18.html"}, {1006, 2, "15.html"}};
    for (const Case& c : cases) {
        Then([this, c] { ClickTool(c.button); });
        Then([this, c] {
            ASSERT_EQ(ToolMode, c.mode);
            EXPECT_GT(MovePanelSlot[23], 0);
            LastHelpPage.clear();
            host_->Key(plat::vk::F1);
        });
        Then([c] {
            const std::string page = LastHelpPage;
            EXPECT_TRUE(page.size() > 8 && page.substr(page.size() - std::string(c.page).size()) == c.page) << page;
        });
        Then([this] { ClickTool(1004); });
        Then([c] {
            EXPECT_EQ(ToolMode, 3) << c.mode;
            EXPECT_TRUE(PanelGone()) << c.mode;
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// "x" and "X" reach the X field, whose edit then takes the typed value; the shortcut letters
// win over the panel.
TEST_F(MoveToolTest, LettersReachTheFieldTheirCaptionMarks) {
    for (const char* letter : {"x", "X"}) {
        Then([this] { ClickTool(1006); });
        Then([this, letter] { host_->Type(letter); });
        Then([this] {
            host_->KeyWith(plat::kCtrlBit, plat::vk::KeyA);
            host_->Type("40");
            host_->Key(plat::vk::Return, 13);
        });
        Then([this, letter] {
            Rest();
            EXPECT_DOUBLE_EQ(ViewPanX, 40) << letter;
            ViewPanX = 0;
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(MoveToolTest, TypedXPutsTheSmallestXThereAsOneUndoStep) {
    int n = 0;
    int steps = 0;
    Then([&] {
        n = Box(10, 4, 6);
        BoxReferencePoint = 0;
        ClickPanel(32);  // the corner of the smallest x
    });
    Then([&] { steps = UndoStepCount; });
    ThenType(23, "25");
    Then([&] {
        EXPECT_NEAR(MinX(n), 25, 1e-9);
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(UndoStepName[UndoPosition], Common(6));
        host_->KeyWith(plat::kCtrlBit, 'Z', 26);
    });
    Then([&] { EXPECT_NEAR(MinX(n), -5, 1e-9); });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// A box turned 90 degrees about z: its own x axis points along world y.
TEST_F(MoveToolTest, UpArrowWithObjectAxesMovesAlongTheObjectsAxis) {
    int n = 0;
    double y0 = 0, x0 = 0;
    Then([&] {
        n = Box(4, 4, 4);
        // The frame's -X end at (0, -1), so that the object's +X runs along world +y.
        for (int p = 0; p <= 6; ++p) {
            const double fx = ObjectFrame(n, p, 0), fy = ObjectFrame(n, p, 1);
            ObjectFrame(n, p, 0) = -fy;
            ObjectFrame(n, p, 1) = fx;
        }
        ClickPanel(21);
    });
    Then([&] {
        ASSERT_EQ(ObjectAxesMode, 1);
        x0 = ObjectCenter(n, 0);
        y0 = ObjectCenter(n, 1);
        ClickUpArrow(23);
    });
    Then([&] {
        EXPECT_NEAR(ObjectCenter(n, 1), y0 + 1, 1e-9);
        EXPECT_NEAR(ObjectCenter(n, 0), x0, 1e-9);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(MoveToolTest, ViewToolClampsATypedCentreAtTheWorldLimit) {
    Then([this] { ClickTool(1006); });
    ThenType(31, "9999999999");
    Then([&] {
        EXPECT_DOUBLE_EQ(ViewPanZ, 8388608);
        EXPECT_EQ(ControlValueText[MovePanelSlot[31]], "8388608.0");
        EXPECT_EQ(UndoStepName[UndoPosition], Common(8));
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// A kinematics button forces objects level, world axes and lock 0 and disables the object-axes
// button; a level button switches kinematics off again.
TEST_F(MoveToolTest, KinematicsAndLevelButtonsExcludeEachOther) {
    Then([&] {
        Box(2, 2, 2);
        ClickPanel(21);
    });
    Then([&] { ClickPanel(41); });
    Then([&] {
        ASSERT_EQ(AxisLockMode, 1);
        ClickPanel(14);
    });
    Then([&] {
        EXPECT_EQ(KinematicsMode, 2);
        EXPECT_EQ(ObjectAxesMode, 0);
        EXPECT_EQ(AxisLockMode, 0);
        EXPECT_EQ(SelectionLevel, 0);
        EXPECT_EQ(ControlEnabled[MovePanelSlot[21]], 0);
        ClickPanel(8);  // points
    });
    Then([&] {
        EXPECT_EQ(KinematicsMode, 0);
        EXPECT_EQ(SelectionLevel, 1);
        EXPECT_NE(ControlEnabled[MovePanelSlot[21]], 0);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// The centre button's undo step by the tool's state.
TEST_F(MoveToolTest, CentreButtonNamesItsStep) {
    struct Case {
        const char* name;
        int tool;   // tool-bar button
        int level;  // panel button chosen first, 0 none
        int text;   // common text of the step
    } cases[] = {{"view tool", 1006, 0, 3},
                 {"texture layer", 1003, 2, 5},
                 {"object axes", 1003, 18, 12},
                 {"objects", 1003, 0, 4}};
    for (const Case& c : cases) {
        Then([this, c] {
            ResetChoices();
            Box(2, 2, 2);
            ClickTool(c.tool);
        });
        if (c.level != 0) Then([this, c] { ClickPanel(c.level); });
        Then([this] { ClickPanel(27); });
        Then([this, c] {
            EXPECT_EQ(UndoStepName[UndoPosition], Common(c.text)) << c.name;
            if (TextureMode == 1) ClickPanel(1);
        });
        Then([this] { ClickTool(1004); });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(MoveToolTest, ABonesAxesStayAndRecordNothing) {
    int steps = 0;
    Then([&] {
        const int n = Box(2, 2, 2);
        ObjectRecordTable[n].BoneKind = 1;
        ClickPanel(18);
    });
    Then([&] {
        steps = UndoStepCount;
        boxes_.clear();
        ClickPanel(27);
    });
    Then([&] {
        EXPECT_EQ(UndoStepCount, steps);
        ASSERT_EQ(boxes_.size(), 1u);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// 1195 at frame 5 goes to frame 0 with one step; 1196 after a load records nothing, keeps the
// frame and takes the tool back to objects.
TEST_F(MoveToolTest, FrameCommandsOfTheMoveTool) {
    int steps = 0;
    Then([&] {
        CurrentFrame = 5;
        steps = UndoStepCount;
        const plat::Point p = ControlCentre(ModelModeButton);
        host_->Click(p.x, p.y);
        Rest();
    });
    Then([&] {
        EXPECT_EQ(CurrentFrame, 0);
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(UndoStepName[UndoPosition], Common(71));
        Box(2, 2, 2);
        ClickPanel(8);  // points
    });
    Then([&] {
        ASSERT_EQ(SelectionLevel, 1);
        steps = UndoStepCount;
        CurrentFrame = 3;
        // What opening a project at another frame leaves for the loop.
        SceneReloaded = 255;
        SceneChanged = 255;
        DroppedFileOpened = 255;
        Rest();
    });
    Then([&] {
        EXPECT_EQ(SelectionLevel, 0);
        EXPECT_EQ(CurrentFrame, 3);
        EXPECT_EQ(SceneReloaded, 0);
        CurrentFrame = 0;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Panning by dragging in the view tool, by view type and lock, against the world limit.
TEST_F(MoveToolTest, DraggingInTheViewToolPans) {
    struct Case {
        const char* name;
        int viewType;
        int lock;       // view panel button 50..52
        double startX;  // view centre x before the drag
        int dx, dy;     // the drag in pixels (right, down)
        double wantX, wantY, wantZ;
    } cases[] = {
        {"front: the centre moves against the mouse", 1, 50, 0, 40, -20, -40, -20, 0},
        {"mirrored front: right raises x", 4, 50, 0, 40, 0, 40, 0, 0},
        {"horizontal lock", 1, 51, 0, 40, 30, -40, 0, 0},
        {"world limit stops x, y follows", 1, 50, -8388600, 40, -20, -8388608, -20, 0},
    };
    for (const Case& c : cases) {
        Then([this, c] {
            ViewPanX = c.startX;
            ViewPanY = ViewPanZ = 0;
            Zoom = 1;
            ViewportRecordTable[1].ViewType = static_cast<std::int16_t>(c.viewType);
            ClickTool(1006);
        });
        Then([this, c] { ClickPanel(c.lock); });
        Then([this, c] {
            const plat::Rect r = plat::GetClientRect(ViewWindow(1));
            const plat::Point a = OnScreen(ViewWindow(1), r.Width() / 2, r.Height() / 2);
            // The first step of a drag only takes the start: begin one pixel early.
            host_->MouseDown(1, a.x - 1, a.y);
            host_->MouseMove(a.x, a.y);
            host_->MouseMove(a.x + c.dx / 2, a.y + c.dy / 2);
            host_->MouseMove(a.x + c.dx, a.y + c.dy);
            host_->MouseUp(1, a.x + c.dx, a.y + c.dy);
        });
        Then([this, c] {
            EXPECT_NEAR(ViewPanX, c.wantX, 1e-9) << c.name;
            EXPECT_NEAR(ViewPanY, c.wantY, 1e-9) << c.name;
            EXPECT_NEAR(ViewPanZ, c.wantZ, 1e-9) << c.name;
            EXPECT_EQ(UndoStepName[UndoPosition], Common(8)) << c.name;
            ClickPanel(50);
            ClickTool(1003);
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// The objects face by frame: at frame 0 the parents group, the texture-layer button and the
// point, facet and axis levels; while animating the keys group instead.
TEST_F(MoveToolTest, TheObjectsFaceFollowsTheFrame) {
    auto hidden = [](int slot) { return slot > 0 && ControlDetailTable[slot].Hidden != 0; };
    for (int frame : {5, 0}) {
        Then([this, frame] {
            ClickTool(1004);
            CurrentFrame = frame;
        });
        Then([this] { ClickTool(1003); });
        Then([&, frame] {
            const bool animating = frame != 0;
            EXPECT_EQ(hidden(TextureModeButton), animating) << frame;
            for (int id : {4, 8, 18, 54, 55}) EXPECT_EQ(hidden(MovePanelSlot[id]), animating) << frame << " " << id;
            for (int id : {57, 58}) EXPECT_EQ(hidden(MovePanelSlot[id]), !animating) << frame << " " << id;
            EXPECT_FALSE(hidden(MovePanelSlot[7])) << frame;
        });
    }
    Then([] { CurrentFrame = 0; });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Three bitmap layers give four entries, and an index left over from another object comes down
// to the last layer; the missing picture is reported once and its size stays 100 x 100. A fire
// object or the camera has no texture to edit.
TEST_F(MoveToolTest, TheTextureLayerListFollowsTheCurrentObject) {
    int n = 0;
    Then([&] {
        n = Box(2, 2, 2);
        SurfaceRecordTable[n].BitmapLayerCount = 3;
        for (int k = 0; k < 3; ++k) BitmapLayerFile(k, n) = "missing" + std::to_string(k) + ".bmp";
        TextureLayerIndex = 5;
        TextureLayerPictureWidth = 7;
        boxes_.clear();
        ClickPanel(2);
    });
    Then([&] {
        ASSERT_EQ(TextureMode, 1);
        EXPECT_EQ(plat::ListCount(d2h10Combo), 4);
        EXPECT_EQ(TextureLayerIndex, 3);
        EXPECT_EQ(plat::GetListIndex(d2h10Combo), 3);
        EXPECT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(TextureLayerPictureWidth, 100);
        EXPECT_NE(ControlEnabled[MovePanelSlot[23]], 0);
        ObjectRecordTable[n].IsFire = 1;
        ToolStateDirty = 255;
        UpdateMoveTool();
        Rest();
    });
    Then([&] {
        EXPECT_FALSE(plat::IsInputEnabled(d2h10Combo));
        EXPECT_EQ(plat::ListCount(d2h10Combo), 1);
        for (int id : {23, 25, 31, 27}) EXPECT_EQ(ControlEnabled[MovePanelSlot[id]], 0) << id;
        ObjectRecordTable[n].IsFire = 0;
        SelectHierarchy(2, 0, CameraObject);
        ToolStateDirty = 255;
        UpdateMoveTool();
        Rest();
    });
    Then([&] {
        EXPECT_FALSE(plat::IsInputEnabled(d2h10Combo));
        EXPECT_EQ(ControlEnabled[MovePanelSlot[27]], 0);
        ClickPanel(1);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// With the layer's own axes one arrow moves the origin by the layer's stored axis vector, and the
// release turn records "Move texture layer".
TEST_F(MoveToolTest, AnArrowMovesTheTextureOriginByTheLayersAxis) {
    int n = 0;
    Then([&] {
        n = Box(2, 2, 2);
        TextureLayerIndex = 0;
        for (int a = 0; a < 3; ++a) TextureLayerFrames(0, n, 0, a) = 1.0 + a;
        const double axis[3] = {0.25, 3.0, -0.5};
        for (int a = 0; a < 3; ++a) TextureLayerFrames(0, n, 1, a) = axis[a];
        ClickPanel(2);
    });
    Then([&] { ClickPanel(21); });
    Then([&] {
        ASSERT_EQ(ObjectAxesMode, 1);
        ClickUpArrow(23);
    });
    Then([&] {
        EXPECT_NEAR(TextureLayerFrames(0, n, 0, 0), 1.25, 1e-12);
        EXPECT_NEAR(TextureLayerFrames(0, n, 0, 1), 5.0, 1e-12);
        EXPECT_NEAR(TextureLayerFrames(0, n, 0, 2), 2.5, 1e-12);
        EXPECT_EQ(UndoStepName[UndoPosition], Common(7));
        ClickPanel(1);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Entering the texture face clears a point selection of the current group.
TEST_F(MoveToolTest, TexturesClearAPointSelection) {
    Then([&] {
        const int n = Box(2, 2, 2);
        ClickPanel(8);
        PointSelectionBits[ObjectFirstPoint[n]] = 1;
        ObjectSubSelectionBits[n] = 1;
        HasSubSelection = 1;
    });
    Then([&] { ClickPanel(2); });
    Then([&] {
        EXPECT_EQ(HasSubSelection, 0);
        EXPECT_EQ(PointSelectionBits[ObjectFirstPoint[ObjectCount]], 0);
        ClickPanel(1);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// The view tool puts texture mode aside and gives it back only when left at frame 0.
TEST_F(MoveToolTest, LeavingTheViewToolRestoresTextureModeAtFrameZero) {
    for (int frame : {0, 5}) {
        Then([this] {
            Box(2, 2, 2);
            ClickPanel(2);
        });
        Then([this] { ClickTool(1006); });
        Then([this, frame] {
            EXPECT_EQ(TextureMode, 0);
            CurrentFrame = frame;
            ClickTool(1004);
        });
        Then([frame] {
            EXPECT_EQ(TextureMode, frame == 0 ? 1 : 0) << frame;
            TextureMode = 0;
            CurrentFrame = 0;
        });
        Then([this] { ClickTool(1003); });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// The tool bar's lists: a zoom entry sets Zoom from its number; another object group gets a
// current object and is recorded as a selection step.
TEST_F(MoveToolTest, ToolBarListsSetZoomAndGroup) {
    auto choose = [this](plat::WindowId combo, int index) {
        const plat::Rect r = plat::GetClientRect(combo);
        const plat::Point at = OnScreen(combo, r.Width() / 2, r.Height() / 2);
        host_->Click(at.x, at.y);
        return index;
    };
    auto pick = [this](plat::WindowId combo, int index) {
        const plat::WindowId list = plat::ComboListWindow(combo);
        ASSERT_NE(list, 0);
        const plat::Rect r = plat::ListItemRect(combo, index);
        const plat::Point p = OnScreen(list, r.left + 5, (r.top + r.bottom) / 2);
        host_->Click(p.x, p.y);
        Rest();
    };
    int entry = 0;
    Then([&] {
        plat::ListAddItem(ZoomCombo, "250%");
        entry = choose(ZoomCombo, plat::ListCount(ZoomCombo) - 1);
    });
    Then([&] { pick(ZoomCombo, entry); });
    Then([&] {
        EXPECT_DOUBLE_EQ(Zoom, 2.5);
        // A mesh selected in group 2 only.
        const auto nameBox = ModelHooks.RunObjectNameBox;
        ModelHooks.RunObjectNameBox = nullptr;
        CreateBox(2, 2, 2);
        ModelHooks.RunObjectNameBox = nameBox;
        ObjectSelected(2, ObjectCount) = 1;
        ObjectVisible(2, ObjectCount) = 1;
        CurrentObject[2] = 0;
        entry = choose(SetCombo, 1);
    });
    Then([&] { pick(SetCombo, entry); });
    Then([&] {
        EXPECT_EQ(ObjectGroup, 2);
        EXPECT_EQ(CurrentObject[2], ObjectCount);
        EXPECT_EQ(UndoStepName[UndoPosition], Common(77));
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    ObjectGroup = 1;
}

// The bottom bar's frame steps: clamped to 1..9999, each change one step of its own.
TEST_F(MoveToolTest, FrameStepsOfTheBottomBar) {
    struct Case {
        int from, command, to;
        bool recorded;
    } cases[] = {{1, 1104, 2, true}, {3, 1102, 1, true}, {9995, 1105, 9999, true}, {1, 1103, 1, false}};
    int steps = 0;
    for (const Case& c : cases) {
        Then([&, c] {
            CurrentFrame = c.from;
            AnimFrameCount = 100;
            UpdateFrameSlider();  // the bar's buttons work above frame 0
            steps = UndoStepCount;
            ClickTool(c.command);
        });
        Then([&, c] {
            EXPECT_EQ(CurrentFrame, c.to) << c.command;
            EXPECT_EQ(UndoStepCount, steps + (c.recorded ? 1 : 0)) << c.command;
            if (c.recorded) EXPECT_EQ(UndoStepName[UndoPosition], Common(59)) << c.command;
            if (c.to > 100) EXPECT_EQ(AnimFrameCount, c.to);
        });
    }
    Then([] {
        CurrentFrame = 0;
        AnimFrameCount = 0;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// The cross over a viewport, the arrow elsewhere.
TEST_F(MoveToolTest, ThePointerIsTheCrossOverTheViewports) {
    Then([this] { ClickTool(1006); });
    Then([this] {
        const plat::Rect r = plat::GetClientRect(ViewWindow(1));
        const plat::Point p = OnScreen(ViewWindow(1), r.Width() / 2, r.Height() / 2);
        host_->MouseMove(p.x, p.y);
    });
    Then([this] {
        EXPECT_NE(SpecialCursorShown, 0);
        Rest();
    });
    Then([] { EXPECT_EQ(SpecialCursorShown, 0); });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// "+" steps the last point pick like a wheel notch, but not while a mouse button is down. A step
// looks at the view of the pick it continues.
TEST_F(MoveToolTest, PlusStepsThePickOnlyWithoutAButtonDown) {
    Then([] {
        LastPickSelects = 1;
        LastPickedPoint = 1;
        LastPickViewType = 3;
        PickViewType = 0;
    });
    Then([this] { host_->Type("+"); });
    Then([this] {
        EXPECT_EQ(PickViewType, 3);
        PickViewType = 0;
        const plat::Point p = OnScreen(MainWindow, 4, plat::GetClientRect(MainWindow).bottom - 4);
        host_->MouseDown(1, p.x, p.y);
        host_->Type("+");
    });
    Then([this] {
        EXPECT_EQ(PickViewType, 0);
        const plat::Point p = OnScreen(MainWindow, 4, plat::GetClientRect(MainWindow).bottom - 4);
        host_->MouseUp(1, p.x, p.y);
        LastPickedPoint = 0;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test
