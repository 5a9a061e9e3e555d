/*
 * Appends the facets of one DXF entity at a time to object ObjectCount. ImportDxfEntity reserves
 * pool room for the largest result the entity can have, then calls the reader for its type, which
 * reads the groups again from DxfEntityStart. The readers write points past the object's last one,
 * raise its point range and then add the facets that number them. Line and face corners pass
 * through point merging, while circles and arcs are built in the entity's plane and mapped as a
 * block at the end. gRoomPlan carries the rate of pool use from entity to entity, so that one
 * growth can serve many.
 */
#include "exchange/dxf/dxf_entities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "exchange/dxf/dxf_polyline.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/dxf/import_points.h"
#include "exchange/import_objects.h"
#include "generators/builder_state.h"
#include "model/capacity.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "ui/messages.h"
#include "ui/vector_angles.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using Vec = std::array<double, 3>;

// The values of an entity's groups of codes 1..99, the last one of each code counting.
struct EntityValues {
    std::array<double, 100> value{};
    std::array<bool, 100> given{};
    double operator[](int code) const { return value[static_cast<std::size_t>(code)]; }
    bool Has(int code) const { return given[static_cast<std::size_t>(code)]; }
};

// Seeks first, so the result does not depend on how far the entity was read before. Codes outside
// 1..99 are skipped because they would index past the arrays; a code that never came reads as 0
// with Has false.
EntityValues ReadEntityValues() {
    SeekDxfFile(DxfEntityStart);
    EntityValues v;
    ReadDxfGroupsUpToNextEntity([&v] {
        if (DxfGroupCode < 1 || DxfGroupCode > 99) return;
        v.value[static_cast<std::size_t>(DxfGroupCode)] = DxfGroupReal();
        v.given[static_cast<std::size_t>(DxfGroupCode)] = true;
    });
    return v;
}

int CircleSegments() { return std::clamp<int>(DxfCircleSegments, DxfCircleSegmentsMin, DxfCircleSegmentsMax); }

// v rounded half up, 1..most (1 also for what is no number).
int SegmentCount(double v, int most) {
    // Written as a negation so that NaN also ends here; the test v < 1 would let it through to the
    // cast.
    if (!(v >= 1)) return 1;
    if (v >= most) return most;
    return static_cast<int>(std::floor(v + 0.5));
}

void SetPoint(std::int32_t p, double x, double y, double z) {
    // An index outside the pool is dropped silently, so a missing reservation loses points instead
    // of writing past the tables.
    if (p < 1 || p > PointPoolBound()) return;
    PointX[p] = x, PointY[p] = y, PointZ[p] = z;
}

// Appends a facet to object n.
void AddFacet(int n, std::int32_t a, std::int32_t b, std::int32_t c, std::uint8_t flags) {
    // The facet goes directly behind the object's last one, which fits only the object at the end
    // of the pool. With the pool full, neither range nor count changes.
    const std::int32_t f = ObjectLastFacet[n] + 1;
    if (f > FacetPoolBound()) return;
    ObjectLastFacet[n] = f;
    ++ObjectFacetCount[n];
    FacetCornerA[f] = a, FacetCornerB[f] = b, FacetCornerC[f] = c;
    // Each bit hides one edge: 1 is A-B, 2 is B-C, 4 is C-A.
    FacetEdgeFlags[f] = flags;
    FacetFlatFlag[f] = 0;
}

void GrowPoints(int n, std::int32_t count) {
    ObjectLastPoint[n] += count;
    ObjectPointCount[n] += count;
}

// The corner p of object n through the point merging (kind 1..3, excluding the corners chosen
// before); CurrentFacetIndex is the next free point.
std::int32_t MergedCorner(int n, const Vec& p, int kind, std::int32_t first, std::int32_t second) {
    // The candidate is written to the free slot before merging. Callers take the distance
    // CurrentFacetIndex has moved as the number of points really added.
    SetPoint(CurrentFacetIndex, p[0], p[1], p[2]);
    return MergeImportPoint(n, kind, first, second);
}

bool Same(const Vec& a, const Vec& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// The plan of PlanDxfRoom: the entities in all and those handed to a reader so far, with the
// pools' use when the plan was made.
struct RoomPlan {
    std::int64_t entities = 0, handed = 0;
    std::int32_t basePoints = 0, baseFacets = 0;
};
RoomPlan gRoomPlan;

constexpr std::int64_t kEntitiesBeforeRate = 64;  // the rate is taken from at least these

std::int32_t PointsUsed() { return ObjectCount > 0 ? ObjectLastPoint[ObjectCount] : 0; }
std::int32_t FacetsUsed() { return ObjectCount > 0 ? ObjectLastFacet[ObjectCount] : 0; }

// The room the entities still to come need at `used - base` for the entities handed so far,
// with a tenth more for the uneven ones; at least `request`.
std::int64_t RoomForTheRest(std::int32_t used, std::int32_t base, std::int32_t request) {
    const RoomPlan& plan = gRoomPlan;
    const std::int64_t rest = plan.entities - plan.handed;
    const double perEntity = static_cast<double>(std::max<std::int64_t>(std::int64_t{used} - base, 0)) / plan.handed;
    return std::max<std::int64_t>(request, static_cast<std::int64_t>(std::ceil(perEntity * rest * 1.1)) + request);
}

// Room for the rest of the planned entities, once the pools run short and the rate is known;
// false when there is no plan or the growth is refused (the caller then grows as usual).
bool ReservePlannedRoom(std::int32_t points, std::int32_t facets) {
    const RoomPlan& plan = gRoomPlan;
    // A plan of 0 entities stops here too, as handed is then never below it.
    if (plan.handed < kEntitiesBeforeRate || plan.handed >= plan.entities) return false;
    const std::int32_t usedP = PointsUsed(), usedF = FacetsUsed();
    // Summed in 64 bits, since a 32-bit sum could overflow near the limit. Room that is already
    // there counts as success without any growth.
    if (std::int64_t{usedP} + points <= PointPoolBound() && std::int64_t{usedF} + facets <= FacetPoolBound())
        return true;
    const std::int64_t aheadP = RoomForTheRest(usedP, plan.basePoints, points);
    const std::int64_t aheadF = RoomForTheRest(usedF, plan.baseFacets, facets);
    // Keeps the casts below in range; an estimate this large is left to the ordinary growth.
    if (aheadP > INT32_MAX / 8 || aheadF > INT32_MAX / 8) return false;
    return EnsureMeshCapacity(static_cast<std::int32_t>(aheadP), static_cast<std::int32_t>(aheadF));
}

bool ReserveRoom(std::int32_t points, std::int32_t facets) {
    if (ReservePlannedRoom(points, facets) || ReserveImportRoom(points, facets)) return true;
    QueueOutOfMemoryMessage();
    // Stops the entity loop as well, which tests DxfAbort before the next entity.
    DxfAbort = true;
    return false;
}

// The points of a circle or arc ring: `count` points at the angles a0 + i step (degrees).
void WriteRing(std::int32_t first, int count, double x, double y, double z, double r, double a0, double step) {
    for (int i = 0; i < count; ++i) {
        // Each angle comes from i, not from the one before, so rounding does not add up round the
        // ring.
        const double a = (a0 + i * step) * kPi / 180;
        SetPoint(first + i, x + r * std::cos(a), y + r * std::sin(a), z);
    }
}

double ArcAngle(double degrees) {
    const double a = WrapAngleDegrees(degrees);
    return a < 0 ? a + 360 : a;
}

}  // namespace

void ImportDxfLine() {
    double t = DxfThickness;
    // The optional thickness stands in only for a line that has none of its own.
    if (t == 0 && DxfLineThicknessOn) t = DxfLineThickness;
    if (t == 0) return;
    const EntityValues v = ReadEntityValues();
    const Vec p{v[10], v[20], v[30]}, q{v[11], v[21], v[31]};
    if (Same(p, q)) return;
    const Vec d = DxfExtrusionDirection();
    const Vec pt{p[0] + t * d[0], p[1] + t * d[1], p[2] + t * d[2]};
    const Vec qt{q[0] + t * d[0], q[1] + t * d[1], q[2] + t * d[2]};
    const int n = ObjectCount;
    const std::int32_t start = ObjectLastPoint[n] + 1;
    CurrentFacetIndex = start;
    const std::int32_t a = MergedCorner(n, p, 1, 0, 0);
    const std::int32_t b = MergedCorner(n, pt, 2, a, 0);
    const std::int32_t c = MergedCorner(n, qt, 3, a, b);
    // Only a and c are excluded, the other corners of the second facet; b is not part of it.
    const std::int32_t e = MergedCorner(n, q, 3, a, c);
    GrowPoints(n, CurrentFacetIndex - start);
    AddFacet(n, a, b, c, 4);
    AddFacet(n, a, c, e, 1);
}

void ImportDxfCircle() {
    const EntityValues v = ReadEntityValues();
    if (!v.Has(10) || !v.Has(20) || !v.Has(40) || !(v[40] > 0)) return;
    const double t = DxfThickness, x = v[10], y = v[20], z = v[30], r = v[40];
    const int s = CircleSegments();
    const int n = ObjectCount;
    const std::int32_t base = ObjectLastPoint[n];
    const std::int32_t centre = base + 1, rim = base + 2;
    SetPoint(centre, x, y, z);
    WriteRing(rim, s, x, y, z, r, 0, 360.0 / s);
    // With base 10 and s = 4 the centre is 11, the rim 12..15, the top 16 and its rim 17..20,
    // which makes the 10 points added.
    const std::int32_t top = base + s + 2, topRim = base + s + 3;
    if (t != 0) {
        SetPoint(top, x, y, z + t);
        WriteRing(topRim, s, x, y, z + t, r, 0, 360.0 / s);
    }
    const std::int32_t added = t != 0 ? 2 * (s + 1) : s + 1;
    GrowPoints(n, added);
    auto next = [s](int k) { return (k + 1) % s; };
    for (int k = 0; k < s; ++k) {
        // The disc at z faces down when the cylinder rises above it and up otherwise. The choices
        // of order below follow the same rule, so caps and wall face outwards in the entity's
        // plane.
        if (t <= 0)
            AddFacet(n, centre, rim + k, rim + next(k), 0);
        else
            AddFacet(n, rim + next(k), rim + k, centre, 0);
    }
    if (t != 0) {
        for (int k = 0; k < s; ++k) {
            if (t > 0)
                AddFacet(n, top, topRim + k, topRim + next(k), 0);
            else
                AddFacet(n, topRim + next(k), topRim + k, top, 0);
        }
        for (int k = 0; k < s; ++k) {
            const std::int32_t b = rim + k, b1 = rim + next(k), u = topRim + k, u1 = topRim + next(k);
            if (t > 0) {
                AddFacet(n, b, b1, u, 2);
                AddFacet(n, b1, u1, u, 4);
            } else {
                AddFacet(n, u, b1, b, 1);
                AddFacet(n, u, u1, b1, 4);
            }
        }
    }
    // Comes last because everything above is in plane coordinates; the facets hold only point
    // numbers and are not affected.
    MapDxfEntityPoints(base + 1, base + added);
}

void ImportDxfArc() {
    const double t = DxfThickness;
    if (t == 0) return;
    const EntityValues v = ReadEntityValues();
    if (!v.Has(10) || !v.Has(20) || !v.Has(40) || !v.Has(50) || !v.Has(51) || !(v[40] > 0)) return;
    const double a0 = ArcAngle(v[50]);
    double a1 = ArcAngle(v[51]);
    // An arc from 350 to 10 degrees becomes 350 to 370, so w is 20; equal angles give a full turn.
    if (a0 >= a1) a1 += 360;
    const double w = a1 - a0;
    const int s = CircleSegments();
    // The arc gets its share of a full circle's segments: 20 degrees at s = 36 gives 2 facet pairs
    // on 3 points per ring. The cap at s keeps it within the room reserved.
    const int f = SegmentCount(s * w / 360, s);
    const int n = ObjectCount;
    const std::int32_t base = ObjectLastPoint[n];
    const std::int32_t low = base + 1, high = base + f + 2;
    WriteRing(low, f + 1, v[10], v[20], v[30], v[40], a0, w / f);
    WriteRing(high, f + 1, v[10], v[20], v[30] + t, v[40], a0, w / f);
    GrowPoints(n, 2 * (f + 1));
    for (int i = 0; i < f; ++i) {
        AddFacet(n, low + i, low + i + 1, high + i, 2);
        AddFacet(n, low + i + 1, high + i + 1, high + i, 4);
    }
    MapDxfEntityPoints(base + 1, base + 2 * (f + 1));
}

void ImportDxfSolid() {
    const EntityValues v = ReadEntityValues();
    struct C {
        double x, y;
        bool operator==(const C&) const = default;
    };
    const C c1{v[10], v[20]}, c2{v[11], v[21]}, c3{v[12], v[22]}, c4{v[13], v[23]};
    std::vector<DxfContourPoint> contour;
    auto add = [&contour](const C& c) { contour.push_back({c.x, c.y, 0, 0, 0}); };
    add(c1);
    if (!(c2 == c1)) add(c2);
    // Corner 4 goes before corner 3 to run round the outline. A triangle given with corner 4 equal
    // to corner 3 adds that corner once and leaves a contour of three.
    if (!(c4 == c1 || c4 == c2)) add(c4);
    if (!(c3 == c4 || c3 == c1 || c3 == c2)) add(c3);
    if (contour.size() < 3) return;
    ExtrudeDxfContour(contour, false, 0, v[30], DxfThickness);
}

void ImportDxf3dFace() {
    const EntityValues v = ReadEntityValues();
    const Vec c1{v[10], v[20], -v[30]}, c2{v[11], v[21], -v[31]}, c3{v[12], v[22], -v[32]}, c4{v[13], v[23], -v[33]};
    const int flags = RoundToInt32(v[70]);
    // The face is split along corners 1 and 3, and a half with two equal corners is left out. The
    // comparison is exact, without tolerance.
    const bool first = !Same(c1, c2) && !Same(c1, c3) && !Same(c2, c3);
    const bool second = !Same(c1, c3) && !Same(c1, c4) && !Same(c3, c4);
    if (!first && !second) return;
    const int n = ObjectCount;
    const std::int32_t start = ObjectLastPoint[n] + 1;
    CurrentFacetIndex = start;
    std::int32_t a = 0, b = 0, c = 0;
    std::uint8_t edges1 = 0;
    if (first) {
        a = MergedCorner(n, c1, 1, 0, 0);
        b = MergedCorner(n, c2, 2, a, 0);
        c = MergedCorner(n, c3, 3, a, b);
        // Bit 4 hides the diagonal when a second triangle follows; for a lone first triangle,
        // flags of 4 or more hide its closing edge. Flags 5 on a full quad give 5 here and 3 for
        // the second triangle.
        edges1 = static_cast<std::uint8_t>((flags & 1 ? 1 : 0) | (flags & 2 ? 2 : 0) | (second || flags >= 4 ? 4 : 0));
    }
    std::int32_t d = 0;
    if (second) {
        // Without the first triangle its corners were never merged, so 1 and 3 are made here as
        // the first two.
        if (!first) {
            a = MergedCorner(n, c1, 1, 0, 0);
            c = MergedCorner(n, c3, 2, a, 0);
        }
        d = MergedCorner(n, c4, 3, a, c);
    }
    GrowPoints(n, CurrentFacetIndex - start);
    if (first) AddFacet(n, a, b, c, edges1);
    if (second) AddFacet(n, a, c, d, static_cast<std::uint8_t>(1 | (flags & 4 ? 2 : 0) | (flags & 8 ? 4 : 0)));
}

void PlanDxfRoom(std::int64_t entities) {
    // Sets the baseline, so points and facets already in the pools do not count towards the rate.
    gRoomPlan = {std::max<std::int64_t>(entities, 0), 0, PointsUsed(), FacetsUsed()};
}

void ImportDxfEntity() {
    if (ObjectCount < 1 || DxfAbort) return;
    // Counted for each type, even one that adds nothing, and before reserving, as RoomForTheRest
    // expects.
    ++gRoomPlan.handed;
    const double t = DxfThickness;
    const std::int32_t s = CircleSegments();
    const std::string& type = DxfEntityType;
    if (type == "LINE") {
        if ((t != 0 || (DxfLineThicknessOn && DxfLineThickness != 0)) && ReserveRoom(4, 2)) ImportDxfLine();
    } else if (type == "CIRCLE") {
        // The room must cover what the reader appends: at s = 36 a cylinder takes 74 points and
        // 144 facets, 36 for each cap and 72 for the wall.
        if (t != 0 ? ReserveRoom(2 * (s + 1), 4 * s) : ReserveRoom(s + 1, s)) ImportDxfCircle();
    } else if (type == "ARC") {
        if (t != 0 && ReserveRoom(2 * (s + 1), 4 * (s + 1))) ImportDxfArc();
    } else if (type == "TRACE" || type == "SOLID") {
        if (t != 0 ? ReserveRoom(8, 12) : ReserveRoom(4, 2)) ImportDxfSolid();
    } else if (type == "3DFACE") {
        if (ReserveRoom(4, 2)) ImportDxf3dFace();
    } else if (type == "POLYLINE") {
        // No room is reserved here, as the size depends on vertices not read yet.
        ImportDxfPolyline();
    }
}
