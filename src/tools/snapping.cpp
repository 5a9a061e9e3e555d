// Snapping a dragged point to the grid, to centres, to mesh points and to facet edges.
#include "tools/snapping.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "desk/tool_bars.h"
#include "desk/viewport_layout.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "tools/selection_box.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/view_plane.h"
#include "viewport/viewport_settings.h"

namespace {

// Radii in screen pixels, turned into world units by Tolerance so that the reach on screen stays
// the same at every zoom.
constexpr double kCenterPixels = 20, kPointPixels = 10, kPointSpacePixels = 15, kEdgePixels = 15;

// The current object of the current group, or 0 while the table is empty. Object numbers start at
// 1, so 0 can stand for none.
int Current() { return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }
bool PlaneType(int viewType) { return viewType >= 1 && viewType <= 6; }
// Group 1 gives bit 1, group 3 gives bit 4. ObjectGroup has to lie in 1..8 for the bit to fit the
// byte.
std::uint8_t GroupBit() { return static_cast<std::uint8_t>(1u << (ObjectGroup - 1)); }
// At Zoom 2, 20 pixels are 10 world units. Zoom must be positive, which SnapDraggedPoint checks
// before it calls a mode routine.
double Tolerance(double pixels) { return pixels / Zoom; }

// The grid line a coordinate is near (within a quarter step), if any.
bool NearGridLine(double c, double& line) {
    const double s = GridStep;
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(s > 0)) return false;
    const double q = s / 4;
    const double lower = std::floor(c / s) * s;
    const double e = std::fabs(lower - c);
    if (e < q) {
        line = lower;
        return true;
    }
    if (e > s - q) {
        line = lower + s;
        return true;
    }
    return false;
}

// ---- Centres ----

bool CenterCandidate(int n) {
    if (ObjectVisible(ObjectGroup, n) == 0) return false;
    if (ObjectKind[static_cast<std::size_t>(n)] == KindBackground) return false;
    if (ObjectKind[static_cast<std::size_t>(n)] == KindLight) {
        // A light with no entry in LightKind counts as kind 0 and is therefore no target.
        const int kind = static_cast<std::size_t>(n) < LightKind.size() ? LightKind[static_cast<std::size_t>(n)] : 0;
        if (kind == 0 || kind == 1) return false;
    }
    // With kind 0 the reference belongs to the selection itself, so the current object is left out
    // and cannot be its own target. With the other kinds it may be one.
    return !(SnapReferenceKind == 0 && n == Current());
}

// The nearest target within 20 pixels, by the in-plane or the space distance; the first of
// equally near ones wins.
void SnapToCenters(int viewType, double* p, bool inPlane, bool axisOrigin) {
    // Only the in-plane mode needs a plane view. The space mode goes on in any view, because it
    // never reads the axes in a.
    if (inPlane && !PlaneType(viewType)) return;
    const PlaneViewAxes a = ViewAxesOf(viewType);
    const double r = Tolerance(kCenterPixels);
    // Distances are compared squared, and the start value doubles as the limit: at Zoom 1 it is
    // 400, so a target exactly 20 units away is refused.
    double best = r * r;
    int found = 0;
    double target[3] = {0, 0, 0};
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!CenterCandidate(n)) continue;
        double t[3];
        for (int k = 0; k < 3; ++k) t[k] = axisOrigin ? ObjectFrame(n, 6, k) : ObjectCenter(n, k);
        double d2 = 0;
        if (inPlane) {
            d2 = (t[a.u] - p[a.u]) * (t[a.u] - p[a.u]) + (t[a.v] - p[a.v]) * (t[a.v] - p[a.v]);
        } else {
            for (int k = 0; k < 3; ++k) d2 += (t[k] - p[k]) * (t[k] - p[k]);
        }
        if (d2 < best) {
            best = d2;
            found = n;
            for (int k = 0; k < 3; ++k) target[k] = t[k];
        }
    }
    if (found == 0) return;
    // The coordinate along the view direction keeps its dragged value.
    if (inPlane) {
        p[a.u] = target[a.u];
        p[a.v] = target[a.v];
    } else {
        for (int k = 0; k < 3; ++k) p[k] = target[k];
    }
}

// ---- Meshes ----

bool MeshCandidate(int n) {
    const int kind = ObjectKind[static_cast<std::size_t>(n)];
    // The test kind >= KindLight relies on the numeric order of the kind constants: a new kind
    // numbered from KindLight up is left out here without further change.
    if (ObjectVisible(ObjectGroup, n) == 0 || kind >= KindLight || kind == KindPlane) return false;
    return !(SnapReferenceKind == 0 && n == Current());
}

// The point strictly inside the object's box widened by tol, on the in-plane axes or on all.
bool InsideWidenedBox(int n, const double* p, double tol, bool inPlane, const PlaneViewAxes& a) {
    // A cheap rejection before the object's points or facets are scanned. The widening keeps near
    // misses in: a box side from 0 to 10 with tolerance 5 admits coordinates between -5 and 15.
    for (int k = 0; k < 3; ++k) {
        if (inPlane && k != a.u && k != a.v) continue;
        if (!(p[k] > ObjectBox(2 * k, n) - tol && p[k] < ObjectBox(2 * k + 1, n) + tol)) return false;
    }
    return true;
}

// The screen axes of a plane view for the back-face test: (world axis, sign) of u and of v.
struct ScreenAxes {
    int u, su, v, sv;
};
// Indexed by view type; entry 0 is only a filler, since plane views start at 1. Rows 4 to 6 are
// rows 1 to 3 with the sign of u reversed, which reverses the turning sense, so the opposite
// facets face the viewer there.
constexpr ScreenAxes kScreen[7] = {{0, 1, 1, -1},  {0, 1, 1, -1},  {0, 1, 2, -1}, {2, 1, 1, -1},
                                   {0, -1, 1, -1}, {0, -1, 2, -1}, {2, -1, 1, -1}};

// Whether the facets of n are told apart by the side they show the viewer: a shaded plane view
// and a one-sided object.
bool ClassifiesBackFaces(int n, int viewType) {
    if (!PlaneType(viewType)) return false;
    if (CurrentViewport < 1 || CurrentViewport >= static_cast<int>(ViewportRecordTable.size())) return false;
    if (ViewportRecordTable[static_cast<std::size_t>(CurrentViewport)].Shading <= 0) return false;
    // An object beyond the end of ObjectTwoSided counts as one-sided, so its facets are told
    // apart.
    return !(static_cast<std::size_t>(n) < ObjectTwoSided.size() && ObjectTwoSided[static_cast<std::size_t>(n)]);
}

// Facet f faces the viewer: its corners in screen axes, rounded to whole units, turn positively.
bool FacesViewer(std::int32_t f, int viewType) {
    // viewType must be 1..6 for the row to be meaningful; the callers come here only after
    // ClassifiesBackFaces has returned true.
    const ScreenAxes& s = kScreen[viewType];
    const std::int32_t c[3] = {FacetCornerA[static_cast<std::size_t>(f)], FacetCornerB[static_cast<std::size_t>(f)],
                               FacetCornerC[static_cast<std::size_t>(f)]};
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
        const std::size_t q = static_cast<std::size_t>(c[k]);
        const double w[3] = {PointX[q], PointY[q], PointZ[q]};
        // Rounding can collapse a facet smaller than a unit: corners at 0.1 and 0.4 all become 0,
        // the product below is 0 and the facet counts as facing away.
        u[k] = std::nearbyint(s.su * w[s.u]);
        v[k] = std::nearbyint(s.sv * w[s.v]);
    }
    // The cross product of two successive edges. Corners (0,0), (10,0), (10,10) give 10 * 10 - 0 *
    // 0 = 100 and face the viewer; in reverse order they give -100. A facet seen edge-on gives 0
    // and does not face the viewer.
    return (u[1] - u[0]) * (v[2] - v[1]) - (v[1] - v[0]) * (u[2] - u[1]) > 0;
}

// The dragged points themselves are no targets: points of n selected in the current group,
// while the drag moves a sub-selection that n takes part in.
bool SkipsDraggedPoints(int n) {
    return SnapReferenceKind == 1 && (ObjectSubSelectionBits[static_cast<std::size_t>(n)] & GroupBit()) != 0;
}
bool PointDragged(std::int32_t q) { return (PointSelectionBits[static_cast<std::size_t>(q)] & GroupBit()) != 0; }

// Shared scratch storage, refilled for each object and indexed from that object's first point, so
// it holds good only until the next MarkBackPoints call. 0 means the point is on no facet, 2 that
// at least one of its facets faces the viewer.
std::vector<std::uint8_t> PointMarks;  // per point of the object scanned: 1 only on facets facing away

// Marks n's points that lie only on facets facing away from the viewer (mark 1).
void MarkBackPoints(int n, int viewType) {
    const std::int32_t first = ObjectFirstPoint[static_cast<std::size_t>(n)];
    // The clamp keeps a negative count from turning into a huge unsigned size. The facets' corners
    // must lie in the object's own point range, because q - first indexes the marks directly.
    PointMarks.assign(static_cast<std::size_t>(std::max(ObjectPointCount[static_cast<std::size_t>(n)], 0)), 0);
    for (std::int32_t f = ObjectFirstFacet[static_cast<std::size_t>(n)];
         f <= ObjectLastFacet[static_cast<std::size_t>(n)]; ++f) {
        const bool front = FacesViewer(f, viewType);
        for (std::int32_t q : {FacetCornerA[static_cast<std::size_t>(f)], FacetCornerB[static_cast<std::size_t>(f)],
                               FacetCornerC[static_cast<std::size_t>(f)]}) {
            std::uint8_t& m = PointMarks[static_cast<std::size_t>(q - first)];
            // Mark 2 is final and mark 1 only replaces 0, so the order of the facets does not
            // matter: a point on the outline, shared by a front and a back facet, ends at 2 either
            // way.
            if (front)
                m = 2;
            else if (m == 0)
                m = 1;
        }
    }
}

void SnapToPoints(int viewType, double* p, bool inPlane) {
    if (inPlane && !PlaneType(viewType)) return;
    const PlaneViewAxes a = ViewAxesOf(viewType);
    // The space search reaches further, 15 pixels against 10, since there the depth distance
    // counts too.
    const double tol = Tolerance(inPlane ? kPointPixels : kPointSpacePixels);
    double best = tol * tol;
    double target[3] = {0, 0, 0};
    bool found = false;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!MeshCandidate(n) || !InsideWidenedBox(n, p, tol, inPlane, a)) continue;
        const bool backs = ClassifiesBackFaces(n, viewType);
        // The marks have to be made before the point loop below reads them, and only when backs is
        // set.
        if (backs) MarkBackPoints(n, viewType);
        const bool skipDragged = SkipsDraggedPoints(n);
        const std::int32_t first = ObjectFirstPoint[static_cast<std::size_t>(n)];
        for (std::int32_t q = first; q <= ObjectLastPoint[static_cast<std::size_t>(n)]; ++q) {
            // Only mark 1 is passed over; loose points with mark 0 stay targets.
            if (backs && PointMarks[static_cast<std::size_t>(q - first)] == 1) continue;
            if (skipDragged && PointDragged(q)) continue;
            const std::size_t i = static_cast<std::size_t>(q);
            const double w[3] = {PointX[i], PointY[i], PointZ[i]};
            // In the plane the depth is left out, so points at different depths compete by their
            // distance on the view alone. At equal distance the first one scanned stays.
            double d2 = 0;
            for (int k = 0; k < 3; ++k)
                if (!inPlane || k == a.u || k == a.v) d2 += (w[k] - p[k]) * (w[k] - p[k]);
            if (d2 < best) {
                best = d2;
                found = true;
                for (int k = 0; k < 3; ++k) target[k] = w[k];
            }
        }
    }
    if (!found) return;
    for (int k = 0; k < 3; ++k)
        if (!inPlane || k == a.u || k == a.v) p[k] = target[k];
}

void SnapToEdges(int viewType, double* p, bool inPlane) {
    if (inPlane && !PlaneType(viewType)) return;
    // Applies to the space mode as well, because the viewport's Lines decide which edges can be
    // targets.
    if (CurrentViewport < 1 || CurrentViewport >= static_cast<int>(ViewportRecordTable.size())) return;
    const int lines = ViewportRecordTable[static_cast<std::size_t>(CurrentViewport)].Lines;
    if (lines < 2 || lines > 5) return;
    const bool flaggedHidden = lines == 2 || lines == 4;
    const PlaneViewAxes a = ViewAxesOf(viewType);
    const double tol = Tolerance(kEdgePixels);
    double best = tol * tol;
    double result[3] = {0, 0, 0};
    bool found = false;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!MeshCandidate(n) || !InsideWidenedBox(n, p, tol, inPlane, a)) continue;
        const bool backs = ClassifiesBackFaces(n, viewType);
        const bool skipDragged = SkipsDraggedPoints(n);
        for (std::int32_t f = ObjectFirstFacet[static_cast<std::size_t>(n)];
             f <= ObjectLastFacet[static_cast<std::size_t>(n)]; ++f) {
            const std::size_t fi = static_cast<std::size_t>(f);
            const std::uint8_t flags = FacetEdgeFlags[fi];
            // With all three edge bits set no edge is left to try, so the facet is dropped before
            // the costlier facing test.
            if (flaggedHidden && (flags & 7) == 7) continue;
            if (backs && !FacesViewer(f, viewType)) continue;
            const std::int32_t c[3] = {FacetCornerA[fi], FacetCornerB[fi], FacetCornerC[fi]};
            // One dragged corner rules out the whole facet, including the edge between its two
            // other corners. That edge can still be found through a neighbouring facet without
            // dragged corners.
            if (skipDragged && (PointDragged(c[0]) || PointDragged(c[1]) || PointDragged(c[2]))) continue;
            for (int e = 0; e < 3; ++e) {
                if (flaggedHidden && (flags & (1u << e)) != 0) continue;
                // Bit e belongs to the edge from corner e to the next one, so bit 2 is the edge
                // from the third corner back to the first.
                const std::size_t s0 = static_cast<std::size_t>(c[e]), s1 = static_cast<std::size_t>(c[(e + 1) % 3]);
                const double s[3] = {PointX[s0], PointY[s0], PointZ[s0]};
                const double d[3] = {PointX[s1] - s[0], PointY[s1] - s[1], PointZ[s1] - s[2]};
                // best and result carry over from call to call and change only on a hit, so after
                // the loops they hold the nearest foot over all objects.
                const bool hit = inPlane ? NearestOnSegmentInPlane(s, d, p, a.u, a.v, result, best)
                                         : NearestOnSegment3D(s, d, p, result, best);
                found = found || hit;
            }
        }
    }
    if (!found) return;
    for (int k = 0; k < 3; ++k)
        if (!inPlane || k == a.u || k == a.v) p[k] = result[k];
}

// Gives write access to the three reference globals by axis number, so that StartSnapReference can
// fill them in a loop.
double& Reference(int k) { return k == 0 ? SnapReferenceX : k == 1 ? SnapReferenceY : SnapReferenceZ; }

bool TextureOriginExists(int c) {
    // Texture layers are numbered 0 to 12, and object 0 means there is no current object.
    return c > 0 && !TextureLayerFrames.Empty() && TextureLayerIndex >= 0 && TextureLayerIndex <= 12;
}

}  // namespace

// Must run before the drag's first SnapDraggedPoint, which adds the offset to what is stored here.
// Where the kind has no source, such as kind 4 without a current object, the earlier reference
// stays.
void StartSnapReference() {
    if (!SnapOn) return;
    const int c = Current();
    switch (SnapReferenceKind) {
        case 0:
            SelectionReferencePoint(SnapReferenceX, SnapReferenceY, SnapReferenceZ);
            break;
        case 1:
            SnapReferenceX = SelectionBoxCenterX, SnapReferenceY = SelectionBoxCenterY;
            SnapReferenceZ = SelectionBoxCenterZ;
            break;
        case 2:
            if (!TextureOriginExists(c)) break;
            for (int k = 0; k < 3; ++k) Reference(k) = TextureLayerFrames(TextureLayerIndex, c, 0, k);
            break;
        case 4:
            if (c <= 0) break;
            for (int k = 0; k < 3; ++k) Reference(k) = ObjectFrame(c, 6, k);
            break;
        default:
            break;
    }
}

void SnapDraggedPoint(int viewType, double& x, double& y, double& z) {
    // Each step starts again from the unsnapped sum, not from the last snapped point, so a drag
    // can leave a target once it is out of its reach.
    double p[3] = {SnapReferenceX + SnapDragOffsetX, SnapReferenceY + SnapDragOffsetY,
                   SnapReferenceZ + SnapDragOffsetZ};
    using Mode = void (*)(int, double*);
    // The position in the table is the SnapMode number, so the order must not change.
    static constexpr Mode kModes[10] = {
        SnapToGridPoints,     SnapToGridLines,    SnapToCenterInPlane, SnapToCenter3D,    SnapToObjectCenterInPlane,
        SnapToObjectCenter3D, SnapToPointInPlane, SnapToPoint3D,       SnapToEdgeInPlane, SnapToEdge3D};
    // An unknown mode or a Zoom that is not positive lets the point through unsnapped; the
    // positive Zoom also protects the division in Tolerance.
    if (SnapMode >= 0 && SnapMode <= 9 && Zoom > 0) kModes[SnapMode](viewType, p);
    x = p[0], y = p[1], z = p[2];
    // With grid lines at step 5, reference 10 and offset 4 make 14, which snaps to 15. If the
    // kind's point still stands at 10, the caller gets the offset 5.
    if (SnapReferenceKind != 3) SnapPointToOffset(x, y, z);
}

void SnapPointToOffset(double& x, double& y, double& z) {
    const int c = Current();
    double from[3] = {0, 0, 0};
    switch (SnapReferenceKind) {
        case 0:
            SelectionReferencePoint(from[0], from[1], from[2]);
            // Takes the pending move back out, which leaves the place the selection started from.
            // If the reference point stands at 25 after a move of 5, the start is 20, and a snap
            // to 30 gives the full offset 10 rather than 5.
            from[0] -= MoveDeltaX, from[1] -= MoveDeltaY, from[2] -= MoveDeltaZ;
            break;
        case 1:
            from[0] = SelectionBoxCenterX, from[1] = SelectionBoxCenterY, from[2] = SelectionBoxCenterZ;
            break;
        case 2:
            // Without a texture origin, from stays at zero and the point comes back unchanged;
            // kind 4 without a current object does the same.
            if (TextureOriginExists(c))
                for (int k = 0; k < 3; ++k) from[k] = TextureLayerFrames(TextureLayerIndex, c, 0, k);
            break;
        case 4:
            if (c > 0)
                for (int k = 0; k < 3; ++k) from[k] = ObjectFrame(c, 6, k);
            break;
        default:
            return;
    }
    x -= from[0], y -= from[1], z -= from[2];
}

void SnapToGridPoints(int viewType, double* p) {
    if (!PlaneType(viewType)) return;
    const PlaneViewAxes a = ViewAxesOf(viewType);
    double lu = 0, lv = 0;
    // Both coordinates have to be near a line, or neither moves: with step 10, (12, 15) stays as
    // it is, whereas SnapToGridLines makes it (10, 15).
    if (!NearGridLine(p[a.u], lu) || !NearGridLine(p[a.v], lv)) return;
    p[a.u] = lu;
    p[a.v] = lv;
}

void SnapToGridLines(int viewType, double* p) {
    if (!PlaneType(viewType)) return;
    const PlaneViewAxes a = ViewAxesOf(viewType);
    // Each axis is judged alone, so the point can slide along one line while its other coordinate
    // stays free.
    for (int k : {a.u, a.v}) {
        double line = 0;
        if (NearGridLine(p[k], line)) p[k] = line;
    }
}

void SnapToCenterInPlane(int viewType, double* p) { SnapToCenters(viewType, p, true, true); }
void SnapToCenter3D(int viewType, double* p) { SnapToCenters(viewType, p, false, true); }
void SnapToObjectCenterInPlane(int viewType, double* p) { SnapToCenters(viewType, p, true, false); }
void SnapToObjectCenter3D(int viewType, double* p) { SnapToCenters(viewType, p, false, false); }
void SnapToPointInPlane(int viewType, double* p) { SnapToPoints(viewType, p, true); }
void SnapToPoint3D(int viewType, double* p) { SnapToPoints(viewType, p, false); }
void SnapToEdgeInPlane(int viewType, double* p) { SnapToEdges(viewType, p, true); }
void SnapToEdge3D(int viewType, double* p) { SnapToEdges(viewType, p, false); }

// t = D.(P - S) / |D|^2 on the segment S + tD; the foot Q = S + tD counts for 0 <= t <= 1.
bool NearestOnSegmentInPlane(const double* s, const double* d, const double* p, int u, int v, double* foot,
                             double& best2) {
    // The length is measured in the plane, so an edge running along the view direction is passed
    // over however long it is in space.
    const double dd = d[u] * d[u] + d[v] * d[v];
    if (dd <= 1e-9) return false;
    // For s (0,0), d (10,0) and p (4,3), t is 40 / 100 = 0.4, the foot is (4,0) and the squared
    // distance is 9.
    const double t = (d[u] * (p[u] - s[u]) + d[v] * (p[v] - s[v])) / dd;
    // The foot is not clamped to an end: with the same segment, p at (12,0) gives t = 1.2 and no
    // hit, although the end is only 2 away.
    if (t < 0 || t > 1) return false;
    const double qu = s[u] + t * d[u], qv = s[v] + t * d[v];
    const double d2 = (p[u] - qu) * (p[u] - qu) + (p[v] - qv) * (p[v] - qv);
    if (!(d2 < best2)) return false;
    best2 = d2;
    // The depth is interpolated as well, though SnapToEdges copies only the two in-plane
    // coordinates from it.
    for (int k = 0; k < 3; ++k) foot[k] = s[k] + t * d[k];
    return true;
}

bool NearestOnSegment3D(const double* s, const double* d, const double* p, double* foot, double& best2) {
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (dd <= 1e-9) return false;
    const double t = (d[0] * (p[0] - s[0]) + d[1] * (p[1] - s[1]) + d[2] * (p[2] - s[2])) / dd;
    if (t < 0 || t > 1) return false;
    // The foot is built in a local copy, because foot may already hold the best result of an
    // earlier segment and must survive a miss.
    double q[3], d2 = 0;
    for (int k = 0; k < 3; ++k) {
        q[k] = s[k] + t * d[k];
        d2 += (p[k] - q[k]) * (p[k] - q[k]);
    }
    if (!(d2 < best2)) return false;
    best2 = d2;
    for (int k = 0; k < 3; ++k) foot[k] = q[k];
    return true;
}
