// The tool loop the modelling tools share: tool-bar clicks, the bottom bar, shortcut keys, the
// help key, Del, and the requests the dispatcher leaves.
#include "shell_fixture.h"

#include <filesystem>
#include <unistd.h>

#include "platform/ui/keys.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "shell/help.h"
#include "shell/tool_mode.h"
#include "ui/control_tables.h"

namespace shell_test {
namespace {

using ToolLoopTest = ShellTest;

plat::Point ButtonCentre(int button) {
    const int slot = ToolButtonControl[button];
    return plat::ClientToScreen(MainWindow, {(ControlLeft[slot] + ControlRight[slot]) / 2,
                                             (ControlTop[slot] + ControlBottom[slot]) / 2});
}

TEST_F(ToolLoopTest, ButtonsKeysAndRequestsReachTheirRoutines) {
    // Away from the bars afterwards, so that no tool tip keeps the loop polling.
    auto click = [this](int button) {
        return [this, button] {
            const plat::Point p = ButtonCentre(button);
            host_->Click(p.x, p.y);
            const plat::Point rest = OnScreen(MainWindow, 4, plat::GetClientRect(MainWindow).bottom - 4);
            host_->MouseMove(rest.x, rest.y);
        };
    };
    Then(click(1032));  // still preview: a render request
    Then([&] {
        EXPECT_EQ(StandInCalls.back(), "RunRenderCommand(841)");
    });
    Then(click(1100));  // the bottom bar's first button
    Then([&] { EXPECT_EQ(StandInCalls.back(), "RunFrameCommand(1100)"); });
    Then([&] { host_->Key(plat::vk::Delete); });
    Then([&] { EXPECT_EQ(StandInCalls.back(), "DeleteSelectionConfirmed"); });
    const std::string saved = (std::filesystem::temp_directory_path() / ("qv_ctrl_s_" + std::to_string(::getpid()) + ".qvo")).string();
    Then([&] {
        // The scene has a name: Ctrl+S writes it without asking.
        RecentProject[0] = saved;
        SceneNeedsFileName = 0;
        host_->KeyWith(plat::kCtrlBit, 'S', 19);
    });
    Then([&] { EXPECT_TRUE(std::filesystem::exists(saved)); });
    Then([&] {
        // A second undo step, then the undo button: the position goes back one.
        ASSERT_EQ(UndoStepCount, 1);
        PushUndoStep("edit");
    });
    Then(click(1029));
    Then([&] {
        EXPECT_EQ(UndoPosition, 1);
        EXPECT_EQ(UndoStepCount, 2);
    });
    Then(click(1004));  // the scale tool's button ends the move tool's loop
    Then([&] { EXPECT_EQ(ToolMode, 3); });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    std::filesystem::remove(saved);
}

}  // namespace
}  // namespace shell_test
