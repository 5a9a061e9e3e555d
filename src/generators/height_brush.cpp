/*
 * Lets the user paint on the landscape's height field with the mouse in the preview, and shows the
 * brush outline and the height under the cursor. A press on the edit page applies the brush and
 * sets LandscapeBrushActive, moves repeat it while that flag is set, and the release clears the
 * flag and records the whole stroke as one undo step. Each application maps the pixel to a grid
 * point, clips the brush's reach to the grid and writes the new heights straight into
 * LandscapeHeights. Grid columns and rows count from 1 throughout.
 */
#include "generators/height_brush.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "generators/generator_settings.h"
#include "generators/landscape_editor.h"
#include "generators/landscape_effects.h"
#include "generators/landscape_preview.h"
#include "generators/landscape_state.h"
#include "generators/landscape_undo.h"
#include "materials/material_editor_state.h"
#include "model/builtin_tables.h"
#include "model/scene_tables.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/raster_ops.h"
#include "platform/ui/window.h"
#include "project/line_layer.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/draw_primitives.h"
#include "ui/ui_palette.h"
#include "ui/vector_angles.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Height(int i, int j) { return LandscapeHeights(i, j); }

// The brush radius in world units.
double BrushRadius() { return LandscapeBrushRadius * std::min(LandscapeWidth, LandscapeDepth) / 2; }

// The grid cells the brush reaches from its centre, across and down.
int ReachX(double radius) { return static_cast<int>(std::ceil(radius / LandscapeGridDX)); }
// Rounding up keeps partly covered cells in the range: a radius of 25 at a spacing of 10 reaches 3
// cells. Points that turn out to lie beyond the radius are dropped later by the distance test.
int ReachZ(double radius) { return static_cast<int>(std::ceil(radius / LandscapeGridDZ)); }

// The brush's fall-off at t = 1 - distance / radius.
double Profile(double t) {
    // t runs from 1 at the centre towards 0 at the rim. Halfway out, profile 2 gives sin(45
    // degrees), about 0.71, and profile 3 gives 0.5, while the default keeps full strength up to a
    // hard edge.
    switch (LandscapeBrushProfile) {
        case 1:
            return GainCurve(0.7, t);
        case 2:
            return std::sin(t * kPi / 2);
        case 3:
            return t;
        default:
            return 1;
    }
}

// The 3 x 3 smoothing of the point's neighbourhood; neighbours outside the grid count as 0.
double Smoothed(int i, int j) {
    double k = 0;
    for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b) {
            const int ni = i + a, nj = j + b;
            if (ni < 1 || nj < 1 || ni > LandscapeGridX || nj > LandscapeGridZ) continue;
            // The offsets -1 to 1 are shifted to the kernel's indices 0 to 2.
            k += SmoothKernel3(a + 1, b + 1) * Height(ni, nj);
        }
    return k;
}

double LimitHeight(double h) {
    const double top = LandscapeEditLimitYMax ? LandscapeEditYMax : WorldLimit;
    const double bottom = LandscapeEditLimitYMin ? LandscapeEditYMin : -static_cast<double>(WorldLimit);
    // The lower limit is applied last, so it wins if the two ever cross: with a top of 50 and a
    // bottom of 80 the result is 80.
    return std::max(std::min(h, top), bottom);
}

// The grid ranges the brush reaches around (c, r), clipped to the grid.
struct BrushRanges {
    // Both ends are inclusive; a range whose start exceeds its end makes the loops do nothing.
    int i0, i1, j0, j1;
};
BrushRanges RangesAround(int c, int r, double radius) {
    const int rx = ReachX(radius), rz = ReachZ(radius);
    // For example, column 3 with a reach of 5 gives columns 1 to 8 on a wide grid, not -2 to 8.
    return {std::max(1, c - rx), std::min<int>(LandscapeGridX, c + rx), std::max(1, r - rz),
            std::min<int>(LandscapeGridZ, r + rz)};
}

double Distance(double cx, double cz, int i, int j, bool square) {
    const double ex = cx - LandscapePointX(i), ez = cz - LandscapePointZ(j);
    // The larger offset gives a square brush, the straight-line distance a round one: offsets of 3
    // and 4 count as 4 or 5.
    return square ? std::max(std::abs(ex), std::abs(ez)) : std::sqrt(ex * ex + ez * ez);
}

// The mean height of the points within the circle of the brush; 0 when there is none.
double MeanInCircle(const BrushRanges& g, double cx, double cz, double radius) {
    // The mean is taken over the round area even when the brush itself is square.
    double sum = 0;
    int count = 0;
    for (int j = g.j0; j <= g.j1; ++j)
        for (int i = g.i0; i <= g.i1; ++i)
            if (Distance(cx, cz, i, j, false) < radius) {
                sum += Height(i, j);
                ++count;
            }
    return count ? sum / count : 0;
}

bool FieldExists() {
    // The array bounds are checked as well as the grid size, and the spacings must be positive
    // because ReachX and ReachZ divide by them.
    return LandscapeGridX >= 2 && LandscapeGridZ >= 2 && LandscapeHeights.Upper(0) >= LandscapeGridX &&
           LandscapeHeights.Upper(1) >= LandscapeGridZ && LandscapeGridDX > 0 && LandscapeGridDZ > 0;
}

}  // namespace

bool LandscapePixelToGrid(int x, int y, int& column, int& row) {
    const LandscapePreviewPlacement p = PlaceLandscapePreview();
    if (p.w <= 0 || p.h <= 0) return false;
    if (p.ox != 0 && (x < p.ox || x > p.ox + p.w - 1)) return false;
    if (p.oy != 0 && (y < p.oy || y > p.oy + p.h - 1)) return false;
    // With ox = 10, w = 200 and 50 columns, pixel 10 falls in column 1, pixel 110 in column 26 and
    // pixel 209 in column 50. Using floor puts a pixel left of a picture without margin in column
    // 0 or lower, not in column 1.
    column = static_cast<int>(std::floor(static_cast<double>(x - p.ox) * LandscapeGridX / p.w)) + 1;
    row = static_cast<int>(std::floor(static_cast<double>(y - p.oy) * LandscapeGridZ / p.h)) + 1;
    return true;
}

void ApplyHeightBrush(int x, int y) {
    int c = 0, r = 0;
    if (!FieldExists() || !LandscapePixelToGrid(x, y, c, r)) return;
    // Set after the margin test, so a press in a margin starts no stroke, while a running stroke
    // that crosses a margin stays active.
    LandscapeBrushActive = 1;
    const double radius = BrushRadius();
    const double cx = LandscapePointX(c), cz = LandscapePointZ(r);
    const BrushRanges g = RangesAround(c, r, radius);
    LandscapeEdited = 1;
    ShowLandscapeEditedMarker();
    // The step for raising and lowering is a fiftieth of the height range, but at least 10 units,
    // times the strength. At strength 0.5 a range of 1000 gives 10 and a range of 200 gives 5. It
    // is fixed before the loop so that the whole application uses one step.
    const double amount = LandscapeBrushStrength * std::max(10.0, (LandscapeMaxY - LandscapeMinY) / 50);
    // The mean must be taken before the loop starts to change the heights it is made from.
    const double mean = LandscapeBrushMode == 4 ? MeanInCircle(g, cx, cz, radius) : 0;
    const bool square = LandscapeBrushShape == 2;
    for (int j = g.j0; j <= g.j1; ++j)
        for (int i = g.i0; i <= g.i1; ++i) {
            const double d = Distance(cx, cz, i, j, square);
            // This also keeps a radius of 0 away from the division below, since no distance is
            // less than 0.
            if (d >= radius) continue;
            const double t = Profile(1 - d / radius);
            const double v = t * LandscapeBrushStrength;
            double h = Height(i, j);
            switch (LandscapeBrushMode) {
                case 1:
                    h += amount * t;
                    break;
                case 2:
                    h -= amount * t;
                    break;
                case 3:
                    // A weighted blend: a height of 100 with target 200 and v = 0.25 becomes 125.
                    h = (1 - v) * h + v * LandscapeBrushTargetHeight;
                    break;
                case 4:
                    h = (1 - v) * h + v * mean;
                    break;
                default:
                    h = (1 - v) * h + v * Smoothed(i, j);
                    break;
            }
            h = LimitHeight(h);
            LandscapeHeights(i, j) = static_cast<float>(h);
            WidenLandscapeRange(h);
        }
}

void DrawBrushOutline(int x, int y) {
    BrushOutlineShown = 1;
    if (!FieldExists() || !PreviewWindow || !plat::WindowExists(PreviewWindow)) return;
    const LandscapePreviewPlacement p = PlaceLandscapePreview();
    const double radius = BrushRadius();
    // The reach in whole cells is scaled to pixels: 3 cells of 50 across a 200-pixel picture give
    // 12. The outline can thus be slightly larger than the area painted.
    const int hw = static_cast<int>(std::ceil(static_cast<double>(ReachX(radius)) * p.w / LandscapeGridX));
    const int hh = static_cast<int>(std::ceil(static_cast<double>(ReachZ(radius)) * p.h / LandscapeGridZ));
    plat::Dc& dc = plat::WindowDC(PreviewWindow);
    const int bk = dc.SetBkMode(plat::BkTransparent);
    const int mix = dc.SetMixMode(plat::R2Not);
    if (LandscapeBrushShape == 2)
        DrawRectRGB(dc, 0, 0, 0, 0, x - hw, y - hh, x + hw, y + hh);
    else
        DrawEllipseRGB(dc, 0, 0, 0, 0, x - hw, y - hh, x + hw, y + hh);
    // The window's drawing modes are put back, as later drawing would otherwise go on inverting.
    dc.SetMixMode(mix);
    dc.SetBkMode(bk);
}

void ShowHeightUnderCursor(int x, int y, bool show) {
    std::string text = " ";
    int c = 0, r = 0;
    if (show && FieldExists() && LandscapePixelToGrid(x, y, c, r)) {
        // A pixel in the strip beyond the picture can map to a column or row outside the grid,
        // which must not be used as an index.
        c = std::clamp<int>(c, 1, LandscapeGridX);
        r = std::clamp<int>(r, 1, LandscapeGridZ);
        double rounded = std::round(Height(c, r) * 100) / 100;
        if (rounded == 0) rounded = 0;  // no "-0"
        text = FormatRealText(rounded);
    }
    HeightReadoutShown = 1;
    const int bar = LandscapeColorMapBar, shade = LandscapeShadeCheck;
    // The readout takes its right edge from the colour map bar and its top from the shading check
    // box, so it needs both controls.
    if (bar <= 0 || shade <= 0 || ControlWindow(bar) == -1) return;
    const plat::WindowId window = ControlWindow(bar);
    if (!plat::WindowExists(window)) return;
    const int right = ControlRight[static_cast<std::size_t>(bar)] - 1;
    const int left = right - 9 * CharWidth;
    const int top = ControlTop[static_cast<std::size_t>(shade)];
    const int bottom = top + CharHeight;
    const std::uint32_t face = RgbColor(UiFaceRgb.r, UiFaceRgb.g, UiFaceRgb.b);
    const std::uint32_t shadow = RgbColor(UiShadowRgb.r, UiShadowRgb.g, UiShadowRgb.b);
    plat::Dc& dc = plat::WindowDC(window);
    // Clears the whole readout first, so that a shorter number leaves nothing of a longer one.
    FillRectColor(dc, face, left, top, right, bottom - 1);
    DrawTextInRect(dc, left, top, right, bottom, shadow, face, text, plat::DtRight | plat::DtSingleLine);
}

void FracRenderFrame_MouseDown(int, int, int x, int y) {
    if (LandscapePage != 2) return;
    ApplyHeightBrush(x, y);
    ShowHeightUnderCursor(x, y, true);
}

void FracRenderFrame_MouseMove(int, int, int x, int y) {
    if (LandscapeBrushActive) {
        ApplyHeightBrush(x, y);
        // The preview is redrawn with the new heights before the outline is drawn; the other order
        // would paint over the outline.
        DrawLandscapePreview(true);
        DrawBrushOutline(x, y);
    } else if (LandscapePage == 2) {
        DrawLandscapePreview(false);  // removes the old outline
        DrawBrushOutline(x, y);
    }
    ShowHeightUnderCursor(x, y, true);
}

void FracRenderFrame_MouseUp(int, int, int, int) {
    // A release without a stroke, such as after a press in a margin, must not add an undo step.
    if (!LandscapeBrushActive) return;
    LandscapeBrushActive = 0;
    PushLandscapeUndo();
}
