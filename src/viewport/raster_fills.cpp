// Rectangles, spans and the scan fills of convex polygons.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "desk/viewport_layout.h"
#include "model/builtin_tables.h"
#include "viewport/plane_view.h"
#include "viewport/raster.h"
#include "viewport/raster_picture.h"

namespace {

using i64 = long long;

// The part of a span inside the picture: columns xs..xe of row y, the first k = xs - x1 steps
// from the given first end. False when nothing of it is inside.
struct SpanCut {
    int xs, xe;
    i64 skipped;
    i64 steps;  // x2 - x1 of the given span
};

bool CutSpan(int limit, i64 other, int otherLimit, i64 a, i64 b, SpanCut& c) {
    if (other < 0 || other >= otherLimit || a > b) return false;
    const i64 s = std::max<i64>(a, 0), e = std::min<i64>(b, limit - 1);
    if (s > e) return false;
    c = {static_cast<int>(s), static_cast<int>(e), s - a, b - a};
    return true;
}

double Slope(double from, double to, i64 steps) { return steps > 0 ? (to - from) / static_cast<double>(steps) : 0; }

// The stipple row of row y at the current level; false when the level draws no pixel.
bool StippleRow(int y, std::uint32_t& row) {
    static const std::vector<std::uint32_t>* const masks[5] = {&TransparencyStipple1, &TransparencyStipple2,
                                                                &TransparencyStipple3, &TransparencyStipple4,
                                                                &TransparencyStipple5};
    if (StippleLevel == 0) {
        row = 0xFFFFFFFFu;
        return true;
    }
    if (StippleLevel < 1 || StippleLevel > 5) return false;
    const std::vector<std::uint32_t>& m = *masks[StippleLevel - 1];
    if (m.size() < 32) return false;
    row = m[static_cast<std::size_t>(y) & 31];
    return true;
}

inline bool MaskBit(std::uint32_t row, int x) { return ((row >> (x & 31)) & 1u) != 0; }

template <bool Dim>
void FlatSpan(const RasterPicture& p, std::size_t i, std::size_t stride, int count, double r, double slope) {
    std::uint8_t q[3];
    QuarterColor(RasterColor, q);
    const std::uint8_t c[3] = {RasterColor[0], RasterColor[1], RasterColor[2]};
    for (int k = 0; k < count; ++k, i += stride, r += slope)
        FlatDepthPixel<Dim>(p.rgb + 3 * i, p.depth[i], FloorDepth(r), c, q);
}

void FlatRun(const RasterPicture& p, std::size_t i, std::size_t stride, int count, double r, double slope) {
    if (DimHiddenOverlay)
        FlatSpan<true>(p, i, stride, count, r, slope);
    else
        FlatSpan<false>(p, i, stride, count, r, slope);
}

void FillRow(const RasterPicture& p, int y, int xs, int xe) {
    std::uint8_t* px = p.rgb + 3 * p.Index(xs, y);
    const std::uint8_t c[3] = {RasterColor[0], RasterColor[1], RasterColor[2]};
    for (int x = xs; x <= xe; ++x, px += 3) PutColor(px, c);
}

void FillColumn2D(const RasterPicture& p, int x, i64 y1, i64 y2) {
    SpanCut c;
    if (!CutSpan(p.h, x, p.w, y1, y2, c)) return;
    std::uint8_t* px = p.rgb + 3 * p.Index(x, c.xs);
    for (int y = c.xs; y <= c.xe; ++y, px += 3 * static_cast<std::size_t>(p.w)) PutColor(px, RasterColor);
}

void Row2D(const RasterPicture& p, i64 y, i64 x1, i64 x2) {
    SpanCut c;
    if (CutSpan(p.w, y, p.h, x1, x2, c)) FillRow(p, static_cast<int>(y), c.xs, c.xe);
}

// The outline of a rectangle wholly inside p, x1 <= x2 and y1 <= y2: its top and bottom rows
// and, between them, its left and right columns, in RasterColor (a pixel the outline reaches
// twice takes the same colour twice).
void RectInside(const RasterPicture& p, int x1, int y1, int x2, int y2) {
    const std::uint8_t c[3] = {RasterColor[0], RasterColor[1], RasterColor[2]};
    const std::size_t stride = 3 * static_cast<std::size_t>(p.w), width = 3 * static_cast<std::size_t>(x2 - x1);
    std::uint8_t* top = p.rgb + 3 * p.Index(x1, y1);
    std::uint8_t* bottom = p.rgb + 3 * p.Index(x1, y2);
    for (std::size_t k = 0; k <= width; k += 3) PutColor(top + k, c), PutColor(bottom + k, c);
    for (std::uint8_t* px = top + stride; px < bottom; px += stride) PutColor(px, c), PutColor(px + width, c);
}

// ---- Gouraud spans ----

// A span whose ends lie within +-2^30 and that runs at most 2^18 steps is tame: each depth the
// loop steps to is the sum of at most 2^18 additions, each off by at most 2^-22, and of a slope
// off by at most 2^-53 of itself, so it lies within a tenth of the line between the ends. Its
// floor then lies inside the 32-bit range and never above the larger end.
bool TameSpan(i64 z1, i64 z2, i64 steps) {
    constexpr i64 Reach = i64{1} << 30, MostSteps = i64{1} << 18;
    return z1 > -Reach && z1 < Reach && z2 > -Reach && z2 < Reach && steps <= MostSteps;
}

// floor(r) of a tame span's depth, plainly or through the processor's rounding toward minus
// infinity (SSE4.1's roundsd, which the compiler emits for floor inside a function built for it).
struct TruncatingFloor {
    static std::int32_t Of(double r) { return FloorDepthTame(r); }
};

struct RoundingFloor {
    static std::int32_t Of(double r) { return static_cast<std::int32_t>(__builtin_floor(r)); }
};

// Any depth: FloorDepth, which limits to the 32-bit range.
struct LimitedFloor {
    static std::int32_t Of(double r) { return FloorDepth(r); }
};

// A Gouraud span cut to the picture, ready to step: the first pixel's colour and depth and the
// steps per pixel, the pixels' bytes and depths.
struct GouraudSteps {
    std::uint8_t* rgb;
    std::int32_t* depth;
    int first, count;  // column of the first pixel, pixels
    double r, dz, red, green, blue, stepRed, stepGreen, stepBlue;
    std::uint32_t row;  // stipple row
};

// Whether every pixel of a tame span fails the depth test: no stored depth below its larger
// end's, which no pixel's floored depth exceeds. Exact in what it decides: it says so only when
// each pixel's own test would fail. Reads eight depths at a time and stops at the first lower.
[[gnu::always_inline]] inline bool WhollyBehind(const std::int32_t* depth, int count, std::int32_t deepest) {
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        std::int32_t least = depth[k];
        for (int j = 1; j < 8; ++j) least = std::min(least, depth[k + j]);
        if (least < deepest) return false;
    }
    for (; k < count; ++k)
        if (depth[k] < deepest) return false;
    return true;
}

using Lanes = double __attribute__((vector_size(16)));

// The span's pixels under the strict rule stored < z; leaves the colour of the last pixel drawn
// in `last` and returns whether it drew one. Locals throughout: the byte stores may alias
// anything, so nothing read in the loop stays behind a pointer. Red and green step as one pair
// of lanes, blue and the depth as another.
template <bool Stippled, class Floor>
[[gnu::always_inline]] inline bool GouraudPixels(const GouraudSteps& s, std::uint8_t last[3]) {
    std::uint8_t* rgb = s.rgb;
    std::int32_t* depth = s.depth;
    Lanes redGreen = {s.red, s.green}, blueDepth = {s.blue, s.r};
    const Lanes stepRedGreen = {s.stepRed, s.stepGreen}, stepBlueDepth = {s.stepBlue, s.dz};
    const std::uint32_t row = s.row;
    std::uint8_t lastRed = 0, lastGreen = 0, lastBlue = 0;
    bool wrote = false;
    const int end = s.first + s.count;
    for (int x = s.first; x < end; ++x, rgb += 3, ++depth) {
        const std::int32_t z = Floor::Of(blueDepth[1]);
        if ((!Stippled || MaskBit(row, x)) && *depth < z) {
            const __m128i rg = RasterBytesLimitedFirst(redGreen), b = RasterBytesLimitedFirst(blueDepth);
            lastRed = static_cast<std::uint8_t>(_mm_cvtsi128_si32(rg));
            lastGreen = static_cast<std::uint8_t>(_mm_cvtsi128_si32(_mm_srli_si128(rg, 4)));
            lastBlue = static_cast<std::uint8_t>(_mm_cvtsi128_si32(b));
            rgb[0] = lastRed, rgb[1] = lastGreen, rgb[2] = lastBlue;
            *depth = z;
            wrote = true;
        }
        redGreen += stepRedGreen, blueDepth += stepBlueDepth;
    }
    if (wrote) last[0] = lastRed, last[1] = lastGreen, last[2] = lastBlue;
    return wrote;
}

// A span that is not tame: its depths limited to the 32-bit range. Out of line, as it is rare.
template <bool Stippled>
[[gnu::noinline]] bool WildGouraudPixels(const GouraudSteps& s, std::uint8_t last[3]) {
    return GouraudPixels<Stippled, LimitedFloor>(s, last);
}

bool FloorByRoundingNow = ProcessorRoundsToFloor();

}  // namespace

bool ProcessorRoundsToFloor() {
    __builtin_cpu_init();  // may run before main, from a static initialiser
    return __builtin_cpu_supports("sse4.1") != 0;
}

void SetDepthFloorByRounding(bool on) { FloorByRoundingNow = on && ProcessorRoundsToFloor(); }

bool DepthFloorByRounding() { return FloorByRoundingNow; }

[[gnu::target("sse4.1")]] std::int32_t FloorDepthTameRounding(double r) { return RoundingFloor::Of(r); }

namespace {

// A Gouraud span cut to the picture, and whether it is tame.
struct GouraudCut {
    SpanCut c;
    bool tame;
};

// Whether the Gouraud span of row y cut by g.c, its ends' depths z1 and z2, may draw: false when
// it is tame and wholly behind the stored depths (only a tame span is looked at). Sets g.tame.
[[gnu::always_inline]] inline bool ShownGouraud(const RasterPicture& p, int y, int z1, int z2, GouraudCut& g) {
    g.tame = TameSpan(z1, z2, g.c.steps);
    if (!g.tame) return true;
    return !WhollyBehind(p.depth + p.Index(g.c.xs, y), g.c.xe - g.c.xs + 1, std::max(z1, z2));
}

// Cuts the Gouraud span of row y from (x1, z1) to (x2, z2) to p; false when it would draw nothing
// there: nothing of it inside, or wholly behind the stored depths (ShownGouraud).
[[gnu::always_inline]] inline bool CutShownGouraud(const RasterPicture& p, int y, int x1, int z1, int x2, int z2,
                                                   GouraudCut& g) {
    return CutSpan(p.w, y, p.h, x1, x2, g.c) && ShownGouraud(p, y, z1, z2, g);
}

// The same for a span inside p already, 0 <= x1 <= x2 < p.w and 0 <= y < p.h: the cut is the span.
[[gnu::always_inline]] inline bool InsideShownGouraud(const RasterPicture& p, int y, int x1, int z1, int x2, int z2,
                                                      GouraudCut& g) {
    g.c = {x1, x2, 0, i64{x2} - x1};
    return ShownGouraud(p, y, z1, z2, g);
}

// 1 / 2^k for the short spans of 2^k steps: x / 2^k and x * 2^-k are both the exact quotient
// rounded once (2^-k is exact), so they agree bit for bit and the product skips a division.
constexpr i64 MostExactInverse = 64;

struct ExactInverseTable {
    double of[7];
    constexpr ExactInverseTable() : of{} {
        double v = 1;
        for (double& e : of) e = v, v /= 2;
    }
};

constexpr ExactInverseTable ExactInverses;

// The Gouraud span of row y cut by g on picture p: colour from `from` to `to`; the strict rule
// s < z; a tame span's depths floored by TameFloor. Leaves the colour of its last pixel drawn in
// `last` and returns whether it drew one. The four slopes divide two at a time (each lane IEEE's
// own quotient).
template <bool Stippled, class TameFloor>
[[gnu::always_inline]] inline bool GouraudRun(const RasterPicture& p, int y, const GouraudCut& g, int z1, int z2,
                                              const double from[3], const double to[3], std::uint8_t last[3]) {
    const SpanCut& c = g.c;
    std::uint32_t row = 0xFFFFFFFFu;
    if (Stippled && !StippleRow(y, row)) return false;
    Lanes depthRed = {0, 0}, greenBlue = {0, 0};
    if (c.steps > 0) {
        const Lanes rises[2] = {{static_cast<double>(z2) - static_cast<double>(z1), to[0] - from[0]},
                                {to[1] - from[1], to[2] - from[2]}};
        if (c.steps <= MostExactInverse && (c.steps & (c.steps - 1)) == 0) {
            const double inverse = ExactInverses.of[std::countr_zero(static_cast<unsigned long long>(c.steps))];
            const Lanes by = {inverse, inverse};
            depthRed = rises[0] * by, greenBlue = rises[1] * by;
        } else {
            const double n = static_cast<double>(c.steps);
            const Lanes steps = {n, n};
            depthRed = rises[0] / steps, greenBlue = rises[1] / steps;
        }
    }
    const double dz = depthRed[0], step[3] = {depthRed[1], greenBlue[0], greenBlue[1]};
    const double skipped = static_cast<double>(c.skipped);
    const std::size_t i = p.Index(c.xs, y);
    const GouraudSteps s{p.rgb + 3 * i, p.depth + i, c.xs, c.xe - c.xs + 1,
                         z1 + dz * skipped, dz, from[0] + step[0] * skipped, from[1] + step[1] * skipped,
                         from[2] + step[2] * skipped, step[0], step[1], step[2], row};
    if (!g.tame) [[unlikely]]
        return WildGouraudPixels<Stippled>(s, last);
    return GouraudPixels<Stippled, TameFloor>(s, last);
}

// The span on the current picture, its tame depths floored by TameFloor.
template <bool Stippled, class TameFloor>
[[gnu::always_inline]] inline void GouraudSpanWith(int y, int x1, int z1, int x2, int z2) {
    RasterPicture p;
    if (!CurrentRasterPicture(p, true)) return;
    std::uint8_t last[3];
    GouraudCut g;
    if (!CutShownGouraud(p, y, x1, z1, x2, z2, g)) return;
    if (GouraudRun<Stippled, TameFloor>(p, y, g, z1, z2, RasterShadeFrom, RasterShadeTo, last))
        SetRasterColor(last[0], last[1], last[2]);
}

template <bool Stippled>
[[gnu::target("sse4.1")]] void GouraudSpanRounding(int y, int x1, int z1, int x2, int z2) {
    GouraudSpanWith<Stippled, RoundingFloor>(y, x1, z1, x2, z2);
}

template <bool Stippled>
void GouraudSpan(int y, int x1, int z1, int x2, int z2) {
    if (FloorByRoundingNow)
        GouraudSpanRounding<Stippled>(y, x1, z1, x2, z2);
    else
        GouraudSpanWith<Stippled, TruncatingFloor>(y, x1, z1, x2, z2);
}

// Flat depth span on picture p in RasterColor, stippled or not.
void DepthRun(const RasterPicture& p, int y, int x1, int z1, int x2, int z2) {
    SpanCut c;
    if (!CutSpan(p.w, y, p.h, x1, x2, c)) return;
    const double dz = Slope(z1, z2, c.steps);
    FlatRun(p, p.Index(c.xs, y), 1, c.xe - c.xs + 1, z1 + dz * static_cast<double>(c.skipped), dz);
}

// Flat depth column on picture p in RasterColor.
void DepthColumnRun(const RasterPicture& p, int x, int y1, int z1, int y2, int z2) {
    SpanCut c;
    if (!CutSpan(p.h, x, p.w, y1, y2, c)) return;
    const double dz = Slope(z1, z2, c.steps);
    FlatRun(p, p.Index(x, c.xs), static_cast<std::size_t>(p.w), c.xe - c.xs + 1,
            z1 + dz * static_cast<double>(c.skipped), dz);
}

void StippledDepthRun(const RasterPicture& p, int y, int x1, int z1, int x2, int z2) {
    SpanCut c;
    std::uint32_t row = 0;
    if (!CutSpan(p.w, y, p.h, x1, x2, c) || !StippleRow(y, row)) return;
    const double dz = Slope(z1, z2, c.steps);
    double r = z1 + dz * static_cast<double>(c.skipped);
    const std::uint8_t col[3] = {RasterColor[0], RasterColor[1], RasterColor[2]};
    std::size_t i = p.Index(c.xs, y);
    for (int x = c.xs; x <= c.xe; ++x, ++i, r += dz) {
        const std::int32_t z = FloorDepth(r);
        if (MaskBit(row, x) && z >= p.depth[i]) {
            PutColor(p.rgb + 3 * i, col);
            p.depth[i] = z;
        }
    }
}

// ---- Scan fill ----

// The crossing of a row with the edge from vertex a to vertex b at t: its column, rounded.
// Depth and colours are worked out only for the row's two ends (At).
struct Crossing {
    int x;
    int a, b;
    double t;
};

enum class FillKind { Plain, Depth, Gouraud };

// The per-thread lists of the polygon a fill of this kind reads, each reached once a polygon:
// every reach into a per-thread table costs a call. Lists the kind does not read stay null.
struct PolygonLists {
    const std::vector<std::int32_t>* x = nullptr;
    const std::vector<std::int32_t>* y = nullptr;
    const std::vector<std::int32_t>* depth = nullptr;
    const std::vector<double>*red = nullptr, *green = nullptr, *blue = nullptr;

    // Whether every list the kind reads holds n vertices.
    bool Hold(int n) const {
        const auto holds = [n](const auto* list) { return list == nullptr || static_cast<std::size_t>(n) <= list->size(); };
        return n >= 1 && holds(x) && holds(y) && holds(depth) && holds(red) && holds(green) && holds(blue);
    }
};

PolygonLists ListsOf(FillKind kind) {
    PolygonLists l;
    l.x = &PolyPointListA, l.y = &PolyPointListB;
    if (kind != FillKind::Plain) l.depth = &PolyPointListC;
    if (kind == FillKind::Gouraud) l.red = &ScreenPolygonX, l.green = &ScreenPolygonY, l.blue = &ScreenPolygonZ;
    return l;
}

// The polygon's per-vertex depths and colours.
struct PolygonValues {
    const std::int32_t* depth = nullptr;
    const double *red = nullptr, *green = nullptr, *blue = nullptr;
};

PolygonValues ValuesOf(const PolygonLists& l) {
    return {l.depth->data(), l.red ? l.red->data() : nullptr, l.green ? l.green->data() : nullptr,
            l.blue ? l.blue->data() : nullptr};
}

// The depth of a crossing, rounded.
[[gnu::always_inline]] inline int DepthAt(const PolygonValues& v, const Crossing& c) {
    const double t = c.t;
    return RoundToIntInline((1 - t) * v.depth[c.a] + t * v.depth[c.b]);
}

// The colours of a crossing on the 0..255 scale.
[[gnu::always_inline]] inline void ColorsAt(const PolygonValues& v, const Crossing& c, double out[3]) {
    const double t = c.t;
    out[0] = (1 - t) * v.red[c.a] + t * v.red[c.b];
    out[1] = (1 - t) * v.green[c.a] + t * v.green[c.b];
    out[2] = (1 - t) * v.blue[c.a] + t * v.blue[c.b];
}

// The quotients i / n of 0 <= i <= n <= RowsInTable, each the division's own result, in rows by
// n; and those of -i / -n, whose rows differ only at i = 0: the division's -0.
constexpr int RowsInTable = 64;

struct RowFractionTable {
    static constexpr int Size = (RowsInTable + 1) * (RowsInTable + 2) / 2;
    double q[Size], negative[Size];
    RowFractionTable() {
        for (int n = 1; n <= RowsInTable; ++n)
            for (int i = 0; i <= n; ++i) {
                q[Start(n) + i] = static_cast<double>(i) / static_cast<double>(n);
                negative[Start(n) + i] = static_cast<double>(-i) / static_cast<double>(-n);
            }
    }
    static int Start(int n) { return n * (n + 1) / 2; }
    // The quotients i / n of an edge of n rows (n not 0) by |i| = 0, 1, ..., |n|, i and n of one
    // sign or i = 0; null when n is long.
    const double* RowOf(i64 n) const {
        if (n < -RowsInTable || n > RowsInTable) return nullptr;
        return n > 0 ? q + Start(static_cast<int>(n)) : negative + Start(static_cast<int>(-n));
    }
};

const RowFractionTable TheRowFractions;

// An edge of a polygon that crosses rows: from vertex a to vertex b, over rows lo..hi, ya + rows
// the row of b (rows never 0); the columns of its ends; its rows' quotients when it is short.
struct ScanEdge {
    i64 lo, hi, ya, rows;
    double xa, xb;
    int a, b;
    const double* fractions;

    // (double)(y - ya) / (double)rows for a row y of the edge, bit for bit: looked up when the
    // edge is short, so that most crossings divide nothing.
    [[gnu::always_inline]] double FractionAt(i64 y) const {
        const i64 i = y - ya;
        if (fractions == nullptr) return static_cast<double>(i) / static_cast<double>(rows);
        return fractions[i < 0 ? -i : i];
    }
};

// The polygon's edges that cross rows, in the order of the vertices (each from the one before,
// the first from the last); their count.
[[gnu::always_inline]] inline int ScanEdgesOf(int n, const std::int32_t* xs, const std::int32_t* ys, ScanEdge* edges) {
    int count = 0;
    for (int k = 0; k < n; ++k) {
        const int a = k == 0 ? n - 1 : k - 1, b = k;
        const i64 ya = ys[a], yb = ys[b];
        if (ya == yb) continue;
        edges[count++] = {std::min(ya, yb), std::max(ya, yb), ya, yb - ya, static_cast<double>(xs[a]),
                          static_cast<double>(xs[b]), a, b, TheRowFractions.RowOf(yb - ya)};
    }
    return count;
}

// Rows of the polygon, within the slot's ViewRect rows and the picture; for each row the
// smallest and largest crossing (the first found among equals), or false in `found` when no
// edge crosses it.
template <class RowFn>
[[gnu::always_inline]] inline void ScanPolygon(const RasterPicture& p, int n, const PolygonLists& lists, RowFn rowFn) {
    if (!lists.Hold(n)) return;
    const int slot = CurrentViewport;
    if (slot < 0 || slot >= static_cast<int>(ViewRectTop.size()) || slot >= static_cast<int>(ViewRectBottom.size()))
        return;
    const std::int32_t* xs = lists.x->data();
    const std::int32_t* ys = lists.y->data();
    const auto [lo, hi] = std::minmax_element(ys, ys + n);
    const i64 top = std::max<i64>({*lo, ViewRectTop[slot], 0});
    const i64 bottom = std::min<i64>({*hi, ViewRectBottom[slot], p.h - 1});
    if (top > bottom) return;
    constexpr int MostOnStack = 16;
    ScanEdge onStack[MostOnStack];
    std::vector<ScanEdge> many;
    ScanEdge* edges = onStack;
    if (n > MostOnStack) many.resize(static_cast<std::size_t>(n)), edges = many.data();
    const int count = ScanEdgesOf(n, xs, ys, edges);
    Crossing small{}, large{};  // set afresh by each row an edge crosses, read by no other row
    for (i64 y = top; y <= bottom; ++y) {
        bool found = false;
        for (int k = 0; k < count; ++k) {
            const ScanEdge& e = edges[k];
            if (y < e.lo || y > e.hi) continue;
            const double t = e.FractionAt(y);
            const Crossing cr{RoundToIntInline((1 - t) * e.xa + t * e.xb), e.a, e.b, t};
            if (!found) {
                small = large = cr;
                found = true;
            } else if (cr.x < small.x) {
                small = cr;
            } else if (cr.x > large.x) {
                large = cr;
            }
        }
        rowFn(static_cast<int>(y), found, small, large);
    }
}

template <bool Dotted>
void FillPolygonFlat2D(int n) {
    RasterPicture p;
    if (!CurrentRasterPicture(p, false)) return;
    const int slot = CurrentViewport;
    if (slot >= static_cast<int>(ViewRectLeft.size()) || slot >= static_cast<int>(ViewRectRight.size())) return;
    const i64 left = ViewRectLeft[slot], right = ViewRectRight[slot];
    ScanPolygon(p, n, ListsOf(FillKind::Plain), [&](int y, bool found, const Crossing& s, const Crossing& l) {
        i64 smallest = found ? s.x : right + 1, largest = found ? l.x : left - 1;
        largest = std::min(largest, right);
        smallest = std::max(smallest, left);
        if (largest < smallest) return;
        const int a = static_cast<int>(std::clamp<i64>(smallest, INT32_MIN, INT32_MAX));
        const int b = static_cast<int>(std::clamp<i64>(largest, INT32_MIN, INT32_MAX));
        if (Dotted)
            FillSpanDotted2D(y, a, b);
        else
            FillSpan2D(y, a, b);
    });
}

// The columns a row's span may reach inside the slot's ViewRect and the picture: the crossings of
// a triangle's edges lie between its smallest and largest corner column (each is a corner column
// moved less than half a column by rounding, then rounded), so a row with no dotted column in
// lo..hi draws nothing and its crossings need not be found. lo is never negative, nor is a row.
struct DottedReach {
    i64 lo, hi;
    // The rows from y on that hold no dotted column in lo..hi: row y's first dotted column lies
    // (-(lo + y)) & 7 columns right of lo, and one column nearer for each row down, modulo 8.
    i64 RowsWithoutDot(i64 y) const { return std::max<i64>(((-(lo + y)) & 7) - (hi - lo), 0); }
    // Whether every dotted pixel of row y in lo..hi (whose bytes start at `row`) holds colour c
    // already: whatever the row's span, drawing it then leaves the picture as it is. A narrow
    // reach has a dot or two a row; a wide one is not looked at.
    bool DotsHold(const std::uint8_t* row, i64 y, const std::uint8_t* c) const {
        constexpr i64 MostLooked = 24;
        if (hi - lo > MostLooked) return false;
        for (i64 x = lo + ((-(lo + y)) & 7); x <= hi; x += 8) {
            const std::uint8_t* px = row + 3 * x;
            if (px[0] != c[0] || px[1] != c[1] || px[2] != c[2]) return false;
        }
        return true;
    }
};

}  // namespace

DottedArea DottedAreaOf(const RasterPicture& p) {
    const int slot = CurrentViewport;
    if (slot < 0 || slot >= static_cast<int>(ViewRectTop.size()) || slot >= static_cast<int>(ViewRectBottom.size()) ||
        slot >= static_cast<int>(ViewRectLeft.size()) || slot >= static_cast<int>(ViewRectRight.size()))
        return {0, -1, 0, -1};
    return {std::max<i64>(ViewRectTop[slot], 0), std::min<i64>(ViewRectBottom[slot], p.h - 1),
            std::max<i64>(ViewRectLeft[slot], 0), std::min<i64>(ViewRectRight[slot], p.w - 1)};
}

void FillTriangleDottedInto(const RasterPicture& p, const int xs[3], const int ys[3]) {
    FillTriangleDottedInto(p, DottedAreaOf(p), xs, ys);
}

void FillTriangleDottedInto(const RasterPicture& p, const DottedArea& area, const int xs[3], const int ys[3]) {
    constexpr int Reach = 1 << 24;  // corner columns this small keep every crossing between them
    for (int k = 0; k < 3; ++k)
        if (xs[k] < -Reach || xs[k] > Reach) {
            for (int j = 0; j < 3; ++j) PolyPointListA[j] = xs[j], PolyPointListB[j] = ys[j];
            FillPolygonDotted2D(3);
            return;
        }
    const i64 top = std::max<i64>(std::min({ys[0], ys[1], ys[2]}), area.top);
    const i64 bottom = std::min<i64>(std::max({ys[0], ys[1], ys[2]}), area.bottom);
    if (top > bottom) return;
    const i64 left = area.left, right = area.right;
    const DottedReach reach{std::max<i64>(std::min({xs[0], xs[1], xs[2]}), left),
                            std::min<i64>(std::max({xs[0], xs[1], xs[2]}), right)};
    if (reach.lo > reach.hi) return;
    // Most small triangles reach no dotted pixel at all: their edges are not looked at.
    const i64 first = top + reach.RowsWithoutDot(top);
    if (first > bottom) return;
    ScanEdge edges[3];
    int count = -1;  // the edges are set up for the first row that needs its crossings
    for (i64 y = first; y <= bottom; ++y) {
        if (const i64 skip = reach.RowsWithoutDot(y); skip > 0) {
            y += skip - 1;
            continue;
        }
        std::uint8_t* row = p.rgb + 3 * p.Index(0, static_cast<int>(y));
        // Where the wires cross many facets most dots are drawn already; their rows are not worked out.
        if (reach.DotsHold(row, y, RasterColor)) continue;
        if (count < 0) count = ScanEdgesOf(3, xs, ys, edges);
        i64 smallest = right + 1, largest = left - 1;
        bool found = false;
        for (int k = 0; k < count; ++k) {
            const ScanEdge& e = edges[k];
            if (y < e.lo || y > e.hi) continue;
            const double t = e.FractionAt(y);
            const i64 x = RoundToIntInline((1 - t) * e.xa + t * e.xb);
            smallest = found ? std::min(smallest, x) : x;
            largest = found ? std::max(largest, x) : x;
            found = true;
        }
        const i64 a = std::max(smallest, left), b = std::min(largest, right);
        for (i64 x = a + (8 - (a + y) % 8) % 8; x <= b; x += 8) PutColor(row + 3 * x, RasterColor);
    }
}

namespace {

// The depth fills' row: the ends limited to the picture keep the depth and colour of their
// unlimited crossings. The span lies inside p: 0 <= a <= b < p.w, 0 <= y < p.h.
template <class SpanFn>
[[gnu::always_inline]] inline void FillPolygonWithDepthInto(const RasterPicture& p, int n, const PolygonLists& lists,
                                                            SpanFn span) {
    ScanPolygon(p, n, lists, [&](int y, bool found, const Crossing& s, const Crossing& l) __attribute__((always_inline)) {
        if (!found) return;
        const int smallest = std::max(s.x, 0), largest = std::min(l.x, p.w - 1);
        if (largest >= smallest) span(p, y, smallest, s, largest, l);
    });
}

}  // namespace

void DrawRect2D(int x1, int y1, int x2, int y2) {
    RasterPicture p;
    if (CurrentRasterPicture(p, false)) DrawRect2DInto(p, x1, y1, x2, y2);
}

void DrawRect2DInto(const RasterPicture& p, int x1, int y1, int x2, int y2) {
    if (x1 >= 0 && y1 >= 0 && x1 <= x2 && y1 <= y2 && x2 < p.w && y2 < p.h) {
        RectInside(p, x1, y1, x2, y2);
        return;
    }
    Row2D(p, y1, x1, x2);
    Row2D(p, y2, x1, x2);
    if (x1 >= 0 && x1 < p.w) FillColumn2D(p, x1, i64{y1} + 1, i64{y2} - 1);
    if (x2 >= 0 && x2 < p.w) FillColumn2D(p, x2, i64{y1} + 1, i64{y2} - 1);
}

void DrawRectDepth(int left, int top, int right, int bottom, int z) {
    RasterPicture p;
    if (CurrentRasterPicture(p, true)) DrawRectDepthInto(p, left, top, right, bottom, z);
}

namespace {

// The outline of a rectangle wholly inside p, left < right and top < bottom, at the one depth z:
// the pixels of the four runs DrawRectDepthInto would draw (each pixel once), each under the flat
// rule with depth z itself, the floor of a run's depth z + 0 x k.
template <bool Dim>
void RectDepthInside(const RasterPicture& p, int left, int top, int right, int bottom, int z) {
    std::uint8_t q[3];
    QuarterColor(RasterColor, q);
    const std::uint8_t c[3] = {RasterColor[0], RasterColor[1], RasterColor[2]};
    const auto pixel = [&](std::size_t i) { FlatDepthPixel<Dim>(p.rgb + 3 * i, p.depth[i], z, c, q); };
    const std::size_t stride = static_cast<std::size_t>(p.w);
    const std::size_t topLeft = p.Index(left, top), bottomLeft = p.Index(left, bottom);
    const int width = right - left;
    for (int k = 0; k <= width; ++k) pixel(topLeft + k);
    for (int y = top + 1; y <= bottom; ++y) pixel(p.Index(right, y));
    for (int k = 0; k < width; ++k) pixel(bottomLeft + k);
    for (std::size_t i = topLeft + stride; i < bottomLeft; i += stride) pixel(i);
}

}  // namespace

void DrawRectDepthInto(const RasterPicture& p, int left, int top, int right, int bottom, int z) {
    if (left >= 0 && top >= 0 && right < p.w && bottom < p.h && left < right && top < bottom) {
        if (DimHiddenOverlay)
            RectDepthInside<true>(p, left, top, right, bottom, z);
        else
            RectDepthInside<false>(p, left, top, right, bottom, z);
        return;
    }
    const int L = std::clamp(left, 0, p.w - 1), R = std::clamp(right, 0, p.w - 1);
    const int T = std::clamp(top, 0, p.h - 1), B = std::clamp(bottom, 0, p.h - 1);
    if (top >= 0 && top <= p.h - 1) DepthRun(p, top, L, z, R, z);
    if (right >= 0 && right <= p.w - 1 && T < B) DepthColumnRun(p, right, T + 1, z, B, z);
    if (bottom >= 0 && bottom <= p.h - 1 && L < R) DepthRun(p, bottom, L, z, R - 1, z);
    if (left >= 0 && left <= p.w - 1 && T + 1 <= B - 1) DepthColumnRun(p, left, T + 1, z, B - 1, z);
}

void FillRect2D(int x1, int y1, int x2, int y2) {
    RasterPicture p;
    if (!CurrentRasterPicture(p, false)) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::clamp(x1, 0, p.w - 1), x2 = std::clamp(x2, 0, p.w - 1);
    y1 = std::clamp(y1, 0, p.h - 1), y2 = std::clamp(y2, 0, p.h - 1);
    for (int y = y1; y <= y2; ++y) FillRow(p, y, x1, x2);
}

void FillSpan2D(int y, int x1, int x2) {
    RasterPicture p;
    if (CurrentRasterPicture(p, false)) Row2D(p, y, x1, x2);
}

void FillSpanDotted2D(int y, int x1, int x2) {
    RasterPicture p;
    SpanCut c;
    if (!CurrentRasterPicture(p, false) || !CutSpan(p.w, y, p.h, x1, x2, c)) return;
    const int first = c.xs + (8 - (c.xs + y) % 8) % 8;
    for (int x = first; x <= c.xe; x += 8) PutColor(p.rgb + 3 * p.Index(x, y), RasterColor);
}

void FillSpanDepth(int y, int x1, int z1, int x2, int z2) {
    RasterPicture p;
    if (CurrentRasterPicture(p, true)) DepthRun(p, y, x1, z1, x2, z2);
}

void FillColumnDepth(int x, int y1, int z1, int y2, int z2) {
    RasterPicture p;
    if (CurrentRasterPicture(p, true)) DepthColumnRun(p, x, y1, z1, y2, z2);
}

void FillSpanDepthStippled(int y, int x1, int z1, int x2, int z2) {
    RasterPicture p;
    if (CurrentRasterPicture(p, true)) StippledDepthRun(p, y, x1, z1, x2, z2);
}

void FillSpanGouraud(int y, int x1, int z1, int x2, int z2) { GouraudSpan<false>(y, x1, z1, x2, z2); }

void FillSpanGouraudStippled(int y, int x1, int z1, int x2, int z2) { GouraudSpan<true>(y, x1, z1, x2, z2); }

void FillPolygon2D(int n) { FillPolygonFlat2D<false>(n); }

void FillPolygonDotted2D(int n) { FillPolygonFlat2D<true>(n); }

void FillPolygonDepth(int n) {
    RasterPicture p;
    if (CurrentRasterPicture(p, true)) FillPolygonDepthInto(p, n);
}

void FillPolygonDepthInto(const RasterPicture& picture, int n) {
    const bool stippled = StippleOn != 0;
    const PolygonLists lists = ListsOf(FillKind::Depth);
    const PolygonValues v = ValuesOf(lists);
    FillPolygonWithDepthInto(picture, n, lists,
                         [stippled, &v](const RasterPicture& p, int y, int a, const Crossing& s, int b, const Crossing& l) {
                             if (stippled)
                                 StippledDepthRun(p, y, a, DepthAt(v, s), b, DepthAt(v, l));
                             else
                                 DepthRun(p, y, a, DepthAt(v, s), b, DepthAt(v, l));
                         });
}

namespace {

// An opaque span of one pixel, at index i of p, of depth z and the colour of crossing s: what
// GouraudRun draws there, its steps all nothing and its one depth z itself.
[[gnu::always_inline]] inline bool GouraudPixel(const RasterPicture& p, std::size_t i, int z, const PolygonValues& v,
                                                const Crossing& s, std::uint8_t last[3]) {
    if (!(p.depth[i] < z)) return false;
    double colour[3];
    ColorsAt(v, s, colour);
    std::uint8_t* px = p.rgb + 3 * i;
    for (int k = 0; k < 3; ++k) px[k] = last[k] = RasterByteLimitedFirst(colour[k]);
    p.depth[i] = z;
    return true;
}

// The most steps of a short span (ShortGouraudRun): most spans of small facets are a few pixels.
constexpr int MostShortSteps = 7;

// An opaque span of steps + 1 pixels (1 <= steps <= MostShortSteps) from index i of p, its ends'
// depths za and zb and colours those of crossings s and l: what GouraudRun draws there, without
// its set-up for long spans. Its sums are GouraudRun's: each slope the rise divided by the steps
// (GouraudRun's product with 2^-k for 2^k steps is the same quotient), the first pixel's values
// the ends' plus the slope times no skipped pixel, each next one the last plus the slope; a tame
// span's depths floored by TameFloor, others by FloorDepth. The colours are worked out only when
// a pixel is nearer than what is stored.
template <class TameFloor>
[[gnu::always_inline]] inline bool ShortGouraudRun(const RasterPicture& p, std::size_t i, int steps, int za, int zb,
                                                   const PolygonValues& v, const Crossing& s, const Crossing& l,
                                                   std::uint8_t last[3]) {
    const double n = static_cast<double>(steps);
    const double dz = (static_cast<double>(zb) - static_cast<double>(za)) / n;
    std::int32_t z[MostShortSteps + 1];
    bool nearer = false;
    double r = za + dz * 0.0;
    const bool tame = TameSpan(za, zb, steps);
    for (int k = 0; k <= steps; ++k, r += dz) {
        z[k] = tame ? TameFloor::Of(r) : FloorDepth(r);
        nearer |= p.depth[i + k] < z[k];
    }
    if (!nearer) return false;
    double from[3], to[3];
    ColorsAt(v, s, from);
    ColorsAt(v, l, to);
    const Lanes by = {n, n};
    const Lanes stepRedGreen = Lanes{to[0] - from[0], to[1] - from[1]} / by;
    const Lanes stepBlue = Lanes{to[2] - from[2], 0} / by;
    Lanes redGreen = Lanes{from[0], from[1]} + stepRedGreen * 0.0, blue = Lanes{from[2], 0} + stepBlue * 0.0;
    bool wrote = false;
    for (int k = 0; k <= steps; ++k, redGreen += stepRedGreen, blue += stepBlue) {
        if (!(p.depth[i + k] < z[k])) continue;
        const __m128i rg = RasterBytesLimitedFirst(redGreen), b = RasterBytesLimitedFirst(blue);
        std::uint8_t* px = p.rgb + 3 * (i + k);
        px[0] = last[0] = static_cast<std::uint8_t>(_mm_cvtsi128_si32(rg));
        px[1] = last[1] = static_cast<std::uint8_t>(_mm_cvtsi128_si32(_mm_srli_si128(rg, 4)));
        px[2] = last[2] = static_cast<std::uint8_t>(_mm_cvtsi128_si32(b));
        p.depth[i + k] = z[k];
        wrote = true;
    }
    return wrote;
}

// The polygon fill, its tame depths floored by TameFloor. Leaves the last span's ends' colours
// in RasterShadeFrom / RasterShadeTo and the colour of the last pixel drawn in RasterColor. A span
// wholly behind what is drawn is passed over before its colours are worked out; the last span's
// colours are worked out at the end.
template <class TameFloor>
[[gnu::always_inline]] inline void FillGouraudWith(const RasterPicture& held, int n, const PolygonLists& lists,
                                                   const PolygonValues& v) {
    const RasterPicture picture = held;  // a local: the pixels written cannot change its fields
    const bool stippled = StippleOn != 0;
    std::uint8_t last[3];
    bool wrote = false, any = false;
    Crossing lastSmall{}, lastLarge{};
    FillPolygonWithDepthInto(picture, n, lists,
                         [&](const RasterPicture& p, int y, int a, const Crossing& s, int b, const Crossing& l)
                             __attribute__((always_inline)) {
                                 any = true, lastSmall = s, lastLarge = l;
                                 const int za = DepthAt(v, s);
                                 if (a == b && !stippled) {
                                     wrote |= GouraudPixel(p, p.Index(a, y), za, v, s, last);
                                     return;
                                 }
                                 const int zb = DepthAt(v, l);
                                 if (b - a <= MostShortSteps && !stippled) {
                                     wrote |= ShortGouraudRun<TameFloor>(p, p.Index(a, y), b - a, za, zb, v, s, l, last);
                                     return;
                                 }
                                 GouraudCut g;
                                 if (!InsideShownGouraud(p, y, a, za, b, zb, g)) return;
                                 double from[3], to[3];
                                 ColorsAt(v, s, from);
                                 ColorsAt(v, l, to);
                                 if (stippled)
                                     wrote |= GouraudRun<true, TameFloor>(p, y, g, za, zb, from, to, last);
                                 else
                                     wrote |= GouraudRun<false, TameFloor>(p, y, g, za, zb, from, to, last);
                             });
    if (any) {
        ColorsAt(v, lastSmall, RasterShadeFrom);
        ColorsAt(v, lastLarge, RasterShadeTo);
    }
    if (wrote) SetRasterColor(last[0], last[1], last[2]);
}

void FillGouraudTruncating(const RasterPicture& p, int n, const PolygonLists& lists, const PolygonValues& v) {
    FillGouraudWith<TruncatingFloor>(p, n, lists, v);
}

[[gnu::target("sse4.1")]] void FillGouraudRounding(const RasterPicture& p, int n, const PolygonLists& lists,
                                                   const PolygonValues& v) {
    FillGouraudWith<RoundingFloor>(p, n, lists, v);
}

void FillGouraud(const RasterPicture& p, int n, const PolygonLists& lists, const PolygonValues& v) {
    if (FloorByRoundingNow)
        FillGouraudRounding(p, n, lists, v);
    else
        FillGouraudTruncating(p, n, lists, v);
}

}  // namespace

void FillPolygonGouraud(int n) {
    RasterPicture p;
    if (!CurrentRasterPicture(p, true)) return;
    const PolygonLists lists = ListsOf(FillKind::Gouraud);
    FillGouraud(p, n, lists, ValuesOf(lists));
}

void FillPolygonGouraudScaled(const RasterPicture* p, int n, const double (*rgb)[3]) {
    constexpr int MostOnStack = 16;
    const auto scale = [n, rgb](double* red, double* green, double* blue) {
        for (int k = 0; k < n; ++k) red[k] = rgb[k][0] * 255, green[k] = rgb[k][1] * 255, blue[k] = rgb[k][2] * 255;
    };
    if (p != nullptr && n <= MostOnStack) {
        double red[MostOnStack], green[MostOnStack], blue[MostOnStack];
        scale(red, green, blue);
        FillPolygonGouraudInto(*p, n, red, green, blue);
        return;
    }
    auto& red = ScreenPolygonX;  // one reach into each per-thread list
    auto& green = ScreenPolygonY;
    auto& blue = ScreenPolygonZ;
    const std::size_t size = static_cast<std::size_t>(std::max(n, 0));
    for (auto* list : {&red, &green, &blue})
        if (list->size() < size) list->resize(size);
    scale(red.data(), green.data(), blue.data());
    FillPolygonGouraud(n);
}

void FillPolygonGouraudShaded(const RasterPicture* p, int n, void (*shade)(int, double (*)[3])) {
    constexpr int MostOnStack = 16;
    if (n <= MostOnStack) {
        double rgb[MostOnStack][3];
        shade(n, rgb);
        FillPolygonGouraudScaled(p, n, rgb);
        return;
    }
    const std::unique_ptr<double[][3]> rgb(new double[static_cast<std::size_t>(n)][3]);
    shade(n, rgb.get());
    FillPolygonGouraudScaled(p, n, rgb.get());
}

void FillPolygonGouraudInto(const RasterPicture& p, int n, const double* red, const double* green, const double* blue) {
    PolygonLists lists = ListsOf(FillKind::Depth);  // the colours are the caller's
    const PolygonValues v{lists.depth->data(), red, green, blue};
    FillGouraud(p, n, lists, v);
}
