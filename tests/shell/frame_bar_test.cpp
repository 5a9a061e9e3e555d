// The bottom bar's frame navigation as the tool loops run it: the steps and the frame field,
// the key jumps, the slider, the play modes and key options, the key button and the play loop.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/animation_state.h"
#include "animation/frame_navigation.h"
#include "animation/key_recording.h"
#include "animation/playback_state.h"
#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "desk/viewport_layout.h"
#include "generators/mesh_primitives.h"
#include "model/key_tables.h"
#include "model/model_hooks.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/sys/clock.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "shell/main_menu.h"
#include "shell/tree_clicks.h"
#include "staged_shell_fixture.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "ui/mouse_state.h"
#include "viewport/viewport_draw.h"

namespace shell_test {
namespace {

// Tests of frame navigation that run inside the started shell. A step builds boxes with Box, keys
// them with KeyAt, sets the animation globals and mostly calls RunFrameCommand with a button's
// command number, then reads the frame, the mesh points, the controls, the settings file and the
// undo stack. Clicks and slider keys are handled between steps, so their effects are checked in
// the step after. Run stops the script and must come last in a test. PlayLoopTest adds a test
// clock and notes what the play loop shows; the globals that tests change go back in TearDown.
class FrameBarTest : public StagedShellTest {
protected:
    void TearDown() override {
        // The animation state is global and would reach the next test, and the clock is switched
        // back here even when a test failed before its end.
        plat::SetTestClock(false);
        CurrentFrame = 0;
        AnimFrameCount = 100;
        AnimStartFrame = 1;
        AnimEndFrame = 100;
        AnimFramesPerSecond = 25;
        ForceTracks = 0;
        ForceTrackChildren = ForceTrackTree = 0;
        PlaybackLoopMode = 0;
        StagedShellTest::TearDown();
    }
    // A box mesh at frame 0, selected and current, with its animation base.
    static int Box() {
        // The name box would wait for the user in the middle of the step, so its hook is taken out
        // while the box is made and put back afterwards.
        const auto nameBox = ModelHooks.RunObjectNameBox;
        ModelHooks.RunObjectNameBox = nullptr;
        CreateBox(2, 2, 2);
        ModelHooks.RunObjectNameBox = nameBox;
        // A new object is the last one, so the count is its number.
        const int n = ObjectCount;
        SelectHierarchy(2, 0, n);
        // Needs the finished mesh: the stored base is what later frames start from and what frame
        // 0 shows again.
        StoreAllAnimationBases();
        return n;
    }
    // A key of track t (mask 1 << t) of object n at the frame, recorded from its state there
    // after it was moved along x by dx.
    static void KeyAt(int n, int t, int frame, double dx = 0) {
        CurrentFrame = frame;
        // Must come before the move, so that dx is added to what the object shows at this frame
        // and not to what an earlier frame left in its points.
        EvaluateAnimation();
        MoveDeltaX = dx;
        MoveDeltaY = MoveDeltaZ = 0;
        if (dx != 0) MoveObjectBy(n, true, true);
        // The deltas are shared by all moves, so none is left behind for the next one.
        MoveDeltaX = 0;
        // Room for the key has to exist before it is set. Track 2, for example, gives the mask 1
        // << 2 = 4 in both calls.
        EnsureKeyRoomForObject(n, 1 << t);
        SetKeyAtCurrentFrame(n, 1 << t, true);
    }
    // The tests move whole boxes, so one corner is enough to follow them.
    static double FirstPointX(int n) { return PointX[ObjectFirstPoint[n]]; }
    static int Slot(int command) { return ToolButtonControl[static_cast<std::size_t>(command)]; }
    // The value is 1 while the button is held down on the bar and 0 when it is released.
    static int Pressed(int command) { return ControlValue[static_cast<std::size_t>(Slot(command))]; }
    // The value line that follows a key line of the settings file.
    std::string Setting(const std::string& key) const {
        // Lines end in line feed and then carriage return. For ">FORCETRACKS" the searched text is
        // 12 + 2 = 14 characters long, so the value starts 14 after the match and runs to the next
        // line feed. Including the line end keeps a key from matching a longer one that starts the
        // same way. A missing key gives an empty text.
        const std::string bytes = SettingsBytes(), line = key + "\n\r";
        const std::size_t at = bytes.find(line);
        if (at == std::string::npos) return "";
        const std::size_t from = at + line.size(), end = bytes.find('\n', from);
        return bytes.substr(from, end - from);
    }
    void Run() {
        ThenStop();
        // -1 means the script's stop ended the run; 0 would mean the program had exited before all
        // steps were done.
        ASSERT_EQ(RunUntilEnd(), -1);
    }
};

// Each command from its start frame: the frame reached, the length afterwards and whether it was
// recorded as one undo step named by common text 59.
TEST_F(FrameBarTest, StepsAndTheFrameFieldStayWithinTheFrameLimits) {
    // Frames are held between 1 and 9999 and the length grows when the target lies beyond it:
    // command 1105 goes ten forward, so 9995 + 10 = 10005 becomes 9999, and so does the length.
    // The field is rounded, 41.6 to 42. Where the frame does not change, as with 42 to 42, no step
    // is recorded.
    struct Case {
        int from, command;
        double field;
        int to, length;
        bool step;
    } cases[] = {
        {3, 1102, 0, 1, 100, true},     {9995, 1105, 0, 9999, 9999, true}, {1, 1103, 0, 1, 100, false},
        {7, 1100, 0, 1, 100, true},     {7, 1107, 0, 100, 100, true},      {7, 1104, 0, 8, 100, true},
        {7, 1150, 0, 1, 100, true},     {7, 1150, -4, 1, 100, true},       {7, 1150, 12000, 9999, 9999, true},
        {7, 1150, 41.6, 42, 100, true}, {42, 1150, 42, 42, 100, false},
    };
    Then([&] {
        // The steps are counted before and after each row, so the stack must have room for all 11
        // rows.
        ASSERT_LT(UndoStepCount + 12, UndoCapacity);
        for (const Case& c : cases) {
            CurrentFrame = c.from;
            // Rows that reach 9999 lengthen the animation, so the length is put back before each
            // one.
            AnimFrameCount = 100;
            AnimEndFrame = 100;
            FieldValue = c.field;
            // Starts at 0, so that a 1 afterwards can come from this command alone.
            SceneModified = 0;
            const int steps = UndoStepCount;
            RunFrameCommand(c.command);
            EXPECT_EQ(CurrentFrame, c.to) << c.from << " " << c.command << " " << c.field;
            EXPECT_EQ(AnimFrameCount, c.length) << c.command;
            EXPECT_EQ(UndoStepCount, steps + (c.step ? 1 : 0)) << c.command;
            if (c.step) {
                EXPECT_EQ(UndoStepName[UndoPosition], CommonText[59]);
            }
            EXPECT_EQ(SceneModified, c.step ? 1 : 0) << "an unchanged frame leaves the mark as it was";
        }
    });
    Run();
}

// StepFrame refuses frames outside 0..9999, lengthens the animation and always evaluates.
TEST_F(FrameBarTest, StepFrameRefusesTheLimitsAndEvaluatesAgain) {
    Then([&] {
        const int n = Box();
        const double base = FirstPointX(n);
        KeyAt(n, 0, 10, 6);
        CurrentFrame = 0;
        // Frame -1 is outside the range, so the call leaves the frame at 0. The same happens below
        // with 9999 + 1.
        StepFrame(-1);
        EXPECT_EQ(CurrentFrame, 0);
        CurrentFrame = 9999;
        AnimFrameCount = 9999;
        StepFrame(1);
        EXPECT_EQ(CurrentFrame, 9999);
        CurrentFrame = 10;
        AnimFrameCount = 100;
        // Shorter than the length on purpose: the step to 10 + 140 = 150 must raise both the
        // length and the end of the play range.
        AnimEndFrame = 50;
        StepFrame(140);
        EXPECT_EQ(CurrentFrame, 150);
        EXPECT_EQ(AnimFrameCount, 150);
        EXPECT_EQ(AnimEndFrame, 150);
        StepFrame(-140);
        const double keyed = FirstPointX(n);
        EXPECT_NEAR(keyed, base + 6, 1e-9) << "the box at its key";
        // Pushes the point off its keyed place, so that a step of 0 passes just when it evaluates
        // the frame again.
        PointX[ObjectFirstPoint[n]] += 50;
        StepFrame(0);
        EXPECT_DOUBLE_EQ(FirstPointX(n), keyed) << "evaluated again";
        StepFrame(-10);
        // Compared exactly, unlike the keyed position: frame 0 takes the stored base without any
        // calculation on it.
        EXPECT_EQ(FirstPointX(n), base) << "back at its base at frame 0";
    });
    Run();
}

// What is modelled at frame 0 is the start of every animated frame: leaving frame 0 keeps it,
// and returning shows it again, whatever the frames in between showed.
TEST_F(FrameBarTest, ModellingAtFrameZeroSurvivesTheAnimation) {
    Then([&] {
        const int n = Box();
        const double first = FirstPointX(n);
        // The frame that command 1196 goes to when it leaves frame 0.
        RememberedFrame = 12;
        MoveDeltaX = 5;
        MoveDeltaY = MoveDeltaZ = 0;
        // Box has already stored the base, so this move makes it out of date. Leaving frame 0 has
        // to store the points again, or the move would be lost.
        MoveObjectBy(n, true, false);  // a modelling move, after the last store
        MoveDeltaX = 0;
        RunFrameCommand(1196);
        EXPECT_EQ(CurrentFrame, 12);
        EXPECT_EQ(FirstPointX(n), first + 5) << "the animation starts from the modelled box";
        // Frame 12 shows the box at first + 5, and the key adds 30 to that, which gives the 35
        // checked one frame later.
        KeyAt(n, 0, 12, 30);
        RunFrameCommand(1104);
        EXPECT_NEAR(FirstPointX(n), first + 35, 1e-9) << "the key holds after its frame";
        RunFrameCommand(1195);
        EXPECT_EQ(FirstPointX(n), first + 5) << "back to the modelled box";
        // The stored base itself holds the modelled position, not the keyed one.
        EXPECT_EQ(BasePointX[ObjectFirstPoint[n]], first + 5);
    });
    Run();
}

// A keyed box as the user sees it: the bar's forward button moves it in the viewports' picture.
TEST_F(FrameBarTest, TheForwardButtonMovesAKeyedBoxInTheViewports) {
    // Shared by several steps. They run inside Run at the end of the test, while this variable is
    // still alive.
    std::vector<std::uint32_t> before;
    // Takes every second pixel in both directions from the screen, so it compares what the user
    // sees and not a buffer behind it.
    auto picture = [this] {
        const plat::WindowId w = ViewportRecordTable[1].Window;
        const plat::Rect r = plat::GetClientRect(w);
        std::vector<std::uint32_t> p;
        for (int y = 0; y < r.Height(); y += 2)
            for (int x = 0; x < r.Width(); x += 2) {
                const plat::Point at = OnScreen(w, x, y);
                p.push_back(host_->Pixel(at.x, at.y));
            }
        return p;
    };
    Then([&] {
        const int n = Box();
        KeyAt(n, 0, 20, 40);
        ObjectSelected(ObjectGroup, n) = 0;  // no selection box over the picture
        // Back to frame 0 and then on to frame 1, so that the box is shown well before its key at
        // 20.
        RunFrameCommand(1195);
        RememberedFrame = 1;
        RunFrameCommand(1196);
    });
    Then([&] {
        // Taken in a step of its own, after the shell has had a turn to draw frame 1.
        before = picture();
        const int s = Slot(1105);
        host_->Click(
            OnScreen(MainWindow, (ControlLeft[s] + ControlRight[s]) / 2, (ControlTop[s] + ControlBottom[s]) / 2).x,
            OnScreen(MainWindow, (ControlLeft[s] + ControlRight[s]) / 2, (ControlTop[s] + ControlBottom[s]) / 2).y);
        // Takes the pointer off the button and out of the sampled picture.
        host_->MouseMove(4, 1000);
    });
    Then([&] {
        // One press goes ten frames on, from 1 to 11, about half the way to the key at 20.
        EXPECT_EQ(CurrentFrame, 11);
        EXPECT_NE(picture(), before) << "the box moved";
        RunFrameCommand(1100);
    });
    Then([&] { EXPECT_EQ(CurrentFrame, 1); });
    Run();
}

// Keys on tracks 0 and 2 are reached with ForceTracks 5; the rotation key at 15 is not.
TEST_F(FrameBarTest, KeyJumpsFindTheNearestKeyOfTheForcedTracks) {
    Then([&] {
        const int n = Box();
        // A second box without keys, for the rows where a jump finds nothing.
        const int bare = Box();
        KeyAt(n, 0, 10, 2);
        KeyAt(n, 0, 30, 4);
        KeyAt(n, 2, 20);
        KeyAt(n, 1, 15);
        ForceTracks = 1 | 4;
        // From 12 the next jump lands on 20, passing the key at 15, and from 16 the jump back
        // lands on 10 for the same reason. With no earlier key it goes to frame 1. With no later
        // key, or with the next one beyond the length (30 when the length is 25), the frame stays.
        // An object without keys leaves it alone in both directions.
        struct Case {
            int current, length, from, command, to;
        } cases[] = {
            {n, 100, 12, 1106, 20}, {n, 100, 12, 1101, 10}, {n, 100, 20, 1106, 30},  {n, 100, 20, 1101, 10},
            {n, 100, 16, 1101, 10}, {n, 100, 5, 1101, 1},   {n, 100, 10, 1101, 1},   {n, 100, 30, 1106, 30},
            {n, 100, 45, 1101, 30}, {n, 25, 20, 1106, 20},  {bare, 100, 7, 1101, 7}, {bare, 100, 7, 1106, 7},
        };
        for (const Case& c : cases) {
            // The jumps follow the keys of the current object, not those of the whole scene.
            CurrentObject[static_cast<std::size_t>(ObjectGroup)] = c.current;
            AnimFrameCount = static_cast<std::int16_t>(c.length);
            CurrentFrame = c.from;
            RunFrameCommand(c.command);
            EXPECT_EQ(CurrentFrame, c.to) << c.command << " from " << c.from;
        }
        // No later key: the frame stays, evaluated and drawn again.
        CurrentObject[static_cast<std::size_t>(ObjectGroup)] = n;
        AnimFrameCount = 100;
        CurrentFrame = 30;
        EvaluateAnimation();
        const double keyed = FirstPointX(n);
        // Moved out of place, so that the unchanged frame still shows whether it was evaluated.
        PointX[ObjectFirstPoint[n]] += 50;
        const long renders = ViewportRenderCount;
        RunFrameCommand(1106);
        EXPECT_EQ(CurrentFrame, 30);
        EXPECT_DOUBLE_EQ(FirstPointX(n), keyed);
        EXPECT_GT(ViewportRenderCount, renders);
    });
    Run();
}

TEST_F(FrameBarTest, PlayModesAndKeyOptionsSwitchAndAreWrittenToTheSettings) {
    Then([&] {
        // The bar is greyed at frame 0, so the buttons are tried from frame 1.
        CurrentFrame = 1;
        UpdateFrameSlider();
        // Each button turns its own mode on, replacing the other one, or turns it off when it is
        // already on: 1110 takes 2 to 1 and 1 to 0, and 1111 takes 1 to 2 and 2 to 0.
        struct Mode {
            int before, command, after;
        } modes[] = {{2, 1110, 1}, {1, 1110, 0}, {0, 1110, 1}, {1, 1111, 2}, {2, 1111, 0}, {0, 1111, 2}};
        for (const Mode& m : modes) {
            PlaybackLoopMode = static_cast<std::int16_t>(m.before);
            RunFrameCommand(m.command);
            EXPECT_EQ(PlaybackLoopMode, m.after) << m.before << " " << m.command;
            EXPECT_EQ(Pressed(1110), m.after == 1 ? 1 : 0);
            EXPECT_EQ(Pressed(1111), m.after == 2 ? 1 : 0);
        }
        // Position, scale, rotation, deformation and values, each toggled twice.
        const int bits[] = {1, 4, 2, 32, 8};
        ForceTracks = 0;
        for (int c = 1113; c <= 1117; ++c) {
            RunFrameCommand(c);
            EXPECT_EQ(ForceTracks, bits[c - 1113]) << c;
            EXPECT_EQ(Pressed(c), 1);
            // The settings are written with each press, so the file can be read straight after the
            // command.
            EXPECT_EQ(Setting(">FORCETRACKS"), std::to_string(bits[c - 1113])) << c;
            RunFrameCommand(c);
            EXPECT_EQ(ForceTracks, 0) << c;
            EXPECT_EQ(Pressed(c), 0) << "released";
            EXPECT_EQ(Setting(">FORCETRACKS"), "0") << c;
        }
        // Children and hierarchy exclude each other.
        RunFrameCommand(1118);
        EXPECT_NE(ForceTrackChildren, 0);
        EXPECT_EQ(Pressed(1118), 1);
        RunFrameCommand(1119);
        EXPECT_NE(ForceTrackTree, 0);
        EXPECT_EQ(ForceTrackChildren, 0);
        EXPECT_EQ(Pressed(1118), 0);
        EXPECT_EQ(Pressed(1119), 1);
        EXPECT_EQ(Setting(">ISFORCETRACKCHILDS"), "0");
        EXPECT_NE(Setting(">ISFORCETRACKTREE"), "0");
        // Hierarchy is on at this point, so this press turns children on and hierarchy off. The
        // next press turns children off as well, which leaves neither set.
        RunFrameCommand(1118);
        EXPECT_EQ(ForceTrackTree, 0);
        EXPECT_EQ(Pressed(1119), 0);
        RunFrameCommand(1118);
        EXPECT_EQ(ForceTrackChildren, 0);
        EXPECT_EQ(Setting(">ISFORCETRACKCHILDS"), "0");
    });
    Run();
}

TEST_F(FrameBarTest, ModellingAndAnimationSwitchWithoutAnUndoStepAndGreyTheBar) {
    Then([&] {
        CurrentFrame = 17;
        // Different from 17, so that the check below sees the frame being remembered.
        RememberedFrame = 1;
        UpdateFrameSlider();
        const int steps = UndoStepCount;
        RunFrameCommand(1195);
        EXPECT_EQ(CurrentFrame, 0);
        EXPECT_EQ(RememberedFrame, 17);
        EXPECT_FALSE(plat::IsMenuItemEnabled(MainMenuBar, CommandAnimationEditor));
        EXPECT_FALSE(plat::IsEnabled(NaviFrameSlider));
        for (int c : {1100, 1104, 1108, 1112, 1119})
            EXPECT_EQ(ControlEnabled[static_cast<std::size_t>(Slot(c))], 0) << c;
        EXPECT_EQ(ControlEnabled[static_cast<std::size_t>(FrameFieldControl)], 0);
        EXPECT_EQ(ControlEnabled[static_cast<std::size_t>(AnimEditorButtonControl)], 0);
        EXPECT_EQ(ControlValue[static_cast<std::size_t>(ModelModeButton)], 1);
        EXPECT_EQ(ControlValue[static_cast<std::size_t>(AnimModeButton)], 0);
        // A second press at frame 0 must not remember 0, or the way back to frame 17 would be
        // lost.
        RunFrameCommand(1195);
        EXPECT_EQ(RememberedFrame, 17) << "nothing at frame 0";
        RunFrameCommand(1196);
        EXPECT_EQ(CurrentFrame, 17);
        EXPECT_TRUE(plat::IsMenuItemEnabled(MainMenuBar, CommandAnimationEditor));
        EXPECT_TRUE(plat::IsEnabled(NaviFrameSlider));
        for (int c : {1100, 1104, 1108, 1112, 1119})
            EXPECT_NE(ControlEnabled[static_cast<std::size_t>(Slot(c))], 0) << c;
        EXPECT_NE(ControlEnabled[static_cast<std::size_t>(FrameFieldControl)], 0);
        EXPECT_EQ(ControlValue[static_cast<std::size_t>(AnimModeButton)], 1);
        // Different from the remembered 17, so a jump there would show.
        CurrentFrame = 12;
        RunFrameCommand(1196);
        EXPECT_EQ(CurrentFrame, 12) << "nothing above frame 0";
        // Compared at the end, so it covers all the switches above together.
        EXPECT_EQ(UndoStepCount, steps);
    });
    Run();
}

TEST_F(FrameBarTest, TheSliderStaysWithinTheLengthAndShowsTheRange) {
    Then([&] {
        CurrentFrame = 5;
        AnimFrameCount = 50;
        AnimStartFrame = 4;
        AnimEndFrame = 30;
        UpdateFrameSlider();
        EXPECT_EQ(plat::GetSliderMin(NaviFrameSlider), 1);
        EXPECT_EQ(plat::GetSliderMax(NaviFrameSlider), 100) << "the length is shorter than the slider";
        EXPECT_EQ(plat::GetSliderValue(NaviFrameSlider), 5);
        EXPECT_EQ(plat::GetSliderSelStart(NaviFrameSlider), 4);
        // The length of the marked range is the end less the start: 30 - 4 = 26.
        EXPECT_EQ(plat::GetSliderSelLength(NaviFrameSlider), 26);
        SceneModified = 0;
        plat::SetFocus(NaviFrameSlider);
        // End takes the slider to its own maximum of 100, beyond the length of 50. The key is
        // handled after this step, so the next one checks that the frame was held at 50.
        host_->Key(plat::vk::End);
    });
    // Outside the steps, because one step sets it and the next compares it.
    int steps = 0;
    Then([&] {
        EXPECT_EQ(CurrentFrame, 50) << "not beyond the length although the slider shows 100";
        EXPECT_EQ(plat::GetSliderValue(NaviFrameSlider), 50);
        EXPECT_EQ(SceneModified, 1);
        steps = UndoStepCount;
        host_->Key(plat::vk::Home);
    });
    Then([&] {
        EXPECT_EQ(CurrentFrame, 1) << "never frame 0";
        EXPECT_EQ(UndoStepCount, steps) << "the slider records no undo step";
        AnimFrameCount = 480;
        AnimEndFrame = 480;
        CurrentFrame = 480;
        UpdateFrameSlider();
        EXPECT_EQ(plat::GetSliderMax(NaviFrameSlider), 480);
        // The tick spacing follows the slider's length: 10 at 480 and 20 at 520.
        EXPECT_EQ(plat::GetSliderTickFrequency(NaviFrameSlider), 10);
        // A field value beyond the length lengthens the animation, and the slider follows without
        // a further call.
        FieldValue = 520;
        RunFrameCommand(1150);
        EXPECT_EQ(AnimFrameCount, 520);
        EXPECT_EQ(plat::GetSliderMax(NaviFrameSlider), 520);
        EXPECT_EQ(plat::GetSliderTickFrequency(NaviFrameSlider), 20);
        EXPECT_EQ(plat::GetSliderValue(NaviFrameSlider), 520);
        AnimFrameCount = 80;
        CurrentFrame = 3;
        UpdateFrameSlider();
        EXPECT_EQ(plat::GetSliderMax(NaviFrameSlider), 100) << "a short animation brings the slider back to 100";
    });
    Run();
}

TEST_F(FrameBarTest, TheKeyButtonKeysTheSelectionAndByTheOptionsItsHiddenChildren) {
    Then([&] {
        const int parent = Box();
        const int child = Box();
        // The child below the parent, hidden; the parent selected.
        TreeRowState[TreeRowOfObject(child)].depth = 1;
        // Making the child left it selected, so the parent is selected again, and the child is
        // then unselected and hidden by hand.
        SelectHierarchy(2, 0, parent);
        ObjectSelected(ObjectGroup, child) = 0;
        ObjectVisible(ObjectGroup, child) = 0;
        StoreAllAnimationBases();
        // The bit of track 0 alone, so that track 2 must stay without a key.
        ForceTracks = 1;
        CurrentFrame = 12;
        RunFrameCommand(1112);
        EXPECT_EQ(TrackKeyCount(parent - 1, 0), 1);
        // Tracks are addressed by the object's number less 1, while the key's own number counts
        // from 1.
        EXPECT_EQ(KeyFrame(1, parent - 1, 0), 12);
        EXPECT_EQ(TrackKeyCount(child - 1, 0), 0) << "children follow only by the options";
        EXPECT_EQ(TrackKeyCount(parent - 1, 2), 0) << "only the forced tracks";
        ForceTrackChildren = 1;
        CurrentFrame = 14;
        RunFrameCommand(1112);
        EXPECT_EQ(TrackKeyCount(parent - 1, 0), 2);
        EXPECT_EQ(TrackKeyCount(child - 1, 0), 1);
        // The child's first key is at 14, since the press at 12 came before the option was on.
        EXPECT_EQ(KeyFrame(1, child - 1, 0), 14);
    });
    Run();
}

// The play loop on the test clock: each turn takes the next piece of scripted input; mouse moves
// (which the captured mouse brings to the viewports' parent) note the frame and the time.
class PlayLoopTest : public FrameBarTest {
protected:
    // What one mouse move found: the clock, the frame shown and the count of viewport renders so
    // far. Differences between neighbours give the time and the drawing of one turn.
    struct Turn {
        std::int64_t tick;
        int frame;
        long renders;
    };
    std::vector<Turn> turns_;
    plat::WindowId captured_ = 0;

    void Prepare(int frames, int from) {
        AnimFrameCount = static_cast<std::int16_t>(frames);
        AnimStartFrame = 1;
        AnimEndFrame = frames;
        AnimFramesPerSecond = 25;
        CurrentFrame = from;
        UpdateFrameSlider();
        ActiveViewportWindow = ViewportRecordTable[1].Window;
        turns_.clear();
        // The note is taken before the turn moves on, so it holds the frame shown by the turn
        // before, and the first note holds the start frame.
        plat::Bind(MainClientWindow, plat::EventKind::MouseMove, [this](plat::Event&) {
            captured_ = plat::GetCapture();
            turns_.push_back({plat::TickCount(), CurrentFrame, ViewportRenderCount});
        });
        // The clock starts at 0 and is the test's own, so the times between turns can be compared
        // exactly.
        plat::SetTestClock(true, 0);
    }
    // Scripts n mouse moves and then, when asked, a key press.
    void MovesThenKey(int n, bool key) {
        // Must be queued before the play command, because that command does not return until
        // playing ends. Each move has a place of its own, so it is a real movement.
        for (int i = 0; i < n; ++i) host_->MouseMove(300 + i, 300);
        if (key) host_->Key(plat::vk::Shift);
    }
    std::vector<int> Frames() const {
        std::vector<int> f;
        for (const Turn& t : turns_) f.push_back(t.frame);
        return f;
    }
    // The handler holds this fixture, so it is taken off the window before the test ends.
    void Finish() { plat::Bind(MainClientWindow, plat::EventKind::MouseMove, nullptr); }
};

TEST_F(PlayLoopTest, PlayingOnceRunsToTheEndAtTheFrameRate) {
    Then([&] {
        Prepare(5, 1);
        MovesThenKey(4, false);
        RunFrameCommand(1108);
        EXPECT_EQ(CurrentFrame, 5);
        // Four turns note frames 1 to 4; the fourth then shows frame 5 and playing ends without a
        // key.
        EXPECT_EQ(Frames(), (std::vector<int>{1, 2, 3, 4}));
        // 25 frames a second give 1000 / 25 = 40 milliseconds a turn.
        for (std::size_t i = 1; i < turns_.size(); ++i) EXPECT_EQ(turns_[i].tick - turns_[i - 1].tick, 40);
        EXPECT_EQ(Pressed(1108), 0) << "released";
        EXPECT_EQ(AnimPlaying, 0);
        EXPECT_EQ(MouseCaptured, 0);
        EXPECT_EQ(plat::GetCapture(), 0);
        EXPECT_EQ(UndoStepName[UndoPosition], CommonText[59]) << "a changed frame is one step";
        // From the last frame it starts again at frame 1 and plays to the end.
        turns_.clear();
        MovesThenKey(5, false);
        RunFrameCommand(1108);
        EXPECT_EQ(CurrentFrame, 5);
        // The first note still holds the frame it started from, 5, and the following turns run
        // from 1.
        EXPECT_EQ(Frames(), (std::vector<int>{5, 1, 2, 3, 4}));
        Finish();
    });
    Run();
}

TEST_F(PlayLoopTest, LoopAndBackAndForthRunUntilAKeyIsPressed) {
    // Command 1108 plays from frame 1 to the length and 1109 plays the range from start to end.
    // The key's turn still shows a frame: in the first row the move that notes 3 shows 4, and the
    // key's turn wraps to 1, the last frame. In the last row, back and forth over 3 to 5, the
    // final move shows 5 and the key's turn shows 4.
    struct Case {
        int mode, command, start, end, from;
        std::vector<int> frames;  // the frame each noted turn shows (that of the turn before)
        int last;
    } cases[] = {
        {1, 1108, 1, 4, 1, {1, 2, 3, 4, 1, 2, 3}, 1}, {2, 1108, 1, 3, 1, {1, 2, 3, 2, 1, 2, 3}, 1},
        {0, 1109, 3, 6, 1, {1, 3, 4, 5}, 6},          {1, 1109, 3, 5, 9, {9, 3, 4, 5, 3, 4}, 3},
        {2, 1109, 3, 5, 4, {4, 5, 4, 3, 4}, 4},
    };
    for (const Case& c : cases) {
        Then([&, c] {
            // For the range command the length is 20, well past the range, so it is the range that
            // turns or ends the playing.
            Prepare(c.command == 1108 ? c.end : 20, c.from);
            // Set after Prepare, which puts its own range there.
            AnimStartFrame = c.start;
            AnimEndFrame = c.end;
            PlaybackLoopMode = static_cast<std::int16_t>(c.mode);
            // Playing once ends by itself: no key.
            MovesThenKey(static_cast<int>(c.frames.size()), c.mode != 0);
            const long before = ViewportRenderCount;
            RunFrameCommand(c.command);
            EXPECT_EQ(Frames(), c.frames) << c.mode << " " << c.command;
            EXPECT_EQ(CurrentFrame, c.last) << c.mode << " " << c.command;
            for (std::size_t i = 1; i < turns_.size(); ++i) {
                EXPECT_EQ(turns_[i].tick - turns_[i - 1].tick, 40);
                EXPECT_EQ(turns_[i].renders - turns_[i - 1].renders, 1) << "only the played viewport";
            }
            EXPECT_EQ(captured_, MainClientWindow) << "the mouse is captured while playing";
            // Counts one render for each noted turn and one more for the turn of the key. In the
            // first row that is 7 + 1 = 8, and with four viewports the other three are drawn once
            // afterwards, 11 in all.
            const long played = static_cast<long>(turns_.size()) + (c.mode == 0 ? 0 : 1);
            EXPECT_EQ(ViewportRenderCount - before, played + ViewportCount - 1) << "the others once afterwards";
            EXPECT_EQ(plat::GetCapture(), 0);
            Finish();
            PlaybackLoopMode = 0;
        });
    }
    Run();
}

TEST_F(PlayLoopTest, AMousePressStopsAndAMinimisedViewportPlaysNothing) {
    Then([&] {
        Prepare(10, 2);
        // Looping has no end of its own, so the press is what stops it.
        PlaybackLoopMode = 1;
        host_->MouseMove(300, 300);
        host_->Click(300, 300);
        RunFrameCommand(1108);
        // From frame 2 the move's turn shows 3 and the press's turn shows 4.
        EXPECT_EQ(CurrentFrame, 4) << "the press still shows the frame of its turn";
        plat::SetShowState(ActiveViewportWindow, plat::ShowState::Minimized);
        // With the viewport minimised the command returns at once: neither the frame nor the clock
        // moves, although the loop mode is still on.
        const std::int64_t tick = plat::TickCount();
        RunFrameCommand(1108);
        EXPECT_EQ(CurrentFrame, 4);
        EXPECT_EQ(plat::TickCount(), tick);
        plat::SetShowState(ActiveViewportWindow, plat::ShowState::Normal);
        Finish();
    });
    Run();
}

// A rate of 0 read from a scene plays at one frame a second instead of dividing by it.
TEST_F(PlayLoopTest, ARateOfZeroPlaysOneFrameASecond) {
    Then([&] {
        Prepare(3, 1);
        // Set after Prepare, which would put 25 back.
        AnimFramesPerSecond = 0;
        MovesThenKey(2, false);
        RunFrameCommand(1108);
        EXPECT_EQ(CurrentFrame, 3);
        // Stops the step if a turn is missing, since the next line reads both notes.
        ASSERT_EQ(turns_.size(), 2u);
        EXPECT_EQ(turns_[1].tick - turns_[0].tick, 1000);
        Finish();
    });
    Run();
}

}  // namespace
}  // namespace shell_test
