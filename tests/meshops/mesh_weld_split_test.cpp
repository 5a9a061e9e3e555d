// Welding coincident points and splitting two meshes along their intersection: small meshes
// computed by hand, surfaces measured before and after, the progress form's Cancel pressed by a
// click, and every case ended with the pool layout check.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../model/pool_invariants.h"
#include "boolean_fixture.h"
#include "meshops/boolean_ops.h"
#include "meshops/boolean_progress.h"
#include "meshops/mesh_join.h"
#include "meshops/mesh_split.h"
#include "meshops/mesh_weld.h"
#include "meshops/skin_services.h"
#include "model/capacity.h"
#include "model/pool_tables.h"
#include "model/skin_lists.h"
#include "platform/host/headless.h"
#include "platform/sys/memory.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/window.h"
#include "ui/char_measures.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"
#include "ui/standard_texts.h"

using namespace test_scene;

namespace {

struct PoolCopy {
    std::vector<double> x, y, z;
    std::vector<std::int32_t> a, b, c, first, last, firstFacet, lastFacet;
    bool operator==(const PoolCopy&) const = default;
};

PoolCopy Snapshot() {
    PoolCopy s;
    for (std::int32_t p = 1; p <= ObjectLastPoint[ObjectCount]; ++p)
        s.x.push_back(PointX[p]), s.y.push_back(PointY[p]), s.z.push_back(PointZ[p]);
    for (std::int32_t f = 1; f <= ObjectLastFacet[ObjectCount]; ++f)
        s.a.push_back(FacetCornerA[f]), s.b.push_back(FacetCornerB[f]), s.c.push_back(FacetCornerC[f]);
    for (int n = 1; n <= ObjectCount; ++n) {
        s.first.push_back(ObjectFirstPoint[n]), s.last.push_back(ObjectLastPoint[n]);
        s.firstFacet.push_back(ObjectFirstFacet[n]), s.lastFacet.push_back(ObjectLastFacet[n]);
    }
    return s;
}

Point At(std::int32_t p) { return {PointX[p], PointY[p], PointZ[p]}; }
Point Minus(const Point& p, const Point& q) { return {p[0] - q[0], p[1] - q[1], p[2] - q[2]}; }
Point CrossP(const Point& p, const Point& q) {
    return {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
}
double DotP(const Point& p, const Point& q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; }

// A cube of edge `size` at `origin`, outward facets.
int AddCube(const Point& origin, double size, const std::string& name = "") {
    std::vector<Point> pts;
    for (const Point& p : CubePoints())
        pts.push_back({origin[0] + size * p[0], origin[1] + size * p[1], origin[2] + size * p[2]});
    return AddObject(pts, CubeFacets(), KindMesh, name);
}

double Area(int n) {
    double sum = 0;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        const Point c =
            CrossP(Minus(At(FacetCornerB[f]), At(FacetCornerA[f])), Minus(At(FacetCornerC[f]), At(FacetCornerA[f])));
        sum += std::sqrt(DotP(c, c)) / 2;
    }
    return sum;
}

double SignedVolume(int n) {
    double sum = 0;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        sum += DotP(At(FacetCornerA[f]), CrossP(At(FacetCornerB[f]), At(FacetCornerC[f]))) / 6;
    return sum;
}

// The test's own crossing check: the segment p..q passes through the triangle's interior by more
// than `margin` (Moller-Trumbore with the margin taken off every bound).
bool SegmentPiercesInterior(const Point& p, const Point& q, const std::array<Point, 3>& t, double margin) {
    const Point d = Minus(q, p), e1 = Minus(t[1], t[0]), e2 = Minus(t[2], t[0]);
    const Point h = CrossP(d, e2);
    const double det = DotP(e1, h);
    if (std::fabs(det) < 1e-12) return false;
    const Point s = Minus(p, t[0]);
    const double u = DotP(s, h) / det;
    const Point k = CrossP(s, e1);
    const double v = DotP(d, k) / det, w = DotP(e2, k) / det;
    return u > margin && v > margin && u + v < 1 - margin && w > margin && w < 1 - margin;
}

std::array<Point, 3> Tri(std::int32_t f) { return {At(FacetCornerA[f]), At(FacetCornerB[f]), At(FacetCornerC[f])}; }

// Whether a facet of n crosses a facet of m through the interior of both.
bool AnyFacetsCross(int n, int m, double margin) {
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        for (std::int32_t g = ObjectFirstFacet[m]; g <= ObjectLastFacet[m]; ++g) {
            const auto s = Tri(f), t = Tri(g);
            for (int k = 0; k < 3; ++k)
                if (SegmentPiercesInterior(s[k], s[(k + 1) % 3], t, margin) ||
                    SegmentPiercesInterior(t[k], t[(k + 1) % 3], s, margin))
                    return true;
        }
    return false;
}

// A sphere of radius 1 about c, `rings` x `segments`, facets wound outwards; with `rng` each
// point's radius is bumped by up to 5 %.
int AddUvSphere(double cx, double cy, double cz, int rings, int segments, std::mt19937* rng) {
    std::uniform_real_distribution<double> bump(0.95, 1.05);
    std::vector<Point> pts;
    std::vector<Facet> facets;
    pts.push_back({cx, cy + 1, cz});
    for (int i = 1; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const double t = M_PI * i / rings, u = 2 * M_PI * j / segments, r = rng ? bump(*rng) : 1;
            pts.push_back(
                {cx + r * std::sin(t) * std::cos(u), cy + r * std::cos(t), cz + r * std::sin(t) * std::sin(u)});
        }
    pts.push_back({cx, cy - 1, cz});
    const int last = static_cast<int>(pts.size());
    auto ring = [&](int i, int j) { return 2 + (i - 1) * segments + j % segments; };
    for (int j = 0; j < segments; ++j) facets.push_back({1, ring(1, j + 1), ring(1, j)});
    for (int i = 1; i + 1 < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            facets.push_back({ring(i, j), ring(i, j + 1), ring(i + 1, j + 1)});
            facets.push_back({ring(i, j), ring(i + 1, j + 1), ring(i + 1, j)});
        }
    for (int j = 0; j < segments; ++j) facets.push_back({last, ring(rings - 1, j), ring(rings - 1, j + 1)});
    return AddObject(pts, facets);
}

void SelectOnly(std::initializer_list<int> objects) {
    for (int n = 1; n <= ObjectCount; ++n) ObjectSelected(ObjectGroup, n) = 0;
    for (int n : objects) ObjectSelected(ObjectGroup, n) = 1;
}

class WeldSplit : public BooleanFixture {
protected:
    void SetUp() override {
        BooleanFixture::SetUp();
        ReadLanguageSection(130, 1, 2);
        StandardButtonText2 = LanguageLine[2];
    }
    // Presses the form's Cancel button now and releases it at progress point `point` (from 1):
    // each progress point hands over one input, the release is the click.
    void ClickCancelAt(int point) {
        const plat::WindowId button = plat::FindWindowByName("Bool_Cancel");
        ASSERT_NE(button, 0u);
        const plat::Point at = plat::ClientToScreen(button, {10, 8});
        host_->MouseMove(at.x, at.y);
        host_->MouseDown(1, at.x, at.y);
        host_->RunUntilIdle();
        for (int i = 1; i < point; ++i) host_->MouseMove(at.x, at.y);
        host_->MouseUp(1, at.x, at.y);
    }
};

// ---- weld ---------------------------------------------------------------------------------------

// The area in the xy plane of the pieces of a split work mesh; every piece must face +z as the
// facets it came from did.
double FacingArea(const SplitWorkMesh& m) {
    double area = 0;
    for (std::int32_t i = 1; i <= m.FacetSlots(); ++i) {
        if (m.gone[i]) continue;
        const auto& p0 = m.points[m.a[i]];
        const auto& p1 = m.points[m.b[i]];
        const auto& p2 = m.points[m.c[i]];
        const double z = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
        EXPECT_GT(z, 0) << "piece " << i;
        area += z / 2;
    }
    return area;
}

struct WeldCase {
    const char* name;
    std::vector<Point> points;
    std::vector<Facet> facets;
    std::int32_t pointsAfter;
};

TEST_F(WeldSplit, WeldMergesWithinTheBoxToleranceAndKeepsFacetsSound) {
    const double e = 0.000009, tol = 0.00001;
    const std::vector<WeldCase> cases = {
        {"just within on one axis merges",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {e, 0, 0}, {1, 1, 0}},
         {{1, 2, 3}, {4, 5, 2}},
         4},
        {"the tolerance itself stays, other axes equal",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {tol, 0, 0}, {1, 1, 0}},
         {{1, 2, 3}, {4, 5, 2}},
         5},
        // Points 1 and 3 coincide: the corner that would repeat keeps its own point.
        {"two coincident corners of one facet", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, {{1, 2, 3}}, 3},
        // 0.000016 is beyond 0 but within 0.000008, which itself merges into 0.
        // A point that stays lies between them in the pool.
        {"a chain ends on a point that stays",
         {{0, 0, 0}, {1, 0, 0}, {0.000008, 0, 0}, {0.000016, 0, 0}, {0, 1, 0}},
         {{1, 2, 5}, {3, 2, 5}, {4, 2, 5}},
         3},
        {"nothing to merge", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{1, 2, 3}, {2, 4, 3}}, 4},
    };
    for (const WeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshScene();
        AddTriangle(-10);
        const int n = AddObject(c.points, c.facets);
        AddTriangle(10);
        SelectOnly({1, 2, 3});
        const PoolCopy before = Snapshot();
        std::vector<std::array<Point, 3>> corners;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) corners.push_back(Tri(f));
        WeldCoincidentPoints(n, n, false);
        EXPECT_EQ(ObjectPointCount[n], c.pointsAfter);
        // Every corner stays where it was, up to the welded distance.
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            for (int k = 0; k < 3; ++k)
                for (int axis = 0; axis < 3; ++axis)
                    EXPECT_NEAR(Tri(f)[k][axis], corners[f - ObjectFirstFacet[n]][k][axis], 0.00002);
        EXPECT_EQ(PoolInvariantBroken(), "");
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            EXPECT_NE(FacetCornerA[f], FacetCornerB[f]);
            EXPECT_NE(FacetCornerB[f], FacetCornerC[f]);
            EXPECT_NE(FacetCornerA[f], FacetCornerC[f]);
        }
        if (c.pointsAfter == static_cast<std::int32_t>(c.points.size())) EXPECT_TRUE(Snapshot() == before);
        // The objects around keep their triangles.
        EXPECT_EQ(At(FacetCornerB[ObjectFirstFacet[3]])[0], 11);
    }
}

// A closed double cone whose ring holds two cut points X and Y 0.000007 apart, each in two exact
// copies, as the split leaves them: the thin facet T-X'-Y would fold, so Y stays, and the facet
// beside it on Y's other copy must end on Y too, whether it comes before the thin facet or after
// it, and whichever copy of Y the thin facet has (seed 6555 had it on the later one); ending on X
// would leave Y in one facet and open the mesh.
TEST_F(WeldSplit, APointKeptForAThinFacetStaysInEveryFacetSoTheMeshStaysClosed) {
    const double gap = 0.000007;
    // T, B, the ring R1..R4, then X, X', Y, Y'.
    const std::vector<Point> points = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0},
                                       {0.3, 0.7, 0}, {0.3, 0.7, 0}, {0.3 - gap, 0.7, 0}, {0.3 - gap, 0.7, 0}};
    const std::vector<Facet> rest = {{1, 3, 7}, {1, 4, 5}, {1, 5, 6}, {1, 6, 3}, {2, 7, 3}, {2, 9, 8},
                                     {2, 4, 10}, {2, 5, 4}, {2, 6, 5}, {2, 3, 6}};
    for (bool thinOnLaterCopy : {false, true})
        for (bool thinFirst : {true, false}) {
            SCOPED_TRACE(std::string(thinFirst ? "thin facet first" : "thin facet after its neighbour") +
                         (thinOnLaterCopy ? ", on Y's later copy" : ", on Y's first copy"));
            const std::int32_t y = thinOnLaterCopy ? 10 : 9, other = thinOnLaterCopy ? 9 : 10;
            const Facet nextToY = {1, other, 4}, thin = {1, 8, y};
            std::vector<Facet> facets = rest;
            facets.insert(facets.begin() + 1, thinFirst ? thin : nextToY);
            facets.insert(facets.begin() + 2, thinFirst ? nextToY : thin);
            FreshScene();
            const int n = AddObject(points, facets);
            SelectOnly({n});
            WeldCoincidentPoints(n, n, false);
            EXPECT_EQ(ObjectPointCount[n], 8);  // one copy each of X and Y goes; X and Y stay apart
            EXPECT_EQ(PoolInvariantBroken(), "");
            // Closed: every edge is run once each way.
            std::map<std::pair<std::int32_t, std::int32_t>, int> runs;
            for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
                const std::int32_t c[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
                for (int k = 0; k < 3; ++k) ++runs[{c[k], c[(k + 1) % 3]}];
            }
            for (const auto& [edge, count] : runs) {
                const auto back = runs.find({edge.second, edge.first});
                EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
                EXPECT_TRUE(back != runs.end() && back->second == 1)
                    << edge.first << "-" << edge.second << " has no way back";
            }
        }
}

TEST_F(WeldSplit, TwoCubesFaceToFaceShareTheirCornersAndOtherMeshesStayApart) {
    std::vector<Point> pts = CubePoints();
    std::vector<Facet> facets = CubeFacets();
    for (const Point& p : CubePoints()) pts.push_back({p[0] + 1, p[1], p[2]});
    for (const Facet& f : CubeFacets()) facets.push_back({f[0] + 8, f[1] + 8, f[2] + 8});
    const int joined = AddObject(pts, facets);
    const int other = AddCube({1, 0, 0}, 1);  // coincides with the second cube, a mesh of its own
    SelectOnly({joined, other});
    WeldCoincidentPoints(joined, other, false);
    EXPECT_EQ(ObjectPointCount[joined], 12);  // the four corners of the shared face once
    EXPECT_EQ(ObjectFacetCount[joined], 24);
    EXPECT_EQ(ObjectPointCount[other], 8);
    std::vector<Point> seen;
    for (std::int32_t p = ObjectFirstPoint[joined]; p <= ObjectLastPoint[joined]; ++p) {
        for (const Point& q : seen) EXPECT_NE(q, At(p));
        seen.push_back(At(p));
    }
    EXPECT_EQ(PoolInvariantBroken(), "");
}

TEST_F(WeldSplit, GridSearchFindsTheSameTargetsAsEveryPair) {
    std::mt19937 rng(101);
    std::uniform_real_distribution<double> where(-1, 1), near(-0.00002, 0.00002);
    std::vector<Point> pts;
    for (int i = 0; i < 1500; ++i) {
        if (i > 0 && i % 3 != 0) {
            const Point& q = pts[rng() % pts.size()];
            pts.push_back({q[0] + near(rng), q[1] + near(rng), q[2] + near(rng)});
        } else {
            pts.push_back({where(rng), where(rng), where(rng)});
        }
    }
    const int n = AddObject(pts, {{1, 2, 3}});
    const auto grid = FindWeldTargets(ObjectFirstPoint[n], ObjectLastPoint[n]);
    EXPECT_EQ(grid, FindWeldTargetsByPairs(ObjectFirstPoint[n], ObjectLastPoint[n]));
    int merged = 0;
    for (auto t : grid) merged += t != 0;
    EXPECT_GT(merged, 300);
}

// A bone whose list names the skin's last point: after the weld removed that point, the bone has
// no list, or one whose every entry names a point of the skin.
TEST_F(WeldSplit, WeldingABoundSkinLeavesNoListNamingAGonePoint) {
    const int skin = AddObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, {{1, 2, 3}, {4, 3, 2}});
    const int bone = AddObject({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{1, 2, 3}});
    ObjectRecordTable[bone].BoneKind = 1;
    ObjectRecordTable[bone].SkinObject = skin;
    ObjectRecordTable[skin].CarriesBones = 1;
    const std::int32_t handle = AllocateSkinList(2);
    (*SkinListData(handle))[0].pointOffset = 1;
    (*SkinListData(handle))[1].pointOffset = 3;
    ObjectRecordTable[bone].SkinListHandle = handle;
    ObjectRecordTable[bone].SkinPointCount = 2;
    SelectOnly({skin});
    WeldCoincidentPoints(skin, skin, false);
    EXPECT_EQ(ObjectPointCount[skin], 3);
    if (const auto* list = SkinListData(ObjectRecordTable[bone].SkinListHandle))
        for (const SkinListEntry& e : *list) EXPECT_NE(SkinEntryPoint(skin, e), -1);
    EXPECT_EQ(ObjectRecordTable[bone].SkinObject, skin);
    EXPECT_EQ(PoolInvariantBroken(), "");
}

// Twelve places, each taken by two or three of the mesh's 25 points (point i at place i mod 12).
int AddDoubledMesh(double dz) {
    std::vector<Point> pts;
    for (int i = 0; i < 25; ++i) {
        const double x = i % 12;
        pts.push_back({x, std::fmod(x * x, 5), dz});
    }
    return AddObject(pts, {{1, 2, 3}, {13, 14, 15}, {25, 24, 23}});
}

// The weld on its own with progress: a Cancel during the first mesh's scan leaves both meshes as
// they were; one during the second's leaves the first welded and the second as it was.
TEST_F(WeldSplit, CancelInTheWeldStopsBeforeTheMeshBeingScanned) {
    for (const int point : {1, 3}) {
        SCOPED_TRACE(point);
        FreshScene();
        const int a = AddDoubledMesh(0), b = AddDoubledMesh(5);  // points 1..25 and 26..50
        SelectOnly({a, b});
        const PoolCopy before = Snapshot();
        ShowBooleanProgress(225, a, b);
        ClickCancelAt(point);  // progress points at points 10 and 20 of a, 30 and 40 of b
        WeldCoincidentPoints(a, b, true);
        EXPECT_TRUE(BooleanCancelRequested);
        if (point == 1) {
            EXPECT_TRUE(Snapshot() == before);
        } else {
            EXPECT_EQ(ObjectPointCount[a], 12);
            EXPECT_EQ(ObjectPointCount[b], 25);
        }
        EXPECT_EQ(PoolInvariantBroken(), "");
        HideBooleanProgress();
        BooleanCancelRequested = 0;
    }
}

// ---- split --------------------------------------------------------------------------------------

TEST_F(WeldSplit, CrossingCubesAreCutWithoutChangingTheirSurfaces) {
    for (const double scale : {1.0, 0.01}) {
        SCOPED_TRACE(scale);
        FreshScene();
        const int a = AddCube({0, 0, 0}, 10 * scale), b = AddCube({3.7 * scale, 4.1 * scale, 5.3 * scale}, 10 * scale);
        const double area[2] = {Area(a), Area(b)}, volume[2] = {SignedVolume(a), SignedVolume(b)};
        SelectOnly({a, b});
        SplitMeshesAlongIntersection(a, b);
        ASSERT_TRUE(BooleanSplitDone);
        EXPECT_GT(ObjectFacetCount[a], 12);
        EXPECT_GT(ObjectFacetCount[b], 12);
        for (int k = 0; k < 2; ++k) {
            const int n = k == 0 ? a : b;
            EXPECT_NEAR(Area(n), area[k], 1e-7 * area[k]);
            EXPECT_NEAR(SignedVolume(n), volume[k], 1e-7 * volume[k]);
        }
        EXPECT_FALSE(AnyFacetsCross(a, b, 1e-6));
        EXPECT_EQ(PoolInvariantBroken(), "");
        // The same pieces at either size.
        static std::int32_t unscaled[2];
        if (scale == 1.0) {
            unscaled[0] = ObjectFacetCount[a], unscaled[1] = ObjectFacetCount[b];
        } else {
            EXPECT_EQ(ObjectFacetCount[a], unscaled[0]);
            EXPECT_EQ(ObjectFacetCount[b], unscaled[1]);
        }
        // Cut corners of neighbouring pieces coincide as separate points until the weld.
        const std::int32_t points = ObjectPointCount[a];
        WeldCoincidentPoints(a, b, true);
        EXPECT_LT(ObjectPointCount[a], points);
        EXPECT_EQ(PoolInvariantBroken(), "");
    }
}

// Facets of a sphere of radius 1 with 2,000 facets are small: their normals are far shorter than 1.
TEST_F(WeldSplit, SmallFacetsOfCrossingSpheresAreCutEverywhere) {
    const int a = AddUvSphere(0, 0, 0, 26, 40, {}), b = AddUvSphere(0.4, 0.3, 0.2, 26, 40, {});
    ASSERT_EQ(ObjectFacetCount[a], 2000);
    const double volume[2] = {SignedVolume(a), SignedVolume(b)};
    SplitMeshesAlongIntersection(a, b);
    ASSERT_TRUE(BooleanSplitDone);
    EXPECT_FALSE(AnyFacetsCross(a, b, 1e-6));
    EXPECT_NEAR(SignedVolume(a), volume[0], 1e-7 * std::fabs(volume[0]));
    EXPECT_NEAR(SignedVolume(b), volume[1], 1e-7 * std::fabs(volume[1]));
    EXPECT_EQ(PoolInvariantBroken(), "");
}

TEST_F(WeldSplit, MeshesThatOnlyTouchAreNotCutAndSay236) {
    struct Case {
        const char* name;
        Point origin;
        double size;
    };
    const Case cases[] = {{"face to face", {10, 0, 0}, 10},
                          {"along an edge", {10, 10, 0}, 10},
                          {"at a corner", {10, 10, 10}, 10},
                          {"one inside the other", {2, 2, 2}, 5},
                          {"coplanar overlapping faces", {3, 3, 10}, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshScene();
        const int a = AddCube({0, 0, 0}, 10), b = AddCube(c.origin, c.size);
        AddTriangle(50);
        const PoolCopy before = Snapshot();
        ShowBooleanProgress(225, a, b);
        ASSERT_TRUE(BooleanProgressShown());
        EXPECT_FALSE(plat::IsEnabled(MainWindow));
        QueuedMessageCount = 0;
        BooleanSplitDone = 255;
        SplitObjectsAtIntersection(a, b);
        EXPECT_FALSE(BooleanSplitDone);
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_FALSE(BooleanProgressShown());
        EXPECT_TRUE(plat::IsEnabled(MainWindow));
        ASSERT_GE(QueuedMessageCount, 1);
        EXPECT_EQ(QueuedMessage[1], "The two meshes do not intersect.");
        EXPECT_EQ(PoolInvariantBroken(), "");
    }
}

TEST_F(WeldSplit, AWorkFacetIsCutThroughACornerOnlyWhenTheLineCrossesTheOppositeEdge) {
    struct Case {
        const char* name;
        SplitLine line;
        bool cut;
        std::int32_t pieces, points;
    };
    // The facet (0,0,0) (4,0,0) (0,4,0); lines in its plane.
    const Case cases[] = {
        {"through corner u and across edge 2", {{0, 0, 0}, {1, 1, 0}}, true, 2, 1},
        {"through corner w and across edge 1", {{0, 4, 0}, {1, -2, 0}}, true, 2, 1},
        {"through corner v and across edge 3", {{4, 0, 0}, {-2, 1, 0}}, true, 2, 1},
        {"touching corner v only", {{4, 0, 0}, {1, -1, 0}}, false, 1, 0},
        {"across two edges", {{1, 0, 0}, {0, 1, 0}}, true, 3, 2},
        // Passes 0.000014 from corner u: the cut goes through the corner, then across edge 2.
        {"a corner near the line counts as on it", {{0.00002, 0, 0}, {1, 1, 0}}, true, 2, 1},
        // Passes 0.00014 from corner u: cut across edges 1 and 3, leaving a sliver at u.
        {"a corner farther off is cut away", {{0.0002, 0, 0}, {1, 1, 0}}, true, 3, 2},
        // Passes 0.000014 from corner u but runs almost along edge 1, crossing it 0.01 from u:
        // cut across edges 1 and 2 there, as the facet beyond edge 1 is.
        {"a corner near a line running along its edge is cut away", {{0.01, 0, 0}, {1, 0.0014, 0}}, true, 3, 2},
        // Passes 0.00001 from corners u and v, on opposite sides, crossing edge 1 in its middle:
        // cut there and through w (the crossing of edge 2 lies within the reach of v).
        {"a line along an edge near both its corners crosses it", {{2, 0, 0}, {1, 0.000005, 0}}, true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitWorkMesh m;
        m.points.push_back({0, 0, 0}), m.points.push_back({4, 0, 0}), m.points.push_back({0, 4, 0});
        m.AddFacet(1, 2, 3, 1, 5);
        EXPECT_EQ(SplitWorkFacet(m, 1, c.line), c.cut);
        EXPECT_EQ(m.FacetCount(), c.pieces);
        EXPECT_EQ(m.PointCount(), 3 + c.points);
        EXPECT_NEAR(FacingArea(m), 8, 1e-9);
        for (std::int32_t i = 1; i <= m.FacetSlots(); ++i)
            if (!m.gone[i]) EXPECT_EQ(m.flat[i], 1);
    }
}

// On a long edge a hit 0.00005 of the length from a corner lies 0.02 off it: taking the corner
// would leave a sliver between the line and the cut that still crosses the other surface. The
// facet is cut at the hit itself, and every new point lies on the line.
TEST_F(WeldSplit, AHitNearTheEndOfALongEdgeIsNotMovedOntoTheCorner) {
    SplitWorkMesh m;
    m.points.push_back({0, 0, 0}), m.points.push_back({400, 0, 0}), m.points.push_back({0, 400, 0});
    m.AddFacet(1, 2, 3, 0, 0);
    const SplitLine line{{0.02, 0, 0}, {1, 1, 0}};
    ASSERT_TRUE(SplitWorkFacet(m, 1, line));
    EXPECT_EQ(m.FacetCount(), 3);
    ASSERT_EQ(m.PointCount(), 5);
    for (std::int32_t p = 4; p <= 5; ++p) EXPECT_NEAR(m.points[p].x - m.points[p].y, 0.02, 1e-9);
    double area = 0;
    for (std::int32_t i = 1; i <= m.FacetSlots(); ++i) {
        if (m.gone[i]) continue;
        const auto& p0 = m.points[m.a[i]];
        const auto& p1 = m.points[m.b[i]];
        const auto& p2 = m.points[m.c[i]];
        area += ((p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x)) / 2;
    }
    EXPECT_NEAR(area, 80000, 1e-6);
}

// A triangle of the other mesh whose crossing meets the facet only at a corner and on an edge:
// no edge of either passes through the other's inside, yet the two cross from the corner to the
// middle of the long edge. Triangles that only rest on the facet or meet it along an edge leave
// it whole.
TEST_F(WeldSplit, ACrossingThatMeetsTheFacetOnlyAtItsRimStillCutsIt) {
    struct Case {
        const char* name;
        SplitVec p0, p1, p2;
        std::int32_t pieces;
    };
    // The facet (0,0,0) (10,0,0) (0,10,0).
    const Case cases[] = {
        {"through corner u to the middle of edge 2", {0, 0, -5}, {0, 0, 5}, {10, 10, -5}, 2},
        {"standing on edge 1", {0, 0, 0}, {10, 0, 0}, {5, 0, 5}, 1},
        {"resting on the inside by a corner", {2, 2, 0}, {0, 4, 5}, {4, 0, 5}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitWorkMesh m;
        m.points.push_back({0, 0, 0}), m.points.push_back({10, 0, 0}), m.points.push_back({0, 10, 0});
        m.AddFacet(1, 2, 3, 0, 0);
        SplitTriangle cutter{{c.p0, c.p1, c.p2}, {}};
        cutter.plane = TrianglePlane(c.p0, c.p1, c.p2);
        CutWorkMesh({cutter}, m, true, false);
        EXPECT_EQ(m.FacetCount(), c.pieces);
        if (c.pieces != 2) continue;
        // The new point is the middle of the long edge, where the cutter's plane x = y meets it.
        ASSERT_EQ(m.PointCount(), 4);
        EXPECT_NEAR(m.points[4].x, 5, 1e-9);
        EXPECT_NEAR(m.points[4].y, 5, 1e-9);
        EXPECT_NEAR(m.points[4].z, 0, 1e-9);
    }
}

// A triangle of the other mesh that dips through the facet's middle by a few millionths crosses
// it along a stretch only a hundred-thousandth long, with no edge of either passing through the
// other away from its rim: the facet is cut where the triangle's plane passes through it.
TEST_F(WeldSplit, ATriangleDippingThroughTheFacetByAFewMillionthsCutsIt) {
    SplitWorkMesh m;
    m.points.push_back({0, 0, 0}), m.points.push_back({10, 0, 0}), m.points.push_back({0, 10, 0});
    m.AddFacet(1, 2, 3, 0, 0);
    const SplitVec p0{4, 4, -0.000004}, p1{4, 3, 1}, p2{4, 5, 1};
    SplitTriangle cutter{{p0, p1, p2}, {}};
    cutter.plane = TrianglePlane(p0, p1, p2);
    CutWorkMesh({cutter}, m, true, false);
    ASSERT_EQ(m.FacetCount(), 3);
    ASSERT_EQ(m.PointCount(), 5);
    for (std::int32_t p = 4; p <= 5; ++p) EXPECT_NEAR(m.points[p].x, 4, 1e-12);
}

// Two facets sharing the edge from (0,0,0) to (10,10,0); point 4 at (2,5,0) was made by a cut.
// The other mesh's cut passed through a corner 0.00001 above a crossing in place of the
// crossing; the mesh takes the corner over where it has the crossing, and nowhere else.
TEST_F(WeldSplit, CornersTheOtherMeshsCutPassedThroughAreTakenOver) {
    struct Case {
        const char* name;
        SplitVec crossing;
        std::int32_t facets, points;
        bool pointMoves;
    };
    const Case cases[] = {
        {"on the shared edge: both facets are cut there", {5, 5, 0}, 4, 6, false},
        {"where the weld would merge it with a cut's point: the point moves", {2.000004, 5, 0}, 2, 4, true},
        {"off every edge", {5, 4, 0}, 2, 4, false},
        {"at one of the mesh's own points", {0.000004, 0, 0}, 2, 4, false},
    };
    const SplitVec own[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitWorkMesh m;
        for (const SplitVec& p : own) m.points.push_back(p);
        m.points.push_back({2, 5, 0});
        m.AddFacet(1, 2, 3, 0, 0);
        m.AddFacet(1, 3, 4, 0, 0);
        const SplitVec corner{c.crossing.x, c.crossing.y, 0.00001};
        TakeOverAdoptedCorners(m, 4, {{c.crossing, corner}});
        EXPECT_EQ(m.FacetCount(), c.facets);
        ASSERT_EQ(m.PointCount(), c.points);
        for (std::int32_t p = 1; p <= 3; ++p) {
            EXPECT_EQ(m.points[p].x, own[p - 1].x);
            EXPECT_EQ(m.points[p].y, own[p - 1].y);
            EXPECT_EQ(m.points[p].z, 0);
        }
        EXPECT_EQ(m.points[4].z, c.pointMoves ? corner.z : 0);
        for (std::int32_t p = 5; p <= m.PointCount(); ++p) {
            EXPECT_EQ(m.points[p].x, corner.x);
            EXPECT_EQ(m.points[p].y, corner.y);
            EXPECT_EQ(m.points[p].z, corner.z);
        }
        EXPECT_NEAR(FacingArea(m), 65, 1e-4);
    }
}

// Two seams between the cut points s = (0, 0, 0) and e = (10, 0, 0): this mesh's runs straight
// from s to e, the other's bends through a point x beside it. Where x lies off the edge by more
// than rounding and less than the weld's reach, both pieces on the edge are cut at x, so that the
// two seams run through the same points; elsewhere the mesh stays as it is.
TEST_F(WeldSplit, AStraightSeamBendsThroughThePointTheOtherSeamBendsThrough) {
    struct Case {
        const char* name;
        SplitVec x;
        bool cut;
    };
    const Case cases[] = {
        {"0.000003 beside the edge", {5, 0.000003, 0}, true},
        {"0.000003 beside it, a thousandth from an end", {0.001, -0.000003, 0}, true},
        {"on the edge: the seams already meet", {5, 0, 0}, false},
        {"within the corner reach of an end", {0.00001, 0.000003, 0}, false},
        {"beyond the weld's reach", {5, 0.00003, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitWorkMesh m;
        m.points.push_back({3, 5, 1}), m.points.push_back({6, -5, 1});  // its own points
        m.points.push_back({0, 0, 0}), m.points.push_back({10, 0, 0});  // the cut points s and e
        m.AddFacet(3, 4, 1, 0, 0);
        m.AddFacet(4, 3, 2, 0, 0);
        SplitWorkMesh other;
        other.points.push_back({5, 0, -4});
        other.points.push_back({0, 0, 0}), other.points.push_back(c.x), other.points.push_back({10, 0, 0});
        other.AddFacet(2, 3, 1, 0, 0);
        other.AddFacet(3, 4, 1, 0, 0);
        MeetAtSeamPoints(m, 3, other, 2);
        ASSERT_EQ(m.FacetCount(), c.cut ? 4 : 2);
        ASSERT_EQ(m.PointCount(), c.cut ? 6 : 4);
        if (!c.cut) continue;
        // Both pieces end on x, and no piece keeps the straight edge s-e.
        for (std::int32_t p = 5; p <= 6; ++p) {
            EXPECT_EQ(m.points[p].x, c.x.x);
            EXPECT_EQ(m.points[p].y, c.x.y);
            EXPECT_EQ(m.points[p].z, c.x.z);
        }
        for (std::int32_t f = 1; f <= m.FacetSlots(); ++f) {
            if (m.gone[f]) continue;
            const std::int32_t k[3] = {m.a[f], m.b[f], m.c[f]};
            for (int j = 0; j < 3; ++j) {
                const std::int32_t u = k[j], v = k[(j + 1) % 3];
                EXPECT_FALSE((u == 3 && v == 4) || (u == 4 && v == 3)) << "facet " << f;
            }
        }
    }
}

// Two seeded bumpy spheres, cut with the grid of boxes and with every pair tested: the same
// points and pieces in the same order.
TEST_F(WeldSplit, BoxGridCutsAsEveryPairDoes) {
    std::mt19937 rng(7);
    auto sphere = [&](double cx, double cy, double cz) { return AddUvSphere(cx, cy, cz, 12, 16, &rng); };
    const int a = sphere(0, 0, 0), b = sphere(0.33, 0.2, 0.1);
    auto work = [](int n) {
        SplitWorkMesh m;
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            m.points.push_back({PointX[p], PointY[p], PointZ[p]});
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            m.AddFacet(FacetCornerA[f] - ObjectFirstPoint[n] + 1, FacetCornerB[f] - ObjectFirstPoint[n] + 1,
                       FacetCornerC[f] - ObjectFirstPoint[n] + 1, 0, 0);
        return m;
    };
    auto triangles = [](int n) {
        std::vector<SplitTriangle> out;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            SplitTriangle t{{{PointX[FacetCornerA[f]], PointY[FacetCornerA[f]], PointZ[FacetCornerA[f]]},
                             {PointX[FacetCornerB[f]], PointY[FacetCornerB[f]], PointZ[FacetCornerB[f]]},
                             {PointX[FacetCornerC[f]], PointY[FacetCornerC[f]], PointZ[FacetCornerC[f]]}},
                            {}};
            t.plane = TrianglePlane(t.p[0], t.p[1], t.p[2]);
            out.push_back(t);
        }
        return out;
    };
    SplitWorkMesh indexed = work(b), plain = work(b);
    SplitPairsTested = 0;
    CutWorkMesh(triangles(a), indexed, true, true);
    const std::int64_t tested = SplitPairsTested;
    SplitPairsTested = 0;
    CutWorkMesh(triangles(a), plain, true, false);
    EXPECT_GT(plain.FacetCount(), ObjectFacetCount[b]);
    EXPECT_LT(tested * 4, SplitPairsTested);
    ASSERT_EQ(indexed.PointCount(), plain.PointCount());
    for (std::int32_t p = 1; p <= plain.PointCount(); ++p) {
        EXPECT_EQ(indexed.points[p].x, plain.points[p].x);
        EXPECT_EQ(indexed.points[p].y, plain.points[p].y);
        EXPECT_EQ(indexed.points[p].z, plain.points[p].z);
    }
    EXPECT_EQ(indexed.a, plain.a);
    EXPECT_EQ(indexed.b, plain.b);
    EXPECT_EQ(indexed.c, plain.c);
    EXPECT_EQ(indexed.gone, plain.gone);
}

TEST_F(WeldSplit, CancelAtAProgressPointOfEitherPassLeavesBothMeshesAsTheyWere) {
    // Spheres-like fine grids: 40 facets cut in each pass, so each pass has several progress points.
    for (const int point : {1, 3, 6}) {
        SCOPED_TRACE(point);
        FreshScene();
        std::vector<Point> pts;
        std::vector<Facet> facets;
        const int cells = 6;
        for (int i = 0; i <= cells; ++i)
            for (int j = 0; j <= cells; ++j) pts.push_back({double(i), double(j), 0});
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j) {
                const int p = i * (cells + 1) + j + 1;
                facets.push_back({p, p + cells + 1, p + 1});
                facets.push_back({p + 1, p + cells + 1, p + cells + 2});
            }
        const int a = AddObject(pts, facets);
        std::vector<Point> turned;
        for (const Point& p : pts) turned.push_back({p[0] + 0.35, 3.3, p[1] - 2.7});
        const int b = AddObject(turned, facets);
        const PoolCopy before = Snapshot();
        ShowBooleanProgress(225, a, b);
        ClickCancelAt(point);
        SplitObjectsAtIntersection(a, b);
        EXPECT_TRUE(BooleanCancelRequested);
        EXPECT_FALSE(BooleanSplitDone);
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_FALSE(BooleanProgressShown());
        EXPECT_TRUE(plat::IsEnabled(MainWindow));
        EXPECT_EQ(PoolInvariantBroken(), "");
        BooleanCancelRequested = 0;
        // Left alone the same pair is cut.
        SplitObjectsAtIntersection(a, b);
        EXPECT_TRUE(BooleanSplitDone);
        EXPECT_EQ(PoolInvariantBroken(), "");
    }
}

TEST_F(WeldSplit, TheFirstMeshAfterTheSecondIsWrittenBackWithoutMovingIt) {
    const int b = AddCube({3.7, 4.1, 5.3}, 10), a = AddCube({0, 0, 0}, 10);
    AddTriangle(50);
    const double area = Area(b);
    SplitMeshesAlongIntersection(a, b);
    ASSERT_TRUE(BooleanSplitDone);
    EXPECT_NEAR(Area(b), area, 1e-7 * area);
    EXPECT_EQ(At(FacetCornerB[ObjectFirstFacet[3]])[0], 51);
    EXPECT_EQ(PoolInvariantBroken(), "");
}

TEST_F(WeldSplit, ARefusedGrowthSays137AndChangesNothing) {
    const int a = AddCube({0, 0, 0}, 10), b = AddCube({3.7, 4.1, 5.3}, 10);
    const PoolCopy before = Snapshot();
    plat::SetFreeMemoryOverride(0);
    QueuedMessageCount = 0;
    SplitMeshesAlongIntersection(a, b);
    plat::SetFreeMemoryOverride(1ull << 30);
    EXPECT_FALSE(BooleanSplitDone);
    EXPECT_TRUE(Snapshot() == before);
    ASSERT_GE(QueuedMessageCount, 1);
    EXPECT_NE(QueuedMessage[1].find("memory is short"), std::string::npos);
    EXPECT_EQ(PoolInvariantBroken(), "");
}

TEST_F(WeldSplit, SplitAndWeldFromTheFormShowTheirStepsAndEnableTheMainWindowAgain) {
    const int a = AddCube({0, 0, 0}, 10, "Box"), b = AddCube({3.7, 4.1, 5.3}, 10, "Lid");
    SelectOnly({a, b});
    ShowBooleanProgress(225, a, b);
    const plat::WindowId form = plat::FindWindowByName("Boolprogress");
    ASSERT_NE(form, 0u);
    EXPECT_EQ(plat::GetTitle(form), "Splitting \"Box\" and \"Lid\"");
    EXPECT_EQ(plat::GetControlText(plat::FindWindowByName("Bool_Cancel")), "Cancel");
    const plat::Rect r = plat::GetWindowRect(form), owner = plat::GetClientAreaOnScreen(MainWindow);
    EXPECT_EQ(r.left, owner.left + 4 * CharWidth);
    EXPECT_EQ(r.top, owner.top + 3 * CharHeight);
    EXPECT_FALSE(plat::IsEnabled(MainWindow));
    SplitMeshesAlongIntersection(a, b);
    EXPECT_EQ(plat::GetProgressMax(plat::FindWindowByName("BP_Progress")), 12);
    EXPECT_EQ(plat::GetControlText(plat::FindWindowByName("BP_Action")), "Cutting along the facets of Lid");
    ASSERT_TRUE(BooleanSplitDone);
    const std::int32_t points = ObjectPointCount[a] + ObjectPointCount[b];
    WeldCoincidentPoints(a, b, true);
    EXPECT_EQ(plat::GetProgressMax(plat::FindWindowByName("BP_Progress")), points);
    EXPECT_EQ(plat::GetControlText(plat::FindWindowByName("BP_Action")), "Merging coincident points");
    CloseBooleanProgressForm();
    EXPECT_TRUE(BooleanSplitDone);  // kept for the split command's undo step
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
    EXPECT_EQ(PoolInvariantBroken(), "");
}

// No two points of mesh n lie within the weld's tolerance of each other.
bool NoCoincidentPoints(int n) {
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
        for (std::int32_t q = p + 1; q <= ObjectLastPoint[n]; ++q)
            if (std::fabs(PointX[p] - PointX[q]) < 0.00001 && std::fabs(PointY[p] - PointY[q]) < 0.00001 &&
                std::fabs(PointZ[p] - PointZ[q]) < 0.00001)
                return false;
    return true;
}

// The split command and the join as the boolean command runs them: the form over the main window
// while the split and its weld run, the main window enabled again, both meshes cut and welded;
// then the join makes one mesh whose cut points are shared.
TEST_F(WeldSplit, SplitCommandThenJoinInTheHeadlessProgram) {
    const int a = AddCube({0, 0, 0}, 10, "Box"), b = AddCube({3.7, 4.1, 5.3}, 10, "Lid");
    AddTriangle(50);
    SelectOnly({a, b});
    ShowBooleanProgress(225, a, b);
    EXPECT_EQ(plat::GetOwner(plat::FindWindowByName("Boolprogress")), MainWindow);
    EXPECT_FALSE(plat::IsEnabled(MainWindow));
    SplitObjectsAtIntersection(a, b);
    EXPECT_TRUE(BooleanSplitDone);
    EXPECT_EQ(plat::FindWindowByName("Boolprogress"), 0u);
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
    EXPECT_GT(ObjectFacetCount[a], 12);
    EXPECT_GT(ObjectFacetCount[b], 12);
    EXPECT_TRUE(NoCoincidentPoints(a));
    EXPECT_TRUE(NoCoincidentPoints(b));
    EXPECT_EQ(PoolInvariantBroken(), "");
    const std::int32_t points = ObjectPointCount[a] + ObjectPointCount[b];
    const std::int32_t facets = ObjectFacetCount[a] + ObjectFacetCount[b];
    // The user keeps the offered name in the join's name box.
    EditObjectNameInBox = [](const ObjectNameBox& box) { return box.name.empty() ? std::string("Joined") : box.name; };
    JoinObjects(a, b);
    EditObjectNameInBox = nullptr;
    EXPECT_EQ(ObjectCount, 2);
    EXPECT_EQ(ObjectFacetCount[a], facets);
    EXPECT_LT(ObjectPointCount[a], points);  // the cut points along the crossing lines are shared
    EXPECT_TRUE(NoCoincidentPoints(a));
    EXPECT_EQ(PoolInvariantBroken(), "");
}

}  // namespace
