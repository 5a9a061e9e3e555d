// The animation editor's window: size, panels, frames, scroll bars and the groups of controls;
// the zoom and the horizontal range of the sheet.
#include "animation/editor/anim_editor_layout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/editor/anim_editor_state.h"
#include "animation/editor/dope_sheet.h"
#include "animation/editor/sheet_mouse.h"
#include "desk/desk_hooks.h"
#include "desk/dialog_windows.h"
#include "desk/tree_frame.h"
#include "desk/tree_scroll.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/events.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "render/render_settings.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/draw_primitives.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/ui_palette.h"
#include "ui/vector_angles.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr int Section = 41;
constexpr int SectionLines = 66;

// The lines of section 41, kept while the window is built.
std::vector<std::string> Lines;
// Valid only between ReadSection and the clearing at the end of BuildAnimEditorLayout; outside
// that the list is empty.
const std::string& Line(int n) { return Lines[static_cast<std::size_t>(n)]; }

int Sx() { return plat::GetSystemMetric(plat::Metric::VScrollWidth); }
int Sy() { return plat::GetSystemMetric(plat::Metric::HScrollHeight); }
// The floor of 16 pixels keeps rows from shrinking with a small font; the sheet height and the
// window height both count on this value.
int RowHeight() { return std::max(CharHeight, 16); }
int Round(double v) { return static_cast<int>(std::lround(v)); }

// Width of the tree-and-sheet area.
int AreaWidth() {
    // With a character width of 8 and a bar 17 wide this gives 856 - 17 - 2 - 144 = 693. The 18 *
    // w term wins from a width of 7 upwards; below that 2 * w + 110 is larger.
    const int w = CharWidth;
    return Round(107.0 * w - Sx() - 2 - std::max(18 * w, 2 * w + 110));
}

// Right and bottom are inclusive here, unlike the plat::Rect values in BuildFrames, which end one
// pixel further.
void SetPanel(int n, int left, int top, int right, int bottom) {
    PanelRect[static_cast<std::size_t>(n)] = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                                              static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
}

void Tip(int slot, int line) {
    if (slot > 0) ControlTooltip[static_cast<std::size_t>(slot)] = Line(line);
}

std::uint32_t Sys(plat::SysColor c) { return plat::GetSysColor(c); }

// If the language text is already open it is used from its section and then closed; otherwise the
// section is read by a single call. Either way the lines end up in LanguageLine.
void ReadSection() {
    if (LanguageTextOpen()) {
        SeekLanguageSection(Section);
        ReadLanguageLines(1, SectionLines);
        CloseLanguageText();
    } else {
        ReadLanguageSection(Section, 1, SectionLines);
    }
    // Copies one element more than the line count so that index n is line n; element 0 is only
    // carried along.
    Lines.assign(LanguageLine.begin(), LanguageLine.begin() + SectionLines + 1);
    for (int t = 0; t < 7; ++t) AnimTrackName[static_cast<std::size_t>(t)] = Line(2 + t);
}

// The panels, the tree's and the sheet's frames and the two bars.
void BuildFrames(plat::WindowId w) {
    // h is half a line in whole pixels and serves as the vertical gap throughout the layout.
    const int W = CharWidth, H = CharHeight, h = H / 2, A = AreaWidth();
    const int sheetHeight = AnimEditorRows * RowHeight() + 6;
    // With a character height of 16 and 20 rows the sheet is 326 high, so this panel runs from 28
    // to 353 inclusive.
    const int p1Top = h + H + 4, p1Bottom = p1Top + sheetHeight - 1;
    SetPanel(0, W, h, W + A - 1, h + H + 3);
    SetPanel(1, W, p1Top, W + A - 1, p1Bottom);
    // The splitter is a strip five pixels wide that ends just left of AnimEditorSplitX.
    SetPanel(2, AnimEditorSplitX - 5, h, AnimEditorSplitX - 1, p1Bottom);

    TreeVisibleRows = AnimEditorRows;
    // The W terms cancel, so the tree's right edge is AnimEditorSplitX - 4.
    const plat::Rect tree{W, p1Top, W + AnimEditorSplitX - 4 - W, p1Top + sheetHeight};
    const plat::Rect treeBar{W + A, h, W + A + Sx() + 2, p1Bottom + 1};
    CallDeskHook(DeskHooks.CreateTreeFrameWithBar, w, tree, treeBar);

    AnimEditorSheetWidth = W + A - 1 - AnimEditorSplitX + 1;
    // Takes the tree frame's height, read after the hook call above, so that tree and sheet match
    // in height.
    AnimEditorSheetHeight = TreeFrameHeight;
    // Eight character widths at the sheet's left are kept free of frames; SetDopeSheetZoom
    // subtracts them before counting visible frames.
    AnimEditorSheetLeft = Round(8.0 * W);
    plat::ControlSpec spec;
    spec.parent = w;
    spec.rect = {AnimEditorSplitX, p1Top, AnimEditorSplitX + AnimEditorSheetWidth, p1Top + AnimEditorSheetHeight};
    spec.name = "AnimBoxFrame";
    AnimBoxFrame = plat::CreateFrame(spec, plat::Rgb(0, 0, 0), true);
    if (AnimBoxFrame) {
        const plat::Rect outer = plat::GetWindowRect(AnimBoxFrame), client = plat::GetClientRect(AnimBoxFrame);
        // The outer and client widths differ by the border on both sides, so half the difference
        // is one side's border.
        AnimEditorSheetBorder = (outer.Width() - client.Width()) / 2;
        plat::Bind(AnimBoxFrame, plat::EventKind::Paint, [](plat::Event&) { AnimBoxFrame_Paint(); });
        BindAnimBoxFrameEvents();
    }
    // Made as large as the sheet's outer frame; DestroyAnimEditorFrames deletes it.
    AnimEditorSheetBitmap = plat::CreateCompatibleBitmap(AnimEditorSheetWidth, AnimEditorSheetHeight);

    // The horizontal bar spans the tree as well as the sheet, directly below both.
    spec.rect = {W, p1Bottom + 1, W + A, p1Bottom + 1 + Sy() + 2};
    spec.name = "d35h51Scroll";
    d35h51Scroll = plat::CreateScrollBar(spec, false);
    // The large step of 10 is read back in SetTrackViewScrollRange when the range is worked out.
    plat::SetScrollSteps(d35h51Scroll, 1, 10);
    plat::Bind(d35h51Scroll, plat::EventKind::Scroll, [](plat::Event& e) { d35h51Scroll_HScroll(e.value); });
    plat::Bind(d35h51Scroll, plat::EventKind::Scrolling, [](plat::Event& e) { d35h51Scroll_HScrolling(e.value); });

    const int title = CreateLabel(w, W + 1, h + 1, Line(9));
    SetControlColors(title, Sys(plat::SysColor::InactiveCaption),
                     static_cast<std::int32_t>(Sys(plat::SysColor::InactiveCaptionText)), false);
    AnimEditorControls.title = title;
}

// Top of the bottom row of groups.
int BottomRowTop() {
    // Reads the bottom of panel 1, so BuildFrames must have set the panels before this is called.
    const int H = CharHeight, h = H / 2;
    return PanelRect[1][3] + Sy() + 3 + h;
}
int BottomRowHeight() { return 5 * CharHeight + 2 * (CharHeight / 2) + 2; }

// The right column's measures: x0 is its left edge, C the width of a group box, and J the width
// inside a box with one character of margin on each side.
struct Column {
    int x0 = 0, C = 0, J = 0;
};

// Returns the bottom edge of the clipboard group, from which the next group is placed.
int BuildUndoAndClipboard(plat::WindowId w, const Column& c) {
    const int W = CharWidth, H = CharHeight, h = H / 2;
    const int undoHeight = H + h + 22;
    CreateGroupBox(w, c.x0, h, c.C, undoHeight, Line(11), 0, GroupBoxFrame);
    AnimEditorControls.undo =
        CreateButton(w, 47, c.x0 + W, H + h + 2, 22, 20, "", ButtonImage, 0, "UNDO1816.BMP", "DUNDO1816.BMP");
    Tip(AnimEditorControls.undo, 12);
    AnimEditorControls.redo =
        CreateButton(w, 48, c.x0 + W + 24, H + h + 2, 22, 20, "", ButtonImage, 0, "REDO1816.BMP", "DREDO1816.BMP");
    Tip(AnimEditorControls.redo, 13);

    const int top = h + undoHeight + h;
    CreateGroupBox(w, c.x0, top, c.C, 4 * H + 4 * h + 26, Line(14), 0, GroupBoxFrame);
    static const char* const pictures[5] = {"cut.bmp", "copdel.bmp", "copy.bmp", "pastedel.bmp", "paste.bmp"};
    int* const slots[5] = {&AnimEditorControls.cut, &AnimEditorControls.copyDelete, &AnimEditorControls.copy,
                           &AnimEditorControls.pasteReplace, &AnimEditorControls.pasteInsert};
    const int buttons = top + H + h;
    // Pictures, slots, commands 33..37 and tips 15..19 run in step, so a change of order has to be
    // made in all of them. The second picture's name is the first with a "d" in front: "cut.bmp"
    // gives "dcut.bmp".
    for (int i = 0; i < 5; ++i) {
        const std::string name = pictures[i];
        *slots[i] = CreateButton(w, 33 + i, c.x0 + W + 22 * i, buttons, 22, 22, "", ButtonImage, 0, name, "d" + name);
        Tip(*slots[i], 15 + i);
    }
    struct OptionRow {
        int y, labelLine, first, captionLine;
        std::uint32_t color;
        std::uint8_t relative;
    };
    // Each row uses six lines of text in sequence: the label, two captions and two tips. The first
    // row takes label 20, captions 21 and 22 and tips 23 and 24; the second starts again at 25.
    const OptionRow rows[2] = {{buttons + 22 + h, 20, 41, 21, RgbColor(41, 165, 41), CopyPositionsRelative},
                               {buttons + 22 + h + H, 25, 44, 26, RgbColor(165, 124, 0), CopyRotationsRelative}};
    for (const OptionRow& r : rows) {
        const int label = CreateLabel(w, c.x0 + W, r.y, Line(r.labelLine));
        SetControlColors(label, UiColor(UiFaceRgb), static_cast<std::int32_t>(r.color), false);
        // A group of its own for each row lets the position choice and the rotation choice be set
        // independently.
        const int group = NextOptionGroup(w);
        for (int k = 0; k < 2; ++k) {
            // Option 0 starts on when the flag is zero and option 1 when it is not, so exactly one
            // of the pair is on.
            const bool on = (k == 1) == (r.relative != 0);
            const int slot =
                CreateButton(w, r.first + k, c.x0 + (k == 0 ? 7 : 12) * W, r.y, 0, H, Line(r.captionLine + k),
                             ButtonOption | (on ? ButtonCreatedOn : 0), group, "", "");
            Tip(slot, r.captionLine + 2 + k);
        }
    }
    CreateSpinField(w, 9, 0, 0, 3, c.x0 + W, 0, rows[1].y + H + h, Line(30), std::to_string(PasteRepeatCount), 1);
    // The same sum as the group box height above; both must change together or the next group
    // overlaps.
    return top + 4 * H + 4 * h + 26;
}

int BuildKeys(plat::WindowId w, const Column& c, int top) {
    const int W = CharWidth, H = CharHeight, h = H / 2;
    // Fits seven rows exactly: the last button ends at top + 8 * H + h + 46, which leaves h below
    // it.
    const int height = 8 * H + 2 * h + 46;
    CreateGroupBox(w, c.x0, top, c.C, height, Line(31), 0, GroupBoxFrame);
    const int x = c.x0 + W;
    // Rows are H + 7 apart and buttons H + 4 high, leaving three pixels between them.
    auto row = [&](int i) { return top + H + h + i * (H + 7); };
    static const int commands[5] = {11, 32, 56, 58, 6};
    for (int i = 0; i < 5; ++i) {
        const int slot = CreateButton(w, commands[i], x, row(i), c.J, H + 4, Line(32 + i), 0, 0, "", "");
        // Only this slot is kept from the loop, because UpdateKeyButtons switches it on and off
        // later.
        if (commands[i] == 56) AnimEditorControls.setKeys = slot;
    }
    // Field 31 ends the row; button 5 fills the row left of it.
    const int fieldWidth = 5 * W + 6;
    AnimEditorControls.shift = CreateButton(w, 5, x, row(5), c.J - fieldWidth - W / 2, H + 4, Line(37), 0, 0, "", "");
    CreateEditField(w, 31, 0, 0, 4, 5, x + c.J - fieldWidth, fieldWidth, row(5), "", std::to_string(KeyShiftFrames),
                    KindNumericField, 1);
    // The two widths leave a gap of at least one character. With J = 159 and W = 8 they are 99 and
    // 49, and the second button is set against the right edge, which leaves 11 pixels between
    // them.
    const int on = static_cast<int>(std::floor((c.J - W) * 0.66));
    const int off = static_cast<int>(std::floor((c.J - W) * 0.33));
    Tip(CreateButton(w, 64, x, row(6), on, H + 4, Line(38), 0, 0, "", ""), 39);
    Tip(CreateButton(w, 63, x + c.J - off, row(6), off, H + 4, Line(40), 0, 0, "", ""), 41);
    return top + height;
}

void BuildEaseAndClose(plat::WindowId w, const Column& c, int top) {
    const int W = CharWidth, H = CharHeight, h = H / 2;
    const int U = BottomRowTop(), bottom = U + BottomRowHeight();
    // The first term is the room the two fields need. The second stretches the group to end h
    // above the bottom row, so that the close button's frame starts level with that row's groups.
    const int height = std::max(3 * H + 2 * h + 8, U - h - top);
    CreateGroupBox(w, c.x0, top, c.C, height, Line(42), 0, GroupBoxFrame);
    AnimEditorControls.easeIn = CreateSpinFieldAt(w, 29, 0, 5, c.x0 + W, top + H + h, c.J, Line(43), "0.00", 0.01);
    AnimEditorControls.easeOut =
        CreateSpinFieldAt(w, 30, 0, 5, c.x0 + W, top + 2 * H + h + 4, c.J, Line(44), "0.00", 0.01);

    const int frameTop = top + height + h;
    CreateGroupBox(w, c.x0, frameTop, c.C, bottom - frameTop, "", 0, GroupBoxFrame);
    const int closeHeight = 2 * H, closeWidth = c.J;
    // Centred in its frame both ways; as closeWidth is J, one character stays free on each side.
    CreateButton(w, 100, c.x0 + (c.C - closeWidth) / 2, frameTop + (bottom - frameTop - closeHeight) / 2, closeWidth,
                 closeHeight, AlertOkText, ButtonDefault, 0, "", "");
}

void BuildRightColumn(plat::WindowId w) {
    const int W = CharWidth, h = CharHeight / 2, A = AreaWidth();
    Column c;
    // Starts just under one character right of the vertical bar, whose right edge is at W + A +
    // Sx() + 2.
    c.x0 = 2 * W + A + Sx() + 1;
    c.C = Round(110.0 * W - (W + A - 1) - Sx() - 2 - 2 * W);
    c.J = c.C - 2 * W;
    // Each builder returns where its group ends, so the column is stacked from top to bottom and
    // the order of the calls sets the layout.
    const int clipboardEnd = BuildUndoAndClipboard(w, c);
    const int keysEnd = BuildKeys(w, c, clipboardEnd + h);
    BuildEaseAndClose(w, c, keysEnd + h);
}

// The Animation group: the length as digits and as time, the length button, start, end and
// frame rate.
void BuildAnimationGroup(plat::WindowId w, int left, int U) {
    const int W = CharWidth, H = CharHeight, h = H / 2, S = H + h;
    // BuildBottomRow repeats this width to place the group that follows, so the two must stay
    // equal.
    const int width = 29 * W + 26;
    CreateGroupBox(w, left, U, width, BottomRowHeight(), Line(48), 0, GroupBoxFrame);
    // Room for five digits is measured once, so the length label can change later without running
    // into the text after it.
    const plat::Size digits = ControlTextExtent(w, "00000");
    int x = left + W;
    const int lengthText = CreateDimLabel(w, x, U + S, Line(49));
    x = ControlRight[static_cast<std::size_t>(lengthText)] + W / 2;
    AnimEditorControls.lengthLabel = CreateDimLabel(w, x, U + S, FormatSignedPadded(AnimFrameCount, 5));
    x += digits.cx + W / 2;
    const int framesText = CreateDimLabel(w, x, U + S, Line(50));
    x = ControlRight[static_cast<std::size_t>(framesText)] + W / 2;
    // The zero time only reserves the label's width; ShowAnimationLength puts in the real one.
    AnimEditorControls.timeLabel = CreateDimLabel(w, x, U + S, "00:00.0");
    x = ControlRight[static_cast<std::size_t>(AnimEditorControls.timeLabel)] + W / 2;
    Tip(CreateButton(w, 68, x, U + S + (H - 22) / 2, 26, 22, "", ButtonImage, 0, "anmtime.bmp", "danmtime.bmp"), 51);

    // Splits the group between the left fields and the rate field. With W = 8 the group is 258
    // wide and Z is 115, so the left fields take 8..131 and the rate field 139..246, measured from
    // the group's left edge.
    const int Z = (width - 3 * W - 4) / 2;
    AnimEditorControls.startField =
        CreateSpinFieldAt(w, 10, 0, 5, left + W, U + S + H, Z + W, Line(52), std::to_string(AnimStartFrame), 1);
    AnimEditorControls.endField =
        CreateSpinFieldAt(w, 13, 0, 5, left + W, U + S + 2 * H + 4, Z + W, Line(53), std::to_string(AnimEndFrame), 1);
    AnimEditorControls.rateField = CreateSpinFieldAt(w, 16, 0, 5, left + W + Z + 2 * W, U + S + 2 * H + 4, Z - W,
                                                     Line(54), std::to_string(AnimFramesPerSecond), 1);
    Tip(AnimEditorControls.rateField, 55);
}

void BuildBottomRow(plat::WindowId w) {
    const int W = CharWidth, H = CharHeight, h = H / 2, S = H + h, A = AreaWidth();
    const int U = BottomRowTop(), height = BottomRowHeight();

    int left = W;
    CreateGroupBox(w, left, U, 17 * W, height, Line(45), 0, GroupBoxFrame);
    CreateButton(w, 26, 3 * W, U + S, Round(13.0 * W - 1), H + 6, Line(46), 0, 0, "", "");
    CreateButton(w, 28, 3 * W, U + 2 * S + 6, Round(13.0 * W - 1), H + 6, Line(47), 0, 0, "", "");

    left += 17 * W + W;
    BuildAnimationGroup(w, left, U);

    // Steps over the Animation group by its width and one character of gap.
    left += 29 * W + 26 + W;
    CreateGroupBox(w, left, U, 19 * W, height, Line(56), 0, GroupBoxFrame);
    const int group = NextOptionGroup(w);
    const int modes[3] = {1, 2, 0};
    const int commands[3] = {19, 20, 25};
    for (int i = 0; i < 3; ++i)
        CreateButton(w, commands[i], left + W, U + S + i * H, 0, H, Line(57 + i),
                     ButtonOption | (DrawPathMode == modes[i] ? ButtonCreatedOn : 0), group, "", "");
    // The box is ticked when DrawPathChildren is 0, so its state is the reverse of the variable.
    CreateButton(w, 22, left + W, U + S + 3 * H + 2, 0, H, Line(60),
                 ButtonCheckBox | (DrawPathChildren == 0 ? ButtonCreatedOn : 0), 0, "", "");

    left += 19 * W + W;
    // The last group takes what is left up to the right edge of the vertical scroll bar.
    const int width = W + A + Sx() + 2 - left;
    CreateGroupBox(w, left, U, width, height, Line(61), 0, GroupBoxFrame);
    AnimEditorControls.blurOn = CreateButton(w, 71, left + W, U + S, 0, H, Line(62),
                                             ButtonCheckBox | (MotionBlurOn ? ButtonCreatedOn : 0), 0, "", "");
    AnimEditorControls.blurFrames = CreateSpinFieldAt(w, 73, 0, 2, left + W, U + 2 * S, width - 5 * W, Line(63),
                                                      std::to_string(MotionBlurFrames), 1);
    Tip(AnimEditorControls.blurFrames, 64);
    AnimEditorControls.blurInbetweens = CreateSpinFieldAt(w, 76, 0, 2, left + W, U + 2 * S + H + 4, width - 5 * W,
                                                          Line(65), std::to_string(MotionBlurInbetweens), 1);
    Tip(AnimEditorControls.blurInbetweens, 66);
}

}  // namespace

int AnimEditorWindowWidth() { return Round(110.0 * CharWidth + 6); }

// Repeats as one sum what BuildFrames and the bottom row add up to, plus h + 3 pixels below the
// groups. A change to any height there has to be carried over here.
int AnimEditorClientHeight() {
    const int H = CharHeight;
    return AnimEditorRows * RowHeight() + Sy() + 6 * H + 5 * (H / 2) + 17;
}

void BuildAnimEditorLayout() {
    const plat::WindowId w = DialogWindowHandle;
    // Only a split of 0 gets the default; a position set earlier survives reopening the window.
    if (AnimEditorSplitX == 0) AnimEditorSplitX = 10 * CharWidth + 17;
    // Slots left at 0 mark controls not built yet, which the update functions pass over.
    AnimEditorControls = AnimEditorControlSlots{};
    ReadSection();

    // Comes first because the groups are placed from the panel rectangles and the split set up
    // here.
    BuildFrames(w);
    // The zoom arrows stand over the first frame column, at the ruler's left end.
    const int zoomX = AnimEditorSplitX + AnimEditorSheetLeft - CharHeight - 1;
    Tip(CreateSpinField(w, 54, 0, 0, 0, zoomX, 0, PanelRect[0][1], "", "", 1), 10);
    BuildRightColumn(w);
    BuildBottomRow(w);

    // Needs the sheet width and the scroll bar, so it follows BuildFrames.
    SetDopeSheetZoom();
    UpdateTreeScrollBar(AnimEditorRows, 0);
    Lines.clear();
}

void DestroyAnimEditorFrames() {
    // Each handle is set to 0 even if its window is already gone, so a later
    // SetTrackViewScrollRange sees that there is no bar.
    for (plat::WindowId* f : {&AnimBoxFrame, &d35h51Scroll}) {
        if (*f && plat::WindowExists(*f)) plat::DestroyWindow(*f);
        *f = 0;
    }
    if (AnimEditorSheetBitmap) plat::DeleteObject(AnimEditorSheetBitmap);
    AnimEditorSheetBitmap = 0;
    CallDeskHook(DeskHooks.DestroyTreeFrame);
    AnimEditorControls = AnimEditorControlSlots{};  // their slots go to other dialogs
}

void SetDopeSheetZoom() {
    // Zoom 0 means three pixels per frame, and each zoom step adds one.
    const int p = AnimEditorZoom + 3;
    AnimEditorFramePixels = p;
    AnimEditorLabelStep = p < 8 ? 10 : 5;
    // Rounded down to a multiple of 5, then one label step is added. A sheet 700 wide with 64 kept
    // at the left and 6 pixels per frame gives 636 / 6 = 106, then 105, then 115.
    AnimEditorVisibleFrames = ((AnimEditorSheetWidth - AnimEditorSheetLeft) / p) / 5 * 5 + AnimEditorLabelStep;
    SetTrackViewScrollRange();
}

void SetTrackViewScrollRange() {
    // Limited before the test for the bar, so the first frame is held in range even while no
    // window exists.
    AnimEditorFirstFrame = std::min(AnimEditorFirstFrame, 10000 - AnimEditorVisibleFrames);
    if (!d35h51Scroll || !plat::WindowExists(d35h51Scroll)) return;
    // The bar's highest value is 9999 - visible frames; the toolkit's range includes the page.
    const int page = plat::GetScrollLargeChange(d35h51Scroll);
    // With 115 visible frames and a page of 10 the range ends at 9893; taking off the page less
    // one leaves 9884 = 9999 - 115 as the highest value.
    plat::SetScrollRange(d35h51Scroll, 1, 9999 - AnimEditorVisibleFrames + page - 1);
    plat::SetScrollValue(d35h51Scroll, AnimEditorFirstFrame);
}
