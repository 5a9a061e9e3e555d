#include "generators/landscape_preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "generators/landscape_state.h"
#include "materials/color_map.h"
#include "materials/material_editor_state.h"
#include "model/builtin_tables.h"
#include "model/vector.h"
#include "platform/gfx/dc.h"
#include "platform/image/image_dc.h"
#include "platform/image/imaging.h"
#include "platform/ui/window.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/draw_primitives.h"
#include "ui/ui_palette.h"
#include "ui/vector_angles.h"

namespace {

constexpr double kLightX = 0.5, kLightY = 0.70710678118, kLightZ = -0.5;  // towards the light
constexpr std::uint32_t kMarginColor = RgbColor(0, 0, 128);
constexpr std::uint8_t kWaterBlue = 192;

double H(int i, int j) { return LandscapeHeights(i, j); }

// c * factor rounded as RoundToInt32 rounds it, for the factors of the shading (0.15 to 1): a
// value from 0 to 255, which adding and taking away 2^52 rounds in the current rounding mode,
// as nearbyint does.
std::uint8_t Shade(std::uint8_t c, double factor) {
    constexpr double kRound = 4503599627370496.0;
    const double v = c * factor;
    if (!(v >= 0 && v <= 255)) return static_cast<std::uint8_t>(std::clamp(RoundToInt32(v), 0, 255));
    const double shifted = v + kRound;
    return static_cast<std::uint8_t>(shifted - kRound);
}

// The colour map at the hundred and one steps a height is rounded to, looked up once.
struct StepColours {
    std::array<std::array<std::uint8_t, 3>, 101> rgb{};

    explicit StepColours(const ColorMapRecord& map) {
        for (int k = 0; k <= 100; ++k) ColorMapLookup(map, k / 100.0, rgb[k][0], rgb[k][1], rgb[k][2]);
    }

    // The colour of step t (a whole number of hundredths); outside the steps, the lookup itself.
    void At(const ColorMapRecord& map, double hundredths, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) const {
        if (hundredths >= 0 && hundredths <= 100) {
            const auto& c = rgb[static_cast<std::size_t>(hundredths)];
            r = c[0], g = c[1], b = c[2];
        } else {
            ColorMapLookup(map, hundredths / 100, r, g, b);
        }
    }
};

void ComputeLandscapeImage() {
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    const double lo = std::min(LandscapeMinY, LandscapeGroundLevel);
    const double hi = std::max(LandscapeMaxY, LandscapeHeight);
    const double span = hi - lo;
    const bool planet = LandscapeFormation == 1;
    const double top = planet ? LandscapeRowMean(1) : 0, bottom = planet ? LandscapeRowMean(nz) : 0;
    const StepColours steps(LandscapeColorMap);
    std::uint8_t* px = LandscapeImage.data();
    for (int j = 1; j <= nz; ++j)
        for (int i = 1; i <= nx; ++i, px += 3) {
            const double h = planet ? PlanetBlendedHeight(i, j, top, bottom) : H(i, j);
            std::uint8_t r = 0, g = 0, b = kWaterBlue;
            if (!(LandscapeClip && h < LandscapeClipHeight))
                steps.At(LandscapeColorMap, span != 0 ? std::nearbyint((h - lo) / span * 100) : 0, r, g, b);
            if (LandscapePreviewShaded) {
                double x = 0, y = 0, z = 0;
                LandscapeGridNormal(i, j, x, y, z);
                const double s = x * kLightX + y * kLightY + z * kLightZ;
                const double factor = s > 0 ? std::min(1.0, s + 0.15) : 0.15;
                r = Shade(r, factor);
                g = Shade(g, factor);
                b = Shade(b, factor);
            }
            px[0] = r;
            px[1] = g;
            px[2] = b;
        }
}

void DrawLegend() {
    const int bar = LandscapeColorMapBar;
    if (bar <= 0 || ControlWindow(bar) == -1) return;
    const plat::WindowId window = ControlWindow(bar);
    if (!plat::WindowExists(window)) return;
    plat::Dc& dc = plat::WindowDC(window);
    const std::size_t b = static_cast<std::size_t>(bar);
    const int left = ControlLeft[b], right = ControlRight[b], top = ControlBottom[b] + 2;
    const int bottom = top + CharHeight;
    const std::uint32_t face = RgbColor(UiFaceRgb.r, UiFaceRgb.g, UiFaceRgb.b);
    const std::uint32_t shadow = RgbColor(UiShadowRgb.r, UiShadowRgb.g, UiShadowRgb.b);
    FillRectColor(dc, face, left, top, right, bottom - 1);
    DrawTextInRect(dc, left, top, right, bottom, shadow, face, std::to_string(RoundToInt32(LandscapeMinY)),
                   plat::DtLeft | plat::DtSingleLine);
    DrawTextInRect(dc, left, top, right, bottom, shadow, face, std::to_string(RoundToInt32(LandscapeMaxY)),
                   plat::DtRight | plat::DtSingleLine);
}

}  // namespace

double LandscapeRowMean(int j) {
    double sum = 0;
    for (int i = 1; i <= LandscapeGridX; ++i) sum += H(i, j);
    return sum / LandscapeGridX;
}

double PlanetBlendedHeight(int i, int j, double top, double bottom) {
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    if (j == 1) return top;
    if (j == nz) return bottom;
    double h = H(i, j);
    const int s = nx / 4;
    if (i < s) h = static_cast<double>(i) / s * h + (1 - static_cast<double>(i) / s) * H(nx - i + 1, j);
    const int t = nz / 4;
    if (j < t) {
        h = static_cast<double>(j) / t * h + (1 - static_cast<double>(j) / t) * top;
    } else {
        const int u = nz - t + 1;
        if (j > u) {
            const double w = 1 - static_cast<double>(j - u) / (nz - u);
            h = w * h + (1 - w) * bottom;
        }
    }
    return h;
}

void LandscapeGridNormal(int i, int j, double& nx, double& ny, double& nz) {
    // Every triangle of the grid spans dx dz / 2 in the ground plane, so its upward cross
    // product is dx dz (-gx, 1, -gz) for its slope (gx, gz): in heights, dz times a difference
    // along x and dx times a difference along z. C is the point, N/S/E/W its neighbours towards
    // +z, -z, +x, -x, NE and SW the diagonal ones of the cells' triangles.
    const int gx = LandscapeGridX, gz = LandscapeGridZ;
    const double dx = LandscapeGridDX, dz = LandscapeGridDZ;
    const float* row = &LandscapeHeights(0, j);
    const std::size_t stride = static_cast<std::size_t>(LandscapeHeights.Upper(0)) + 1;
    const float* above = row - stride;  // row j - 1, towards +z
    const float* below = row + stride;  // row j + 1, towards -z
    const double hC = row[i];
    double sx = 0, sz = 0;
    int triangles = 0;
    if (i > 1 && j > 1) {  // up-left cell: (C, N, W)
        sx += dz * (row[i - 1] - hC);
        sz += dx * (hC - above[i]);
        triangles += 1;
    }
    if (i < gx && j > 1) {  // up-right cell: (N, NE, C) and (NE, E, C)
        sx += dz * (above[i] - above[i + 1]) + dz * (hC - row[i + 1]);
        sz += dx * (hC - above[i]) + dx * (row[i + 1] - above[i + 1]);
        triangles += 2;
    }
    if (i < gx && j < gz) {  // down-right cell: (C, E, S)
        sx += dz * (hC - row[i + 1]);
        sz += dx * (below[i] - hC);
        triangles += 1;
    }
    if (i > 1 && j < gz) {  // down-left cell: (W, C, SW) and (C, S, SW)
        sx += dz * (row[i - 1] - hC) + dz * (below[i - 1] - below[i]);
        sz += dx * (below[i - 1] - row[i - 1]) + dx * (below[i] - hC);
        triangles += 2;
    }
    double sy = triangles * dx * dz;
    NormalizeVector(sx, sy, sz);
    nx = sx;
    ny = sy;
    nz = sz;
}

LandscapePreviewPlacement PlaceLandscapePreview() {
    const double k = std::min(static_cast<double>(PreviewHeight) / LandscapeGridZ,
                              static_cast<double>(PreviewWidth) / LandscapeGridX);
    LandscapePreviewPlacement p;
    p.w = RoundToInt32(k * LandscapeGridX);
    p.h = RoundToInt32(k * LandscapeGridZ);
    p.ox = (PreviewWidth - p.w) / 2;
    p.oy = (PreviewHeight - p.h) / 2;
    return p;
}

void DrawLandscapePreview(bool recompute) {
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    if (nx < 2 || nz < 2 || PreviewWidth <= 0 || PreviewHeight <= 0) return;
    if (LandscapeImage.size() < static_cast<std::size_t>(nx) * nz * 3) return;
    if (PreviewBuffer.size() < static_cast<std::size_t>(PreviewWidth) * PreviewHeight * 3) return;
    const LandscapePreviewPlacement p = PlaceLandscapePreview();
    if (recompute && (LandscapeHeights.Upper(0) < nx || LandscapeHeights.Upper(1) < nz)) return;
    if (recompute) {
        ComputeLandscapeImage();
        plat::ISResizeFilterImage(LandscapeImage.data(), nx, nz, PreviewBuffer.data(), p.w, p.h, 3, 5);
    }
    if (plat::WindowExists(PreviewWindow)) {
        plat::Dc& dc = plat::WindowDC(PreviewWindow);
        const int right = PreviewWidth - 1, bottom = PreviewHeight - 1;
        if (p.ox != 0) FillRectColor(dc, kMarginColor, 0, 0, p.ox - 1, bottom);
        if (p.ox + p.w <= right) FillRectColor(dc, kMarginColor, p.ox + p.w, 0, right, bottom);
        if (p.oy != 0) FillRectColor(dc, kMarginColor, 0, 0, right, p.oy - 1);
        if (p.oy + p.h <= bottom) FillRectColor(dc, kMarginColor, 0, p.oy + p.h, right, bottom);
        plat::ISDrawRGBCrop(&dc, PreviewBuffer.data(), p.w, p.h, p.ox, p.oy, 0, 0, p.w, p.h, 0);
    }
    if (recompute) DrawLegend();
}
