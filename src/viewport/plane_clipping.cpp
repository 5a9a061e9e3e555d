/*
 * Cuts lines and triangles down to what can be drawn: lines to the world limit or to the client
 * rectangle of CurrentViewport, triangles to that rectangle only. Line functions work on 64-bit
 * copies of their arguments, with intersections rounded from exact quotients. Triangles pass
 * through shared tables: the caller puts the corners in the PolyPointList tables, PolyClip cuts
 * them side by side through the ClipOut tables, and the result ends up where the corners were.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "desk/viewport_layout.h"
#include "model/scene_tables.h"
#include "platform/gfx/dc.h"
#include "viewport/exact_round.h"
#include "viewport/plane_view.h"
#include "viewport/viewport_settings.h"

namespace {

using i64 = std::int64_t;

// Coordinates far beyond any screen are held within +-2^61, so that differences and products of
// two of them never overflow.
constexpr i64 kFar = i64{1} << 61;

i64 Limit(i64 v) { return std::clamp(v, -kFar, kFar); }

// rnd(a b / c) and rnd(s + a b / c), exact.
i64 Interp(i64 a, i64 b, i64 c) { return Limit(RoundQuotient(static_cast<WideInt>(a) * b, c)); }
// Puts s over the denominator c, so the whole sum is rounded once instead of a rounded step being
// added to s. c must not be 0, which the callers ensure by comparing the two ends first.
i64 InterpFrom(i64 s, i64 a, i64 b, i64 c) {
    return Limit(RoundQuotient(static_cast<WideInt>(s) * c + static_cast<WideInt>(a) * b, c));
}

// Saturates at the 32-bit limits instead of wrapping round, so a far point stays on its own side.
std::int32_t ToInt32(i64 v) { return static_cast<std::int32_t>(std::clamp<i64>(v, INT32_MIN, INT32_MAX)); }

// Says on which side of 0..hi a value lies, both ends included: for hi = 99, -1 gives -1, 0 and 99
// give 0, and 100 gives 1.
int Code(i64 v, i64 hi) { return v < 0 ? -1 : (v > hi ? 1 : 0); }

// Yields the last pixel column and row rather than the size, so a client area of width or height 0
// gives -1 and is refused.
bool ClientLimits(i64& w, i64& h) {
    if (CurrentViewport < 0 || CurrentViewport >= static_cast<int>(ViewportRecordTable.size())) return false;
    w = ViewportRecordTable[CurrentViewport].ClientWidth - i64{1};
    h = ViewportRecordTable[CurrentViewport].ClientHeight - i64{1};
    return w >= 0 && h >= 0;
}

// The 2-D line clip; z1/z2 (may be null) follow the interpolated coordinate.
bool ClipSegment(i64 W, i64 H, i64& x1, i64& y1, i64& x2, i64& y2, i64* z1, i64* z2) {
    int cx1 = Code(x1, W), cy1 = Code(y1, H), cx2 = Code(x2, W);
    const int cy2 = Code(y2, H);
    // Both ends beyond the same side means that no part of the line can be inside.
    if ((cx1 == cx2 && cx1 != 0) || (cy1 == cy2 && cy1 != 0)) return false;
    i64 zs = z1 ? *z1 : 0, ze = z2 ? *z2 : 0;
    // Moves the first end onto a horizontal side, then a vertical one, and afterwards the second
    // end likewise. With W = H = 99, the line (-100, 0) to (100, 100) first becomes (0, 50) to
    // (100, 100), then (0, 50) to (98, 99). The inequality tests keep the divisors from being 0.
    if (cy1 != 0 && y2 != y1) {
        const i64 m = cy1 > 0 ? H : 0;
        zs += Interp(ze - zs, m - y1, y2 - y1);
        x1 += Interp(x2 - x1, m - y1, y2 - y1);
        x1 = Limit(x1);
        y1 = m;
        // The move changed x1, so its side must be found again before the vertical step.
        cx1 = Code(x1, W);
    }
    if (cx1 != 0 && x2 != x1) {
        const i64 m = cx1 > 0 ? W : 0;
        zs += Interp(ze - zs, m - x1, x2 - x1);
        y1 = Limit(y1 + Interp(y2 - y1, m - x1, x2 - x1));
        x1 = m;
    }
    if (cy2 != 0 && y2 != y1) {
        const i64 m = cy2 > 0 ? H : 0;
        ze = zs + Interp(ze - zs, m - y1, y2 - y1);
        x2 = InterpFrom(x1, x2 - x1, m - y1, y2 - y1);
        y2 = m;
        cx2 = Code(x2, W);
    }
    if (cx2 != 0 && x2 != x1) {
        const i64 m = cx2 > 0 ? W : 0;
        ze = zs + Interp(ze - zs, m - x1, x2 - x1);
        y2 = InterpFrom(y1, y2 - y1, m - x1, x2 - x1);
        x2 = m;
    }
    if (z1) *z1 = Limit(zs);
    if (z2) *z2 = Limit(ze);
    // A line that passes outside a corner collapses to one point and is dropped here: with W = H =
    // 99, (-100, 50) to (50, -100) leaves both ends at (0, -50). A line that is a single point
    // from the start is refused too.
    if (x1 == x2 && y1 == y2) return false;
    x1 = std::clamp<i64>(x1, 0, W), x2 = std::clamp<i64>(x2, 0, W);
    y1 = std::clamp<i64>(y1, 0, H), y2 = std::clamp<i64>(y2, 0, H);
    return true;
}

// ---- Polygon clipping against one side of the client rectangle ----

struct Side {
    bool vertical;  // x = m (right, left) or y = m (bottom, top)
    bool above;     // outside beyond m (right, bottom) or below it (left, top)
    i64 m;
};

// A point exactly on the side counts as inside, so it is kept without an extra crossing point.
bool Inside(const Side& s, i64 x, i64 y) {
    const i64 v = s.vertical ? x : y;
    return s.above ? v <= s.m : v >= s.m;
}

// Clips the polygon in the PolyPointList tables one side at a time. depth adds the C list, values
// adds the ClipList coordinates and the three values per vertex, and capacity bounds the writes to
// the output tables.
struct PolyClip {
    bool depth, values;
    int capacity;

    void Keep(int k) {
        // Once the tables are full, further points are dropped rather than written past the end.
        if (ClipOutCount >= capacity) return;
        const int o = ClipOutCount++;
        ClipOutX[o] = PolyPointListA[k];
        ClipOutY[o] = PolyPointListB[k];
        if (depth) ClipOutDepth[o] = PolyPointListC[k];
        if (values) {
            ClipListX2[o] = ClipListX[k], ClipListY2[o] = ClipListY[k], ClipListZ2[o] = ClipListZ[k];
            for (int c = 0; c < 3; ++c) ClipVertexValuesB(o, c) = ClipVertexValuesA(k, c);
        }
    }

    // Adds the point where edge a to b meets the side. Run calls it only when one end is inside
    // and the other is not, so the divisor is not 0. From x = 50 to x = 150 with m = 99, t is
    // 0.49, and depth and values are blended by that fraction.
    void Cross(const Side& s, int a, int b) {
        if (ClipOutCount >= capacity) return;
        const i64 xs = PolyPointListA[a], ys = PolyPointListB[a], xe = PolyPointListA[b], ye = PolyPointListB[b];
        const int o = ClipOutCount++;
        double t;
        if (s.vertical) {
            ClipOutX[o] = ToInt32(s.m);
            ClipOutY[o] = ToInt32(ys + Interp(ye - ys, s.m - xs, xe - xs));
            t = static_cast<double>(s.m - xs) / static_cast<double>(xe - xs);
        } else {
            ClipOutX[o] = ToInt32(xs + Interp(xe - xs, s.m - ys, ye - ys));
            ClipOutY[o] = ToInt32(s.m);
            t = static_cast<double>(s.m - ys) / static_cast<double>(ye - ys);
        }
        if (depth) {
            const double zs = PolyPointListC[a], ze = PolyPointListC[b];
            ClipOutDepth[o] = RoundToInt(zs + RoundToInt((ze - zs) * t));
        }
        if (values) {
            auto mix = [t](double u, double v) { return (1 - t) * u + t * v; };
            ClipListX2[o] = mix(ClipListX[a], ClipListX[b]);
            ClipListY2[o] = mix(ClipListY[a], ClipListY[b]);
            ClipListZ2[o] = mix(ClipListZ[a], ClipListZ[b]);
            for (int c = 0; c < 3; ++c) ClipVertexValuesB(o, c) = mix(ClipVertexValuesA(a, c), ClipVertexValuesA(b, c));
        }
    }

    // Makes this side's result the input of the next side.
    void CopyBack() {
        for (int k = 0; k < ClipOutCount; ++k) {
            PolyPointListA[k] = ClipOutX[k];
            PolyPointListB[k] = ClipOutY[k];
            if (depth) PolyPointListC[k] = ClipOutDepth[k];
            if (values) {
                ClipListX[k] = ClipListX2[k], ClipListY[k] = ClipListY2[k], ClipListZ[k] = ClipListZ2[k];
                for (int c = 0; c < 3; ++c) ClipVertexValuesA(k, c) = ClipVertexValuesB(k, c);
            }
        }
    }

    int Run() {
        i64 W, H;
        ClipPointCount = 3;
        if (!ClientLimits(W, H) || capacity < 3) return 0;
        const Side sides[4] = {{true, true, W}, {false, true, H}, {true, false, 0}, {false, false, 0}};
        int count = 3;
        for (const Side& s : sides) {
            ClipOutCount = 0;
            for (int k = 0; k < count; ++k) {
                // The edge after the last point leads back to point 0 and closes the polygon.
                const int e = k + 1 < count ? k + 1 : 0;
                const bool in = Inside(s, PolyPointListA[k], PolyPointListB[k]);
                const bool endIn = Inside(s, PolyPointListA[e], PolyPointListB[e]);
                if (in) Keep(k);
                // Keeping before crossing preserves the order of the outline. A triangle with one
                // corner cut off comes out with 4 points.
                if (in != endIn) Cross(s, k, e);
            }
            // Fewer than three points enclose no area, so the remaining sides are skipped.
            if (ClipOutCount < 3) {
                ClipPointCount = 0;
                return 0;
            }
            CopyBack();
            count = ClipOutCount;
            ClipPointCount = static_cast<std::int16_t>(count);
        }
        return count;
    }
};

// The smallest of the tables in use sets the limit, so one index is valid in all of them. Value
// tables without columns 0..2 give capacity 0, which makes Run return 0.
int ListCapacity(bool depth, bool values) {
    std::size_t cap = std::min<std::size_t>({std::size(ClipOutX), PolyPointListA.size(), PolyPointListB.size()});
    if (depth) cap = std::min(cap, PolyPointListC.size());
    if (values) {
        for (const auto* v : {&ClipListX, &ClipListY, &ClipListZ, &ClipListX2, &ClipListY2, &ClipListZ2})
            cap = std::min(cap, v->size());
        cap = std::min<std::size_t>(cap, static_cast<std::size_t>(ClipVertexValuesA.Upper(0) + 1));
        cap = std::min<std::size_t>(cap, static_cast<std::size_t>(ClipVertexValuesB.Upper(0) + 1));
        if (ClipVertexValuesA.Upper(1) < 2 || ClipVertexValuesB.Upper(1) < 2) cap = 0;
    }
    return static_cast<int>(cap);
}

}  // namespace

// Takes the same four steps as ClipSegment, but against -L..L on both axes, and it also accepts a
// line that shrinks to a point. With L = 1000, (0, 0) to (2000, 500) ends at (1000, 250). The
// codes are -1 or 1 when a side is crossed, so code * L is the coordinate of that side.
bool ClipToWorldLimit(i64& x1, i64& y1, i64& x2, i64& y2) {
    const i64 L = WorldLimit > 0 ? WorldLimit : 8388608;
    auto code = [L](i64 v) { return v > L ? 1 : (v < -L ? -1 : 0); };
    x1 = Limit(x1), y1 = Limit(y1), x2 = Limit(x2), y2 = Limit(y2);
    int cx1 = code(x1), cx2 = code(x2);
    const int cy1 = code(y1), cy2 = code(y2);
    if ((cx1 == cx2 && cx1 != 0) || (cy1 == cy2 && cy1 != 0)) return false;
    if (cy1 != 0 && y2 != y1) {
        x1 = Limit(x1 + Interp(x2 - x1, cy1 * L - y1, y2 - y1));
        y1 = cy1 * L;
        cx1 = code(x1);
    }
    if (cx1 != 0 && x2 != x1) {
        y1 = Limit(y1 + Interp(y2 - y1, cx1 * L - x1, x2 - x1));
        x1 = cx1 * L;
    }
    if (cy2 != 0 && y2 != y1) {
        x2 = InterpFrom(x1, x2 - x1, cy2 * L - y1, y2 - y1);
        y2 = cy2 * L;
        cx2 = code(x2);
    }
    if (cx2 != 0 && x2 != x1) {
        y2 = InterpFrom(y1, y2 - y1, cx2 * L - x1, x2 - x1);
        x2 = cx2 * L;
    }
    return true;
}

void DrawClippedWorldLine(int x1, int y1, int x2, int y2) {
    if (!DrawDC) return;
    i64 a = x1, b = y1, c = x2, d = y2;
    if (!ClipToWorldLimit(a, b, c, d)) return;
    // A line that passes the limit's corner diagonally can keep an end beyond it.
    const i64 L = WorldLimit > 0 ? WorldLimit : 8388608;
    auto lim = [L](i64 v) { return static_cast<int>(std::clamp(v, -L, L)); };
    DrawDC->MoveTo(lim(a), lim(b));
    DrawDC->LineTo(lim(c), lim(d));
}

// The arguments are written only on success; after false they still hold the caller's values.
bool ClipLineToView(int& x1, int& y1, int& x2, int& y2) {
    i64 W, H;
    if (!ClientLimits(W, H)) return false;
    i64 a = x1, b = y1, c = x2, d = y2;
    if (!ClipSegment(W, H, a, b, c, d, nullptr, nullptr)) return false;
    x1 = ToInt32(a), y1 = ToInt32(b), x2 = ToInt32(c), y2 = ToInt32(d);
    return true;
}

bool ClipLineToViewWithDepth(int& x1, int& y1, int& z1, int& x2, int& y2, int& z2) {
    i64 W, H;
    if (!ClientLimits(W, H)) return false;
    i64 a = x1, b = y1, c = x2, d = y2, za = z1, zb = z2;
    if (!ClipSegment(W, H, a, b, c, d, &za, &zb)) return false;
    x1 = ToInt32(a), y1 = ToInt32(b), x2 = ToInt32(c), y2 = ToInt32(d);
    z1 = ToInt32(za), z2 = ToInt32(zb);
    return true;
}

// Expects the corners in entries 0..2 of PolyPointListA and PolyPointListB, and returns the number
// of points left there, 0 when nothing remains.
int ClipTriangleToView() {
    PolyClip clip{false, false, ListCapacity(false, false)};
    return clip.Run();
}

int ClipPolygonToViewWithDepth() {
    // With ClipCarriesValues set, the ClipList coordinates and ClipVertexValuesA must be filled
    // for the three corners as well, because they are cut along with the points.
    const bool values = ClipCarriesValues != 0;
    PolyClip clip{true, values, ListCapacity(true, values)};
    return clip.Run();
}
