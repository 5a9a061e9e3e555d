/*
 * Builds the bottom layer of the current viewport in its RGB bytes: gradient rows first, then grid
 * lines, then the centred background picture, which therefore covers the grid. The drawing
 * routines look up the record through CurrentViewport and test its buffer size up front, because
 * the pixel writers don't. Grid colours are recomputed from the gradient formula, not read back
 * from the picture, so both passes need the same base colour and height.
 */
#include "viewport/view_background.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "desk/viewport_layout.h"
#include "render/render_window.h"
#include "tools/tool_settings.h"
#include "viewport/plane_view.h"
#include "viewport/raster.h"
#include "viewport/viewport_settings.h"

namespace {

using Rgb = std::array<std::uint8_t, 3>;

ViewportRecord* CurrentRecord() {
    if (CurrentViewport < 0 || CurrentViewport >= static_cast<int>(ViewportRecordTable.size())) return nullptr;
    return &ViewportRecordTable[CurrentViewport];
}

// View slot 0 stands for the render picture: its pixels are ImageBuffer.
std::vector<std::uint8_t>& Pixels(ViewportRecord& r) { return &r == &ViewportRecordTable[0] ? ImageBuffer : r.ColorBuffer; }

Rgb BaseColor() { return {RasterColor[0], RasterColor[1], RasterColor[2]}; }

// Checks neither x nor y: the caller must pass a position inside the picture.
void PutPixel(ViewportRecord& r, int x, int y, const Rgb& c) {
    std::uint8_t* p = Pixels(r).data() + (static_cast<std::size_t>(y) * r.ClientWidth + x) * 3;
    p[0] = c[0], p[1] = c[1], p[2] = c[2];
}

// Columns x0..x1 - 1 of row y in the gradient colour of that row.
void FillRowPart(ViewportRecord& r, int y, int x0, int x1, const Rgb& c) {
    // Clamping lets callers pass raw edges: when the background picture is wider than the view,
    // left + bw lies past the width and the right part is empty.
    const int from = std::max(x0, 0), to = std::min(x1, r.ClientWidth);
    if (from >= to) return;
    std::uint8_t* p = Pixels(r).data() + (static_cast<std::size_t>(y) * r.ClientWidth + from) * 3;
    const std::uint8_t red = c[0], green = c[1], blue = c[2];
    for (int x = from; x < to; ++x, p += 3) p[0] = red, p[1] = green, p[2] = blue;
}

bool HasPicture(ViewportRecord& r) {
    return r.ClientWidth > 0 && r.ClientHeight > 0 &&
           Pixels(r).size() >= static_cast<std::size_t>(r.ClientWidth) * r.ClientHeight * 3;
}

// World values of the grid lines in low..high: the multiples of the step above low.
template <class F>
void ForEachGridValue(double low, double high, double step, F&& f) {
    // Low -250 with step 100 gives floor(-2.5) + 1 = -2 and starts at -200; low 200 itself is
    // skipped and 300 comes first. The step must be positive for v to advance towards high.
    for (double v = (std::floor(low / step) + 1) * step; v <= high; v += step) f(v);
}

}  // namespace

Rgb GradientRowColor(Rgb base, int row, int height) {
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        const int c = base[i];
        // Turning downwards above 195 keeps e within a byte. Base 64 over 120 rows starts at 124
        // and falls by 0.5 a row, so row 1 gives 123 and row 119 gives 64; base 200 falls from 200
        // towards 140.
        const int e = c <= 195 ? c + 60 : c - 60;
        const double top = std::max(c, e), bottom = std::min(c, e);
        const double step = (bottom - top) / height;
        const double v = row == 0 ? top : std::floor(top + row * step);
        out[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
    }
    return out;
}

Rgb GridLineColor(Rgb gradient) {
    Rgb out{};
    for (int i = 0; i < 3; ++i) out[i] = static_cast<std::uint8_t>(gradient[i] <= 225 ? gradient[i] + 30 : gradient[i] - 30);
    return out;
}

void DrawViewGradient() {
    ViewportRecord* r = CurrentRecord();
    if (!r || !HasPicture(*r)) return;
    const Rgb base = BaseColor();
    for (int y = 0; y < r->ClientHeight; ++y) FillRowPart(*r, y, 0, r->ClientWidth, GradientRowColor(base, y, r->ClientHeight));
    if (GridOn) DrawViewGridRaster();
}

void DrawViewBackground() {
    ViewportRecord* r = CurrentRecord();
    if (!r || !HasPicture(*r)) return;
    const int bw = r->BackdropWidth, bh = r->BackdropHeight;
    const bool picture = r->BackdropOn != 0 && bw > 0 && bh > 0 &&
                         r->BackdropPixels.size() >= static_cast<std::size_t>(bw) * bh * 3;
    if (!picture) {
        DrawViewGradient();
        return;
    }
    const int w = r->ClientWidth, h = r->ClientHeight;
    // A 600 wide picture in an 800 wide view starts at column 100; an 800 wide one in a 600 wide
    // view starts at column 0 and is read from its own column 100 (sx below).
    const int left = std::max((w - bw) / 2, 0), top = std::max((h - bh) / 2, 0);
    const int lastRow = std::min(top + bh - 1, h - 1);
    const Rgb base = BaseColor();
    for (int y = 0; y < h; ++y) {
        const Rgb c = GradientRowColor(base, y, h);
        if (y < top || y > lastRow) {
            FillRowPart(*r, y, 0, w, c);
        } else {
            // Columns under the picture are skipped, since the copy below overwrites them.
            FillRowPart(*r, y, 0, left, c);
            FillRowPart(*r, y, left + bw, w, c);
        }
    }
    if (GridOn) DrawViewGridRaster();
    const int sy = bh > h ? (bh - h) / 2 : 0, sx = bw > w ? (bw - w) / 2 : 0;
    const int count = std::min(bw, w);
    for (int y = top; y <= lastRow; ++y) {
        const std::uint8_t* src = r->BackdropPixels.data() + (static_cast<std::size_t>(y - top + sy) * bw + sx) * 3;
        std::uint8_t* dst = Pixels(*r).data() + (static_cast<std::size_t>(y) * w + left) * 3;
        std::memcpy(dst, src, static_cast<std::size_t>(count) * 3);
    }
}

void DrawViewGridRaster() {
    ViewportRecord* r = CurrentRecord();
    if (!r || !HasPicture(*r)) return;
    const int type = CurrentViewType;
    // Written as a negated >= so that a NaN spacing also draws nothing.
    if (type < 1 || type > 6 || !(GridStep * Zoom >= 5)) return;
    const int w = r->ClientWidth, h = r->ClientHeight, hw = w / 2, hh = h / 2;
    const bool mirrored = type >= 4;
    const bool xAcross = type != 3 && type != 6, yUp = type != 2 && type != 5;
    const double panH = xAcross ? ViewPanX : ViewPanZ, panV = yUp ? ViewPanY : ViewPanZ;
    const double originH = xAcross ? ViewOriginX : ViewOriginZ, originV = yUp ? ViewOriginY : ViewOriginZ;
    const double lowV = panV - (h - 1 - hh) / Zoom, highV = panV + hh / Zoom;
    // With width 100, hw is 50 and only 49 columns lie right of the centre; mirrored views swap
    // the two extents because world values there grow leftwards.
    const double lowH = mirrored ? panH - (w - hw - 1) / Zoom : panH - hw / Zoom;
    const double highH = mirrored ? panH + hw / Zoom : panH + (w - hw - 1) / Zoom;
    const Rgb base = BaseColor();

    ForEachGridValue(lowV, highV, GridStep, [&](double v) {
        const double row = std::floor(originV - v * Zoom);
        // Tested while still a double, so a row outside the picture is never converted to int.
        if (row < 0 || row > h - 1) return;
        const int y = static_cast<int>(row);
        FillRowPart(*r, y, 0, w, GridLineColor(GradientRowColor(base, y, h)));
    });
    std::vector<int> columns;
    ForEachGridValue(lowH, highH, GridStep, [&](double v) {
        const double col = std::floor(mirrored ? originH - v * Zoom : originH + v * Zoom);
        if (col >= 0 && col <= w - 1) columns.push_back(static_cast<int>(col));
    });
    for (int y = 0; y < h; ++y) {
        const Rgb c = GridLineColor(GradientRowColor(base, y, h));
        // Where lines cross, both passes write the same colour: gradient 124 gives 154, not a
        // second + 30.
        for (int x : columns) PutPixel(*r, x, y, c);
    }
}

void ClearDepthBuffer() {
    ViewportRecord* r = CurrentRecord();
    if (!r) return;
    const std::size_t n = static_cast<std::size_t>(std::max(r->ClientWidth, 0)) * std::max(r->ClientHeight, 0);
    // A buffer too small for the picture is left untouched; in a larger one only the first n
    // depths are reset.
    if (r->DepthBuffer.size() < n) return;
    std::fill(r->DepthBuffer.begin(), r->DepthBuffer.begin() + static_cast<std::ptrdiff_t>(n), FarDepth);
}
