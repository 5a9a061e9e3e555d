// The move and view tools as the user reaches them: their panels, keys, typed coordinates,
// commands and undo steps, and panning the plane views by dragging.
#include "staged_shell_fixture.h"

#include <cmath>
#include <string>

#include "animation/track_services.h"
#include "generators/mesh_primitives.h"
#include "model/model_hooks.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/keys.h"
#include "project/file_commands.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "shell/help.h"
#include "shell/tool_bars.h"
#include "shell/tool_mode.h"
#include "shell/tree_clicks.h"
#include "shell/tree_selection.h"
#include "tools/move_panel.h"
#include "tools/selection_box.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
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

}  // namespace
}  // namespace shell_test
