// The dope sheet's mouse in the headless program: the pointer is scripted through the host into
// the sheet's frame, the editor window's ruler and splitter and the object tree beside the
// sheet. W 7, H 14: the key area starts at x 56, frame columns are 5 wide, rows 16 high from
// y 3 (the editor's layout, anim_editor_test.cpp).
#include <gtest/gtest.h>

#include <vector>

#include "anim_editor_fixture.h"
#include "animation/editor/anim_editor_selection.h"
#include "model/capacity.h"
#include "model/object_naming.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/sys/clock.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "shell/tree_drawing.h"
#include "ui/mouse_state.h"

namespace {

using namespace anim_editor_test;

class SheetMouseTest : public AnimEditorTest {
protected:
    void SetUp() override {
        AnimEditorTest::SetUp();
        plat::SetTestClock(true);  // double clicks only where a test makes them
        for (int i = 0; i < 4; ++i) o_[i] = NewObject();
        ASSERT_TRUE(EnsureAnimationKeyCapacity(ObjectCount, 12, 0, false));
        Arrange({{o_[0], 0}, {o_[1], 0}, {o_[2], 0}, {o_[3], 0}}, {});
        AnimFrameCount = 12;
        AnimEndFrame = 12;
        AnimStartFrame = 1;
        CurrentFrame = AnimRangeAnchorFrame = 3;
        AnimEditorFirstFrame = 1;
        AnimEditorZoom = 2;
        TreeFirstRow = 0;
        OpenEditor(7, 14);
        DialogModified = 0;
        SelectionModifier = 0;
    }
    void TearDown() override {
        plat::SetTestClock(false);
        AnimEditorTest::TearDown();
    }

    // Rows of tracks for object o (mask), none selected, o not chosen.
    static void Rows(int o, std::uint32_t mask) {
        ObjectRecord& r = ObjectRecordTable[o];
        r.TrackMask = mask;
        r.ShownTrackMask = 0;
        r.TrackCount = 0;
        for (int t = 0; t < 7; ++t) r.TrackCount += (mask >> t) & 1u;
        AnimEditorRowObject[o] = 0;
    }
    static void Choose(int o, std::uint32_t shown) {
        AnimEditorRowObject[o] = 1;
        ObjectRecordTable[o].ShownTrackMask = shown;
    }

    // Sheet point of frame f's column and of row c.
    static int FrameX(int f) { return 56 + (f - AnimEditorFirstFrame) * 5 + 2; }
    static int RowY(int c) { return 3 + 16 * c + 8; }
    static plat::Point Screen(int x, int y) { return plat::ClientToScreen(AnimBoxFrame, {x, y}); }

    void WithKeys(int modifiers, const std::function<void()>& act) {
        plat::AdvanceTestClock(1000);  // no double click with the press before
        if (modifiers & plat::kShiftBit) host_->KeyDown(plat::vk::Shift);
        if (modifiers & plat::kCtrlBit) host_->KeyDown(plat::vk::Control);
        act();
        if (modifiers & plat::kCtrlBit) host_->KeyUp(plat::vk::Control);
        if (modifiers & plat::kShiftBit) host_->KeyUp(plat::vk::Shift);
        host_->RunUntilIdle();
    }
    void ClickSheet(int x, int y, int modifiers = 0) {
        const plat::Point s = Screen(x, y);
        WithKeys(modifiers, [&] { host_->Click(s.x, s.y); });
    }

    int o_[4] = {};
};

// ---- Frames -------------------------------------------------------------------------------------

TEST_F(SheetMouseTest, FrameClicksSetTheFrameTheRangeAndTheLength) {
    const int shift = plat::kShiftBit;
    enum Where { Sheet, Ruler, AboveRuler };
    struct Case {
        const char* name;
        Where where;
        int modifiers, firstFrame, frame, length;
        int current, anchor, lengthAfter, endAfter;
        bool modified;
    } const cases[] = {
        {"a plain click sets the frame and the anchor", Sheet, 0, 1, 7, 12, 7, 7, 12, 12, true},
        {"Shift moves the anchor only", Sheet, shift, 1, 9, 12, 3, 9, 12, 12, true},
        {"a click behind the end lengthens the animation", Sheet, 0, 200, 250, 200, 250, 250, 250, 250, true},
        {"Shift behind the end moves the anchor and lengthens", Sheet, shift, 200, 250, 200, 3, 250, 250, 250, true},
        {"a click on the ruler selects the frame", Ruler, 0, 1, 30, 40, 30, 30, 40, 40, true},
        {"Shift on the ruler moves the anchor", Ruler, shift, 1, 20, 40, 3, 20, 40, 40, true},
        {"a click on the ruler's upper edge does nothing", AboveRuler, 0, 1, 30, 40, 3, 3, 40, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimFrameCount = static_cast<std::int16_t>(c.length);
        AnimEndFrame = c.length;
        CurrentFrame = AnimRangeAnchorFrame = 3;
        AnimEditorFirstFrame = c.firstFrame;
        DialogModified = 0;
        if (c.where == Sheet) {
            ClickSheet(FrameX(c.frame), RowY(0), c.modifiers);
        } else {
            const int x0 = AnimEditorSplitX + AnimEditorSheetBorder + AnimEditorSheetLeft;
            const int y = c.where == Ruler ? (PanelRect[0][1] + PanelRect[0][3]) / 2 : PanelRect[0][1];
            const plat::Point s = plat::ClientToScreen(DialogWindowHandle, {x0 + (c.frame - c.firstFrame) * 5 + 2, y});
            WithKeys(c.modifiers, [&] { host_->Click(s.x, s.y); });
        }
        EXPECT_EQ(CurrentFrame, c.current);
        EXPECT_EQ(AnimRangeAnchorFrame, c.anchor);
        EXPECT_EQ(AnimFrameCount, c.lengthAfter);
        EXPECT_EQ(AnimEndFrame, c.endAfter);
        EXPECT_EQ(DialogModified != 0, c.modified);
    }
}

TEST_F(SheetMouseTest, DoubleClickSelectsTheWholeAnimation) {
    const plat::Point s = Screen(FrameX(7), RowY(0));
    plat::AdvanceTestClock(1000);
    host_->Click(s.x, s.y);
    host_->Click(s.x, s.y);
    host_->RunUntilIdle();
    EXPECT_EQ(std::min(CurrentFrame, AnimRangeAnchorFrame), 1);
    EXPECT_EQ(std::max(CurrentFrame, AnimRangeAnchorFrame), 12);
}

// ---- Tracks and objects -------------------------------------------------------------------------

// Rows: A tracks 0, 1, 2 (rows 0..2); B 0 and 4 (rows 3, 4); C 1 and 2 (rows 5, 6); D none (row 7).
TEST_F(SheetMouseTest, TrackRowClicksSelectTracks) {
    const int shift = plat::kShiftBit, ctrl = plat::kCtrlBit;
    struct Click {
        int modifiers, row;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        std::uint32_t shown[4];
        int chosen[4];
    } const cases[] = {
        {"a plain click selects the track alone", {{0, 1}}, {2, 0, 0, 0}, {1, 0, 0, 0}},
        {"Shift two objects down: the anchor's track and those below it, all of B, C up to the clicked one",
         {{0, 1}, {shift, 5}},
         {6, 17, 2, 0},
         {1, 1, 1, 0}},
        {"Shift upwards: from the clicked track on, all of B, C up to the anchor track",
         {{0, 6}, {shift, 1}},
         {6, 17, 6, 0},
         {1, 1, 1, 0}},
        {"Shift within one object", {{0, 2}, {shift, 0}}, {7, 0, 0, 0}, {1, 0, 0, 0}},
        {"Ctrl on the only selected track clears it and keeps the object",
         {{0, 4}, {ctrl, 4}},
         {0, 0, 0, 0},
         {0, 1, 0, 0}},
        {"Ctrl adds a track of another object", {{0, 0}, {ctrl, 6}}, {1, 0, 4, 0}, {1, 0, 1, 0}},
        {"a click on an object without tracks changes nothing", {{0, 0}, {0, 7}}, {1, 0, 0, 0}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows(o_[0], 7);
        Rows(o_[1], 17);
        Rows(o_[2], 6);
        Rows(o_[3], 0);
        AnimAnchorObject = AnimAnchorTrack = AnimAnchorRow = 0;
        for (const Click& k : c.clicks) ClickSheet(10, RowY(k.row), k.modifiers);
        EXPECT_EQ(SelectionModifier, 0);  // the click's keys do not outlive it
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(ObjectRecordTable[o_[i]].ShownTrackMask, c.shown[i]) << "object " << i;
            EXPECT_EQ(AnimEditorRowObject[o_[i]], c.chosen[i]) << "object " << i;
        }
    }
}

// The object tree beside the sheet: A with its child B, then C and D. The editor loop records the
// modifier keys in SelectionModifier for the tree (the tree's own clicks do not).
class TreeSelectionTest : public SheetMouseTest {
protected:
    void SetUp() override {
        SheetMouseTest::SetUp();
        Arrange({{o_[0], 0}, {o_[1], 1}, {o_[2], 0}, {o_[3], 0}}, {});
        Rows(o_[0], 1);
        Rows(o_[1], 3);
        Rows(o_[2], 4);
        Rows(o_[3], 0);
        UpdateTreeScrollBar(TreeVisibleRows, 0);
        DrawObjectTree();
    }
    // The top of the line showing object o and a point on its name, in the tree frame.
    static int LineTop(int o) {
        for (int s = 0; s <= TreeLastScreenRow; ++s) {
            const auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
            if (e[TreeColObject] == o) return e[TreeColTop];
        }
        ADD_FAILURE() << "object " << o << " not drawn";
        return 0;
    }
    static plat::Point NameOf(int o) {
        for (int s = 0; s <= TreeLastScreenRow; ++s) {
            const auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
            if (e[TreeColObject] == o)
                return plat::ClientToScreen(TreeFrameWindow, {e[TreeColIcon] + 2, e[TreeColTop] + CharHeight / 2});
        }
        ADD_FAILURE() << "object " << o << " not drawn";
        return {0, 0};
    }
    void ClickTree(int o, int modifier) {
        SelectionModifier = static_cast<std::int16_t>(modifier);
        const plat::Point p = NameOf(o);
        plat::AdvanceTestClock(1000);
        host_->Click(p.x, p.y);
        host_->RunUntilIdle();
        SelectionModifier = 0;
    }
    std::vector<int> ChosenObjects() const {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i)
            if (AnimEditorRowObject[o_[i]] == 1) out.push_back(i);
        return out;
    }
};

TEST_F(TreeSelectionTest, PlainRowClickTakesTheObjectWithItsSubtree) {
    ClickTree(o_[0], 0);
    EXPECT_EQ(ChosenObjects(), (std::vector<int>{0, 1}));
    EXPECT_EQ(ObjectRecordTable[o_[0]].ShownTrackMask, 1u);
    EXPECT_EQ(ObjectRecordTable[o_[1]].ShownTrackMask, 3u);
    EXPECT_EQ(AnimAnchorObject, o_[0]);
    ClickTree(o_[2], 4);  // Ctrl adds C
    EXPECT_EQ(ChosenObjects(), (std::vector<int>{0, 1, 2}));
    ClickTree(o_[0], 4);  // Ctrl drops A alone
    EXPECT_EQ(ChosenObjects(), (std::vector<int>{1, 2}));
    EXPECT_EQ(ObjectRecordTable[o_[0]].ShownTrackMask, 0u);
}

// A track row of C clicked in the sheet anchors its object's tree row; Shift on A's name then
// takes the rows from A to C.
TEST_F(TreeSelectionTest, ShiftInTheTreeAfterATrackClickTakesTheRowsFromThatObject) {
    ClickSheet(10, RowY(3));  // rows: A 0, B 1 and 2, C 3
    ASSERT_EQ(ChosenObjects(), std::vector<int>{2});
    ClickTree(o_[0], 1);
    EXPECT_EQ(ChosenObjects(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ObjectRecordTable[o_[1]].ShownTrackMask, 3u);
}

// A rubber band over the names selects their objects; with Ctrl it adds to the selection.
TEST_F(TreeSelectionTest, RubberBandReplacesOrWithCtrlAdds) {
    // From the left margin of C's line to the frame's right edge on D's line.
    const plat::Point from = plat::ClientToScreen(TreeFrameWindow, {2, LineTop(o_[2]) + 2});
    const plat::Point to = plat::ClientToScreen(TreeFrameWindow, {TreeFrameWidth - 3, LineTop(o_[3]) + CharHeight / 2});
    for (const int modifier : {0, 4}) {
        ShowObjectTracks(o_[0], 1);
        SelectionModifier = static_cast<std::int16_t>(modifier);
        plat::AdvanceTestClock(1000);
        host_->Drag(from.x, from.y, to.x, to.y);
        host_->RunUntilIdle();
        SelectionModifier = 0;
        EXPECT_EQ(ChosenObjects(), modifier == 4 ? (std::vector<int>{0, 2, 3}) : (std::vector<int>{2, 3}));
        EXPECT_EQ(ObjectRecordTable[o_[2]].ShownTrackMask, 4u);
    }
}

// ---- Key drag -----------------------------------------------------------------------------------

// One object with a position track, chosen and selected; the pointer pressed at one frame and
// moved frame by frame through the others, then released.
TEST_F(SheetMouseTest, KeyDragMovesKeysByWholeFramesWithinTheirBounds) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int lo, hi, firstFrame, length;
        std::vector<int> path;  // frames: the press, the moves; the release at the last
        std::vector<int> keysAfter;
        int loAfter, hiAfter, lengthAfter;
    } const cases[] = {
        {"a range whose first key is at 1 cannot go left", {1, 8}, 1, 2, 1, 12, {2, 1}, {1, 8}, 1, 2, 12},
        {"a key at 20 stops the range at 14..19; a refused step still moves the reference",
         {12, 20},
         10,
         15,
         1,
         30,
         {12, 13, 14, 15, 16, 17, 18, 19, 18},
         {15, 20},
         13,
         18,
         30},
        {"with nothing after it the range ends at 9998 at most and lengthens the animation",
         {9985},
         9980,
         9990,
         9900,
         9990,
         {9980, 9981, 9982, 9983, 9984, 9985, 9986, 9987, 9988, 9989, 9990, 9991},
         {9993},
         9988,
         9998,
         9998},
        {"keys move back over the range's own frames", {5, 6, 30}, 5, 6, 1, 40, {6, 8, 9, 7}, {6, 7, 30}, 6, 7, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows(o_[0], 1);
        Choose(o_[0], 1);
        Keys(o_[0], 0, c.keys);
        AnimFrameCount = static_cast<std::int16_t>(c.length);
        AnimEndFrame = c.length;
        CurrentFrame = c.lo;
        AnimRangeAnchorFrame = c.hi;
        AnimEditorFirstFrame = c.firstFrame;
        SetTrackViewScrollRange();
        ASSERT_EQ(AnimEditorFirstFrame, c.firstFrame);
        DialogModified = 0;
        plat::AdvanceTestClock(1000);
        const int y = RowY(0);
        const plat::Point press = Screen(FrameX(c.path.front()), y);
        host_->MouseDown(plat::kLeftButton, press.x, press.y);
        host_->MouseMove(press.x + 1, press.y);  // the drag starts at a move within the range
        for (std::size_t i = 1; i < c.path.size(); ++i) {
            const plat::Point p = Screen(FrameX(c.path[i]), y);
            host_->MouseMove(p.x, p.y);
        }
        const plat::Point end = Screen(FrameX(c.path.back()), y);
        host_->MouseUp(plat::kLeftButton, end.x, end.y);
        host_->RunUntilIdle();

        std::vector<int> frames;
        for (int k = 1; k <= TrackKeyCount(o_[0] - 1, 0); ++k) frames.push_back(KeyFrame(k, o_[0] - 1, 0));
        EXPECT_EQ(frames, c.keysAfter);
        EXPECT_EQ(std::min(CurrentFrame, AnimRangeAnchorFrame), c.loAfter);
        EXPECT_EQ(std::max(CurrentFrame, AnimRangeAnchorFrame), c.hiAfter);
        EXPECT_EQ(AnimFrameCount, c.lengthAfter);
        EXPECT_EQ(AnimEndFrame, c.lengthAfter);  // the end was at the length and follows it
        // Moved keys mark the opening changed, so that closing the editor records them.
        EXPECT_EQ(DialogModified != 0, frames != c.keys);
    }
}

// No selected track has a key in the range: the press does not drag and the release selects
// the frame under it.
TEST_F(SheetMouseTest, PressWithoutKeysInTheRangeSelectsTheReleasedFrame) {
    Rows(o_[0], 1 | 2);
    Choose(o_[0], 1);
    Keys(o_[0], 0, {5});
    Keys(o_[0], 1, {11});  // a key in the range, but on a track not selected
    CurrentFrame = 10;
    AnimRangeAnchorFrame = 12;
    plat::AdvanceTestClock(1000);
    host_->Drag(Screen(FrameX(11), RowY(0)).x, Screen(0, RowY(0)).y, Screen(FrameX(13), 0).x, Screen(0, RowY(0)).y);
    host_->RunUntilIdle();
    EXPECT_EQ(KeyFrame(1, o_[0] - 1, 0), 5);
    EXPECT_EQ(KeyFrame(1, o_[0] - 1, 1), 11);
    EXPECT_EQ(CurrentFrame, 13);
    EXPECT_EQ(AnimRangeAnchorFrame, 13);
}

// Passing the sheet's left or right edge scrolls the first frame by one and puts the pointer back
// half a column inside; from there the next turn reads the new column.
TEST_F(SheetMouseTest, DragPastAnEdgeScrollsOneFrameAndPutsThePointerBack) {
    struct Case {
        const char* name;
        int firstFrame, key, edgeX;
        int firstAfter, keyAfter, pointerX;
    } const cases[] = {
        // x 56 is frame 10: d -2, scrolled to 9, pointer to 56 + 2.5 rounded (frame 9: d -1).
        {"left edge", 10, 12, 56, 9, 9, 59},
        // x 520: frame 10 + 92 = 102, d +2; scrolled to 11, pointer to 524 - 2.5 - 1 rounded,
        // 521, still past the edge: frame 11 + 93 = 104, d +2, scrolled to 12, pointer to 521
        // again, where it rests.
        {"right edge", 10, 100, 520, 12, 104, 521},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(AnimEditorSheetWidth, 524);
        Rows(o_[0], 1);
        Choose(o_[0], 1);
        Keys(o_[0], 0, {c.key});
        AnimFrameCount = 200;
        AnimEndFrame = 200;
        CurrentFrame = AnimRangeAnchorFrame = c.key;
        AnimEditorFirstFrame = c.firstFrame;
        int pointerX = -1;
        host_->SetIdleHandler([&] {
            if (pointerX >= 0) return;
            const plat::Point at = plat::CursorPos();
            pointerX = plat::ScreenToClient(AnimBoxFrame, at).x;
            host_->MouseUp(plat::kLeftButton, at.x, at.y);
        });
        plat::AdvanceTestClock(1000);
        const plat::Point press = Screen(FrameX(c.key), RowY(0)), edge = Screen(c.edgeX, RowY(0));
        host_->MouseDown(plat::kLeftButton, press.x, press.y);
        host_->MouseMove(press.x + 1, press.y);
        host_->MouseMove(edge.x, edge.y);
        host_->RunUntilIdle();
        host_->SetIdleHandler(nullptr);
        EXPECT_EQ(AnimEditorFirstFrame, c.firstAfter);
        EXPECT_EQ(plat::GetScrollValue(d35h51Scroll), c.firstAfter);
        EXPECT_EQ(KeyFrame(1, o_[0] - 1, 0), c.keyAfter);
        EXPECT_EQ(CurrentFrame, c.keyAfter);
        EXPECT_EQ(pointerX, c.pointerX);
    }
}

// ---- Splitter -----------------------------------------------------------------------------------

// Panel 1 runs from 7 to 610; the splitter stays within 56 pixels (8 character widths) of either
// edge: 63..554.
TEST_F(SheetMouseTest, SplitterFollowsThePointerWithinItsMargins) {
    const int zoomLeft = ControlLeft[Slot(54)];
    const int split0 = AnimEditorSplitX;
    struct Step {
        int x, splitAfter;
    } const steps[] = {{150, 150}, {62, 150}, {63, 63}, {554, 554}, {555, 554}, {200, 200}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        const int from = AnimEditorSplitX;
        const plat::Point press = plat::ClientToScreen(DialogWindowHandle, {from - 3, 200});
        const plat::Point to = plat::ClientToScreen(DialogWindowHandle, {s.x, 200});
        plat::AdvanceTestClock(1000);
        host_->Drag(press.x, press.y, to.x, to.y, 1);
        host_->RunUntilIdle();
        const int x = AnimEditorSplitX;
        ASSERT_EQ(x, s.splitAfter);
        EXPECT_EQ(PanelRect[2][0], x - 5);
        EXPECT_EQ(PanelRect[2][2], x - 1);
        EXPECT_EQ(TreeFrameWidth, x - 5 - 7 + 1);
        EXPECT_EQ(plat::GetWindowRect(TreeFrameWindow).Width(), TreeFrameWidth);
        EXPECT_EQ(AnimEditorSheetWidth, 610 - x + 1);
        EXPECT_EQ(plat::GetWindowRect(AnimBoxFrame).left, x);
        EXPECT_EQ(plat::GetWindowRect(AnimBoxFrame).Width(), AnimEditorSheetWidth);
        EXPECT_EQ(plat::BitmapOf(AnimEditorSheetBitmap)->Width(), AnimEditorSheetWidth);
        EXPECT_EQ(plat::BitmapOf(TreeFrameBitmap)->Width(), TreeFrameWidth);
        EXPECT_EQ(ControlLeft[Slot(54)], zoomLeft + x - split0);
    }
}

}  // namespace
