// Dials.
#include "ui/dials.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/buttons_pixels.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_paint_hooks.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/vector_angles.h"

using namespace ctlpix;

// Storing the same pointers again changes nothing, so this can run both from the initializer below
// and from every CreateDial.
void InstallDialProcedures() {
    auto& p = ControlKindProcs;
    p.DrawDial = &DrawDial;
    p.DrawPressedBorder = &DrawPressedBorder;
    p.DialValueAt = &DialValueAt;
}

namespace {

// The comma expression is there for its side effect: the procedures are entered during static
// initialization, and the constant itself only carries true.
const bool kDialsInstalled = (InstallDialProcedures(), true);

constexpr std::uint32_t kYellow = RgbColor(255, 255, 0);
constexpr std::uint32_t kBlack = RgbColor(0, 0, 0);

// Halves round away from zero (2.5 gives 3, -2.5 gives -3), so points mirrored about the centre
// stay symmetrical.
int Round(double v) { return static_cast<int>(std::lround(v)); }
double Cos(double deg) { return std::cos(deg * DegreesToRadians); }
double Sin(double deg) { return std::sin(deg * DegreesToRadians); }

// The black fill covers the end of a shaft drawn earlier, so the head must be drawn after its
// line.
void Triangle(plat::Dc& dc, DrawPoint a, DrawPoint b, DrawPoint c) {
    const DrawPoint pts[3] = {a, b, c};
    FillPolygonOutlined(dc, kBlack, kYellow, 3, pts);
}

// An arrow head at the tip for the direction `deg`, its sides `spread` degrees off the shaft.
void Head(plat::Dc& dc, DrawPoint tip, double deg, double spread, int h) {
    // Screen y grows downwards, so going back from the tip subtracts the cosine and adds the sine.
    // With deg 0, spread 10 and h 20 the two corners lie 20 pixels left of the tip, one 3 below
    // and one 3 above it.
    Triangle(dc, tip, {tip.x - Round(h * Cos(deg + spread)), tip.y + Round(h * Sin(deg + spread))},
             {tip.x - Round(h * Cos(deg - spread)), tip.y + Round(h * Sin(deg - spread))});
}

}  // namespace

DialGeometry ComputeDialGeometry(int slot) {
    const int L = ControlLeft[slot], T = ControlTop[slot];
    // The stored right and bottom edges belong to the control, hence the + 1.
    const int W = ControlRight[slot] - L + 1, H = ControlBottom[slot] - T + 1;
    DialGeometry g;
    g.cx = L + W / 2;
    if (!ControlCaption[slot].empty()) {
        // The caption takes a strip of CharHeight at the top and the face is centred in the rest.
        // With W 60, H 80 and CharHeight 16 the centre lies 48 below the top and the radius is
        // (min(64, 60) - 10) / 2 = 25.
        g.cy = T + (H - CharHeight) / 2 + CharHeight;
        g.r = (std::min(H - CharHeight, W) - 10) / 2;
    } else {
        g.cy = T + H / 2;
        g.r = (std::min(W, H) - 10) / 2;
    }
    // faceRadius is the radius less the tick length, so clearing the face leaves the ticks
    // standing: at radius 25 they cover 21 to 25 and the cleared disc ends at 20. The pointer is
    // shorter still, so the same disc wipes it.
    const bool small = g.r < 25;
    g.tick = small ? 3 : 5;
    g.faceRadius = small ? g.r - 3 : g.r - 5;
    g.pointer = small ? g.r - 5 : g.r - 8;
    g.head = small ? 11 : 20;
    return g;
}

int CreateDial(plat::WindowId window, int command, int left, int top, int width, int height,
               const std::string& caption, const std::string& valueText, double zeroAngle, int mode,
               int captionAlignment) {
    InstallDialProcedures();
    const int slot = ClaimControlSlot(window, command, KindDial);
    if (slot == 0) return 0;
    ControlDetailRecord& d = ControlDetailTable[slot];
    // DrawDial uses the standard colours only while both fields hold these marks; a caller that
    // sets one colour should set the other too.
    d.BackColor = kDefaultColor;
    d.TextColor = -1;
    SetControlRect(slot, left, top, left + width - 1, top + height - 1);
    ControlCaption[slot] = caption;
    ControlValueText[slot] = valueText;
    d.DialZeroAngle = zeroAngle;
    d.DialMode = static_cast<std::int16_t>(mode);
    d.Alignment = static_cast<std::int16_t>(captionAlignment);
    InvalidateControl(window, slot);
    return slot;
}

// The inverse of the angle drawing in DrawDialFace: the minus turns an angle measured with y
// growing downwards into one that grows counter-clockwise.
double DialValueAt(int slot, int x, int y) {
    const DialGeometry g = ComputeDialGeometry(slot);
    const double d = AngleOfVector(x - g.cx, y - g.cy) * RadiansToDegrees;
    if (ControlDetailTable[slot].DialMode == 1) {
        // m is the distance from the left direction. Each of the two arrows stands half the
        // opening away from it, so m is doubled: 30 degrees off gives 60, and beyond 90 the value
        // stays at 180.
        const double m = std::fabs(WrapAngleDegrees(-d - 180));
        return m <= 90 ? 2 * m : 180;
    }
    // DrawDialFace adds the zero angle to the value, so it is taken off here. The result is not
    // wrapped: d 90 with zero angle 90 gives -180.
    return -d - ControlDetailTable[slot].DialZeroAngle;
}

void DrawDial(plat::Dc& dc, int slot) {
    const ControlDetailRecord& d = ControlDetailTable[slot];
    if (d.Hidden) return;
    const int L = ControlLeft[slot], T = ControlTop[slot], R = ControlRight[slot], B = ControlBottom[slot];
    unsigned format = plat::DtWordBreak;
    if (d.Alignment == 1) format |= plat::DtCenter;
    if (d.Alignment == 2) format |= plat::DtRight;
    DrawSunkenBorder(dc, L, T, R, B);
    // This inner ring, one pixel inside the sunken one, is what DrawPressedBorder and the hover
    // highlight repaint.
    DrawRaisedBorder(dc, L + 1, T + 1, R - 1, B - 1);
    const std::uint32_t face = C(UiFaceRgb);
    const std::string& caption = ControlCaption[slot];
    const bool enabled = ControlEnabled[slot] != 0;
    if (!enabled) {
        FillRectColor(dc, face, L + 2, T + 2, R - 2, B - 2);
        // The light copy goes down first, one pixel right and below, so that the shadow-coloured
        // copy lies over it and the caption looks engraved.
        Text(dc, L + 3, T + 3, R - 2, B - 2, C(UiFaceLightRgb), face, caption, 0, true);
        Text(dc, L + 2, T + 2, R - 2, B - 2, C(UiShadowRgb), face, caption, 0, true);
    } else if (d.BackColor == kDefaultColor && d.TextColor == -1) {
        FillRectColor(dc, face, L + 2, T + 2, R - 2, B - 2);
        Text(dc, L + 2, T + 2, R - 2, B - 2, DimText(), face, caption, format, false);
    } else {
        FillRectColor(dc, d.BackColor, L + 2, T + 2, R - 2, B - 2);
        Text(dc, L + 2, T + 2, R - 2, B - 2, static_cast<std::uint32_t>(d.TextColor), d.BackColor, caption, format,
             false);
    }
    const DialGeometry g = ComputeDialGeometry(slot);
    const int cx = g.cx, cy = g.cy, r = g.r;
    const int grey = enabled ? 0 : 120;
    FillCircleRGB(dc, 0, 120, 120, 120, grey, grey, grey, cx, cy, r);
    // Start and end are opposite corners of the circle's box, so the white arc covers half of the
    // rim and the other half keeps its grey pen.
    DrawArcRGB(dc, 0, 255, 255, 255, cx, cy, r, cx - r, cy + r, cx + r, cy - r);
    const int t = enabled ? g.tick : 5;
    const std::uint32_t tickColor = enabled ? kYellow : RgbColor(192, 192, 192);
    DrawLineColor(dc, 0, tickColor, cx + r, cy, cx + r - t, cy);
    DrawLineColor(dc, 0, tickColor, cx - r, cy, cx - r + t, cy);
    DrawLineColor(dc, 0, tickColor, cx, cy - r, cx, cy - r + t);
    DrawLineColor(dc, 0, tickColor, cx, cy + r, cx, cy + r - t);
    // Comes last because the face clears its own disc before drawing the pointer. A disabled dial
    // ends with its ticks.
    if (enabled) DrawDialFace(dc, slot);
}

void DrawDialFace(plat::Dc& dc, int slot) {
    const DialGeometry g = ComputeDialGeometry(slot);
    const int cx = g.cx, cy = g.cy, p = g.pointer, h = g.head;
    const double a = ValueTextNumber(ControlValueText[slot]) + ControlDetailTable[slot].DialZeroAngle;
    // Wipes the previous pointer, which lets SetDialText repaint the face without the borders,
    // caption or ticks.
    FillCircleRGB(dc, 0, 0, 0, 0, 0, 0, 0, cx, cy, g.faceRadius);
    // With p 17 and a 90 this gives tx 0 and ty 17; ty is subtracted from cy, so the tip stands 17
    // pixels above the centre.
    const int tx = Round(p * Cos(a)), ty = Round(p * Sin(a));
    const DrawPoint tip{cx + tx, cy - ty};
    switch (ControlDetailTable[slot].DialMode) {
    case 1:
        // The opening is split evenly about 180 degrees: an angle of 60 draws arrows at 150 and
        // 210.
        for (double b : {180 - a / 2, 180 + a / 2}) {
            const DrawPoint end{cx + Round(p * Cos(b)), cy - Round(p * Sin(b))};
            DrawLineColor(dc, 0, kYellow, cx, cy, end.x, end.y);
            Head(dc, end, b, 10, h);
        }
        break;
    case 2: {
        // The far end mirrors the tip through the centre, and both barbs lie on the same side of
        // the line. With a 0 and h 20, the tip's barb runs 13 left and 13 up, the other 13 right
        // and 13 up.
        const DrawPoint e{cx - tx, cy + ty};
        DrawLineColor(dc, 0, kYellow, e.x, e.y, tip.x, tip.y);
        DrawLineColor(dc, 0, kYellow, tip.x, tip.y, tip.x - Round((h - 2) * Cos(a - 45)),
                      tip.y + Round((h - 2) * Sin(a - 45)));
        DrawLineColor(dc, 0, kYellow, e.x, e.y, e.x + Round((h - 2) * Cos(a + 45)), e.y - Round((h - 2) * Sin(a + 45)));
        break;
    }
    // Any mode other than 1 and 2 is drawn as a single arrow through the centre.
    default:
        DrawLineColor(dc, 0, kYellow, cx - tx, cy + ty, tip.x, tip.y);
        Head(dc, tip, a, 20, h);
        break;
    }
    // The hub is drawn last, over the lines that meet or cross at the centre.
    FillCircleRGB(dc, 0, 255, 0, 0, 0, 0, 0, cx, cy, 2);
}

void SetDialText(int slot, const std::string& text) {
    if (slot <= 0 || slot > ControlSlotLast || slot >= static_cast<int>(ControlSlotUsed.size())) return;
    // The text is kept even when nothing is painted now, so the next full DrawDial shows the new
    // value.
    ControlValueText[slot] = text;
    // A disabled dial shows no pointer, so its face is left as it is.
    if (ControlDetailTable[slot].Hidden || !ControlEnabled[slot]) return;
    if (plat::Dc* dc = ControlDc(ControlWindow(slot))) DrawDialFace(*dc, slot);
}

void DrawPressedBorder(plat::Dc& dc, int slot, int state) {
    if (ControlDetailTable[slot].Hidden) return;
    // While this dial's press is drawn, a repaint that asks for the raised border still gets the
    // flat one.
    if (PressedDrawn && TrackedSlot == slot) state = 0;
    const int L = ControlLeft[slot], T = ControlTop[slot], R = ControlRight[slot], B = ControlBottom[slot];
    if (state == 1)
        DrawRaisedBorder(dc, L + 1, T + 1, R - 1, B - 1);
    else
        DrawRectColor(dc, 0, C(UiFaceRgb), L + 1, T + 1, R - 1, B - 1);
}
