#include "meshops/mesh_split.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "meshops/boolean_ops.h"
#include "meshops/boolean_progress.h"
#include "meshops/deform_pipeline.h"
#include "model/capacity.h"
#include "model/matrix_inverse.h"
#include "model/object_bounds.h"
#include "model/pool_moves.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "tools/tool_services.h"
#include "ui/messages.h"

namespace {

SplitVec Sub(const SplitVec& p, const SplitVec& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
SplitVec Add(const SplitVec& p, const SplitVec& q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }
SplitVec Scale(const SplitVec& p, double k) { return {p.x * k, p.y * k, p.z * k}; }
double Dot(const SplitVec& p, const SplitVec& q) { return p.x * q.x + p.y * q.y + p.z * q.z; }
SplitVec Cross(const SplitVec& p, const SplitVec& q) {
    return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
}
double Length(const SplitVec& p) { return std::sqrt(Dot(p, p)); }
double Axis(const SplitVec& p, int k) { return k == 0 ? p.x : (k == 1 ? p.y : p.z); }

// A crossing this near an edge's end is taken to the end. Being above the weld's reach (0.00001
// on each axis), no new point on an edge lands where the weld would merge it with the edge's
// ends and fold a piece flat.
constexpr double CornerReach = 0.00002;
// A corner this near the cutting plane lies in it: what rounding leaves of a point a cut by the
// same plane made.
constexpr double OnPlane = 1e-9;
// A point this near an edge lies on it, up to the rounding of two cuts' different ways to it.
constexpr double OnEdge = 1e-7;

// Where the cutting plane cuts the edge p-q whose ends lie at signed distances dp and dq from it:
// false when the ends do not lie on opposite sides (an end in the plane is on neither), or when
// the crossing lies within the corner reach of an end (the cut passes through that corner, and
// no new point lands where the weld would merge it with the end). A crossing farther from the
// ends is cut however near the ends lie to the plane, as where the edge runs almost along it: the
// other mesh's cut has its point there. Decided from the edge's two ends alone, the same for both
// facets that share the edge, so that they cut it at one point or both leave it whole.
// Gives Inside with the new point in x, or AtP / AtQ with the crossing in x when the cut passes
// through that end instead.
enum class EdgeCut { None, Inside, AtP, AtQ };
EdgeCut CutEdge(const SplitVec& p, const SplitVec& q, double dp, double dq, SplitVec& x) {
    if (std::fabs(dp) <= OnPlane || std::fabs(dq) <= OnPlane || (dp < 0) == (dq < 0)) return EdgeCut::None;
    // Taken from the lesser end, so that the facets on both sides of an edge get one point.
    const bool fromP = p.x < q.x || (p.x == q.x && (p.y < q.y || (p.y == q.y && p.z <= q.z)));
    const SplitVec& s = fromP ? p : q;
    const SplitVec& e = fromP ? q : p;
    const double ds = fromP ? dp : dq, de = fromP ? dq : dp;
    x = Add(s, Scale(Sub(e, s), ds / (ds - de)));
    const double toS = Length(Sub(x, s)), toE = Length(Sub(x, e));
    if (std::min(toS, toE) > CornerReach) return EdgeCut::Inside;
    return (toS <= toE) == fromP ? EdgeCut::AtP : EdgeCut::AtQ;
}

using Triangle = SplitTriangle;

Triangle WorkTriangle(const SplitWorkMesh& m, std::int32_t i) {
    const auto s = static_cast<std::size_t>(i);
    Triangle t{{m.points[static_cast<std::size_t>(m.a[s])], m.points[static_cast<std::size_t>(m.b[s])],
                m.points[static_cast<std::size_t>(m.c[s])]},
               {}};
    t.plane = TrianglePlane(t.p[0], t.p[1], t.p[2]);
    return t;
}

// The largest coordinate size of two triangles' corners, for tolerances that follow the scale.
double CornerScale(const Triangle& ta, const Triangle& tb) {
    double scale = 1;
    for (const Triangle* t : {&ta, &tb})
        for (const SplitVec& p : t->p) scale = std::max({scale, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    return scale;
}

// The stretch of line direction l that triangle t covers where it passes through `plane`, as
// positions along l. False when t does not reach clearly to both sides of the plane.
bool SpanAcrossPlane(const Triangle& t, const TrianglePlaneValues& plane, const SplitVec& l, double tol, double& lo,
                     double& hi) {
    const double len = Length(plane.n);
    if (len == 0) return false;
    double d[3];
    bool below = false, above = false;
    for (int k = 0; k < 3; ++k) {
        d[k] = (Dot(plane.n, t.p[k]) - plane.d) / len;
        below = below || d[k] < -tol;
        above = above || d[k] > tol;
    }
    if (!below || !above) return false;
    lo = 1e300, hi = -1e300;
    auto take = [&](const SplitVec& x) { lo = std::min(lo, Dot(l, x)), hi = std::max(hi, Dot(l, x)); };
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3;
        if (std::fabs(d[k]) <= tol) take(t.p[k]);
        if ((d[k] < -tol && d[j] > tol) || (d[k] > tol && d[j] < -tol))
            take(Add(t.p[k], Scale(Sub(t.p[j], t.p[k]), d[k] / (d[k] - d[j]))));
    }
    return lo <= hi;
}

// Whether each triangle passes clearly through the other's plane and the stretches they cover
// on the line of the two planes overlap by more than rounding. This catches a crossing whose edge
// piercings all fall at corners or on edges, as where an edge of one mesh meets the other at a
// corner of a piece an earlier cut made, and one only a hundred-thousandth long, as where a thin
// piece ends just inside the other triangle.
bool SpansOverlap(const Triangle& ta, const Triangle& tb) {
    SplitVec l = Cross(ta.plane.n, tb.plane.n);
    const double len = Length(l);
    if (len == 0) return false;
    l = Scale(l, 1 / len);
    const double tol = 1e-7 * CornerScale(ta, tb);
    double loA = 0, hiA = 0, loB = 0, hiB = 0;
    if (!SpanAcrossPlane(ta, tb.plane, l, tol, loA, hiA) || !SpanAcrossPlane(tb, ta.plane, l, tol, loB, hiB))
        return false;
    return std::min(hiA, hiB) - std::max(loA, loB) > tol;
}

// Whether two triangles cross: an edge of the first passes through the second, or else an edge
// of the second through the first, or else their stretches across each other's planes overlap.
bool TrianglesCross(const Triangle& ta, const Triangle& tb) {
    for (int k = 0; k < 3; ++k)
        if (SegmentCrossesTriangle(ta.p[k], Sub(ta.p[(k + 1) % 3], ta.p[k]), tb.p[0], tb.p[1], tb.p[2], tb.plane))
            return true;
    for (int k = 0; k < 3; ++k)
        if (SegmentCrossesTriangle(tb.p[k], Sub(tb.p[(k + 1) % 3], tb.p[k]), ta.p[0], ta.p[1], ta.p[2], ta.plane))
            return true;
    return SpansOverlap(ta, tb);
}

// A triangle's box, padded by a margin for rounding: triangles whose padded boxes are apart
// cannot cross, so their pair is not tested.
struct Box {
    double lo[3], hi[3];
};

Box PaddedBox(const Triangle& t) {
    Box b;
    for (int k = 0; k < 3; ++k) {
        const double v0 = Axis(t.p[0], k), v1 = Axis(t.p[1], k), v2 = Axis(t.p[2], k);
        b.lo[k] = std::min({v0, v1, v2}), b.hi[k] = std::max({v0, v1, v2});
        const double margin = 1e-7 * (1 + std::max(std::fabs(b.lo[k]), std::fabs(b.hi[k])));
        b.lo[k] -= margin, b.hi[k] += margin;
    }
    return b;
}

bool BoxesOverlap(const Box& s, const Box& t) {
    for (int k = 0; k < 3; ++k)
        if (s.hi[k] < t.lo[k] || t.hi[k] < s.lo[k]) return false;
    return true;
}

// Tests work facet i of `cut` against the fixed triangle `other` and cuts it along the line of
// the two planes when they cross.
bool CutWorkFacetBy(SplitWorkMesh& cut, std::int32_t i, const Triangle& other, bool otherIsFirst) {
    const Triangle mine = WorkTriangle(cut, i);
    ++SplitPairsTested;
    const Triangle& ta = otherIsFirst ? other : mine;
    const Triangle& tb = otherIsFirst ? mine : other;
    if (!TrianglesCross(ta, tb)) return false;
    SplitLine line;
    if (!PlaneIntersectionLine(ta.plane, tb.plane, line)) return false;
    return SplitWorkFacetByPlane(cut, i, other.plane);
}

// The work facets of one mesh filed by the cells of a grid their padded boxes meet.
class FacetGrid {
public:
    explicit FacetGrid(const SplitWorkMesh& m) {
        double sum = 0;
        std::int32_t count = 0;
        for (std::int32_t i = 1; i <= m.FacetSlots(); ++i) {
            if (m.gone[static_cast<std::size_t>(i)]) continue;
            const Box b = PaddedBox(WorkTriangle(m, i));
            sum += std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2]});
            ++count;
        }
        cell_ = count > 0 && sum > 0 ? 2 * sum / count : 1;
    }
    void Insert(std::int32_t id, const Box& b) {
        Visit(b, [&](std::uint64_t key) { cells_[key].push_back(id); });
    }
    // The facets filed in the cells the box meets, each once, in increasing number.
    void Query(const Box& b, std::vector<std::int32_t>& out) {
        out.clear();
        ++stamp_;
        Visit(b, [&](std::uint64_t key) {
            const auto it = cells_.find(key);
            if (it == cells_.end()) return;
            for (std::int32_t id : it->second) {
                if (static_cast<std::size_t>(id) >= seen_.size())
                    seen_.resize(static_cast<std::size_t>(id) * 2 + 16, 0);
                if (seen_[static_cast<std::size_t>(id)] == stamp_) continue;
                seen_[static_cast<std::size_t>(id)] = stamp_;
                out.push_back(id);
            }
        });
        std::sort(out.begin(), out.end());
    }

private:
    template <class F>
    void Visit(const Box& b, F f) const {
        std::int64_t lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = static_cast<std::int64_t>(std::floor(b.lo[k] / cell_));
            hi[k] = static_cast<std::int64_t>(std::floor(b.hi[k] / cell_));
        }
        for (std::int64_t i = lo[0]; i <= hi[0]; ++i)
            for (std::int64_t j = lo[1]; j <= hi[1]; ++j)
                for (std::int64_t k = lo[2]; k <= hi[2]; ++k)
                    f((static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull) ^
                      (static_cast<std::uint64_t>(j) * 0xC2B2AE3D27D4EB4Full) ^
                      (static_cast<std::uint64_t>(k) * 0x165667B19E3779F9ull));
    }
    double cell_ = 1;
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> cells_;
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
};

SplitWorkMesh CopyToWork(int n) {
    SplitWorkMesh m;
    const std::int32_t first = ObjectFirstPoint[n];
    for (std::int32_t p = first; p <= ObjectLastPoint[n]; ++p) m.points.push_back({PointX[p], PointY[p], PointZ[p]});
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        m.AddFacet(FacetCornerA[f] - first + 1, FacetCornerB[f] - first + 1, FacetCornerC[f] - first + 1,
                   FacetFlatFlag[f], FacetEdgeFlags[f]);
    return m;
}

Triangle PoolTriangle(std::int32_t f) {
    auto at = [](std::int32_t p) { return SplitVec{PointX[p], PointY[p], PointZ[p]}; };
    Triangle t{{at(FacetCornerA[f]), at(FacetCornerB[f]), at(FacetCornerC[f])}, {}};
    t.plane = TrianglePlane(t.p[0], t.p[1], t.p[2]);
    return t;
}

// One pass with the progress form: each pool facet of `cutter` in order cuts the work facets of
// `cut`. False when Cancel ended the pass.
bool RunPass(int cutter, SplitWorkMesh& cut, bool cutterIsFirst) {
    SetBooleanProgressAction(BooleanStepLabel(1) + ObjectName[cutter]);
    SetBooleanProgressMaximum(ObjectFacetCount[cutter]);
    std::vector<Triangle> cutters;
    for (std::int32_t f = ObjectFirstFacet[cutter]; f <= ObjectLastFacet[cutter]; ++f)
        cutters.push_back(PoolTriangle(f));
    const std::int32_t first = ObjectFirstFacet[cutter];
    return CutWorkMesh(cutters, cut, cutterIsFirst, true, [first](std::size_t k) {
        const std::int32_t f = first + static_cast<std::int32_t>(k);
        if (f % 10 != 0) return true;
        SetBooleanProgressValue(f - first);
        return !BooleanCancelRequested;
    });
}

void WriteBack(int n, const SplitWorkMesh& work) {
    const std::int32_t p = work.PointCount() - ObjectPointCount[n];
    const std::int32_t q = work.FacetCount() - ObjectFacetCount[n];
    if (p < 1 || q < 1) return;
    ShiftLaterPoints(n, p);
    ShiftLaterFacets(n, q);
    const std::int32_t first = ObjectFirstPoint[n], kept = ObjectPointCount[n];
    ObjectPointCount[n] += p, ObjectLastPoint[n] += p;
    ObjectFacetCount[n] += q, ObjectLastFacet[n] += q;
    for (std::int32_t k = 1; k <= work.PointCount(); ++k) {
        const std::int32_t at = first + k - 1;
        PointSelectionBits[at] = 0;
        if (k <= kept) continue;  // the mesh's own points stay as they are, with every column
        const SplitVec& v = work.points[static_cast<std::size_t>(k)];
        PointX[at] = RestPointX[at] = BasePointX[at] = v.x;
        PointY[at] = RestPointY[at] = BasePointY[at] = v.y;
        PointZ[at] = RestPointZ[at] = BasePointZ[at] = v.z;
    }
    std::int32_t f = ObjectFirstFacet[n];
    for (std::int32_t k = 1; k <= work.FacetSlots(); ++k) {
        const auto s = static_cast<std::size_t>(k);
        if (work.gone[s]) continue;
        FacetCornerA[f] = work.a[s] + first - 1;
        FacetCornerB[f] = work.b[s] + first - 1;
        FacetCornerC[f] = work.c[s] + first - 1;
        FacetFlatFlag[f] = work.flat[s];
        FacetEdgeFlags[f] = work.edges[s];
        FacetSelectionBits[f] = 0;
        ++f;
    }
    ComputeObjectBounds(n, false);
    UpdateObjectBounds(n, false);
}

void Upkeep() {
    ClearSubSelections(false);
    for (int n = 1; n <= ObjectCount; ++n) ObjectDirty[n] = 1;
    ApplyAllDeformations();
    MarkDeformedObjects();
}

}  // namespace

void SplitWorkMesh::AddFacet(std::int32_t p0, std::int32_t p1, std::int32_t p2, std::uint8_t flatFlag,
                             std::uint8_t edgeFlags) {
    a.push_back(p0), b.push_back(p1), c.push_back(p2);
    flat.push_back(flatFlag), edges.push_back(edgeFlags), gone.push_back(0);
}

bool CutWorkMesh(const std::vector<SplitTriangle>& cutters, SplitWorkMesh& cut, bool cuttersAreFirst, bool indexed,
                 const std::function<bool(std::size_t k)>& progressPoint) {
    std::unique_ptr<FacetGrid> grid;
    if (indexed) {
        grid = std::make_unique<FacetGrid>(cut);
        for (std::int32_t i = 1; i <= cut.FacetSlots(); ++i)
            if (!cut.gone[static_cast<std::size_t>(i)]) grid->Insert(i, PaddedBox(WorkTriangle(cut, i)));
    }
    std::vector<std::int32_t> candidates;
    for (std::size_t k = 0; k < cutters.size(); ++k) {
        const Triangle& other = cutters[k];
        // The facets standing at this turn, in list order; pieces made during it come later.
        const std::int32_t standing = cut.FacetSlots();
        if (indexed) {
            const Box box = PaddedBox(other);
            grid->Query(box, candidates);
            for (std::int32_t i : candidates) {
                if (i > standing || cut.gone[static_cast<std::size_t>(i)]) continue;
                if (!BoxesOverlap(box, PaddedBox(WorkTriangle(cut, i)))) continue;
                const std::int32_t before = cut.FacetSlots();
                if (!CutWorkFacetBy(cut, i, other, cuttersAreFirst)) continue;
                for (std::int32_t p = before + 1; p <= cut.FacetSlots(); ++p)
                    grid->Insert(p, PaddedBox(WorkTriangle(cut, p)));
            }
        } else {
            for (std::int32_t i = 1; i <= standing; ++i)
                if (!cut.gone[static_cast<std::size_t>(i)]) CutWorkFacetBy(cut, i, other, cuttersAreFirst);
        }
        if (progressPoint && !progressPoint(k)) return false;
    }
    return true;
}

TrianglePlaneValues TrianglePlane(const SplitVec& p0, const SplitVec& p1, const SplitVec& p2) {
    TrianglePlaneValues t;
    t.n = Cross(Sub(p1, p0), Sub(p2, p1));
    t.d = Dot(t.n, p0);
    return t;
}

bool SegmentCrossesTriangle(const SplitVec& o, const SplitVec& u, const SplitVec& t0, const SplitVec& t1,
                            const SplitVec& t2, const TrianglePlaneValues& plane) {
    const SplitVec& n = plane.n;
    const double dn = Dot(n, u);
    if (std::fabs(dn) <= 1e-8) return false;
    const double t = (plane.d - Dot(n, o)) / dn;
    if (t < 0.00001 || t > 0.99999) return false;
    const SplitVec x = Sub(Add(o, Scale(u, t)), t0), e1 = Sub(t1, t0), e2 = Sub(t2, t0);
    double v = 0;
    int order[3];
    if (std::fabs(n.z) > 0.00001) {
        v = (e1.x * x.y - e1.y * x.x) / n.z;
        order[0] = 0, order[1] = 1, order[2] = 2;
    } else if (std::fabs(n.x) > 0.00001) {
        v = (e1.y * x.z - e1.z * x.y) / n.x;
        order[0] = 2, order[1] = 1, order[2] = 0;
    } else {
        v = (e1.z * x.x - e1.x * x.z) / n.y;
        order[0] = 0, order[1] = 2, order[2] = 1;
    }
    if (v < 0.00001 || v > 0.99999) return false;
    int k = order[2];
    if (std::fabs(Axis(e1, order[0])) > 0.00001)
        k = order[0];
    else if (std::fabs(Axis(e1, order[1])) > 0.00001)
        k = order[1];
    const double s = (Axis(x, k) - v * Axis(e2, k)) / Axis(e1, k);
    return s >= 0.00001 && s <= 0.99999 - v;
}

bool PlaneIntersectionLine(const TrianglePlaneValues& a, const TrianglePlaneValues& b, SplitLine& line) {
    const SplitVec l = Cross(a.n, b.n);
    Matrix3 m;
    const SplitVec rows[3] = {a.n, b.n, l};
    for (int r = 0; r < 3; ++r) m(r + 1, 1) = rows[r].x, m(r + 1, 2) = rows[r].y, m(r + 1, 3) = rows[r].z;
    InvertMatrix3(m);
    // With unnormalised normals the determinant is |nA|^2 |nB|^2 sin^2: for small facets the
    // fixed bound would refuse every cut, so there it is taken relative to the normals' sizes.
    const double na = Length(a.n), nb = Length(b.n);
    const double bound = na * nb < 1 ? 1e-6 * na * na * nb * nb : 1e-6;
    if (!(std::fabs(DeterminantWork) > bound)) return false;
    line.x0 = {m(1, 1) * a.d + m(1, 2) * b.d, m(2, 1) * a.d + m(2, 2) * b.d, m(3, 1) * a.d + m(3, 2) * b.d};
    line.l = l;
    return true;
}

bool SplitWorkFacet(SplitWorkMesh& mesh, std::int32_t i, const SplitLine& line) {
    const auto fi = static_cast<std::size_t>(i);
    const TrianglePlaneValues own =
        TrianglePlane(mesh.points[static_cast<std::size_t>(mesh.a[fi])], mesh.points[static_cast<std::size_t>(mesh.b[fi])],
                      mesh.points[static_cast<std::size_t>(mesh.c[fi])]);
    // The plane through the line upright on the facet meets it along the line.
    const SplitVec n = Cross(line.l, own.n);
    return SplitWorkFacetByPlane(mesh, i, {n, Dot(n, line.x0)});
}

namespace {

// Appends the two pieces of work facet fi (already marked gone) cut from point x on its edge k
// (0: a-b, 1: b-c, 2: c-a) to the opposite corner, each facing as the facet did.
void AddPiecesThroughOppositeCorner(SplitWorkMesh& mesh, std::size_t fi, int k, std::int32_t x) {
    const std::int32_t u = mesh.a[fi], v = mesh.b[fi], w = mesh.c[fi];
    const std::uint8_t flat = mesh.flat[fi];
    if (k == 0) mesh.AddFacet(u, x, w, flat, 0), mesh.AddFacet(x, v, w, flat, 0);
    if (k == 1) mesh.AddFacet(u, v, x, flat, 0), mesh.AddFacet(u, x, w, flat, 0);
    if (k == 2) mesh.AddFacet(u, v, x, flat, 0), mesh.AddFacet(x, v, w, flat, 0);
}

}  // namespace

bool SplitWorkFacetByPlane(SplitWorkMesh& mesh, std::int32_t i, const TrianglePlaneValues& cutter) {
    const auto fi = static_cast<std::size_t>(i);
    const std::int32_t u = mesh.a[fi], v = mesh.b[fi], w = mesh.c[fi];
    const SplitVec q[3] = {mesh.points[static_cast<std::size_t>(u)], mesh.points[static_cast<std::size_t>(v)],
                           mesh.points[static_cast<std::size_t>(w)]};
    const double len = Length(cutter.n);
    if (!(len > 0)) return false;
    double dist[3];
    for (int k = 0; k < 3; ++k) dist[k] = (Dot(cutter.n, q[k]) - cutter.d) / len;
    bool hit[3] = {false, false, false};
    SplitVec x[3];
    int count = 0;
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3;
        const EdgeCut cut = CutEdge(q[k], q[j], dist[k], dist[j], x[k]);
        if (cut == EdgeCut::AtP || cut == EdgeCut::AtQ) mesh.adopted.push_back({x[k], cut == EdgeCut::AtP ? q[k] : q[j]});
        hit[k] = cut == EdgeCut::Inside;
        count += hit[k];
    }
    // Crossing one edge, the plane passes through the opposite corner or within the corner reach
    // along one of the other edges: either way the facet is cut from the crossing to that corner.
    if (count == 0) return false;
    const std::uint8_t flat = mesh.flat[fi];
    mesh.gone[fi] = 1;
    ++mesh.removed;
    std::int32_t xn[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
        if (hit[k]) {
            mesh.points.push_back(x[k]);
            xn[k] = mesh.PointCount();
        }
    auto piece = [&](std::int32_t p0, std::int32_t p1, std::int32_t p2) { mesh.AddFacet(p0, p1, p2, flat, 0); };
    if (count == 1) {
        for (int k = 0; k < 3; ++k)
            if (hit[k]) AddPiecesThroughOppositeCorner(mesh, fi, k, xn[k]);
    } else if (hit[0] && hit[1]) {
        piece(xn[0], v, xn[1]), piece(u, xn[0], xn[1]), piece(u, xn[1], w);
    } else if (hit[1] && hit[2]) {
        piece(u, v, xn[1]), piece(u, xn[1], xn[2]), piece(w, xn[2], xn[1]);
    } else {
        piece(u, xn[0], xn[2]), piece(xn[0], v, xn[2]), piece(w, xn[2], v);
    }
    return true;
}

void TakeOverAdoptedCorners(SplitWorkMesh& mesh, std::int32_t first, const std::vector<SplitAdoption>& adopted) {
    if (adopted.empty()) return;
    constexpr double Reach = 0.00001;  // the weld's, on each axis
    auto coincide = [](const SplitVec& p, const SplitVec& q) {
        return std::fabs(p.x - q.x) < Reach && std::fabs(p.y - q.y) < Reach && std::fabs(p.z - q.z) < Reach;
    };
    FacetGrid grid(mesh);
    for (std::int32_t i = 1; i <= mesh.FacetSlots(); ++i)
        if (!mesh.gone[static_cast<std::size_t>(i)]) grid.Insert(i, PaddedBox(WorkTriangle(mesh, i)));
    std::vector<std::int32_t> near;
    for (const SplitAdoption& r : adopted) {
        Box box;
        for (int k = 0; k < 3; ++k) box.lo[k] = Axis(r.crossing, k) - 2 * Reach, box.hi[k] = Axis(r.crossing, k) + 2 * Reach;
        grid.Query(box, near);
        for (std::int32_t i : near) {
            const auto fi = static_cast<std::size_t>(i);
            if (mesh.gone[fi]) continue;
            const std::int32_t c[3] = {mesh.a[fi], mesh.b[fi], mesh.c[fi]};
            bool moved = false;
            for (std::int32_t p : c)
                if (p >= first && coincide(mesh.points[static_cast<std::size_t>(p)], r.crossing)) {
                    mesh.points[static_cast<std::size_t>(p)] = r.corner;
                    moved = true;
                }
            if (moved) continue;
            // Edges of pieces that run through the crossing are cut there.
            for (int k = 0; k < 3; ++k) {
                const SplitVec& s = mesh.points[static_cast<std::size_t>(c[k])];
                const SplitVec& e = mesh.points[static_cast<std::size_t>(c[(k + 1) % 3])];
                if (coincide(s, r.crossing) || coincide(e, r.crossing) || coincide(s, r.corner) || coincide(e, r.corner))
                    continue;
                const SplitVec d = Sub(e, s), w = Sub(r.crossing, s);
                const double len = Length(d);
                if (!(len > 0)) continue;
                const double along = Dot(w, d) / len;
                if (along <= 0 || along >= len || Length(Cross(w, d)) / len > OnEdge) continue;
                mesh.gone[fi] = 1;
                ++mesh.removed;
                mesh.points.push_back(r.corner);
                AddPiecesThroughOppositeCorner(mesh, fi, k, mesh.PointCount());
                for (std::int32_t n = mesh.FacetSlots() - 1; n <= mesh.FacetSlots(); ++n)
                    grid.Insert(n, PaddedBox(WorkTriangle(mesh, n)));
                break;
            }
        }
    }
}

namespace {

// How far p lies from the line through s and e.
double DistanceToLine(const SplitVec& p, const SplitVec& s, const SplitVec& e) {
    const SplitVec d = Sub(e, s);
    const double len = Length(d);
    return len > 0 ? Length(Cross(Sub(p, s), d)) / len : Length(Sub(p, s));
}

// The points of one mesh filed by cells of the weld's reach, to find those the weld would merge
// with a given point.
class PointCells {
public:
    explicit PointCells(const SplitWorkMesh& m) : mesh_(m) {
        for (std::int32_t p = 1; p <= m.PointCount(); ++p)
            cells_[Key(m.points[static_cast<std::size_t>(p)], 0, 0, 0)].push_back(p);
    }
    // The points the weld would merge with x.
    void Coinciding(const SplitVec& x, std::vector<std::int32_t>& out) const {
        out.clear();
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                for (int k = -1; k <= 1; ++k) {
                    const auto it = cells_.find(Key(x, i, j, k));
                    if (it == cells_.end()) continue;
                    for (std::int32_t p : it->second)
                        if (WithinWeldReach(mesh_.points[static_cast<std::size_t>(p)], x)) out.push_back(p);
                }
    }
    static bool WithinWeldReach(const SplitVec& p, const SplitVec& q) {
        return std::fabs(p.x - q.x) < WeldReach && std::fabs(p.y - q.y) < WeldReach && std::fabs(p.z - q.z) < WeldReach;
    }
    static constexpr double WeldReach = 0.00001;  // the weld's, on each axis

private:
    static std::uint64_t Key(const SplitVec& x, int di, int dj, int dk) {
        auto cell = [](double v, int d) {
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(v / WeldReach)) + d);
        };
        return (cell(x.x, di) * 0x9E3779B97F4A7C15ull) ^ (cell(x.y, dj) * 0xC2B2AE3D27D4EB4Full) ^
               (cell(x.z, dk) * 0x165667B19E3779F9ull);
    }
    const SplitWorkMesh& mesh_;
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> cells_;
};

}  // namespace

void MeetAtSeamPoints(SplitWorkMesh& mesh, std::int32_t first, const SplitWorkMesh& other, std::int32_t otherFirst) {
    if (otherFirst > other.PointCount() || first > mesh.PointCount()) return;
    constexpr double Reach = PointCells::WeldReach;
    const PointCells otherPoints(other);
    // The other mesh's edges, by point: the points each is joined to.
    std::vector<std::vector<std::int32_t>> joined(static_cast<std::size_t>(other.PointCount()) + 1);
    for (std::int32_t i = 1; i <= other.FacetSlots(); ++i) {
        const auto fi = static_cast<std::size_t>(i);
        if (other.gone[fi]) continue;
        const std::int32_t c[3] = {other.a[fi], other.b[fi], other.c[fi]};
        for (int k = 0; k < 3; ++k) {
            joined[static_cast<std::size_t>(c[k])].push_back(c[(k + 1) % 3]);
            joined[static_cast<std::size_t>(c[(k + 1) % 3])].push_back(c[k]);
        }
    }
    std::vector<std::int32_t> here;
    // Whether one of the other mesh's points the weld would merge with `from` is joined to one
    // it would merge with `to`.
    auto otherJoins = [&](const SplitVec& from, const SplitVec& to) {
        otherPoints.Coinciding(from, here);
        for (std::int32_t p : here)
            for (std::int32_t n : joined[static_cast<std::size_t>(p)])
                if (PointCells::WithinWeldReach(other.points[static_cast<std::size_t>(n)], to)) return true;
        return false;
    };
    auto otherHas = [&](const SplitVec& at) {
        otherPoints.Coinciding(at, here);
        return !here.empty();
    };
    FacetGrid grid(mesh);
    for (std::int32_t i = 1; i <= mesh.FacetSlots(); ++i)
        if (!mesh.gone[static_cast<std::size_t>(i)]) grid.Insert(i, PaddedBox(WorkTriangle(mesh, i)));
    std::vector<std::int32_t> near;
    std::vector<std::pair<std::int32_t, int>> cuts;  // a piece and its edge through the point
    for (std::int32_t q = otherFirst; q <= other.PointCount(); ++q) {
        const SplitVec x = other.points[static_cast<std::size_t>(q)];
        Box box;
        for (int k = 0; k < 3; ++k) box.lo[k] = Axis(x, k) - 2 * Reach, box.hi[k] = Axis(x, k) + 2 * Reach;
        grid.Query(box, near);
        cuts.clear();
        bool thin = false;
        for (std::int32_t i : near) {
            const auto fi = static_cast<std::size_t>(i);
            if (mesh.gone[fi]) continue;
            const std::int32_t c[3] = {mesh.a[fi], mesh.b[fi], mesh.c[fi]};
            for (int k = 0; k < 3; ++k) {
                const std::int32_t ps = c[k], pe = c[(k + 1) % 3];
                if (ps < first || pe < first) continue;
                const SplitVec& s = mesh.points[static_cast<std::size_t>(ps)];
                const SplitVec& e = mesh.points[static_cast<std::size_t>(pe)];
                const SplitVec d = Sub(e, s), w = Sub(x, s);
                const double len = Length(d);
                if (!(len > 0)) continue;
                // Beside the edge, off it by more than rounding, and not within the corner reach
                // of its ends (there the cuts pass through the end).
                const double along = Dot(w, d) / len, off = Length(Cross(w, d)) / len;
                if (along <= CornerReach || along >= len - CornerReach || off >= Reach || off <= OnEdge) continue;
                // The other seam runs from one of the edge's ends to x.
                if (!otherHas(s) || !otherHas(e) || !(otherJoins(x, s) || otherJoins(x, e))) continue;
                // A piece cut there would be thinner than the weld's reach: the point is left out
                // in every piece, so that the pieces on both sides of the edge still meet.
                const SplitVec& o = mesh.points[static_cast<std::size_t>(c[(k + 2) % 3])];
                thin = thin || PointCells::WithinWeldReach(o, x) || DistanceToLine(o, s, x) < Reach ||
                       DistanceToLine(o, x, e) < Reach;
                cuts.push_back({i, k});
                break;
            }
        }
        if (thin) continue;
        for (const auto& [i, k] : cuts) {
            mesh.gone[static_cast<std::size_t>(i)] = 1;
            ++mesh.removed;
            mesh.points.push_back(x);
            AddPiecesThroughOppositeCorner(mesh, static_cast<std::size_t>(i), k, mesh.PointCount());
            for (std::int32_t n = mesh.FacetSlots() - 1; n <= mesh.FacetSlots(); ++n)
                grid.Insert(n, PaddedBox(WorkTriangle(mesh, n)));
        }
    }
}

void SplitTwoMeshes(int a, int b) {
    BooleanSplitDone = 0;
    SplitPairsTested = 0;
    if (a < 1 || b < 1 || a > ObjectCount || b > ObjectCount || a == b) {
        HideBooleanProgress();
        return;
    }
    RestoreUndeformedPoints();
    SplitWorkMesh wa = CopyToWork(a), wb = CopyToWork(b);
    if (!RunPass(a, wb, true) || !RunPass(b, wa, false)) {
        HideBooleanProgress();
        return;
    }
    // Where one mesh's cut passed through a corner near a crossing, the other's passes there too.
    TakeOverAdoptedCorners(wa, ObjectPointCount[a] + 1, wb.adopted);
    TakeOverAdoptedCorners(wb, ObjectPointCount[b] + 1, wa.adopted);
    // Where one mesh's seam bends through a point beside the other's straight seam edge, the
    // other's edge bends there too.
    MeetAtSeamPoints(wa, ObjectPointCount[a] + 1, wb, ObjectPointCount[b] + 1);
    MeetAtSeamPoints(wb, ObjectPointCount[b] + 1, wa, ObjectPointCount[a] + 1);
    const std::int32_t points = wa.PointCount() + wb.PointCount() - ObjectPointCount[a] - ObjectPointCount[b];
    const std::int32_t facets = wa.FacetCount() + wb.FacetCount() - ObjectFacetCount[a] - ObjectFacetCount[b];
    if (points < 1 || facets < 1) {
        HideBooleanProgress();
        QueueMessage236();
    } else if (!EnsureMeshCapacity(points, facets)) {
        HideBooleanProgress();
        QueueOutOfMemoryMessage();
    } else {
        BooleanSplitDone = 255;
        WriteBack(a, wa);
        WriteBack(b, wb);
        SceneModified = 1;
    }
    Upkeep();
}
