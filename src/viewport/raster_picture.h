#pragma once
// Inside the own rasteriser: the picture and depth buffer of the slot being drawn, and the
// byte and depth conversions its primitives share.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <emmintrin.h>  // SSE2, part of every x86-64 processor

#include "viewport/viewport_settings.h"

struct RasterPicture {
    std::uint8_t* rgb = nullptr;
    std::int32_t* depth = nullptr;  // null when the slot has no depth buffer
    int w = 0, h = 0;

    bool Inside(long long x, long long y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x; }
};

// The picture of CurrentViewport; false when it has none (or, with needDepth, no depth buffer),
// or when its buffers are smaller than its client size says.
bool CurrentRasterPicture(RasterPicture& p, bool needDepth);
// FillPolygonGouraud into p, taken from CurrentRasterPicture once by a caller that fills many
// polygons, with the vertices' colours (0..255 scale) in red, green and blue, each of n values.
void FillPolygonGouraudInto(const RasterPicture& p, int n, const double* red, const double* green, const double* blue);
// The same with the colours rgb[k] on the 0..1 scale: into p when given, else (p null), or for a
// polygon of more than 16 corners, through ScreenPolygonX..Z (grown to n) and FillPolygonGouraud.
void FillPolygonGouraudScaled(const RasterPicture* p, int n, const double (*rgb)[3]);
// FillPolygonGouraudScaled with the colours that shade(n, rgb) gives the n corners, any n.
void FillPolygonGouraudShaded(const RasterPicture* p, int n, void (*shade)(int, double (*)[3]));
// The count pixels of a row of RGB bytes as screen pixels 0x00RRGGBB (plat::PixelRgb's).
void RgbRowToPixels(const std::uint8_t* rgb, std::uint32_t* pixels, int count);
// DrawLine2D into p, taken from CurrentRasterPicture once by a caller that draws many lines.
void DrawLine2DInto(const RasterPicture& p, int x1, int y1, int x2, int y2, int clipMode);
// DrawLineDepth, DrawRectDepth and FillPolygonDepth into p (with a depth buffer), taken the same way.
void DrawLineDepthInto(const RasterPicture& p, int x1, int y1, int z1, int x2, int y2, int z2, int clipMode);
void DrawRectDepthInto(const RasterPicture& p, int left, int top, int right, int bottom, int z);
void FillPolygonDepthInto(const RasterPicture& p, int n);

// FillPolygonDotted2D of the triangle of columns xs and rows ys into p, taken from
// CurrentRasterPicture once by a caller that fills many; the same pixels.
void FillTriangleDottedInto(const RasterPicture& p, const int xs[3], const int ys[3]);
// The rows top..bottom and columns left..right of the current slot's ViewRect inside p, where
// dotted fills draw (bottom below top when nothing); and the fill above within such an area,
// worked out once for many triangles.
struct DottedArea {
    long long top, bottom, left, right;
};
DottedArea DottedAreaOf(const RasterPicture& p);
void FillTriangleDottedInto(const RasterPicture& p, const DottedArea& area, const int xs[3], const int ys[3]);
// DrawRect2D into p, taken the same way.
void DrawRect2DInto(const RasterPicture& p, int x1, int y1, int x2, int y2);

// A real colour value as a byte: rounded half to even, limited to 0..255. Adding and taking
// away 1.5 x 2^52 leaves v rounded to a whole number by the processor's own rounding (to the
// nearest, halves to even), as nearbyint does, without a library call for every pixel.
inline std::uint8_t RasterByte(double v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    constexpr double Shift = 6755399441055744.0;
    return static_cast<std::uint8_t>((v + Shift) - Shift);  // strict IEEE sums: not folded away
}

// RasterByte without branches, for loops where the colour runs through both ends: limited to
// 0..255 first (NaN to 0, by the comparisons' own order), then rounded by the processor's
// conversion, which rounds as the sums above do (to the nearest, halves to even: the rounding the
// program runs under throughout). maxsd gives v > 0 ? v : 0 and minsd low < 255 ? low : 255;
// written as intrinsics, since the compiler turns the plain comparisons back into branches.
inline std::uint8_t RasterByteLimitedFirst(double v) {
    const __m128d low = _mm_max_sd(_mm_set_sd(v), _mm_setzero_pd());
    return static_cast<std::uint8_t>(_mm_cvtsd_si32(_mm_min_sd(low, _mm_set_sd(255.0))));
}

// RasterByteLimitedFirst of both lanes of v, as 32-bit integers in the low two lanes: the same
// limits and rounding, each lane IEEE's own.
inline __m128i RasterBytesLimitedFirst(__m128d v) {
    const __m128d low = _mm_max_pd(v, _mm_setzero_pd());
    return _mm_cvtpd_epi32(_mm_min_pd(low, _mm_set1_pd(255.0)));
}

// floor(r) as a depth, limited to the 32-bit range. Inside the range the truncation, one less
// where it lies above r, is floor(r) without a library call for every pixel.
inline std::int32_t FloorDepth(double r) {
    if (r > -2147483648.0 && r < 2147483648.0) {
        const auto t = static_cast<std::int64_t>(r);
        return static_cast<std::int32_t>(static_cast<double>(t) > r ? t - 1 : t);
    }
    const double f = std::floor(r);
    if (!(f > -2147483648.0)) return f != f ? 0 : INT32_MIN;
    if (f > 2147483647.0) return INT32_MAX;
    return static_cast<std::int32_t>(f);
}

// floor(r) for |r| < 2^30 + 1, the depths of a tame Gouraud span (raster_fills.cpp): the
// truncation, one less where it lies above r.
inline std::int32_t FloorDepthTame(double r) {
    const auto t = static_cast<std::int32_t>(r);
    return static_cast<double>(t) > r ? t - 1 : t;
}
// The same through SSE4.1's rounding toward minus infinity; only where ProcessorRoundsToFloor().
std::int32_t FloorDepthTameRounding(double r);
// Whether the processor has SSE4.1. The Gouraud spans and the depth lines floor by its rounding
// where it has it; tests switch that off to compare with the plain path.
bool ProcessorRoundsToFloor();
void SetDepthFloorByRounding(bool on);
bool DepthFloorByRounding();

inline void PutColor(std::uint8_t* px, const std::uint8_t* c) {
    px[0] = c[0];
    px[1] = c[1];
    px[2] = c[2];
}

// One pixel under the flat rule; Dim = DimHiddenOverlay.
template <bool Dim>
inline void FlatDepthPixel(std::uint8_t* px, std::int32_t& stored, std::int32_t z, const std::uint8_t* color,
                           const std::uint8_t* quarter) {
    if (z >= stored) {
        PutColor(px, color);
        if (!Dim) stored = z;
    } else if (Dim) {
        PutColor(px, quarter);
    }
}

inline void QuarterColor(const std::uint8_t* c, std::uint8_t* q) {
    q[0] = static_cast<std::uint8_t>(c[0] >> 2);
    q[1] = static_cast<std::uint8_t>(c[1] >> 2);
    q[2] = static_cast<std::uint8_t>(c[2] >> 2);
}
