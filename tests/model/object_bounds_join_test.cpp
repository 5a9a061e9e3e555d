/*
 * Builds small meshes in the global scene tables and checks box computation, removal of bad
 * facets, consistent winding, scaling to the views and joining of objects. The objects' points and
 * facets lie one after another in shared pools, with first and last indexes for each object, so an
 * edit to one can shift those behind it; several checks therefore look at a neighbour too.
 * FetchFacetVertices fills global vertices and the normal for one facet and has to run before
 * those are read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "desk/viewport_layout.h"
#include "exchange/import_objects.h"
#include "exchange/import_services.h"
#include "meshops/mesh_join.h"
#include "model/facet_fetch.h"
#include "model/object_bounds.h"
#include "model/object_join.h"
#include "model/pool_tables.h"
#include "object_scene.h"

using namespace test_scene;

namespace {

// Orienting is switched on here because OrientImportedFacets does nothing without it, and a
// ViewportCount of 0 makes scaling go by the screen size.
class ObjectMesh : public ::testing::Test {
protected:
    void SetUp() override {
        FreshScene();
        AdjustNormalsOn = 1;
        ImportStatusText.clear();
        ViewportCount = 0;
        ScreenWidth = 1280;
        ScreenHeight = 1024;
    }
    void TearDown() override { AdjustNormalsOn = 0; }
};

// Every directed edge of a closed, consistently wound mesh occurs exactly once.
bool ConsistentlyWound(int n) {
    // Facet (1, 2, 3) gives the edges 1-2, 2-3 and 3-1, and a neighbour with matching winding runs
    // along the shared edge the other way. A border edge has no such partner, so an open mesh
    // fails this check however it is wound.
    std::map<std::pair<int32_t, int32_t>, int> edges;
    for (int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        const auto c = Corners(f);
        for (int e = 0; e < 3; ++e) edges[{c[e], c[(e + 1) % 3]}] += 1;
    }
    for (const auto& [edge, count] : edges)
        if (count != 1 || !edges.count({edge.second, edge.first})) return false;
    return true;
}

// The facet's normal points away from the point (cx, cy, cz).
bool FacesAwayFrom(int32_t f, double cx, double cy, double cz) {
    FetchFacetVertices(f);
    const double mx = (VertexAX + VertexBX + VertexCX) / 3 - cx;
    const double my = (VertexAY + VertexBY + VertexCY) / 3 - cy;
    const double mz = (VertexAZ + VertexBZ + VertexCZ) / 3 - cz;
    return SurfaceNormalX * mx + SurfaceNormalY * my + SurfaceNormalZ * mz > 0;
}

void Reverse(int32_t f) {
    std::swap(FacetCornerA[f], FacetCornerC[f]);
}

TEST_F(ObjectMesh, BoundsOfOnePointAndOfTheRestSet) {
    const int n = AddObject({{3, -2, 7}}, {});
    ComputeObjectBounds(n, false);
    EXPECT_EQ(BoxMinX, 3);
    EXPECT_EQ(BoxMaxX, 3);
    EXPECT_EQ(BoxMinY, -2);
    EXPECT_EQ(BoxMaxZ, 7);
    const int m = AddObject({{0, 0, 0}, {4, -1, 2}, {-3, 5, 1}}, {{1, 2, 3}});
    // Only the rest set is changed, so a maximum of 10 in x shows that the second argument selects
    // it; the current points would give 4.
    RestPointX[ObjectFirstPoint[m]] = 10;
    ComputeObjectBounds(m, true);
    EXPECT_EQ(BoxMinX, -3);
    EXPECT_EQ(BoxMaxX, 10);
    EXPECT_EQ(BoxMinY, -1);
    EXPECT_EQ(BoxMaxY, 5);
}

TEST_F(ObjectMesh, FacetNamingAPointTwiceIsRemoved) {
    const int n = AddObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{1, 2, 3}, {2, 2, 4}, {2, 4, 3}});
    const int later = AddTriangle(10);
    const auto laterCorners = Corners(ObjectFirstFacet[later]);
    // The middle facet (2, 2, 4) goes, the third moves into its slot, and the later object's facet
    // range slides down by one.
    RemoveDegenerateFacets(n, false);
    EXPECT_EQ(ObjectFacetCount[n], 2);
    EXPECT_EQ(Corners(ObjectFirstFacet[n] + 1), (std::array<int32_t, 3>{2, 4, 3}));
    EXPECT_EQ(ObjectFirstFacet[later], ObjectLastFacet[n] + 1);
    EXPECT_EQ(Corners(ObjectFirstFacet[later]), laterCorners);  // corners are point numbers
}

TEST_F(ObjectMesh, CoincidentCornersAreJitteredUntilTheFacetHasAPlane) {
    const int n = AddObject({{5, 5, 5}, {5, 5, 5}, {6, 5, 5}}, {{1, 2, 3}});
    // Points 1 and 2 share a position but have different numbers, so the facet is kept and its
    // points are nudged.
    RemoveDegenerateFacets(n, false);
    EXPECT_EQ(ObjectFacetCount[n], 1);
    FetchFacetVertices(ObjectFirstFacet[n]);
    EXPECT_GT(std::fabs(SurfacePlaneD), 1e-7);
    // Every coordinate moved by a whole number of nudges.
    const double start[3][3] = {{5, 5, 5}, {5, 5, 5}, {6, 5, 5}};
    for (int i = 0; i < 3; ++i) {
        const int32_t p = ObjectFirstPoint[n] + i;
        for (int a = 0; a < 3; ++a) {
            const double moved = (a == 0 ? PointX[p] : a == 1 ? PointY[p] : PointZ[p]) - start[i][a];
            EXPECT_GE(moved, 0);
            EXPECT_NEAR(moved / 0.00001, std::round(moved / 0.00001), 1e-3);
        }
    }
    // Collinear but separate corners are left alone.
    const int m = AddObject({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{1, 2, 3}});
    RemoveDegenerateFacets(m, false);
    EXPECT_EQ(PointX[ObjectFirstPoint[m] + 1], 1.0);
    EXPECT_EQ(PointY[ObjectFirstPoint[m] + 1], 0.0);
}

TEST_F(ObjectMesh, CubeWithThreeFlippedFacetsComesOutConsistent) {
    const int n = AddObject(CubePoints(), CubeFacets());
    const int32_t first = ObjectFirstFacet[n];
    // Facet 0 stays as it is because the orientation spreads from the first facet; flipping it
    // would turn the whole cube inward.
    for (int k : {3, 6, 10}) {
        Reverse(first + k);
        FacetEdgeFlags[first + k] = 1;  // only the A-B edge is real
    }
    ASSERT_FALSE(ConsistentlyWound(n));
    OrientImportedFacets(n);
    EXPECT_TRUE(ConsistentlyWound(n));
    for (int32_t f = first; f <= ObjectLastFacet[n]; ++f) EXPECT_TRUE(FacesAwayFrom(f, 0.5, 0.5, 0.5)) << f;
    EXPECT_EQ(ImportStatusText, "Adjusting Normals");
    LanguageCode = "D";
    OrientImportedFacets(n);
    EXPECT_EQ(ImportStatusText, "Normalen angleichen");
    EXPECT_TRUE(ConsistentlyWound(n));
    // The reversed facets carry their real edge as bit 1 now.
    int flipped = 0;
    // Reversing swaps corners A and C, so the old A-B edge now lies between B and C and flag 1
    // becomes 2. Counting over the whole object does not depend on which slot a facet ends up in.
    for (int32_t f = first; f <= ObjectLastFacet[n]; ++f) flipped += FacetEdgeFlags[f] == 2;
    EXPECT_EQ(flipped, 3);
}

TEST_F(ObjectMesh, AlternatingStripTakesTheFirstFacetsWinding) {
    // A strip of six triangles, every second one wound the other way.
    std::vector<Point> pts;
    for (int i = 0; i < 4; ++i) {
        pts.push_back({double(i), 0, 0});
        pts.push_back({double(i), 1, 0});
    }
    std::vector<Facet> facets;
    for (int i = 0; i < 3; ++i) {
        // For i = 0 the points are a = 1 at (0, 0), b = 2 at (0, 1), c = 3 at (1, 0) and d = 4 at
        // (1, 1). So (a, c, b) runs counterclockwise with its normal along +z, and (b, d, c)
        // clockwise along -z.
        const int a = 2 * i + 1, b = a + 1, c = a + 2, d = a + 3;
        facets.push_back({a, c, b});
        facets.push_back({b, d, c});  // wound the other way
    }
    const int n = AddObject(pts, facets);
    FetchFacetVertices(ObjectFirstFacet[n] + 1);
    ASSERT_LT(SurfaceNormalZ, 0);
    OrientImportedFacets(n);
    for (int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        FetchFacetVertices(f);
        EXPECT_GT(SurfaceNormalZ, 0) << f;  // like the first facet
    }
}

TEST_F(ObjectMesh, SeparatePartsAreEachOrientedFromTheirOwnFirstFacet) {
    std::vector<Point> pts = CubePoints();
    for (const Point& p : CubePoints()) pts.push_back({p[0] + 5, p[1], p[2]});
    std::vector<Facet> facets = CubeFacets();
    for (const Facet& f : CubeFacets()) facets.push_back({f[0] + 8, f[1] + 8, f[2] + 8});
    const int n = AddObject(pts, facets);
    // Each cube has 12 facets, so offsets 14 and 20 lie in the second part, and neither is its
    // first facet at offset 12.
    Reverse(ObjectFirstFacet[n] + 14);
    Reverse(ObjectFirstFacet[n] + 20);
    OrientImportedFacets(n);
    EXPECT_TRUE(ConsistentlyWound(n));
}

TEST_F(ObjectMesh, OrientationOffOrTooManyFacetsChangesNothing) {
    const int n = AddObject(CubePoints(), CubeFacets());
    Reverse(ObjectFirstFacet[n] + 4);
    AdjustNormalsOn = 0;
    OrientImportedFacets(n);
    EXPECT_FALSE(ConsistentlyWound(n));
    EXPECT_EQ(ImportStatusText, "");

    AdjustNormalsOn = 1;
    const int big = AddObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                              std::vector<Facet>(OrientFacetLimit + 1, Facet{1, 2, 3}));
    // The second facet becomes (4, 2, 3) and runs along edge 2-3 in the same direction as the
    // first, so it would be reversed if the limit did not stop the work.
    FacetCornerA[ObjectFirstFacet[big] + 1] = ObjectFirstPoint[big] + 3;
    OrientImportedFacets(big);
    EXPECT_EQ(FacetCornerA[ObjectFirstFacet[big] + 1], ObjectFirstPoint[big] + 3);
    EXPECT_EQ(ImportStatusText, "");
}

TEST_F(ObjectMesh, NewFacetTakesTheWindingOfItsNeighbour) {
    const int n = AddObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{1, 2, 3}, {2, 3, 4}});
    const int32_t f = ObjectFirstFacet[n] + 1;  // runs along edge 2-3 like facet 1 does
    // Facets (1, 2, 3) and (2, 3, 4) both run from 2 to 3, so the new one is reversed to (4, 3,
    // 2).
    OrientFacetsFrom(n, f);
    // The reversed new facet now sits in the neighbour's slot and vice versa.
    const int32_t b = ObjectFirstPoint[n] - 1;
    EXPECT_EQ(Corners(ObjectFirstFacet[n]), (std::array<int32_t, 3>{b + 4, b + 3, b + 2}));
    EXPECT_EQ(Corners(f), (std::array<int32_t, 3>{b + 1, b + 2, b + 3}));
}

TEST_F(ObjectMesh, ImportedObjectsFillTheSmallestPlaneView) {
    const int n = AddObject({{0, 0, 4}, {10, 20, 4}, {0, 20, 4}}, {{1, 2, 3}});  // flat in z
    ScaleObjectsToViewports(n, n);
    const double k = 1024.0 / 20;  // the height of the screen over the largest extent
    // The box centre (5, 10, 4) moves to the origin and k is 51.2, so the second point (10, 20, 4)
    // lands at (256, 512, 0).
    EXPECT_NEAR(PointX[ObjectFirstPoint[n] + 1], 5 * k, 1e-9);
    EXPECT_NEAR(PointY[ObjectFirstPoint[n] + 1], 10 * k, 1e-9);
    EXPECT_NEAR(PointZ[ObjectFirstPoint[n]], 0, 1e-9);

    // A plane view of 400 x 300 pixels limits the size; the camera view does not.
    const int m = AddObject({{0, 0, 0}, {10, 0, 0}, {0, 10, 10}}, {{1, 2, 3}});
    ViewportCount = 2;
    ViewportRecordTable.assign(11, ViewportRecord{});
    ViewportRecordTable[1].ViewType = 0;
    ViewRectRight[1] = 99;
    ViewRectBottom[1] = 99;
    ViewportRecordTable[2].ViewType = 1;
    ViewRectRight[2] = 399;
    ViewRectBottom[2] = 299;
    ScaleObjectsToViewports(m, m);
    // The extent is 10 and the plane view's smaller side 300, giving a factor of 30 and x = 150.
    // The 100-pixel camera view would have given 50.
    EXPECT_NEAR(PointX[ObjectFirstPoint[m] + 1], 5 * 30.0, 1e-9);
}

TEST_F(ObjectMesh, FinishImportedObjectStoresBoxAndRepairs) {
    const int n = AddObject({{0, 0, 0}, {2, 0, 0}, {0, 4, 0}}, {{1, 2, 3}, {1, 1, 2}});
    AddTriangle(50);
    FinishImportedObject(n);
    EXPECT_EQ(ObjectCount, 2);
    EXPECT_EQ(ObjectBox(1, n), 2);
    EXPECT_EQ(ObjectBox(3, n), 4);
    EXPECT_EQ(ObjectCenter(n, 1), 2);
    // The frame reaches a fifth of the largest extent (4), rounded, plus 1 past the box.
    const double ends[6] = {-2, 4, -2, 6, -2, 2};
    // A fifth of 4 is 0.8, rounded to 1, and 1 more makes a margin of 2, so x runs from 0 - 2 to 2
    // + 2. Points come in pairs, low end first, so f / 2 is the axis.
    for (int f = 0; f < 6; ++f) EXPECT_EQ(ObjectFrame(n, f, f / 2), ends[f]) << "frame point " << f;
    EXPECT_EQ(ObjectFacetCount[n], 1);
}

class JoinMeshes : public ObjectMesh {
protected:
    // Six meshes; mesh i has i + 2 points at x = 100 i + k, and base and rest sets apart
    // from the current one.
    void SetUp() override {
        ObjectMesh::SetUp();
        for (int i = 1; i <= 6; ++i) {
            std::vector<Point> pts;
            for (int k = 0; k < i + 2; ++k) pts.push_back({100.0 * i + k, double(k % 2), 0});
            std::vector<Facet> facets;
            for (int k = 1; k + 2 <= i + 2; ++k) facets.push_back({k, k + 1, k + 2});
            SeparatePointSets(AddObject(pts, facets, KindMesh, "mesh" + std::to_string(i)));
        }
    }

    // Ranges start at 1 and follow each other without gaps or overlap, and facets name only points
    // of their own object. A join that shifts one table but not another breaks this.
    static void ExpectAlignedAndConsistent() {
        for (int n = 1; n <= ObjectCount; ++n) {
            EXPECT_EQ(ObjectFirstPoint[n], n == 1 ? 1 : ObjectLastPoint[n - 1] + 1);
            EXPECT_EQ(ObjectFirstFacet[n], n == 1 ? 1 : ObjectLastFacet[n - 1] + 1);
            EXPECT_TRUE(PointSetsStayApart(n)) << "object " << n;
            for (int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
                for (int32_t p : Corners(f)) EXPECT_TRUE(p >= ObjectFirstPoint[n] && p <= ObjectLastPoint[n]);
        }
    }
};

TEST_F(JoinMeshes, JoiningTwoIntoFiveKeepsTheThreePointSetsAligned) {
    EditObjectNameInBox = [](const ObjectNameBox& box) { return std::string("joined"); };
    // Object 2 disappears into 5, so the numbers above 2 drop by one: the joined mesh becomes 4
    // and mesh6 becomes 5.
    CombineObjects(5, 2);
    ASSERT_EQ(ObjectCount, 5);
    EXPECT_EQ(CurrentObject[ObjectGroup], 4);
    EXPECT_EQ(ObjectName[4], "joined");
    EXPECT_EQ(ObjectName[5], "mesh6");
    EXPECT_EQ(ObjectPointCount[4], 7 + 4);
    // The points of 5 followed by those of 2, in all three sets.
    EXPECT_EQ(PointX[ObjectFirstPoint[4]], 500);
    EXPECT_EQ(PointX[ObjectFirstPoint[4] + 7], 200);
    EXPECT_EQ(BasePointX[ObjectFirstPoint[4] + 7], 1200);
    EXPECT_EQ(RestPointX[ObjectFirstPoint[4] + 10], 2203);
    EXPECT_EQ(PointX[ObjectFirstPoint[5]], 600);
    EXPECT_EQ(RestPointX[ObjectFirstPoint[5]], 2600);
    EXPECT_EQ(ObjectFacetCount[4], 5 + 2);
    ExpectAlignedAndConsistent();
    for (int r = 1; r <= ObjectCount; ++r) EXPECT_EQ(TreeObjectAt[r], r);
}

TEST_F(JoinMeshes, JoiningFiveIntoTwoMovesTheObjectsBetween) {
    ObjectRecordTable[5].Smooth = 1;
    ObjectRecordTable[2].Smooth = 0;
    ObjectRecordTable[2].Convex = 1;
    ObjectTwoSided[5] = true;
    int a = 2;
    AppendObjectMesh(a, 5);
    EXPECT_EQ(a, 2);
    ASSERT_EQ(ObjectCount, 5);
    EXPECT_EQ(ObjectPointCount[2], 4 + 7);
    EXPECT_EQ(PointX[ObjectFirstPoint[3]], 300);
    EXPECT_EQ(BasePointX[ObjectFirstPoint[2] + 4], 1500);  // 5's first point behind 2's four
    // Mesh 1 has 3 points and the joined mesh 4 + 7 = 11, so object 3 now starts at 15 instead of
    // 8.
    EXPECT_EQ(ObjectFirstPoint[3], 1 + 3 + 11);
    EXPECT_EQ(ObjectRecordTable[2].Smooth, 1);
    EXPECT_EQ(ObjectRecordTable[2].Convex, 0);
    EXPECT_TRUE(ObjectTwoSided[2]);
    ExpectAlignedAndConsistent();

    // The target number is passed by reference because removing an object below it shifts it:
    // taking out 1 turns 4 into 3, while removing 5 above left 2 unchanged.
    int lowered = 4;
    AppendObjectMesh(lowered, 1);
    EXPECT_EQ(lowered, 3);
}

TEST_F(JoinMeshes, RenameBoxDoesNotCloseWithAnEmptyName) {
    // Static storage lets the lambda count without a capture. Two empty answers and then a name
    // make three calls.
    static int calls;
    calls = 0;
    EditObjectNameInBox = [](const ObjectNameBox& box) {
        ++calls;
        return std::string(calls < 3 ? "" : "named");
    };
    CombineObjects(1, 2);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(ObjectName[1], "named");
}

}  // namespace
