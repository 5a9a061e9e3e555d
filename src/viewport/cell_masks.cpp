#include "viewport/cell_masks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "animation/track_services.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "platform/sys/memory.h"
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
    bool OfThePoints(std::int32_t p) const { return static_cast<std::uint64_t>(std::int64_t{p} - first) < count; }
    // The facet's mask and group, each stored once; returns its group. `ofThePoints` is cleared
    // when a corner lies outside the object's points.
    int Mark(std::int32_t f, bool& ofThePoints) const {
        const std::int32_t a = cornerA[f], b = cornerB[f], c = cornerC[f];
        ofThePoints = ofThePoints & OfThePoints(a) & OfThePoints(b) & OfThePoints(c);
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

// ---- Keeping a large mesh's index between renders ----

// Meshes from this many facets on keep their index: a later build over the same inputs puts it
// back instead of marking again (a still render of an unchanged scene builds it every time).
constexpr std::int64_t KeptIndexFacets = ThreadedMarking;

// v set to n elements copied from `from`: a large new buffer is mapped ahead of its filling.
template <class T>
void CopyInto(std::vector<T>& v, const T* from, std::size_t n) {
    if (v.capacity() < n) {
        std::vector<T>().swap(v);
        v.reserve(n);
        plat::MapLargeBufferAhead(v.data(), n * sizeof(T));
    }
    v.assign(from, from + n);
}

template <class T>
bool SameBits(const std::vector<T>& kept, const T* now, std::size_t begin, std::size_t end) {
    return std::memcmp(kept.data() + begin, now + begin, (end - begin) * sizeof(T)) == 0;
}

// What the last build of one mesh's index read (its grid, point and facet ranges, whether it was
// a particle copy, the points' world positions and the facets' corners, every corner one of its
// points) and what it left (the masks, the facet order, the groups' places and the union). The
// groups (MeshMarkByte) are not kept: a facet's group is its mask's one cell, or 64 when the mask
// has several (its corners lie in different cells).
struct KeptIndex {
    bool valid = false;
    CellGrid grid;
    std::int32_t firstFacet = 0, lastFacet = -1, firstPoint = 0, lastPoint = -1;
    bool particleCopy = false;
    std::vector<double> x, y, z;
    std::vector<std::int32_t> a, b, c;
    std::vector<std::uint64_t> masks;
    std::vector<std::int32_t> order;
    std::array<std::int32_t, kGroupCount + 1> lists{};
    std::uint64_t all = 0;
};

std::vector<KeptIndex> KeptIndexes;  // by object

KeptIndex& KeptIndexOf(int n) {
    // Objects beyond the scene's count keep nothing.
    const auto kept = static_cast<std::size_t>(std::max(ObjectCount, n)) + 1;
    if (KeptIndexes.size() > kept) KeptIndexes.resize(kept);
    if (KeptIndexes.size() <= static_cast<std::size_t>(n)) KeptIndexes.resize(static_cast<std::size_t>(n) + 1);
    return KeptIndexes[static_cast<std::size_t>(n)];
}

// Whether mesh n's index would be built from what `k` was built from, bit for bit.
bool IndexInputsAsKept(const KeptIndex& k, int n, const CellGrid& g, HierarchyTeam& team) {
    if (!k.valid || std::memcmp(&k.grid, &g, sizeof g) != 0 || k.firstFacet != ObjectFirstFacet[n] ||
        k.lastFacet != ObjectLastFacet[n] || k.firstPoint != ObjectFirstPoint[n] || k.lastPoint != ObjectLastPoint[n] ||
        k.particleCopy != IsParticleCopy(n))
        return false;
    const auto points = static_cast<std::size_t>(k.lastPoint) + 1, facets = static_cast<std::size_t>(k.lastFacet) + 1;
    if (std::min({PointX.size(), PointY.size(), PointZ.size()}) < points ||
        std::min({FacetCornerA.size(), FacetCornerB.size(), FacetCornerC.size(), FacetSectorMask.size(),
                  MeshSectorFacetOrder.size(), MeshMarkByte.size()}) < facets)
        return false;
    const auto p0 = static_cast<std::size_t>(k.firstPoint), f0 = static_cast<std::size_t>(k.firstFacet);
    const double *x = PointX.data() + p0, *y = PointY.data() + p0, *z = PointZ.data() + p0;
    const std::int32_t *a = FacetCornerA.data() + f0, *b = FacetCornerB.data() + f0, *c = FacetCornerC.data() + f0;
    return AllRuns(team, static_cast<std::int64_t>(k.x.size()),
                   [&](std::size_t i, std::size_t e) {
                       return SameBits(k.x, x, i, e) && SameBits(k.y, y, i, e) && SameBits(k.z, z, i, e);
                   }) &&
           AllRuns(team, static_cast<std::int64_t>(k.a.size()), [&](std::size_t i, std::size_t e) {
               return SameBits(k.a, a, i, e) && SameBits(k.b, b, i, e) && SameBits(k.c, c, i, e);
           });
}

// Writes back the index `k` holds over mesh n, groups and all, as its build left it.
void PutIndexBack(const KeptIndex& k, int n, HierarchyTeam& team) {
    const auto f0 = static_cast<std::size_t>(k.firstFacet);
    std::uint64_t* const masks = FacetSectorMask.data() + f0;
    std::uint8_t* const groups = MeshMarkByte.data() + f0;
    std::int32_t* const order = MeshSectorFacetOrder.data() + f0;
    AllRuns(team, static_cast<std::int64_t>(k.masks.size()), [&](std::size_t i, std::size_t e) {
        std::copy(k.masks.begin() + static_cast<std::ptrdiff_t>(i), k.masks.begin() + static_cast<std::ptrdiff_t>(e),
                  masks + i);
        std::copy(k.order.begin() + static_cast<std::ptrdiff_t>(i), k.order.begin() + static_cast<std::ptrdiff_t>(e),
                  order + i);
        for (; i < e; ++i) {
            const std::uint64_t m = k.masks[i];
            groups[i] = static_cast<std::uint8_t>((m & (m - 1)) == 0 ? std::countr_zero(m) : 64);
        }
        return true;
    });
    for (int w = 0; w <= kGroupCount; ++w) MeshSectorLists(n, w) = k.lists[static_cast<std::size_t>(w)];
    MeshSectorMask[n] = k.all;
}

// Keeps what the build of mesh n's index just read and left; nothing when a corner lies outside
// its points (placed from a position not kept: `ofThePoints` is false) or its points reach past
// the stored ones.
void KeepIndex(KeptIndex& k, int n, const CellGrid& g, bool ofThePoints, HierarchyTeam& team) {
    k.valid = false;
    const std::int32_t first = ObjectFirstFacet[n], last = ObjectLastFacet[n];
    const std::int32_t firstPoint = ObjectFirstPoint[n], lastPoint = ObjectLastPoint[n];
    if (!ofThePoints || firstPoint < 0 || lastPoint < firstPoint ||
        static_cast<std::size_t>(lastPoint) >= std::min({PointX.size(), PointY.size(), PointZ.size()}))
        return;
    const auto facets = static_cast<std::size_t>(last - first + 1);
    const auto points = static_cast<std::size_t>(lastPoint - firstPoint + 1);
    const auto f0 = static_cast<std::size_t>(first), p0 = static_cast<std::size_t>(firstPoint);
    team.Run(8, [&](int column) {
        switch (column) {
            case 0: return CopyInto(k.x, PointX.data() + p0, points);
            case 1: return CopyInto(k.y, PointY.data() + p0, points);
            case 2: return CopyInto(k.z, PointZ.data() + p0, points);
            case 3: return CopyInto(k.a, FacetCornerA.data() + f0, facets);
            case 4: return CopyInto(k.b, FacetCornerB.data() + f0, facets);
            case 5: return CopyInto(k.c, FacetCornerC.data() + f0, facets);
            case 6: return CopyInto(k.masks, FacetSectorMask.data() + f0, facets);
            default: return CopyInto(k.order, MeshSectorFacetOrder.data() + f0, facets);
        }
    });
    for (int w = 0; w <= kGroupCount; ++w) k.lists[static_cast<std::size_t>(w)] = MeshSectorLists(n, w);
    k.all = MeshSectorMask[n];
    k.grid = g;
    k.firstFacet = first, k.lastFacet = last, k.firstPoint = firstPoint, k.lastPoint = lastPoint;
    k.particleCopy = IsParticleCopy(n);
    k.valid = true;
}

}  // namespace

void ForgetCellMasks() {
    // The buffers stay for the next builds to keep their indexes in: a large one taken afresh
    // is mapped page by page as the copy first writes it.
    for (KeptIndex& k : KeptIndexes) k.valid = false;
}

void SetFacetCellBit(int entry, int bit) { FacetSectorMask[entry] |= std::uint64_t{1} << bit; }

void BuildFacetCellMasks(int n) {
    const CellGrid g = MakeGrid(n, 1);
    const std::int32_t first = ObjectFirstFacet[n];
    const std::int64_t count = std::max<std::int64_t>(std::int64_t{ObjectLastFacet[n]} - first + 1, 0);
    // A large mesh's facets are marked and then listed by group in runs on the render threads;
    // each facet's marks and list slot are its own.
    const KeptTeamLease team(count >= ThreadedMarking ? RenderThreadCount() : 1);
    KeptIndex* const kept = count >= KeptIndexFacets ? &KeptIndexOf(n) : nullptr;
    if (kept != nullptr && IndexInputsAsKept(*kept, n, g, *team)) return PutIndexBack(*kept, n, *team);
    static PointCells points;  // kept between renders: its buffer is not allocated afresh each time
    FindPointCells(g, n, *team, points);
    const EvenRuns runs = team->RunsOver(count);
    std::vector<std::uint64_t> masks(static_cast<std::size_t>(runs.pieces), 0);
    std::vector<GroupCounts> counts(static_cast<std::size_t>(runs.pieces));
    std::vector<char> ofThePoints(static_cast<std::size_t>(runs.pieces), 0);
    const auto mark = [&](int k) {
        const FacetMarker marker(g, points);
        std::uint64_t mask = 0;
        GroupCounts count{};
        bool inside = true;
        const auto end = static_cast<std::int32_t>(first + runs.Cut(k + 1));
        for (auto f = static_cast<std::int32_t>(first + runs.Cut(k)); f < end; ++f) {
            ++count[marker.Mark(f, inside)];
            mask |= marker.masks[f];
        }
        counts[static_cast<std::size_t>(k)] = count;
        masks[static_cast<std::size_t>(k)] = mask;
        ofThePoints[static_cast<std::size_t>(k)] = inside ? 1 : 0;
    };
    team->Run(runs.pieces, mark);
    MeshSectorMask[n] = 0;
    for (const std::uint64_t mask : masks) MeshSectorMask[n] |= mask;
    GroupFacets(n, runs, counts, *team);
    if (kept != nullptr)
        KeepIndex(*kept, n, g, std::all_of(ofThePoints.begin(), ofThePoints.end(), [](char c) { return c != 0; }),
                  *team);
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
