#include "generators/tube_path.h"

#include <cmath>
#include <cstdint>

#include "generators/builder_state.h"
#include "generators/generator_services.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "generators/profile_tools.h"
#include "model/capacity.h"
#include "model/object_bounds.h"
#include "model/scene_tables.h"
#include "ui/messages.h"
#include "ui/vector_angles.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kSmoothAngle = 80.0f;

struct Vec2 {
    double x, y;
};

// Path point i, 1-based.
Vec2 PathPoint(int i) { return {ProfileX[i], ProfileY[i]}; }
double AngleTo(Vec2 from, Vec2 to) { return AngleOfVector(to.x - from.x, to.y - from.y); }

// The cutting plane m . p = c (m in the x-y plane), the corner the ring is scaled about, and the
// direction of travel onto it.
struct Cut {
    Vec2 m, corner, d;
    double c;
    bool keepZ;  // the closing ring keeps its z when scaled
};

// The plane through `corner` that halves the angle between the rays to `back` and `ahead`.
Cut MitreCut(Vec2 back, Vec2 corner, Vec2 ahead) {
    const double a1 = AngleTo(corner, back), a2 = AngleTo(corner, ahead);
    const double alpha = a1 + (a2 - a1) / 2 - kPi / 2;
    Cut cut{};
    cut.m = {std::cos(alpha), std::sin(alpha)};
    cut.corner = corner;
    cut.c = cut.m.x * corner.x + cut.m.y * corner.y;
    return cut;
}

// The cut at the end of segment s (from P(s) on) of a path of N points.
Cut CutAfterSegment(int s, int count, bool open) {
    Cut cut{};
    if (s < count - 1 || (s == count - 1 && !open)) {
        const Vec2 ahead = s == count - 1 ? PathPoint(1) : PathPoint(s + 2);
        cut = MitreCut(PathPoint(s), PathPoint(s + 1), ahead);
    } else if (s == count) {
        cut = MitreCut(PathPoint(count), PathPoint(1), PathPoint(2));
        cut.keepZ = true;
    } else {
        const Vec2 last = PathPoint(count), before = PathPoint(count - 1);
        cut.m = {before.x - last.x, before.y - last.y};
        cut.corner = last;
        cut.c = cut.m.x * last.x + cut.m.y * last.y;
    }
    const Vec2 to = s == count ? PathPoint(1) : PathPoint(s + 1), from = PathPoint(s);
    cut.d = {to.x - from.x, to.y - from.y};
    return cut;
}

// Ring 0: the circle of radius R about P1 in the plane perpendicular to the first segment, its
// first point at z = +R.
void WriteFirstRing(std::int32_t first, int sides) {
    const double r = TubeRadius, step = 2 * kPi / sides;
    const Vec2 p1 = PathPoint(1);
    const double phi = AngleTo(p1, PathPoint(2));
    for (int k = 0; k < sides; ++k) {
        const double u = r * std::sin(-k * step);
        PointX[first + k] = p1.x + u * std::sin(-phi);
        PointY[first + k] = p1.y + u * std::cos(-phi);
        PointZ[first + k] = r * std::cos(k * step);
    }
}

// Carries ring `from` along the cut's direction onto its plane into ring `to`, scaled by
// PathScale about the corner. False when the direction runs along the plane.
bool CarryRing(const Cut& cut, std::int32_t from, std::int32_t to, int sides) {
    const double md = cut.m.x * cut.d.x + cut.m.y * cut.d.y;
    if (std::fabs(md) < 0.000001) return false;
    const double f = PathScale;
    for (int k = 0; k < sides; ++k) {
        const double qx = PointX[from + k], qy = PointY[from + k];
        const double t = (cut.c - (cut.m.x * qx + cut.m.y * qy)) / md;
        double x = qx + t * cut.d.x, y = qy + t * cut.d.y, z = PointZ[from + k];
        if (f != 1) {
            x = cut.corner.x + (x - cut.corner.x) * f;
            y = cut.corner.y + (y - cut.corner.y) * f;
            if (!cut.keepZ) z *= f;
        }
        PointX[to + k] = x, PointY[to + k] = y, PointZ[to + k] = z;
    }
    return true;
}

bool WriteRings(std::int32_t first, int count, int sides, bool open) {
    WriteFirstRing(first, sides);
    const int last = open ? count - 1 : count;
    for (int s = 1; s <= last; ++s) {
        const std::int32_t to = s == count ? first : first + s * sides;
        if (!CarryRing(CutAfterSegment(s, count, open), first + (s - 1) * sides, to, sides)) return false;
    }
    return true;
}

void WriteFacet(std::int32_t& f, std::int32_t a, std::int32_t b, std::int32_t c, std::uint8_t hidden) {
    FacetCornerA[f] = a, FacetCornerB[f] = b, FacetCornerC[f] = c;
    FacetEdgeFlags[f] = hidden;
    FacetFlatFlag[f] = 0;
    FacetSelectionBits[f] = 0;
    ++f;
}

// Start fan about ring 0's first point, the sides row by row (the closed path's last row back to
// ring 0), then the fan moved onto the last ring with the opposite winding.
void WriteTubeFacets(int n, int sides, bool open, bool caps) {
    const std::int32_t b = n == 1 ? 0 : ObjectLastPoint[n - 1];
    const std::int32_t rows = ObjectRowCount[n];
    const std::int32_t start = ObjectFirstFacet[n];
    std::int32_t f = start;
    const bool capped = caps && open;
    if (capped)
        for (int k = 1; k <= sides - 2; ++k) WriteFacet(f, b + k + 2, b + k + 1, b + 1, 0);
    const std::int32_t fan = f - start;
    for (std::int32_t r = 1; r <= rows; ++r) {
        const bool wraps = !open && r == rows;
        for (int k = 1; k <= sides; ++k) {
            const std::int32_t a = (r - 1) * sides + k, q = wraps ? k : r * sides + k;
            const std::int32_t c = k < sides ? a + 1 : (r - 1) * sides + 1;
            const std::int32_t e = k < sides ? q + 1 : (wraps ? 1 : r * sides + 1);
            WriteFacet(f, b + c, b + q, b + a, 1);
            WriteFacet(f, b + c, b + e, b + q, 4);
        }
    }
    const std::int32_t shift = sides * rows;
    for (std::int32_t s = start; s < start + fan; ++s)
        WriteFacet(f, shift + FacetCornerC[s], shift + FacetCornerB[s], shift + FacetCornerA[s], 0);
    ObjectLastFacet[n] = f - 1;
    ObjectFacetCount[n] = f - start;
}

}  // namespace

void BuildTubeAlongPath() {
    const int count = ProfilePointCount, sides = SpringStepsPerTurn;
    const bool open = ContourOpen == 1;
    const std::int32_t points = std::int32_t(count) * sides;
    if (!EnsureMeshCapacity(points, 2 * points)) {
        QueueOutOfMemoryMessage();
        MessageState = 0;
        return;
    }
    const int n = ++ObjectCount;
    ObjectPointCount[n] = points;
    ObjectRowCount[n] = open ? count - 1 : count;
    ObjectFirstPoint[n] = n == 1 ? 1 : ObjectLastPoint[n - 1] + 1;
    if (!WriteRings(ObjectFirstPoint[n], count, sides, open)) {
        QueueMessage140();
        --ObjectCount;
        return;
    }
    ObjectTwoSided[n] = TubeCaps == 0 && open;
    ObjectLastPoint[n] = ObjectFirstPoint[n] + points - 1;
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointSelectionBits[p] = 0;
    ComputeObjectBounds(n, false);
    StoreObjectBoundingBox();
    ObjectFirstFacet[n] = n == 1 ? 1 : ObjectLastFacet[n - 1] + 1;
    WriteTubeFacets(n, sides, open, TubeCaps == 1);
    FinishBuiltObject();
    if (sides > 5) {
        ObjectRecordTable[n].Smooth = 1;
        ObjectRecordTable[n].SmoothingAngle = kSmoothAngle;
    }
}
