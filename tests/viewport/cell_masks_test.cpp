// The ray tracer's cell index of large meshes: which objects get one, the cells a facet marks,
// the groups by cell and the separate facet order that leaves the facet pool alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "animation/track_services.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "render/render_settings.h"
#include "viewport/cell_masks.h"

namespace {

using test_scene::Facet;
using test_scene::Point;
using Bits = std::set<int>;

constexpr std::uint64_t kUntouched = 0xA5A5A5A5A5A5A5A5ull;

Bits BitsOf(std::uint64_t m) {
    Bits b;
    for (int w = 0; w < 64; ++w)
        if ((m >> w) & 1) b.insert(w);
    return b;
}

class CellMaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        FillCellTables();
        ShadeMode = 2, QuickRenderMode = 0, AutostereoRender = 0;
        ShadowOn = 1, ReflectionOn = TransparentOn = PhotonMapOn = 0;
        ParticlesActive = 0;
    }
    void TearDown() override {
        ShadeMode = 0, ShadowOn = 0, ParticlesActive = 0;
        ForgetCellMasks();
    }

    // Box 1..3 on every axis: enlarged by 1 it is 0..4, so cell (i, j, k) is x in [i, i + 1),
    // y in (3 - j, 4 - j], z in [k, k + 1).
    static void SetBox(int n, double lo = 1, double hi = 3) {
        for (int a = 0; a < 3; ++a) ObjectBox(2 * a, n) = lo, ObjectBox(2 * a + 1, n) = hi;
    }
    static Point InCell(int i, int j, int k, double dx = 0, double dy = 0, double dz = 0) {
        return {i + 0.5 + dx, 3.5 - j + dy, k + 0.5 + dz};
    }
    // A mesh of count small facets, facet m inside cell m mod 64, visible in group 1.
    static int AddSmallFacets(int count, int kind = KindMesh) {
        std::vector<Point> p;
        std::vector<Facet> f;
        for (int m = 0; m < count; ++m) {
            const int w = m % 64;
            const int i = w % 4, j = (w / 4) % 4, k = w / 16;
            p.push_back(InCell(i, j, k));
            p.push_back(InCell(i, j, k, 0.2));
            p.push_back(InCell(i, j, k, 0, 0.2));
            f.push_back({3 * m + 1, 3 * m + 2, 3 * m + 3});
        }
        const int n = test_scene::AddObject(p, f, kind);
        ObjectVisible(1, n) = 1;
        SetBox(n);
        return n;
    }
    static int AddOneFacet(const Point& a, const Point& b, const Point& c) {
        const int n = test_scene::AddObject({a, b, c}, {{1, 2, 3}});
        SetBox(n);
        return n;
    }
    static void MarkUntouched(int n) {
        MeshSectorMask[n] = kUntouched;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) FacetSectorMask[f] = kUntouched;
    }
};

// ---- Which objects are indexed ----

struct SelectionCase {
    const char* name;
    int facets;
    int kind;
    bool spheres;
    int shadeMode, quick, shadow, reflection, transparency, photons, autostereo;
    bool visible;
    bool built;
};

TEST_F(CellMaskTest, IndexesOnlyLargeVisibleObjectsTheRayTracerSearches) {
    const SelectionCase cases[] = {
        {"39 facets are too few", 39, KindMesh, false, 2, 0, 1, 0, 0, 0, 0, true, false},
        {"40 facets qualify", 40, KindMesh, false, 2, 0, 1, 0, 0, 0, 0, true, true},
        {"reflection alone", 40, KindMesh, false, 2, 0, 0, 1, 0, 0, 0, true, true},
        {"transparency alone", 40, KindMesh, false, 2, 0, 0, 0, 1, 0, 0, true, true},
        {"photons alone", 40, KindMesh, false, 2, 0, 0, 0, 0, 1, 0, true, true},
        {"no secondary rays", 40, KindMesh, false, 2, 0, 0, 0, 0, 0, 0, true, false},
        {"point spheres without secondary rays", 40, KindMesh, true, 2, 0, 0, 0, 0, 0, 0, true, true},
        {"point spheres of 39 facets", 39, KindMesh, true, 2, 0, 0, 0, 0, 0, 0, true, false},
        {"autostereogram", 40, KindMesh, false, 2, 0, 1, 1, 1, 1, 1, true, false},
        {"autostereogram with point spheres", 40, KindMesh, true, 2, 0, 1, 0, 0, 0, 1, true, true},
        {"patch surface", 40, KindPatch, false, 2, 0, 1, 0, 0, 0, 0, true, true},
        {"analytic sphere", 40, KindSphere, false, 2, 0, 1, 0, 0, 0, 0, true, false},
        {"scan-line renderer", 40, KindMesh, true, 1, 0, 1, 0, 0, 0, 0, true, false},
        {"quick preview", 40, KindMesh, true, 2, 1, 1, 0, 0, 0, 0, true, false},
        {"hidden in the group", 40, KindMesh, true, 2, 0, 1, 0, 0, 0, 0, false, false},
    };
    for (const SelectionCase& c : cases) {
        const int n = AddSmallFacets(c.facets, c.kind);
        ObjectRecordTable[n].PointsAsSpheres = c.spheres ? 1 : 0;
        ObjectVisible(1, n) = c.visible ? 1 : 0;
        ShadeMode = static_cast<std::int16_t>(c.shadeMode), QuickRenderMode = static_cast<std::uint8_t>(c.quick);
        ShadowOn = static_cast<std::int16_t>(c.shadow), ReflectionOn = static_cast<std::int16_t>(c.reflection);
        TransparentOn = static_cast<std::int16_t>(c.transparency), PhotonMapOn = static_cast<std::int16_t>(c.photons);
        AutostereoRender = static_cast<std::int16_t>(c.autostereo);
        MarkUntouched(n);
        BuildCellMasks();
        EXPECT_EQ(MeshSectorMask[n] != kUntouched, c.built) << c.name;
        if (!c.built) {
            EXPECT_EQ(FacetSectorMask[ObjectFirstFacet[n]], kUntouched) << c.name;
        }
    }
}

// ---- The cells of one facet ----

struct FacetCase {
    const char* name;
    Point a, b, c;
    Bits bits;
    int group;
};

TEST_F(CellMaskTest, FacetMarksTheCellsOfItsCornersAndPlaneCrossings) {
    const FacetCase cases[] = {
        {"inside cell (1, 2, 3)", InCell(1, 2, 3), InCell(1, 2, 3, 0.3), InCell(1, 2, 3, 0, 0.3), {57}, 57},
        {"inside cell (0, 0, 0)", InCell(0, 0, 0), InCell(0, 0, 0, 0.3), InCell(0, 0, 0, 0, 0, 0.3), {0}, 0},
        {"across x = 1 between cells (0, 0, 0) and (1, 0, 0)",
         {0.5, 3.5, 0.5},
         {1.5, 3.5, 0.5},
         {0.5, 3.6, 0.6},
         {0, 1},
         64},
        // The edge A-B crosses x = 1 exactly where y = 3 is an inner plane too: the cell below
        // the crossing in y, (0, 0, 0), is marked only through that neighbour.
        {"crossing on the line where two inner planes meet",
         {0.5, 2.5, 0.5},
         {1.5, 3.5, 0.5},
         {0.5, 2.5, 0.7},
         {0, 1, 4, 5},
         64},
        {"across x = 2 and z = 1, covering four cells",
         {1.5, 3.5, 0.5},
         {2.5, 3.5, 0.5},
         {2.5, 3.5, 1.7},
         {1, 2, 17, 18},
         64},
    };
    for (const FacetCase& c : cases) {
        const int n = AddOneFacet(c.a, c.b, c.c);
        BuildFacetCellMasks(n);
        const std::int32_t f = ObjectFirstFacet[n];
        EXPECT_EQ(BitsOf(FacetSectorMask[f]), c.bits) << c.name;
        EXPECT_EQ(MeshSectorMask[n], FacetSectorMask[f]) << c.name;
        EXPECT_EQ(MeshMarkByte[f], c.group) << c.name;
        for (int w = 0; w <= 65; ++w)
            EXPECT_EQ(MeshSectorLists(n, w), w <= c.group ? f : f + 1) << c.name << " entry " << w;
    }
}

// A box that no longer holds the points (the object moved since) puts them into the outer cells.
TEST_F(CellMaskTest, PointsOutsideAStaleBoxLandInTheOuterCells) {
    const int far = AddOneFacet({500, -500, 1e9}, {501, -501, 1e9}, {500, -501, 1e9 + 1});
    const int across = AddOneFacet({-1e12, 1e12, -7}, {1e12, -1e12, 9}, {3e11, 4e11, 1e12});
    BuildFacetCellMasks(far);
    BuildFacetCellMasks(across);
    EXPECT_EQ(BitsOf(FacetSectorMask[ObjectFirstFacet[far]]), Bits{63});
    EXPECT_EQ(MeshMarkByte[ObjectFirstFacet[far]], 63);
    const Bits bits = BitsOf(FacetSectorMask[ObjectFirstFacet[across]]);
    EXPECT_TRUE(bits.count(0 + 0 + 0) && bits.count(3 + 12 + 48)) << "the two opposite corner cells";
    EXPECT_EQ(MeshMarkByte[ObjectFirstFacet[across]], 64);
}

// Corners named from beyond the object's own points are placed by their positions as its own are.
TEST_F(CellMaskTest, CornersFromAnotherObjectsPointsArePlacedByTheirPositions) {
    const int other = AddOneFacet(InCell(3, 3, 3), InCell(3, 3, 3, 0.1), InCell(3, 3, 3, 0, 0.1));
    const int n = AddOneFacet(InCell(1, 2, 3), InCell(1, 2, 3, 0.3), InCell(1, 2, 3, 0, 0.3));
    const std::int32_t f = ObjectFirstFacet[n], p = ObjectFirstPoint[other];
    FacetCornerA[f] = p, FacetCornerB[f] = p + 1, FacetCornerC[f] = p + 2;
    BuildFacetCellMasks(n);
    EXPECT_EQ(BitsOf(FacetSectorMask[f]), Bits{63});
    EXPECT_EQ(MeshMarkByte[f], 63);
}

TEST_F(CellMaskTest, SpherePointsMarkEveryCellTheirBoxTouches) {
    // Box 1.5..2.5 enlarged by r + 1 = 1.5 is 0..4 again.
    const int n = test_scene::AddObject({{2, 2, 2}, {1.6, 2.45, 1.6}, {2.45, 1.6, 2.45}}, {{1, 2, 3}});
    SetBox(n, 1.5, 2.5);
    ObjectRecordTable[n].PointsAsSpheres = 1;
    ObjectRecordTable[n].PointSphereRadius = 0.5f;
    BuildSphereCellMasks(n);
    const std::int32_t p = ObjectFirstPoint[n];
    // (2, 2, 2): x and z 1.5..2.5 -> cells 1..2; y 1.5..2.5 -> rows 1..2.
    EXPECT_EQ(BitsOf(FacetSectorMask[p]), (Bits{21, 22, 25, 26, 37, 38, 41, 42}));
    // (1.6, 2.45, 1.6): x and z 1.1..2.1 -> 1..2; y 1.95..2.95 -> rows 1..2.
    EXPECT_EQ(BitsOf(FacetSectorMask[p + 1]), (Bits{21, 22, 25, 26, 37, 38, 41, 42}));
    // (2.45, 1.6, 2.45): x and z 1.95..2.95 -> 1..2; y 1.1..2.1 -> rows 1..2.
    EXPECT_EQ(BitsOf(FacetSectorMask[p + 2]), (Bits{21, 22, 25, 26, 37, 38, 41, 42}));
    EXPECT_EQ(BitsOf(MeshSectorMask[n]), (Bits{21, 22, 25, 26, 37, 38, 41, 42}));

    ObjectRecordTable[n].PointSphereRadius = 0.2f;  // box enlarged by 1.2: -0.2..4.2, cells 1.1 wide
    BuildSphereCellMasks(n);
    // (2, 2, 2) with r 0.2: scaled 2.0 +- 0.2 / 1.1 -> cells 1..2 on x and z; y likewise.
    EXPECT_EQ(BitsOf(FacetSectorMask[p]), (Bits{21, 22, 25, 26, 37, 38, 41, 42}));
    // (1.6, 2.45, 1.6): x 1.4..1.8 -> scaled 1.45..1.82 -> cell 1; y 2.25..2.65 -> 1.41..1.77 -> row 1.
    EXPECT_EQ(BitsOf(FacetSectorMask[p + 1]), Bits{1 + 4 + 16});
}

// ---- Groups and the facet order ----

class CellGroupTest : public CellMaskTest {
protected:
    // A mesh of facets with random corners: mostly small facets, a few spanning the object.
    static int AddRandomMesh(std::mt19937& rng, int facets, double size) {
        std::uniform_real_distribution<double> pos(-size, size), step(-size / 6, size / 6);
        std::vector<Point> p;
        std::vector<Facet> f;
        for (int m = 0; m < facets; ++m) {
            const Point a{pos(rng), pos(rng), pos(rng)};
            const bool large = m % 7 == 0;
            for (int k = 0; k < 3; ++k) {
                if (k == 0 || large)
                    p.push_back(k == 0 ? a : Point{pos(rng), pos(rng), pos(rng)});
                else
                    p.push_back({a[0] + step(rng), a[1] + step(rng), a[2] + step(rng)});
            }
            f.push_back({3 * m + 1, 3 * m + 2, 3 * m + 3});
        }
        const int n = test_scene::AddObject(p, f);
        ObjectVisible(1, n) = 1;
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        for (const Point& q : p)
            for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], q[a]), hi[a] = std::max(hi[a], q[a]);
        for (int a = 0; a < 3; ++a) ObjectBox(2 * a, n) = lo[a], ObjectBox(2 * a + 1, n) = hi[a];
        return n;
    }
    // Cell of a point straight from the cell formula over the enlarged box.
    static int CellOfPoint(int n, std::int32_t p) {
        const double x0 = ObjectBox(0, n) - 1, x1 = ObjectBox(1, n) + 1;
        const double y0 = ObjectBox(2, n) - 1, y1 = ObjectBox(3, n) + 1;
        const double z0 = ObjectBox(4, n) - 1, z1 = ObjectBox(5, n) + 1;
        const int i = static_cast<int>(std::floor((PointX[p] - x0) * 4 / (x1 - x0)));
        const int j = static_cast<int>(std::floor((PointY[p] - y1) * 4 / (y0 - y1)));
        const int k = static_cast<int>(std::floor((PointZ[p] - z0) * 4 / (z1 - z0)));
        return i + 4 * j + 16 * k;
    }
};

TEST_F(CellGroupTest, RandomMeshesKeepEveryInvariantOfTheIndex) {
    std::mt19937 rng(2804);
    for (int round = 0; round < 12; ++round) {
        test_scene::AddTriangle(0);  // the mesh starts after another object's facets
        const int n = AddRandomMesh(rng, 40 + round * 23, round % 2 ? 5.0 : 3000.0);
        const std::int32_t first = ObjectFirstFacet[n], last = ObjectLastFacet[n];
        for (std::int32_t f = first; f <= last; ++f) FacetSelectionBits[f] = static_cast<std::uint8_t>(f * 37);
        const auto pool = [&] {
            std::vector<std::array<std::int32_t, 6>> v;
            for (std::int32_t f = first; f <= last; ++f)
                v.push_back({FacetCornerA[f], FacetCornerB[f], FacetCornerC[f], FacetEdgeFlags[f], FacetFlatFlag[f],
                             FacetSelectionBits[f]});
            return v;
        };
        const auto before = pool();
        BuildCellMasks();
        ASSERT_EQ(pool(), before) << "round " << round << ": the facet pool is never reordered";

        std::uint64_t all = 0;
        for (std::int32_t f = first; f <= last; ++f) {
            for (std::int32_t corner : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
                EXPECT_TRUE((FacetSectorMask[f] >> CellOfPoint(n, corner)) & 1) << "round " << round << " facet " << f;
            const int g = MeshMarkByte[f];
            const bool oneCell = CellOfPoint(n, FacetCornerA[f]) == CellOfPoint(n, FacetCornerB[f]) &&
                                 CellOfPoint(n, FacetCornerB[f]) == CellOfPoint(n, FacetCornerC[f]);
            EXPECT_EQ(g, oneCell ? CellOfPoint(n, FacetCornerA[f]) : 64) << "round " << round << " facet " << f;
            if (g < 64) {
                EXPECT_EQ(FacetSectorMask[f], std::uint64_t{1} << g);
            }
            all |= FacetSectorMask[f];
        }
        EXPECT_EQ(MeshSectorMask[n], all);

        // Positions first..last hold every facet once, grouped by cell, each group in pool order.
        EXPECT_EQ(MeshSectorLists(n, 0), first);
        EXPECT_EQ(MeshSectorLists(n, 65), last + 1);
        std::vector<std::int32_t> seen;
        for (int w = 0; w <= 64; ++w) {
            ASSERT_LE(MeshSectorLists(n, w), MeshSectorLists(n, w + 1));
            if (w < 64 && !((MeshSectorMask[n] >> w) & 1)) {
                EXPECT_EQ(MeshSectorLists(n, w), MeshSectorLists(n, w + 1)) << "empty cell " << w;
            }
            std::int32_t previous = -1;
            for (std::int32_t k = MeshSectorLists(n, w); k < MeshSectorLists(n, w + 1); ++k) {
                const std::int32_t f = MeshSectorFacetOrder[k];
                EXPECT_EQ(MeshMarkByte[f], w);
                EXPECT_GT(f, previous) << "group " << w << " keeps the pool order";
                previous = f;
                seen.push_back(f);
            }
        }
        std::sort(seen.begin(), seen.end());
        std::vector<std::int32_t> expected(static_cast<std::size_t>(last - first + 1));
        for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = first + static_cast<std::int32_t>(i);
        EXPECT_EQ(seen, expected) << "round " << round;

        const std::vector<std::int32_t> order(MeshSectorFacetOrder.begin() + first,
                                              MeshSectorFacetOrder.begin() + last + 1);
        std::vector<std::int32_t> lists;
        for (int w = 0; w <= 65; ++w) lists.push_back(MeshSectorLists(n, w));
        BuildCellMasks();
        EXPECT_EQ(
            std::vector<std::int32_t>(MeshSectorFacetOrder.begin() + first, MeshSectorFacetOrder.begin() + last + 1),
            order)
            << "a second build gives the same order";
        for (int w = 0; w <= 65; ++w) EXPECT_EQ(MeshSectorLists(n, w), lists[static_cast<std::size_t>(w)]);
    }
}

// The marking one facet at a time as a plain loop: corners placed by (p - origin) x 4 / size, and a
// facet over several cells also marks the cells on both sides of every inner plane its edges and
// medians cross at 0.00001 < t <= 1, with the neighbours across planes of the other axes the
// crossing lies on (fraction below 1e-9 or above 0.9999999).
class MaskReference {
public:
    explicit MaskReference(int n) {
        const double lo[3] = {ObjectBox(0, n) - 1, ObjectBox(3, n) + 1, ObjectBox(4, n) - 1};
        const double hi[3] = {ObjectBox(1, n) + 1, ObjectBox(2, n) - 1, ObjectBox(5, n) + 1};
        for (int a = 0; a < 3; ++a) {
            const double size = hi[a] - lo[a];
            origin_[a] = lo[a], scale_[a] = 4 / size;
            for (int k = 1; k <= 3; ++k) plane_[a][k] = lo[a] + k * size / 4;
        }
    }
    std::uint64_t Mask(std::int32_t f) const {
        const V a = At(FacetCornerA[f]), b = At(FacetCornerB[f]), c = At(FacetCornerC[f]);
        std::uint64_t m = Bit(CellOf(a)) | Bit(CellOf(b)) | Bit(CellOf(c));
        if (CellOf(a) == CellOf(b) && CellOf(b) == CellOf(c)) return m;
        const auto mid = [](const V& u, const V& v) { return V{(u[0] + v[0]) / 2, (u[1] + v[1]) / 2, (u[2] + v[2]) / 2}; };
        const V from[6] = {a, b, c, a, b, c}, to[6] = {b, c, a, mid(b, c), mid(c, a), mid(a, b)};
        for (int s = 0; s < 6; ++s) {
            const V& p = from[s];
            const V d{to[s][0] - p[0], to[s][1] - p[1], to[s][2] - p[2]};
            for (int ax = 2; ax >= 0; --ax) {
                if (d[ax] == 0) continue;
                for (int k = 1; k <= 3; ++k) {
                    const double t = (plane_[ax][k] - p[ax]) / d[ax];
                    if (t > 0.00001 && t <= 1) m |= Crossing(ax, k, {p[0] + t * d[0], p[1] + t * d[1], p[2] + t * d[2]});
                }
            }
        }
        return m;
    }

private:
    using V = std::array<double, 3>;
    static V At(std::int32_t p) { return {PointX[p], PointY[p], PointZ[p]}; }
    static std::uint64_t Bit(int cell) { return std::uint64_t{1} << cell; }
    static int Clamp(double v) { return v >= 3 ? 3 : v >= 1 ? static_cast<int>(v) : 0; }
    double Scaled(int a, double v) const { return (v - origin_[a]) * scale_[a]; }
    int CellOf(const V& p) const {
        return Clamp(Scaled(0, p[0])) + 4 * Clamp(Scaled(1, p[1])) + 16 * Clamp(Scaled(2, p[2]));
    }
    static std::vector<int> Around(double v) {
        const int c = Clamp(v);
        const double fraction = v - std::trunc(v);
        if (fraction < 1e-9 && c > 0) return {c, c - 1};
        if (fraction > 0.9999999 && c < 3) return {c, c + 1};
        return {c};
    }
    std::uint64_t Crossing(int a, int k, const V& q) const {
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        std::uint64_t m = 0;
        for (int cb : Around(Scaled(b, q[b])))
            for (int cc : Around(Scaled(c, q[c])))
                for (int side = k - 1; side <= k; ++side) {
                    int cell[3];
                    cell[a] = side, cell[b] = cb, cell[c] = cc;
                    m |= Bit(cell[0] + 4 * cell[1] + 16 * cell[2]);
                }
        return m;
    }
    double origin_[3]{}, scale_[3]{}, plane_[3][4]{};
};

// Seeded meshes, one after another in sizes up and down (the marking keeps buffers between builds),
// some with every corner on a lattice that puts many of them and of the crossings on inner
// planes, one with a box inside out: every facet's mask is the plain loop's, to the bit, and the
// union is theirs.
TEST_F(CellGroupTest, SeededMeshesMarkEveryFacetAsThePlainLoop) {
    std::mt19937 rng(6071);
    const int sizes[] = {300, 20000, 45, 1200, 17000, 90};
    for (int round = 0; round < 6; ++round) {
        const bool lattice = round % 2 == 0;
        test_scene::AddTriangle(0);
        const int n = AddRandomMesh(rng, sizes[round], round % 3 == 2 ? 4000.0 : 6.0);
        if (lattice) {
            // Box 1..3 on every axis, so the inner planes lie on 1, 2 and 3; corners on 0.125 steps.
            std::uniform_int_distribution<int> step(0, 32);
            for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
                PointX[p] = step(rng) / 8.0, PointY[p] = step(rng) / 8.0, PointZ[p] = step(rng) / 8.0;
            SetBox(n);
        }
        if (round == 5) {
            // A box turned inside out on x and y: the planes then run the other way on both.
            std::swap(ObjectBox(0, n), ObjectBox(1, n));
            std::swap(ObjectBox(2, n), ObjectBox(3, n));
        }
        MarkUntouched(n);
        BuildCellMasks();
        const MaskReference reference(n);
        int wrong = 0, severalCells = 0;
        std::uint64_t all = 0;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            const std::uint64_t want = reference.Mask(f);
            wrong += FacetSectorMask[f] != want;
            severalCells += BitsOf(want).size() > 1;
            all |= want;
        }
        EXPECT_EQ(wrong, 0) << "round " << round;
        EXPECT_GT(severalCells, sizes[round] / 20) << "round " << round << ": facets crossing planes";
        EXPECT_EQ(MeshSectorMask[n], all) << "round " << round;
    }
}

// A mesh large enough to be marked on the render threads, its facets sweeping across the box
// along x (so that each run of them marks a few cells only), a few spanning it: on four threads
// every table of the index is the one a single thread builds, to the bit.
TEST_F(CellGroupTest, ALargeMeshMarkedOnFourThreadsIsIndexedAsOnOne) {
    std::mt19937 rng(4417);
    std::uniform_real_distribution<double> across(-700, 700), step(-20, 20);
    constexpr int Facets = 40000;
    std::vector<Point> p;
    std::vector<Facet> f;
    for (int m = 0; m < Facets; ++m) {
        const Point a{-700 + 1400.0 * m / Facets, across(rng), across(rng)};
        p.push_back(a);
        for (int k = 1; k < 3; ++k)
            p.push_back(m % 5000 == 7 ? Point{across(rng), across(rng), across(rng)}
                                      : Point{a[0] + std::abs(step(rng)), a[1] + step(rng), a[2] + step(rng)});
        f.push_back({3 * m + 1, 3 * m + 2, 3 * m + 3});
    }
    test_scene::AddTriangle(0);
    const int n = test_scene::AddObject(p, f);
    ObjectVisible(1, n) = 1;
    for (int a = 0; a < 3; ++a) ObjectBox(2 * a, n) = -720, ObjectBox(2 * a + 1, n) = 720;
    const std::int32_t first = ObjectFirstFacet[n], last = ObjectLastFacet[n];
    struct Index {
        std::vector<std::uint64_t> masks;
        std::vector<std::uint8_t> marks;
        std::vector<std::int32_t> order, lists;
        std::uint64_t all = 0;
        bool operator==(const Index&) const = default;
    };
    const auto build = [&](const char* threads) {
        ::setenv("QUORVANE_RENDER_THREADS", threads, 1);
        ForgetCellMasks();  // each build marks
        MarkUntouched(n);
        BuildCellMasks();
        ::unsetenv("QUORVANE_RENDER_THREADS");
        Index x;
        x.masks.assign(FacetSectorMask.begin() + first, FacetSectorMask.begin() + last + 1);
        x.marks.assign(MeshMarkByte.begin() + first, MeshMarkByte.begin() + last + 1);
        x.order.assign(MeshSectorFacetOrder.begin() + first, MeshSectorFacetOrder.begin() + last + 1);
        for (int w = 0; w <= 65; ++w) x.lists.push_back(MeshSectorLists(n, w));
        x.all = MeshSectorMask[n];
        return x;
    };
    const Index one = build("1"), four = build("4");
    EXPECT_GT(BitsOf(one.all).size(), 32u) << "the facets spread over the cells";
    EXPECT_EQ(four.all, one.all);
    EXPECT_TRUE(four == one);
}

// ---- A large mesh's index kept between builds ----

// Every table an index build leaves for mesh n.
struct IndexTables {
    std::vector<std::uint64_t> masks;
    std::vector<std::uint8_t> groups;
    std::vector<std::int32_t> order, lists;
    std::uint64_t all = 0;
    bool operator==(const IndexTables&) const = default;

    explicit IndexTables(int n) {
        const std::int32_t first = ObjectFirstFacet[n], last = ObjectLastFacet[n];
        masks.assign(FacetSectorMask.begin() + first, FacetSectorMask.begin() + last + 1);
        groups.assign(MeshMarkByte.begin() + first, MeshMarkByte.begin() + last + 1);
        order.assign(MeshSectorFacetOrder.begin() + first, MeshSectorFacetOrder.begin() + last + 1);
        for (int w = 0; w <= 65; ++w) lists.push_back(MeshSectorLists(n, w));
        all = MeshSectorMask[n];
    }
};

// Overwrites every table of n's index, as a render (the clip marks in MeshMarkByte) or another
// object's build might.
void ScribbleOverIndex(int n) {
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        FacetSectorMask[f] = kUntouched, MeshMarkByte[f] = 1, MeshSectorFacetOrder[f] = 7;
    for (int w = 0; w <= 65; ++w) MeshSectorLists(n, w) = 0;
    MeshSectorMask[n] = kUntouched;
}

struct KeptIndexCase {
    const char* name;
    void (*change)(int n);  // between the first build and the second
};

const KeptIndexCase KeptIndexCases[] = {
    {"nothing changed", [](int) {}},
    {"a point moved to another cell",
     [](int n) { PointX[ObjectFirstPoint[n] + 300] += 400; }},
    {"a corner names another point",
     [](int n) { FacetCornerB[ObjectFirstFacet[n] + 17] = ObjectFirstPoint[n] + 29000; }},
    {"the box grew", [](int n) { ObjectBox(1, n) += 300; }},
    {"it became a particle copy",
     [](int n) {
         ParticlesActive = 1;
         ParticleCopyFlag[n] = 1;
     }},
    {"a corner on another object's point, which moved",
     [](int n) {
         const std::int32_t other = ObjectFirstPoint[n - 1];
         PointX[other] = PointY[other] = PointZ[other] = 650;
     }},
};

// A mesh marked on the render threads, built, its tables overwritten, then changed (or not) and
// built again: every table is the one a build that keeps nothing makes from the same scene.
TEST_F(CellGroupTest, AKeptIndexIsPutBackOnlyWhereAFreshBuildMakesTheSame) {
    for (const KeptIndexCase& c : KeptIndexCases) {
        SCOPED_TRACE(c.name);
        for (int threads : {4, 1}) {
            test_scene::FreshScene();
            std::mt19937 rng(5113);
            test_scene::AddTriangle(0);
            const int n = AddRandomMesh(rng, 20000, 700);
            if (std::string(c.name).find("another object") != std::string::npos)
                FacetCornerC[ObjectFirstFacet[n] + 40] = ObjectFirstPoint[n - 1];
            ::setenv("QUORVANE_RENDER_THREADS", std::to_string(threads).c_str(), 1);
            ForgetCellMasks();
            BuildCellMasks();
            const IndexTables before(n);
            ScribbleOverIndex(n);
            c.change(n);
            BuildCellMasks();
            const IndexTables again(n);
            ScribbleOverIndex(n);
            ForgetCellMasks();
            BuildCellMasks();
            const IndexTables fresh(n);
            EXPECT_TRUE(again == fresh) << threads << " threads";
            if (c.name == KeptIndexCases[0].name)
                EXPECT_TRUE(again == before);
            else
                EXPECT_FALSE(fresh == before) << "the change shows in the index";
            ::unsetenv("QUORVANE_RENDER_THREADS");
            ParticlesActive = 0, ParticleCopyFlag[n] = 0;
        }
    }
}

TEST_F(CellGroupTest, GroupsListFacetsByCellInAscendingCellOrder) {
    // Facets in cells 5, 2, 5, several, 2 in pool order, padded to 40 with facets of cell 9.
    std::vector<Point> p;
    std::vector<Facet> f;
    auto add = [&](const Point& a, const Point& b, const Point& c) {
        const int base = static_cast<int>(p.size());
        p.insert(p.end(), {a, b, c});
        f.push_back({base + 1, base + 2, base + 3});
    };
    auto inCell = [&](int i, int j, int k) { add(InCell(i, j, k), InCell(i, j, k, 0.2), InCell(i, j, k, 0, 0.2)); };
    inCell(1, 1, 0);
    inCell(2, 0, 0);
    inCell(1, 1, 0);
    add({0.5, 3.5, 0.5}, {1.5, 3.5, 0.5}, {0.5, 3.6, 0.6});
    inCell(2, 0, 0);
    while (f.size() < 40) inCell(1, 2, 0);
    const int n = test_scene::AddObject(p, f);
    ObjectVisible(1, n) = 1;
    SetBox(n);
    BuildCellMasks();
    const std::int32_t s = ObjectFirstFacet[n];
    const std::vector<std::int32_t> order(MeshSectorFacetOrder.begin() + s, MeshSectorFacetOrder.begin() + s + 6);
    EXPECT_EQ(order, (std::vector<std::int32_t>{s + 1, s + 4, s + 0, s + 2, s + 5, s + 6}));
    EXPECT_EQ(MeshSectorLists(n, 2), s);
    EXPECT_EQ(MeshSectorLists(n, 5), s + 2);
    EXPECT_EQ(MeshSectorLists(n, 9), s + 4);
    EXPECT_EQ(MeshSectorLists(n, 64), s + 39);
    EXPECT_EQ(MeshSectorFacetOrder[static_cast<std::size_t>(s + 39)], s + 3);
    EXPECT_EQ(MeshSectorLists(n, 65), s + 40);
}

TEST_F(CellGroupTest, ParticleCopyKeepsEveryFacetInTheLastGroupInPoolOrder) {
    std::mt19937 rng(7);
    test_scene::AddTriangle(0);
    const int n = AddRandomMesh(rng, 45, 10);
    ParticlesActive = 1;
    ParticleCopyFlag[n] = 1;
    BuildCellMasks();
    const std::int32_t first = ObjectFirstFacet[n], last = ObjectLastFacet[n];
    for (int w = 0; w <= 64; ++w) EXPECT_EQ(MeshSectorLists(n, w), first) << w;
    EXPECT_EQ(MeshSectorLists(n, 65), last + 1);
    for (std::int32_t k = first; k <= last; ++k) EXPECT_EQ(MeshSectorFacetOrder[k], k);
    EXPECT_NE(MeshSectorMask[n], 0u) << "the masks are still built";
    ParticleCopyFlag[n] = 0;
}

}  // namespace

// ---- Built by the camera transform of a ray-traced frame ----

#include "camera_fixture.h"

namespace {

class CellMasksInFrameTest : public camera_test::CameraSceneTest {
protected:
    void SetUp() override {
        CameraSceneTest::SetUp();
        FillCellTables();
    }
};

// The index comes from world positions: it is built before the points move into camera space.
TEST_F(CellMasksInFrameTest, FrameTransformBuildsTheIndexFromWorldPositions) {
    FillCellTables();  // the start-up cell numbers, also when this test runs alone
    ShadeMode = 2, ShadowOn = 1;
    PlaceCamera({0, 0, -50}, {0, 30, 0});
    std::vector<test_scene::Point> p;
    std::vector<test_scene::Facet> f;
    for (int m = 0; m < 40; ++m) {
        const double x = 1.2 + m * 0.01;  // inside cell (1, 2, 3) of the box 1..3 enlarged to 0..4
        p.insert(p.end(), {{x, 1.5, 3.5}, {x + 0.2, 1.5, 3.5}, {x, 1.7, 3.5}});
        f.push_back({3 * m + 1, 3 * m + 2, 3 * m + 3});
    }
    const int n = AddMesh(p, f);
    for (int a = 0; a < 3; ++a) ObjectBox(2 * a, n) = 1, ObjectBox(2 * a + 1, n) = 3;
    const double worldZ = PointZ[ObjectFirstPoint[n]];
    TransformSceneToCamera();
    EXPECT_NE(PointZ[ObjectFirstPoint[n]], worldZ) << "the points did move";
    EXPECT_EQ(MeshSectorMask[n], std::uint64_t{1} << 57);
    for (std::int32_t k = ObjectFirstFacet[n]; k <= ObjectLastFacet[n]; ++k) {
        EXPECT_EQ(FacetSectorMask[k], std::uint64_t{1} << 57);
        EXPECT_EQ(MeshMarkByte[k], 57);
    }
    EXPECT_EQ(MeshSectorLists(n, 57), ObjectFirstFacet[n]);
    EXPECT_EQ(MeshSectorLists(n, 58), ObjectLastFacet[n] + 1);
    TransformSceneToWorld();
    ShadeMode = 1, ShadowOn = 0;
}

}  // namespace
