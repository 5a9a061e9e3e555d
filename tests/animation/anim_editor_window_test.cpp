// The animation editor run from the menu in the headless program: the clamps of its fields,
// closing with or without a change, the render buttons, and keys set, undone and redone in the
// editor and taken back as a whole by the scene's undo.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "anim_editor_fixture.h"
#include "animation/editor/anim_undo.h"
#include "animation/key_recording.h"
#include "desk/command_ids.h"
#include "desk/main_window.h"
#include "model/capacity.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "render/render_settings.h"
#include "shell/menu_commands.h"
#include "tools/tool_services.h"

namespace anim_editor_test {
namespace {

// Runs the animation editor from its menu command and feeds it input that was queued beforehand.
// Each test sets scene globals, queues clicks, typing and keys with the Then helpers, and then
// starts the command, which works through the queue and returns once the editor is closed. Queued
// lambdas copy values that exist only while the editor is open into locals of the test, and the
// expectations mostly follow after the return. The outcome is read from the global scene, key and
// undo tables, so each test or case first resets the globals it compares.
constexpr int CloseButton = 100, SetKeys = 56;

class AnimEditorWindowTest : public AnimEditorTest {
protected:
    void SetUp() override {
        AnimEditorTest::SetUp();
        // Tests create their objects after this point, so the key tables get room for four more
        // than ObjectCount.
        ASSERT_TRUE(EnsureAnimationKeyCapacity(ObjectCount + 4, 12, 0, false));
    }
    // The editor opened from the menu, the steps, then its close button.
    void InEditor(const std::function<void()>& steps) {
        // This only queues the steps. The click on the close button has to be queued after them
        // and before the menu command, because the command does not come back until something
        // closes the editor. Locals that the steps capture by reference stay alive, since the
        // whole run ends inside this call.
        steps();
        ThenClick(&DialogWindowHandle, CloseButton);
        RunMenuCommand(CommandAnimationEditor);
    }
    static std::string FieldText(int command) { return ControlValueText[Slot(command)]; }
    // A click on the middle of an object's name in the editor's tree.
    void ThenClickRow(int o) {
        // The object number is captured by value because the step runs long after this helper has
        // returned. The row is also looked up only then, when the open editor has filled its tree
        // rows.
        Then([this, o] {
            for (int s = 0; s <= TreeLastScreenRow; ++s) {
                const auto& e = TreeScreenRow[s];
                if (e[TreeColObject] != o) continue;
                // The point lies 2 pixels inside the column and half a character height below the
                // row's top, turned from the tree window's coordinates into screen coordinates.
                const plat::Point p =
                    plat::ClientToScreen(TreeFrameWindow, {e[TreeColIcon] + 2, e[TreeColTop] + CharHeight / 2});
                // Moving the clock on separates this click in time from the one before it.
                plat::AdvanceTestClock(1000);
                host_->Click(p.x, p.y);
                return;
            }
            // Reached only if no screen row holds the object. The failure is recorded and the
            // queue goes on, so the later close click still ends the editor.
            ADD_FAILURE() << "object " << o << " not in the tree";
        });
    }
    // A click on frame f of the ruler (the sheet starting at frame 1).
    void ThenClickRuler(int f) {
        Then([this, f] {
            // The sheet's left edge in dialog coordinates. With the first frame at 1, frame 10
            // starts 9 frame widths to the right of it, and the 2 pixels added below keep the
            // click inside that frame's column.
            const int x0 = AnimEditorSplitX + AnimEditorSheetBorder + AnimEditorSheetLeft;
            const int y = (PanelRect[0][1] + PanelRect[0][3]) / 2;
            const plat::Point s = plat::ClientToScreen(
                DialogWindowHandle, {x0 + (f - AnimEditorFirstFrame) * AnimEditorFramePixels + 2, y});
            plat::AdvanceTestClock(1000);
            host_->Click(s.x, s.y);
        });
    }
    void ThenCtrlChar(int letter) {
        // The last argument is the control character that belongs to the letter: 'A' gives 1, 'Y'
        // gives 25 and 'Z' gives 26.
        Then([this, letter] { host_->KeyWith(plat::kCtrlBit, letter, letter - 'A' + 1); });
    }
};

// All cases run in one opening of the editor and build on each other, so their order matters. The
// start typed as 150 becomes 100, the end of 300 then lengthens the animation from 200 to 300, and
// the later end of 5 is raised to that start of 100.
TEST_F(AnimEditorWindowTest, FieldsClampWhatIsTyped) {
    AnimFrameCount = 200;
    AnimStartFrame = 10;
    AnimEndFrame = 100;
    struct Case {
        const char* name;
        int command;
        std::string typed;
        // A function rather than a value, because the global has to be read after the entry was
        // typed and not when the table is built.
        std::function<int()> stored;
        int expected;
        std::string shown;
    } const cases[] = {
        {"start above the end takes the end", 10, "150", [] { return AnimStartFrame; }, 100, "100"},
        {"end beyond the length lengthens it", 13, "300", [] { return AnimEndFrame; }, 300, "300"},
        {"the length follows that end", 13, "300", [] { return AnimFrameCount; }, 300, "300"},
        {"end below the start takes the start", 13, "5", [] { return AnimEndFrame; }, 100, "100"},
        {"frame rate 0", 16, "0", [] { return AnimFramesPerSecond; }, 1, "1"},
        {"frame rate 80", 16, "80", [] { return AnimFramesPerSecond; }, 50, "50"},
        {"blurred frames 1", 73, "1", [] { return MotionBlurFrames; }, 2, "2"},
        {"blurred frames 20", 73, "20", [] { return MotionBlurFrames; }, 10, "10"},
        {"in-betweens 5", 76, "5", [] { return MotionBlurInbetweens; }, 3, "3"},
        {"repetitions 0", 9, "0", [] { return PasteRepeatCount; }, 1, "1"},
        {"repetitions 500", 9, "500", [] { return PasteRepeatCount; }, 100, "100"},
        {"shift 0", 31, "0", [] { return KeyShiftFrames; }, 1, "1"},
        {"shift 9999", 31, "9999", [] { return KeyShiftFrames; }, 9998, "9998"},
    };
    // Sized before the run, since the queued checks write by index.
    std::vector<int> stored(std::size(cases));
    std::vector<std::string> shown(std::size(cases));
    InEditor([&] {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            ThenType(&DialogWindowHandle, cases[i].command, cases[i].typed);
            // The index is captured by value: the check runs after the loop has finished, when a
            // reference to it would dangle.
            ThenCheck([&, i] {
                stored[i] = cases[i].stored();
                shown[i] = FieldText(cases[i].command);
            });
        }
    });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(stored[i], cases[i].expected);
        EXPECT_EQ(shown[i], cases[i].shown);
    }
}

TEST_F(AnimEditorWindowTest, TheEaseFieldStoresHundredthsOfTheOneKeyAtTheFrame) {
    const int o = NewObject();
    // The second list names the object up front, so this test needs no click in the tree before
    // typing.
    Arrange({{o, 0}}, {o});
    Keys(o, 0, {5, 10});
    ObjectRecordTable[o].TrackMask = ObjectRecordTable[o].ShownTrackMask = 1;
    ObjectRecordTable[o].TrackCount = 1;
    AnimFrameCount = 20;
    // Puts the editor on the second key, the only one at frame 10. The key at frame 5 must not be
    // the one that takes the value.
    CurrentFrame = 10;
    std::string shown;
    InEditor([&] {
        // The entry 2 is above the field's limit. It is cut to 1.00 and stored times one hundred,
        // so the key holds 100 and not 200.
        ThenType(&DialogWindowHandle, 29, "2");
        ThenCheck([&] { shown = ControlValueText[AnimEditorControls.easeIn]; });
    });
    // Keys count from 1 and key 0 is not among the set frames, so key 2 is the one at frame 10.
    // The object's row in the key tables is its number minus one.
    EXPECT_EQ(KeyAcceleration(2, o - 1, 0, 0), 100);
    EXPECT_EQ(shown, "1.00");
}

TEST_F(AnimEditorWindowTest, ClosingRecordsOneSceneStepOnlyAfterAChange) {
    const int o = NewObject();
    Arrange({{o, 0}}, {o});
    struct Case {
        const char* name;
        int command;  // 0: nothing done
        // Closing without a change must keep this flag as it was, so both 0 and 1 are tried. An
        // editor that simply cleared or set it would fail one of the two cases.
        std::uint8_t modifiedBefore;
        bool step;
    } const cases[] = {
        {"nothing done, the scene unchanged before", 0, 0, false},
        {"nothing done, the scene changed before", 0, 1, false},
        {"only the path display changed", 19, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because a case that records a step leaves these globals
        // changed.
        SceneModified = c.modifiedBefore;
        AnimationEditorClosed = 0;
        DrawPathMode = 0;
        const int steps = UndoStepCount;
        // Taken before the opening, to check afterwards that this same window accepts input again.
        const plat::WindowId main = MainWindow;
        InEditor([&] {
            if (c.command) ThenClick(&DialogWindowHandle, c.command);
        });
        EXPECT_EQ(UndoStepCount, steps + (c.step ? 1 : 0));
        if (c.step) {
            // The newest step sits at index UndoStepCount, so its name is read after the count has
            // grown.
            EXPECT_EQ(UndoStepName[UndoStepCount], CommonText[58]);
            EXPECT_TRUE(SettingsWritten());
            EXPECT_EQ(DrawPathMode, 1);
            EXPECT_EQ(SceneModified, 1);
            EXPECT_EQ(AnimationEditorClosed, 255);
        } else {
            EXPECT_EQ(SceneModified, c.modifiedBefore);
            EXPECT_EQ(AnimationEditorClosed, 0);
        }
        EXPECT_EQ(Win4DialogId, 0);
        EXPECT_EQ(DialogWindowHandle, 0);
        EXPECT_TRUE(plat::IsEnabled(main));
    }
}

TEST_F(AnimEditorWindowTest, RenderButtonsCloseTheEditorAndRequestTheRender) {
    // InEditor is not used here because it would add a click on the close button. The render
    // button itself has to close the editor; otherwise the queue would run out with the editor
    // still open.
    for (const auto& [button, kind] : {std::pair{26, 802}, std::pair{28, 803}}) {
        SCOPED_TRACE(button);
        RenderRequested = 0;
        RenderCommandKind = 0;
        ThenClick(&DialogWindowHandle, button);
        RunMenuCommand(CommandAnimationEditor);
        EXPECT_EQ(Win4DialogId, 0);
        EXPECT_EQ(RenderRequested, 255);
        EXPECT_EQ(RenderCommandKind, kind);
    }
    // Leaves no render request standing after the test.
    RenderRequested = 0;
}

TEST_F(AnimEditorWindowTest, KeysSetAndUndoneInTheEditorAndTakenBackByTheSceneUndo) {
    const int o = NewObject();
    Arrange({{o, 0}});
    ObjectRecordTable[o].TrackMask = 1;
    ObjectRecordTable[o].TrackCount = 1;
    AnimFrameCount = 50;
    CurrentFrame = 1;
    // StepUndo needs an earlier state to return to. The count is taken after this push, so the
    // editor's own step is the only one added to it.
    PushUndoStep("Init");  // the state the program starts its history with
    const int steps = UndoStepCount;
    std::vector<int> afterSet, afterUndo, afterRedo;
    std::vector<std::string> files;
    // Queues a reading of the track's key frames at that point of the sequence. Called three
    // times, it shows the track after the set, after the undo and after the redo.
    const auto frames = [&](std::vector<int>& out) {
        ThenCheck([&] {
            out.clear();
            for (int k = 1; k <= TrackKeyCount(o - 1, 0); ++k) out.push_back(KeyFrame(k, o - 1, 0));
        });
    };
    InEditor([&] {
        ThenClickRow(o);
        // Moves the current frame from 1 to 10, which is where the key is then set.
        ThenClickRuler(10);
        ThenClick(&DialogWindowHandle, SetKeys);
        frames(afterSet);
        ThenCtrlChar('Z');
        frames(afterUndo);
        ThenCtrlChar('Y');
        frames(afterRedo);
        // The file names are copied while the editor is open, because closing it sets the count to
        // 0 and the test still has to look for the files.
        ThenCheck([&] {
            for (int s = 1; s <= AnimUndoCount; ++s) files.push_back(AnimUndoFile[static_cast<std::size_t>(s)]);
        });
    });
    EXPECT_EQ(afterSet, std::vector<int>{10});
    EXPECT_EQ(afterUndo, std::vector<int>{});
    EXPECT_EQ(afterRedo, std::vector<int>{10});
    EXPECT_EQ(CurrentFrame, 10);
    // The closed scene stands at frame 10 with the key; the editor's history is gone.
    EXPECT_EQ(AnimUndoCount, 0);
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(files.empty());
    for (const std::string& f : files) EXPECT_FALSE(plat::IsRegularFile(f)) << f;
    // Setting, undoing and redoing inside the editor add up to a single scene step. Stepping back
    // once therefore returns to the state before the opening, where the track has no key.
    ASSERT_EQ(UndoStepCount, steps + 1);
    StepUndo(-1);
    EXPECT_EQ(TrackKeyCount(o - 1, 0), 0);
}

TEST_F(AnimEditorWindowTest, KeyboardShortcuts) {
    const int o = NewObject(), other = NewObject();
    Arrange({{o, 0}, {other, 0}}, {o});
    ObjectRecordTable[o].TrackMask = ObjectRecordTable[o].ShownTrackMask = 1;
    ObjectRecordTable[o].TrackCount = 1;
    AnimFrameCount = 30;
    struct Case {
        const char* name;
        // The numbers passed with the letters are their control characters, 24 for X and 3 for C.
        std::function<void()> press;
        std::vector<int> frames;
        bool clipboard;
    } const cases[] = {
        {"Del cuts the range", [this] { host_->Key(plat::vk::Delete); }, {5, 19}, false},
        {"Ctrl+X copies and cuts", [this] { host_->KeyWith(plat::kCtrlBit, 'X', 24); }, {5, 19}, true},
        {"Ctrl+C copies", [this] { host_->KeyWith(plat::kCtrlBit, 'C', 3); }, {5, 10, 20}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The range is the single frame 10. Cutting it removes the key there and closes the gap by
        // one frame, so {5, 10, 20} becomes {5, 19}. The keys are set anew for each case because a
        // cut changes them.
        Keys(o, 0, {5, 10, 20});
        CurrentFrame = 10;
        if (KeyClipboardFilled) std::filesystem::remove(KeyClipboardFile);  // the last case's copy
        // Cleared so that a filled clipboard can only come from this case's key press.
        KeyClipboardFilled = 0;
        const int steps = UndoStepCount;
        InEditor([&] { Then(c.press); });
        std::vector<int> frames;
        for (int k = 1; k <= TrackKeyCount(o - 1, 0); ++k) frames.push_back(KeyFrame(k, o - 1, 0));
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(KeyClipboardFilled != 0, c.clipboard);
        EXPECT_EQ(UndoStepCount, steps + 1);  // each changed the scene or the clipboard
    }

    bool all = false;
    // Forgets an earlier help page, so the check below answers for this F1 alone.
    LastHelpPage.clear();
    InEditor([&] {
        ThenCtrlChar('A');
        // Only the first object was in the second list of Arrange, so the other one shows that
        // Ctrl+A reached every row. The marks are read while the editor is open.
        ThenCheck([&] { all = AnimEditorRowObject[o] == 1 && AnimEditorRowObject[other] == 1; });
        ThenKey(plat::vk::F1);
    });
    EXPECT_TRUE(all);
    EXPECT_TRUE(HelpOpened(180)) << LastHelpPage;
}

// A drag that only moves keys still counts as a change of the opening.
TEST_F(AnimEditorWindowTest, AnOpeningWithOnlyAKeyDragRecordsOneSceneStep) {
    const int o = NewObject();
    Arrange({{o, 0}}, {o});
    Keys(o, 0, {5, 10});
    ObjectRecordTable[o].TrackMask = ObjectRecordTable[o].ShownTrackMask = 1;
    ObjectRecordTable[o].TrackCount = 1;
    AnimFrameCount = 30;
    CurrentFrame = 10;
    SceneModified = 0;
    AnimationEditorClosed = 0;
    const int steps = UndoStepCount;
    // The middle of the first sheet row, whose height is CharHeight but at least 16. Positions are
    // relative to AnimBoxFrame, so the split and border offsets used for the ruler do not appear
    // here.
    const auto at = [](int f) {
        const int y = 3 + std::max(CharHeight, 16) / 2;
        return plat::ClientToScreen(AnimBoxFrame,
                                    {AnimEditorSheetLeft + (f - AnimEditorFirstFrame) * AnimEditorFramePixels + 2, y});
    };
    InEditor([&] {
        Then([&] {
            plat::AdvanceTestClock(1000);
            // Worked out inside the step, because the sheet's window and layout are there only
            // once the editor is open.
            const plat::Point press = at(10), end = at(14);
            host_->MouseDown(plat::kLeftButton, press.x, press.y);
            // A move of one pixel comes before the jump to the target, so the drag is seen as a
            // movement with the button held and not just as a press and a release.
            host_->MouseMove(press.x + 1, press.y);
            host_->MouseMove(end.x, end.y);
            host_->MouseUp(plat::kLeftButton, end.x, end.y);
        });
    });
    std::vector<int> frames;
    for (int k = 1; k <= TrackKeyCount(o - 1, 0); ++k) frames.push_back(KeyFrame(k, o - 1, 0));
    // Only the pressed key moves, by the 4 frames dragged. The key at 5 stays.
    EXPECT_EQ(frames, (std::vector<int>{5, 14}));
    EXPECT_EQ(UndoStepCount, steps + 1);
    EXPECT_EQ(SceneModified, 1);
    EXPECT_EQ(AnimationEditorClosed, 255);
}

}  // namespace
}  // namespace anim_editor_test
