// Drawing the object tree and the events of its frame and scroll bars.
#include "shell/tree_drawing.h"

#include <algorithm>
#include <string>

#include "animation/animation_commands.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/tool_bars.h"
#include "desk/tree_frame.h"
#include "desk/tree_scroll.h"
#include "materials/material_editor_state.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/events.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "shell/tree_clicks.h"
#include "shell/tree_drag.h"
#include "shell/tree_window.h"
#include "ui/control_paint.h"
#include "ui/draw_primitives.h"
#include "ui/labels.h"
#include "ui/ui_palette.h"

namespace {

// Which of the frame's hosts draws.
bool InTreeWindow() { return Win4DialogId == OwnerTreeWindow && Win8DialogId != OwnerObjectPicker; }
// The picker opens on top of a window that keeps its own Win4DialogId, so both tests also look at
// Win8DialogId; while the picker is up neither holds and drawing takes the branch for the other
// hosts.
bool InAnimationEditor() { return Win4DialogId == OwnerAnimationEditor && Win8DialogId != OwnerObjectPicker; }

// A line is at least 16 pixels high because the kind icons are 16 x 16. The hosts size the frame
// as a number of rows times this same formula, so the two must stay in step.
int LineHeight() { return std::max(CharHeight, 16); }

int Depth(int r) { return TreeRowState[r].depth; }
// 0 means the row has no fold box, 2 a closed subtree; another value is drawn as an open box.
int Fold(int r) { return TreeRowState[r].fold; }
// Steps over the rows of a closed subtree. Loops over the shown rows must use this step, or hidden
// rows would count towards heights and scroll lines.
int NextShownRow(int r) { return Fold(r) == 2 ? LastRowOfSubtree(r) + 1 : r + 1; }

// The blanks on both sides are part of the measured text as well as of the drawn text, so the name
// columns and the content width agree with what is painted.
std::string RowText(int o) { return " " + ObjectName[o] + " "; }

// Per tree row, during one draw: the vertical line that reaches the row from its previous
// sibling or its parent is drawn (or will be, from a line laid out above it). A row without it
// draws its own line up to the frame's top edge.
std::vector<std::uint8_t> ConnectorDrawn;

std::uint32_t Rgb(const UiRgb& c) { return RgbColor(c.r, c.g, c.b); }

std::uint32_t Scaled(std::uint32_t c, double r, double g, double b) {
    return RgbColor(static_cast<int>((c & 255) * r), static_cast<int>(((c >> 8) & 255) * g),
                    static_cast<int>(((c >> 16) & 255) * b));
}

struct LineColors {
    std::uint32_t text, back;
};

// What counts as chosen depends on the host. In the tree window the highlight colours mean visible
// and orange on black means visible and selected; a hidden object keeps the plain field colours
// even when it is selected. The animation editor reads its own row table, and the other hosts
// highlight the single object in ListIndexWork.
LineColors ColorsOf(int o, bool darkened) {
    const LineColors field{Rgb(UiWindowTextRgb), Rgb(UiWindowRgb)};
    const LineColors chosen{Rgb(UiSelectionTextRgb), Rgb(UiSelectionRgb)};
    // Marks names under the selection rectangle. Blue is reduced less than red and green, which
    // gives the darkened colours a bluish tint.
    auto dark = [darkened](LineColors c) {
        return darkened ? LineColors{Scaled(c.text, 0.8, 0.8, 0.9), Scaled(c.back, 0.8, 0.8, 0.9)} : c;
    };
    if (InTreeWindow()) {
        if (ObjectVisible(ObjectGroup, o) != 1) return dark(field);
        // The darkened orange is the bright one times 0.8: 255 becomes 204 and 128 becomes 102.
        if (ObjectSelected(ObjectGroup, o) == 1)
            return darkened ? LineColors{RgbColor(204, 102, 0), 0} : LineColors{RgbColor(255, 128, 0), 0};
        return dark(chosen);
    }
    if (InAnimationEditor()) return dark(AnimEditorRowObject[o] != 0 ? chosen : field);
    return dark(o == ListIndexWork ? chosen : field);
}

// Rows the host cannot choose are drawn with engraved lettering.
bool DrawnInactive(int o) {
    // The comparison with KindLight relies on the order of the kind constants: each kind numbered
    // from KindLight upwards is inactive outside the tree window and the animation editor. A new
    // kind's place in that order therefore decides how it is drawn here.
    const ObjectRecord& rec = ObjectRecordTable[o];
    const bool tree = InTreeWindow(), anim = InAnimationEditor();
    if (rec.FireChild && !anim) return true;
    if ((rec.IsFire || ObjectKind[o] >= KindLight) && !tree && !anim) return true;
    if (rec.BoneKind != 0 && Win4DialogId == OwnerParticleEditor) return true;
    if (rec.HelperObject && (Win4DialogId == OwnerMaterialEditor || Win4DialogId == OwnerParticleEditor)) return true;
    return false;
}

// The index of the kind icon (the order in which LoadObjectSelectBitmaps loads them).
int IconIndex(int o) {
    // The record's flags are tested before the kind, so a bone, area light or helper shows its
    // special icon whatever its ObjectKind says. A kind without a case of its own gets icon 5.
    const ObjectRecord& rec = ObjectRecordTable[o];
    if (rec.BoneKind != 0) return 10;
    if (rec.AreaLight) return 11;
    if (rec.HelperObject) return 12;
    switch (ObjectKind[o]) {
        case KindSphere:
            return 0;
        case KindDisc:
            return 7;
        case KindClosedCylinder:
        case KindOpenCylinder:
        case KindTube:
            return rec.IsFire ? 9 : 6;
        case KindPlane:
            return 4;
        case KindPatch:
            return 8;
        case KindLight:
            return 3;
        case KindCamera:
            return 1;
        case KindBackground:
            return 2;
        default:
            return 5;
    }
}

// Half the side of a fold box: half a character width, rounded up.
int FoldBoxHalf() { return (CharWidth + 1) / 2; }

void VerticalLine(plat::Dc& dc, int x, int y1, int y2) {
    if (y2 == y1) return;
    DrawLineRGB(dc, 0, UiSelectionRgb.r, UiSelectionRgb.g, UiSelectionRgb.b, x, y1, x, y2);
}

// Height in pixels of the shown lines of row r and of the rows below it up to (not including)
// `end`, closed subtrees left out.
int ShownHeight(int r, int end) {
    // Used to find how far below row r its next sibling starts. With 16-pixel lines and three
    // shown single-line rows before `end` the result is 48.
    int h = 0;
    for (int j = r; j < end && j <= ObjectCount; j = NextShownRow(j)) h += TreeLinesOfRow(j) * LineHeight();
    return h;
}

// Steps and range are set before the value, so that the value is placed in the new range. While
// the bar is hidden its numbers are left alone.
void ApplyVerticalBar() {
    if (!AusBoxVScroll || !plat::WindowExists(AusBoxVScroll)) return;
    const TreeScrollBarState& bar = TreeVScrollBar;
    if (bar.shown) {
        plat::SetScrollSteps(AusBoxVScroll, 1, bar.largeChange);
        plat::SetScrollRange(AusBoxVScroll, bar.minimum, bar.maximum);
        plat::SetScrollValue(AusBoxVScroll, TreeFirstRow);
    }
    // The window is touched only when its visibility differs from the wanted state, since this
    // runs on each draw.
    if (plat::IsVisible(AusBoxVScroll) != bar.shown) plat::ShowWindow(AusBoxVScroll, bar.shown);
}

void DrawRowText(plat::Dc& dc, int s, const LineColors& colors, bool inactive) {
    const auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
    // Centres the text in the line, rounding down the page: a 13-pixel font in a 16-pixel line
    // starts 2 pixels below the line's top.
    const int y0 = e[TreeColTop] + std::max((LineHeight() - CharHeight + 1) / 2, 0);
    const std::string text = RowText(e[TreeColObject]);
    constexpr unsigned format = plat::DtCenter | plat::DtSingleLine | plat::DtNoPrefix;
    // The opaque mode lets the background colour show behind the letters, which is how chosen rows
    // get their coloured bar.
    if (!inactive) {
        dc.SetBkMode(plat::BkOpaque);
        DrawTextInRect(dc, e[TreeColName], y0, e[TreeColNameEnd], y0 + CharHeight, colors.text, colors.back, text,
                       format);
        return;
    }
    // Engraved lettering is a light copy one pixel down and to the right with a dark copy over it.
    // The order matters, and the background must be transparent or the second copy would wipe out
    // the first.
    dc.SetBkMode(plat::BkTransparent);
    DrawTextInRect(dc, e[TreeColName] + 1, y0 + 1, e[TreeColNameEnd] + 1, y0 + 1 + CharHeight, Rgb(UiHighlightRgb),
                   colors.back, text, format);
    DrawTextInRect(dc, e[TreeColName], y0, e[TreeColNameEnd], y0 + CharHeight, Rgb(UiShadowRgb), colors.back, text,
                   format);
}

void DrawSelectionRect(plat::Dc& dc) {
    const TreeRect& r = TreeDragRect;
    const UiRgb& w = UiWindowRgb;
    DrawRectRGB(dc, 0, static_cast<int>(w.r * 0.5), static_cast<int>(w.g * 0.5), static_cast<int>(w.b * 0.75), r.left,
                r.top, r.right, r.bottom);
    // The fill stays one pixel inside the outline, so it needs an extent of at least 2 pixels both
    // ways.
    if (r.right - r.left >= 2 && r.bottom - r.top >= 2)
        FillRectColor(dc,
                      RgbColor(static_cast<int>(w.r * 0.9), static_cast<int>(w.g * 0.9), static_cast<int>(w.b * 0.95)),
                      r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
}

// Lays out the shown rows from TreeFirstRow on and draws the lines inside the frame.
void DrawRows(plat::Dc& dc) {
    // The walk starts at row 1 even when the tree is scrolled, because only counting the shown
    // lines from the top tells which row stands at TreeFirstRow. `line` counts all shown lines,
    // `y` only those from TreeFirstRow on, and `entries` the laid-out rows.
    const int rh = LineHeight();
    // The marks are cleared for each draw. Rows scrolled off the top set none, which is why their
    // children and next siblings in view draw a line up to the top edge.
    ConnectorDrawn.assign(static_cast<std::size_t>(ObjectCount) + 2, 0);
    int line = -1, entries = 0, y = 2;
    // -1 tells readers of the layout that no row has been painted inside the frame yet.
    TreeLastScreenRow = -1;
    // With TreeFirstRow 5 and 28 visible rows the last line inside the frame is 32.
    const int lastInside = TreeFirstRow + TreeVisibleRows - 1;
    for (int r = 1; r <= ObjectCount; r = NextShownRow(r)) {
        const int o = TreeObjectAt[r];
        const int lines = TreeLinesOfRow(r);
        for (int k = 0; k < lines; ++k) {
            ++line;
            if (line < TreeFirstRow) continue;
            const bool below = line > lastInside;
            // Only a row's first line gets an entry. A row with more lines whose first one is
            // scrolled off gets none, and its remaining lines merely take up height. Rows past the
            // capacity of TreeScreenRow are not laid out.
            if (k == 0 && entries < static_cast<int>(TreeScreenRow.size())) {
                const int s = entries++;
                // The entry must be complete before the calls below: the rectangle test, the
                // connectors and the text all read their positions from it.
                auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
                const int textWidth = dc.TextExtent(RowText(o)).cx;
                // Each depth level indents by one line height. At depth 2, with 16-pixel lines and
                // a scroll of 10, the fold column starts at 24, the icon at 40 and the name at 56.
                e[TreeColFold] = static_cast<std::int16_t>(Depth(r) * rh + 2 - TreeScrollX);
                e[TreeColIcon] = static_cast<std::int16_t>(e[TreeColFold] + rh);
                e[TreeColName] = static_cast<std::int16_t>(e[TreeColIcon] + 16);
                // The extra half character width is taken off again in TreeLineUnderDragRect to
                // recover the text width; change both together.
                e[TreeColNameEnd] = static_cast<std::int16_t>(e[TreeColName] + textWidth + CharWidth / 2);
                e[TreeColTop] = static_cast<std::int16_t>(y);
                e[TreeColObject] = static_cast<std::int16_t>(o);
                e[TreeColRow] = static_cast<std::int16_t>(r);
                if (!below) {
                    const bool darkened = TreeRectDragActive && TreeLineUnderDragRect(s);
                    const LineColors colors = ColorsOf(o, darkened);
                    DrawTreeRowLines(&dc, o, s, false);
                    DrawRowText(dc, s, colors, DrawnInactive(o));
                    TreeLastScreenRow = static_cast<std::int16_t>(s);
                } else {
                    // Rows below the frame are still visited for their connectors: when a row's
                    // previous sibling is scrolled off the top, the line joining them has to cross
                    // the whole visible frame.
                    DrawTreeRowLines(&dc, o, s, true);
                }
            }
            y += rh;
        }
    }
}

void ShowTreeWindowCounts(int selected, long points, long facets) {
    const long values[3] = {selected, points, facets};
    // The order of the values must match the order in which the host fills TreeCountLabels. A slot
    // of 0 means the label does not exist and is skipped.
    for (int k = 0; k < 3; ++k)
        if (TreeCountLabels[k] > 0) SetLabelText(TreeCountLabels[k], std::to_string(values[k]));
}

bool FrameExists() { return TreeFrameWindow && plat::WindowExists(TreeFrameWindow); }

// The new first line of the vertical scroll; redraws when it changed.
void ScrollToLine(int value) {
    // Only the lower end is limited here; the upper end comes from the caller or the bar's range.
    // An unchanged value returns early, so a repeated event costs no redraw.
    const int first = std::max(value, 0);
    if (first == TreeFirstRow) return;
    TreeFirstRow = static_cast<std::int16_t>(first);
    TreeVScrollBar.position = first;
    // The dope sheet is redrawn along with the tree so that both follow the new first line.
    if (Win4DialogId == OwnerAnimationEditor) DrawDopeSheet();
    DrawObjectTree();
}

void ScrollToColumn(int value) {
    // The horizontal position is in pixels, not characters. DrawRows subtracts it from the fold
    // column, and the icon and name columns follow from there.
    const int x = std::max(value, 0);
    if (x == TreeScrollX) return;
    TreeScrollX = static_cast<std::int16_t>(x);
    DrawObjectTree();
}

void FocusBackInMaterialEditor() {
    if (Win4DialogId == OwnerMaterialEditor && FrameExists()) plat::SetFocus(TreeFrameWindow);
}

// The frame's bitmap of TreeFrameWidth x TreeFrameHeight, its font and the procedures of the
// frame and its bars.
void FinishTreeFrame() {
    // Needs the two controls and the frame size to be set already. The bitmap has exactly the
    // frame's size, so a later change of TreeFrameWidth or TreeFrameHeight would need a new one.
    TreeFrameBitmap = plat::CreateCompatibleBitmap(TreeFrameWidth, TreeFrameHeight);
    // Rows are measured in the frame's own context as in the drawing context: same font.
    if (MainWindowDC) {
        const plat::GdiHandle font = MainWindowDC->Selected(plat::GdiKind::Font);
        if (font) plat::WindowDC(AusBoxFrame).Select(font);
    }

    using plat::EventKind;
    plat::Bind(AusBoxFrame, EventKind::Paint, [](plat::Event&) { AusBoxFrame_Paint(); });
    plat::Bind(AusBoxFrame, EventKind::MouseWheel, [](plat::Event& e) { AusBoxFrame_MouseWheel(e.delta); });
    plat::Bind(AusBoxFrame, EventKind::MouseDown,
               [](plat::Event& e) { AusBoxFrame_MouseDown(e.button, e.shift, e.x, e.y); });
    plat::Bind(AusBoxFrame, EventKind::MouseUp,
               [](plat::Event& e) { AusBoxFrame_MouseUp(e.button, e.shift, e.x, e.y); });
    plat::Bind(AusBoxFrame, EventKind::MouseMove,
               [](plat::Event& e) { AusBoxFrame_MouseMove(e.buttons, e.shift, e.x, e.y); });
    plat::Bind(AusBoxFrame, EventKind::DblClick, [](plat::Event&) { AusBoxFrame_DblClick(); });
    plat::Bind(AusBoxVScroll, EventKind::Scroll, [](plat::Event& e) { AusBoxVScroll_VScroll(e.value); });
    plat::Bind(AusBoxVScroll, EventKind::Scrolling, [](plat::Event& e) { AusBoxVScroll_VScrolling(e.value); });
    // The animation editor's form has no horizontal bar, so there is nothing to bind for it.
    if (!AusBoxHScroll) return;
    plat::Bind(AusBoxHScroll, EventKind::Scroll, [](plat::Event& e) { AusBoxHScroll_HScroll(e.value); });
    plat::Bind(AusBoxHScroll, EventKind::Scrolling, [](plat::Event& e) { AusBoxHScroll_HScrolling(e.value); });
}

}  // namespace

void CreateTreeFrame(plat::WindowId parent, int left, int top, int width, int height) {
    // The frame, bars and bitmap live in shared variables that hold one set, so an earlier set is
    // removed before its handles are overwritten.
    DestroyTreeFrame();
    const int vw = plat::GetSystemMetric(plat::Metric::VScrollWidth);
    const int hh = plat::GetSystemMetric(plat::Metric::HScrollHeight);
    plat::ControlSpec spec;
    spec.parent = parent;
    spec.rect = {left, top, left + width - vw, top + height - hh};
    spec.name = "AusBoxFrame";
    AusBoxFrame = TreeFrameWindow = plat::CreateFrame(spec, plat::Rgb(255, 255, 255), true);
    if (!AusBoxFrame) return;
    spec.rect = {left + width - vw, top, left + width, top + height - hh};
    spec.name = "AusBoxVScroll";
    // Both bars are created hidden, as the spec is reused for the second. ApplyVerticalBar and
    // MeasureTreeWidth show them when the content calls for it.
    spec.visible = false;
    AusBoxVScroll = plat::CreateScrollBar(spec, true);
    plat::SetScrollSteps(AusBoxVScroll, 1, 5);
    spec.rect = {left, top + height - hh, left + width - vw, top + height};
    spec.name = "AusBoxHScroll";
    AusBoxHScroll = plat::CreateScrollBar(spec, false);
    plat::SetScrollSteps(AusBoxHScroll, CharWidth, 2 * CharWidth);

    // Drawing covers the client area, so the size is read back from the created frame instead of
    // being taken from the rectangle asked for.
    const plat::Rect client = plat::GetClientRect(AusBoxFrame);
    TreeFrameWidth = static_cast<std::int16_t>(client.Width());
    TreeFrameHeight = static_cast<std::int16_t>(client.Height());
    FinishTreeFrame();
}

void CreateTreeFrameWithBar(plat::WindowId parent, const plat::Rect& frame, const plat::Rect& bar) {
    DestroyTreeFrame();
    plat::ControlSpec spec;
    spec.parent = parent;
    spec.rect = frame;
    spec.name = "AusBoxFrame";
    AusBoxFrame = TreeFrameWindow = plat::CreateFrame(spec, plat::Rgb(255, 255, 255), true);
    if (!AusBoxFrame) return;
    spec.rect = bar;
    spec.name = "AusBoxVScroll";
    spec.visible = false;
    AusBoxVScroll = plat::CreateScrollBar(spec, true);
    plat::SetScrollSteps(AusBoxVScroll, 1, 5);
    // Here the frame's given rectangle itself sets the drawing size. AusBoxHScroll stays 0 from
    // DestroyTreeFrame, and the code that uses it tests for that.
    TreeFrameWidth = static_cast<std::int16_t>(frame.Width());
    TreeFrameHeight = static_cast<std::int16_t>(frame.Height());
    FinishTreeFrame();
}

void DestroyTreeFrame() {
    // May be called when nothing exists or after the parent has taken its children down: each
    // handle is checked, then zeroed, so a second call does nothing.
    for (plat::WindowId* w : {&AusBoxHScroll, &AusBoxVScroll, &AusBoxFrame}) {
        if (*w && plat::WindowExists(*w)) plat::DestroyWindow(*w);
        *w = 0;
    }
    TreeFrameWindow = 0;
    if (TreeFrameBitmap) plat::DeleteObject(TreeFrameBitmap);
    TreeFrameBitmap = 0;
}

void DrawObjectTree() {
    // Paints in a fixed order: background, selection rectangle, then rows on top, all into the
    // bitmap, which is copied to the frame in one go to avoid flicker. Without a bitmap or a main
    // context it paints straight into the frame.
    if (!FrameExists()) return;
    ApplyVerticalBar();
    plat::Dc& frameDc = plat::WindowDC(TreeFrameWindow);
    const bool toBitmap = TreeFrameBitmap != 0 && MainWindowDC != nullptr;
    plat::Dc& dc = toBitmap ? *MainWindowDC : frameDc;
    // Puts the context's drawing state back when the function ends, since the main window's
    // context is shared with other drawing.
    plat::SavedDrawState kept(dc);
    plat::GdiHandle previous = 0;
    if (toBitmap) previous = dc.Select(TreeFrameBitmap);

    int selected = 0;
    long points = 0, facets = 0;
    // During a preview render nothing new is laid out; the copy below then shows the picture the
    // bitmap already holds.
    if (!EditorPreviewRender) {
        FillRectColor(dc, Rgb(UiWindowRgb), 0, 0, TreeFrameWidth - 1, TreeFrameHeight - 1);
        if (TreeRectDragActive) DrawSelectionRect(dc);
        if (InTreeWindow())
            for (int o = 1; o <= ObjectCount; ++o)
                if (ObjectSelected(ObjectGroup, o) == 1) {
                    // The counts run over all objects, so selected objects inside closed subtrees
                    // or outside the view are included.
                    ++selected;
                    points += ObjectPointCount[o];
                    facets += ObjectFacetCount[o];
                }
        DrawRows(dc);
    }
    if (toBitmap) {
        frameDc.BitBlt(0, 0, TreeFrameWidth, TreeFrameHeight, &dc, 0, 0, plat::RopSrcCopy);
        // The bitmap must leave the context again, because GDI does not delete a bitmap that is
        // still selected.
        dc.Select(previous);
    }
    if (InTreeWindow() && !EditorPreviewRender) ShowTreeWindowCounts(selected, points, facets);
}

void DrawTreeRowLines(plat::Dc* dcp, int object, int line, bool below) {
    plat::Dc& dc = *dcp;
    const auto& e = TreeScreenRow[static_cast<std::size_t>(line)];
    const int r = e[TreeColRow];
    const int rh = LineHeight();
    const int x0 = e[TreeColFold], y = e[TreeColTop];
    // (cx, cy) is the centre of the fold box. With x0 and y at 2, 16-pixel lines and a character
    // width of 7, the centre is (10, 10) and the box reaches from 6 to 14.
    const int cx = x0 + rh / 2, cy = y + rh / 2, h = FoldBoxHalf();
    // Half of the 16-pixel icon. With 16-pixel lines this is also the children's cx: for x0 = 2
    // both are 26, so the line down from the icon meets the child's own branch.
    const int iconMiddle = e[TreeColIcon] + 8;
    const bool box = Fold(r) != 0;
    const UiRgb& c = UiSelectionRgb;

    if (!below) {
        if (!box) {
            DrawLineRGB(dc, 0, c.r, c.g, c.b, cx, cy, iconMiddle, cy);
        } else {
            DrawRectRGB(dc, 0, UiShadowRgb.r, UiShadowRgb.g, UiShadowRgb.b, cx - h, cy - h, cx + h, cy + h);
            const UiRgb& t = UiWindowTextRgb;
            // The horizontal stroke alone is the minus of an open box; the vertical stroke added
            // for a closed one turns it into a plus.
            DrawLineRGB(dc, 0, t.r, t.g, t.b, cx - 2, cy, cx + 3, cy);
            if (Fold(r) == 2) DrawLineRGB(dc, 0, t.r, t.g, t.b, cx, cy - 2, cx, cy + 3);
            DrawLineRGB(dc, 0, c.r, c.g, c.b, cx + h + 1, cy, iconMiddle, cy);
        }
        if (InTreeWindow() && object == CurrentObject[ObjectGroup]) {
            // The marker sits 2 pixels behind the name: a small face-coloured tile with an arrow
            // whose tip points left at the name.
            const int mx = e[TreeColNameEnd] + 2;
            FillRectColor(dc, Rgb(UiFaceRgb), mx, y + 1, mx + 11, y + rh - 2);
            const DrawPoint tri[3] = {{mx + 1, cy}, {mx + 6, cy - 5}, {mx + 6, cy + 5}};
            FillPolygonOutlined(dc, Rgb(UiButtonTextRgb), Rgb(UiButtonTextRgb), 3, tri);
            FillRectColor(dc, Rgb(UiButtonTextRgb), mx + 6, cy - 1, mx + 9, cy + 1);
            DrawLineRGB(dc, 0, UiHighlightRgb.r, UiHighlightRgb.g, UiHighlightRgb.b, mx + 6, cy - 5, mx + 6, cy + 5);
        }
    }
    // The line from above: its previous sibling or its parent was not laid out.
    if (r != 1 && !ConnectorDrawn[static_cast<std::size_t>(r)]) VerticalLine(dc, cx, box ? cy - h - 1 : cy, -1);

    const int frameEnd = TreeFrameHeight;
    if (r < ObjectCount) {
        // Skips everything deeper than r. The row found is a sibling only if its depth is equal; a
        // shallower one means r is the last child and no line goes down.
        int j = NextShownRow(r);
        while (j <= ObjectCount && Depth(j) > Depth(r)) j = NextShownRow(j);
        if (j <= ObjectCount && Depth(j) == Depth(r)) {
            // Marked even for a row below the frame, or the sibling would draw a second line all
            // the way to the top edge.
            ConnectorDrawn[static_cast<std::size_t>(j)] = 1;
            if (!below) {
                // The middle of the sibling's line: with y = 2, 48 pixels of shown rows between
                // and 16-pixel lines this is 58. The line stops at the sibling's box if it has
                // one, and at the frame's height at the latest.
                const int scy = y + ShownHeight(r, j) + rh / 2;
                const int top = Fold(j) != 0 ? scy - h : scy + 1;
                VerticalLine(dc, cx, box ? cy + h + 1 : cy, std::min(top, frameEnd));
            }
        }
    }
    // An open row is joined to its first child only; the later children hang on the sibling lines
    // drawn from the child before them.
    if (Fold(r) != 2 && r < ObjectCount && Depth(r + 1) == Depth(r) + 1) {
        ConnectorDrawn[static_cast<std::size_t>(r + 1)] = 1;
        if (!below) {
            const int ccy = y + TreeLinesOfRow(r) * rh + rh / 2;
            const int top = Fold(r + 1) != 0 ? ccy - h : ccy;
            VerticalLine(dc, iconMiddle, cy, std::min(top, frameEnd));
        }
    }
    // Drawn last, because the connectors run to the middle of the icon and the icon has to cover
    // their ends.
    if (!below) DrawTreeRowIcon(&dc, object, e[TreeColIcon], y);
}

void DrawTreeRowIcon(plat::Dc* dc, int object, int x, int y) {
    if (!dc || !BitmapDc || object < 1 || object > ObjectCount) return;
    // Centres the icon once the font makes the line taller than 16: with a character height of 20
    // it moves down by 2.
    if (CharHeight > 16) y += (CharHeight - 16) / 2;
    const auto& icon = ObjectKindIcons[static_cast<std::size_t>(IconIndex(object))];
    const plat::GdiHandle picture = static_cast<plat::GdiHandle>(icon[0]);
    const plat::GdiHandle mask = static_cast<plat::GdiHandle>(icon[1]);
    if (!picture) return;  // no picture: the row shows no icon
    // With a mask the icon is drawn in two steps: the mask is ANDed to blacken the icon's shape
    // while keeping the surroundings, then the picture is ORed in. Without one the picture is
    // copied as a solid square.
    const plat::GdiHandle previous = BitmapDc->Select(mask ? mask : picture);
    if (mask) {
        dc->BitBlt(x, y, 16, 16, BitmapDc, 0, 0, plat::RopSrcAnd);
        BitmapDc->Select(picture);
    }
    dc->BitBlt(x, y, 16, 16, BitmapDc, 0, 0, mask ? plat::RopSrcPaint : plat::RopSrcCopy);
    BitmapDc->Select(previous);
}

void MeasureTreeWidth() {
    if (!FrameExists()) return;
    plat::Dc& dc = plat::WindowDC(TreeFrameWindow);
    const int rh = LineHeight();
    int widest = 0;
    // Closed subtrees do not count. At depth 2 with 16-pixel lines and 60 pixels of text a row
    // needs 5 * 16 + 60 + 2 = 142, which leaves room behind the name for the current-object
    // marker.
    for (int r = 1; r <= ObjectCount; r = NextShownRow(r))
        widest = std::max(widest, (Depth(r) + 3) * rh + dc.TextExtent(RowText(TreeObjectAt[r])).cx + 2);
    // Capped because the width is kept in 16 bits.
    TreeContentWidth = static_cast<std::int16_t>(std::min(widest, 32767));
    const bool wide = TreeContentWidth > TreeFrameWidth;
    if (wide) {
        const int span = TreeContentWidth - TreeFrameWidth;
        // The tree may have become narrower since the last scroll, so the old position is pulled
        // back into what can still be reached.
        TreeScrollX = static_cast<std::int16_t>(std::clamp<int>(TreeScrollX, 0, span));
        if (AusBoxHScroll) {
            // A scroll bar stops at its maximum less the large change plus 1. With a span of 100
            // and a large change of 14 the maximum is 113, so the thumb's last position is exactly
            // 100.
            plat::SetScrollRange(AusBoxHScroll, 0, plat::GetScrollLargeChange(AusBoxHScroll) + span - 1);
            plat::SetScrollValue(AusBoxHScroll, TreeScrollX);
        }
    } else {
        TreeScrollX = 0;
    }
    if (AusBoxHScroll && plat::IsVisible(AusBoxHScroll) != wide) plat::ShowWindow(AusBoxHScroll, wide);
}

// Tests the inner part of the name, so a slight touch at its rim does not count. It reads
// TreeScreenRow and is valid only for lines the current layout has filled.
bool TreeLineUnderDragRect(int line) {
    const auto& e = TreeScreenRow[static_cast<std::size_t>(line)];
    const int textWidth = e[TreeColNameEnd] - e[TreeColName] - CharWidth / 2;
    // A quarter of the name's span comes off each side: of 80 pixels the middle 40 remain. In
    // height a third comes off the top and bottom, so a 13-pixel font leaves offsets 4 to 9.
    const int q = (CharWidth / 2 + textWidth) / 4;
    const int y0 = e[TreeColTop] + std::max((LineHeight() - CharHeight + 1) / 2, 0);
    const int left = e[TreeColName] + q, right = e[TreeColNameEnd] - q;
    const int top = y0 + CharHeight / 3, bottom = y0 + CharHeight - CharHeight / 3;
    const TreeRect& d = TreeDragRect;
    // The rectangle may be dragged in any direction, so its corners are put in order first.
    // Touching edges count as an overlap.
    const int dl = std::min(d.left, d.right), dr = std::max(d.left, d.right);
    const int dt = std::min(d.top, d.bottom), db = std::max(d.top, d.bottom);
    return left <= dr && dl <= right && top <= db && dt <= bottom;
}

void AusBoxFrame_Paint() {
    if (EditorPreviewRender || !FrameExists()) return;
    DrawObjectTree();
    // Follows the tree because the copied bitmap would cover controls drawn before it.
    DrawControls(TreeFrameWindow);
}

void AusBoxFrame_MouseWheel(int delta) {
    if (EditorPreviewRender) return;
    // The last first line that still fills the frame: 40 shown rows and 28 visible ones give 12,
    // and a tree that fits gives 0. One wheel event moves by one line, whatever the size of delta.
    const int last = std::max(TreeShownRowCount - TreeVisibleRows, 0);
    const int first = std::clamp(TreeFirstRow + (delta > 0 ? -1 : 1), 0, last);
    if (first == TreeFirstRow) return;
    if (AusBoxVScroll) plat::SetScrollValue(AusBoxVScroll, first);
    ScrollToLine(first);
}

void AusBoxVScroll_VScroll(int value) {
    if (EditorPreviewRender) return;
    ScrollToLine(value);
    // The click on the bar can take the focus, so the material editor gets it back on the frame.
    FocusBackInMaterialEditor();
}

void AusBoxVScroll_VScrolling(int value) {
    if (EditorPreviewRender) return;
    // Scrolls as the Scroll event does, but leaves the focus where it is.
    ScrollToLine(value);
}

void AusBoxHScroll_HScroll(int value) {
    if (EditorPreviewRender) return;
    ScrollToColumn(value);
    FocusBackInMaterialEditor();
}

void AusBoxHScroll_HScrolling(int value) {
    if (EditorPreviewRender) return;
    // As with the vertical bar, the focus is not moved here; AusBoxHScroll_HScroll does that.
    ScrollToColumn(value);
}
