// Raster colour, pixels, thick points, the three lines and the axis letters.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <immintrin.h>

#include "desk/viewport_layout.h"
#include "render/render_window.h"
#include "viewport/plane_view.h"
#include "viewport/raster.h"
#include "viewport/raster_picture.h"

bool CurrentRasterPicture(RasterPicture& p, bool needDepth) {
    if (CurrentViewport < 0 || CurrentViewport >= static_cast<int>(ViewportRecordTable.size())) return false;
    ViewportRecord& r = ViewportRecordTable[CurrentViewport];
    if (r.ClientWidth <= 0 || r.ClientHeight <= 0) return false;
    const std::size_t pixels = static_cast<std::size_t>(r.ClientWidth) * static_cast<std::size_t>(r.ClientHeight);
    // View slot 0 stands for the render picture: its pixels are ImageBuffer.
    std::vector<std::uint8_t>& rgb = CurrentViewport == 0 ? ImageBuffer : r.ColorBuffer;
    if (rgb.size() < pixels * 3) return false;
    p.rgb = rgb.data();
    p.w = r.ClientWidth;
    p.h = r.ClientHeight;
    p.depth = r.DepthBuffer.size() >= pixels ? r.DepthBuffer.data() : nullptr;
    return !needDepth || p.depth != nullptr;
}

namespace {

void RgbRowToPixelsPlain(const std::uint8_t* rgb, std::uint32_t* pixels, int count) {
    for (int x = 0; x < count; ++x, rgb += 3)
        pixels[x] = std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | std::uint32_t{rgb[2]};
}

// Four pixels at a time through SSSE3's byte shuffle. Each step reads 16 bytes and uses 12, so
// it runs while two more pixels follow the four; the rest go one by one.
[[gnu::target("ssse3")]] void RgbRowToPixelsShuffled(const std::uint8_t* rgb, std::uint32_t* pixels, int count) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);  // -1: a zero byte
    int x = 0;
    for (; x + 6 <= count; x += 4, rgb += 12) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x), _mm_shuffle_epi8(bytes, order));
    }
    RgbRowToPixelsPlain(rgb, pixels + x, count - x);
}

bool ProcessorShufflesBytes() {
    __builtin_cpu_init();  // may run before main, from a static initialiser
    return __builtin_cpu_supports("ssse3") != 0;
}

const bool ShuffleRgbRows = ProcessorShufflesBytes();

}  // namespace

void RgbRowToPixels(const std::uint8_t* rgb, std::uint32_t* pixels, int count) {
    if (ShuffleRgbRows)
        RgbRowToPixelsShuffled(rgb, pixels, count);
    else
        RgbRowToPixelsPlain(rgb, pixels, count);
}

namespace {

// ---- The pens that the line walk drives: what a drawn pixel gets and what each step carries ----

struct PlainPen {
    std::uint8_t* rgb;
    std::uint8_t color[3];
    void Swap() {}
    void Begin(long) {}
    void Plot(std::size_t i) { PutColor(rgb + 3 * i, color); }
    void Advance() {}
};

// Rounding: the depths are floored by SSE4.1's rounding (only inside a function built for it,
// and only for lines whose depths cannot leave the 32-bit range: TameDepthLine).
template <bool Dim, bool Rounding = false>
struct DepthPen {
    std::uint8_t* rgb;
    std::int32_t* depth;
    std::uint8_t color[3], quarter[3];
    double z1, z2, r = 0, slope = 0;
    void Swap() { std::swap(z1, z2); }
    void Begin(long n) {
        r = z1;
        slope = n > 0 ? (z2 - z1) / static_cast<double>(n) : 0;
    }
    void Plot(std::size_t i) {
        const std::int32_t z = Rounding ? static_cast<std::int32_t>(__builtin_floor(r)) : FloorDepth(r);
        FlatDepthPixel<Dim>(rgb + 3 * i, depth[i], z, color, quarter);
    }
    void Advance() { r += slope; }
};

struct BlendPen {
    std::uint8_t* rgb;
    double from[3], to[3], t0, t1;
    double step[3] = {0, 0, 0}, dt = 0;
    void Swap() {
        for (int k = 0; k < 3; ++k) std::swap(from[k], to[k]);
        std::swap(t0, t1);
    }
    void Begin(long n) {
        if (n <= 0) return;
        for (int k = 0; k < 3; ++k) step[k] = (to[k] - from[k]) / static_cast<double>(n);
        dt = (t1 - t0) / static_cast<double>(n);
    }
    void Plot(std::size_t i) {
        const double w = std::sqrt(std::max(t0, 0.0));
        std::uint8_t* px = rgb + 3 * i;
        for (int k = 0; k < 3; ++k) px[k] = RasterByte(w * px[k] + (1 - w) * from[k]);
    }
    void Advance() {
        for (int k = 0; k < 3; ++k) from[k] += step[k];
        t0 += dt;
    }
};

// One step of the dash counter: 3 pixels drawn, 3 skipped, starting with a drawn one.
inline bool DashDraws(int& counter) {
    ++counter;
    const bool draw = counter > 0;
    if (counter == 3) counter = -3;
    return draw;
}

// Integer walk between two ends inside the picture, dashed or whole. The minor coordinate stops
// the line when it leaves the picture.
template <bool Dashed, class Pen>
[[gnu::always_inline]] inline void WalkLineStyled(const RasterPicture& p, int x1, int y1, int x2, int y2, Pen& pen) {
    constexpr bool dashed = Dashed;
    int dash = 0;
    long dx = static_cast<long>(x2) - x1, dy = static_cast<long>(y2) - y1;
    if (std::labs(dy) < std::labs(dx)) {
        if (dx < 0) {
            std::swap(x1, x2), std::swap(y1, y2), pen.Swap();
            dx = -dx, dy = -dy;
        }
        const int ystep = y1 < y2 ? 1 : -1;
        const long ady = std::labs(dy);
        long err = -(dx / 2);
        pen.Begin(dx);
        const std::ptrdiff_t rowStep = ystep * static_cast<std::ptrdiff_t>(p.w);
        std::size_t i = p.Index(x1, y1);
        int y = y1;
        for (int x = x1; x <= x2; ++x, ++i) {
            if (!dashed || DashDraws(dash)) pen.Plot(i);
            pen.Advance();
            err += ady;
            if (err > 0) {
                y += ystep;
                if (y < 0 || y >= p.h) return;
                i += rowStep;
                err -= dx;
            }
        }
    } else {
        if (dy < 0) {
            std::swap(x1, x2), std::swap(y1, y2), pen.Swap();
            dx = -dx, dy = -dy;
        }
        const int xstep = x1 < x2 ? 1 : -1;
        const long adx = std::labs(dx);
        long err = -(dy / 2);
        pen.Begin(dy);
        std::size_t i = p.Index(x1, y1);
        int x = x1;
        for (int y = y1; y <= y2; ++y, i += p.w) {
            if (!dashed || DashDraws(dash)) pen.Plot(i);
            pen.Advance();
            err += adx;
            if (err > 0) {
                x += xstep;
                if (x < 0 || x >= p.w) return;
                i += xstep;
                err -= dy;
            }
        }
    }
}

// The walk in the current line style (RasterLineStyle 2 dashed).
template <class Pen>
[[gnu::always_inline]] inline void WalkLine(const RasterPicture& p, int x1, int y1, int x2, int y2, Pen& pen) {
    if (RasterLineStyle == 2)
        WalkLineStyled<true>(p, x1, y1, x2, y2, pen);
    else
        WalkLineStyled<false>(p, x1, y1, x2, y2, pen);
}

// Applies the clip mode to the ends; false when nothing is to be drawn.
[[gnu::always_inline]] inline bool PrepareEnds(const RasterPicture& p, int mode, int& x1, int& y1, int& x2, int& y2, int* z1, int* z2) {
    if (mode == ClipAsGiven) {
        if (p.Inside(x1, y1) && p.Inside(x2, y2)) return true;
        mode = ClipToPicture;
    }
    if (mode == ClipToPicture)
        return z1 ? ClipLineToViewWithDepth(x1, y1, *z1, x2, y2, *z2) : ClipLineToView(x1, y1, x2, y2);
    x1 = std::clamp(x1, 0, p.w - 1), x2 = std::clamp(x2, 0, p.w - 1);
    y1 = std::clamp(y1, 0, p.h - 1), y2 = std::clamp(y2, 0, p.h - 1);
    return true;
}

}  // namespace

void SetRasterColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    RasterColor[0] = red;
    RasterColor[1] = green;
    RasterColor[2] = blue;
}

void BlendPixel(int x, int y) {
    RasterPicture p;
    if (!CurrentRasterPicture(p, false) || !p.Inside(x, y)) return;
    std::uint8_t* px = p.rgb + 3 * p.Index(x, y);
    const double t = RasterTransparency;
    for (int k = 0; k < 3; ++k) px[k] = RasterByte(t * px[k] + (1 - t) * RasterColor[k]);
}

namespace {

constexpr int kRing[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

template <class F>
void ForRing(const RasterPicture& p, int x, int y, F f) {
    if (!p.Inside(x, y)) return;
    for (const auto& d : kRing) {
        const long long px = static_cast<long long>(x) + d[0], py = static_cast<long long>(y) + d[1];
        if (p.Inside(px, py)) f(p.Index(static_cast<int>(px), static_cast<int>(py)));
    }
}

template <bool Dim>
void ThickPointDepth(const RasterPicture& p, int x, int y, int z) {
    std::uint8_t q[3];
    QuarterColor(RasterColor, q);
    const std::uint8_t* c = RasterColor;
    ForRing(p, x, y, [&](std::size_t i) { FlatDepthPixel<Dim>(p.rgb + 3 * i, p.depth[i], z, c, q); });
}

}  // namespace

void PlotThickPoint(int x, int y) {
    RasterPicture p;
    if (!CurrentRasterPicture(p, false)) return;
    ForRing(p, x, y, [&](std::size_t i) { PutColor(p.rgb + 3 * i, RasterColor); });
}

void PlotThickPointDepth(int x, int y, int z) {
    RasterPicture p;
    if (!CurrentRasterPicture(p, true)) return;
    if (DimHiddenOverlay)
        ThickPointDepth<true>(p, x, y, z);
    else
        ThickPointDepth<false>(p, x, y, z);
}

void DrawLine2D(int x1, int y1, int x2, int y2, int clipMode) {
    RasterPicture p;
    if (CurrentRasterPicture(p, false)) DrawLine2DInto(p, x1, y1, x2, y2, clipMode);
}

void DrawLine2DInto(const RasterPicture& held, int x1, int y1, int x2, int y2, int clipMode) {
    const RasterPicture p = held;  // a local: the pixels written cannot change its fields
    // Ends inside the picture are where clamping would leave them.
    const bool asGiven = clipMode == ClipClampEnds && p.Inside(x1, y1) && p.Inside(x2, y2);
    if (!asGiven && !PrepareEnds(p, clipMode, x1, y1, x2, y2, nullptr, nullptr)) return;
    PlainPen pen{p.rgb, {RasterColor[0], RasterColor[1], RasterColor[2]}};
    WalkLine(p, x1, y1, x2, y2, pen);
}

void DrawLine2DBlended(int x1, int y1, int x2, int y2, int clipMode) {
    RasterPicture p;
    if (!CurrentRasterPicture(p, false) || !PrepareEnds(p, clipMode, x1, y1, x2, y2, nullptr, nullptr)) return;
    BlendPen pen{p.rgb,
                 {RasterShadeFrom[0], RasterShadeFrom[1], RasterShadeFrom[2]},
                 {RasterShadeTo[0], RasterShadeTo[1], RasterShadeTo[2]},
                 RasterTransparency,
                 RasterTransparencyTo};
    WalkLine(p, x1, y1, x2, y2, pen);
    // The start values are working state: they leave the call advanced.
    for (int k = 0; k < 3; ++k) RasterShadeFrom[k] = pen.from[k], RasterShadeTo[k] = pen.to[k];
    RasterTransparency = pen.t0;
    RasterTransparencyTo = pen.t1;
}

void DrawLineDepth(int x1, int y1, int z1, int x2, int y2, int z2, int clipMode) {
    RasterPicture p;
    if (CurrentRasterPicture(p, true)) DrawLineDepthInto(p, x1, y1, z1, x2, y2, z2, clipMode);
}

namespace {

// Whether a depth line's stepped depths stay inside the 32-bit range: ends within 2^30 and at most
// 2^20 steps, so the sums' rounding drifts by less than 2^20 * 2^-23 of a unit.
bool TameDepthLine(int x1, int y1, int z1, int x2, int y2, int z2) {
    constexpr long Reach = 1L << 30, MostSteps = 1L << 20;
    const auto tame = [](long z) { return z > -Reach && z < Reach; };
    return tame(z1) && tame(z2) && std::labs(static_cast<long>(x2) - x1) <= MostSteps &&
           std::labs(static_cast<long>(y2) - y1) <= MostSteps;
}

template <bool Dim>
[[gnu::target("sse4.1")]] void WalkDepthLineRounding(const RasterPicture& p, int x1, int y1, int z1, int x2, int y2,
                                                     int z2) {
    const std::uint8_t* c = RasterColor;
    DepthPen<Dim, true> pen{p.rgb, p.depth, {c[0], c[1], c[2]}, {}, double(z1), double(z2)};
    if (Dim) QuarterColor(c, pen.quarter);
    WalkLine(p, x1, y1, x2, y2, pen);
}

}  // namespace

void DrawLineDepthInto(const RasterPicture& p, int x1, int y1, int z1, int x2, int y2, int z2, int clipMode) {
    if (!PrepareEnds(p, clipMode, x1, y1, x2, y2, &z1, &z2)) return;
    if (DepthFloorByRounding() && TameDepthLine(x1, y1, z1, x2, y2, z2)) {
        if (DimHiddenOverlay)
            WalkDepthLineRounding<true>(p, x1, y1, z1, x2, y2, z2);
        else
            WalkDepthLineRounding<false>(p, x1, y1, z1, x2, y2, z2);
        return;
    }
    const std::uint8_t* c = RasterColor;
    if (DimHiddenOverlay) {
        DepthPen<true> pen{p.rgb, p.depth, {c[0], c[1], c[2]}, {}, double(z1), double(z2)};
        QuarterColor(c, pen.quarter);
        WalkLine(p, x1, y1, x2, y2, pen);
    } else {
        DepthPen<false> pen{p.rgb, p.depth, {c[0], c[1], c[2]}, {}, double(z1), double(z2)};
        WalkLine(p, x1, y1, x2, y2, pen);
    }
}

namespace {

struct Segment {
    signed char x1, y1, x2, y2;
};

constexpr Segment kLetterX[] = {{0, 0, 0, 1}, {1, 2, 5, 6}, {6, 7, 6, 8}, {0, 8, 0, 7}, {1, 6, 5, 2}, {6, 1, 6, 0}};
constexpr Segment kLetterY[] = {{0, 0, 0, 1}, {1, 2, 2, 3}, {6, 0, 6, 1}, {5, 2, 4, 3}, {3, 4, 3, 8}};
constexpr Segment kLetterZ[] = {{0, 0, 6, 0}, {6, 1, 0, 7}, {0, 8, 6, 8}};

template <std::size_t N>
void DrawSegments(const Segment (&segs)[N], int x, int y) {
    for (const Segment& s : segs) DrawLine2D(x + s.x1, y + s.y1, x + s.x2, y + s.y2, ClipClampEnds);
}

}  // namespace

void DrawAxisLetter(int x, int y, const char* text) {
    if (!text) return;
    // The ends are clamped into the picture one by one, so a far position draws as one a
    // million pixels out would; held there, the glyph's offsets stay in the integer range.
    x = std::clamp(x, -1000000, 1000000);
    y = std::clamp(y, -1000000, 1000000);
    switch (text[0]) {
    case 'X': DrawSegments(kLetterX, x, y); break;
    case 'Y': DrawSegments(kLetterY, x, y); break;
    case 'Z': DrawSegments(kLetterZ, x, y); break;
    default: break;
    }
}
