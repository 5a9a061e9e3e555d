// The colour-range editor's ruler: drawing the cursor and the entry markers, the mouse drags,
// and adding, recolouring and removing entries.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "desk/custom_colour_dialog.h"
#include "desk/desk_state.h"
#include "materials/color_map.h"
#include "materials/color_range_editor.h"
#include "materials/color_range_state.h"
#include "platform/gfx/dc.h"
#include "platform/ui/dialogs_color.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "ui/buttons.h"
#include "ui/colormap_bar.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_primitives.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/program_windows.h"
#include "ui/standard_texts.h"
#include "ui/ui_palette.h"

namespace {

// Draws the ruler around the colour bar and edits the map's entries with the mouse and the entry
// commands. Every change goes into ColorRangeWorkMap or ColorRangeCursor and is followed by
// DrawColorRange, which erases the old marks, draws the new ones and records what it drew for the
// next erase. While drawing, DrawMarkers also finds the entry under the cursor, which the
// read-outs and the commands then use. TrackColorRangeMouse is polled and keeps its drag state in
// shared variables between calls. The bar itself is painted separately, through RedrawBar, when
// the map has changed.
struct Bar {
    int L, R, T, B, S, y0;
};

// False before the bar is built and after the editor has closed, so the functions that ask it may
// be called at any time.
bool BarShown() { return ColorRangeBar > 0 && Win8Handle && plat::WindowExists(Win8Handle); }

Bar BarGeometry() {
    const auto s = static_cast<std::size_t>(ColorRangeBar);
    Bar b{ControlLeft[s], ControlRight[s], ControlTop[s], ControlBottom[s], 0, 0};
    // The span leaves one pixel at each side for the bar's edge. With L = 24 and R = 324 it is
    // 298, so position 0 falls on column 25 and position 1 on column 323.
    b.S = b.R - b.L - 2;
    b.y0 = b.B + 1;
    return b;
}

int Column(const Bar& b, double p) { return b.L + 1 + static_cast<int>(std::lround(p * b.S)); }

// Entry 1 is fixed at 0 because its position byte holds the entry count; reading it as a
// percentage would place the first marker by the number of entries.
double Position(const ColorMapRecord& map, int k) { return k <= 1 ? 0.0 : map.Entries[k - 1].Position * 0.01; }

double TwoDecimals(double v) { return std::round(v * 100.0) / 100.0; }

void Line(plat::Dc& dc, const UiRgb& c, int x1, int y1, int x2, int y2) {
    DrawLineRGB(dc, 0, c.r, c.g, c.b, x1, y1, x2, y2);
}
void Black(plat::Dc& dc, int x1, int y1, int x2, int y2) { DrawLineRGB(dc, 0, 0, 0, 0, x1, y1, x2, y2); }
void White(plat::Dc& dc, int x1, int y1, int x2, int y2) { DrawLineRGB(dc, 0, 255, 255, 255, x1, y1, x2, y2); }

void DrawCursorMarks(plat::Dc& dc, const Bar& b, int xc) {
    // Each arrow is five rows that widen away from the bar, so both tips point at the cursor's
    // column. The white strokes draw a small plus inside.
    for (int c = 0; c <= 4; ++c) Black(dc, xc - c, b.T - c - 2, xc + c + 1, b.T - c - 2);
    White(dc, xc, b.T - 4, xc, b.T - 6);
    White(dc, xc - 1, b.T - 5, xc + 2, b.T - 5);
    for (int c = 0; c <= 4; ++c) Black(dc, xc - c, b.y0 + c + 3, xc + c + 1, b.y0 + c + 3);
    White(dc, xc, b.y0 + 5, xc, b.y0 + 7);
    White(dc, xc - 1, b.y0 + 6, xc + 2, b.y0 + 6);
}

void DrawRuler(plat::Dc& dc, const Bar& b) {
    Line(dc, UiShadowRgb, b.L, b.y0, b.R + 1, b.y0);
    Line(dc, UiHighlightRgb, b.L, b.y0 + 1, b.R + 1, b.y0 + 1);
    for (int i = 0; i <= 10; ++i) {
        const int xi = b.L + 1 + static_cast<int>(std::lround(i * b.S / 10.0));
        // Ticks 0, 5 and 10 are three pixels longer, which marks the start, the middle and the
        // end.
        const int extra = i % 5 == 0 ? 3 : 0;
        Line(dc, UiShadowRgb, xi, b.y0 + 1, xi, b.y0 + 4 + extra);
        Line(dc, UiHighlightRgb, xi + 1, b.y0 + 2, xi + 1, b.y0 + 5 + extra);
    }
}

void DrawMarkers(plat::Dc& dc, const Bar& b) {
    const ColorMapRecord& map = ColorRangeWorkMap;
    const int n = ColorMapEntryCount(map);
    // Worked out afresh on each draw, so moving the cursor or removing an entry cannot leave an
    // old number behind.
    ColorRangeCursorEntry = 0;
    int previousEnd = 0;
    for (int k = 1; k <= n; ++k) {
        const double p = Position(map, k);
        const int xk = Column(b, p);
        const ColorMapRecord::Entry& e = map.Entries[k - 1];
        Black(dc, xk, b.y0 + 11, xk, b.y0 + 15);
        DrawRectRGB(dc, 0, 0, 0, 0, xk - 3, b.y0 + 15, xk + 3, b.y0 + 22);
        FillRectColor(dc, RgbColor(e.Red, e.Green, e.Blue), xk - 2, b.y0 + 16, xk + 2, b.y0 + 21);
        // Half a percent step of tolerance, because the two values are computed differently: 57 *
        // 0.01 is not exactly 0.57 in binary. If two entries share a position, the later one is
        // taken.
        if (std::fabs(p - ColorRangeCursor) < 0.005) {
            ColorRangeCursorEntry = static_cast<std::int16_t>(k);
            DrawSunkenBorder(dc, xk - 4, b.y0 + 14, xk + 4, b.y0 + 23);
        } else {
            DrawRaisedBorder(dc, xk - 4, b.y0 + 14, xk + 4, b.y0 + 23);
        }
        // The groove runs only between marker frames; where two markers touch or overlap there is
        // no gap to fill.
        if (k > 1 && previousEnd < xk - 4) {
            Line(dc, UiShadowRgb, previousEnd, b.y0 + 18, xk - 4, b.y0 + 18);
            Line(dc, UiHighlightRgb, previousEnd, b.y0 + 19, xk - 4, b.y0 + 19);
        }
        previousEnd = xk + 5;
    }
    if (previousEnd < b.R) {
        Line(dc, UiShadowRgb, previousEnd, b.y0 + 18, b.R, b.y0 + 18);
        Line(dc, UiHighlightRgb, previousEnd, b.y0 + 19, b.R, b.y0 + 19);
    }
}

void ShowReadouts(plat::Dc& dc) {
    std::uint8_t r, g, bl;
    ColorMapLookup(ColorRangeWorkMap, ColorRangeCursor, r, g, bl);
    // Kept for the colour dialog too, which opens at this colour, so a new entry starts from the
    // blend already shown at the cursor.
    ColorRangeCursorColor = RgbColor(r, g, bl);
    if (ValidControlSlot(ColorRangeSwatchButton)) {
        const auto s = static_cast<std::size_t>(ColorRangeSwatchButton);
        SetControlColors(ColorRangeSwatchButton, ColorRangeCursorColor, -1, false);
        DrawColorSwatch(dc, ColorRangeSwatchButton, 0, ControlLeft[s] + 2, ControlTop[s] + 3, ControlRight[s] - 2,
                        ControlBottom[s] - 3);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", ColorRangeCursor);
    if (ValidControlSlot(ColorRangePositionLabel)) SetLabelText(ColorRangePositionLabel, text);
    // Depends on DrawMarkers having run first in the same draw, since that sets the entry number.
    // The label and the tooltip thus name what command 4 will do.
    const std::string action = ColorRangeCursorEntry ? StandardButtonText4 : ColorRangeActionText;
    if (ValidControlSlot(ColorRangeActionLabel) &&
        ControlCaption[static_cast<std::size_t>(ColorRangeActionLabel)] != action)
        SetLabelText(ColorRangeActionLabel, action);
    if (ValidControlSlot(ColorRangeSwatchButton))
        ControlTooltip[static_cast<std::size_t>(ColorRangeSwatchButton)] = action;
    if (ValidControlSlot(ColorRangeDeleteButton)) {
        // Entry 1 carries the count and anchors position 0, so it cannot be deleted. The control
        // is touched only when its state really changes.
        const bool on = ColorRangeCursorEntry >= 2;
        if ((ControlEnabled[static_cast<std::size_t>(ColorRangeDeleteButton)] != 0) != on)
            EnableControl(ColorRangeDeleteButton, on);
    }
}

void RedrawBar() {
    if (!BarShown()) return;
    DrawColorMapBar(plat::WindowDC(Win8Handle), ColorRangeBar);
}

// The colour dialog owned by Win_8 at the cursor's colour; false when it was not confirmed.
bool ChooseColor(std::uint32_t& chosen) {
    plat::ColorRef c = 0;
    if (!ChooseColourKeepingCustoms(Win8Handle, ColorRangeCursorColor, c)) return false;
    chosen = c;
    return true;
}

bool InZone(int x, int y, const Bar& b, int top, int bottom) {
    // The limits L + 1 and R - 1 are the columns of positions 0 and 1, so a cursor drag inside the
    // zone cannot leave that range.
    return x >= b.L + 1 && x <= b.R - 1 && y >= top && y <= bottom;
}

void LightZone(plat::Dc& dc, const Bar& b, bool in, std::uint8_t& lit, int top, int bottom) {
    // The flag limits drawing to the moments the mouse enters or leaves. The frame is removed by
    // drawing over it in the face colour, so both branches must use the same rectangle.
    if (in && !lit) {
        DrawRaisedBorder(dc, b.L - 5, top, b.R + 5, bottom);
        lit = 1;
    } else if (!in && lit) {
        DrawRectColor(dc, 0, UiColor(UiFaceRgb), b.L - 5, top, b.R + 5, bottom);
        lit = 0;
    }
}

}  // namespace

int ColorMapEntryCount(const ColorMapRecord& map) { return std::clamp<int>(map.Entries[0].Position, 1, 30); }

void DrawColorRange() {
    if (!BarShown()) return;
    plat::Dc& dc = plat::WindowDC(Win8Handle);
    plat::SavedDrawState saved(dc);
    const Bar b = BarGeometry();
    const std::uint32_t face = UiColor(UiFaceRgb);
    // Old cursor marks are erased at the position last drawn, not the present one. The lower arrow
    // overlaps the ruler's ticks, so the ruler must be drawn after this erase and the new cursor
    // after the ruler.
    if (ColorRangeDrawn) {
        const int xo = Column(b, ColorRangeDrawnCursor);
        FillRectColor(dc, face, xo - 4, b.T - 6, xo + 4, b.T - 2);
        FillRectColor(dc, face, xo - 4, b.y0 + 3, xo + 4, b.y0 + 7);
    }
    DrawRuler(dc, b);
    DrawCursorMarks(dc, b, Column(b, ColorRangeCursor));
    // Markers are wiped at the old map's positions and count, so a moved or deleted entry leaves
    // nothing behind. This must precede DrawMarkers, or it would wipe new markers near the old
    // places.
    if (ColorRangeDrawn && std::memcmp(&ColorRangeWorkMap, &ColorRangeDrawnMap, sizeof(ColorMapRecord)) != 0) {
        const int n = ColorMapEntryCount(ColorRangeDrawnMap);
        for (int k = 1; k <= n; ++k) {
            const int xk = Column(b, Position(ColorRangeDrawnMap, k));
            FillRectColor(dc, face, xk - 4, b.y0 + 11, xk + 4, b.y0 + 23);
        }
    }
    DrawMarkers(dc, b);
    ShowReadouts(dc);
    ColorRangeDrawnMap = ColorRangeWorkMap;
    ColorRangeDrawnCursor = ColorRangeCursor;
    ColorRangeDrawn = 1;
}

void TrackColorRangeMouse() {
    if (ControlPressActive || !BarShown() || plat::GetActiveWindow() != Win8Handle) return;
    const plat::Point screen = plat::CursorPos();
    if (plat::WindowFromPoint(screen.x, screen.y) != Win8Handle) return;
    const plat::Point p = plat::ScreenToClient(Win8Handle, screen);
    const Bar b = BarGeometry();
    // The cursor zone ends at B + 10 and the entry zone begins at B + 11, so a point is never in
    // both.
    const bool cursorZone = InZone(p.x, p.y, b, b.T - 8, b.B + 10);
    const bool entryZone = InZone(p.x, p.y, b, b.B + 11, b.B + 27);
    const int buttons = plat::MouseButtons();
    // Only the left button alone counts, and only when the mouse has moved since the last poll;
    // holding it still causes no redraws.
    if (buttons == plat::kLeftButton && (p.x != ColorRangeLastMouseX || p.y != ColorRangeLastMouseY)) {
        if (cursorZone) {
            // A drag can start only on the first poll of a press. A press that began elsewhere and
            // slides into the zone does nothing, while a cursor drag that strays into the entry
            // zone resumes on its return.
            if (!ColorRangePressStarted) ColorRangeCursorDrag = 1;
            if (ColorRangeCursorDrag) {
                // With L = 24 and S = 298, column 100 gives 75 / 298 = 0.2517, stored as 0.25, the
                // same step of one percent that entries use.
                ColorRangeCursor = TwoDecimals((p.x - (b.L + 1)) / static_cast<double>(b.S));
                DrawColorRange();
            }
        } else if (entryZone) {
            if (!ColorRangePressStarted) {
                ColorRangeDraggedEntry = static_cast<std::int16_t>(PickColorMapEntry(p.x));
                if (ColorRangeDraggedEntry) ColorRangeEntryDrag = 1;
            }
            if (ColorRangeEntryDrag) MoveColorMapEntry(p.x);
        }
        // Set for a press outside both zones as well, which is what stops it from becoming a drag
        // later.
        ColorRangePressStarted = 1;
        ColorRangeLastMouseX = static_cast<std::int16_t>(p.x);
        ColorRangeLastMouseY = static_cast<std::int16_t>(p.y);
    }
    {
        plat::Dc& dc = plat::WindowDC(Win8Handle);
        plat::SavedDrawState saved(dc);
        LightZone(dc, b, cursorZone, ColorRangeCursorZoneLit, b.T - 8, b.B + 10);
        LightZone(dc, b, entryZone, ColorRangeEntryZoneLit, b.B + 11, b.B + 27);
    }
    if (buttons == 0) {
        // Releasing the button ends any drag and arms the next press.
        ColorRangeCursorDrag = ColorRangeEntryDrag = ColorRangePressStarted = 0;
        ColorRangeLastMouseX = ColorRangeLastMouseY = -1;
    }
}

int PickColorMapEntry(int x) {
    if (!BarShown()) return 0;
    const Bar b = BarGeometry();
    const int n = ColorMapEntryCount(ColorRangeWorkMap);
    for (int k = 1; k <= n; ++k) {
        const int xk = Column(b, Position(ColorRangeWorkMap, k));
        // The same four pixels to each side as the marker's frame. Where frames overlap, the entry
        // with the lower number is picked.
        if (xk - 4 <= x && x <= xk + 4) return k;
    }
    return 0;
}

void MoveColorMapEntry(int x) {
    const int k = ColorRangeDraggedEntry;
    const int n = ColorMapEntryCount(ColorRangeWorkMap);
    if (k < 1 || k > n || !BarShown()) return;
    // Entry 1 cannot move, so dragging it only brings the cursor to 0; the map is unchanged and
    // the bar needs no redraw.
    if (k == 1) {
        ColorRangeCursor = 0;
        DrawColorRange();
        return;
    }
    const Bar b = BarGeometry();
    const double v = TwoDecimals((x - b.L) / static_cast<double>(b.S));
    const double lower = Position(ColorRangeWorkMap, k - 1);
    // The last entry has no right neighbour; the limit lies just above 1 so that the strict
    // comparison still lets it reach 1.00.
    const double upper = k == n ? 1.001 : Position(ColorRangeWorkMap, k + 1);
    // A step past a neighbour is dropped, not held at the limit, so the entry stays where it was
    // last accepted and the order of the map is kept.
    if (!(lower < v && v < upper)) return;
    // Rounding is needed: 0.29 * 100 comes out just below 29, and a plain cast would store 28.
    ColorRangeWorkMap.Entries[k - 1].Position = static_cast<std::uint8_t>(std::lround(v * 100));
    // The cursor travels with the entry, so the redraw finds it under the cursor and the swatch
    // and delete button act on it.
    ColorRangeCursor = v;
    DrawColorRange();
    RedrawBar();
}

void AddColorMapEntry() {
    ColorMapRecord& map = ColorRangeWorkMap;
    const int n = ColorMapEntryCount(map);
    // Also keeps the shift below within the record, whose last index is 29.
    if (n >= 30) {
        QueueColorMapLimitMessage();
        return;
    }
    std::uint32_t color = 0;
    if (!ChooseColor(color)) return;
    // After the last entry whose position is at most the cursor (entry 1 counts as 0).
    int after = 1;
    for (int k = 2; k <= n; ++k) {
        if (Position(map, k) > ColorRangeCursor) break;
        after = k;
    }
    // Shifts from the end so that no entry is overwritten before it is copied. With entries at 0,
    // 40 and 80 and the cursor at 0.60, after is 2: the entry at 80 moves to index 3, and the new
    // one takes index 2 with position 60.
    for (int k = n; k > after; --k) map.Entries[k] = map.Entries[k - 1];
    ColorMapRecord::Entry& e = map.Entries[after];
    e.Position = static_cast<std::uint8_t>(std::lround(ColorRangeCursor * 100));
    e.Red = static_cast<std::uint8_t>(plat::RedOf(color));
    e.Green = static_cast<std::uint8_t>(plat::GreenOf(color));
    e.Blue = static_cast<std::uint8_t>(plat::BlueOf(color));
    // Index 0 is never shifted, because after is at least 1; only its count byte changes.
    map.Entries[0].Position = static_cast<std::uint8_t>(n + 1);
    DrawColorRange();
    RedrawBar();
}

void ChangeColorMapEntryColor() {
    const int k = ColorRangeCursorEntry;
    if (k < 1 || k > ColorMapEntryCount(ColorRangeWorkMap)) return;
    std::uint32_t color = 0;
    if (!ChooseColor(color)) return;
    // The position byte is left alone; for entry 1 it is the count, and overwriting it would
    // change the length of the map.
    ColorMapRecord::Entry& e = ColorRangeWorkMap.Entries[k - 1];
    e.Red = static_cast<std::uint8_t>(plat::RedOf(color));
    e.Green = static_cast<std::uint8_t>(plat::GreenOf(color));
    e.Blue = static_cast<std::uint8_t>(plat::BlueOf(color));
    DrawColorRange();
    RedrawBar();
}

void DeleteColorMapEntry() {
    ColorMapRecord& map = ColorRangeWorkMap;
    const int n = ColorMapEntryCount(map);
    const int k = ColorRangeCursorEntry;
    if (n <= 1 || k < 2 || k > n) return;
    // Starts at k = 2 or later, so index 0 and its count stay in place. With n = 4 and k = 2,
    // index 2 goes to 1 and index 3 to 2.
    for (int j = k; j < n; ++j) map.Entries[j - 1] = map.Entries[j];
    // The freed slot is zeroed because the editor compares whole records on closing; a leftover
    // entry would show up there as a difference.
    map.Entries[n - 1] = ColorMapRecord::Entry{};
    map.Entries[0].Position = static_cast<std::uint8_t>(n - 1);
    // The cursor moves to the entry before the deleted one, so deleting again works backwards
    // until entry 1 is reached and the button goes off.
    ColorRangeCursor = Position(map, k - 1);
    DrawColorRange();
    RedrawBar();
}
