/*
 * Draws the two orientation aids of a plane view: GDI grid lines at multiples of GridStep, and a
 * tripod of two coloured wedges with axis letters. Both read the shared state of the current
 * viewport. The grid also needs the view origin computed for the present pan, zoom and view type,
 * since it places its lines from that origin. The tripod is laid out once from the view rectangle
 * and character size, then goes to GDI or to the raster picture depending on OpenGLOn.
 */
#include "viewport/plane_grid_tripod.h"

#include <cmath>
#include <string>
#include <utility>

#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/viewport_layout.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "tools/tool_settings.h"
#include "ui/draw_primitives.h"
#include "viewport/plane_view.h"
#include "viewport/raster.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"

namespace {

struct AxisLook {
    const char* letter;
    int r, g, b;
};
constexpr AxisLook AxisX{"X", 128, 192, 255}, AxisY{"Y", 128, 255, 64}, AxisZ{"Z", 255, 192, 128};

// The letters of the view's horizontal and vertical axes.
std::pair<AxisLook, AxisLook> ViewAxes(int type) {
    // The pairing has to match the axes the projection uses: z goes up in views 2 and 5 and across
    // in 3 and 6. Any other type gets X and Y.
    if (type == 2 || type == 5) return {AxisX, AxisZ};
    if (type == 3 || type == 6) return {AxisZ, AxisY};
    return {AxisX, AxisY};
}

// One wedge and its letter: corners, the GDI letter rectangle and format, the raster letter.
struct Wedge {
    DrawPoint corner[3];
    int left, top, right, bottom;
    unsigned format;
    int letterX, letterY;
};

void DrawWedgeGDI(plat::Dc& dc, const Wedge& w, const AxisLook& axis) {
    const std::uint32_t color = RgbColor(axis.r, axis.g, axis.b);
    FillPolygonNoPen(dc, color, 3, w.corner);
    DrawTextInRect(dc, w.left, w.top, w.right, w.bottom, color, dc.BkColor(), axis.letter, w.format);
}

// The corners pass through the shared PolyPointListA and B, so whatever polygon stood in their
// first three entries is lost.
void DrawWedgeRaster(const Wedge& w, const AxisLook& axis) {
    SetRasterColor(axis.r, axis.g, axis.b);
    for (int i = 0; i < 3; ++i) PolyPointListA[i] = w.corner[i].x, PolyPointListB[i] = w.corner[i].y;
    FillPolygon2D(3);
    DrawAxisLetter(w.letterX, w.letterY, axis.letter);
}

// World values of the grid lines between the ends of a range, in either order.
template <class F>
void ForEachGridValue(double a, double b, double step, F&& f) {
    // The grid passes its ends in screen order, which descends for the vertical axis and for
    // mirrored views.
    if (a > b) std::swap(a, b);
    // Starts at the first multiple strictly above a and includes b: for -25..20 with step 10,
    // floor(-2.5) + 1 = -2, so -20, -10, 0, 10, 20. The step must be positive for the loop to
    // advance towards b.
    for (double v = (std::floor(a / step) + 1) * step; v <= b; v += step) f(v);
}

}  // namespace

std::uint32_t ViewportGridColor() {
    // Stepping down from 226 keeps a byte within 0..255: 225 becomes 255, but 226 becomes 196.
    auto step = [](int c) { return c < 226 ? c + 30 : c - 30; };
    return RgbColor(step(ViewportBackgroundRed), step(ViewportBackgroundGreen), step(ViewportBackgroundBlue));
}

void DrawViewportGrid() {
    // Lines closer than 5 pixels are not drawn: a step of 10 shows at zoom 0.5 but not at 0.4.
    if (!DrawDC || !GridOn || GridStep * Zoom < 5) return;
    const int type = CurrentViewType;
    if (type < 1 || type > 6) return;
    const ViewportRecord& r = ViewportRecordTable[CurrentViewport];
    const int W = r.ClientWidth - 1, H = r.ClientHeight - 1, hw = W / 2, hh = H / 2;
    const double Z = Zoom;
    // Views 4 to 6 look along the same axes as 1 to 3 from the other side, so their horizontal
    // world axis runs leftwards on screen.
    const bool xAcross = type != 3 && type != 6, yUp = type != 2 && type != 5, mirrored = type >= 4;
    const double pv = yUp ? ViewPanY : ViewPanZ, ph = xAcross ? ViewPanX : ViewPanZ;
    const double originV = yUp ? ViewOriginY : ViewOriginZ, originH = xAcross ? ViewOriginX : ViewOriginZ;

    plat::Dc& dc = *DrawDC;
    plat::ScopedSelect pen(dc, plat::CreatePen(plat::PenSolid, 1, ViewportGridColor()), plat::ScopedSelect::Owned);
    // The range runs from the world value at the top row to that at the bottom: with pan 0, zoom 1
    // and H 100 it is 50 to -49.
    ForEachGridValue((pv * Z + hh) / Z, (pv * Z + hh - (H - 1)) / Z, GridStep, [&](double v) {
        const double y = std::floor(originV - v * Z);
        // Flooring, or a view centre that differs from hh, can still put a line outside the range
        // computed above, hence the second test.
        if (y < 0 || y >= H) return;
        dc.MoveTo(0, static_cast<int>(y));
        dc.LineTo(W, static_cast<int>(y));
    });
    // World values at the left and right ends: with pan 0, zoom 2 and W 101 they are -25 and 25,
    // or 25 and -25 when mirrored.
    const double h1 = mirrored ? (ph * Z + hw) / Z : (ph * Z - hw) / Z;
    const double h2 = mirrored ? (ph * Z - (W - hw - 1)) / Z : (ph * Z + (W - hw - 1)) / Z;
    ForEachGridValue(h1, h2, GridStep, [&](double u) {
        const double x = std::floor(mirrored ? originH - u * Z : u * Z + originH);
        if (x < 0 || x >= W) return;
        dc.MoveTo(static_cast<int>(x), 0);
        dc.LineTo(static_cast<int>(x), H);
    });
}

void DrawAxisTripod() {
    const int slot = CurrentViewport;
    const int type = CurrentViewType;
    const int a = ViewRectLeft[slot] + CharWidth / 2 + 3, c = ViewRectBottom[slot] - (CharWidth / 2 + 3);
    const int ch = CharHeight;
    Wedge horizontal{}, vertical{};
    if (type <= 3) {
        horizontal = {{{a, c}, {a + 6, c - 6}, {a + 24, c}},
                      a + 24, c - ch + 1, a + 24 + ch, c + 1, plat::DtLeft, a + 27, c - 11};
        vertical = {{{a, c}, {a, c - 24}, {a + 6, c - 6}}, a, c - 24 - ch, a + ch, c - 24, plat::DtLeft, a + 3, c - 36};
    } else {
        // In mirrored views the wedges meet at the right end e and the horizontal one points left
        // to a2. With a = 10 and CharWidth 8, a2 is 18 and e is 42; the shift by CharWidth leaves
        // room for the letter left of the tip.
        const int a2 = a + CharWidth, e = a + 24 + CharWidth;
        horizontal = {{{a2, c}, {e - 6, c - 6}, {e, c}}, a2 - ch, c - ch + 1, a2, c + 1, plat::DtRight, a2 - 10, c - 11};
        vertical = {{{e, c}, {e - 6, c - 6}, {e, c - 24}},
                    e - CharWidth, c - 24 - ch, e + CharWidth, c - 24, plat::DtLeft, e - 10, c - 36};
    }
    const auto [h, v] = ViewAxes(type);
    if (OpenGLOn) {
        if (!DrawDC) return;
        plat::Dc& dc = *DrawDC;
        plat::SavedDrawState keep(dc);  // colours and background mode as they were
        dc.SetBkMode(plat::BkTransparent);
        DrawWedgeGDI(dc, horizontal, h);
        DrawWedgeGDI(dc, vertical, v);
    } else {
        DrawWedgeRaster(horizontal, h);
        DrawWedgeRaster(vertical, v);
    }
}
