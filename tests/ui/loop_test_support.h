/*
 * ToolkitTest builds the surroundings a control test runs in. SetUp creates the headless host,
 * switches on the test clock, resets the control tables and the toolkit globals, installs the
 * recording procedures, and then opens and activates win_. A test adds controls with Make,
 * MakeField or MakeSpin, moves and clicks with MoveTo, Press and Release, runs the loop's control
 * pass with Poll, and compares Calls or the tables with what it expects. Calls, EditResult and
 * ControlKindProcs are globals shared by the tests of a program, so SetUp sets them afresh for
 * each one.
 */
#pragma once
// A headless screen with one active dialog window, fresh control tables, the test clock and
// recording stand-ins for the control kinds' painters and switch routines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desk/dialog_windows.h"
#include "dialog_window_support.h"
#include "platform/host/headless.h"
#include "platform/sys/clock.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "ui/control_paint.h"
#include "ui/control_paint_hooks.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_pointer.h"
#include "ui/tooltips.h"

namespace loop_test {

// What the recording procedures saw, one line per call ("DrawButton 3 0").
inline std::vector<std::string> Calls;
inline std::string EditResult = "42";

inline void Record(const std::string& line) { Calls.push_back(line); }

// Resets the whole table before filling it, so an entry that one test replaced or cleared does not
// carry over to the next.
inline void InstallRecorders() {
    ControlKindProcs = {};
    auto& p = ControlKindProcs;
    // These painters ignore the device context and draw nothing. A test can compare order and slot
    // numbers without looking at pixels, and pixels that do change were drawn by other code.
    p.DrawSpinField = [](plat::Dc&, int s) { Record("DrawSpinField " + std::to_string(s)); };
    p.DrawEditField = [](plat::Dc&, int s) { Record("DrawEditField " + std::to_string(s)); };
    p.DrawSlider = [](plat::Dc&, int s) { Record("DrawSlider " + std::to_string(s)); };
    p.DrawGroupBox = [](plat::Dc&, int s) { Record("DrawGroupBox " + std::to_string(s)); };
    p.DrawSeparator = [](plat::Dc&, int s) { Record("DrawSeparator " + std::to_string(s)); };
    p.DrawLabel = [](plat::Dc&, int s) { Record("DrawLabel " + std::to_string(s)); };
    p.DrawPicture = [](plat::Dc&, int s) { Record("DrawPicture " + std::to_string(s)); };
    p.DrawColorMapBar = [](plat::Dc&, int s) { Record("DrawColorMapBar " + std::to_string(s)); };
    p.DrawDial = [](plat::Dc&, int s) { Record("DrawDial " + std::to_string(s)); };
    p.DrawButton = [](plat::Dc&, int s, int st) { Record("DrawButton " + std::to_string(s) + " " + std::to_string(st)); };
    // The log line gives slot, part and state in that order.
    p.DrawSpinArrows = [](plat::Dc&, int s, int part, int st) {
        Record("DrawSpinArrows " + std::to_string(s) + " " + std::to_string(part) + " " + std::to_string(st));
    };
    p.DrawPressedBorder = [](plat::Dc&, int s, int st) {
        Record("DrawPressedBorder " + std::to_string(s) + " " + std::to_string(st));
    };
    // Packs the point into one number so a test can see which coordinates arrived: x 12 and y 34
    // give 12034. It adds nothing to Calls.
    p.DialValueAt = [](int, int x, int y) { return static_cast<double>(x * 1000 + y); };
    // The slot comes before the device context here, unlike in the painters above. The two bools
    // print as 1 or 0, so "DrawImageButton 5 1 1 0" means slot 5, state 1, pressed, not hovered.
    p.DrawImageButton = [](int s, plat::Dc&, int st, bool pressed, bool hovered) {
        Record("DrawImageButton " + std::to_string(s) + " " + std::to_string(st) + " " + std::to_string(pressed) + " " +
               std::to_string(hovered));
    };
    p.EditFieldText = [](plat::WindowId, int s) {
        Record("EditFieldText " + std::to_string(s));
        return EditResult;
    };
    // The bool is left out of the log here and in ToggleButton, so these lines show that the call
    // was made but not which value it carried.
    p.SetOptionButton = [](int s, bool) { Record("SetOptionButton " + std::to_string(s)); };
    p.ToggleButton = [](int s, bool) { Record("ToggleButton " + std::to_string(s)); };
    p.FlashButton = [](int s) { Record("FlashButton " + std::to_string(s)); };
}

// Puts every global of the loop, the hover, the pointer and the tool tips back to its start.
inline void ResetToolkitState() {
    DialogLoopState = 0;
    DialogCommand = 0;
    DialogCloseRequested = 0;
    KeyMessage = 0;
    KeyCode = 0;
    KeepKeyEvent = 0;
    CursorPos = {0, 0};
    ControlPressActive = 0;
    TrackedSlot = 0;
    TrackedWindow = 0;
    PressedDrawn = 0;
    RepeatCount = 0;
    LastRepeatTick = 0;
    RepeatDelay = 0;
    ButtonHeldOutside = 0;
    HoverShown = 0;
    HoverSlot = 0;
    HoverWindow = 0;
    MousePointerShape = 0;
    SpecialCursorShown = 0;
    TooltipPending = 0;
    TooltipShown = 0;
    TooltipSlot = 0;
    TooltipTime = 0;
    // Lies far before the test clock's start, whereas 0 could pass for a real hiding time.
    TooltipHideTime = -1e9;
    TooltipLastSlot = 0;
    TooltipBox = 0;
    TooltipWindow = 0;
    MainWindow = DialogWindowHandle = Win5Handle = Win8Handle = 0;
    Win4DialogId = 0;
    FieldValue = 0;
    FieldText.clear();
    ControlCommand = 0;
    ControlPartHit = 0;
}

class ToolkitTest : public ::testing::Test {
protected:
    // The host must exist before the window is made, and the tables must be fresh before a control
    // is claimed. Calls is cleared again after RunUntilIdle, which drops whatever was logged while
    // the new window was activated and painted.
    void SetUp() override {
        host_ = std::make_unique<plat::HeadlessHost>(1280, 1024);
        // Starts well above 0, so the zeroes that ResetToolkitState puts in the tick and time
        // globals lie in the past.
        plat::SetTestClock(true, 100000);
        InitControlTables();
        ResetToolkitState();
        InstallRecorders();
        Calls.clear();
        EditResult = "42";
        win_ = ui_test_support::MakeDialogWindow({100, 100, 600, 500}, "dialog");
        plat::ActivateWindow(win_);
        MainWindow = win_;
        DialogWindowHandle = win_;
        host_->RunUntilIdle();
        Calls.clear();
    }
    // The globals let go of their window handles while the host still exists; the host itself goes
    // last.
    void TearDown() override {
        ControlKindProcs = {};
        ResetToolkitState();
        plat::SetTestClock(false);
        host_.reset();
    }

    // A control made the way the creators make it, with its rectangle (inclusive).
    int Make(int kind, int command, int l, int t, int r, int b, const std::string& caption = "", int flags = 0,
             plat::WindowId window = 0) {
        // Window 0 stands for win_. The tables hold 16-bit coordinates and flags, hence the casts
        // below.
        const int s = ClaimControlSlot(window ? window : win_, command, kind);
        ControlLeft[s] = static_cast<std::int16_t>(l);
        ControlTop[s] = static_cast<std::int16_t>(t);
        ControlRight[s] = static_cast<std::int16_t>(r);
        ControlBottom[s] = static_cast<std::int16_t>(b);
        ControlCaption[s] = caption;
        ControlFlags[s] = static_cast<std::int16_t>(flags);
        ControlValue[s] = 0;
        return s;
    }
    // A spin field: caption box l..l+39, value box l+40..l+79, arrows l+80..l+99 (upper rows
    // t+1..t+9, lower t+10..t+19).
    int MakeSpin(int command, int l, int t, const std::string& value, double step,
                 const std::string& caption = "Size") {
        // MakeField lets the value box run to l+99, so its right edge is pulled back to l+79 to
        // make room for the arrows. With l = 10 the value box is 50..89 and the arrows are
        // 90..109.
        const int s = MakeField(KindSpinField, command, l, t, value, caption);
        ControlValueRight[s] = static_cast<std::int16_t>(l + 79);
        auto& d = ControlDetailTable[s];
        d.Step = step;
        d.SpinnerLeft = l + 80;
        d.SpinnerRight = l + 99;
        d.UpArrowTop = t + 1;
        d.UpArrowBottom = t + 9;
        d.DownArrowTop = t + 10;
        d.DownArrowBottom = t + 19;
        return s;
    }
    // Both edges are inclusive, so the field is 100 wide and 21 high.
    int MakeField(int kind, int command, int l, int t, const std::string& value, const std::string& caption = "Name") {
        const int s = Make(kind, command, l, t, l + 99, t + 20, caption);
        ControlCaptionLeft[s] = static_cast<std::int16_t>(l);
        ControlCaptionRight[s] = static_cast<std::int16_t>(l + 39);
        ControlValueLeft[s] = static_cast<std::int16_t>(l + 40);
        ControlValueRight[s] = static_cast<std::int16_t>(l + 99);
        ControlValueText[s] = value;
        return s;
    }

    // Controls are laid out in client coordinates but the host's mouse calls take screen
    // coordinates. The helpers below convert first, then run the host until idle so the event has
    // been handled when they return.
    plat::Point Screen(int x, int y) const { return plat::ClientToScreen(win_, plat::Point{x, y}); }
    void MoveTo(int x, int y) {
        const auto p = Screen(x, y);
        host_->MouseMove(p.x, p.y);
        host_->RunUntilIdle();
    }
    void Press(int x, int y, int button = 1) {
        const auto p = Screen(x, y);
        host_->MouseDown(button, p.x, p.y);
        host_->RunUntilIdle();
    }
    void Release(int x, int y, int button = 1) {
        const auto p = Screen(x, y);
        host_->MouseUp(button, p.x, p.y);
        host_->RunUntilIdle();
    }
    // The mouse helpers do not poll by themselves, so a test can check the state between an event
    // and the loop's reaction to it.
    bool Poll() { return PollControls(win_); }
    static void Advance(int ms) { plat::AdvanceTestClock(ms); }
    // Compares whole lines: "DrawButton 3" does not match a logged "DrawButton 3 1".
    static bool Logged(const std::string& line) {
        for (const auto& c : Calls)
            if (c == line) return true;
        return false;
    }

    std::unique_ptr<plat::HeadlessHost> host_;
    plat::WindowId win_ = 0;
};

}  // namespace loop_test
