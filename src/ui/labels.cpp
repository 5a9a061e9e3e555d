// Labels, group boxes, separators and pictures; caption setters and shortened captions.
#include "ui/labels.h"

#include <cmath>

#include "platform/font/text_encoding.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/metrics.h"
#include "ui/buttons_pixels.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_paint_hooks.h"
#include "ui/control_tables.h"
#include "ui/draw_bitmap.h"
#include "ui/draw_primitives.h"
#include "ui/ui_palette.h"

using namespace ctlpix;

namespace {

// Creates, measures and paints the static controls: labels, group boxes, separators and pictures.
// Creators claim a slot through ClaimStatic, store rectangle, text and colours in the shared slot
// tables and invalidate the control; the draw functions, published through ControlKindProcs, read
// the tables back. The default pair of back and text colour acts as a marker that makes a painter
// use the interface's colours, so both fields must hold it. SetLabelText paints directly, while
// SetControlCaption and FitFieldText store the text and invalidate.
bool DefaultColors(int slot) {
    const ControlDetailRecord& d = ControlDetailTable[slot];
    return d.BackColor == kDefaultColor && d.TextColor == -1;
}

// The first steps of every static control: slot, no command, default colours.
int ClaimStatic(plat::WindowId window, int kind, bool defaultColors) {
    // Repeating the installation only stores the same pointers again, and it makes sure they are
    // set before a slot of these kinds is in use.
    InstallLabelProcedures();
    const int slot = ClaimControlSlot(window, 0, kind, false);
    // Separators pass false, as their painter reads neither colour.
    if (slot != 0 && defaultColors) {
        ControlDetailTable[slot].BackColor = kDefaultColor;
        ControlDetailTable[slot].TextColor = -1;
    }
    return slot;
}

void StretchBitmap(plat::Dc& dc, std::int32_t handle, int x, int y, int w, int h, plat::RasterOp rop) {
    // A zero handle, or one without a bitmap behind it, draws nothing, and the return comes before
    // a memory dc is created that would need deleting.
    plat::Bitmap* bm = handle ? plat::BitmapOf(static_cast<plat::GdiHandle>(handle)) : nullptr;
    if (!bm) return;
    plat::Dc* mem = plat::CreateMemoryDc();
    {
        // The inner braces end this selection's lifetime before DeleteDc destroys the dc it refers
        // to.
        plat::ScopedSelect picture(*mem, static_cast<plat::GdiHandle>(handle), plat::ScopedSelect::Borrowed);
        dc.StretchBlt(x, y, w, h, mem, 0, 0, bm->Width(), bm->Height(), rop);
    }
    plat::DeleteDc(mem);
}

// The group box's format: word break, no "&", and the title's alignment.
unsigned GroupFormat(int slot) {
    unsigned f = plat::DtWordBreak | plat::DtNoPrefix;
    // Alignment 1 centres and 2 aligns right; other values leave the title at the left.
    const int a = ControlDetailTable[slot].Alignment;
    if (a == 1) f |= plat::DtCenter;
    if (a == 2) f |= plat::DtRight;
    return f;
}

void DrawPanel(plat::Dc& dc, int slot) {
    const int L = ControlLeft[slot], T = ControlTop[slot], R = ControlRight[slot], B = ControlBottom[slot];
    const ControlDetailRecord& d = ControlDetailTable[slot];
    const std::uint32_t b0 = C(UiBlendColors[0]), b1 = C(UiBlendColors[1]);
    const std::string& title = ControlCaption[slot];
    const unsigned format = GroupFormat(slot);
    DrawTwoColorBorder(dc, b0, b1, L, T, R, B);
    if (DefaultColors(slot)) {
        // The inner border swaps the two colours of the outer one, so the pair reads as an
        // engraved line rather than a raised or sunken edge.
        DrawTwoColorBorder(dc, b1, b0, L + 1, T + 1, R - 1, B - 1);
        FillRectColor(dc, Face(), L + 2, T + 2, R - 2, B - 2);
        Text(dc, L + 3, T + 3, R - 3, B - 3, DimText(), Face(), title, format, false);
    } else if (d.BackColor == PanelColor) {
        // A title bar: a horizontal gradient from the panel colour towards the first title colour.
        const std::uint32_t t0 = C(UiTitleColors[0]);
        const double n = R - L + 1;
        // R and B need their namespace here because the edges declared above hide those names; G
        // has no such clash.
        double r = ctlpix::R(PanelColor), g = G(PanelColor), b = ctlpix::B(PanelColor);
        // The step is the colour difference divided by the number of columns, so the first column
        // has the panel colour and the last stays one step short of the title colour. Over 100
        // columns, a channel going from 0 to 200 grows by 2 and ends at 198.
        const double dr = (ctlpix::R(t0) - r) / n, dg = (G(t0) - g) / n, db = (ctlpix::B(t0) - b) / n;
        for (int x = L; x <= R; ++x) {
            // The running values stay fractional and are rounded down only for drawing; rounding
            // the sums themselves would lose steps smaller than 1.
            VLine(dc, RgbColor(static_cast<int>(std::floor(r)), static_cast<int>(std::floor(g)),
                               static_cast<int>(std::floor(b))),
                  x, T, B);
            r += dr;
            g += dg;
            b += db;
        }
        HLine(dc, PanelColor, B, L, R);
        // This line lies on row B + 1, one below the control's stored rectangle.
        HLine(dc, C(UiTitleColors[2]), B + 1, L, R);
        Text(dc, L + 3, T + 3, R - 3, B - 3, static_cast<std::uint32_t>(d.TextColor), d.BackColor, title, format, true);
    } else {
        FillRectColor(dc, d.BackColor, L + 2, T + 2, R - 2, B - 2);
        DrawTwoColorBorder(dc, b1, b0, L + 1, T + 1, R - 1, B - 1);
        Text(dc, L + 3, T + 3, R - 3, B - 3, static_cast<std::uint32_t>(d.TextColor), d.BackColor, title, format, true);
    }
}

void DrawFrame(plat::Dc& dc, int slot) {
    const int L = ControlLeft[slot], T = ControlTop[slot], R = ControlRight[slot], B = ControlBottom[slot];
    const ControlDetailRecord& d = ControlDetailTable[slot];
    const std::uint32_t b0 = C(UiBlendColors[0]), b1 = C(UiBlendColors[1]);
    const std::uint32_t sysFace = plat::GetSysColor(plat::SysColor::ButtonFace);
    // The frame's top edge runs through the middle of the title. With T = 10 and CharHeight 16, e
    // is 18 and the title starts on row 11.
    const int e = T + CharHeight / 2, s = T + 1;
    const std::string& title = ControlCaption[slot];
    const unsigned format = GroupFormat(slot);
    // The strip above the frame belongs to the control but lies outside the box, so it gets the
    // system's face colour. With CharHeight below 2 there is no such strip.
    if (e - 1 >= T) FillRectColor(dc, sysFace, L, T, R, e - 1);
    DrawTwoColorBorder(dc, b0, b1, L, e, R, B);
    const int w = title.empty() ? 0 : ControlTextExtent(ControlWindow(slot), title).cx;
    if (DefaultColors(slot)) {
        DrawTwoColorBorder(dc, b1, b0, L + 1, e + 1, R - 1, B - 1);
        FillRectColor(dc, Face(), L + 2, e + 2, R - 2, B - 2);
        if (!title.empty()) {
            // Interrupts both lines of the top edge behind the title, from three pixels left of
            // the text. Row e borders on the outside and takes the system colour; row e + 1
            // belongs to the inside.
            HLine(dc, sysFace, e, L + 4, L + w + 9);
            HLine(dc, Face(), e + 1, L + 4, L + w + 9);
            if (!ControlEnabled[slot])
                Text(dc, L + 8, s + 1, L + 8 + w, s + CharHeight, Light(), Face(), title, format, true);
            Text(dc, L + 7, s, L + 7 + w, s + CharHeight - 1, DimText(), Face(), title, format, true);
        }
    } else {
        // With its own colours the box has no inner border, so the fill starts one pixel further
        // out and only row e has to be interrupted for the title.
        FillRectColor(dc, d.BackColor, L + 1, e + 1, R - 1, B - 1);
        if (!title.empty()) {
            HLine(dc, Face(), e, L + 4, L + w + 9);
            Text(dc, L + 7, s, L + 7 + w, s + CharHeight - 1, static_cast<std::uint32_t>(d.TextColor), d.BackColor,
                 title, format, true);
        }
    }
}

}  // namespace

// Next to the four painters the table also receives CreateGroupBox, so a group box can be created
// through the pointer without calling this module by name.
void InstallLabelProcedures() {
    auto& p = ControlKindProcs;
    p.DrawGroupBox = &DrawGroupBox;
    p.DrawSeparator = &DrawSeparator;
    p.DrawLabel = &DrawLabel;
    p.DrawPicture = &DrawPicture;
    p.CreateGroupBox = &CreateGroupBox;
}

namespace {
// Fills the table during static initialisation, before a creator has run; the constant itself
// carries no information.
const bool kLabelsInstalled = (InstallLabelProcedures(), true);
}

plat::Size ControlTextExtent(plat::WindowId window, const std::string& text) {
    // A window without a dc is measured on a temporary memory dc, using that dc's font. Only this
    // temporary dc is deleted here; the one from ControlDc is left alone.
    if (plat::Dc* dc = ControlDc(window)) return dc->TextExtent(text);
    plat::Dc* mem = plat::CreateMemoryDc();
    const plat::Size s = mem->TextExtent(text);
    plat::DeleteDc(mem);
    return s;
}

int CreateGroupBox(plat::WindowId window, int x, int y, int width, int height, const std::string& title,
                   int alignment, int style) {
    const int slot = ClaimStatic(window, KindGroupBox, true);
    if (slot == 0) return 0;
    // Edges are inclusive, hence the - 1: x = 20 with width 100 ends at 119.
    SetControlRect(slot, x, y, x + width - 1, y + height - 1);
    ControlCaption[slot] = title;
    ControlDetailTable[slot].Alignment = static_cast<std::int16_t>(alignment);
    ControlFlags[slot] = static_cast<std::int16_t>(style);
    InvalidateControl(window, slot);
    return slot;
}

void DrawGroupBox(plat::Dc& dc, int slot) {
    if (ControlDetailTable[slot].Hidden) return;
    const int style = ControlFlags[slot];
    // The style bits are tested in a fixed order, so Panel wins over Frame and Frame over
    // TextBlock when several are set. With none of them nothing is painted.
    if (style & GroupBoxPanel) {
        DrawPanel(dc, slot);
    } else if (style & GroupBoxFrame) {
        DrawFrame(dc, slot);
    } else if (style & GroupBoxTextBlock) {
        const int L = ControlLeft[slot], T = ControlTop[slot], R = ControlRight[slot], B = ControlBottom[slot];
        // A text block always uses the face and dim text colours; colours stored in its record
        // have no effect.
        FillRectColor(dc, Face(), L, T, R, B);
        Text(dc, L, T, R, B, DimText(), Face(), ControlCaption[slot], GroupFormat(slot), false);
    }
}

int CreateSeparator(plat::WindowId window, int x, int y, int width) {
    const int slot = ClaimStatic(window, KindSeparator, false);
    if (slot == 0) return 0;
    // Only the rows y and y + 1 are used, so the sunken border has no inside and appears as a
    // two-row engraved line.
    SetControlRect(slot, x, y, x + width - 1, y + 1);
    InvalidateControl(window, slot);
    return slot;
}

void DrawSeparator(plat::Dc& dc, int slot) {
    if (ControlDetailTable[slot].Hidden) return;
    DrawSunkenBorder(dc, ControlLeft[slot], ControlTop[slot], ControlRight[slot], ControlBottom[slot]);
}

int CreatePicture(plat::WindowId window, int x, int y, int width, int height, const std::string& picture,
                  const std::string& mask) {
    const int slot = ClaimStatic(window, KindPicture, true);
    if (slot == 0) return 0;
    SetControlRect(slot, x, y, x + width - 1, y + height - 1);
    // An empty mask name stores handle 0, which makes DrawPicture copy the picture as an opaque
    // rectangle.
    ControlBitmaps[slot] = {LoadIconBitmap(picture), mask.empty() ? 0 : LoadIconBitmap(mask)};
    InvalidateControl(window, slot);
    return slot;
}

void DrawPicture(plat::Dc& dc, int slot) {
    if (ControlDetailTable[slot].Hidden) return;
    const auto& bm = ControlBitmaps[slot];
    if (bm[0] == 0) return;
    const int L = ControlLeft[slot], T = ControlTop[slot];
    const int w = ControlRight[slot] - L + 1, h = ControlBottom[slot] - T + 1;
    if (bm[1] != 0) {
        // The mask goes first: AND keeps the background where the mask is white and clears it to
        // black where the mask is black. OR then adds the picture, which has to be black in the
        // areas meant to show the background. In the opposite order the mask would erase the
        // picture.
        StretchBitmap(dc, bm[1], L, T, w, h, plat::RopSrcAnd);
        StretchBitmap(dc, bm[0], L, T, w, h, plat::RopSrcPaint);
    } else {
        StretchBitmap(dc, bm[0], L, T, w, h, plat::RopSrcCopy);
    }
}

int CreateLabel(plat::WindowId window, int x, int y, const std::string& text) {
    const int slot = ClaimStatic(window, KindLabel, true);
    if (slot == 0) return 0;
    ControlCaption[slot] = text;
    const plat::Size size = ControlTextExtent(window, text);
    // The extent is added without the usual - 1, so the inclusive rectangle is one pixel larger
    // each way than the text: 40 by 13 at (10, 20) gives 10 .. 50 and 20 .. 33.
    SetControlRect(slot, x, y, x + size.cx, y + size.cy);
    InvalidateControl(window, slot);
    return slot;
}

int CreateDimLabel(plat::WindowId window, int x, int y, const std::string& text) {
    const int slot = CreateLabel(window, x, y, text);
    if (slot == 0) return 0;
    // Replacing the default marker sends DrawLabel to its branch for own colours. The values are
    // fixed now, so a later change of the interface's colours doesn't reach this label.
    ControlDetailTable[slot].BackColor = Face();
    ControlDetailTable[slot].TextColor = static_cast<std::int32_t>(DimText());
    return slot;
}

void SetLabelText(int slot, const std::string& text) {
    if (!ValidControlSlot(slot) || !ControlSlotUsed[slot]) return;
    const plat::WindowId window = ControlWindow(slot);
    plat::Dc* dc = ControlDc(window);
    const bool shown = !ControlDetailTable[slot].Hidden;
    // Clear the old rectangle first: the new text may be shorter.
    if (dc && shown) {
        // Chooses the background as DrawLabel does: a disabled label sits on the face colour even
        // when it has its own.
        const std::uint32_t back =
            (ControlEnabled[slot] && !DefaultColors(slot)) ? ControlDetailTable[slot].BackColor : Face();
        FillRectColor(*dc, back, ControlLeft[slot], ControlTop[slot], ControlRight[slot], ControlBottom[slot]);
    }
    // Text and size are updated for hidden labels too, so they are right when the label is shown.
    ControlCaption[slot] = text;
    const plat::Size size = ControlTextExtent(window, text);
    ControlBottom[slot] = static_cast<std::int16_t>(ControlTop[slot] + size.cy);
    // The right edge only grows, whereas the bottom follows the new text either way. A label at 10
    // .. 50 given a 60-pixel text extends to 70 and stays there for a later 20-pixel text.
    if (ControlLeft[slot] + size.cx > ControlRight[slot])
        ControlRight[slot] = static_cast<std::int16_t>(ControlLeft[slot] + size.cx);
    if (dc && shown) DrawLabel(*dc, slot);
}

void DrawLabel(plat::Dc& dc, int slot) {
    if (ControlDetailTable[slot].Hidden) return;
    const int L = ControlLeft[slot], T = ControlTop[slot], R = ControlRight[slot], B = ControlBottom[slot];
    const ControlDetailRecord& d = ControlDetailTable[slot];
    const std::string& text = ControlCaption[slot];
    if (!ControlEnabled[slot]) {
        FillRectColor(dc, Face(), L, T, R, B);
        // The light copy lies one pixel right and down and is drawn first, so that the
        // shadow-coloured text stays on top.
        Text(dc, L + 1, T + 1, R, B, Light(), Face(), text, 0, true);
        Text(dc, L, T, R, B, Shadow(), Face(), text, 0, true);
    } else if (DefaultColors(slot)) {
        FillRectColor(dc, Face(), L, T, R, B);
        // An empty text still gets its background filled, which wipes what was shown before.
        if (!text.empty()) Text(dc, L, T, R, B, C(UiButtonTextRgb), Face(), text, 0, false);
    } else {
        FillRectColor(dc, d.BackColor, L, T, R, B);
        if (!text.empty()) Text(dc, L, T, R, B, static_cast<std::uint32_t>(d.TextColor), d.BackColor, text, 0, false);
    }
}

void SetControlCaption(int slot, const std::string& text) {
    // A hidden control keeps its old caption, unlike in SetLabelText, which stores the text
    // regardless. The rectangle isn't measured again, so the new caption has to fit the existing
    // one.
    if (!ValidControlSlot(slot) || ControlDetailTable[slot].Hidden) return;
    ControlCaption[slot] = text;
    InvalidateControl(ControlWindow(slot), slot);
}

std::string FitFieldTextCopy(int slot, std::string& text) {
    if (!ValidControlSlot(slot)) return text;
    const int room = ControlRight[slot] - ControlLeft[slot] - CharWidth;
    const plat::WindowId window = ControlWindow(slot);
    // Each pass makes the text one character shorter. "ABCDEFGHIJ" becomes "ABC...HIJ", then
    // "ABC...IJ", then "ABC...J": the first pass replaces four characters with three dots, and
    // later ones drop the character after the dots. At 7 characters the loop stops even if the
    // text is still too wide.
    while (plat::CharCount(text) > 7 && ControlTextExtent(window, text).cx > room)
        text = plat::CharSubstr(text, 0, 3) + "..." + plat::CharSubstr(text, 7);  // the last (length - 7) characters
    // Despite the returned copy, the caller's own string has been shortened as well.
    return text;
}

void FitFieldText(int slot, std::string& text) {
    if (!ValidControlSlot(slot) || ControlDetailTable[slot].Hidden) return;
    // The result can be ignored because the call shortens text in place. For an invalid or hidden
    // slot the return above leaves the caller's string as it was.
    FitFieldTextCopy(slot, text);
    ControlCaption[slot] = text;
    InvalidateControl(ControlWindow(slot), slot);
}
