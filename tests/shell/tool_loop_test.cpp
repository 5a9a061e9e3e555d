// The tool loop the modelling tools share: tool-bar clicks, the bottom bar, shortcut keys, the
// help key, Del, and the requests the dispatcher leaves.
#include "shell_fixture.h"

#include "platform/ui/keys.h"
#include "model/scene_tables.h"
#include "project/project_state.h"
#include "shell/help.h"
#include "shell/tool_mode.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"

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
    // Del asks and deletes the selected parallel light of the start-up scene.
    int objects = 0;
    Then([&] {
        objects = ObjectCount;
        ASSERT_EQ(ObjectKind[objects], KindLight);
        ObjectSelected(ObjectGroup, objects) = 1;
        boxes_.clear();
        host_->Key(plat::vk::Delete);
    });
    Then([&] {
        EXPECT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(ObjectCount, objects - 1);
        EXPECT_EQ(StandInCalls.back(), "PushUndoStep " + CommonText[46]);
    });
    Then([&] { host_->KeyWith(plat::kCtrlBit, 'S', 19); });  // Ctrl+S
    Then([&] { EXPECT_EQ(FileCommandLog, std::vector<std::int32_t>{5}); });
    Then([&] {
        // Two undo steps, then the undo button: the position goes back one.
        ASSERT_GE(UndoStepCount, 1);
        UndoPosition = 2;
        UndoStepCount = 2;
    });
    Then(click(1029));
    Then([&] { EXPECT_EQ(StandInCalls.back(), "JumpToUndoStep(1)"); });
    Then(click(1004));  // the scale tool's button ends the move tool's loop
    Then([&] { EXPECT_EQ(ToolMode, 3); });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test
