// The undo and redo buttons, menu items, keys and history pop-ups of the program started
// headless: the state after start, after an edit, at both ends, and in the profile editor.
#include "../shell/shell_fixture.h"

#include "desk/command_ids.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "platform/ui/menu.h"
#include "project/project_state.h"
#include "project/undo_history.h"
#include "project/undo_stack.h"
#include "shell/main_menu.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"

namespace {

// Drives the program through its message loop: each test queues its steps with Then and runs them
// with RunUntilEnd. Input sent in one step has its effect checked in a later one, once the loop
// has handled it.
class UndoProgramTest : public shell_test::ShellTest {
protected:
    void TearDown() override {
        // The undo stack is global, so it is emptied here, before the base fixture is taken down,
        // and no steps reach the next test.
        ClearUndoStack();
        ShellTest::TearDown();
    }
    plat::Point Centre(int slot) {
        return OnScreen(MainWindow, (ControlLeft[slot] + ControlRight[slot]) / 2, (ControlTop[slot] + ControlBottom[slot]) / 2);
    }
    // Clicks a control of the tool bar, then moves off the bars so that no tool tip keeps the
    // loop polling.
    std::function<void()> ClickSlot(const int& slot) {
        // The slot is held by reference, so its number is read when the click runs, not when the
        // step is queued. The argument must therefore outlive the queue; a temporary would dangle.
        return [this, &slot] {
            const plat::Point p = Centre(slot);
            host_->Click(p.x, p.y);
            const plat::Point rest = OnScreen(MainWindow, 4, plat::GetClientRect(MainWindow).bottom - 4);
            host_->MouseMove(rest.x, rest.y);
        };
    }
    // Element 0 is the undo button itself and element 1 the control that opens its history list.
    bool UndoOn() const { return ControlEnabled[UndoButtonControls[0]] != 0; }
    bool RedoOn() const { return ControlEnabled[RedoButtonControl] != 0; }
    // The camera's x as the edit changes it.
    double CameraX() const { return ObjectCenter(CameraObject, 0); }
};

TEST_F(UndoProgramTest, ButtonsItemsAndKeysFollowTheStack) {
    // Several steps share this value by reference, so it lives in the test body, which lasts until
    // RunUntilEnd returns.
    double startX = 0;
    Then([&] {
        // After start: the base step only.
        ASSERT_EQ(UndoStepCount, 1);
        EXPECT_FALSE(UndoOn());
        EXPECT_EQ(ControlEnabled[UndoButtonControls[1]], 0);
        EXPECT_FALSE(RedoOn());
        EXPECT_EQ(ControlTooltip[UndoButtonControls[0]], CommonText[1]);
        EXPECT_FALSE(plat::IsMenuItemEnabled(EditMenu, CommandUndo));
        startX = CameraX();
        MoveObjectAtFrameZero(CameraObject, 50, 0, 0);
        // The push must follow the edit, because a step holds the state after its change. Position
        // 1 is now the start and position 2 the moved camera.
        PushUndoStep(CommonText[19]);
        EXPECT_TRUE(UndoOn());
        EXPECT_EQ(ControlEnabled[UndoButtonControls[1]], 1);
        EXPECT_EQ(ControlTooltip[UndoButtonControls[0]], CommonText[1] + " - " + CommonText[19]);
        EXPECT_TRUE(plat::IsMenuItemEnabled(EditMenu, CommandUndo));
        EXPECT_NE(SceneModified, 0);
    });
    Then(ClickSlot(UndoButtonControls[0]));
    Then([&] {
        EXPECT_EQ(UndoPosition, 1);
        EXPECT_DOUBLE_EQ(CameraX(), startX);  // the "Init" state
        EXPECT_FALSE(UndoOn());
        EXPECT_TRUE(RedoOn());
        // The redo tip names the step that was just undone, the same name the undo tip showed
        // before.
        EXPECT_EQ(ControlTooltip[RedoButtonControl], CommonText[2] + " - " + CommonText[19]);
        EXPECT_TRUE(plat::IsMenuItemEnabled(EditMenu, CommandRedo));
        host_->KeyWith(plat::kCtrlBit, 'Z', 26);  // nothing below the base
    });
    Then([&] {
        EXPECT_EQ(UndoPosition, 1);
        host_->KeyWith(plat::kCtrlBit, 'Y', 25);
    });
    Then([&] {
        EXPECT_EQ(UndoPosition, 2);
        EXPECT_DOUBLE_EQ(CameraX(), startX + 50);
        host_->KeyWith(plat::kCtrlBit, 'Y', 25);  // nothing above the top
    });
    Then([&] {
        EXPECT_EQ(UndoPosition, 2);
        EXPECT_FALSE(RedoOn());
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(UndoProgramTest, HistoryPopUpsListTheStepsAndJump) {
    Then([&] {
        for (int i = 1; i <= 4; ++i) {
            MoveObjectAtFrameZero(CameraObject, 10, 0, 0);
            PushUndoStep("step " + std::to_string(i));
        }
        // The base step and four pushes make position 5.
        ASSERT_EQ(UndoPosition, 5);
    });
    Then(ClickSlot(UndoButtonControls[1]));
    Then([&] {
        const plat::MenuId menu = plat::OpenPopupMenu();
        ASSERT_NE(menu, 0);
        ASSERT_EQ(plat::MenuItemCount(menu), 6);  // title, separator, four steps
        EXPECT_EQ(plat::GetMenuItemAt(menu, 0).text, CommonText[0] + CommonText[1]);
        EXPECT_NE(plat::GetMenuItemAt(menu, 0).flags & plat::kMenuGrayed, 0u);
        // The undo list runs from the newest step back, and the number in front counts how many
        // steps the item undoes.
        EXPECT_EQ(plat::GetMenuItemAt(menu, 2).text, "1 - step 4");
        EXPECT_EQ(plat::GetMenuItemAt(menu, 5).text, "4 - step 1");
        EXPECT_EQ(plat::MenuItemCount(MainMenuBar), 9);  // shown at position 8 while open
        // Index 3 is the second step after the title and separator; undoing two steps from
        // position 5 leads to 3.
        const plat::Point p = shell_test::Centre(plat::PopupItemScreenRect(3));  // "2 - step 3"
        host_->Click(p.x, p.y);
    });
    Then([&] {
        EXPECT_EQ(plat::MenuItemCount(MainMenuBar), 8);
        EXPECT_EQ(UndoPosition, 3);  // the state before step 3
    });
    Then(ClickSlot(RedoListButtonControl));
    Then([&] {
        const plat::MenuId menu = plat::OpenPopupMenu();
        ASSERT_NE(menu, 0);
        // Title, separator and the two steps above position 3. This list runs forward, from the
        // next step to the newest.
        ASSERT_EQ(plat::MenuItemCount(menu), 4);
        EXPECT_EQ(plat::GetMenuItemAt(menu, 0).text, CommonText[0] + CommonText[2]);
        EXPECT_EQ(plat::GetMenuItemAt(menu, 2).text, "1 - step 3");
        EXPECT_EQ(plat::GetMenuItemAt(menu, 3).text, "2 - step 4");
        // Index 3 is "2 - step 4", which redoes two steps, from position 3 to 5.
        const plat::Point p = shell_test::Centre(plat::PopupItemScreenRect(3));
        host_->Click(p.x, p.y);
    });
    Then([&] { EXPECT_EQ(UndoPosition, 5); });  // the state after step 4
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(UndoProgramTest, TheProfileEditorsModesLeaveTheButtonsAlone) {
    Then([&] {
        PushUndoStep("edit");
        ASSERT_TRUE(UndoOn());
        for (int mode : {5, 8}) {
            ToolMode = static_cast<std::int16_t>(mode);
            // Position 1 of two would normally turn undo off and redo on. It is set by hand,
            // without a restore, so buttons and tip that stay as they were show that
            // UpdateUndoRedoState skips them in this mode.
            UndoPosition = 1;
            UpdateUndoRedoState();
            EXPECT_TRUE(UndoOn()) << mode;
            EXPECT_FALSE(RedoOn()) << mode;
            EXPECT_EQ(ControlTooltip[UndoButtonControls[0]], CommonText[1] + " - edit") << mode;
        }
        // Mode and position go back to match the two steps on the stack before the loop carries
        // on.
        ToolMode = 1;
        UndoPosition = 2;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
