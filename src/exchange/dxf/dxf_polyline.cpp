/*
 * Turns a polyline's vertices into points and facets appended to object ObjectCount.
 * BuildDxfPolyline runs the stages in order: bulges become arc points, a polyline with widths is
 * replaced by the outline of its band or ring, and the resulting contour is extruded, lifted and
 * mapped to world coordinates. The stages before the extrusion work on local vectors, except that
 * the winding test borrows the global work contour. The extrusion goes through the profile
 * builder's global template, settings and counters, so an object must already be open, and the
 * settings it changes are put back afterwards.
 */
#include "exchange/dxf/dxf_polyline.h"

#include <algorithm>
#include <cmath>

#include "desk/tool_mode.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/import_objects.h"
#include "generators/builder_state.h"
#include "generators/extrusion_builder.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "generators/profile_checks.h"
#include "model/capacity.h"
#include "model/object_defaults.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "ui/messages.h"
#include "ui/vector_angles.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAxisLimit = 1.0 / 64;
constexpr double kMinimumWidth = 0.1;
constexpr double kBisectorAngle = 152;  // degrees; straighter joins are cut along the bisector
constexpr double kSamePoint = 0.01;     // the two points of a bisector join that count as one

using Vec = std::array<double, 3>;

Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A vector no longer than 1e-9 comes back unchanged instead of being divided by almost nothing, so
// the result has length 1 only for longer input.
Vec Unit(Vec v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 1e-9) v = {v[0] / l, v[1] / l, v[2] / l};
    return v;
}

bool IsZero(const Vec& v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

int CircleSegments() { return std::clamp<int>(DxfCircleSegments, DxfCircleSegmentsMin, DxfCircleSegmentsMax); }

// v rounded half up, at least 1 (also for what is no number) and at most `most`.
int SegmentCount(double v, int most) {
    // The negated test also catches NaN, for which every comparison is false.
    if (!(v >= 1)) return 1;
    // Tested before the cast, so that a huge value never reaches the conversion to int. Below the
    // cap 2.4 gives 2 and 2.5 gives 3.
    if (v >= most) return most;
    return static_cast<int>(std::floor(v + 0.5));
}

// ---- the outline of a wide polyline ----

struct P2 {
    double x = 0, y = 0;
};

// A segment's left and right offset lines: from its start point (l0, r0) to its end point (l1, r1).
struct Offsets {
    P2 l0, r0, l1, r1;
};

// (nx, ny) is the unit normal to the left of the direction p to q. From (0, 0) to (10, 0) with
// widths 2 and 4 the left line runs from (0, 1) to (10, 2) and the right one from (0, -1) to (10,
// -2). A width below kMinimumWidth, zero included, counts as 0.1, so the two sides never fall
// together. Coinciding points give atan2(0, 0) = 0, the direction +x.
Offsets OffsetsOf(const DxfContourPoint& p, const DxfContourPoint& q) {
    const double a = std::atan2(q.y - p.y, q.x - p.x);
    const double nx = -std::sin(a), ny = std::cos(a);
    const double ws = std::max(p.startWidth, kMinimumWidth) / 2, we = std::max(p.endWidth, kMinimumWidth) / 2;
    return {{p.x + nx * ws, p.y + ny * ws},
            {p.x - nx * ws, p.y - ny * ws},
            {q.x + nx * we, q.y + ny * we},
            {q.x - nx * we, q.y - ny * we}};
}

// Where the line through a along u meets the line through b along v; `fallback` when they are
// parallel (or either has no direction).
P2 Crossing(P2 a, P2 u, P2 b, P2 v, P2 fallback) {
    const double d = u.x * v.y - u.y * v.x;
    const double scale = std::hypot(u.x, u.y) * std::hypot(v.x, v.y);
    // d is the sine of the angle between the lines times scale, so the limit does not depend on
    // the lengths of u and v. The negated form also sends NaN to the fallback.
    if (!(std::fabs(d) > 1e-12 * scale)) return fallback;
    const double s = ((b.x - a.x) * v.y - (b.y - a.y) * v.x) / d;
    return {a.x + s * u.x, a.y + s * u.y};
}

P2 Along(P2 from, P2 to) { return {to.x - from.x, to.y - from.y}; }

// The angle at b between the way back to a and the way on to c, in degrees (180 straight on).
double JoinAngle(const DxfContourPoint& a, const DxfContourPoint& b, const DxfContourPoint& c) {
    const double ux = a.x - b.x, uy = a.y - b.y, vx = c.x - b.x, vy = c.y - b.y;
    const double l = std::hypot(ux, uy) * std::hypot(vx, vy);
    // A neighbour lying on b leaves no angle to measure; 180 makes WidenDxfPolyline choose the
    // bisector join for an ordinary vertex.
    if (!(l > 0)) return 180;
    return SafeArcCos((ux * vx + uy * vy) / l) * RadiansToDegrees;
}

struct Sides {
    std::vector<P2> left, right;
};

// Cuts the edges of both segments along the line through p that halves the angle there. Edges that
// are nearly parallel would meet far away or not at all, while each of them meets this line close
// to p. For (0, 0), (10, 0), (20, 0) with width 2 before p and 4 after it, the left edges end at
// (10, 1) and (10, 2), and both points are kept as a step in the outline.
void BisectorJoin(const DxfContourPoint& prev, const DxfContourPoint& p, const DxfContourPoint& next, const Offsets& in,
                  const Offsets& out, Sides& sides) {
    auto unit = [](double x, double y) {
        const double l = std::hypot(x, y);
        return l > 0 ? P2{x / l, y / l} : P2{};
    };
    const P2 u = unit(prev.x - p.x, prev.y - p.y), v = unit(next.x - p.x, next.y - p.y);
    P2 b{u.x + v.x, u.y + v.y};
    // Straight on, the two unit vectors cancel and their sum has no usable direction, so the
    // normal of the incoming segment takes its place.
    if (std::fabs(b.x) < 0.001 && std::fabs(b.y) < 0.001) b = {-(p.y - prev.y), p.x - prev.x};
    const P2 at{p.x, p.y};
    const P2 l1 = Crossing(in.l0, Along(in.l0, in.l1), at, b, in.l1);
    const P2 r1 = Crossing(in.r0, Along(in.r0, in.r1), at, b, in.r1);
    const P2 l2 = Crossing(out.l0, Along(out.l0, out.l1), at, b, out.l0);
    const P2 r2 = Crossing(out.r0, Along(out.r0, out.r1), at, b, out.r0);
    auto same = [](P2 a, P2 c) { return std::fabs(a.x - c.x) < kSamePoint && std::fabs(a.y - c.y) < kSamePoint; };
    sides.left.push_back(l1);
    sides.right.push_back(r1);
    // One side coinciding is enough to drop the second pair on both sides. Left and right must
    // stay equally long, because BuildDxfPolyline finds the second loop of a ring by halving the
    // outline.
    if (same(l1, l2) || same(r1, r2)) return;
    sides.left.push_back(l2);
    sides.right.push_back(r2);
}

// Extends the edges of both segments until they meet, adding one point to each side. For (0, 0),
// (10, 0), (10, 10) with width 2 the left edges meet at (9, 1) and the right ones at (11, -1).
void MitreJoin(const Offsets& in, const Offsets& out, Sides& sides) {
    sides.left.push_back(Crossing(in.l0, Along(in.l0, in.l1), out.l0, Along(out.l0, out.l1), in.l1));
    sides.right.push_back(Crossing(in.r0, Along(in.r0, in.r1), out.r0, Along(out.r0, out.r1), in.r1));
}

// Mark and widths have done their work once the outline exists; the extrusion reads only x and y.
DxfContourPoint OutlinePoint(P2 p) { return {p.x, p.y, 0, 0, 0}; }

// Whether the loop winds as the profile's outer contour does.
bool IsOuterWinding(const std::vector<P2>& loop) {
    // The loop is copied into the work contour, which counts from 1, and overwrites what was
    // there; LoadDxfTemplate fills it again before the build. A loop that does not fit is reported
    // as outer without being tested.
    const int n = static_cast<int>(loop.size());
    if (n + 1 > static_cast<int>(std::min(ProfileX.size(), ProfileY.size()))) return true;
    for (int k = 0; k < n; ++k) ProfileX[k + 1] = loop[k].x, ProfileY[k + 1] = loop[k].y;
    return IsContourWindingOk(n);
}

// ---- the profile build ----

// The extrusion settings a DXF entity changes for its build, given back afterwards.
struct ExtrusionSettings {
    // The initialisers read the globals when the object is constructed and the destructor writes
    // them back, so it must be constructed before the first change and live until the builder has
    // returned. The point and facet bases, NewObjectKind and the contour buffers are not among the
    // values kept.
    std::int16_t steps = ExtrudeSteps, bevelFront = ExtrudeBevelFront, bevelBack = ExtrudeBevelBack;
    std::int16_t spring = SpringExtrusion, lathe = LatheMode, capFront = CapFront, capBack = CapBack;
    std::int16_t open = ContourOpen;
    std::uint8_t editorBuild = ProfileEditorBuild, bulk = BulkCreation;
    double depth = ExtrudeDepth, scale = PathScale, twist = ExtrudeTwist;
    ~ExtrusionSettings() {
        ExtrudeSteps = steps, ExtrudeBevelFront = bevelFront, ExtrudeBevelBack = bevelBack;
        SpringExtrusion = spring, LatheMode = lathe, CapFront = capFront, CapBack = capBack, ContourOpen = open;
        ProfileEditorBuild = editorBuild, BulkCreation = bulk;
        ExtrudeDepth = depth, PathScale = scale, ExtrudeTwist = twist;
    }
};

// Template contour 0 from contour[0..first - 1], contour 1 from the rest (when first is below
// the count); the work contour holds the last of them.
bool LoadDxfTemplate(const std::vector<DxfContourPoint>& contour, int first) {
    const int count = static_cast<int>(contour.size());
    // Entry 0 of these arrays is not used, so the smallest of them holds one point fewer than its
    // size. The check comes before any write, and a refusal leaves the template as it was.
    const int bound = static_cast<int>(std::min({ProfileX.size(), ProfileY.size(), TemplateX.size(), TemplateY.size(),
                                                 ProfileLineFlags.size(), ProfileSplineFlags.size(),
                                                 TemplateLineFlags.size(), TemplateSplineFlags.size()})) -
                      1;
    if (count > bound || ContourFirstPoint.size() < 2 || ContourLastPoint.size() < 2) return false;
    for (int k = 0; k < count; ++k) {
        TemplateX[k + 1] = contour[k].x, TemplateY[k + 1] = contour[k].y;
        TemplateLineFlags[k + 1] = TemplateSplineFlags[k + 1] = 0;
    }
    const bool ring = first < count;
    // Both hold the index of the last contour, not a number of contours: 0 for a single loop, 1
    // for a ring. A ring of 8 points with first = 4 gets contour 0 at 1..4 and contour 1 at 5..8,
    // and the latter is copied to 1..4 of the work contour.
    ContourCount = CurrentContour = ring ? 1 : 0;
    ContourFirstPoint[0] = 1;
    ContourLastPoint[0] = static_cast<std::int16_t>(ring ? first : count);
    if (ring) {
        ContourFirstPoint[1] = static_cast<std::int16_t>(first + 1);
        ContourLastPoint[1] = static_cast<std::int16_t>(count);
    }
    TemplatePointCount = count;
    const int from = ring ? first : 0;
    ProfilePointCount = count - from;
    for (int k = from; k < count; ++k) {
        const int w = k - from + 1;
        ProfileX[w] = contour[k].x, ProfileY[w] = contour[k].y;
        ProfileLineFlags[w] = ProfileSplineFlags[w] = 0;
    }
    return true;
}

// The band of an open path of two points, laid out as the profile builder lays out open paths:
// the bottom row, then the top row, and the two side facets between them.
void WriteDxfBand(const std::vector<DxfContourPoint>& path, double depth) {
    // The caller has reserved the room. The new points are base + 1 and base + 2 at the bottom,
    // base + 3 and base + 4 above them, and the two facets share the diagonal from 3 to 2. The
    // object's counters are advanced only at the end, since base and f are derived from their old
    // values.
    const int n = ObjectCount;
    const std::int32_t base = ObjectLastPoint[n];
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 2; ++k) {
            const std::int32_t p = base + 1 + 2 * r + k;
            PointX[p] = path[k].x, PointY[p] = path[k].y, PointZ[p] = r == 0 ? -depth / 2 : depth / 2;
        }
    const std::int32_t f = ObjectLastFacet[n] + 1;
    const std::int32_t corners[2][3] = {{1, 3, 2}, {3, 4, 2}};
    for (int k = 0; k < 2; ++k) {
        FacetCornerA[f + k] = base + corners[k][0];
        FacetCornerB[f + k] = base + corners[k][1];
        FacetCornerC[f + k] = base + corners[k][2];
        FacetEdgeFlags[f + k] = k == 0 ? 2 : 4;
        FacetFlatFlag[f + k] = 0;
    }
    ObjectLastPoint[n] += 4, ObjectPointCount[n] += 4;
    ObjectLastFacet[n] += 2, ObjectFacetCount[n] += 2;
}

}  // namespace

std::array<double, 3> DxfExtrusionDirection() { return IsZero(DxfExtrusion) ? Vec{0, 0, 1} : DxfExtrusion; }

DxfEntityAxes ComputeDxfEntityAxes(double nx, double ny, double nz) {
    Vec n{nx, ny, nz};
    if (IsZero(n)) n = {0, 0, 1};
    const bool nearZ = std::fabs(n[0]) < kAxisLimit && std::fabs(n[1]) < kAxisLimit;
    // The helper axis is switched near z because (0, 0, 1) x N would shrink towards zero there and
    // give no reliable direction. For N = (0, 0, -1) the axes become Ax = (-1, 0, 0) and Ay = (0,
    // 1, 0), so the plane point (3, 4, 5) lands at (-3, 4, -5). N itself is returned at the length
    // it was given.
    const Vec ax = Unit(Cross(nearZ ? Vec{0, 1, 0} : Vec{0, 0, 1}, n));
    return {ax, Unit(Cross(n, ax)), n};
}

void MapDxfEntityPoints(std::int32_t first, std::int32_t last) {
    const Vec n = DxfExtrusionDirection();
    if (n == Vec{0, 0, 1}) return;
    const DxfEntityAxes a = ComputeDxfEntityAxes(n[0], n[1], n[2]);
    for (std::int32_t p = first; p <= last; ++p) {
        // All three are copied first, because each world coordinate needs the old x, y and z while
        // the pool is overwritten in place.
        const double x = PointX[p], y = PointY[p], z = PointZ[p];
        PointX[p] = x * a.ax[0] + y * a.ay[0] + z * a.n[0];
        PointY[p] = x * a.ax[1] + y * a.ay[1] + z * a.n[1];
        PointZ[p] = x * a.ax[2] + y * a.ay[2] + z * a.n[2];
    }
}

// Finds the circle from the chord c and the bulge, then turns the start point about its centre.
// From (0, 0) to (2, 0) with bulge 0.5 the radius is 1.25, the height h is 0.5 and the centre (1,
// 0.75), giving about 106 degrees. The bulge must not be 0, as the radius divides by a sine that
// would vanish; BuildDxfContour sends such vertices elsewhere.
bool AddDxfBulgeArc(const DxfPolyline& polyline, std::size_t i, std::vector<DxfContourPoint>& contour) {
    const DxfVertex& v0 = polyline.vertices[i];
    const DxfVertex& v1 = polyline.vertices[(i + 1) % polyline.vertices.size()];
    // The angle is later taken from an arc cosine, which cannot exceed a half circle, the arc of
    // bulge 1.
    const double b = std::clamp(v0.bulge, -1.0, 1.0);
    // No chord, no arc: the vertex adds no point, and its successor adds its own.
    if (v0.x == v1.x && v0.y == v1.y) return true;
    const double dx = v1.x - v0.x, dy = v1.y - v0.y, c = std::hypot(dx, dy);
    const double radius = c / (2 * std::sin(2 * std::atan(b)));
    const double h = c * b / 2;
    const double ux = b >= 0 ? -dy / c : dy / c, uy = b >= 0 ? dx / c : -dx / c;
    const double shift = std::fabs(radius) - std::fabs(h);
    const double cx = (v0.x + v1.x) / 2 + shift * ux, cy = (v0.y + v1.y) / 2 + shift * uy;
    const double ax = v0.x - cx, ay = v0.y - cy, bx = v1.x - cx, by = v1.y - cy;
    const double l = std::hypot(ax, ay) * std::hypot(bx, by);
    const double angle = l > 0 ? SafeArcCos((ax * bx + ay * by) / l) : 0;
    const int s = CircleSegments();
    // The arc gets its share of a full circle's segments, so with s = 32 a half circle takes 16.
    const int f = SegmentCount(s * angle / (2 * kPi), s);
    if (contour.size() + static_cast<std::size_t>(f) > static_cast<std::size_t>(DxfContourLimit)) return false;
    // The rotation below turns clockwise for a positive angle, so a positive bulge, which runs
    // counterclockwise, needs a negative step.
    const double step = b > 0 ? -angle / f : angle / f;
    const double dw = (v0.endWidth - v0.startWidth) / f;
    // Stops one step before the end point, which the next vertex contributes itself. The width
    // changes evenly: from 1 to 3 over 4 pieces, the first runs from 1 to 1.5 and the last from
    // 2.5 to 3.
    for (int j = 0; j < f; ++j) {
        const double a = j * step, ca = std::cos(a), sa = std::sin(a);
        contour.push_back({cx + ca * ax + sa * ay, cy - sa * ax + ca * ay, j == 0 || j == f - 1 ? -1 : 1,
                           v0.startWidth + j * dw, v0.startWidth + (j + 1) * dw});
    }
    return true;
}

bool BuildDxfContour(const DxfPolyline& polyline, std::vector<DxfContourPoint>& contour) {
    contour.clear();
    const std::size_t n = polyline.vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const DxfVertex& v = polyline.vertices[i];
        // The last vertex of an open polyline has no successor, so its bulge is ignored and it is
        // added as a plain point.
        if (v.bulge != 0 && (i + 1 < n || polyline.closed)) {
            if (!AddDxfBulgeArc(polyline, i, contour)) return false;
        } else {
            if (contour.size() >= static_cast<std::size_t>(DxfContourLimit)) return false;
            contour.push_back({v.x, v.y, 0, v.startWidth, v.endWidth});
        }
    }
    // First and last point are neighbours in a closed contour, so an arc touching the seam marks
    // both and both joins there are cut along the bisector.
    if (polyline.closed && !contour.empty() && (contour.front().mark == -1 || contour.back().mark == -1))
        contour.front().mark = contour.back().mark = -1;
    return true;
}

bool WidenDxfPolyline(const std::vector<DxfContourPoint>& contour, bool closed, std::vector<DxfContourPoint>& outline) {
    outline.clear();
    const int m = static_cast<int>(contour.size());
    if (m < 2) return true;
    std::vector<Offsets> segment(static_cast<std::size_t>(m));
    // For an open contour the last entry spans the gap from the end back to the start; the loop
    // below does not read it then.
    for (int k = 0; k < m; ++k) segment[k] = OffsetsOf(contour[k], contour[(k + 1) % m]);
    Sides sides;
    const std::size_t sideLimit = DxfContourLimit / 2;
    for (int k = 0; k < m; ++k) {
        if (!closed && k == 0) {
            sides.left.push_back(segment[0].l0);
            sides.right.push_back(segment[0].r0);
        } else if (!closed && k == m - 1) {
            sides.left.push_back(segment[m - 2].l1);
            sides.right.push_back(segment[m - 2].r1);
        } else {
            const int before = (k + m - 1) % m;
            const DxfContourPoint &prev = contour[before], &p = contour[k], &next = contour[(k + 1) % m];
            // Ends of arcs take the bisector whatever their angle, points inside an arc the mitre;
            // only ordinary vertices are decided by JoinAngle.
            const bool bisector = p.mark == -1 || (p.mark == 0 && JoinAngle(prev, p, next) >= kBisectorAngle);
            if (bisector)
                BisectorJoin(prev, p, next, segment[before], segment[k], sides);
            else
                MitreJoin(segment[before], segment[k], sides);
        }
        // A bisector join may add two points to a side, so the size is checked after every contour
        // point. The limit is 1595 / 2 = 797, which keeps both sides together within
        // DxfContourLimit.
        if (sides.left.size() > sideLimit) return false;
    }
    if (!closed) {
        for (const P2& p : sides.left) outline.push_back(OutlinePoint(p));
        // Going back along the right side closes the band into one loop: the segment in the
        // example at OffsetsOf gives (0, 1), (10, 2), (10, -2), (0, -1).
        for (auto it = sides.right.rbegin(); it != sides.right.rend(); ++it) outline.push_back(OutlinePoint(*it));
        return true;
    }
    // The left loop goes into the work contour when the right one winds as an outer contour.
    const bool leftOuter = IsOuterWinding(sides.left);
    const std::vector<P2>& outer = leftOuter ? sides.left : sides.right;
    const std::vector<P2>& inner = leftOuter ? sides.right : sides.left;
    for (const P2& p : outer) outline.push_back(OutlinePoint(p));
    for (const P2& p : inner) outline.push_back(OutlinePoint(p));
    return true;
}

void ExtrudeDxfContour(const std::vector<DxfContourPoint>& contour, bool open, int secondLoop, double elevation,
                       double t) {
    const int n = ObjectCount;
    const int count = static_cast<int>(contour.size());
    // Two points enclose no area, so they are built only as an open path with a thickness, which
    // makes an upright band.
    if (n < 1 || count < 2 || (count == 2 && (!open || t == 0))) return;
    const std::int32_t points = t != 0 ? 2 * count : count;
    if (!ReserveImportRoom(points, 2 * points + 4)) {
        QueueOutOfMemoryMessage();
        DxfAbort = true;
        return;
    }
    // Taken before the build, so that the lift and the mapping touch only the new points and not
    // those of earlier entities in the same object. If nothing is added, last stays below first
    // and both loops do nothing.
    const std::int32_t first = ObjectLastPoint[n] + 1;
    if (count == 2) {
        WriteDxfBand(contour, std::fabs(t));
    } else {
        const ExtrusionSettings kept;
        if (!LoadDxfTemplate(contour, secondLoop > 0 ? secondLoop : count)) return;
        LatheMode = 0, SpringExtrusion = 0, ExtrudeBevelFront = ExtrudeBevelBack = 0, ProfileEditorBuild = 0;
        ExtrudeSteps = t != 0 ? 1 : 0, ExtrudeDepth = std::fabs(t), PathScale = 1, ExtrudeTwist = 0;
        CapFront = CapBack = open ? 0 : 1;
        ContourOpen = open ? 1 : 0;
        NewObjectKind = 0;
        BulkCreation = 1;
        ObjectRowCount[n] = ExtrudeSteps;
        // The bases point just behind what the object already holds, so that the builder appends
        // to it.
        NewObjectPointBase = ObjectLastPoint[n];
        BulkFirstPoint = ObjectLastPoint[n] + 1;
        BulkFirstFacet = CurrentFacetIndex = ObjectLastFacet[n] + 1;
        CreateExtrudedObject();
    }
    const std::int32_t last = ObjectLastPoint[n];
    // The band is centred on z = 0, so half of t moves one edge to the elevation. With elevation
    // 10 and t = -5 the lift is 7.5 and the band reaches from 5 to 10. This has to precede the
    // mapping, because elevation and thickness are measured along the entity's own normal.
    const double lift = elevation + t / 2;
    if (lift != 0)
        for (std::int32_t p = first; p <= last; ++p) PointZ[p] += lift;
    MapDxfEntityPoints(first, last);
}

void BuildDxfPolyline(const DxfPolyline& polyline) {
    std::vector<DxfContourPoint> contour;
    if (!BuildDxfContour(polyline, contour)) return;
    if (!polyline.widths) {
        ExtrudeDxfContour(contour, !polyline.closed, 0, polyline.elevation, polyline.thickness);
        return;
    }
    std::vector<DxfContourPoint> outline;
    if (!WidenDxfPolyline(contour, polyline.closed, outline)) return;
    const int half = static_cast<int>(outline.size()) / 2;
    // An outline is passed as closed even for an open polyline, since the band's edge is itself a
    // loop. For a closed polyline the halves are its two loops, equally long because each join
    // adds as many points left as right.
    ExtrudeDxfContour(outline, false, polyline.closed ? half : 0, polyline.elevation, polyline.thickness);
}
