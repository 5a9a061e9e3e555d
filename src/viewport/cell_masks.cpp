#include "viewport/cell_masks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "animation/track_services.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "raytrace/ray_hierarchy_team.h"
#include "render/render_settings.h"
#include "render/row_workers.h"

namespace {

using Vec3 = std::array<double, 3>;
using Cell = std::array<int, 3>;

constexpr int kGroupCount = 65;  // cells 0..63, then the facets touching several cells
constexpr int kMinimumFacets = 40;

// The cells of one object: v = (p - origin) * scale is a point's scaled coordinate, whose whole
// part is its cell along that axis; origin = (X0, Y1, Z0), so the y scale is negative.
struct CellGrid {
    Vec3 origin{};
    Vec3 scale{};
    double plane[3][4]{};  // plane[a][k]: the inner plane k = 1..3 of axis a
};

CellGrid MakeGrid(int n, double grow) {
    const double lo[3] = {ObjectBox(0, n) - grow, ObjectBox(3, n) + grow, ObjectBox(4, n) - grow};
    const double hi[3] = {ObjectBox(1, n) + grow, ObjectBox(2, n) - grow, ObjectBox(5, n) + grow};
    CellGrid g;
    for (int a = 0; a < 3; ++a) {
        const double size = hi[a] - lo[a];
        g.origin[a] = lo[a];
        g.scale[a] = 4 / size;
        for (int k = 1; k <= 3; ++k) g.plane[a][k] = lo[a] + k * size / 4;
    }
    return g;
}

double Scaled(const CellGrid& g, int a, double v) { return (v - g.origin[a]) * g.scale[a]; }

// floor(v) kept to 0..3: a stale box or rounding far from the origin may put a point outside.
int ClampCell(double v) {
    if (!(v >= 1)) return 0;
    if (v >= 3) return 3;
    return static_cast<int>(v);
}

Cell CellOf(const CellGrid& g, const Vec3& p) {
    return {ClampCell(Scaled(g, 0, p[0])), ClampCell(Scaled(g, 1, p[1])), ClampCell(Scaled(g, 2, p[2]))};
}

// The cell number ix + 4 iy + 16 iz, as CellNumber holds it.
int CellBit(const Cell& c) { return c[0] + 4 * c[1] + 16 * c[2]; }

Vec3 PointAt(std::int32_t p) { return {PointX[p], PointY[p], PointZ[p]}; }

// The cell index of a crossing point along a non-crossed axis, and the neighbour index when the
// point lies on an inner plane of that axis too (or within rounding of one).
int CrossingCells(double v, int out[2]) {
    const int c = ClampCell(v);
    const double fraction = v - std::trunc(v);
    out[0] = c;
    if (fraction < 1e-9 && c > 0) {
        out[1] = c - 1;
        return 2;
    }
    if (fraction > 0.9999999 && c < 3) {
        out[1] = c + 1;
        return 2;
    }
    return 1;
}

std::uint64_t BitOf(int cell) { return std::uint64_t{1} << cell; }

// Marks the cells on both sides of inner plane k of axis a at the point q, with the neighbour
// cells where q also lies on planes of the other axes.
void MarkCrossing(const CellGrid& g, std::uint64_t& mask, int a, int k, const Vec3& q) {
    const int b = (a + 1) % 3, c = (a + 2) % 3;
    int cellsB[2], cellsC[2];
    const int nb = CrossingCells(Scaled(g, b, q[b]), cellsB);
    const int nc = CrossingCells(Scaled(g, c, q[c]), cellsC);
    for (int i = 0; i < nb; ++i)
        for (int j = 0; j < nc; ++j)
            for (int side = k - 1; side <= k; ++side) {
                Cell cell{};
                cell[a] = side, cell[b] = cellsB[i], cell[c] = cellsC[j];
                mask |= BitOf(CellBit(cell));
            }
}

// The segment p + t d, 0.00001 < t <= 1, against the inner planes, axes in the order z, y, x.
void MarkSegment(const CellGrid& g, std::uint64_t& mask, const Vec3& p, const Vec3& d) {
    for (int a = 2; a >= 0; --a) {
        if (d[a] == 0) continue;
        for (int k = 1; k <= 3; ++k) {
            const double t = (g.plane[a][k] - p[a]) / d[a];
            if (!(t > 0.00001 && t <= 1)) continue;
            MarkCrossing(g, mask, a, k, {p[0] + t * d[0], p[1] + t * d[1], p[2] + t * d[2]});
        }
    }
}

Vec3 Minus(const Vec3& u, const Vec3& v) { return {u[0] - v[0], u[1] - v[1], u[2] - v[2]}; }
Vec3 Midpoint(const Vec3& u, const Vec3& v) { return {(u[0] + v[0]) / 2, (u[1] + v[1]) / 2, (u[2] + v[2]) / 2}; }

// The three edges and the three medians of the facet.
void MarkFacetSegments(const CellGrid& g, std::uint64_t& mask, const Vec3& a, const Vec3& b, const Vec3& c) {
    MarkSegment(g, mask, a, Minus(b, a));
    MarkSegment(g, mask, b, Minus(c, b));
    MarkSegment(g, mask, c, Minus(a, c));
    MarkSegment(g, mask, a, Minus(Midpoint(b, c), a));
    MarkSegment(g, mask, b, Minus(Midpoint(c, a), b));
    MarkSegment(g, mask, c, Minus(Midpoint(a, b), c));
}

// The cell (CellBit) of every point of one object, found once: each point is a corner of several
// facets.
struct PointCells {
    std::int32_t first = 0, last = -1;
    std::vector<std::uint8_t> cells;
};

// One run of the marking with the grid and every column it reads or writes held by value: its
// byte stores (the groups) could otherwise stand for any table and make them be read again.
struct FacetMarker {
    CellGrid g;
    const std::int32_t *cornerA, *cornerB, *cornerC;
    const double *x, *y, *z;
    const std::uint8_t* cells;
    std::int32_t first;
    std::uint64_t count;
    std::uint64_t* masks;
    std::uint8_t* groups;

    FacetMarker(const CellGrid& grid, const PointCells& points)
        : g(grid),
          cornerA(FacetCornerA.data()), cornerB(FacetCornerB.data()), cornerC(FacetCornerC.data()),
          x(PointX.data()), y(PointY.data()), z(PointZ.data()),
          cells(points.cells.data()), first(points.first), count(points.cells.size()),
          masks(FacetSectorMask.data()), groups(MeshMarkByte.data()) {}

    Vec3 At(std::int32_t p) const { return {x[p], y[p], z[p]}; }
    // A corner outside the object's points is placed from its position.
    int CellOfCorner(std::int32_t p) const {
        const auto at = static_cast<std::uint64_t>(std::int64_t{p} - first);  // below first: far above
        if (at >= count) return CellBit(CellOf(g, At(p)));
        return cells[at];
    }
    // The facet's mask and group, each stored once; returns its group.
    int Mark(std::int32_t f) const {
        const std::int32_t a = cornerA[f], b = cornerB[f], c = cornerC[f];
        const int ca = CellOfCorner(a), cb = CellOfCorner(b), cc = CellOfCorner(c);
        if (ca == cb && cb == cc) {
            masks[f] = BitOf(ca);
            groups[f] = static_cast<std::uint8_t>(ca);
            return ca;
        }
        std::uint64_t mask = BitOf(ca) | BitOf(cb) | BitOf(cc);
        MarkFacetSegments(g, mask, At(a), At(b), At(c));
        masks[f] = mask;
        groups[f] = 64;
        return 64;
    }
};

// Meshes from this many facets on are marked on the render threads.
constexpr std::int64_t ThreadedMarking = 16384;

// The cells of object n's points, in runs on the team.
void FindPointCells(const CellGrid& g, int n, HierarchyTeam& team, PointCells& points) {
    const auto stored = static_cast<std::int64_t>(std::min({PointX.size(), PointY.size(), PointZ.size()}));
    points.first = std::max(ObjectFirstPoint[n], 0);
    points.last = static_cast<std::int32_t>(std::min<std::int64_t>(ObjectLastPoint[n], stored - 1));
    const std::int64_t count = std::max<std::int64_t>(std::int64_t{points.last} - points.first + 1, 0);
    points.cells.resize(static_cast<std::size_t>(count));
    const EvenRuns runs = team.RunsOver(count);
    team.Run(runs.pieces, [&](int k) {
        const CellGrid grid = g;
        const double *x = PointX.data(), *y = PointY.data(), *z = PointZ.data();
        std::uint8_t* const cells = points.cells.data();
        const std::int64_t base = points.first, end = runs.Cut(k + 1);
        for (std::int64_t i = runs.Cut(k); i < end; ++i)
            cells[i] = static_cast<std::uint8_t>(CellBit(CellOf(grid, {x[base + i], y[base + i], z[base + i]})));
    });
}

bool IsParticleCopy(int n) { return (ParticlesActive & 1) != 0 && ParticleCopyFlag[n] != 0; }

// How many facets of each group a run of the marking found.
using GroupCounts = std::array<std::int32_t, kGroupCount>;

// Lists the object's facets group by group in MeshSectorFacetOrder; the facet pool stays as it is.
// `counts` are the group sizes of each run of `runs`, in order: every run writes its facets of a
// group after those of the runs before it, so the list is the one of a single pass.
void GroupFacets(int n, const EvenRuns& runs, const std::vector<GroupCounts>& counts, HierarchyTeam& team) {
    const std::int32_t first = ObjectFirstFacet[n], last = ObjectLastFacet[n];
    if (MeshSectorFacetOrder.size() <= static_cast<std::size_t>(last))
        MeshSectorFacetOrder.resize(static_cast<std::size_t>(last) + 1, 0);
    if (IsParticleCopy(n)) {
        for (int w = 0; w < kGroupCount; ++w) MeshSectorLists(n, w) = first;
        MeshSectorLists(n, kGroupCount) = last + 1;
        for (std::int32_t f = first; f <= last; ++f) MeshSectorFacetOrder[f] = f;
        return;
    }
    // at[k][w]: where run k puts its first facet of group w.
    std::vector<GroupCounts> at(counts.size());
    std::int32_t next = first;
    for (int w = 0; w < kGroupCount; ++w) {
        MeshSectorLists(n, w) = next;
        for (std::size_t k = 0; k < counts.size(); ++k) at[k][w] = next, next += counts[k][w];
    }
    MeshSectorLists(n, kGroupCount) = next;
    team.Run(runs.pieces, [&](int k) {
        GroupCounts place = at[static_cast<std::size_t>(k)];
        const std::uint8_t* const groups = MeshMarkByte.data();
        std::int32_t* const order = MeshSectorFacetOrder.data();
        const auto end = static_cast<std::int32_t>(first + runs.Cut(k + 1));
        for (auto f = static_cast<std::int32_t>(first + runs.Cut(k)); f < end; ++f) order[place[groups[f]]++] = f;
    });
}

}  // namespace

void SetFacetCellBit(int entry, int bit) { FacetSectorMask[entry] |= std::uint64_t{1} << bit; }

void BuildFacetCellMasks(int n) {
    const CellGrid g = MakeGrid(n, 1);
    const std::int32_t first = ObjectFirstFacet[n];
    const std::int64_t count = std::max<std::int64_t>(std::int64_t{ObjectLastFacet[n]} - first + 1, 0);
    // A large mesh's facets are marked and then listed by group in runs on the render threads;
    // each facet's marks and list slot are its own.
    const KeptTeamLease team(count >= ThreadedMarking ? RenderThreadCount() : 1);
    static PointCells points;  // kept between renders: its buffer is not allocated afresh each time
    FindPointCells(g, n, *team, points);
    const EvenRuns runs = team->RunsOver(count);
    std::vector<std::uint64_t> masks(static_cast<std::size_t>(runs.pieces), 0);
    std::vector<GroupCounts> counts(static_cast<std::size_t>(runs.pieces));
    const auto mark = [&](int k) {
        const FacetMarker marker(g, points);
        std::uint64_t mask = 0;
        GroupCounts count{};
        const auto end = static_cast<std::int32_t>(first + runs.Cut(k + 1));
        for (auto f = static_cast<std::int32_t>(first + runs.Cut(k)); f < end; ++f) {
            ++count[marker.Mark(f)];
            mask |= marker.masks[f];
        }
        counts[static_cast<std::size_t>(k)] = count;
        masks[static_cast<std::size_t>(k)] = mask;
    };
    team->Run(runs.pieces, mark);
    MeshSectorMask[n] = 0;
    for (const std::uint64_t mask : masks) MeshSectorMask[n] |= mask;
    GroupFacets(n, runs, counts, *team);
}

void BuildSphereCellMasks(int n) {
    MeshSectorMask[n] = 0;
    const double r = ObjectRecordTable[n].PointSphereRadius;
    const CellGrid g = MakeGrid(n, r + 1);
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        FacetSectorMask[p] = 0;
        const Vec3 c = PointAt(p);
        Cell lo = CellOf(g, {c[0] - r, c[1] + r, c[2] - r});
        Cell hi = CellOf(g, {c[0] + r, c[1] - r, c[2] + r});
        for (int a = 0; a < 3; ++a)
            if (lo[a] > hi[a]) std::swap(lo[a], hi[a]);
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int x = lo[0]; x <= hi[0]; ++x) SetFacetCellBit(p, CellBit({x, y, z}));
        MeshSectorMask[n] |= FacetSectorMask[p];
    }
}

void BuildCellMasks() {
    if (ShadeMode != 2 || QuickRenderMode != 0) return;
    const bool meshes =
        (ShadowOn != 0 || ReflectionOn != 0 || TransparentOn != 0 || PhotonMapOn != 0) && (AutostereoRender & 1) == 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectVisible(ObjectGroup, n) == 0 || ObjectFacetCount[n] < kMinimumFacets) continue;
        if (ObjectRecordTable[n].PointsAsSpheres != 0)
            BuildSphereCellMasks(n);
        else if (meshes && (ObjectKind[n] == KindMesh || ObjectKind[n] == KindPatch))
            BuildFacetCellMasks(n);
    }
}
