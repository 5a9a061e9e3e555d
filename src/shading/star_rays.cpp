/*
 * A star is drawn as a fan of tapered rays whose brightness fades from the centre towards the tips
 * and sides. DrawStarRays places centre, tip and base points, DrawStarRayHalf cuts each half ray
 * into triangles, and a triangle is clipped, projected and scanned span by span into the glow
 * layer. The stages pass their data through shared arrays, so corner intensities must be set
 * before clipping and clipping must come before filling; the next triangle overwrites what the
 * last one left there.
 */
#include "shading/star_rays.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "desk/viewport_layout.h"
#include "environment/environment_editors.h"
#include "model/seeded_random.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "shading/shading_tables.h"
#include "ui/vector_angles.h"
#include "viewport/camera_lines.h"
#include "viewport/camera_space.h"
#include "viewport/facet_project.h"
#include "viewport/facet_spans.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;
// Ends the doubling of rays early: a count of 255 reaches 65280 rays in pass 9, and pass 10 with
// 130560 is not drawn.
constexpr std::int64_t kMostRaysPerPass = 65536;

struct Point3 {
    double x, y, z;
};

Point3 Slot(int k) { return {StarRayPoints(k, 0), StarRayPoints(k, 1), StarRayPoints(k, 2)}; }

void SetSlot(int k, const Point3& p) {
    StarRayPoints(k, 0) = p.x, StarRayPoints(k, 1) = p.y, StarRayPoints(k, 2) = p.z;
}

// C + d (cos a, sin a, 0), a in degrees.
Point3 AroundCentre(const Point3& c, double d, double a) {
    return {c.x + d * std::cos(a * kDegree), c.y + d * std::sin(a * kDegree), c.z};
}

bool StopAsked() { return CancelMark == "Q"; }

// One triangle of slots a, b, c with the corner intensities ia, ib, ic, filled when it survives.
void DrawEffectTriangle(int a, int b, int c, double ia, double ib, double ic, bool byRows) {
    EffectTriangleIntensity[0] = ia, EffectTriangleIntensity[1] = ib, EffectTriangleIntensity[2] = ic;
    int n = 0;
    ClipProjectEffectTriangle(a, b, c, n);
    if (n < 3) return;
    if (byRows)
        FillRayPolygonByRows();
    else
        FillRayPolygonByColumns();
}

// The polygon seen along one axis: `major` the coordinate the scan steps through (rows for the
// row fill), `minor` the one a span runs along; `minorLimit` is that axis's picture size.
struct ScanAxes {
    const std::vector<std::int32_t>& major;
    const std::vector<std::int32_t>& minor;
    int minorLimit;
};

// Keeps the outermost crossings of the scan line with the edges, which is enough for a convex
// polygon. An edge from row 10, column 20, intensity 1 to row 14, column 28, intensity 0 gives
// column 22 and intensity 0.75 at row 11.
RaySpan SpanOfPolygon(const ScanAxes& ax, int at) {
    RaySpan s;
    s.left = ax.minorLimit, s.right = -ax.minorLimit;
    const int n = PolygonVertexCount;
    for (int e = 0; e < n; ++e) {
        const int p = e == 0 ? n - 1 : e - 1, q = e;
        const std::int32_t mp = ax.major[p], mq = ax.major[q];
        // An edge parallel to the scan line would divide by zero; its ends still count through the
        // neighbouring edges.
        if (mp == mq || at < std::min(mp, mq) || at > std::max(mp, mq)) continue;
        const double r = static_cast<double>(at - mp) / (mq - mp);
        const double v = ax.minor[p] * (1 - r) + ax.minor[q] * r;
        const double i = ScreenPolygonX[p] * (1 - r) + ScreenPolygonX[q] * r;
        if (v < s.left) s.left = v, s.leftIntensity = i;
        if (v > s.right) s.right = v, s.rightIntensity = i;
    }
    return s;
}

// Raises the layer pixel to intensity i x coverage (x 255, limited to 0..255) unless it is full.
void RaiseGlow(int column, int row, double intensity) {
    // Taking the larger value instead of a sum keeps edges shared by two triangles from showing as
    // bright lines, though their pixels are drawn twice.
    std::uint8_t& g = GlowLayer(column, row);
    if (g == 255) return;
    const double v = std::clamp(intensity * 255, 0.0, 255.0);
    const auto b = static_cast<std::uint8_t>(RoundToInt32(v));
    if (b > g) g = b;
}

// One span at `at` along the major axis: soft ends weighted by how much of the end pixel it
// covers, the intensity running from the left end to the right.
void FillSpan(const RaySpan& s, int at, int minorLimit, bool rows) {
    const double step = s.right > s.left ? (s.rightIntensity - s.leftIntensity) / (s.right - s.left) : 0;
    // Ends at 10.75 and 13.25 give pixels 10 to 14: the two end pixels weigh 2 x 0.25 = 0.5, those
    // between count fully.
    const double fl = s.left - std::floor(s.left), fr = s.right - std::floor(s.right);
    const int x0 = static_cast<int>(std::floor(s.left));
    int x1 = fr != 0 ? static_cast<int>(std::floor(s.right + 1)) : RoundToInt32(s.right);
    x1 = std::min(x1, minorLimit - 1);
    double i = s.leftIntensity;
    for (int x = x0; x <= x1; ++x) {
        if (x >= 0) {
            double cover = 1;
            if (x == x0 && fl != 0)
                cover = std::min(1.0, 2 * (1 - fl));
            else if (x == x1 && fr != 0)
                cover = std::min(1.0, 2 * fr);
            if (rows)
                RaiseGlow(x, at, i * cover);
            else
                RaiseGlow(at, x, i * cover);
        }
        // Partial steps at the soft ends bring the intensity exactly to the right end's value.
        // When the end pixels are neighbours, as for 10.3 to 10.8, a partial step could overshoot,
        // so the right value is taken directly.
        if (x == x0 && fl != 0)
            i = x0 + 1 == x1 ? s.rightIntensity : i + (1 - fl) * step;
        else if (x1 == x + 1 && fr != 0)
            i += fr * step;
        else
            i += step;
    }
}

// The layer is dimensioned for the picture being drawn.
bool GlowLayerReady() { return GlowLayer.Upper(0) >= ImageWidth - 1 && GlowLayer.Upper(1) >= ImageHeight - 1; }

// Every row (or column) from `first` to `last`, then the progress report.
void FillPolygon(int first, int last, bool rows) {
    for (int at = std::max(0, first); at <= last; ++at) {
        if (rows)
            FillSpan(RowSpanOfPolygon(at), at, ImageWidth, true);
        else
            FillSpan(ColumnSpanOfPolygon(at), at, ImageHeight, false);
    }
    if (LightEffectPreviewMode == 0) UpdateRenderProgress(0);
}

}  // namespace

void DrawStarRays(std::int16_t size, std::uint8_t count, std::uint8_t iterations, std::int16_t randomOn,
                  std::uint8_t seed, std::uint8_t widthPercent, std::int16_t angle, double x, double y, double z) {
    if (count == 0) return;  // no rays: 360 / 0 would give no step
    if (randomOn != 0) SeedRandom(seed);
    const Point3 centre{x, y, z};
    const double wf = widthPercent / 100.0;
    const double width = wf * size / 2;
    const double first = angle + 90.0;
    double length = size / 2.0;
    std::int64_t n = count;  // doubles per pass: wider than the byte it starts from
    double offset = 0;
    SetSlot(0, centre);
    for (int pass = 0; pass <= iterations && n <= kMostRaysPerPass; ++pass) {
        const double step = 360.0 / static_cast<double>(n), half = step / 2;
        offset = pass == 0 ? step : offset / 2;
        double theta = pass == 0 ? first : first + offset;
        for (std::int64_t j = 1; j <= n; ++j, theta += step) {
            double a = theta, len = length, w = width;
            if (randomOn != 0) {
                // The three draws per ray must keep their order, or the same seed gives a
                // different star. The angle moves by up to 7.5 percent of theta itself, so 6.75
                // degrees at 90.
                a = theta + (RandomUnit() - 0.5) * theta * 0.15;
                len = (0.9 + 0.2 * RandomUnit()) * length;
                w = std::max(0.1, (0.9 + 0.2 * RandomUnit()) * width);
            }
            const double steep = std::abs(std::cos(a * kDegree));
            SetSlot(1, AroundCentre(centre, len, a));
            // Slot 2 is overwritten ray by ray, so the pass's first base point is also kept in
            // slot 4.
            if (j == 1) {
                SetSlot(2, AroundCentre(centre, w, a - half));
                SetSlot(4, Slot(2));
            }
            DrawStarRayHalf(wf, steep);
            // The base point after this ray is also the one before the next, so neighbouring rays
            // join even when jittered; the last ray returns to the saved point.
            SetSlot(2, j == n ? Slot(4) : AroundCentre(centre, w, a + half));
            if (!StopAsked()) DrawStarRayHalf(wf, steep);
            if (StopAsked()) break;
        }
        if (StopAsked()) return;
        if (pass > 0) n *= 2;
        length *= 0.94;
    }
}

// Slots 5 and 7 lie equally far from the centre, on the base line and on the ray's axis; slot 6 is
// slot 5 moved along the axis by the remaining length. For size 200 and 20 percent width in pass 0
// without jitter, the base point lies at 20, k is 0.1, both inner points lie at 2, and g is 1.33 -
// 2 / 100 = 1.31.
void DrawStarRayHalf(double widthFactor, double steepness) {
    const Point3 c = Slot(0), t = Slot(1), b = Slot(2);
    const double k = std::max(0.01, 0.3 - widthFactor);
    const Point3 p5{c.x + k * (b.x - c.x), c.y + k * (b.y - c.y), c.z + k * (b.z - c.z)};
    const double o = std::hypot(p5.x - c.x, p5.y - c.y, p5.z - c.z);
    const double v = std::hypot(t.x - c.x, t.y - c.y, t.z - c.z);
    if (!(v > 0)) return;  // a ray without length has no direction
    const Point3 u{(t.x - c.x) / v, (t.y - c.y) / v, (t.z - c.z) / v};
    const Point3 p7{c.x + o * u.x, c.y + o * u.y, c.z + o * u.z};
    const Point3 p6{p5.x + t.x - p7.x, p5.y + t.y - p7.y, p5.z + t.z - p7.z};
    SetSlot(5, p5), SetSlot(6, p6), SetSlot(7, p7);
    const double g = 1.33 - o / v;
    // 0.7071 is the cosine of 45 degrees: a ray nearer the vertical is filled by rows, so the
    // spans cut across it and their soft ends smooth its long sides.
    const bool byRows = steepness < 0.7071;
    DrawEffectTriangle(0, 5, 7, 1.33, g, g, byRows);
    DrawEffectTriangle(5, 2, 6, g, 0, 0, byRows);
    DrawEffectTriangle(7, 5, 6, g, g, 0, byRows);
    DrawEffectTriangle(7, 6, 1, g, 0, 0, byRows);
}

void ClipProjectEffectTriangle(int a, int b, int c, int& n) {
    const int slots[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        ClipListX[k] = StarRayPoints(slots[k], 0);
        ClipListY[k] = StarRayPoints(slots[k], 1);
        ClipListZ[k] = StarRayPoints(slots[k], 2);
        ClipIntensity[k] = EffectTriangleIntensity[k];
    }
    ClipPointCount = 3;
    n = 0;
    // Each plane works on the output of the one before. A convex polygon gains at most one corner
    // per plane, so 3 corners become at most 8, within the 9 entries of the intensity lists.
    for (int p = 1; p <= 5; ++p) {
        ClipOutCount = 0;
        const int m = ClipPointCount;
        for (int i = 0; i < m; ++i) ClipEffectEdge(p, i, i + 1 < m ? i + 1 : 0);
        if (ClipOutCount < 3) {
            PolygonVertexCount = 0;
            return;
        }
        for (int k = 0; k < ClipOutCount; ++k) {
            ClipListX[k] = ClipListX2[k], ClipListY[k] = ClipListY2[k], ClipListZ[k] = ClipListZ2[k];
            ClipIntensity[k] = ClipIntensity2[k];
        }
        ClipPointCount = ClipOutCount;
    }
    n = ClipPointCount;
    const std::int32_t right = ViewRectRight[0], bottom = ViewRectBottom[0];
    for (int k = 0; k < n; ++k) {
        const double s = FocalFactor / ClipListZ[k];
        const std::int32_t col = RoundToInt32(ClipListX[k] * s) + ProjCenterX;
        const std::int32_t row = ProjCenterY - RoundToInt32(ClipListY[k] * s);
        // The inner maximum keeps the upper limit from falling below 0, which std::clamp does not
        // allow.
        PolyPointListA[k] = std::clamp(col, 0, std::max(right, 0));
        PolyPointListB[k] = std::clamp(row, 0, std::max(bottom, 0));
        ScreenPolygonX[k] = ClipIntensity[k];
    }
    PolygonVertexCount = static_cast<std::int16_t>(n);
}

void ClipEffectEdge(int plane, int from, int to) {
    EdgeABX = ClipListX[from], EdgeABY = ClipListY[from], EdgeABZ = ClipListZ[from];
    EdgeACX = ClipListX[to], EdgeACY = ClipListY[to], EdgeACZ = ClipListZ[to];
    const bool fromIn = TestViewClipPlane(plane, EdgeABX, EdgeABY, EdgeABZ) == 0;
    const bool toIn = TestViewClipPlane(plane, EdgeACX, EdgeACY, EdgeACZ) == 0;
    if (fromIn) {
        const int o = ClipOutCount++;
        ClipListX2[o] = EdgeABX, ClipListY2[o] = EdgeABY, ClipListZ2[o] = EdgeABZ;
        ClipIntensity2[o] = ClipIntensity[from];
    }
    if (fromIn == toIn) return;
    RayParam = 0;
    ComputeLineDirection(plane);  // one end on each side: the edge is not parallel to the plane
    const double t = RayParam;
    const int o = ClipOutCount++;
    ClipListX2[o] = BoxAxis3X, ClipListY2[o] = BoxAxis3Y, ClipListZ2[o] = BoxAxis3Z;
    ClipIntensity2[o] = (1 - t) * ClipIntensity[from] + t * ClipIntensity[to];
}

RaySpan RowSpanOfPolygon(int y) { return SpanOfPolygon({PolyPointListB, PolyPointListA, ImageWidth}, y); }

RaySpan ColumnSpanOfPolygon(int x) { return SpanOfPolygon({PolyPointListA, PolyPointListB, ImageHeight}, x); }

void FillRayPolygonByRows() {
    // Spans are limited by the picture and not by the layer, so a layer smaller than the picture
    // gets nothing drawn.
    if (!GlowLayerReady()) return;
    PolygonRowRange(PolygonVertexCount);
    FillPolygon(FacetFirstRow, std::min<int>(FacetLastRow, ImageHeight - 1), true);
}

void FillRayPolygonByColumns() {
    if (!GlowLayerReady()) return;
    PolygonScreenExtent(PolygonVertexCount);
    FillPolygon(SpanLeft, std::min<int>(SpanRight, ImageWidth - 1), false);
}
