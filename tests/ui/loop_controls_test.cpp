/*
 * Drives the controls with simulated mouse, keys and clock and checks what they report. Press,
 * MoveTo, Release and Advance only change the input; the next Poll acts on it and returns true
 * when a control has something to report. The report itself lies in shared variables:
 * ControlCommand, ControlPartHit and FieldValue or FieldText. Calls records the drawing and action
 * routines as text, so tests clear it before the step they want to examine. Later tests go through
 * the key handler, whole dialog turns, the hover highlight and the pointer shape.
 */
#include <cstdio>

#include "animation/playback_state.h"
#include "loop_test_support.h"
#include "platform/gfx/dc.h"
#include "platform/ui/keys.h"
#include "ui/colormap_bar.h"
#include "ui/draw_primitives.h"
#include "ui/ui_palette.h"

namespace loop_test {
namespace {

using LoopTest = ToolkitTest;

// The %g format writes whole numbers without a decimal point, so 6.0 becomes "6", like the
// starting text "5" of the field.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Holds the upper arrow of a spin field showing 5 (step 1) and polls every millisecond; the
// dialog writes each reported value back. Returns the milliseconds between reports.
TEST_F(LoopTest, HeldSpinArrowRepeatsAtOnceThenAfter400ThenAt80And40) {
    const int s = MakeSpin(7, 20, 20, "5", 1);
    // With the field made at 20, 20, the point 105, 25 lies on the upper arrow (part 2) and 105,
    // 35 on the lower one (part 0).
    Press(105, 25);
    ASSERT_TRUE(Poll());
    EXPECT_EQ(FieldValue, 6);
    EXPECT_EQ(ControlCommand, 7);
    EXPECT_EQ(ControlPartHit, 2);
    // The logged line holds the slot, the part and the state, where 0 is pressed and 1 is normal.
    EXPECT_TRUE(Logged("DrawSpinArrows " + std::to_string(s) + " 2 0"));
    // A poll reports the new value but does not store it in the field. Without this line the next
    // report would start from "5" again and give 6 once more.
    ControlValueText[s] = Number(FieldValue);
    EXPECT_FALSE(Poll());

    std::vector<int> gaps;
    std::vector<double> values;
    int since = 0;
    // In 1800 ms there is room for one gap of 401, ten of 81 (up to 1211 ms) and fourteen of 41
    // (up to 1785 ms), 25 in all, so the three speeds are reached.
    for (int ms = 1; ms <= 1800; ++ms) {
        Advance(1);
        ++since;
        if (Poll()) {
            gaps.push_back(since);
            values.push_back(FieldValue);
            ControlValueText[s] = Number(FieldValue);
            since = 0;
        }
    }
    // Reports come when strictly more than the delay has passed.
    ASSERT_GE(gaps.size(), 14u);
    // The first report came before the loop, so gaps[0] is the wait between reports one and two,
    // and values[0] is 7.
    EXPECT_EQ(gaps[0], 401);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(gaps[i], 81) << "report " << i + 2;
    for (std::size_t i = 11; i < gaps.size(); ++i) EXPECT_EQ(gaps[i], 41) << "report " << i + 2;
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], 7 + static_cast<double>(i));

    // Releasing ends the press without a report and draws the arrow normal again.
    Release(105, 25);
    Calls.clear();
    EXPECT_FALSE(Poll());
    EXPECT_EQ(ControlPressActive, 0);
    EXPECT_TRUE(Logged("DrawSpinArrows " + std::to_string(s) + " 2 1"));
}

TEST_F(LoopTest, LowerArrowSubtractsAndEmptyValueLeavesFieldValue) {
    const int s = MakeSpin(7, 20, 20, "2.5", 0.5);
    Press(105, 35);
    ASSERT_TRUE(Poll());
    EXPECT_DOUBLE_EQ(FieldValue, 2.0);
    EXPECT_EQ(ControlPartHit, 0);
    Release(105, 35);
    // The poll after a release ends the press. Many tests here do the same before the next Press,
    // so that the new press is taken as a fresh one.
    Poll();

    ControlValueText[s].clear();
    // With an empty value there is nothing to add the step to. The poll still reports the arrow,
    // but FieldValue keeps what it held, here -3, so the dialog has to go by ControlPartHit.
    FieldValue = -3;
    Press(105, 35);
    ASSERT_TRUE(Poll());  // the dialog reads the part
    EXPECT_EQ(FieldValue, -3);
    EXPECT_EQ(ControlPartHit, 0);
}

TEST_F(LoopTest, MovingOffAnArrowStopsReportsAndMovingBackResumes) {
    const int s = MakeSpin(7, 20, 20, "5", 1);
    Press(105, 25);
    ASSERT_TRUE(Poll());
    MoveTo(105, 35);  // onto the other arrow: not the tracked part
    Calls.clear();
    // Time keeps running while the cursor is off the arrow. The 400 ms are therefore over when it
    // comes back, and the first poll there reports without a further wait.
    Advance(500);
    EXPECT_FALSE(Poll());
    EXPECT_TRUE(Logged("DrawSpinArrows " + std::to_string(s) + " 2 1"));
    EXPECT_EQ(ControlPressActive, 1);
    MoveTo(105, 25);
    Calls.clear();
    EXPECT_TRUE(Poll());  // more than 400 ms since the last report
    EXPECT_TRUE(Logged("DrawSpinArrows " + std::to_string(s) + " 2 0"));
    // The report at the press and the one after coming back make 2; a restarted repeat would have
    // counted from the beginning.
    EXPECT_EQ(RepeatCount, 2);  // not restarted
}

// A button reports on release, unlike a spin arrow, which reports at the press. Moving off draws
// it normal, and a release out there ends the press without a command.
TEST_F(LoopTest, ButtonReportsOnlyWhenReleasedOverIt) {
    const int b = Make(KindButton, 30, 50, 50, 120, 70, "OK");
    Press(60, 60);
    EXPECT_FALSE(Poll());
    EXPECT_TRUE(Logged("DrawButton " + std::to_string(b) + " 0"));
    MoveTo(200, 200);
    Calls.clear();
    EXPECT_FALSE(Poll());
    EXPECT_TRUE(Logged("DrawButton " + std::to_string(b) + " 1"));
    Release(200, 200);
    EXPECT_FALSE(Poll());
    EXPECT_EQ(ControlPressActive, 0);

    Press(60, 60);
    EXPECT_FALSE(Poll());
    Advance(1000);
    EXPECT_FALSE(Poll());  // held: nothing yet
    Release(60, 60);
    Calls.clear();
    ASSERT_TRUE(Poll());
    EXPECT_EQ(ControlCommand, 30);
    EXPECT_EQ(ControlPartHit, 4);
    EXPECT_TRUE(Logged("DrawButton " + std::to_string(b) + " 1"));
    // One release gives one report; the next poll finds nothing left to tell.
    EXPECT_FALSE(Poll());
}

// A colour-map bar made by its creator registers no command number, and a click on it
// reports nothing to the dialog.
TEST_F(LoopTest, ColourMapBarRegistersNoCommandAndTakesNoClick) {
    const int bar = CreateColorMapBar(win_, 50, 50, 100, 20, nullptr);
    ASSERT_NE(bar, 0);
    const int entry = ControlRegistryEntry(bar);
    // The slot and the registry entry are separate indexes, and each is checked against 0 before
    // it is used to look something up.
    ASSERT_NE(entry, 0);
    EXPECT_EQ(ControlRegistry[entry][RegistryKind], KindColorMapBar);
    EXPECT_EQ(ControlRegistry[entry][RegistryCommand], 0);
    Press(60, 60);
    EXPECT_FALSE(Poll());
    Release(60, 60);
    EXPECT_FALSE(Poll());
    EXPECT_EQ(ControlCommand, 0);
}

TEST_F(LoopTest, ReleasedCheckBoxAndOptionButtonSwitchThemselves) {
    const int check = Make(KindButton, 31, 50, 50, 150, 65, "Grid", 0x40);
    const int option = Make(KindButton, 32, 50, 80, 150, 95, "One", 0x04);
    Press(60, 55);
    Poll();
    Release(60, 55);
    Calls.clear();
    ASSERT_TRUE(Poll());
    EXPECT_EQ(ControlCommand, 31);
    // The whole list is compared, so the release may log the toggle and nothing else, such as a
    // separate DrawButton. Style 0x40 leads to ToggleButton and 0x04 to SetOptionButton.
    EXPECT_EQ(Calls, std::vector<std::string>{"ToggleButton " + std::to_string(check)});
    Press(60, 85);
    Poll();
    Release(60, 85);
    Calls.clear();
    ASSERT_TRUE(Poll());
    EXPECT_EQ(ControlCommand, 32);
    EXPECT_EQ(Calls, std::vector<std::string>{"SetOptionButton " + std::to_string(option)});
}

TEST_F(LoopTest, PressStartedOffTheControlsNeverPressesAButton) {
    Make(KindButton, 30, 50, 50, 120, 70, "OK");
    Press(300, 300);
    EXPECT_FALSE(Poll());
    // The flag stays set until the mouse button is up. It keeps a press that began on empty ground
    // from turning into a button press when the cursor is dragged onto one.
    EXPECT_EQ(ButtonHeldOutside, 1);
    MoveTo(60, 60);
    EXPECT_FALSE(Poll());
    Release(60, 60);
    EXPECT_FALSE(Poll());
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(ButtonHeldOutside, 0);
    // The right button does not press either.
    Press(60, 60, plat::kRightButton);
    EXPECT_FALSE(Poll());
    EXPECT_TRUE(Calls.empty());
}

TEST_F(LoopTest, FieldsAreHitOnlyRightOfTheCaptionAndWhenEnabled) {
    const int spin = MakeSpin(7, 20, 20, "5", 1);
    const int text = MakeField(KindTextField, 8, 20, 60, "old");
    const int number = MakeField(KindNumericField, 9, 20, 100, "");

    Press(30, 25);  // the spin field's caption
    EXPECT_FALSE(Poll());
    Release(30, 25);
    Poll();
    EXPECT_TRUE(Calls.empty());

    Press(70, 25);  // its value box opens the edit box
    // EditResult is the text the edit box hands back, so it has to be set before the poll that
    // opens the box.
    EditResult = "12.5";
    ASSERT_TRUE(Poll());
    EXPECT_EQ(FieldValue, 12.5);
    EXPECT_EQ(ControlPartHit, 3);
    EXPECT_EQ(ControlCommand, 7);
    EXPECT_TRUE(Logged("EditFieldText " + std::to_string(spin)));
    Release(70, 25);
    Poll();

    // The point lies in the value box, so only the disabled state can be what stops the edit box
    // from opening.
    ControlEnabled[text] = 0;
    Calls.clear();
    Press(80, 65);
    EXPECT_FALSE(Poll());
    EXPECT_TRUE(Calls.empty());
    Release(80, 65);
    Poll();
    ControlEnabled[text] = 1;
    EditResult = "new name";
    Press(80, 65);
    ASSERT_TRUE(Poll());
    // A text field hands its result over in FieldText, where the spin and numeric fields use
    // FieldValue.
    EXPECT_EQ(FieldText, "new name");
    EXPECT_EQ(ControlCommand, 8);
    Release(80, 65);
    Poll();

    // A numeric field opens its edit box even with an empty value; text without a number gives 0.
    EditResult = "abc";
    // Starts from a value other than 0, so that the 0 below can only have been written by the
    // poll.
    FieldValue = 99;
    Press(80, 105);
    ASSERT_TRUE(Poll());
    EXPECT_EQ(FieldValue, 0);
    EXPECT_TRUE(Logged("EditFieldText " + std::to_string(number)));
}

TEST_F(LoopTest, HiddenControlsAreNotHit) {
    const int b = Make(KindButton, 30, 50, 50, 120, 70, "OK");
    // The label covers the same point, so the test also shows that a label does not answer a press
    // in place of the hidden button.
    Make(KindLabel, 0, 40, 40, 200, 80, "label over it");
    ControlDetailTable[b].Hidden = 1;
    Press(60, 60);
    EXPECT_FALSE(Poll());
    EXPECT_TRUE(Calls.empty());
}

TEST_F(LoopTest, KnobDragFollowsTheCursorBeyondTheSliderAndStopsAtTheEnds) {
    const int s = Make(KindSlider, 40, 20, 200, 129, 207);
    // The press at x = 25 counts as on the knob because KnobX is 21; other tests move the knob by
    // setting this field alone.
    auto& d = ControlDetailTable[s];
    d.SliderMin = 0;
    d.SliderMax = 10;
    d.SliderValue = 0;
    d.TrackLength = 101;
    d.KnobX = 21;
    d.Step = 1;
    d.SliderStyle = 0;
    Press(25, 203);
    ASSERT_TRUE(Poll());
    EXPECT_EQ(ControlPartHit, 8);
    // x = knob half (5) + left + 1 + 50 is the middle of the travel.
    MoveTo(5 + 21 + 50, 190);
    // x = 76 less the half knob and the left edge of the track leaves 50 of 101 pixels, which
    // gives 5 on the scale from 0 to 10. The y of 190 is above the slider's rows 200 to 207, so
    // once the knob is held the cursor's height does not matter.
    ASSERT_TRUE(Poll());
    EXPECT_EQ(FieldValue, 5);
    MoveTo(400, 203);
    ASSERT_TRUE(Poll());
    // Positions beyond the track are limited to its ends: x = 400 gives the maximum and x = 2 the
    // minimum.
    EXPECT_EQ(FieldValue, 10);
    MoveTo(2, 250);
    ASSERT_TRUE(Poll());
    EXPECT_EQ(FieldValue, 0);
    Release(2, 250);
    EXPECT_FALSE(Poll());
}

TEST_F(LoopTest, TrackClicksStepTheSliderAndRepeat) {
    const int s = Make(KindSlider, 40, 20, 200, 129, 207);
    auto& d = ControlDetailTable[s];
    d.SliderMin = 0;
    d.SliderMax = 10;
    // This value is never written back by the test, so both clicks start from 9.6: one up gives
    // 10.6, limited to 10, and one down gives 8.6, rounded to 9.
    d.SliderValue = 9.6;
    d.TrackLength = 101;
    d.KnobX = 100;
    d.Step = 1;
    d.SliderStyle = 0;
    Press(115, 203);  // right of the knob
    ASSERT_TRUE(Poll());
    EXPECT_EQ(ControlPartHit, 7);
    EXPECT_EQ(FieldValue, 10);  // limited to the maximum
    Release(115, 203);
    Poll();
    Press(50, 203);  // left of the knob
    ASSERT_TRUE(Poll());
    EXPECT_EQ(ControlPartHit, 6);
    EXPECT_EQ(FieldValue, 9);  // 8.6 rounded
    // One millisecond more than the first repeat delay of 400, as for the spin arrows.
    Advance(401);
    EXPECT_TRUE(Poll());
}

TEST_F(LoopTest, DialReportsEveryTurnWhileTheCursorIsInside) {
    const int dial = Make(KindDial, 50, 300, 20, 360, 80, "Angle");
    Press(310, 30);
    ASSERT_TRUE(Poll());
    EXPECT_EQ(ControlPartHit, 5);
    // The expected value packs the cursor position as x * 1000 + y, so 310, 30 gives 310030 and
    // shows which point the dial was given.
    EXPECT_EQ(FieldValue, 310 * 1000 + 30);
    EXPECT_TRUE(Logged("DrawPressedBorder " + std::to_string(dial) + " 0"));
    // A dial has no repeat delay: a second poll reports again although neither the clock nor the
    // cursor has moved.
    EXPECT_TRUE(Poll());
    MoveTo(400, 30);
    Calls.clear();
    EXPECT_FALSE(Poll());
    EXPECT_TRUE(Logged("DrawPressedBorder " + std::to_string(dial) + " 1"));
    MoveTo(320, 40);
    // Coming back inside resumes the reports without a new press, since the mouse button was held
    // all along.
    ASSERT_TRUE(Poll());
    EXPECT_EQ(FieldValue, 320 * 1000 + 40);
}

// ---- keyboard ----

TEST_F(LoopTest, EnterChoosesTheFirstEnabledDefaultButton) {
    const int off = Make(KindButton, 61, 10, 10, 60, 30, "Off", 8);
    const int ok = Make(KindButton, 62, 70, 10, 120, 30, "OK", 8);
    // This default button belongs to another window. It must not be chosen even when the two in
    // win_ are disabled, which the second half of the test relies on.
    Make(KindButton, 63, 130, 10, 180, 30, "Other", 8, plat::CreateWindow({}));
    ControlEnabled[off] = 0;
    KeyMessage = plat::kMsgChar;
    KeyCode = 13;
    // Starting from 5 shows that both results are written in either case: 273 with the command
    // when a control is chosen, 0 with -1 when none is.
    std::int16_t state = 5, command = 5;
    HandleControlKeys(win_, state, command);
    EXPECT_EQ(state, 273);
    EXPECT_EQ(command, 62);
    EXPECT_EQ(Calls, std::vector<std::string>{"FlashButton " + std::to_string(ok)});

    ControlEnabled[ok] = 0;
    HandleControlKeys(win_, state, command);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(command, -1);
}

TEST_F(LoopTest, AcceleratorLetterChoosesTheFirstControlCreated) {
    const int save = Make(KindButton, 71, 10, 10, 60, 30, "&Save");
    // Shares the letter S with the button before it. The earlier one wins while it is enabled, and
    // at the end of the test, with that one disabled, the letter goes to this button.
    Make(KindButton, 72, 70, 10, 120, 30, "&Stop");
    const int check = Make(KindButton, 73, 10, 40, 60, 60, "&Grid", 0x40);
    const int option = Make(KindButton, 74, 10, 70, 60, 90, "&Left", 0x04);
    Make(KindLabel, 0, 10, 100, 60, 120, "&Xlabel");
    KeyMessage = plat::kMsgChar;
    struct Case {
        int key;
        std::int16_t state, command;
        std::string call;
    };
    // Letters match in either case. The expected call depends on the kind of button: a plain one
    // flashes, a check box toggles and an option button is set.
    const std::vector<Case> cases = {
        {'s', 273, 71, "FlashButton " + std::to_string(save)},
        {'S', 273, 71, "FlashButton " + std::to_string(save)},
        {'g', 273, 73, "ToggleButton " + std::to_string(check)},
        {'L', 273, 74, "SetOptionButton " + std::to_string(option)},
        {'x', 0, -1, ""},  // labels take no accelerator
        {'q', 0, -1, ""},
    };
    for (const Case& c : cases) {
        Calls.clear();
        KeyCode = c.key;
        std::int16_t state = 0, command = 0;
        HandleControlKeys(win_, state, command);
        EXPECT_EQ(state, c.state) << static_cast<char>(c.key);
        EXPECT_EQ(command, c.command) << static_cast<char>(c.key);
        if (c.call.empty())
            EXPECT_TRUE(Calls.empty());
        else
            EXPECT_EQ(Calls, std::vector<std::string>{c.call});
    }
    ControlEnabled[save] = 0;
    KeyCode = 's';
    std::int16_t state = 0, command = 0;
    HandleControlKeys(win_, state, command);
    EXPECT_EQ(command, 72);
}

TEST_F(LoopTest, AcceleratorOfAFieldOpensItsEditBoxOnTheNextPoll) {
    const int field = MakeSpin(81, 20, 20, "5", 1, "&Width");
    KeyMessage = plat::kMsgChar;
    KeyCode = 'w';
    std::int16_t state = 0, command = 0;
    HandleControlKeys(win_, state, command);
    // The key is taken, as state 273 says, but there is no command yet. KeepKeyEvent carries the
    // key over to the next poll, which opens the edit box, reports the command and clears the
    // flag.
    EXPECT_EQ(state, 273);
    EXPECT_EQ(command, -1);
    EXPECT_EQ(KeepKeyEvent, 1);
    EXPECT_TRUE(Calls.empty());
    EditResult = "17";
    ASSERT_TRUE(Poll());
    EXPECT_EQ(Calls, std::vector<std::string>{"EditFieldText " + std::to_string(field)});
    EXPECT_EQ(FieldValue, 17);
    EXPECT_EQ(ControlCommand, 81);
    EXPECT_EQ(ControlPartHit, 3);
    EXPECT_EQ(KeepKeyEvent, 0);
}

// ---- the loop turn ----

TEST_F(LoopTest, DialogLoopRunsUntilItsHandlerEndsIt) {
    Make(KindButton, 100, 50, 50, 120, 70, "OK");
    Make(KindButton, 101, 150, 50, 220, 70, "Apply");
    std::vector<int> commands;
    int prepared = 0;
    DialogLoopSpec spec;
    spec.window = win_;
    spec.closeCommand = 999;
    spec.prepare = [&] { ++prepared; };
    spec.handler = [&] {
        commands.push_back(DialogCommand);
        // The handler is the one to end the loop, by setting DialogLoopState to 0; a command on
        // its own does not.
        if (DialogCommand == 100) DialogLoopState = 0;
    };
    const auto apply = Screen(160, 60), ok = Screen(60, 60);
    // Both clicks are queued before the loop starts, in screen coordinates. The last has to be the
    // OK button, as its command is what lets RunDialogLoop return.
    host_->Click(apply.x, apply.y);
    host_->Click(ok.x, ok.y);
    RunDialogLoop(spec);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(commands, (std::vector<int>{101, 100}));
}

TEST_F(LoopTest, CloseRequestAndKeysBecomeCommandsOfTheTurn) {
    Make(KindButton, 100, 50, 50, 120, 70, "&OK", 8);
    DialogLoopSpec spec;
    spec.window = win_;
    spec.closeCommand = 999;
    std::vector<int> commands;
    spec.handler = [&] { commands.push_back(DialogCommand); };
    // A pending close request reaches the handler as the spec's closeCommand, here 999, and the
    // turn clears the flag so that it is delivered once.
    DialogCloseRequested = 1;
    EXPECT_TRUE(RunDialogTurn(spec, true));
    EXPECT_EQ(DialogCloseRequested, 0);
    KeyMessage = plat::kMsgChar;  // as the key preview leaves it during the turn
    KeyCode = 13;
    KeepKeyEvent = 1;             // keeps the key event through the turn's start
    TrackedSlot = 0;
    EXPECT_TRUE(RunDialogTurn(spec, true));
    EXPECT_EQ(commands, (std::vector<int>{999, 100}));
}

// ---- hover and pointer ----

TEST_F(LoopTest, HoverHighlightFollowsTheCursorAndARepaintRemovesIt) {
    const int img = Make(KindButton, 90, 50, 50, 80, 80, "", 2);
    MoveTo(60, 60);
    Poll();
    EXPECT_EQ(HoverShown, 1);
    // The last number in the logged line is the highlight: 1 draws it and 0 takes it away.
    EXPECT_EQ(Calls, std::vector<std::string>{"DrawImageButton " + std::to_string(img) + " 1 0 1"});
    Calls.clear();
    Poll();
    EXPECT_TRUE(Calls.empty());  // stays
    MoveTo(200, 200);
    Poll();
    EXPECT_EQ(HoverShown, 0);
    EXPECT_EQ(Calls, std::vector<std::string>{"DrawImageButton " + std::to_string(img) + " 1 0 0"});

    MoveTo(60, 60);
    Poll();
    EXPECT_EQ(HoverShown, 1);
    // A repaint draws the control without its highlight, so HoverShown has to be cleared with it.
    // Otherwise the next poll would take the highlight as still drawn and leave it missing.
    DrawControls(win_);
    EXPECT_EQ(HoverShown, 0);
    Poll();
    EXPECT_EQ(HoverShown, 1);  // drawn again while the cursor is still there
}

TEST_F(LoopTest, TextButtonIsUnderlinedAndDialFramedWhileHovered) {
    // Fills the window with a colour the controls do not use, so that a pixel nobody has drawn on
    // can be recognised.
    plat::WindowDC(win_).FillRectColor({0, 0, 400, 300}, RgbColor(1, 1, 1));
    const int text = Make(KindButton, 95, 50, 50, 120, 65, "More", 0x100);
    const int dial = Make(KindDial, 96, 200, 50, 240, 90, "Angle");
    // With these two values the underline is expected in the palette's button text colour and is
    // removed in the face colour, so they select the default colours.
    ControlDetailTable[text].TextColor = -1;
    ControlDetailTable[text].BackColor = 0xFFFFFFFFu;
    ControlDetailTable[text].Hidden = 0;
    const auto px = [&](int x, int y) { return plat::GetWindowPixel(win_, x, y); };
    const auto ink = plat::PixelFromColor(UiColor(UiButtonTextRgb));
    const auto face = plat::PixelFromColor(UiColor(UiFaceRgb));
    MoveTo(60, 55);
    Poll();
    // The underline lies on the button's bottom row and includes both ends, from 50 to 120; x =
    // 121 has to stay untouched.
    for (int x = 50; x <= 120; ++x) EXPECT_EQ(px(x, 65), ink) << x;
    EXPECT_EQ(px(121, 65), plat::PixelRgb(1, 1, 1));
    MoveTo(210, 60);
    // Going straight from one control to another takes two polls: the first only removes the old
    // highlight and the second draws the new one.
    Poll();  // leaves the text button
    EXPECT_EQ(px(50, 65), face);
    EXPECT_EQ(px(120, 65), face);
    Poll();  // and frames the dial one pixel inside
    EXPECT_EQ(px(201, 51), face);
    EXPECT_EQ(px(239, 89), face);
    EXPECT_EQ(px(220, 70), plat::PixelRgb(1, 1, 1));
    MoveTo(300, 200);
    Poll();
    // Leaving the dial must put back its raised border, light at the top left and dark at the
    // bottom right, not just fill the frame with the face colour.
    EXPECT_EQ(px(201, 51), plat::PixelFromColor(UiColor(UiHighlightRgb)));  // raised border back
    EXPECT_EQ(px(239, 89), plat::PixelFromColor(UiColor(UiShadowRgb)));
    (void)dial;
}

// Each of the three buttons fails for a different reason: the first has no image style, the second
// is disabled and the third is an option button that is already on. The x values 20, 60 and 100
// fall into one button each.
TEST_F(LoopTest, NoHoverOnPlainButtonsDisabledOnesOrOptionsThatAreOn) {
    const int plain = Make(KindButton, 91, 10, 10, 40, 40, "Plain");
    const int off = Make(KindButton, 92, 50, 10, 80, 40, "", 2);
    const int on = Make(KindButton, 93, 90, 10, 120, 40, "", 2 | 4);
    ControlEnabled[off] = 0;
    ControlValue[on] = 1;
    for (int x : {20, 60, 100}) {
        MoveTo(x, 20);
        Poll();
        EXPECT_EQ(HoverShown, 0) << x;
    }
    (void)plain;
}

TEST_F(LoopTest, PointerIsAnIBeamOverValueBoxesAndSizingArrowsOverKnobs) {
    MakeField(KindTextField, 8, 20, 60, "abc");
    const int slider = Make(KindSlider, 40, 20, 200, 129, 207);
    ControlDetailTable[slider].KnobX = 50;
    struct Case {
        int x, y, shape;
    };
    // Shape 1 belongs to the value box, 4 to the knob and 0 to the rest. The point 70, 60 lies on
    // the field's top row and still gives 0, so the edge does not count as part of the value box.
    for (const Case& c : std::vector<Case>{{70, 70, 1}, {30, 70, 0}, {70, 60, 0}, {55, 203, 4}, {70, 203, 0}}) {
        MoveTo(c.x, c.y);
        UpdateControlPointer(win_);
        EXPECT_EQ(MousePointerShape, c.shape) << c.x << "," << c.y;
        EXPECT_EQ(static_cast<int>(plat::GetWindowCursor(win_)), c.shape);
    }
    // The animation editor's panel 2 takes the sizing arrows too.
    Win4DialogId = 35;
    // The rectangle includes its right and bottom edges: 260, 150 still gives the sizing arrows
    // and 261, 150 does not.
    PanelRect[2] = {200, 100, 260, 150};
    for (const Case& c : std::vector<Case>{{200, 100, 4}, {260, 150, 4}, {261, 150, 0}, {70, 70, 1}}) {
        MoveTo(c.x, c.y);
        UpdateControlPointer(win_);
        EXPECT_EQ(MousePointerShape, c.shape) << c.x << "," << c.y;
    }
    // PanelRect is shared, so it is emptied to keep this panel from changing the pointer in a
    // later test.
    PanelRect[2] = {0, 0, 0, 0};
}

TEST_F(LoopTest, PointerKeepsItsShapeWhileTheAnimationPlays) {
    MakeField(KindTextField, 8, 20, 60, "abc");
    MoveTo(30, 70);
    UpdateControlPointer(win_);
    ASSERT_EQ(MousePointerShape, 0);
    // While this is set the pointer update changes nothing, so the shape stays 0 over the value
    // box. Once it is cleared, the same call gives 1 without the cursor having moved.
    AnimPlaying = 1;
    MoveTo(70, 70);  // over the value box
    UpdateControlPointer(win_);
    EXPECT_EQ(MousePointerShape, 0);
    AnimPlaying = 0;
    UpdateControlPointer(win_);
    EXPECT_EQ(MousePointerShape, 1);
}

}  // namespace
}  // namespace loop_test
