// The landscape editor driven the way a user works it, from the menu command through its loop:
// the window's size and place, its pages, the regeneration after a slider is let go, the undo
// keys, the page commands with their limits, and Build with its ground plane, water sphere,
// camera and scene undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../shell/dialog_fixture.h"
#include "desk/command_ids.h"
#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "environment/ground_plane.h"
#include "environment/sky_values.h"
#include "generators/generator_settings.h"
#include "generators/landscape_editor.h"
#include "generators/landscape_file.h"
#include "generators/landscape_library.h"
#include "generators/landscape_state.h"
#include "generators/landscape_undo.h"
#include "materials/color_range_editor.h"
#include "materials/library_settings.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "model/object_delete.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/dialogs_common.h"
#include "platform/ui/events.h"
#include "project/line_layer.h"
#include "project/project_state.h"
#include "shell/menu_commands.h"
#include "tools/camera_services.h"
#include "tools/tool_services.h"
#include "ui/char_measures.h"
#include "ui/colormap_record.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/program_windows.h"
#include "ui/sliders.h"

namespace {

// Each test queues its steps with the Then calls first and opens the editor last: the menu command
// runs the editor's own loop, and the steps play inside it. A queued step therefore runs after the
// lines written below it, up to Open. What must be seen while the window stands is copied into
// locals by ThenCheck, and the expectations follow once Open has returned. A test that does not
// close the editor by a build or the default button queues ThenEsc as its last step.
class LandscapeEditorTest : public shell_test::ShellDialogTest {
protected:
    // The landscape's values are globals that outlive a test, so they are set back after the base
    // fixture is ready. LandscapeGenerated at 0 makes the next opening generate a landscape, which
    // records the first undo step; the undo files go so that no earlier history is continued.
    void SetUp() override {
        shell_test::ShellDialogTest::SetUp();
        SetLandscapeStartValues();
        LandscapeGenerated = 0;
        LandscapePage = 0;
        DeleteLandscapeUndoFiles();
    }
    void TearDown() override {
        DeleteLandscapeUndoFiles();
        // Taken back here and not in the test that sets it, so that the real scroll bar width
        // returns even when that test stops early.
        plat::SetSystemMetricOverride(plat::Metric::VScrollWidth, std::nullopt);
        shell_test::ShellDialogTest::TearDown();
    }
    // The address and not the handle: while steps are being queued the window does not exist yet,
    // and the handle has its value only when the step runs.
    plat::WindowId* Win() { return &DialogWindowHandle; }
    void ThenEsc() { ThenKey(plat::vk::Escape, 27); }
    // A click on a button with a tip, then the pointer off it, so that the tip's times do not
    // keep the loop polling.
    void ThenClickTipped(int command) {
        Then([this, command] {
            ClickSlot(LandscapeControl(command));
            host_->MouseMove(0, 0);
        });
    }
    // Opens the editor from the menu command and plays the steps queued before.
    void Open() { RunMenuCommand(CommandLandscape); }
    // These three look the slot up at the moment of the call. LandscapeControl gives 0 for a
    // command whose page is not built, so they belong in a step that runs while the right page is
    // shown.
    static std::string Field(int command) { return ControlValueText[LandscapeControl(command)]; }
    static bool Enabled(int command) { return ControlEnabled[LandscapeControl(command)] != 0; }
    static int Value(int command) { return ControlValue[LandscapeControl(command)]; }
    // Drags a slider's knob to the track's far right or far left end.
    void ThenSlideTo(int command, bool right) {
        // The arguments are captured by copy because the step runs long after this helper has
        // returned. The slot is looked up inside the step, since the controls are made when the
        // editor opens or changes its page.
        Then([this, command, right] {
            const int slot = LandscapeControl(command);
            // Stops this step alone; the steps queued after it still run, so the editor is still
            // closed.
            ASSERT_NE(slot, 0);
            const ControlDetailRecord& d = ControlDetailTable[slot];
            const int y = (ControlTop[slot] + ControlBottom[slot]) / 2;
            const plat::Point from = SlotPoint(slot, d.KnobX + SliderKnobWidth / 2, y);
            // The drag ends 20 pixels beyond the track, so the slider has to stop at its limit and
            // the result does not hang on the track's width or on rounding.
            const plat::Point to = SlotPoint(slot, right ? ControlRight[slot] + 20 : ControlLeft[slot] - 20, y);
            host_->Drag(from.x, from.y, to.x, to.y);
            host_->MouseMove(0, 0);
        });
    }
    // Looks for the first 20 characters of the message in the boxes that were shown, so a box may
    // carry other text before or after them.
    bool Shown137() const {
        const std::string text = MessageSectionText(137, 1);
        return std::any_of(boxes_.begin(), boxes_.end(),
                           [&](const std::string& b) { return b.find(text.substr(0, 20)) != std::string::npos; });
    }
};

TEST_F(LandscapeEditorTest, WindowSizeFollowsTheFontAndTheScrollBar) {
    // The character measures are globals that other windows use too. The loop below holds only
    // EXPECT checks, which do not leave the test, so the line that puts them back is reached even
    // after a failed case.
    const int c = CharWidth, h = CharHeight;
    // A fixed scroll bar width makes the expected widths independent of the machine: the 17 is one
    // of the terms of 238 + 272 + 325 = 835 in the second case.
    plat::SetSystemMetricOverride(plat::Metric::VScrollWidth, 17);
    struct Case {
        int c, h, width, content;
    } cases[] = {
        {7, 16, 801, 511},
        // (29*8+6) + (16+256) + (24+240+40+17+4); the left column's second term, 595, wins.
        {8, 20, 835, 595},
    };
    for (const Case& k : cases) {
        CharWidth = k.c, CharHeight = k.h;
        const LandscapeEditorSize s = LandscapeEditorWindowSize();
        EXPECT_EQ(s.width, k.width);
        EXPECT_EQ(s.contentHeight, k.content);
        // With a character height of 16 the client area is 511 + 32 + 12 + 8 = 563 pixels high,
        // with 20 it is 595 + 40 + 12 + 10 = 657.
        EXPECT_EQ(s.clientHeight, k.content + 2 * k.h + 12 + k.h / 2);
    }
    CharWidth = c, CharHeight = h;
}

TEST_F(LandscapeEditorTest, FirstOpeningGeneratesOnceAndLaterOnesKeepTheirPlace) {
    plat::Rect first{}, second{};
    int steps = 0;
    // Queued before the drag, so it holds the place the editor chose for itself; the second
    // opening is measured against it.
    ThenCheck([&] {
        first = plat::GetWindowRect(DialogWindowHandle);
        steps = LandscapeUndoCount;
    });
    ThenDragCaption(Win(), 30, 20);
    ThenEsc();
    Open();
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_EQ(LandscapeGenerated, 1);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(LandscapeUndoPosition, 1);
    const LandscapeEditorSize size = LandscapeEditorWindowSize();
    EXPECT_EQ(first.right - first.left, size.width);
    // One pixel of play, because an odd difference between the screen and the window cannot be
    // halved exactly in whole pixels.
    EXPECT_NEAR(first.left, (ScreenWidth - size.width) / 2.0, 1);

    // Copies the whole grid in one run from its first element, (1, 1). The start values give 100 x
    // 100 points, which is where the 10000 elements come from; with another start resolution this
    // range would have to change too.
    const std::vector<float> heights(&LandscapeHeights(1, 1), &LandscapeHeights(1, 1) + 100 * 100);
    ThenCheck([&] { second = plat::GetWindowRect(DialogWindowHandle); });
    ThenKey(plat::vk::Return, 13);  // Close is the default button
    // Read after the first opening, so the check at the end speaks of the second one, which is
    // closed by Return.
    const int sceneSteps = UndoStepCount;
    Open();
    EXPECT_EQ(DialogWindowHandle, 0);
    // Still the one step of the first opening: had the second one generated again, a step would
    // have been added. The comparison of the heights shows the same from the data.
    EXPECT_EQ(LandscapeUndoCount, 1);
    EXPECT_EQ(std::vector<float>(&LandscapeHeights(1, 1), &LandscapeHeights(1, 1) + 100 * 100), heights);
    EXPECT_EQ(second.left, first.left + 30);
    EXPECT_EQ(second.top, first.top + 20);
    EXPECT_EQ(UndoStepCount, sceneSteps);  // closing without a build adds no step
}

TEST_F(LandscapeEditorTest, PagesReplaceEachOtherWholly) {
    struct Seen {
        bool basic, effects, edit, parts;
        plat::CursorShape cursor;
        std::string counts;
    };
    std::vector<Seen> seen;
    const auto look = [&] {
        const int counts = LandscapeCountsLabel;
        // One command stands for each page: 100 for the basic page, 111 for the effects and 131
        // for the edit page. Exactly one of the three may be found at a time, or a page has left
        // controls behind.
        seen.push_back({LandscapeControl(100) != 0, LandscapeControl(111) != 0, LandscapeControl(131) != 0,
                        dfracObParts != 0 && plat::WindowExists(dfracObParts), plat::GetWindowCursor(FracRenderFrame),
                        counts > 0 ? ControlCaption[counts] : ""});
    };
    ThenCheck(look);
    // Starting from the basic page, this order goes through all six changes between two different
    // pages: 1 to 2, 2 to 35, 35 to 1, 1 to 35, 35 to 2 and 2 to 1. What one page leaves behind
    // for a certain other one would show in its own entry.
    for (const int tab : {2, 35, 1, 35, 2, 1}) {
        ThenClick(Win(), tab);
        ThenCheck(look);
    }
    ThenEsc();
    Open();
    // One look at the opening and one after each of the six clicks. The assertion also guards the
    // loop below, which reads the expected entries by the same index.
    ASSERT_EQ(seen.size(), 7u);
    const std::string counts = LandscapeCountsText(100, 100);
    const Seen want[] = {
        {true, false, false, true, plat::CursorShape::Arrow, counts},
        {false, true, false, false, plat::CursorShape::Arrow, ""},
        {false, false, true, false, plat::CursorShape::Cross, ""},
        {true, false, false, true, plat::CursorShape::Arrow, counts},
        {false, false, true, false, plat::CursorShape::Cross, ""},
        {false, true, false, false, plat::CursorShape::Arrow, ""},
        {true, false, false, true, plat::CursorShape::Arrow, counts},
    };
    for (std::size_t k = 0; k < seen.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(seen[k].basic, want[k].basic);
        EXPECT_EQ(seen[k].effects, want[k].effects);
        EXPECT_EQ(seen[k].edit, want[k].edit);
        EXPECT_EQ(seen[k].parts, want[k].parts);
        EXPECT_EQ(seen[k].cursor, want[k].cursor);
        EXPECT_EQ(seen[k].counts, want[k].counts);
    }
    // The page commands and the page numbers differ: command 1 shows page 0, and command 35 shows
    // page 2.
    EXPECT_EQ(LandscapePage, 0);
}

TEST_F(LandscapeEditorTest, ASliderDragRegeneratesOnceAfterTheRelease) {
    int steps = 0;
    // Taken after the opening, whose own generation has already recorded a step, so that the drag
    // is counted by itself.
    ThenCheck([&] { steps = LandscapeUndoCount; });
    ThenSlideTo(98, true);
    int after = 0;
    ThenCheck([&] { after = LandscapeUndoCount; });
    // The value it already has, typed, changes nothing.
    ThenType(Win(), 99, "1");
    int still = 0;
    ThenCheck([&] { still = LandscapeUndoCount; });
    // Resolution 25 at the left end: the grid follows on the release.
    ThenSlideTo(100, false);
    std::int16_t nx = 0, nz = 0;
    ThenCheck([&] { nx = LandscapeGridX, nz = LandscapeGridZ; });
    ThenEsc();
    Open();
    EXPECT_EQ(LandscapeScale, 1);
    // The drag passes through many values between press and release; a single further step shows
    // that they were gathered into one regeneration.
    EXPECT_EQ(after, steps + 1);
    EXPECT_EQ(still, after);
    EXPECT_EQ(LandscapeResolution, 25);
    // Width and depth are equal at the start, so both sides get the full resolution of 25. The two
    // were copied while the editor was open, which shows that the grid did not wait for the
    // closing.
    EXPECT_EQ(nx, 25);
    EXPECT_EQ(nz, 25);
}

// The "Noise seed" slider beside "Flat border": each knob stands where its value puts it in the
// track (0.01 at the left end, 1 at the right), and a click in the track on either side of the
// knob steps the value towards the click, the knob following.
TEST_F(LandscapeEditorTest, TheNoiseSeedAndFlatBorderKnobsShowTheirValues) {
    // The slider's command is paired with the address of the global it shows, so the same steps
    // can set the value before the opening and read it again after each click.
    struct Case {
        int slider;
        double* value;
        double set;
    } const cases[] = {
        {3, &LandscapeNoiseInit, 0.19}, {3, &LandscapeNoiseInit, 0.97}, {3, &LandscapeNoiseInit, 0.01},
        {109, &LandscapeFlatBorderRatio, 0.19}, {109, &LandscapeFlatBorderRatio, 0.97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slider) + " at " + std::to_string(c.set));
        *c.value = c.set;
        // The queued steps hold references to these locals and to the case. That is sound because
        // Open plays them within the same pass of the loop; queued steps must not be left over for
        // the next pass.
        double share = -1, afterRight = -1, afterLeft = -1, knobMoved = 0;
        const auto click = [this, &c](bool right) {
            // The direction is copied because the parameter is gone by the time the step runs; the
            // knob's place is read in the step, since the click before it may have moved the knob.
            Then([this, &c, right] {
                const int slot = LandscapeControl(c.slider);
                const ControlDetailRecord& d = ControlDetailTable[slot];
                const int y = (ControlTop[slot] + ControlBottom[slot]) / 2;
                // Aims at the middle of the free track between the knob and the end on the chosen
                // side, as far as possible from both, so that the press cannot catch the knob and
                // begin a drag.
                const int x = right ? (d.KnobX + SliderKnobWidth + ControlRight[slot]) / 2
                                    : (ControlLeft[slot] + d.KnobX) / 2;
                if (right ? x <= d.KnobX + SliderKnobWidth : x >= d.KnobX) return;  // no track on that side
                const plat::Point p = SlotPoint(slot, x, y);
                host_->Click(p.x, p.y);
                host_->MouseMove(0, 0);
            });
        };
        int knobBefore = 0;
        ThenCheck([&] {
            const int slot = LandscapeControl(c.slider);
            ASSERT_NE(slot, 0);
            const ControlDetailRecord& d = ControlDetailTable[slot];
            // The knob's share of the way along the inside of the frame.
            const double room = (ControlRight[slot] - 1) - (ControlLeft[slot] + 1) - SliderKnobWidth + 1;
            share = (d.KnobX - (ControlLeft[slot] + 1)) / room;
            knobBefore = d.KnobX;
        });
        click(true);
        ThenCheck([&] {
            afterRight = *c.value;
            knobMoved = ControlDetailTable[LandscapeControl(c.slider)].KnobX - knobBefore;
        });
        click(false);
        ThenCheck([&] { afterLeft = *c.value; });
        ThenEsc();
        Open();
        // The value's share of the range from 0.01 to 1: 0.19 gives 0.18 / 0.99, about 0.18, and
        // 0.97 gives about 0.97. The tolerance takes up the rounding of the knob to whole pixels.
        EXPECT_NEAR(share, (c.set - 0.01) / 0.99, 0.03);
        if (c.set < 1) {
            EXPECT_NEAR(afterRight, c.set + 0.01, 1e-9);
            // A step of 0.01 is about a hundredth of the track, which can be less than a pixel, so
            // the knob may stand still but must not go back.
            EXPECT_GE(knobMoved, 0);
        }
        // The left click starts from the value that the right click reached, hence the comparison
        // with that one. A case that begins at the left end is left out, because there may be no
        // track to click beside the knob.
        if (c.set > 0.01) EXPECT_LT(afterLeft, afterRight);
    }
}

TEST_F(LandscapeEditorTest, WidthTypedReshapesTheGridBeforeTheNextGeneration) {
    std::int16_t nx = 0, nz = 0;
    std::string counts;
    ThenType(Win(), 10, "20000");
    ThenCheck([&] {
        nx = LandscapeGridX, nz = LandscapeGridZ;
        counts = ControlCaption[LandscapeCountsLabel];
    });
    ThenEsc();
    Open();
    EXPECT_EQ(LandscapeWidth, 20000);
    // The resolution counts along the longer side. At 20000 wide and 10000 deep the 100 columns
    // stay, and the rows become 100 * 10000 / 20000 = 50.
    EXPECT_EQ(nx, 100);
    EXPECT_EQ(nz, 50);
    EXPECT_EQ(counts, LandscapeCountsText(100, 50));
    // The array's own bounds must follow the counts, or loops over the grid would run past the
    // stored heights.
    EXPECT_EQ(LandscapeHeights.Upper(0), 100);
    EXPECT_EQ(LandscapeHeights.Upper(1), 50);
}

TEST_F(LandscapeEditorTest, UndoKeysActOnlyWhenTheirButtonIsEnabled) {
    int alone = 0, pushed = 0, undone = 0, duringStroke = 0;
    // Undo and Redo enabled, after each step.
    std::vector<std::pair<bool, bool>> buttons;
    const auto look = [&] { buttons.push_back({Enabled(87), Enabled(88)}); };
    ThenCheck(look);
    // With a single step in the history there is nothing to go back to, so the key must do
    // nothing. The 26 is the character that Ctrl+Z produces.
    ThenKey('Z', 26);
    ThenCheck([&] { alone = LandscapeUndoPosition; });
    ThenClick(Win(), 7);  // the flat border off: a second step
    ThenCheck([&] { pushed = LandscapeUndoPosition; });
    ThenCheck(look);
    Then([&] {
        // The flag is set by hand in place of a real brush stroke. The next step clears it again;
        // if it stayed set, the undo key queued after that would be refused as well.
        LandscapeBrushActive = 1;  // a stroke runs: the keys wait
        host_->Key('Z', 26);
    });
    ThenCheck([&] {
        duringStroke = LandscapeUndoPosition;
        LandscapeBrushActive = 0;
    });
    ThenKey('Z', 26);
    ThenCheck([&] { undone = LandscapeUndoPosition; });
    ThenCheck(look);
    ThenClickTipped(88);  // Redo
    ThenCheck(look);
    ThenClickTipped(87);  // Undo
    ThenEsc();
    Open();
    using B = std::pair<bool, bool>;
    // Undo and Redo as pairs: neither with one step, Undo after the second, Redo once that is
    // undone, and Undo again after the redo. The last undo is not looked at here but through the
    // border's value.
    EXPECT_EQ(buttons, (std::vector<B>{{false, false}, {true, false}, {false, true}, {true, false}}));
    EXPECT_EQ(alone, 1);
    EXPECT_EQ(pushed, 2);
    EXPECT_EQ(duringStroke, 2);
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(LandscapeFlatBorder, 1);  // the undone step's value came back
    // Undoing moves the position and keeps the step, so both are still there and could be redone.
    EXPECT_EQ(LandscapeUndoCount, 2);
}

TEST_F(LandscapeEditorTest, HeightFieldsKeepTheirLimits) {
    struct Case {
        const char* what;
        int command;
        std::string typed;
        // What all four values must be after the entry, including those that were not typed, since
        // one entry can move the others. A height of -300 stops at the ground level 0, which takes
        // the plateau down to 0 and the clip height to -1, one below the height.
        double height, ground, clip, plateau;
    } cases[] = {
        // Start: height 2500, ground 0, clip 1, plateau 1500.
        {"height below the ground level", 15, "-300", 0, 0, -1, 0},
        {"clip at the height", 22, "2500", 2500, 0, 2499, 1500},
        {"lower height pulls clip and plateau", 15, "1000", 1000, 0, 1, 1000},
        {"ground above the plateau pulls it up", 21, "2000", 2500, 2000, 1, 2000},
        {"ground above the height stops there", 21, "9000", 2500, 2500, 1, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLandscapeStartValues();
        // Set explicitly, because the expected numbers of the cases are worked out from a ground
        // level of 0.
        LandscapeGroundLevel = 0;
        std::string clipShown, plateauShown;
        ThenType(Win(), c.command, c.typed);
        // The shown texts are read while the editor is open. They are checked apart from the
        // values because a correction of a neighbouring value must also reach that value's own
        // field.
        ThenCheck([&] { clipShown = Field(22), plateauShown = Field(34); });
        ThenEsc();
        Open();
        EXPECT_EQ(LandscapeHeight, c.height);
        EXPECT_EQ(LandscapeGroundLevel, c.ground);
        EXPECT_EQ(LandscapeClipHeight, c.clip);
        EXPECT_EQ(LandscapePlateauHeight, c.plateau);
        EXPECT_EQ(clipShown, LandscapeNumberText(c.clip));
        EXPECT_EQ(plateauShown, LandscapeNumberText(c.plateau));
    }
}

// Which commands regenerate: a regeneration records one undo step when the button is up.
TEST_F(LandscapeEditorTest, CommandsRegenerateOnlyWhenTheirEffectIsOn) {
    // The cases build on each other, as nothing is reset between them: the plateau height is typed
    // while the plateau is still off and the next case switches it on, and the peak filter
    // likewise comes before its switch. A changed order would change the expected steps.
    struct Case {
        const char* what;
        int page;  // the page command to show first (0: stay)
        int command;
        std::string typed;  // empty: a click
        int steps;
    } cases[] = {
        {"plateau height, plateau off", 0, 34, "900", 0},
        {"plateau switch", 0, 33, "", 1},
        {"border ratio, border on", 0, 110, "0.3", 1},
        {"place camera", 0, 20, "", 0},
        {"add plane", 0, 80, "", 0},
        {"clip height, clip off", 0, 22, "10", 0},
        {"peak filter, peak off", 2, 112, "0.3", 0},
        {"peak switch", 2, 36, "", 1},
        {"crater count, craters off", 2, 120, "40", 0},
        {"brush radius", 35, 132, "0.5", 0},
        {"brush mode", 35, 62, "", 0},
        {"upper limit switch", 35, 64, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int before = 0, after = 0;
        if (c.page) ThenClick(Win(), c.page);
        // Read after the page command, so that the count covers the tested command alone.
        ThenCheck([&] { before = LandscapeUndoCount; });
        if (c.typed.empty())
            ThenClick(Win(), c.command);
        else
            ThenType(Win(), c.command, c.typed);
        ThenCheck([&] { after = LandscapeUndoCount; });
        // Goes back to the basic page before closing. The editor opens on the page it was left on,
        // and a case with page 0 expects its command on the basic page.
        ThenClick(Win(), 1);
        ThenEsc();
        Open();
        EXPECT_EQ(after - before, c.steps);
    }
    // A command that does not regenerate must still store its value. These are the values left by
    // all the cases together, among them those entered while their effect was off.
    EXPECT_EQ(LandscapePlateauHeight, 900);
    EXPECT_EQ(LandscapePlateau, 1);
    EXPECT_EQ(LandscapeFlatBorderRatio, 0.3);
    EXPECT_EQ(LandscapeCraterNo, 40);
    EXPECT_EQ(LandscapeBrushRadius, 0.5);
    EXPECT_EQ(LandscapeBrushMode, 2);
    EXPECT_EQ(LandscapeEditLimitYMax, 0);
}

TEST_F(LandscapeEditorTest, ClipSwitchHoldsThePedestalAndRecordsWithoutRegenerating) {
    struct Look {
        bool pedestalOn, pedestalEnabled;
        int steps;
    };
    // Four looks: pedestal on, clip on, clip off on flat ground, and clip off on a planet. The box
    // is unavailable as long as either the clip or the planet rules it out, so taking the clip
    // away frees it in the third look but not in the fourth.
    std::vector<Look> looks;
    const auto look = [&] { looks.push_back({Value(8) == 1, Enabled(8), LandscapeUndoCount}); };
    ThenClick(Win(), 8);  // pedestal on (one regeneration)
    ThenCheck(look);
    ThenClick(Win(), 23);  // clip on
    ThenCheck(look);
    ThenClick(Win(), 23);  // clip off, flat: the pedestal box is back
    ThenCheck(look);
    ThenClick(Win(), 136);  // planet
    ThenClick(Win(), 23);   // clip on
    ThenClick(Win(), 23);   // clip off, planet: the box stays disabled
    ThenCheck(look);
    ThenEsc();
    Open();
    ASSERT_EQ(looks.size(), 4u);
    EXPECT_TRUE(looks[0].pedestalOn);
    EXPECT_TRUE(looks[0].pedestalEnabled);
    EXPECT_FALSE(looks[1].pedestalOn);
    EXPECT_FALSE(looks[1].pedestalEnabled);
    EXPECT_EQ(looks[1].steps, looks[0].steps + 1);
    EXPECT_TRUE(looks[2].pedestalEnabled);
    EXPECT_EQ(looks[2].steps, looks[1].steps + 1);
    EXPECT_FALSE(looks[3].pedestalEnabled);
    // Switching the clip on cleared the value itself and not just the box, and switching it off
    // did not bring the value back.
    EXPECT_EQ(LandscapePedestal, 0);
}

TEST_F(LandscapeEditorTest, PartsListFollowsTheFormationAndAPlaneInTheScene) {
    std::vector<std::string> flat, planet;
    int index = -1;
    bool addOn = false, addEnabled = false;
    // The choice is kept as an index from 0, so 3 means the fourth entry: 16 parts on flat ground
    // and 18 on a planet. The index must survive the refilling of the list.
    LandscapeDivision = 3;
    // Starts switched off, so that finding the box on shows the page's doing and not an old value.
    LandscapeAddPlane = 0;
    const auto entries = [](std::vector<std::string>& out) {
        out.clear();
        for (int k = 0; k < plat::ListCount(dfracObParts); ++k) out.push_back(plat::ListItem(dfracObParts, k));
    };
    ThenCheck([&] {
        entries(flat);
        addOn = Value(80) == 1, addEnabled = Enabled(80);
    });
    ThenClick(Win(), 136);
    ThenCheck([&] {
        entries(planet);
        index = plat::GetListIndex(dfracObParts);
    });
    ThenEsc();
    Open();
    EXPECT_EQ(flat, (std::vector<std::string>{"1", "4", "9", "16", "25"}));
    // A planet is also divided in height: 2 x 2 x 1 = 4, 2 x 2 x 2 = 8, 3 x 3 x 2 = 18 and 3 x 3 x
    // 3 = 27, where flat ground has the squares.
    EXPECT_EQ(planet, (std::vector<std::string>{"1", "4", "8", "18", "27"}));
    EXPECT_EQ(index, 3);
    EXPECT_TRUE(addOn);  // switched on whenever the page is built
    EXPECT_TRUE(addEnabled);

    // With a plane in the scene the box is off and cannot be switched on.
    ObjectKind[ObjectCount] = KindPlane;
    ThenCheck([&] { addOn = Value(80) == 1, addEnabled = Enabled(80); });
    ThenEsc();
    Open();
    EXPECT_FALSE(addOn);
    EXPECT_FALSE(addEnabled);
    EXPECT_EQ(LandscapeAddPlane, 0);
}

TEST_F(LandscapeEditorTest, EditPageLimitsEncloseTheTerrain) {
    LandscapePage = 2;
    // Keeps the opening from generating, which would replace the heights and the extremes that are
    // set by hand below.
    LandscapeGenerated = 1;
    LandscapeHeights.Fill(0);
    LandscapeHeight = 2500;
    LandscapeMaxY = 3000;
    LandscapeMinY = -40;
    LandscapeGroundLevel = 0;
    // The limits 5 and 10 lie inside the terrain's range from -40 to 3000, so both have to be
    // widened when the page is built.
    LandscapeEditYMax = 10;
    LandscapeEditYMin = 5;
    LandscapeEditLimitYMax = 1;
    LandscapeBrushTargetHeight = 4000;  // above the active upper limit
    std::string shownMax;
    ThenCheck([&] { shownMax = Field(63); });
    ThenEsc();
    Open();
    EXPECT_EQ(LandscapeEditYMax, 3000);
    EXPECT_EQ(LandscapeEditYMin, -40);
    // Above the limit of 3000, the target goes to the middle of the range: (3000 + -40) / 2 =
    // 1480.
    EXPECT_EQ(LandscapeBrushTargetHeight, 1480);
    EXPECT_EQ(shownMax, "3000");
}

TEST_F(LandscapeEditorTest, AChangedColourMapIsRepaintedAndRecorded) {
    // The first case opens and closes the colour-range editor without touching a colour: the visit
    // alone must not add a step to the history.
    struct Case {
        bool changes;
        int steps;
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        int before = 0, after = 0;
        ThenCheck([&] { before = LandscapeUndoCount; });
        ThenClickTipped(31);
        if (c.changes) {
            // In the colour-range editor: the swatch recolours entry 1 under the cursor.
            ThenClick(&Win8Handle, 4);
            Then([this] {
                // The colour dialog must be up before its controls are sought by name; otherwise
                // the typing would go to another window.
                ASSERT_NE(plat::ActiveCommonDialog(), 0);
                plat::SetFocus(plat::CommonDialogControl("Blue"));
                host_->Type("77");
                const plat::Point ok = plat::ClientToScreen(plat::CommonDialogControl("OK"), {10, 10});
                host_->Click(ok.x, ok.y);
                host_->MouseMove(0, 0);
            });
        }
        // Two windows are open here, one on top of the other: Return ends the colour-range editor,
        // and the Escape queued after the count then ends the landscape editor.
        ThenKey(plat::vk::Return, 13);  // closes the colour-range editor
        ThenCheck([&] { after = LandscapeUndoCount; });
        ThenEsc();
        Open();
        EXPECT_EQ(after - before, c.steps);
    }
}

TEST_F(LandscapeEditorTest, BuildMakesPlaneLandscapePartsAndCamera) {
    // The ground plane's height in its four cases.
    struct Case {
        int border, clip;
        // With the border on, the plane lies at 0 in both cases, with a clip height of -50 in use
        // and with one of 300 switched off. Without the border it takes the clip height 300 if the
        // clip is on, and otherwise the lowest point of the terrain, marked by -1 because that is
        // known only after generation.
        double clipHeight, plane;
    } cases[] = {{1, 1, -50, 0}, {1, 0, 300, 0}, {0, 1, 300, 300}, {0, 0, 300, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.border << c.clip);
        SetLandscapeStartValues();
        LandscapeGenerated = 0;
        LandscapeResolution = 25;
        LandscapeFlatBorder = c.border;
        LandscapeClip = c.clip;
        LandscapeClipHeight = c.clipHeight;
        LandscapeDivision = 2;
        BackgroundType = 0;
        const int before = ObjectCount, sceneSteps = UndoStepCount;
        ThenClick(Win(), 6);
        // A successful build asks for the name and then closes the editor by itself, so no Escape
        // is queued after it.
        ThenKey(plat::vk::Return, 13);  // the landscape's name box
        Open();
        EXPECT_EQ(DialogWindowHandle, 0);
        // Division 2 is the third entry of the list, 9 parts on flat ground, and the plane comes
        // before them: 1 + 9 = 10.
        ASSERT_EQ(ObjectCount, before + 10);  // the plane, the landscape and 8 more parts
        const int plane = before + 1;
        EXPECT_EQ(ObjectKind[plane], KindPlane);
        EXPECT_EQ(ObjectName[plane].rfind("PLANE", 0), 0u);
        const double want = c.plane == -1 ? LandscapeMinY : c.plane;
        EXPECT_EQ(PointY[ObjectFirstPoint[plane]], want);
        EXPECT_EQ(UndoCaption, ObjectName[plane] + "/" + ObjectName[ObjectCount]);
        // Ten objects, but one step in the scene's history, so that a single undo takes back the
        // whole build.
        ASSERT_EQ(UndoStepCount, sceneSteps + 1);
        EXPECT_EQ(UndoStepName[UndoStepCount], CommonText[54] + UndoCaption);
        const double W = LandscapeWidth, D = LandscapeDepth, longer = std::max(W, D);
        EXPECT_EQ(CameraPositionX, 0);
        // The camera stands at the greatest of a sixth of the width, a sixth of the depth and
        // three quarters of the highest point, so a tall landscape lifts it further than a flat
        // one of the same size.
        EXPECT_EQ(CameraPositionY, std::max({W / 6, 0.75 * LandscapeMaxY, D / 6}));
        // Half of the longer side reaches the edge and an eighth more stands back from it: for a
        // longer side of 10000 this is -(5000 + 1250) = -6250.
        EXPECT_EQ(CameraPositionZ, -(longer / 2 + longer / 8));
        EXPECT_EQ(CameraAngleX, -2.5);
        EXPECT_EQ(CameraAngleY, 0);
        EXPECT_EQ(CameraFocus, 35);
        EXPECT_EQ(BackgroundType, 2);
        EXPECT_TRUE(ObjectVisible(ObjectGroup, BackgroundObject));
        // The next case starts without a plane in the scene.
        while (ObjectCount > before) DeleteObject(ObjectCount);
    }
}

// A build that would make no solid says why, and leaves the scene, the camera, the undo history
// and the open editor as they were: a planet needs three columns round its axis and a row between
// its poles, and a landscape needs something above its clip height (its ground plane goes again).
TEST_F(LandscapeEditorTest, ABuildThatMakesNoSolidSaysWhyAndChangesNothing) {
    struct Case {
        const char* name;
        int formation;
        double width, depth, clipHeight;
        const char* why;
    };
    const Case cases[] = {
        {"a planet on a 2 x 25 grid", 1, 5, 10000, 0, "A planet needs a grid"},
        {"a planet on a 25 x 2 grid", 1, 10000, 5, 0, "A planet needs a grid"},
        {"a landscape below its clip height", 0, 1000, 1000, 1e6, "No part of the landscape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLandscapeStartValues();
        LandscapeGenerated = 0;
        LandscapeFormation = c.formation;
        LandscapeWidth = c.width, LandscapeDepth = c.depth;
        LandscapeResolution = 25;
        // Values set directly do not pass through the editor's fields, so the grid has to be
        // fitted by hand. At 5 by 10000 the short side would get 25 * 5 / 10000, far less than one
        // column, and is held at 2.
        ResizeLandscapeGrid();
        // In the table a clip height of 0 stands for no clip; 1e6 lies above the whole terrain, so
        // nothing would be left to build.
        LandscapeClip = c.clipHeight != 0;
        LandscapeClipHeight = c.clipHeight;
        // The plane and the camera are both asked for, so that the checks below can find either of
        // them if a refused build left it behind.
        LandscapeAddPlane = 1;
        LandscapePlaceCamera = 1;
        // The camera's key count is kept as well as its position: a key with the same values would
        // not show in the position.
        const int before = ObjectCount, steps = UndoStepCount, cameraKeys = TrackKeyCount(CameraObject - 1, 0);
        const double camera[3] = {CameraPositionX, CameraPositionY, CameraPositionZ};
        bool stillOpen = false;
        ThenClick(Win(), 6);
        ThenCheck([&] { stillOpen = DialogWindowHandle != 0; });
        ThenEsc();
        // Boxes of an earlier case would otherwise be counted as refusals of this one. Clearing at
        // this point is early enough, as the queued steps have not run yet.
        boxes_.clear();
        Open();
        EXPECT_TRUE(stillOpen);
        std::vector<std::string> refusals;
        for (const std::string& b : boxes_)
            if (b.rfind("The object cannot be built", 0) == 0) refusals.push_back(b);
        // Exactly one refusal; the other boxes are left aside because they do not begin with these
        // words.
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_NE(refusals[0].find(c.why), std::string::npos) << refusals[0];
        EXPECT_EQ(ObjectCount, before);
        EXPECT_EQ(UndoStepCount, steps);
        EXPECT_EQ(TrackKeyCount(CameraObject - 1, 0), cameraKeys);
        EXPECT_EQ((std::vector<double>{CameraPositionX, CameraPositionY, CameraPositionZ}),
                  (std::vector<double>{camera[0], camera[1], camera[2]}));
    }
}

// A planet 10000 x 10000 at resolution 25 cut into parts: every box of the division that holds
// part of the surface becomes a part (2 x 2 x 1, 2 x 2 x 2, 3 x 3 x 2 and 3 x 3 x 3 boxes, the
// last with its middle box inside the planet, empty), without a message.
TEST_F(LandscapeEditorTest, APlanetIsCutIntoEveryPartOfItsDivision) {
    // Indexed by the division, which starts at 1 in the loop, so the first entry is a filler. The
    // last is 27 - 1 = 26, for the box in the middle that holds no surface.
    const int parts[] = {0, 4, 8, 18, 26};
    for (int d = 1; d <= 4; ++d) {
        SCOPED_TRACE(d);
        SetLandscapeStartValues();
        LandscapeGenerated = 0;
        LandscapeFormation = 1;
        LandscapeWidth = LandscapeDepth = 10000;
        LandscapeResolution = 25;
        ResizeLandscapeGrid();
        LandscapeDivision = d;
        LandscapePlaceCamera = 0;
        const int before = ObjectCount;
        ThenClick(Win(), 6);
        ThenKey(plat::vk::Return, 13);  // the planet's name box
        boxes_.clear();
        // Messages can come as a box or through the queue, so both are emptied before the opening
        // and both are checked after it.
        QueuedMessageCount = 0;
        Open();
        EXPECT_EQ(ObjectCount - before, parts[d]);
        EXPECT_EQ(QueuedMessageCount, 0);
        for (const std::string& b : boxes_) ADD_FAILURE() << b;
        // Goes from the last object down. The tree row is removed first, since it is found through
        // the number of the object that is deleted next.
        while (ObjectCount > before) {
            RemoveTreeRow(TreeRowOfObject(ObjectCount));
            DeleteObject(ObjectCount);
        }
    }
}

TEST_F(LandscapeEditorTest, AClippedPlanetGetsItsSea) {
    LandscapeResolution = 25;
    LandscapeFormation = 1;
    // The first entry of the list, a single part, so the planet and its sea are the two objects
    // expected below.
    LandscapeDivision = 0;
    LandscapeClip = 1;
    LandscapeClipHeight = 1200;
    LandscapePlaceCamera = 0;
    BackgroundType = 1;
    const int before = ObjectCount;
    ThenClick(Win(), 6);
    ThenKey(plat::vk::Return, 13);
    Open();
    // These two check the ground for the rest: a real lowest point was computed, and it lies below
    // the clip height, so there is something for the sea to cover.
    ASSERT_GT(LandscapeMinY, -1e9);
    ASSERT_LT(LandscapeMinY, LandscapeClipHeight);
    ASSERT_EQ(ObjectCount, before + 2);
    const int planet = before + 1, sea = before + 2;
    EXPECT_EQ(ObjectName[sea], ObjectName[planet] + "_CLIP");
    EXPECT_EQ(ObjectKind[sea], 1);
    EXPECT_DOUBLE_EQ(MaterialColor1R[sea], 0.3);
    EXPECT_DOUBLE_EQ(MaterialColor1G[sea], 0.3);
    EXPECT_DOUBLE_EQ(MaterialColor1B[sea], 1);
    EXPECT_EQ(ObjectSelected(ObjectGroup, sea), 1);
    // The sea hangs under the planet in the tree, one level in. The row's depth, the planet's fold
    // and the parent are stored apart and must agree.
    EXPECT_EQ(TreeRowState[TreeRowOfObject(sea)].depth, 1);
    EXPECT_EQ(TreeRowState[TreeRowOfObject(planet)].fold, 1);
    EXPECT_EQ(ParentObjectOf(sea), planet);
    // Its radius: the clip height above the planet's centre.
    double r = 0;
    // The sphere's points are taken to lie round 0 in height, so the greatest distance from 0 is
    // its radius. The tolerance grows with the radius, as the rounding errors do.
    for (int p = ObjectFirstPoint[sea]; p <= ObjectLastPoint[sea]; ++p) r = std::max(r, std::abs(PointY[p]));
    EXPECT_NEAR(r, LandscapeClipHeight + LandscapePlanetRadius, 1e-6 * r);
    EXPECT_EQ(BackgroundType, 1);
}

// Load: the library's selected file comes into the editor, and the undo history starts anew
// with whatever the landscape then is.
class LandscapeEditorLoad : public LandscapeEditorTest {
protected:
    void SetUp() override {
        LandscapeEditorTest::SetUp();
        // Ends with a slash because the file's name is appended to it directly.
        folder_ = programDir_.string() + "/Lib Landscapes/";
        std::filesystem::create_directories(folder_);
        LandscapeLibraryFolder = folder_;
        LandscapeLibrarySubfolder.clear();
        CurrentLandscapeName.clear();
    }
    // The library's list and selection are globals as well; left filled, they would offer a file
    // to later tests that never saved one.
    void TearDown() override {
        LandscapeGrid.ItemCount = 0;
        LandscapeGrid.SelectedItem = 1;
        LibraryFileList.clear();
        LandscapeEditorTest::TearDown();
    }
    // A painted 25 x 25 landscape with one raised point saved as "hills.qvf", listed and
    // selected in the library.
    void SavePaintedLibraryFile() {
        LandscapeResolution = 25;
        // Before the heights are filled, so that the array has the 25 x 25 points that the file is
        // to hold.
        ResizeLandscapeGrid();
        LandscapeHeights.Fill(3);
        // One point unlike its neighbours shows later that the heights were read to their places,
        // which a uniform grid could not show.
        LandscapeHeights(4, 5) = 777;
        LandscapeEdited = 1;
        // Three values for each of the 625 points, 1875 in all.
        LandscapeImage.assign(25 * 25 * 3, 90);
        CurrentFilePath = folder_ + "hills.qvf";
        bool written = false;
        SaveLandscapeFile(written);
        // This ends the helper only and not the test that called it; the test then goes on without
        // a listed file.
        ASSERT_TRUE(written);
        LibraryFileList = {"hills"};
        LandscapeGrid.ItemCount = 1;
        LandscapeGrid.SelectedItem = 1;
        // The editor starts from another landscape.
        SetLandscapeStartValues();
        // Cleared so that the marker seen after the load can come from the file alone.
        LandscapeEdited = 0;
    }
    std::string folder_;
};

TEST_F(LandscapeEditorLoad, APaintedLandscapeOpensOnTheEditPage) {
    SavePaintedLibraryFile();
    int page = -1, steps = 0;
    bool marker = false, editControls = false;
    plat::CursorShape cursor = plat::CursorShape::Arrow;
    // With the opening's own step this makes two, so a count of 1 after the load can only mean
    // that the history began again.
    ThenClick(Win(), 7);  // a step of its own before the load
    ThenClick(Win(), 85);
    ThenCheck([&] {
        page = LandscapePage;
        steps = LandscapeUndoCount;
        marker = LandscapeEditedMarker > 0 && !ControlDetailTable[LandscapeEditedMarker].Hidden;
        editControls = LandscapeControl(131) != 0 && LandscapeControl(100) == 0;
        cursor = plat::GetWindowCursor(FracRenderFrame);
    });
    ThenEsc();
    Open();
    EXPECT_EQ(page, 2);
    EXPECT_TRUE(editControls);
    EXPECT_EQ(cursor, plat::CursorShape::Cross);
    EXPECT_TRUE(marker);
    EXPECT_EQ(steps, 1);  // the history starts again
    EXPECT_EQ(LandscapeUndoPosition, 1);
    EXPECT_EQ(CurrentLandscapeName, "hills");
    EXPECT_EQ(LandscapeGridX, 25);
    EXPECT_EQ(LandscapeHeights(4, 5), 777);  // read, not generated
    EXPECT_EQ(LandscapeHeights(1, 1), 3);
}

TEST_F(LandscapeEditorLoad, ADamagedFileStillRestartsTheHistoryAndAnEmptyFolderLoadsNothing) {
    struct Case {
        const char* what;
        bool listed;        // false: the folder holds no file, and Load is disabled
        std::string bytes;  // written over the file; empty: left as saved
        bool message;
    } cases[] = {
        {"no file listed", false, "", false},
        {"a damaged file", true, "BRVK3D-QV-LANDSCAPE\n\r>WIDTH\n\r", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SavePaintedLibraryFile();
        // The name stays in the list in memory while the file is gone from the folder, so the
        // state of the folder decides here.
        if (!c.listed) std::filesystem::remove(folder_ + "hills.qvf");
        if (!c.bytes.empty()) {
            // Overwrites the whole file with a heading and the name of a value, but not the value
            // itself, so reading starts well and then fails.
            std::ofstream out(folder_ + "hills.qvf", std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        boxes_.clear();
        int before = 0, after = 0, position = 0;
        double width = 0;
        // The border off and on again: two more steps, and the value is back where it was.
        ThenClick(Win(), 7);
        ThenClick(Win(), 7);
        ThenCheck([&] { before = LandscapeUndoCount; });
        ThenClick(Win(), 85);
        ThenCheck([&] {
            after = LandscapeUndoCount, position = LandscapeUndoPosition;
            width = LandscapeWidth;
        });
        ThenEsc();
        Open();
        // The opening's step and the two clicks make 3. The second case can show more, because it
        // may continue the history that the first one left.
        EXPECT_GE(before, 3);
        EXPECT_EQ(after, c.listed ? 1 : before);
        EXPECT_EQ(position, c.listed ? 1 : before);
        // The width the editor had before: neither the refused click nor the broken file may
        // change it.
        EXPECT_EQ(width, 10000);
        EXPECT_EQ(LandscapePage, 0);
        const std::string wrong = MessageSectionText(142, 1).substr(0, 15);
        const bool shown = std::any_of(boxes_.begin(), boxes_.end(),
                                       [&](const std::string& b) { return b.find(wrong) != std::string::npos; });
        EXPECT_EQ(shown, c.message);
    }
}

TEST_F(LandscapeEditorTest, AtTheObjectLimitNothingIsBuiltAndTheEditorStaysOpen) {
    const int real = ObjectCount;
    const std::string lastName = ObjectName[real];
    // The scene pretends to be full: its last object stands at the limit.
    ObjectCount = MaxObjects;
    ObjectName[MaxObjects] = "LAST";
    // The first point lies one past the last, so the object has an empty range, and the facets
    // below are set the same way. Loops over its points do nothing, and no geometry has to be made
    // for it.
    ObjectFirstPoint[MaxObjects] = ObjectLastPoint[real] + 1;
    ObjectLastPoint[MaxObjects] = ObjectLastPoint[real];
    ObjectFirstFacet[MaxObjects] = ObjectLastFacet[real] + 1;
    ObjectLastFacet[MaxObjects] = ObjectLastFacet[real];
    LandscapeAddPlane = 1;
    const int sceneSteps = UndoStepCount;
    bool open = false;
    ThenClick(Win(), 6);
    ThenCheck([&] { open = DialogWindowHandle != 0; });
    ThenEsc();
    Open();
    // The count is kept for the check and the true one put back before any expectation, so that
    // nothing that follows, the base fixture's clearing up included, sees the pretended scene.
    const int count = ObjectCount;
    ObjectCount = real;
    EXPECT_TRUE(open);
    EXPECT_EQ(count, MaxObjects);
    // The name at the limit must be untouched: a build that wrote its plane before looking at the
    // limit would show here or in the count.
    EXPECT_EQ(ObjectName[MaxObjects], "LAST");
    EXPECT_TRUE(Shown137());
    EXPECT_EQ(UndoStepCount, sceneSteps);
    EXPECT_EQ(ObjectName[real], lastName);
}

}  // namespace
