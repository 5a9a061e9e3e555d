// The tool loop the modelling tools share: tool-bar clicks, the bottom bar, shortcut keys, the
// help key, Del, and the requests the dispatcher leaves.
#include "shell_fixture.h"

#include <filesystem>
#include <unistd.h>

#include "animation/animation_settings.h"
#include "animation/animation_state.h"
#include "animation/frame_navigation.h"
#include "desk/help.h"
#include "desk/main_window.h"
#include "desk/tool_mode.h"
#include "model/scene_tables.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "project/project_state.h"
#include "project/scene_clear.h"
#include "project/undo_stack.h"
#include "render/frame_cache.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "shell/menu_commands.h"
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
    Then([] { PictureRendered = 0; });
    Then(click(1032));  // still preview: a render request, drawn into the render window
    Then([&] {
        EXPECT_EQ(RenderRequested, 0);
        EXPECT_NE(PictureRendered, 0);
        EXPECT_NE(RenderWindowOpen, 0);
        EXPECT_EQ(RenderRunning, 0);
        plat::SetFocus(MainWindow);
    });
    // The bottom bar's loop-mode button reaches the frame commands (its buttons work above frame 0).
    Then([&] { RunFrameCommand(1196); });
    Then(click(1110));
    Then([&] {
        EXPECT_EQ(PlaybackLoopMode, 1);
        PlaybackLoopMode = 0;
        RunFrameCommand(1195);
    });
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
        EXPECT_EQ(UndoStepName[UndoPosition], CommonText[46]);
    });
    const std::string saved = (std::filesystem::temp_directory_path() / ("qv_ctrl_s_" + std::to_string(::getpid()) + ".qvo")).string();
    Then([&] {
        // The scene has a name: Ctrl+S writes it without asking.
        RecentProject[0] = saved;
        SceneNeedsFileName = 0;
        host_->KeyWith(plat::kCtrlBit, 'S', 19);
    });
    Then([&] { EXPECT_TRUE(std::filesystem::exists(saved)); });
    Then([&] {
        // Two undo steps (the start and the deletion), then the undo button: the position goes
        // back one and the light is there again.
        ASSERT_EQ(UndoStepCount, 2);
    });
    Then(click(1029));
    Then([&] {
        EXPECT_EQ(UndoPosition, 1);
        EXPECT_EQ(UndoStepCount, 2);
        EXPECT_EQ(ObjectCount, objects);
    });
    Then(click(1004));  // the scale tool's button ends the move tool's loop
    Then([&] { EXPECT_EQ(ToolMode, 3); });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    std::filesystem::remove(saved);
}

TEST_F(ToolLoopTest, TheRenderKeysStartTheirRenders) {
    ImageWidth = 64, ImageHeight = 48;
    AnimStartFrame = 1, AnimEndFrame = 3;
    Then([this] { host_->Type("F"); });  // the animation to files: three frames, then playback
    Then([&] {
        EXPECT_EQ(RenderRequested, 0);
        EXPECT_EQ(FrameCacheFrameCount, 3);
        EXPECT_NE(PlaybackOpen, 0);
        EXPECT_EQ(RenderRunning, 0);
        plat::SetFocus(MainWindow);
        PictureRendered = 0;
    });
    Then([this] { host_->Type("s"); });  // the still preview ends the playback
    Then([&] {
        EXPECT_NE(PictureRendered, 0);
        EXPECT_EQ(PlaybackOpen, 0);
        EXPECT_EQ(AnimStartFrame, 1);
        EXPECT_EQ(AnimEndFrame, 3);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    PlaybackPlaying = 0;
    DeleteFrameCache();
    ImageWidth = 640, ImageHeight = 480;
}

// The render keys belong to the tool loops: while the render window has the focus its own loop
// takes the keys (Esc, F1, space and the arrows), and "f", "s", "F", "S" start nothing until the
// user is back in the main window.
TEST_F(ToolLoopTest, TheRenderKeysWaitWhileTheRenderWindowHasTheFocus) {
    ImageWidth = 64, ImageHeight = 48;
    AnimStartFrame = 1, AnimEndFrame = 2;
    Then([this] { host_->Type("s"); });  // a still preview opens the render window, which takes the focus
    for (const char* key : {"f", "s", "F", "S"}) {
        Then([this, key] {
            ASSERT_NE(RenderWindowActive, 0) << key;
            PictureRendered = 0;
            host_->Type(key);
        });
        Then([key] {
            EXPECT_EQ(PictureRendered, 0) << key;
            EXPECT_EQ(RenderRequested, 0) << key;
            EXPECT_EQ(FrameCacheFrameCount, 0) << key;
        });
    }
    Then([this] {
        const plat::Point away = plat::ClientToScreen(MainWindow, {20, 600});
        host_->Click(away.x, away.y);
    });
    Then([this] {
        ASSERT_EQ(RenderWindowActive, 0);
        PictureRendered = 0;
        host_->Type("f");
    });
    Then([] { EXPECT_NE(PictureRendered, 0); });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    ImageWidth = 640, ImageHeight = 480;
}

}  // namespace
}  // namespace shell_test
