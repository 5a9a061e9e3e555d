#pragma once
// The program started headless with its tool bars, and the user's mouse in its viewport
// windows: presses with keys held, moves and releases at points of a viewport's client area.
#include <algorithm>
#include <string>

#include "desk/tool_mode.h"
#include "model/call_record.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "project/project_state.h"
#include "shell/startup_services.h"
#include "shell_fixture.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace shell_test {

class ViewportInputTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!runsModeLoop_) {
            PrepareMainModeLoop();  // the tool bars with the zoom list
            host_->RunUntilIdle();
        }
        QueuedMessageCount = 0;  // the start's message about the missing settings file
        ToolMode = 1;
        StandInCalls.clear();
    }

    // Each gesture happens a little further on than the one before, so that two presses in a
    // row are never a double click (whose second press is no MouseDown).
    plat::Point At(int slot, int x, int y) { return OnScreen(ViewWindow(slot), x + shift_, y); }
    void Hold(int keys) {
        if (keys & plat::kShiftBit) host_->KeyDown(plat::vk::Shift);
        if (keys & plat::kCtrlBit) host_->KeyDown(plat::vk::Control);
        if (keys & plat::kAltBit) host_->KeyDown(plat::vk::Menu);
    }
    void Let(int keys) {
        if (keys & plat::kAltBit) host_->KeyUp(plat::vk::Menu);
        if (keys & plat::kCtrlBit) host_->KeyUp(plat::vk::Control);
        if (keys & plat::kShiftBit) host_->KeyUp(plat::vk::Shift);
    }
    void Press(int slot, int x, int y, int button = plat::kLeftButton, int keys = 0) {
        Hold(keys);
        const plat::Point p = At(slot, x, y);
        host_->MouseDown(button, p.x, p.y);
        host_->RunUntilIdle();
    }
    void MoveTo(int slot, int x, int y) {
        const plat::Point p = At(slot, x, y);
        host_->MouseMove(p.x, p.y);
        host_->RunUntilIdle();
    }
    void Release(int slot, int x, int y, int button = plat::kLeftButton, int keys = 0) {
        const plat::Point p = At(slot, x, y);
        host_->MouseUp(button, p.x, p.y);
        Let(keys);
        host_->RunUntilIdle();
        if (plat::MouseButtons() == 0) shift_ = (shift_ + 20) % 100;
    }
    // A press, three moves and the release.
    void DragIn(int slot, int keys = 0) {
        Press(slot, 40, 40, plat::kLeftButton, keys);
        for (int k = 1; k <= 3; ++k) MoveTo(slot, 40 + 10 * k, 40 + 5 * k);
        Release(slot, 70, 55, plat::kLeftButton, keys);
    }
    void Wheel(int slot, int delta) {
        const plat::Point p = At(slot, 50, 50);
        host_->Wheel(delta, p.x, p.y);
        host_->RunUntilIdle();
    }

    bool runsModeLoop_ = false;
    int shift_ = 0;  // the test runs the main mode loop, which prepares itself

    static int CallCount(const std::string& call) {
        return static_cast<int>(std::count(StandInCalls.begin(), StandInCalls.end(), call));
    }
    static bool Called(const std::string& call) { return CallCount(call) > 0; }
    static const std::string& Common(int n) { return CommonText[static_cast<std::size_t>(n)]; }
    static const std::string& TopStep() { return UndoStepName[static_cast<std::size_t>(UndoPosition)]; }
};

}  // namespace shell_test
