// Drawing the dope sheet, the frame ruler and the editor window's panels; the horizontal bar.
#include "animation/editor/dope_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "animation/animation_settings.h"
#include "animation/editor/anim_editor_state.h"
#include "animation/track_services.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/tree_scroll.h"
#include "model/key_tables.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/gfx/dc.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "ui/char_measures.h"
#include "ui/draw_primitives.h"
#include "ui/labels.h"
#include "ui/ui_palette.h"

namespace {

// The one track drawn from KeyOff: its cells can be hollow and carry no ease marks.
constexpr int OnOffTrack = 4;
constexpr std::uint32_t NameBack = RgbColor(48, 48, 48);
constexpr std::uint32_t Black = RgbColor(0, 0, 0);

struct Rgb3 {
    int r, g, b;
};
// Indexed by track number, 0 to 6, the same number as the bit in TrackMask.
constexpr Rgb3 TrackBase[7] = {{80, 127, 64}, {127, 96, 0},  {32, 64, 127}, {96, 32, 127},
                               {96, 96, 96},  {127, 96, 96}, {127, 64, 127}};

// May go past 255; Times does the limiting.
Rgb3 Plus(Rgb3 c, int add) { return {c.r + add, c.g + add, c.b + add}; }

// base x brightness, each component rounded down and limited to 255; brightness in hundredths so
// that sums such as 1 + 0.3 + 0.35 stay exact.
std::uint32_t Times(Rgb3 c, int hundredths) {
    // The product is formed before the division, so hundredths are not lost early: 191 at 165
    // gives 31515 / 100 = 315, limited to 255.
    auto k = [hundredths](int v) { return std::min(v * hundredths / 100, 255); };
    return RgbColor(k(c.r), k(c.g), k(c.b));
}

void Line(plat::Dc& dc, std::uint32_t color, int x1, int y1, int x2, int y2) {
    DrawLineColor(dc, 0, color, x1, y1, x2, y2);
}

// The view of the time line shared by the sheet and the ruler.
struct View {
    // Everything is in pixels except F0, lo and hi, which are frames. The sheet uses S as its
    // origin, while the ruler adds its own offset in the window.
    int S = 0;  // x of the first frame column in the sheet
    int X = 0, Y = 0;
    int p = 1;           // pixels per frame
    int F0 = 1;          // first shown frame
    int lo = 0, hi = 0;  // the selected frames
    int R = 16;          // row height
};

View CurrentView() {
    View v;
    v.S = AnimEditorSheetLeft;
    v.X = AnimEditorSheetWidth;
    v.Y = AnimEditorSheetHeight;
    // At least 1, because the column loops advance by this width and SelectionEdges divides by it.
    v.p = std::max(AnimEditorFramePixels, 1);
    v.F0 = AnimEditorFirstFrame;
    // The anchor may lie on either side of the current frame, so the two are sorted here and the
    // drawing code can count on lo <= hi.
    v.lo = std::min(CurrentFrame, AnimRangeAnchorFrame);
    v.hi = std::max(CurrentFrame, AnimRangeAnchorFrame);
    v.R = std::max(CharHeight, 16);
    return v;
}

// Left edge of the selection's first column and of the column after its last, from origin x0.
int SelectionStart(const View& v, int x0) { return x0 + (v.lo - v.F0) * v.p; }
// With first frame 1, 10 pixels per frame and origin 100, selecting frames 2 to 3 gives a start of
// 110 and an end of 130.
int SelectionEnd(const View& v, int x0) { return x0 + (v.hi - v.F0 + 1) * v.p; }

// Offset of the position track's line in a spline span for phase q.
int Zigzag(int q) {
    // Both variants form one closed wave. In the taller one phases 1 to 3 give 3, phase 6 gives 0,
    // 9 to 11 give -3 and 16 gives 2, which leads back to phase 1. Positive offsets lie lower on
    // the sheet.
    if (CharHeight < 12) {
        if (q <= 2) return 2;
        if (q <= 5) return 4 - q;
        if (q <= 7) return -2;
        return q - 9;
    }
    if (q <= 3) return 3;
    if (q <= 8) return 6 - q;
    if (q <= 11) return -3;
    return q - 14;
}

// One track row of object o at top T, bottom B.
class TrackRow {
public:
    // Keeps references to the device context and the view, so both must outlive the row. B_ is the
    // last pixel line of the row, not the one after it.
    TrackRow(plat::Dc& dc, const View& v, int o, int t, int T)
        : dc_(dc), v_(v), r_(o - 1), t_(t), T_(T), B_(T + v.R - 1) {
        selected_ = (ObjectRecordTable[static_cast<std::size_t>(o)].ShownTrackMask >> t) & 1u;
        n_ = TrackKeyCount(r_, t);
    }

    // Walks the visible frames from left to right with m as a cursor on the next key, so the keys
    // are not searched again for each cell. The starting m is the first key at or after the first
    // shown frame, or the last key if there is none.
    void Draw() {
        DrawName();
        int m = 0;
        while (m < n_ && KeyFrame(m, r_, t_) < v_.F0) ++m;
        // The phase starts from the frame number, not from 0, so the wave stays fixed to its
        // frames while the sheet scrolls.
        q_ = CharHeight < 12 ? v_.F0 % 10 : v_.F0 % 16;
        int xl = v_.S, xr = v_.S + v_.p - 1;
        for (int f = v_.F0; xl < v_.X - 1; ++f) {
            // Frames behind the last key are empty. A track that has only key 0 at frame 0
            // therefore shows empty cells from frame 1 on.
            if (KeyFrame(n_, r_, t_) < f)
                EmptyCell(f, xl, xr);
            else
                KeyedCell(f, xl, xr, m);
            xl += v_.p;
            // Keeps a partly visible last column inside the sheet's right edge.
            xr = std::min(xr + v_.p, v_.X - 3);
        }
        if (selected_) {
            const std::uint32_t red = RgbColor(228, 0, 0);
            // The two red lines lie just outside the cell area, which runs from T_ + 2 to B_ - 3.
            Line(dc_, red, v_.S, T_ + 1, v_.X - 1, T_ + 1);
            Line(dc_, red, v_.S, B_ - 2, v_.X - 1, B_ - 2);
        }
    }

private:
    void DrawName() {
        // Centres small text in the 16-pixel row: a character height of 13 starts 2 pixels down.
        const int y = CharHeight > 16 ? T_ : T_ + (17 - CharHeight) / 2;
        const std::uint32_t text = selected_ ? RgbColor(255, 92, 32) : RgbColor(235, 235, 215);
        dc_.SetBkMode(plat::BkOpaque);
        DrawTextInRect(dc_, CharWidth / 2, y, static_cast<int>(std::lround(9.0 * CharWidth)), y + CharHeight, text,
                       NameBack, AnimTrackName[static_cast<std::size_t>(t_)], plat::DtSingleLine | plat::DtNoPrefix);
    }

    bool InRange(int f) const { return v_.lo <= f && f <= v_.hi; }

    void EmptyCell(int f, int xl, int xr) {
        // The last key has no span cell after it to carry its ease-out wedge, so a waiting one is
        // dropped.
        easeOutPending_ = false;
        // Starts at 100 and adds up: a selected track inside the animation length and the frame
        // range reaches 300, a red of 144; beyond the length, unselected and out of range, it
        // stays at 48.
        const int b = 100 + (f <= AnimFrameCount ? 75 : 0) + (selected_ ? 50 : 0) + (InRange(f) ? 75 : 0);
        FillRectColor(dc_, Times({48, 0, 0}, b), xl + 1, T_ + 2, xr, B_ - 3);
    }

    // Draws one frame up to the last key and moves m past a key it meets. With keys at 0, 5 and 9,
    // frame 5 takes m from 1 to 2 and key 1 is in effect; at frame 6 m stays 2 and key 1 still
    // applies.
    void KeyedCell(int f, int xl, int xr, int& m) {
        const bool key = KeyFrame(m, r_, t_) == f;
        const int at = m;
        if (key || KeyFrame(m, r_, t_) < f) ++m;
        const int inEffect = m - 1;
        const Rgb3 base = TrackBase[t_];
        const Rgb3 cellBase = key ? Plus(base, 64) : base;
        const int b = 100 + (selected_ ? 30 : 0) + (InRange(f) ? 35 : 0);
        const std::uint32_t C = Times(cellBase, b);
        const bool onOff = t_ == OnOffTrack;
        // A KeyOff value of 0 in the key in effect leaves the cell hollow, with only its outline
        // drawn.
        const bool off = onOff && KeyOff(inEffect, r_) == 0;

        if (off)
            DrawRectColor(dc_, 0, C, xl + 1, T_ + 2, xr, B_ - 3);
        else
            FillRectColor(dc_, C, xl + 1, T_ + 2, xr, B_ - 3);

        // Comes after the fill, which would otherwise cover the wedges.
        if (!onOff) EaseMarks(f, xl, key, at, C);

        const std::uint32_t H = Times(Plus(cellBase, 64), b);
        if (key) {
            // A filled key gets two lighter and two darker edges and so looks embossed; a hollow
            // one gets the light colour all round.
            const std::uint32_t edge = off ? H : Times(base, b);
            Line(dc_, H, xl + 1, B_ - 3, xr, B_ - 3);
            Line(dc_, H, xr, B_ - 3, xr, T_ + 1);
            Line(dc_, edge, xl + 1, B_ - 3, xl + 1, T_ + 2);
            Line(dc_, edge, xl + 1, T_ + 2, xr + 1, T_ + 2);
        }

        if (t_ == 0) {
            const int period = CharHeight < 12 ? 10 : 16;
            // Advances before drawing and runs from 1 to the period, matching the phases Zigzag
            // expects.
            q_ = q_ >= period ? 1 : q_ + 1;
            int y = T_ + 2 + (B_ - T_ - 4) / 2;
            if (KeyBsplineOn(inEffect, r_)) y += Zigzag(q_);
            if (key)
                Line(dc_, H, xl + 2, y, xr, y);
            else
                Line(dc_, H, xl + 1, y, xr + 1, y);
        }
    }

    // The ease-in wedge of a key cell at its left edge; its ease-out wedge in the next span cell.
    void EaseMarks(int f, int xl, bool key, int k, std::uint32_t C) {
        if (key) {
            const int easeIn = KeyAcceleration(k, r_, t_, 0);
            // This wedge reaches back into the cell to the left, which is already painted. The
            // first visible column has no such cell, and the wedge would land on the name strip.
            if (f > v_.F0 && easeIn != 0)
                for (int i = 1; i <= 4; ++i) {
                    const int y = B_ + i - 7;
                    if (easeIn < 0)
                        Line(dc_, C, xl - 4, y, xl + i - 4, y);
                    else
                        Line(dc_, C, xl - 1, y, xl - i - 1, y);
                }
            const int easeOut = KeyAcceleration(k, r_, t_, 1);
            // The ease-out wedge belongs in the next cell, whose fill would paint over it if it
            // were drawn now, so its sign and colour are remembered. If the next frame is a key as
            // well, that key's own values replace them and no wedge appears.
            easeOutPending_ = easeOut != 0;
            easeOutNegative_ = easeOut < 0;
            easeOutColor_ = C;
            return;
        }
        if (!easeOutPending_) return;
        easeOutPending_ = false;
        for (int i = 1; i <= 4; ++i) {
            const int y = B_ + i - 7;
            if (easeOutNegative_)
                Line(dc_, easeOutColor_, xl + 1, y, xl + i + 1, y);
            else
                Line(dc_, easeOutColor_, xl + 4, y, xl - i + 4, y);
        }
    }

    plat::Dc& dc_;
    const View& v_;
    int r_, t_, T_, B_;
    bool selected_ = false;
    int n_ = 0;
    int q_ = 0;
    bool easeOutPending_ = false, easeOutNegative_ = false;
    std::uint32_t easeOutColor_ = 0;
};

// Paints the name strip, then the parts before, inside and behind the selection. Each part is cut
// to the visible area and skipped when it lies wholly outside.
void SheetBackground(plat::Dc& dc, const View& v) {
    const int xs = SelectionStart(v, v.S), xe = SelectionEnd(v, v.S);
    FillRectColor(dc, NameBack, 0, 0, v.S - 1, v.Y - 1);
    if (xs >= v.S) FillRectColor(dc, Black, v.S, 0, std::min(v.X - 1, xs), v.Y - 1);
    if (v.X - 1 >= xs && xe >= v.S)
        FillRectColor(dc, RgbColor(32, 32, 32), std::max(v.S, xs), 0, std::min(v.X - 1, xe), v.Y - 1);
    if (v.X - 1 >= xe) FillRectColor(dc, Black, std::max(v.S, xe), 0, v.X - 1, v.Y - 1);
}

void RowLine(plat::Dc& dc, const View& v, int y, std::uint32_t keyArea) {
    Line(dc, UiColor(UiShadowRgb), 0, y, v.S - 1, y);
    Line(dc, keyArea, v.S, y, v.X - 1, y);
}

// The rows in tree order from TreeFirstRow on; closed subtrees are left out.
void SheetRows(plat::Dc& dc, const View& v) {
    // Rows are numbered from 0 in c across all objects, shown or not, while T moves down only for
    // visible rows. That is how scrolling works without a separate list of rows.
    const int first = TreeFirstRow, last = TreeFirstRow + TreeVisibleRows - 1;
    int c = -1, T = 3;
    for (int i = 1; i <= ObjectCount && c <= last;) {
        const int o = TreeObjectAt[static_cast<std::size_t>(i)];
        const ObjectRecord& rec = ObjectRecordTable[static_cast<std::size_t>(o)];
        // A lighter line marks the top of the sheet only when the first visible row is also the
        // first row of an object.
        if (c + 1 == first) RowLine(dc, v, T - 1, RgbColor(128, 128, 128));
        if (rec.TrackCount == 0) {
            // An object without tracks still takes up one row, so that the count agrees with the
            // tree.
            ++c;
            if (c >= first) T += v.R;
        } else {
            for (int t = 0; t < 7; ++t) {
                if (!((rec.TrackMask >> t) & 1u)) continue;
                // Leaves c one above last, which skips the object's closing line and also ends the
                // outer loop.
                if (++c > last) break;
                if (c < first) continue;
                TrackRow(dc, v, o, t, T).Draw();
                T += v.R;
            }
        }
        if (first <= c && c <= last) RowLine(dc, v, T - 1, RgbColor(92, 92, 92));
        // Fold state 2 jumps behind the whole subtree; any other state goes on to the next row.
        // The bound keeps LastRowOfSubtree from being asked about the very last row.
        i = TreeRowState[static_cast<std::size_t>(i)].fold == 2 && i < ObjectCount ? LastRowOfSubtree(i) + 1 : i + 1;
    }
}

void SelectionEdges(plat::Dc& dc, const View& v) {
    const int xs = SelectionStart(v, v.S), xe = SelectionEnd(v, v.S);
    const int shown = (v.X - v.S - 1) / v.p;
    // A selection ending just before the first shown frame is still let through, because its right
    // edge then falls exactly on the first column.
    if (v.hi + 1 < v.F0 || v.F0 + shown < v.lo) return;
    const std::uint32_t red = RgbColor(255, 0, 0);
    if (xs >= v.S) Line(dc, red, xs, 0, xs, v.Y - 1);
    if (v.X - 1 >= xe) Line(dc, red, xe, 0, xe, v.Y - 1);
}

// The order matters: rows paint over the background, and the selection edges come last so that
// they cross all rows.
void DrawSheet(plat::Dc& dc) {
    const View v = CurrentView();
    SheetBackground(dc, v);
    SheetRows(dc, v);
    Line(dc, NameBack, v.S - 2, 0, v.S - 2, v.Y - 1);
    Line(dc, Black, v.S - 1, 0, v.S - 1, v.Y - 1);
    SelectionEdges(dc, v);
}

bool EditorWindowReady() {
    return Win4DialogId == OwnerAnimationEditor && DialogWindowHandle && plat::WindowExists(DialogWindowHandle);
}

// The text of a ruler number: right-aligned in four characters, or its first four.
std::string RulerText(int n) {
    // Gives 12 two leading spaces and cuts 12345 to 1234, so every label is four characters wide.
    std::string s = std::to_string(n);
    return s.size() < 4 ? std::string(4 - s.size(), ' ') + s : s.substr(0, 4);
}

void Scrolled(int value) {
    // A scroll position reported again causes no second redraw.
    if (value == AnimEditorFirstFrame) return;
    AnimEditorFirstFrame = value;
    DrawDopeSheet();  // the ruler first, then the sheet
}

}  // namespace

void DrawDopeSheet() {
    if (!EditorWindowReady() || !AnimBoxFrame || !plat::WindowExists(AnimBoxFrame)) return;
    DrawFrameRange();
    plat::Dc& frameDc = plat::WindowDC(AnimBoxFrame);
    // With a sheet bitmap the drawing is prepared off screen and copied in one go, which avoids
    // flicker; otherwise it goes straight to the window.
    const bool toBitmap = AnimEditorSheetBitmap != 0 && MainWindowDC != nullptr;
    plat::Dc& dc = toBitmap ? *MainWindowDC : frameDc;
    plat::SavedDrawState kept(dc);
    const plat::GdiHandle font = plat::WindowDC(DialogWindowHandle).Selected(plat::GdiKind::Font);
    if (font) dc.Select(font);
    plat::GdiHandle previous = 0;
    if (toBitmap) previous = dc.Select(AnimEditorSheetBitmap);
    DrawSheet(dc);
    if (toBitmap) {
        frameDc.BitBlt(0, 0, AnimEditorSheetWidth, AnimEditorSheetHeight, &dc, 0, 0, plat::RopSrcCopy);
        // Put back only after the copy, since the bitmap must be selected while it is the source.
        dc.Select(previous);
    }
}

void DrawFrameRange() {
    if (!EditorWindowReady()) return;
    const View v = CurrentView();
    const auto& p0 = PanelRect[0];
    const int top = p0[1], bottom = p0[3], PR = PanelRect[1][2];
    // Moves the sheet's origin into window coordinates, so ruler columns stand exactly above sheet
    // columns.
    const int x0 = AnimEditorSplitX + AnimEditorSheetBorder + v.S;
    plat::Dc& dc = plat::WindowDC(DialogWindowHandle);
    plat::SavedDrawState kept(dc);

    const int xs = SelectionStart(v, x0), xe = SelectionEnd(v, x0);
    const std::uint32_t face = UiColor(UiFaceRgb);
    if (xs >= x0) FillRectColor(dc, face, x0, top + 1, std::min(PR, xs), bottom);
    if (PR >= xs && xe >= x0)
        FillRectColor(dc, UiColor(UiBlendColors[1]), std::max(x0, xs), top + 1, std::min(PR, xe), bottom);
    if (PR >= xe) FillRectColor(dc, face, std::max(x0, xe), top + 1, PR, bottom);

    const int W = CharWidth, d = 4, step = AnimEditorLabelStep;
    {
        // The inner block limits the clipping to the labels; the lines drawn after it use the
        // restored state.
        plat::SavedDrawState clipped(dc);
        dc.IntersectClipRect({p0[0], top + 1, PR + 1, bottom + 1});
        dc.SetBkMode(plat::BkTransparent);
        // Each label is right-aligned and ends a quarter character before its long line. With
        // first frame 1 and a step of 10, the first label reads 10 and ends at the right side of
        // that frame's column.
        int x = x0 - d * W - W / 4;
        const int advance = static_cast<int>(std::lround(static_cast<double>(step) * v.p));
        for (int a = 1; PR > x; ++a) {
            x += advance;
            DrawTextInRect(dc, x, top + 1, x + d * W, bottom + 1, UiColor(UiButtonTextRgb), face,
                           RulerText(v.F0 + a * step - 1), plat::DtRight | plat::DtSingleLine | plat::DtNoPrefix);
        }
    }

    const std::uint32_t tick = RgbColor(UiFaceRgb.r * 8 / 10, UiFaceRgb.g * 8 / 10, UiFaceRgb.b * 8 / 10);
    for (int x = x0, i = 0; PR > x; x += v.p, ++i) {
        // Every step-th column gets a full line, and the very first one runs on down to the bottom
        // of the panel below.
        if (i % step == 0)
            Line(dc, Black, x, top + 1, x, i == 0 ? PanelRect[1][3] - 1 : bottom);
        else
            Line(dc, tick, x, bottom - 1, x, bottom - std::max(16 - CharHeight, 5));
    }
    Line(dc, UiColor(UiHighlightRgb), p0[2], top, p0[2], bottom);
}

void DrawAnimEditorPanels(plat::WindowId window) {
    if (!window || !plat::WindowExists(window)) return;
    plat::Dc& dc = plat::WindowDC(window);
    const auto& p0 = PanelRect[0];
    const auto& p2 = PanelRect[2];
    const std::uint32_t face = UiColor(UiFaceRgb);
    // The fills come before the borders so that they do not cover the border lines.
    FillRectColor(dc, plat::GetSysColor(plat::SysColor::InactiveCaption), p0[0] + 1, p0[1] + 1, p2[0] - 1, p0[3] - 1);
    if (AnimEditorControls.title > 0) DrawLabel(dc, AnimEditorControls.title);
    FillRectColor(dc, face, AnimEditorSplitX, p0[1] + 1, p0[2] - 1, p0[3] - 1);
    DrawSunkenBorder(dc, p0[0], p0[1], p2[0] - 1, p0[3]);
    DrawSunkenBorder(dc, AnimEditorSplitX, p0[1], p0[2], p0[3]);
    FillRectColor(dc, face, p2[0] + 1, p2[1] + 1, p2[2] - 1, p2[3] - 1);
    DrawRaisedBorder(dc, p2[0], p2[1], p2[2], p2[3]);
    // The ruler lies on the bar just filled: a paint of the window would otherwise leave it blank
    // until the sheet is next drawn.
    DrawFrameRange();
}

// Both scroll events end in Scrolled, so when they report the same position only the first one
// redraws.
void d35h51Scroll_HScrolling(int value) { Scrolled(value); }
void d35h51Scroll_HScroll(int value) { Scrolled(value); }
