// Spin, numeric and text fields: layout and painting.
#include "ui/fields.h"

#include <cmath>

#include "platform/font/text_encoding.h"
#include "platform/gfx/dc.h"
#include "platform/ui/metrics.h"
#include "ui/buttons_pixels.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_paint_hooks.h"
#include "ui/control_tables.h"

using namespace ctlpix;

// Lays out and paints spin, numeric and text fields, whose state lives in shared tables indexed by
// control slot. A creator claims a slot, works out the x positions as if the field began at 0,
// shifts them to their place and invalidates the control. The draw functions, published through
// ControlKindProcs, take their coordinates from the same tables, so the pixel offsets used in
// layout and in painting have to be changed together. SetFieldText is the exception to painting by
// invalidation: it stores a new value and repaints the value box at once.
void InstallFieldProcedures() {
    auto& p = ControlKindProcs;
    p.DrawSpinField = &DrawSpinField;
    p.DrawEditField = &DrawEditField;
    p.DrawSpinArrows = &DrawSpinArrows;
    p.EditFieldText = &EditFieldText;
}

namespace {

// Runs the installation during static initialisation; the comma expression then yields true.
// ClaimField installs again, so the pointers are in place for a new field whatever order the
// initialisers ran in.
const bool kFieldsInstalled = (InstallFieldProcedures(), true);

std::uint32_t High() { return C(UiHighlightRgb); }

// Caption width: its characters without the accelerator's "&", or 0 without a caption.
int CaptionWidth(const std::string& caption) {
    // At most one "&" is discounted, however many the caption holds. With CharWidth 8, "&Size"
    // counts 5 - 1 = 4 characters and gives 4 * 8 + 1 = 33.
    if (caption.empty()) return 0;
    int n = static_cast<int>(plat::CharCount(caption));
    if (caption.find('&') != std::string::npos) --n;
    return n * CharWidth + 1;
}

// The sizing frame's width.
int FrameWidth() { return plat::GetSystemMetric(plat::Metric::SizingFrameWidth); }

// Registers a field with the defaults every field creator sets.
int ClaimField(plat::WindowId window, int command, int kind, std::uint32_t tint, const std::string& caption,
               const std::string& valueText, int maxLength, int top) {
    InstallFieldProcedures();
    const int slot = ClaimControlSlot(window, command, kind);
    // Slot 0 stands for failure: no table is touched, and the creators hand the 0 on to their
    // callers.
    if (slot == 0) return 0;
    ControlDetailRecord& d = ControlDetailTable[slot];
    d.BackColor = kDefaultColor;
    d.TextColor = -1;
    d.Tint = tint;
    d.MaxLength = static_cast<std::int16_t>(maxLength);
    ControlCaption[slot] = caption;
    ControlValueText[slot] = valueText;
    ControlTop[slot] = static_cast<std::int16_t>(top);
    // Bottom is inclusive, so a field is CharHeight + 4 rows high. With CharHeight 16 and top 10
    // it ends at 29, and the rows top + 2 .. bottom - 2 (12 .. 27) hold exactly one line of text.
    ControlBottom[slot] = static_cast<std::int16_t>(top + CharHeight + 3);
    return slot;
}

// Splits the rows inside the border between the two arrows. With top 10 and CharHeight 16, u is 9:
// up 11 .. 19, down 20 .. 28. With CharHeight 15, u is 8: up 11 .. 18, down 20 .. 27, and the
// spare row 19 takes the dividing line of DrawSpinField. DrawSpinArrows derives the same rows from
// the control's height, so both calculations must agree.
void SetArrowRows(int slot, int top) {
    ControlDetailRecord& d = ControlDetailTable[slot];
    const int u = (CharHeight + 2) / 2;
    d.UpArrowTop = top + 1;
    d.UpArrowBottom = d.UpArrowTop + u - 1;
    d.DownArrowTop = d.UpArrowBottom + (CharHeight % 2 != 0 ? 1 : 0) + 1;
    d.DownArrowBottom = d.DownArrowTop + u - 1;
}

// The x of a field of width `width` placed against an anchor, or the pixel x without one.
int PlacedX(int anchor, int placement, int offset, int width) {
    // Without a valid anchor, placement is no longer a choice of alignment but the x itself, and
    // offset is ignored.
    if (!ValidControlSlot(anchor)) return placement;
    const int al = ControlLeft[anchor];
    const int aw = ControlRight[anchor] - al + 1;
    switch (placement) {
    case 1: return al + (aw - width) / 2;
    // For an anchor at 100 .. 199, a width of 40, offset 1 and CharWidth 8 this gives 100 + 100 -
    // 40 - 8 = 152: a positive offset moves the field left from the anchor's right edge. The
    // centred case above ignores offset and gives 130.
    case 2: return al + aw - width - offset * CharWidth;
    default: return al + offset * CharWidth;
    }
}

// Moves every horizontal edge of a field by dx.
void ShiftField(int slot, int dx, bool spinner) {
    // The creators lay a field out from x = 0, so each edge has to move by the same amount; one
    // left out would stay behind near the window's left side.
    for (auto* t : {&ControlLeft, &ControlRight, &ControlCaptionLeft, &ControlCaptionRight, &ControlValueLeft,
                    &ControlValueRight})
        (*t)[slot] = static_cast<std::int16_t>((*t)[slot] + dx);
    // The arrow edges are kept in the detail record instead of the 16-bit tables, and edit fields
    // don't set them.
    if (spinner) {
        ControlDetailTable[slot].SpinnerLeft += dx;
        ControlDetailTable[slot].SpinnerRight += dx;
    }
}

// Takes the edges in their order from left to right, except that left and right enclose the
// others, and narrows each to the tables' 16 bits.
void SetH(int slot, int left, int capL, int capR, int valL, int valR, int right) {
    ControlLeft[slot] = static_cast<std::int16_t>(left);
    ControlCaptionLeft[slot] = static_cast<std::int16_t>(capL);
    ControlCaptionRight[slot] = static_cast<std::int16_t>(capR);
    ControlValueLeft[slot] = static_cast<std::int16_t>(valL);
    ControlValueRight[slot] = static_cast<std::int16_t>(valR);
    ControlRight[slot] = static_cast<std::int16_t>(right);
}

// The caption box of spin and edit fields; topLine is the colour of its top line when enabled.
void DrawCaptionBox(plat::Dc& dc, int slot, std::uint32_t topLine) {
    const std::string& caption = ControlCaption[slot];
    if (caption.empty()) return;
    const int L = ControlLeft[slot], T = ControlTop[slot], B = ControlBottom[slot];
    const int capL = ControlCaptionLeft[slot], capR = ControlCaptionRight[slot];
    const int tl = capL + CharWidth / 2;
    // Box colours 0 and 1 are the enabled background and text, 2 and 3 the disabled pair. The line
    // ends at capR + 1 because lines leave out their end point, while the fill includes capR.
    if (ControlEnabled[slot]) {
        DrawLineColor(dc, 0, topLine, L, T, capR + 1, T);
        FillRectColor(dc, UiLabelBoxColors[0], L, T + 1, capR, B);
        Text(dc, tl, T + 2, capR - 1, B - 2, UiLabelBoxColors[1], UiLabelBoxColors[0], caption, 0, true);
    } else {
        DrawLineColor(dc, 0, Face(), L, T, capR + 1, T);
        FillRectColor(dc, UiLabelBoxColors[2], L, T + 1, capR, B);
        // The disabled caption is drawn twice: first a copy in the face colour, one pixel right
        // and down, then the real text over it. The reverse order would let the relief cover the
        // letters.
        Text(dc, tl + 1, T + 3, capR, B - 1, Face(), UiLabelBoxColors[2], caption, 0, true);
        Text(dc, tl, T + 2, capR - 1, B - 2, UiLabelBoxColors[3], UiLabelBoxColors[2], caption, 0, true);
    }
}

unsigned ValueFormat(int slot) {
    // Numbers are right-aligned and text left-aligned. DtNoPrefix makes an "&" in a value appear
    // as typed instead of underlining the next character.
    return ControlKind[slot] == KindTextField ? (plat::DtLeft | plat::DtNoPrefix) : (plat::DtRight | plat::DtNoPrefix);
}

// The value text centred in the rows top + 2 .. bottom - 2, as the edit box that opens over
// them centres it: its baseline stays where it was when the edit starts and ends.
void DrawValueText(plat::Dc& dc, int slot, std::uint32_t color, std::uint32_t back) {
    const int T = ControlTop[slot], B = ControlBottom[slot];
    Text(dc, ControlValueLeft[slot] + 1, T + 2, ControlValueRight[slot] - 1, B - 1, color, back, ControlValueText[slot],
         ValueFormat(slot) | plat::DtVCenter | plat::DtSingleLine, true);
}

// The chevron of an arrow: rows of 1, 3, 2 + 2 and 2 + 2 pixels from the point outwards.
// A field's value box with its text and the edge on its right: framed in the box colour when
// enabled, flat on the face with shadow text when not.
void DrawValueBox(plat::Dc& dc, int slot, bool enabled) {
    const int T = ControlTop[slot], B = ControlBottom[slot];
    const int valL = ControlValueLeft[slot], valR = ControlValueRight[slot];
    if (enabled) {
        // The fill covers valL .. valR and top + 2 .. bottom - 2; the face-coloured rectangle runs
        // one pixel outside it on all four sides, so the two never overlap.
        const std::uint32_t box = FieldValueBoxColor(slot);
        DrawRectColor(dc, 0, Face(), valL - 1, T + 1, valR + 1, B - 1);
        FillRectColor(dc, box, valL, T + 2, valR, B - 2);
        DrawValueText(dc, slot, C(UiWindowTextRgb), box);
        DrawLineColor(dc, 0, High(), valR + 2, T + 1, valR + 2, B);
    } else {
        // The disabled fill takes in the frame's pixels too, so no outline remains around the
        // value.
        FillRectColor(dc, Face(), valL - 1, T + 1, valR + 1, B - 1);
        DrawValueText(dc, slot, Shadow(), Face());
        DrawLineColor(dc, 0, Light(), valR + 2, T + 1, valR + 2, B);
    }
}

// The rows are stored with the point first. Pointing up, row 0 lands on gy; pointing down, it
// lands on gy + 3, so one pattern serves both arrows.
void Chevron(plat::Dc& dc, std::uint32_t c, int gx, int gy, bool up) {
    static const char* const kRows[4] = {"...X...", "..XXX..", ".XX.XX.", "XX...XX"};
    for (int row = 0; row < 4; ++row) {
        const int y = up ? gy + row : gy + 3 - row;
        for (int col = 0; col < 7; ++col)
            if (kRows[row][col] == 'X') Px(dc, c, gx + col, y);
    }
}

}  // namespace

std::uint32_t FieldValueBoxColor(int slot) {
    // Only whether the tint is zero matters; its value doesn't enter the colour. A white window
    // colour (255, 255, 255) becomes (245, 235, 217), blue being lowered the most.
    if (ControlDetailTable[slot].Tint == 0) return C(UiWindowRgb);
    const UiRgb w = UiWindowRgb;
    return RgbColor(static_cast<int>(std::lround(w.r * 0.96)), static_cast<int>(std::lround(w.g * 0.92)),
                    static_cast<int>(std::lround(w.b * 0.85)));
}

int CreateSpinField(plat::WindowId window, int command, std::uint32_t tint, int anchorSlot, int digits, int placement,
                    int offset, int top, const std::string& caption, const std::string& valueText, double step) {
    const int slot = ClaimField(window, command, KindSpinField, tint, caption, valueText, digits, top);
    if (slot == 0) return 0;
    ControlCharSet[slot] = 1;
    ControlDetailRecord& d = ControlDetailTable[slot];
    d.Step = step;
    const int c = CaptionWidth(caption);
    int valL, valR;
    if (!valueText.empty()) {
        valL = c + 3;
        // The value box allows for the digits and a sizing frame on both sides. With c = 33, 3
        // digits, DigitWidth 8 and a frame of 4, it spans 36 .. 68 and the arrows start at 72.
        valR = c + 1 + digits * DigitWidth + 2 * FrameWidth() + 2;
        d.SpinnerLeft = valR + 4;
    } else {
        // Without a value the box shrinks to a single column, and the arrows follow directly after
        // it.
        valL = valR = c + 1;
        d.SpinnerLeft = c + 2;
    }
    d.SpinnerRight = d.SpinnerLeft + CharHeight - 1;
    SetH(slot, 0, 1, c, valL, valR, d.SpinnerLeft + CharHeight);
    SetArrowRows(slot, top);
    // The left edge is still 0 here, so the right edge plus 1 is the field's whole width, which
    // PlacedX needs for centring and right alignment.
    ShiftField(slot, PlacedX(anchorSlot, placement, offset, ControlRight[slot] + 1), true);
    InvalidateControl(window, slot);
    return slot;
}

int CreateSpinFieldAt(plat::WindowId window, int command, std::uint32_t tint, int digits, int x, int top, int width,
                      const std::string& caption, const std::string& valueText, double step) {
    const int slot = ClaimField(window, command, KindSpinField, tint, caption, valueText, digits, top);
    if (slot == 0) return 0;
    ControlCharSet[slot] = 1;
    ControlDetailRecord& d = ControlDetailTable[slot];
    d.Step = step;
    int valL, valR, g;
    if (!valueText.empty()) {
        valL = 3;
        valR = digits * DigitWidth + 2 * FrameWidth() + 2 + 1;
        g = valR + 4;
    } else {
        valL = valR = 1;
        g = 2;
    }
    d.SpinnerLeft = g;
    d.SpinnerRight = g + CharHeight - 1;
    const int right = g + CharHeight;
    SetArrowRows(slot, top);
    // The value box and arrows were laid out from 0; e is the width left over, and they move right
    // by it while the caption box takes the space. With width 120 and right 55, e is 64: the
    // caption ends at 64 and the field at 119. The caption's own length isn't measured.
    const int e = width - (right + 1);
    SetH(slot, 0, 1, e, valL + e, valR + e, right + e);
    d.SpinnerLeft += e;
    d.SpinnerRight += e;
    ShiftField(slot, x, true);
    InvalidateControl(window, slot);
    return slot;
}

int CreateEditField(plat::WindowId window, int command, std::uint32_t tint, int anchorSlot, int maxLength,
                    int widthChars, int placement, int offset, int top, const std::string& caption,
                    const std::string& valueText, int kind, int charSet) {
    const int slot = ClaimField(window, command, kind, tint, caption, valueText, maxLength, top);
    if (slot == 0) return 0;
    ControlCharSet[slot] = charSet;
    const int c = CaptionWidth(caption);
    const bool noAnchor = !ValidControlSlot(anchorSlot);
    int valR, right;
    // Without an anchor, a nonzero offset is the total width and widthChars is ignored: 200 gives
    // right 199 and value right 198.
    if (noAnchor && offset != 0) {
        right = offset - 1;
        valR = offset - 2;
    } else {
        // Sizes the value box to widthChars whole characters: with c = 33, 10 characters and
        // CharWidth 8 it spans 36 .. 115, which is 80 pixels.
        valR = c + (widthChars * CharWidth + 1) + 1;
        right = valR + 2;
    }
    SetH(slot, 0, 1, c, c + 3, valR, right);
    const int x = noAnchor ? placement : PlacedX(anchorSlot, placement, offset, right + 1);
    ShiftField(slot, x, false);
    InvalidateControl(window, slot);
    return slot;
}

void DrawSpinField(plat::Dc& dc, int slot) {
    if (ControlDetailTable[slot].Hidden) return;
    const ControlDetailRecord& d = ControlDetailTable[slot];
    const int T = ControlTop[slot], B = ControlBottom[slot];
    const int valL = ControlValueLeft[slot], valR = ControlValueRight[slot];
    DrawSunkenBorder(dc, valL - 2, T, ControlRight[slot], B);
    DrawCaptionBox(dc, slot, High());
    if (!ControlValueText[slot].empty()) {
        DrawValueBox(dc, slot, ControlEnabled[slot] != 0);
        // This shadow column lies directly left of the arrows: the creators put SpinnerLeft at
        // valR + 4 with a value and at valR + 1 without one, hence the different offset below.
        DrawLineColor(dc, 0, Shadow(), valR + 3, T + 1, valR + 3, B);
    } else {
        DrawLineColor(dc, 0, Shadow(), valR, T + 1, valR, B);
    }
    const int height = B - T + 1;
    // An odd height leaves one row between the arrows. From top 10 to bottom 28 the height is 19,
    // and the line falls on row 19.
    if (height % 2 != 0) DrawLineColor(dc, 0, Shadow(), d.SpinnerLeft, T + height / 2, d.SpinnerRight + 1, T + height / 2);
    DrawSpinArrows(dc, slot, 2, 1);
    DrawSpinArrows(dc, slot, 0, 1);
}

void DrawSpinArrows(plat::Dc& dc, int slot, int part, int state) {
    if (ControlDetailTable[slot].Hidden) return;
    const ControlDetailRecord& d = ControlDetailTable[slot];
    const int T = ControlTop[slot], B = ControlBottom[slot];
    const int h = B - T - 1;
    const bool up = part == 2;
    // The lower arrow starts one row later when h is odd, leaving the dividing row free. With top
    // 10, bottom 29 gives h = 18 and a start at 20; bottom 28 gives h = 17 and also 20, after an
    // upper arrow ending at 18.
    const int top = up ? T + 1 : T + h / 2 - (h % 2 == 0 ? 1 : 0) + 2;
    const int bottom = up ? T + h / 2 : top + h / 2 - 1;
    const int left = d.SpinnerLeft, right = d.SpinnerRight;
    const bool enabled = ControlEnabled[slot] != 0;
    // The pressed look is tested first, so it applies whether or not the field is enabled.
    if (state == 0) {
        DrawRectColor(dc, 0, Face(), left, top, right, bottom);
        FillRectColor(dc, Light(), left + 1, top + 1, right - 1, bottom - 1);
        Px(dc, High(), left + 1, top + 1);
        Px(dc, High(), left + 2, top + 1);
        Px(dc, High(), left + 1, top + 2);
    } else if (enabled) {
        FillRectColor(dc, Light(), left, top, right, bottom);
        DrawTwoColorBorder(dc, High(), Face(), left, top, right, bottom);
    } else {
        FillRectColor(dc, Face(), left, top, right, bottom);
        DrawLineColor(dc, 0, Light(), left, top, right + 1, top);
        DrawLineColor(dc, 0, Light(), left, top, left, bottom + 1);
    }
    // Centres the 7 by 4 chevron; a pressed arrow then shifts it one pixel right and down along
    // with its face.
    int gx = left + (right - left + 1 - 7) / 2;
    int gy = top + (bottom - top + 1 - 4) / 2;
    if (state == 0) {
        ++gx;
        ++gy;
    }
    // Painted before the chevron, which must cover it where they overlap. The vertical offset goes
    // away from the point, towards the open side.
    if (enabled) Chevron(dc, Face(), gx + 1, up ? gy + 1 : gy - 1, up);  // the shade
    Chevron(dc, enabled ? C(UiButtonTextRgb) : Shadow(), gx, gy, up);
}

void DrawEditField(plat::Dc& dc, int slot) {
    if (ControlDetailTable[slot].Hidden) return;
    const int T = ControlTop[slot], B = ControlBottom[slot];
    DrawSunkenBorder(dc, ControlValueLeft[slot] - 2, T, ControlRight[slot], B);
    DrawCaptionBox(dc, slot, Face());
    // A disabled numeric field without a value gets no value box, while a disabled text field
    // shows an empty one.
    if (ControlEnabled[slot])
        DrawValueBox(dc, slot, true);
    else if (!ControlValueText[slot].empty() || ControlKind[slot] == KindTextField)
        DrawValueBox(dc, slot, false);
}

void SetFieldText(int slot, const std::string& text) {
    if (!ValidControlSlot(slot)) return;
    ControlValueText[slot] = text;
    // The text is already stored, so a hidden field shows the new value when it is next drawn.
    if (ControlDetailTable[slot].Hidden) return;
    plat::Dc* dc = ControlDc(ControlWindow(slot));
    if (!dc) return;
    const bool enabled = ControlEnabled[slot] != 0;
    // Box and text colours must match those of DrawValueBox, since only the inside of the frame is
    // repainted here.
    const std::uint32_t box = enabled ? FieldValueBoxColor(slot) : Face();
    FillRectColor(*dc, box, ControlValueLeft[slot], ControlTop[slot] + 2, ControlValueRight[slot], ControlBottom[slot] - 2);
    DrawValueText(*dc, slot, enabled ? C(UiWindowTextRgb) : Shadow(), box);
}
