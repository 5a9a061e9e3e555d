#pragma once
// The profile window of the profile editor in the headless host: a window of a chosen client
// size inside a main window, routed as the running editor routes it (presses and moves through
// the shell's viewport routing in mode 5 or 8), with its back buffer, a fresh profile and the
// language text for the messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desk/main_window.h"
#include "desk/tool_mode.h"
#include "desk/viewport_mouse.h"
#include "generators/profile_drawing.h"
#include "generators/profile_editor.h"
#include "generators/profile_points.h"
#include "platform/gfx/dc.h"
#include "platform/host/headless.h"
#include "platform/sys/clock.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "profile_fixture.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "viewport/viewport_color_bytes.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_events.h"

namespace profile_test {

class ProfileWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock stands still but for each press, which comes a second after the one before:
        // no two presses make a double click.
        plat::SetTestClock(true);
        host_ = std::make_unique<plat::HeadlessHost>(1024, 768);
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
        FreshProfile();
        ToolMode = 5;
        ObjectDragPending = 0;
        MouseCaptured = 0;
        MainWindowDC = plat::CreateMemoryDc();
        plat::WindowParams p;
        p.rect = {0, 0, 900, 700};
        p.title = "main";
        main_ = plat::CreateWindow(p);
        QueuedMessageCount = 0;
        MessageState = 0;
    }
    void TearDown() override {
        ProfileWindowHandle = 0;
        FreeProfileBitmaps();
        plat::DeleteDc(MainWindowDC);
        MainWindowDC = nullptr;
        host_.reset();
        plat::SetTestClock(false);
        ToolMode = 1;
        LatheMode = 0;
        QueuedMessageCount = 0;
    }
    // Opens the profile window with a client area of w x h as the editor opens it.
    void Open(int w, int h) {
        plat::WindowParams p;
        p.parent = main_;
        p.style = 0;
        p.rect = {10, 10, 10 + w, 10 + h};
        p.name = "Win_3";
        ProfileWindowHandle = plat::CreateWindow(p);
        BindProfileWindowEvents(ProfileWindowHandle);
        RemakeProfileBackBuffer();
        host_->RunUntilIdle();
        QueuedMessageCount = 0;
    }
    plat::Pixel At(int x, int y) const { return plat::GetWindowPixel(ProfileWindowHandle, x, y); }
    plat::Point OnScreen(int x, int y) const { return plat::ClientToScreen(ProfileWindowHandle, {x, y}); }
    // The user's mouse in the profile window, client coordinates.
    void Press(int x, int y) {
        const plat::Point s = OnScreen(x, y);
        plat::AdvanceTestClock(1000);
        host_->MouseDown(plat::kLeftButton, s.x, s.y);
        host_->RunUntilIdle();
    }
    void Move(int x, int y) {
        const plat::Point s = OnScreen(x, y);
        host_->MouseMove(s.x, s.y);
        host_->RunUntilIdle();
    }
    void Release(int x, int y) {
        const plat::Point s = OnScreen(x, y);
        host_->MouseUp(plat::kLeftButton, s.x, s.y);
        host_->RunUntilIdle();
    }
    void Click(int x, int y) {
        Press(x, y);
        Release(x, y);
    }
    // The queued messages, in order.
    static std::vector<std::string> Messages() {
        return std::vector<std::string>(QueuedMessage.begin() + 1, QueuedMessage.begin() + 1 + QueuedMessageCount);
    }

    std::unique_ptr<plat::HeadlessHost> host_;
    plat::WindowId main_ = 0;
};

}  // namespace profile_test
