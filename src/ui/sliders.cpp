// Sliders.
#include "ui/sliders.h"

#include <algorithm>
#include <cmath>

#include "ui/buttons_pixels.h"
#include "ui/control_paint.h"
#include "ui/control_paint_hooks.h"
#include "ui/control_tables.h"

using namespace ctlpix;

// Creates drawn slider controls, works out where the knob stands for a value, and paints frame,
// track and knob. A slider's state lives in the shared control tables under its slot number:
// corners in ControlLeft to ControlBottom, value, range and knob place in ControlDetailTable.
// DrawSlider is reached through ControlKindProcs; it fills and frames the slider, then leaves the
// inside to DrawSliderKnob, which derives the geometry afresh from the stored value.
// SetSliderValue repaints that inside without the frame.
void InstallSliderProcedures() { ControlKindProcs.DrawSlider = &DrawSlider; }

namespace {
// The comma expression installs the painter during static initialisation; the constant itself just
// holds true.
const bool kSlidersInstalled = (InstallSliderProcedures(), true);

std::uint32_t Black() { return RgbColor(0, 0, 0); }
// A grey of the highlight colour's red channel.
std::uint32_t Grey() {
    const int v = UiHighlightRgb.r;
    return RgbColor(v, v, v);
}
}  // namespace

int CreateSlider(plat::WindowId window, int command, int left, int top, int width, int height, double minimum,
                 double maximum, double value, double step, std::uint32_t style) {
    InstallSliderProcedures();
    // Slot 0 means that no slot was claimed, and the caller gets the same 0 back.
    const int slot = ClaimControlSlot(window, command, KindSlider);
    if (slot == 0) return 0;
    ControlDetailRecord& d = ControlDetailTable[slot];
    d.Step = step;
    d.SliderMin = minimum;
    d.SliderMax = maximum;
    d.SliderValue = value;
    d.SliderStyle = style;
    // Centres the eight rows in a taller area: top 100 and height 20 give rows 106 to 113. With a
    // height of 8 or less the slider starts at top and still takes eight rows.
    const int t = height > 8 ? top + (height - 8) / 2 : top;
    ControlLeft[slot] = static_cast<std::int16_t>(left);
    ControlRight[slot] = static_cast<std::int16_t>(left + width - 1);
    ControlTop[slot] = static_cast<std::int16_t>(t);
    ControlBottom[slot] = static_cast<std::int16_t>(t + 7);
    // Reads the corners and the value back from the tables, so it has to follow the assignments
    // above.
    ComputeSliderGeometry(slot);
    InvalidateControl(window, slot);
    return slot;
}

SliderGeometry ComputeSliderGeometry(int slot) {
    ControlDetailRecord& d = ControlDetailTable[slot];
    SliderGeometry g;
    g.l = ControlLeft[slot] + 1;
    g.t = ControlTop[slot] + 1;
    g.r = ControlRight[slot] - 1;
    g.b = ControlBottom[slot] - 1;
    // The number of pixels the knob's left edge can travel. With corners 10 and 109 the inside
    // runs from 11 to 108, which leaves 88 for a ten-pixel knob; at the maximum the knob covers 99
    // to 108 and ends exactly on g.r.
    d.TrackLength = g.r - g.l - SliderKnobWidth + 1;
    // A slider without a range keeps its knob at the left end; a value outside the range puts
    // the knob at the track's nearer end, never over the neighbouring controls.
    const double range = d.SliderMax - d.SliderMin;
    const double share = range != 0 ? std::clamp((d.SliderValue - d.SliderMin) / range, 0.0, 1.0) : 0.0;
    d.KnobX = g.l + static_cast<int>(std::lround(share * d.TrackLength));
    g.knobLeft = d.KnobX;
    g.knobRight = d.KnobX + SliderKnobWidth - 1;
    return g;
}

void DrawSlider(plat::Dc& dc, int slot) {
    if (ControlDetailTable[slot].Hidden) return;
    const int L = ControlLeft[slot], T = ControlTop[slot], R = ControlRight[slot], B = ControlBottom[slot];
    FillRectColor(dc, Face(), L, T, R, B);
    if (ControlEnabled[slot]) {
        // The fixed offsets rely on the height of eight rows set by CreateSlider, where T + 6 is
        // the same row as B - 1.
        VLine(dc, Black(), L, T + 2, T + 5);
        Px(dc, Shadow(), L, T + 1);
        Px(dc, Shadow(), L, T + 6);
        Px(dc, Shadow(), L + 1, T);
        Px(dc, Black(), L + 1, T + 1);
        Px(dc, Black(), L + 1, B - 1);
        HLine(dc, Black(), T, L + 2, R - 1);
        HLine(dc, Black(), B, L + 1, R);
        VLine(dc, Black(), R, T, B);
    } else {
        VLine(dc, Shadow(), L, T + 1, B - 2);
        Px(dc, C(UiHighlightRgb), L, B - 1);
        HLine(dc, Shadow(), T, L + 1, R - 1);
        Px(dc, Shadow(), L + 1, T + 1);
        HLine(dc, Grey(), T + 1, L + 2, R - 2);
        VLine(dc, Shadow(), R - 1, T, B - 1);
        VLine(dc, Grey(), R, T, B);
        HLine(dc, Grey(), B, L + 1, R);
    }
    DrawSliderKnob(dc, slot);
}

void DrawSliderKnob(plat::Dc& dc, int slot) {
    if (ControlDetailTable[slot].Hidden) return;
    const SliderGeometry g = ComputeSliderGeometry(slot);
    const int l = g.l, t = g.t, r = g.r, b = g.b, k = g.knobLeft, kr = g.knobRight;
    if (!ControlEnabled[slot]) {
        FillRectColor(dc, Face(), l, t, r - 1, b);
        VLine(dc, Grey(), k + 1, t, b - 1);
        HLine(dc, Grey(), t, k + 1, kr - 1);
        HLine(dc, Shadow(), b, l, r);
        VLine(dc, Shadow(), kr, t, b);
        return;
    }
    // The passed part of the track.
    if (l < k) VLine(dc, Face(), l, t + 1, b - 1);
    // The rows end at k - 1, so they need at least one column between l and the knob; with the
    // knob at the left end both parts are skipped.
    if (l + 1 < k) {
        const std::uint32_t rows[4] = {Grey(), Shadow(), Light(), Grey()};
        for (int i = 0; i < 4; ++i) HLine(dc, rows[i], t + 1 + i, l + 1, k - 1);
    }
    // The knob.
    HLine(dc, Face(), t, l + 1, kr - 1);
    HLine(dc, Shadow(), b, l + 1, kr - 1);
    Px(dc, Shadow(), kr, t);
    VLine(dc, Black(), kr, t + 1, b);
    VLine(dc, Shadow(), k, t + 1, b - 1);
    VLine(dc, Grey(), k + 1, t + 1, b - 1);
    HLine(dc, Grey(), t + 1, k + 2, kr - 1);
    HLine(dc, Light(), t + 2, k + 2, kr - 1);
    HLine(dc, Face(), t + 3, k + 2, kr - 2);
    Px(dc, Light(), kr - 1, t + 3);
    Px(dc, Light(), k + 2, t + 4);
    HLine(dc, Grey(), t + 4, k + 3, kr - 2);
    Px(dc, Light(), kr - 1, t + 4);
    // The track still ahead.
    if (kr < r) {
        // Six rows fill the whole inner height from t to b. At the maximum kr equals r and nothing
        // is left to paint.
        const std::uint32_t rows[6] = {Grey(), Shadow(), Light(), Light(), Grey(), Face()};
        for (int i = 0; i < 6; ++i) HLine(dc, rows[i], t + i, kr + 1, r - 1);
        VLine(dc, Face(), r, t, b);
    }
}

void SetSliderValue(int slot, double value) {
    if (slot <= 0 || slot > ControlSlotLast || slot >= static_cast<int>(ControlSlotUsed.size())) return;
    // The value is stored as given, even outside the range; only the knob's place is limited.
    ControlDetailTable[slot].SliderValue = value;
    // Keeps KnobX current even when there is no device context to draw on or the slider is hidden.
    ComputeSliderGeometry(slot);
    if (plat::Dc* dc = ControlDc(ControlWindow(slot))) DrawSliderKnob(*dc, slot);
}
