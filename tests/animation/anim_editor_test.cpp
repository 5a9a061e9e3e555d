// The animation editor's window in the headless program: its layout over two font sizes, the
// zoom and the horizontal range, the length display, the selection and track rows on opening,
// the key buttons, the dope sheet and the ruler pixel for pixel on a small scene, and scrolling.
// The test opens Win_4 and builds the editor in the order the editor's opening does.
#include <gtest/gtest.h>

#include "anim_editor_fixture.h"

namespace {

using namespace anim_editor_test;

// ---- Layout -------------------------------------------------------------------------------------

// Every rectangle worked out by hand from the layout rules with the headless host's scroll bars
// (17 pixels), caption (19) and dialog frame (3).
TEST_F(AnimEditorTest, LayoutOverTwoFontSizes) {
    // Edges are in Win_4's client coordinates and inclusive, so a width is right - left + 1. A
    // left of 0 is not checked either, which suits control 68, whose x the table leaves open. The
    // top is compared for each control listed.
    struct Control {
        int command, left, top, width, height;  // width, height 0: not checked
    };
    // One font size with the whole layout expected from it. W and H go to OpenEditor as the
    // character width and height, and lengths that depend on the font scale with them, such as the
    // name column of 8 * W.
    struct Case {
        int W, H;
        int windowWidth, windowHeight;
        plat::Rect panel[3];  // inclusive edges
        plat::Rect tree, sheet, treeBar, frameBar;
        std::vector<Control> controls;
        int closeCentreX, closeCentreY;  // the middle of the right column and of the Close frame
    };
    // Panels are given by their last pixel, child windows by the edge after it. For W 7, panel 1
    // ends at 610, 382 while the sheet's rectangle ends at 611, 383, the same pixel. The sheet is
    // 611 - 87 = 524 wide there and 701 - 97 = 604 wide for W 8. Both frames are 358 high, which
    // is why one count of 22 visible rows serves both cases.
    const Case cases[] = {
        {7,
         14,
         776,
         530,
         {{7, 7, 610, 24}, {7, 25, 610, 382}, {82, 7, 86, 382}},
         {7, 25, 83, 383},
         {87, 25, 611, 383},
         {611, 7, 630, 383},
         {7, 383, 611, 402},
         {{54, 128, 7, 0, 0},
          {47, 643, 23, 22, 20},
          {33, 643, 78, 22, 22},
          {41, 685, 107, 0, 0},
          {9, 643, 142, 0, 0},
          {11, 643, 195, 113, 18},
          {64, 643, 321, 69, 18},
          {63, 722, 321, 34, 18},
          {29, 643, 374, 113, 0},
          {26, 21, 430, 90, 20},
          {68, 0, 426, 26, 22},
          {10, 140, 444, 109, 0},
          {16, 256, 462, 95, 0},
          {19, 376, 430, 0, 0},
          {22, 376, 474, 0, 0},
          {71, 516, 430, 0, 0},
          {76, 516, 469, 86, 0}},
         699,
         459},
        {8,
         16,
         886,
         547,
         {{8, 8, 700, 27}, {8, 28, 700, 385}, {92, 8, 96, 385}},
         {8, 28, 93, 386},
         {97, 28, 701, 386},
         {701, 8, 720, 386},
         {8, 386, 701, 405},
         {{54, 144, 8, 0, 0},
          {47, 735, 26, 22, 20},
          {33, 735, 86, 22, 22},
          {41, 783, 116, 0, 0},
          {9, 735, 156, 0, 0},
          {11, 735, 216, 129, 20},
          {64, 735, 354, 79, 20},
          {63, 825, 354, 39, 20},
          {29, 735, 414, 129, 0},
          {26, 24, 437, 103, 22},
          {68, 0, 434, 26, 22},
          {10, 160, 453, 123, 0},
          {16, 291, 473, 107, 0},
          {19, 426, 437, 0, 0},
          {22, 426, 487, 0, 0},
          {71, 586, 437, 0, 0},
          {76, 586, 481, 102, 0}},
         799,
         490},
    };
    // Both font sizes run in one test, so each round must open the editor afresh and close it at
    // its end. The splitter position outlives the window; without the reset the second round would
    // be laid out around the first round's splitter.
    for (const Case& c : cases) {
        SCOPED_TRACE("CharWidth " + std::to_string(c.W));
        AnimEditorSplitX = 0;  // the first opening of the run places the splitter
        OpenEditor(c.W, c.H);
        const plat::Rect window = plat::GetWindowRect(DialogWindowHandle);
        EXPECT_EQ(window.Width(), c.windowWidth);
        EXPECT_EQ(window.Height(), c.windowHeight);
        for (int n = 0; n < 3; ++n) {
            const auto& p = PanelRect[static_cast<std::size_t>(n)];
            // The Rect only carries four numbers into the comparison. Built from inclusive edges,
            // its Width() and Height() would come out one too small.
            EXPECT_EQ((plat::Rect{p[0], p[1], p[2], p[3]}), c.panel[n]) << "panel " << n;
        }
        EXPECT_EQ(InDialog(AusBoxFrame), c.tree);
        EXPECT_EQ(InDialog(AnimBoxFrame), c.sheet);
        EXPECT_EQ(InDialog(AusBoxVScroll), c.treeBar);
        EXPECT_EQ(InDialog(d35h51Scroll), c.frameBar);
        EXPECT_EQ(AusBoxHScroll, 0u) << "the editor's tree has no horizontal bar";
        EXPECT_EQ(TreeFrameWidth, c.tree.Width());
        EXPECT_EQ(TreeFrameHeight, c.tree.Height());
        EXPECT_EQ(AnimEditorSheetWidth, c.sheet.Width());
        EXPECT_EQ(AnimEditorSheetLeft, 8 * c.W);
        EXPECT_EQ(TreeVisibleRows, 22);
        for (const Control& k : c.controls) {
            SCOPED_TRACE("control " + std::to_string(k.command));
            // Slot 0 means that the window has no such control. The assertion leaves the test
            // there, because the control tables read below would otherwise be compared at an entry
            // that belongs to no control.
            const int s = Slot(k.command);
            ASSERT_NE(s, 0);
            if (k.left) {
                EXPECT_EQ(ControlLeft[s], k.left);
            }
            EXPECT_EQ(ControlTop[s], k.top);
            if (k.width) {
                EXPECT_EQ(ControlRight[s] - ControlLeft[s] + 1, k.width);
            }
            if (k.height) {
                EXPECT_EQ(ControlBottom[s] - ControlTop[s] + 1, k.height);
            }
        }
        // The Close button: 2 H high, centred in the frame from below the Ease group down to the
        // bottom row's lower edge.
        const int close = Slot(100);
        // The centre is compared doubled to stay in whole numbers, and a difference of 1 is
        // allowed because a width of the other parity cannot be centred exactly. For W 7 the right
        // column spans 643 to 643 + 113 - 1 = 755, a sum of 1398 and so a centre of 699; left +
        // right of the button may be 1397 to 1399.
        EXPECT_EQ(ControlBottom[close] - ControlTop[close] + 1, 2 * c.H);
        EXPECT_LE(std::abs(ControlLeft[close] + ControlRight[close] - 2 * c.closeCentreX), 1);
        EXPECT_LE(std::abs(ControlTop[close] + ControlBottom[close] - 2 * c.closeCentreY), 1);
        CloseEditor();
    }
}

// The settings have to be in place before OpenEditor, since the test calls nothing afterwards that
// would carry them into the controls. CopyPositionsRelative is set to 255 on purpose: the values
// expected are plain 0 or 1, so a control that took over the raw byte would fail.
TEST_F(AnimEditorTest, ControlsTakeTheirStateAndTextsOnOpening) {
    CopyPositionsRelative = 255;
    CopyRotationsRelative = 0;
    DrawPathMode = 2;
    DrawPathChildren = 0;
    MotionBlurOn = 1;
    MotionBlurFrames = 7;
    KeyShiftFrames = 12;
    PasteRepeatCount = 4;
    OpenEditor(7, 14);
    const std::pair<int, int> values[] = {{41, 0}, {42, 1}, {44, 1}, {45, 0}, {19, 0},
                                          {20, 1}, {25, 0}, {22, 1}, {71, 1}};
    // Switches and option fields are read from ControlValue, number fields from ControlValueText,
    // where the text itself is compared: "0.00" must keep both decimals.
    for (const auto& [command, value] : values) EXPECT_EQ(ControlValue[Slot(command)], value) << command;
    EXPECT_EQ(ControlValueText[Slot(73)], "7");
    EXPECT_EQ(ControlValueText[Slot(31)], "12");
    EXPECT_EQ(ControlValueText[Slot(9)], "4");
    EXPECT_EQ(ControlValueText[Slot(29)], "0.00");
    EXPECT_EQ(AnimTrackName[0], "Position");
    EXPECT_EQ(AnimTrackName[6], "Material");
    EXPECT_EQ(ControlCaption[Slot(56)], "&Set keys");
    EXPECT_EQ(ControlTooltip[Slot(68)], "Change the length of the animation");
    EXPECT_EQ(ControlCaption[AnimEditorControls.title], "Objects");
    // Opening reads its captions and tooltips through the language text and has to leave it closed
    // again.
    EXPECT_FALSE(LanguageTextOpen());
}

// ---- Zoom and the horizontal range ----------------------------------------------------------------

TEST_F(AnimEditorTest, ZoomSetsColumnWidthLabelStepAndVisibleFrames) {
    // In these cases a column is zoom + 3 pixels wide. The visible count is the number of whole
    // columns in the key area, cut to a multiple of 5, plus one label step. Zoom 2: (524 - 56) / 5
    // = 93, cut to 90, plus 10 gives 100. Zoom 5: 468 / 8 = 58, cut to 55, plus 5 gives 60.
    OpenEditor(7, 14);  // sheet 524 wide, key area from x 56
    struct Case {
        int zoom, pixels, step, visible;
    } const cases[] = {{2, 5, 10, 100}, {5, 8, 5, 60}, {17, 20, 5, 25}, {4, 7, 10, 75}};
    for (const Case& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom));
        // The zoom is only an input. The column width, label step and visible count keep their old
        // values until SetDopeSheetZoom works them out again.
        AnimEditorZoom = c.zoom;
        SetDopeSheetZoom();
        EXPECT_EQ(AnimEditorFramePixels, c.pixels);
        EXPECT_EQ(AnimEditorLabelStep, c.step);
        EXPECT_EQ(AnimEditorVisibleFrames, c.visible);
    }
}

// The first frame is cut so that the view ends at frame 10000. With the sheet set to 600 wide,
// (600 - 64) / 5 = 107 is cut to 105, plus the step 10 gives 115 visible frames, and 9950 becomes
// 10000 - 115 = 9885.
TEST_F(AnimEditorTest, ScrollRangeEndsAtTheLastFramesAndTheFirstFrameIsCut) {
    OpenEditor(8, 16);
    AnimEditorSheetWidth = 600;
    AnimEditorZoom = 2;
    AnimEditorFirstFrame = 9950;
    SetDopeSheetZoom();
    EXPECT_EQ(AnimEditorSheetLeft, 64);
    EXPECT_EQ(AnimEditorVisibleFrames, 115);
    EXPECT_EQ(AnimEditorFirstFrame, 9885);
    EXPECT_EQ(plat::GetScrollMin(d35h51Scroll), 1);
    // A value far beyond the range makes the bar stop at its maximum, so reading it back gives
    // that maximum.
    plat::SetScrollValue(d35h51Scroll, 20000);
    EXPECT_EQ(plat::GetScrollValue(d35h51Scroll), 9884) << "the bar's highest value";
    EXPECT_EQ(plat::GetScrollSmallChange(d35h51Scroll), 1);
    EXPECT_EQ(plat::GetScrollLargeChange(d35h51Scroll), 10);
    // Frame 40 lies inside the range, so setting the range must leave it alone and move the bar's
    // thumb to it.
    AnimEditorFirstFrame = 40;
    SetTrackViewScrollRange();
    EXPECT_EQ(plat::GetScrollValue(d35h51Scroll), 40);
}

// ---- Length ---------------------------------------------------------------------------------------

TEST_F(AnimEditorTest, LengthShowsDigitsTimeStartAndEnd) {
    // The time is length / rate with the tenths cut, not rounded: 7 / 25 = 0.28 shows as 00:00.2,
    // and 1001 / 24 = 41.708 as 00:41.7. Minutes may take more than two digits, as in 9999 seconds
    // = 166:39. With setEnd the end becomes the length; in both modes a start beyond the end is
    // pulled back to it, so 100..80 becomes 80..80.
    OpenEditor(7, 14);
    struct Case {
        int length, rate, start, end, setEnd;
        const char *digits, *time;
        int shownStart, shownEnd;
    } const cases[] = {
        {250, 25, 1, 250, 0, "00250", "00:10.0", 1, 250},
        {1001, 24, 1, 50, 0, "01001", "00:41.7", 1, 50},
        {9999, 1, 1, 9999, 0, "09999", "166:39.0", 1, 9999},
        {120, 25, 150, 10, 1, "00120", "00:04.8", 120, 120},  // set end pulls a later start back
        {120, 25, 100, 80, 0, "00120", "00:04.8", 80, 80},
        {7, 25, 2, 3, 1, "00007", "00:00.2", 2, 7},
    };
    // All four inputs are written anew each round, because ShowAnimationLength changes the start
    // and end frames themselves and one case would otherwise leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        AnimFrameCount = static_cast<std::int16_t>(c.length);
        AnimFramesPerSecond = c.rate;
        AnimStartFrame = c.start;
        AnimEndFrame = c.end;
        ShowAnimationLength(c.setEnd);
        EXPECT_EQ(AnimStartFrame, c.shownStart);
        EXPECT_EQ(AnimEndFrame, c.shownEnd);
        EXPECT_EQ(ControlCaption[AnimEditorControls.lengthLabel], c.digits);
        EXPECT_EQ(ControlCaption[AnimEditorControls.timeLabel], c.time);
        EXPECT_EQ(ControlValueText[Slot(10)], std::to_string(c.shownStart));
        EXPECT_EQ(ControlValueText[Slot(13)], std::to_string(c.shownEnd));
    }
}

// ---- Selection and track rows on opening ------------------------------------------------------------

TEST_F(AnimEditorTest, OpeningSelectsTheSelectionAndTheChildrenOfSelectedParents) {
    // The tree is p with the children hidden and c2, each of which has one child of its own (g1
    // and g2), followed by q as a separate root. This gives two branches of equal depth that
    // differ only in whether the middle object is visible.
    const int p = NewObject(), hidden = NewObject(), g1 = NewObject(), c2 = NewObject(), g2 = NewObject(),
              q = NewObject();
    const std::vector<std::pair<int, int>> rows = {{p, 0}, {hidden, 1}, {g1, 2}, {c2, 1}, {g2, 2}, {q, 0}};

    // First opening: nothing is selected in the scene, so the row flag and the anchor planted
    // below must both be gone once the editor is open.
    Arrange(rows);
    AnimEditorRowObject[q] = 1;  // left over from an earlier opening
    AnimAnchorRow = 9;
    OpenEditor();
    for (int o = 1; o <= ObjectCount; ++o) EXPECT_EQ(AnimEditorRowObject[o], 0) << "object " << o;
    EXPECT_EQ(AnimAnchorRow, 0);
    CloseEditor();

    // Arrange makes all objects visible, so the one to be hidden can only be switched off after
    // it.
    Arrange(rows, {p});
    ObjectVisible(ObjectGroup, hidden) = 0;
    OpenEditor();
    // Being chosen as a child does not carry on downwards by itself: c2 is chosen because its
    // parent p is selected, yet its own child g2 is not. The invisible object is different: it is
    // chosen below p, and g1 beneath it is chosen as well.
    const std::pair<int, int> expected[] = {{p, 1}, {hidden, 1}, {g1, 1}, {c2, 1}, {g2, 0}, {q, 0}};
    for (const auto& [o, on] : expected) EXPECT_EQ(AnimEditorRowObject[o], on) << "object " << o;
    EXPECT_EQ(AnimAnchorRow, 4) << "the last row selected: c2's";
}

// Keys writes key counts but no masks, so the opening has to find keyed tracks by their counts.
// Object a has keys on tracks 0 and 6 and an empty track 3, giving bits 0, 3 and 6 = 0b1001001 and
// a count of 3. Bit 3 shows that the old mask is added to, not replaced. Object b is not selected,
// so the shown bit left on its track 4 must be cleared.
TEST_F(AnimEditorTest, OpeningAddsKeyedTracksAndKeepsTracksAddedEmpty) {
    const int a = NewObject(), b = NewObject();
    Keys(a, 0, {5});
    Keys(a, 6, {2, 9});
    ObjectRecordTable[a].TrackMask = 1u << 3;  // added empty earlier
    ObjectRecordTable[a].ShownTrackMask = 1u << 3;
    Keys(b, 4, {3});
    ObjectRecordTable[b].ShownTrackMask = 1u << 4;
    Arrange({{a, 0}, {b, 0}}, {a});
    OpenEditor();
    EXPECT_EQ(ObjectRecordTable[a].TrackMask, 0b1001001u);
    EXPECT_EQ(ObjectRecordTable[a].TrackCount, 3);
    EXPECT_EQ(ObjectRecordTable[a].ShownTrackMask, 0b1001001u) << "a selected object shows all its tracks selected";
    EXPECT_EQ(ObjectRecordTable[b].TrackMask, 0b10000u);
    EXPECT_EQ(ObjectRecordTable[b].TrackCount, 1);
    EXPECT_EQ(ObjectRecordTable[b].ShownTrackMask, 0u);
}

// ---- Key buttons ------------------------------------------------------------------------------------

TEST_F(AnimEditorTest, KeyButtonsFollowSelectionFrameRangeAndKeys) {
    // Both objects are selected when the editor opens, so both rows start chosen. The loop later
    // changes only x's row flag; y stays chosen throughout and affects a case only when it is
    // given keys.
    const int x = NewObject(), y = NewObject();
    Arrange({{x, 0}, {y, 0}}, {x, y});
    OpenEditor();
    // The selected frames run from anchor to frame, and equal numbers mean a single frame. xShown
    // is the mask of x's selected tracks, while y always has all its tracks selected. One flag may
    // stand for several buttons: cut covers 33 to 35, paste 36 and 37.
    struct Case {
        const char* name;
        int frame, anchor, clipboard;
        bool xChosen;
        std::uint32_t xShown;
        std::vector<std::pair<int, int>> keysAtFrame;  // (object 1 = x, 2 = y; track)
        bool setKeys, cut, paste, easeIn, easeOut;
        const char *easeInText, *easeOutText;
    };
    // In these cases setting keys needs a single frame, cutting needs a key on a selected track of
    // a chosen object, and pasting follows the clipboard flag alone. The ease fields need exactly
    // one such key at the frame, not counting track 4, the on/off track. At frame 1 the ease-in
    // field stays off although the key holds a value, and its text falls back to 0.00.
    const Case cases[] = {
        {"one key", 5, 5, 0, true, 1, {{1, 0}}, true, true, false, true, true, "0.25", "-1.50"},
        {"a range of frames", 5, 8, 0, true, 1, {{1, 0}}, false, true, false, false, false, "0.00", "0.00"},
        {"two tracks keyed", 5, 5, 0, true, 3, {{1, 0}, {1, 1}}, true, true, false, false, false, "0.00", "0.00"},
        {"two objects keyed", 5, 5, 1, true, 1, {{1, 0}, {2, 2}}, true, true, true, false, false, "0.00", "0.00"},
        {"frame 1", 1, 1, 0, true, 1, {{1, 0}}, true, true, false, false, true, "0.00", "-1.50"},
        {"an on/off key never counts",
         5,
         5,
         0,
         true,
         0b10001,
         {{1, 0}, {1, 4}},
         true,
         true,
         false,
         true,
         true,
         "0.25",
         "-1.50"},
        {"only an on/off key", 5, 5, 0, true, 0b10000, {{1, 4}}, true, true, false, false, false, "0.00", "0.00"},
        {"no selected track", 5, 5, 1, true, 0, {{1, 0}}, true, false, true, false, false, "0.00", "0.00"},
        {"object not chosen", 5, 5, 0, false, 1, {{1, 0}}, true, false, false, false, false, "0.00", "0.00"},
    };
    const int objects[3] = {0, x, y};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTracks(x);
        ClearTracks(y);
        // The editor was opened before any key existed, so the masks and counts that opening would
        // fill in are kept up by hand here, next to the keys.
        for (const auto& [which, t] : c.keysAtFrame) {
            const int o = objects[which];
            Keys(o, t, {c.frame == 1 ? 1 : 3, c.frame == 1 ? 4 : c.frame});
            // Index of the key at the current frame. At frame 1 the keys are 1 and 4, so it is key
            // 1; otherwise they are 3 and the frame, so it is key 2. Its eases are stored in
            // hundredths: 25 shows as 0.25 and -150 as -1.50. The other key keeps 0, so reading
            // the wrong key would show 0.00.
            const int k = 2 - (c.frame == 1 ? 1 : 0);
            KeyAcceleration(k, o - 1, t, 0) = 25;
            KeyAcceleration(k, o - 1, t, 1) = -150;
            ObjectRecordTable[o].TrackMask |= 1u << t;
            ObjectRecordTable[o].TrackCount++;
        }
        // Bits of tracks that x does not have in this case are masked off, so a selected track is
        // always one that exists.
        ObjectRecordTable[x].ShownTrackMask = c.xShown & ObjectRecordTable[x].TrackMask;
        ObjectRecordTable[y].ShownTrackMask = ObjectRecordTable[y].TrackMask;
        AnimEditorRowObject[x] = c.xChosen ? 1 : 0;
        CurrentFrame = c.frame;
        AnimRangeAnchorFrame = c.anchor;
        KeyClipboardFilled = static_cast<std::uint8_t>(c.clipboard);
        UpdateKeyButtons();
        auto on = [](int command) { return ControlEnabled[Slot(command)] != 0; };
        EXPECT_EQ(on(56), c.setKeys);
        EXPECT_EQ(on(5), c.setKeys);
        for (int command : {33, 34, 35}) EXPECT_EQ(on(command), c.cut) << command;
        for (int command : {36, 37}) EXPECT_EQ(on(command), c.paste) << command;
        EXPECT_EQ(on(29), c.easeIn);
        EXPECT_EQ(on(30), c.easeOut);
        EXPECT_EQ(ControlValueText[Slot(29)], c.easeInText);
        EXPECT_EQ(ControlValueText[Slot(30)], c.easeOutText);
    }
    // The last case already leaves 0 here; the line keeps that true whichever case comes to stand
    // last.
    KeyClipboardFilled = 0;
}

// ---- The dope sheet -----------------------------------------------------------------------------------

// Rows: A (no tracks, its subtree closed) with child C (keyed, hidden by the fold), then B with a
// position track (keys at 3 with spline on, ease in 0.5 and ease out -0.4; at 6, spline off; at 9)
// and an on/off track (off at 2, on again at 8, an ease value that must not show). Frames 1..12
// long, 5..7 selected, only B's position track selected. W 7, H 14: key area from x 56, columns 5
// wide, rows 16 high: A's row at y 3, B's position row 19..34, its on/off row 35..50.
class DopeSheetTest : public AnimEditorTest {
protected:
    // The order matters. Keys resets the eases of the keys it writes, so the ease values follow
    // it. Arrange resets the folds, so the closed fold of 2 is set after it. Opening marks all
    // tracks of a selected object as selected, so the mask for the position track alone comes
    // after OpenEditor, and the sheet is then drawn again to show it.
    void SetUp() override {
        AnimEditorTest::SetUp();
        a_ = NewObject();
        c_ = NewObject();
        b_ = NewObject();
        Keys(c_, 0, {2});
        Keys(b_, 0, {3, 6, 9});
        const int r = b_ - 1;
        KeyBsplineOn(0, r) = 0;
        KeyBsplineOn(1, r) = 1;
        KeyBsplineOn(2, r) = 0;
        KeyBsplineOn(3, r) = 0;
        KeyAcceleration(1, r, 0, 0) = 50;
        KeyAcceleration(1, r, 0, 1) = -40;
        Keys(b_, 4, {2, 8});
        // In spite of its name, 1 in KeyOff means on: the rest key's 1 fills frame 1, the 0 of the
        // key at 2 makes the hollow cells, and the 1 of the key at 8 fills again.
        KeyOff(0, r) = 1;
        KeyOff(1, r) = 0;
        KeyOff(2, r) = 1;
        KeyAcceleration(2, r, 4, 0) = 50;
        Arrange({{a_, 0}, {c_, 1}, {b_, 0}}, {b_});
        TreeRowState[1].fold = 2;
        AnimFrameCount = 12;
        CurrentFrame = 7;
        AnimRangeAnchorFrame = 5;
        AnimEditorFirstFrame = 1;
        AnimEditorZoom = 2;
        TreeFirstRow = 0;
        OpenEditor(7, 14);
        ObjectRecordTable[b_].ShownTrackMask = 1;  // the position track alone selected
        DrawDopeSheet();
    }
    // Left edge of frame f's column at the first frame shown.
    static int Xl(int f) { return 56 + (f - AnimEditorFirstFrame) * 5; }
    // Object numbers, not rows. They are created in the order a_, c_, b_ and are placed in the
    // tree by Arrange.
    int a_ = 0, b_ = 0, c_ = 0;
};

TEST_F(DopeSheetTest, CellsTakeTheirTrackColoursAndBrightness) {
    // The greens fit one base of (80, 127, 64). A span is base * 1.3 = (104, 165, 83), a key cell
    // (base + 64) * 1.3 = (187, 248, 166), and its light edges (base + 128) * 1.3, capped at 255,
    // = (255, 255, 249). In the range the factor is 1.65: 144 * 1.65 = 237. Fractions are dropped.
    // A cell fills Xl + 1 to Xl + 4 and leaves the column's first pixel free.
    struct Case {
        const char* name;
        int x, y;
        std::uint32_t pixel;
    } const cases[] = {
        // Position track, selected (x 1.3; x 1.65 in the range 5..7).
        {"span before the first key", Xl(1) + 2, 23, Px(104, 165, 83)},
        {"key cell", Xl(3) + 2, 24, Px(187, 248, 166)},
        {"key cell, top edge in the base colour", Xl(3) + 2, 21, Px(104, 165, 83)},
        {"key cell, left edge in the base colour", Xl(3) + 1, 24, Px(104, 165, 83)},
        {"key cell, right edge lighter", Xl(3) + 4, 24, Px(255, 255, 249)},
        {"key cell, bottom edge lighter", Xl(3) + 2, 31, Px(255, 255, 249)},
        {"span in the selected range", Xl(5) + 2, 23, Px(132, 209, 105)},
        {"key cell in the selected range", Xl(6) + 2, 24, Px(237, 255, 211)},
        {"empty cell within the length", Xl(10) + 2, 24, Px(108, 0, 0)},
        {"empty cell beyond the length", Xl(13) + 2, 24, Px(72, 0, 0)},
        {"gap between rows of cells", Xl(4) + 2, 33, Px(0, 0, 0)},
        {"selection band behind the cells", Xl(6) + 2, 33, Px(32, 32, 32)},
        // On/off track, not selected (x 1; x 1.35 in the range).
        {"on: filled", Xl(1) + 2, 40, Px(96, 96, 96)},
        {"off key: outline", Xl(2) + 1, 40, Px(224, 224, 224)},
        {"off key: hollow", Xl(2) + 2, 40, Px(0, 0, 0)},
        {"off span: outline", Xl(3) + 1, 40, Px(96, 96, 96)},
        {"off span: hollow", Xl(3) + 2, 40, Px(0, 0, 0)},
        {"off span in the range: outline", Xl(5) + 1, 40, Px(129, 129, 129)},
        {"off span in the range: hollow", Xl(5) + 2, 40, Px(32, 32, 32)},
        {"on key: filled", Xl(8) + 2, 40, Px(160, 160, 160)},
        {"on key: left edge in the base colour", Xl(8) + 1, 40, Px(96, 96, 96)},
        {"empty on/off cell", Xl(9) + 2, 40, Px(84, 0, 0)},
        {"no ease wedge on the on/off track", Xl(8) - 2, 45, Px(32, 32, 32)},
        // Rows and lines.
        {"object without tracks: an empty row", Xl(3) + 2, 10, Px(0, 0, 0)},
        {"line above the first row", Xl(3) + 2, 2, Px(128, 128, 128)},
        {"line below A's row", Xl(3) + 2, 18, Px(92, 92, 92)},
        {"line below B's rows", Xl(3) + 2, 50, Px(92, 92, 92)},
        {"name column", 10, 4, Px(48, 48, 48)},
        {"column edge", 54, 30, Px(48, 48, 48)},
        {"column edge, black", 55, 30, Px(0, 0, 0)},
        {"selection edge at the range's start", Xl(5), 10, Px(255, 0, 0)},
        {"selection edge after the range's end", Xl(8), 10, Px(255, 0, 0)},
        {"selected track: top line", Xl(11) + 2, 20, Px(228, 0, 0)},
        {"selected track: bottom line", Xl(11) + 2, 32, Px(228, 0, 0)},
        {"unselected track: no line", Xl(11) + 2, 36, Px(0, 0, 0)},
    };
    // All samples come from the one drawing made in SetUp, so the cases do not depend on each
    // other's order.
    for (const Case& c : cases) EXPECT_EQ(Sheet(c.x, c.y), c.pixel) << c.name << " at " << c.x << "," << c.y;
}

// The ease-in wedge of the key at 3 (ease in above 0) ends at its cell's left edge; the ease-out
// wedge (below 0) starts in the span after it; each line one pixel longer than the one above.
TEST_F(DopeSheetTest, EaseWedgesStandAtTheKeysEdges) {
    const std::uint32_t key = Px(187, 248, 166), span = Px(104, 165, 83);
    for (int i = 1; i <= 4; ++i) {
        const int y = 34 + i - 7;
        SCOPED_TRACE("line " + std::to_string(i));
        const int in = Xl(3) - 1, out = Xl(4) + 1;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(Sheet(in - k, y), k < i ? key : span) << "ease in, " << k << " left of the edge";
            EXPECT_EQ(Sheet(out + k, y), k < i ? key : span) << "ease out, " << k << " right of the edge";
        }
    }
    // The key at the first shown frame draws no ease-in wedge (it would reach into the name column).
    AnimEditorFirstFrame = 3;
    DrawDopeSheet();
    // Frame 3 now starts at x 56, so a wedge would cover 52 to 55 on this line. Only 52 and 53 are
    // read, as the two pixels after them belong to the column edge.
    for (int x = Xl(3) - 4; x < Xl(3) - 2; ++x) EXPECT_NE(Sheet(x, 31), key) << x;
}

// Phase of the position line: frame f draws phase (f mod 16) + 1. After the spline key at 3 the
// line follows the triangle wave (+1 at frame 4, 0 at 5), after the key at 6 it is straight.
TEST_F(DopeSheetTest, SplineSpanZigzagsAndLinearSpanIsStraight) {
    // The middle of B's position row is y 26. The line has the colour of a key cell and would
    // vanish inside one, so there it takes the next lighter step. Frame 5 lies in the selected
    // range and therefore expects the brighter line, while frames 4 and 8 lie outside it.
    const std::uint32_t line = Px(187, 248, 166), lineInRange = Px(237, 255, 211), fill = Px(104, 165, 83);
    EXPECT_EQ(Sheet(Xl(4) + 3, 27), line) << "frame 4, phase 5: one below the middle";
    EXPECT_EQ(Sheet(Xl(4) + 3, 26), fill);
    EXPECT_EQ(Sheet(Xl(5) + 3, 26), lineInRange) << "frame 5, phase 6: on the middle";
    EXPECT_EQ(Sheet(Xl(3) + 2, 28), Px(255, 255, 249)) << "the key at 3, phase 4: two below, lighter";
    EXPECT_EQ(Sheet(Xl(8) + 3, 26), line) << "frame 8: straight";
    EXPECT_EQ(Sheet(Xl(8) + 3, 23), fill) << "a spline would put phase 9 three above the middle";
    EXPECT_EQ(Sheet(Xl(2) + 3, 26), line) << "frame 2: the rest key has no spline";
}

TEST_F(DopeSheetTest, TrackNamesInTheirColours) {
    // Counts the pixels of exactly one colour in the name column over one row, given the row's
    // top. Blended edge pixels of the letters do not match, so the checks ask for more than 10
    // hits instead of an exact number, and for 0 where a colour must be absent.
    auto colourIn = [](int top, std::uint32_t colour) {
        int n = 0;
        for (int y = top; y < top + 16; ++y)
            for (int x = 3; x < 55; ++x) n += Sheet(x, y) == colour;
        return n;
    };
    EXPECT_GT(colourIn(19, Px(255, 92, 32)), 10) << "the selected position track";
    EXPECT_EQ(colourIn(19, Px(235, 235, 215)), 0);
    EXPECT_GT(colourIn(35, Px(235, 235, 215)), 10) << "the on/off track";
    EXPECT_EQ(colourIn(3, Px(235, 235, 215)) + colourIn(3, Px(255, 92, 32)), 0) << "A has no track";
}

// TreeFirstRow counts rows of the sheet, not objects. A takes one row although it has no tracks, C
// under the closed fold takes none, and B takes two. With 1 skipped, B's position row moves up 16
// pixels, from sample y 24 to 8; with 2 skipped the view starts inside B, at its on/off row.
TEST_F(DopeSheetTest, RowsAboveTheFirstShownRowAreCountedNotDrawn) {
    TreeFirstRow = 1;
    DrawDopeSheet();
    EXPECT_EQ(Sheet(Xl(3) + 2, 8), Px(187, 248, 166)) << "B's position row now at the top";
    EXPECT_EQ(Sheet(Xl(3) + 2, 2), Px(128, 128, 128)) << "line above it";
    EXPECT_EQ(Sheet(Xl(2) + 1, 24), Px(224, 224, 224)) << "the on/off row below";
    TreeFirstRow = 2;
    DrawDopeSheet();
    EXPECT_EQ(Sheet(Xl(2) + 1, 8), Px(224, 224, 224)) << "the on/off row at the top";
    EXPECT_EQ(Sheet(Xl(2) + 1, 2), Px(0, 0, 0)) << "no line above a row inside an object";
}

TEST_F(DopeSheetTest, SelectionEdgesOnlyWhereTheyAreInView) {
    // The expected x values are worked out while the table is built, when the first frame is still
    // 1, so Xl suits only the cases that start at 1. For the view from frame 20 the offset is
    // written out: a range ending at 25 has its edge at frame 26, (26 - 20) * 5 = 30 pixels into
    // the key area.
    struct Case {
        const char* name;
        int first, lo, hi;
        std::vector<int> edges;  // x of the red lines
    } const cases[] = {
        {"both edges", 1, 5, 7, {Xl(5), Xl(8)}},
        {"left of the view", 20, 5, 7, {}},
        {"ending just left of the view", 20, 15, 17, {}},  // its end would fall in the name column
        {"right of the view", 1, 200, 210, {}},
        {"start left of the view", 20, 5, 25, {56 + 30}},
        {"end right of the view", 1, 90, 300, {56 + 89 * 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimEditorFirstFrame = c.first;
        AnimRangeAnchorFrame = c.lo;
        CurrentFrame = c.hi;
        DrawDopeSheet();
        std::vector<int> red;
        // y 10 lies in A's empty row, where no cell or track line can add red. The width counts
        // the frame's border too, so the scan stops 4 pixels short to stay within the client area.
        for (int x = 0; x < AnimEditorSheetWidth - 4; ++x)
            if (Sheet(x, 10) == Px(255, 0, 0)) red.push_back(x);
        EXPECT_EQ(red, c.edges);
    }
}

TEST_F(DopeSheetTest, SheetIsDrawnStraightIntoTheFrameWithoutItsBitmap) {
    // With a bitmap handle of 0, DrawDopeSheet has to draw into the frame window itself. The
    // handle is kept and put back at the end, so that closing the editor finds it as opening left
    // it.
    const std::uint32_t kept = AnimEditorSheetBitmap;
    AnimEditorSheetBitmap = 0;
    // SetUp has already drawn the same sheet. Painting over the sampled area first makes sure that
    // the expected pixels come from the new drawing.
    FillRectColor(plat::WindowDC(AnimBoxFrame), RgbColor(1, 2, 3), 0, 0, 200, 100);
    DrawDopeSheet();
    EXPECT_EQ(Sheet(Xl(3) + 2, 24), Px(187, 248, 166));
    EXPECT_EQ(Sheet(Xl(10) + 2, 24), Px(108, 0, 0));
    AnimEditorSheetBitmap = kept;
}

// ---- The ruler ------------------------------------------------------------------------------------------

TEST_F(DopeSheetTest, RulerNumbersStandBeforeTheLongTicksAndTheBandCoversTheRange) {
    // The ruler is painted on Win_4 itself, not on the sheet, so its x has to be converted. x0 is
    // the splitter position, plus the sheet's border on one side (half the difference between
    // outer and client width), plus the name column of 8 * 7 = 56.
    const plat::Rect outer = plat::GetWindowRect(AnimBoxFrame), client = plat::GetClientRect(AnimBoxFrame);
    const int x0 = AnimEditorSplitX + (outer.Width() - client.Width()) / 2 + 56;
    const auto& p0 = PanelRect[0];
    const int top = p0[1], bottom = p0[3];
    const std::uint32_t face = Px(UiFaceRgb), band = Px(UiBlendColors[1]), text = Px(UiButtonTextRgb);
    // The band: frames 5..7, columns x0 + 20 .. x0 + 34, on the bar's last row (no ticks there).
    EXPECT_EQ(Dialog(x0 + 19, bottom), face);
    EXPECT_EQ(Dialog(x0 + 20, bottom), band);
    EXPECT_EQ(Dialog(x0 + 34, bottom), band);
    EXPECT_EQ(Dialog(x0 + 35, bottom), face);
    // Long ticks every 10 frames, short ones between.
    for (int i = 0; i <= 20; ++i) {
        // Tick i stands at the end of frame i's column: frame 10 covers x0 + 45 to x0 + 49 and its
        // tick is at x0 + 50. Long ticks are read near the top of the bar, short ones just above
        // its last row.
        const int x = x0 + 5 * i;
        if (i % 10 == 0)
            EXPECT_EQ(Dialog(x, top + 1), Px(0, 0, 0)) << "long tick " << i;
        else
            EXPECT_EQ(Dialog(x, bottom - 1), Px(UiFaceRgb.r * 8 / 10, UiFaceRgb.g * 8 / 10, UiFaceRgb.b * 8 / 10))
                << "short tick " << i;
    }
    // 10 and 20 right-aligned against their long tick; nothing written before the first. Ink:
    // pixels of the text, its smoothed edges included (darker than half the background).
    auto lastInk = [&](int from, int to) {
        // Returns the rightmost column with ink, or -1 if there is none. The lowest rows are left
        // out because the short ticks and the band are found there. Callers must keep long ticks
        // out of the span, as their black would count as ink.
        int last = -1;
        for (int x = from; x <= to; ++x)
            for (int y = top + 1; y < bottom - 5; ++y) {
                const std::uint32_t c = Dialog(x, y);
                if (c == text || ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255) < 3 * 128) last = x;
            }
        return last;
    };
    // For label 10 the tick is at x0 + 50 and the search covers x0 + 22 to x0 + 49. The last ink
    // must fall between x0 + 41 and x0 + 48: close to the tick, but with at least one clear pixel
    // before it.
    for (int label : {10, 20}) {
        const int tick = x0 + 5 * label;
        const int ink = lastInk(tick - 4 * CharWidth, tick - 1);
        EXPECT_GE(ink, tick - 2 - CharWidth) << label;
        EXPECT_LT(ink, tick - 1) << label;
    }
    // The search runs from x0 + 1, just after the first long tick, to x0 + 20, which is before the
    // span searched for label 10.
    EXPECT_EQ(lastInk(x0 + 1, x0 + 50 - 4 * CharWidth - 2), -1);
}

// ---- Scrolling ------------------------------------------------------------------------------------------

TEST_F(DopeSheetTest, HorizontalBarScrollsRulerAndSheet) {
    // A negative offset counts from the bar's right edge, and 5 pixels in from there is on the
    // arrow. One click moves the bar by its small change of 1, so the first frame goes from 1 to 2
    // and everything shifts left by one column of 5 pixels.
    const plat::Point arrow = OnScreenAt(d35h51Scroll, -5, 0);  // the right arrow
    host_->Click(arrow.x, arrow.y);
    // The pixels are read only after the pending messages have run, since the ruler is repainted
    // through the window.
    host_->RunUntilIdle();
    EXPECT_EQ(AnimEditorFirstFrame, 2);
    EXPECT_EQ(Sheet(56 + 5 + 2, 24), Px(187, 248, 166)) << "the key at 3 one column further left";
    const plat::Rect outer = plat::GetWindowRect(AnimBoxFrame), client = plat::GetClientRect(AnimBoxFrame);
    const int x0 = AnimEditorSplitX + (outer.Width() - client.Width()) / 2 + 56;
    EXPECT_EQ(Dialog(x0 + 15, PanelRect[0][3]), Px(UiBlendColors[1])) << "the band starts at frame 5";
    EXPECT_EQ(Dialog(x0 + 14, PanelRect[0][3]), Px(UiFaceRgb));
}

// The editor is closed first because the tree has to be built with the added objects. With 25 more
// there are over 22 rows, so the vertical bar appears and the wheel has something to scroll.
// Arrange also resets the folds, so A must be closed again before opening.
TEST_F(DopeSheetTest, TreeWheelScrollsTheSheetRowsWithTheTree) {
    CloseEditor();
    for (int i = 0; i < 25; ++i) NewObject();
    Arrange({{a_, 0}, {c_, 1}, {b_, 0}}, {b_});
    TreeRowState[1].fold = 2;
    OpenEditor(7, 14);
    ObjectRecordTable[b_].ShownTrackMask = 1;
    ASSERT_TRUE(plat::IsVisible(AusBoxVScroll));
    const plat::Point inTree = OnScreenAt(AusBoxFrame, 20, 0);
    // -120 is one notch of the wheel towards the user and is expected to move the tree by one row.
    host_->Wheel(-120, inTree.x, inTree.y);
    host_->RunUntilIdle();
    // The checks below hold only for a shift of exactly one row. C is under the closed fold, so
    // the row after A is B in the tree as well as in the sheet.
    ASSERT_EQ(TreeFirstRow, 1);
    EXPECT_EQ(TreeScreenRow[0][TreeColObject], b_) << "the tree's first line";
    EXPECT_EQ(Sheet(Xl(3) + 2, 8), Px(187, 248, 166)) << "the sheet's first row: B's position track";
}

// ---- The window's panels --------------------------------------------------------------------------------

// The window painted again whole, as when it is uncovered: panels, and the ruler still shown.
TEST_F(DopeSheetTest, PanelsFillTitleRulerAndSplitter) {
    // Invalidating with erase makes the window paint all of itself when the messages run, so
    // anything drawn on it only once, outside its paint handler, would be lost here.
    plat::InvalidateRect(DialogWindowHandle, nullptr, true);
    host_->RunUntilIdle();
    const auto& p0 = PanelRect[0];
    const auto& p2 = PanelRect[2];
    // The system colour is taken apart by channel and packed again by Px, because screen pixels
    // are 0x00RRGGBB and the ColorRef need not have that order.
    const plat::ColorRef caption = plat::GetSysColor(plat::SysColor::InactiveCaption);
    const std::uint32_t captionPx = Px(plat::RedOf(caption), plat::GreenOf(caption), plat::BlueOf(caption));
    EXPECT_EQ(Dialog(p2[0] - 2, p0[1] + 3), captionPx) << "title part";
    EXPECT_EQ(Dialog(p2[0] + 2, p2[1] + 40), Px(UiFaceRgb)) << "splitter";
    EXPECT_EQ(Dialog(p0[2] - 3, p0[1] + 3), Px(UiFaceRgb)) << "ruler";
    EXPECT_EQ(Dialog(p0[0], p0[1] + 3), Px(UiShadowRgb)) << "sunken border's left edge";
    EXPECT_EQ(Dialog(p2[0], p2[1] + 40), Px(UiHighlightRgb)) << "raised border's left edge";
    const plat::Rect outer = plat::GetWindowRect(AnimBoxFrame), client = plat::GetClientRect(AnimBoxFrame);
    // Same conversion as in the ruler test. x0 + 25 is the start of frame 6, within the band's x0
    // + 20 to x0 + 34, and x0 + 50 is the long tick of frame 10.
    const int x0 = AnimEditorSplitX + (outer.Width() - client.Width()) / 2 + 56;
    EXPECT_EQ(Dialog(x0 + 25, p0[3]), Px(UiBlendColors[1])) << "the ruler's band";
    EXPECT_EQ(Dialog(x0 + 50, p0[1] + 1), Px(0, 0, 0)) << "a long tick";
}

}  // namespace
