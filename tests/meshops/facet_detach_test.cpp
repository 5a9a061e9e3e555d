// Detaching facets into a new object: which facets go at point and facet level, which points
// the source keeps, the renumbering of later objects, the new object's name, material and
// record, the walk over several meshes, and the room the new object needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../model/pool_invariants.h"
#include "meshops/facet_detach.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "platform/sys/memory.h"
#include "ui/language_text.h"

using namespace test_scene;

namespace {

using Tri = std::array<Point, 3>;

Point At(std::int32_t p) { return {PointX[p], PointY[p], PointZ[p]}; }

std::vector<Tri> Triangles(int n) {
    std::vector<Tri> out;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        out.push_back({At(FacetCornerA[f]), At(FacetCornerB[f]), At(FacetCornerC[f])});
    return out;
}
std::vector<Point> Points(int n) {
    std::vector<Point> out;
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) out.push_back(At(p));
    return out;
}

// A w x h grid of points 1 apart in the x-y plane from (x0, 0), two triangles a cell, the cells
// row by row: (a, a + 1, a + w) and (a + 1, a + w + 1, a + w).
int AddGrid(int w, int h, double x0, const std::string& name, std::vector<Point> extra = {}) {
    std::vector<Point> pts;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) pts.push_back({x0 + i, double(j), 0});
    pts.insert(pts.end(), extra.begin(), extra.end());
    std::vector<Facet> facets;
    for (int j = 0; j + 1 < h; ++j)
        for (int i = 0; i + 1 < w; ++i) {
            const int a = j * w + i + 1;
            facets.push_back({a, a + 1, a + w});
            facets.push_back({a + 1, a + w + 1, a + w});
        }
    return AddObject(pts, facets, KindMesh, name);
}

void SelectPoints(int n, std::initializer_list<int> local) {
    for (int k : local) PointSelectionBits[ObjectFirstPoint[n] + k - 1] |= 1;
    ObjectSelected(1, n) = 1;
    ObjectSubSelectionBits[n] |= 1;
    HasSubSelection = 1;
}
void SelectFacets(int n, std::initializer_list<int> local) {
    for (int k : local) FacetSelectionBits[ObjectFirstFacet[n] + k - 1] |= 1;
    ObjectSelected(1, n) = 1;
    ObjectSubSelectionBits[n] |= 1;
    HasSubSelection = 1;
}

class Detach : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
    }
    void SetUp() override {
        FreshScene();
        plat::SetFreeMemoryOverride(1ull << 30);
        FreeMemoryCap = FreeMemoryCapDefault;
        SkipObjectNaming = 1;
        DetachSkipsCapacityRequests = 0;
    }
    void TearDown() override {
        EXPECT_EQ(PoolInvariantBroken(BaseOffset, RestOffset), "");
        plat::SetFreeMemoryOverride(std::nullopt);
        SkipObjectNaming = 0;
        DetachSkipsCapacityRequests = 0;
    }
    static bool Queued137() {
        for (int k = 1; k <= QueuedMessageCount; ++k)
            if (QueuedMessage[k].rfind(MessageSectionText(137, 1), 0) == 0) return true;
        return false;
    }
};

// A 3 x 2 grid (points 1 2 3 / 4 5 6) with an unused point 7: cells (1, 2, 4), (2, 5, 4) and
// (2, 3, 5), (3, 6, 5).
Point G(int local) {
    if (local == 7) return {10, 10, 0};
    return {double((local - 1) % 3), double((local - 1) / 3), 0};
}

TEST_F(Detach, PointLevelMovesFacetsWithEverySelectedCorner) {
    const int src = AddGrid(3, 2, 0, "SOURCE", {G(7)});
    const int later = AddTriangle(50, "LATER");
    SeparatePointSets(later);
    const std::vector<Tri> laterTris = Triangles(later);
    FacetEdgeFlags[ObjectFirstFacet[src]] = 3;
    FacetFlatFlag[ObjectFirstFacet[src] + 1] = 1;
    MaterialColor1R[src] = 0.25;
    TextureOn[src] = 1;
    ObjectRecordTable[src].SmoothingAngle = 33;
    ObjectRecordTable[src].Convex = 1;
    SelectionLevel = 1;
    // Points 1, 2, 4, 5 and 7: the first cell goes; (2, 3, 5) has only two selected corners.
    SelectPoints(src, {1, 2, 4, 5, 7});
    DetachSelectedFacets();

    ASSERT_EQ(ObjectCount, 3);
    const int m = 3;
    EXPECT_EQ(Points(m), (std::vector<Point>{G(1), G(2), G(4), G(5)}));
    EXPECT_EQ(Triangles(m), (std::vector<Tri>{{G(1), G(2), G(4)}, {G(2), G(5), G(4)}}));
    EXPECT_EQ(FacetEdgeFlags[ObjectFirstFacet[m]], 3);
    EXPECT_EQ(FacetFlatFlag[ObjectFirstFacet[m] + 1], 1);
    // The source keeps the rest: 2 and 5 are still used there; 1, 4 and 7, selected and
    // unused, go.
    EXPECT_EQ(Points(src), (std::vector<Point>{G(2), G(3), G(5), G(6)}));
    EXPECT_EQ(Triangles(src), (std::vector<Tri>{{G(2), G(3), G(5)}, {G(3), G(6), G(5)}}));
    // The later object moved down with its three point sets and its corners.
    EXPECT_EQ(ObjectFirstPoint[later], ObjectLastPoint[src] + 1);
    EXPECT_EQ(ObjectFirstFacet[later], ObjectLastFacet[src] + 1);
    EXPECT_EQ(Triangles(later), laterTris);
    EXPECT_TRUE(PointSetsStayApart(later));
    EXPECT_EQ(ObjectFirstPoint[m], ObjectLastPoint[later] + 1);
    // Name, flags, material and record.
    EXPECT_EQ(ObjectName[m], "SOURCE_2");
    EXPECT_EQ(ObjectKind[m], KindMesh);
    EXPECT_TRUE(ObjectTwoSided[m]);
    EXPECT_TRUE(ObjectTwoSided[src]);
    EXPECT_EQ(ObjectRowCount[m], 0);
    EXPECT_EQ(MaterialColor1R[m], 0.25);
    EXPECT_EQ(TextureOn[m], 1);
    EXPECT_EQ(ObjectRecordTable[m].SmoothingAngle, 33);
    EXPECT_EQ(ObjectRecordTable[m].Convex, 0);
    EXPECT_EQ(ObjectRecordTable[src].Convex, 0);
    EXPECT_EQ(ObjectBox(0, m), 0);
    EXPECT_EQ(ObjectBox(1, m), 1);
    EXPECT_EQ(ObjectBox(1, src), 2);
    // No sub-selection is left anywhere.
    EXPECT_EQ(HasSubSelection, 0);
    for (int n = 1; n <= ObjectCount; ++n) EXPECT_EQ(ObjectSubSelectionBits[n], 0) << n;
    for (std::int32_t p = 1; p <= ObjectLastPoint[ObjectCount]; ++p) EXPECT_EQ(PointSelectionBits[p], 0) << p;
}

TEST_F(Detach, UnselectedUnusedPointStaysInTheSource) {
    const int src = AddGrid(3, 2, 0, "SOURCE", {G(7)});
    SelectionLevel = 1;
    SelectPoints(src, {1, 2, 4, 5});
    DetachSelectedFacets();
    ASSERT_EQ(ObjectCount, 2);
    EXPECT_EQ(Points(src), (std::vector<Point>{G(2), G(3), G(5), G(6), G(7)}));
}

TEST_F(Detach, FacetLevelMovesTheSelectedFacets) {
    const int src = AddGrid(3, 2, 0, "SOURCE");
    SelectionLevel = 2;
    SelectFacets(src, {3});  // (2, 3, 5)
    DetachSelectedFacets();
    ASSERT_EQ(ObjectCount, 2);
    EXPECT_EQ(Triangles(2), (std::vector<Tri>{{G(2), G(3), G(5)}}));
    EXPECT_EQ(Points(2), (std::vector<Point>{G(2), G(3), G(5)}));
    // At facet level no point carries a selection: the source keeps all six.
    EXPECT_EQ(ObjectPointCount[src], 6);
    EXPECT_EQ(Triangles(src), (std::vector<Tri>{{G(1), G(2), G(4)}, {G(2), G(5), G(4)}, {G(3), G(6), G(5)}}));
}

TEST_F(Detach, NothingOrEverythingSelectedLeavesTheMesh) {
    struct Case {
        int level;
        std::vector<int> local;
    };
    const Case cases[] = {
        {1, {1, 2, 3}},           // no facet with three selected corners
        {1, {1, 2, 3, 4, 5, 6}},  // every facet
        {2, {1, 2, 3, 4}},
        {0, {1, 2, 3, 4, 5, 6}},  // object level detaches nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local.size());
        FreshScene();
        const int src = AddGrid(3, 2, 0, "SOURCE");
        const std::vector<Tri> before = Triangles(src);
        SelectionLevel = static_cast<std::int16_t>(c.level);
        for (int k : c.local) {
            PointSelectionBits[ObjectFirstPoint[src] + k - 1] |= 1;
            if (k <= 4) FacetSelectionBits[ObjectFirstFacet[src] + k - 1] |= 1;
        }
        if (c.level == 1) {
            for (int k = 1; k <= 4; ++k) FacetSelectionBits[ObjectFirstFacet[src] + k - 1] = 0;
        } else {
            for (int k = 1; k <= 6; ++k) PointSelectionBits[ObjectFirstPoint[src] + k - 1] = 0;
        }
        ObjectSelected(1, src) = 1;
        ObjectSubSelectionBits[src] = 1;
        HasSubSelection = 1;
        DetachSelectedFacets();
        EXPECT_EQ(ObjectCount, 1);
        EXPECT_EQ(Triangles(src), before);
        EXPECT_EQ(ObjectPointCount[src], 6);
    }
}

TEST_F(Detach, TwoMeshesGiveTwoObjectsTheHigherSourceFirst) {
    const int a = AddGrid(3, 2, 0, "A");
    const int b = AddGrid(3, 2, 100, "B");
    const int unselected = AddGrid(3, 2, 200, "C");
    SelectionLevel = 1;
    SelectPoints(a, {1, 2, 4});
    SelectPoints(b, {3, 5, 6});
    PointSelectionBits[ObjectFirstPoint[unselected]] = 1;
    PointSelectionBits[ObjectFirstPoint[unselected] + 1] = 1;
    PointSelectionBits[ObjectFirstPoint[unselected] + 3] = 1;
    ObjectSubSelectionBits[unselected] = 1;  // a sub-selection, but the object is not selected
    DetachSelectedFacets();
    ASSERT_EQ(ObjectCount, 5);
    EXPECT_EQ(ObjectName[4], "B_2");
    EXPECT_EQ(ObjectName[5], "A_2");
    EXPECT_EQ(ObjectFacetCount[4], 1);
    EXPECT_EQ(ObjectFacetCount[5], 1);
    EXPECT_EQ(ObjectFacetCount[unselected], 4);
    EXPECT_EQ(Triangles(4).front()[0][0], 102);  // (3, 6, 5) of B
}

TEST_F(Detach, LongNamesAreCutBeforeTheSuffix) {
    const std::string name(260, 'N');
    const int src = AddGrid(3, 2, 0, name);
    SelectionLevel = 1;
    SelectPoints(src, {1, 2, 4});
    DetachSelectedFacets();
    ASSERT_EQ(ObjectCount, 2);
    EXPECT_EQ(ObjectName[2], std::string(253, 'N') + "_2");
}

TEST_F(Detach, NameBoxOffersThePreparedName) {
    SkipObjectNaming = 0;
    std::string offered;
    static std::string* seen = nullptr;
    seen = &offered;
    EditObjectNameInBox = [](const ObjectNameBox& box) {
        *seen = box.name;
        return std::string("TYPED");
    };
    const int src = AddGrid(3, 2, 0, "SOURCE");
    SelectionLevel = 1;
    SelectPoints(src, {1, 2, 4});
    DetachSelectedFacets();
    EditObjectNameInBox = nullptr;
    ASSERT_EQ(ObjectCount, 2);
    EXPECT_EQ(offered, "SOURCE_2");
    EXPECT_EQ(ObjectName[2], "TYPED");
}

TEST_F(Detach, RefusedRoomChangesNothing) {
    const int src = AddGrid(3, 2, 0, "SOURCE");
    const std::vector<Tri> before = Triangles(src);
    EnsureMeshCapacity(0, 0);
    SelectionLevel = 1;
    SelectPoints(src, {1, 2, 4});
    plat::SetFreeMemoryOverride(MemoryReserve + 100);
    DetachSelectedFacets();
    EXPECT_TRUE(Queued137());
    EXPECT_EQ(ObjectCount, 1);
    EXPECT_EQ(Triangles(src), before);
    EXPECT_EQ(ObjectPointCount[src], 6);
}

// With 5000 objects there is no number for a new one: message 137, and nothing changes.
TEST_F(Detach, AtTheObjectLimitNothingChanges) {
    const int src = AddGrid(3, 2, 0, "SOURCE");
    BulkCreation = 1;
    while (ObjectCount < MaxObjects) AddTriangle(10);
    BulkCreation = 0;
    const std::vector<Tri> before = Triangles(src);
    SelectionLevel = 2;
    SelectFacets(src, {1});
    DetachSelectedFacets();
    EXPECT_TRUE(Queued137());
    EXPECT_EQ(ObjectCount, MaxObjects);
    EXPECT_EQ(Triangles(src), before);
    EXPECT_EQ(PoolInvariantBroken(0, 0), "");
}

// A checkerboard of cells carries every point of a 20 x 20 grid over while the source keeps
// them all: the new object needs as many points again. With pools fitted exactly, nothing may
// be written past their end (the checking build sees every such write).
TEST_F(Detach, CheckerboardOfAGridFitsTheRoomItAsksFor) {
    const int src = AddGrid(20, 20, 0, "GRID");
    EnsureMeshCapacity(0, 0);
    ASSERT_EQ(PointPoolBound(), 400);
    SelectionLevel = 2;
    for (int j = 0; j < 19; ++j)
        for (int i = 0; i < 19; ++i)
            if ((i + j) % 2 == 0) {
                const std::int32_t f = ObjectFirstFacet[src] + 2 * (j * 19 + i);
                FacetSelectionBits[f] = FacetSelectionBits[f + 1] = 1;
            }
    ObjectSelected(1, src) = 1;
    ObjectSubSelectionBits[src] = 1;
    HasSubSelection = 1;
    DetachSelectedFacets();
    ASSERT_EQ(ObjectCount, 2);
    EXPECT_EQ(ObjectPointCount[2], 400);
    EXPECT_EQ(ObjectFacetCount[2], 2 * 181);
    EXPECT_EQ(ObjectPointCount[src], 400);
    EXPECT_EQ(ObjectFacetCount[src], 2 * 180);
    EXPECT_LE(ObjectLastPoint[2], PointPoolBound());
}

TEST_F(Detach, CallersShortRoomIsRefusedNotOverrun) {
    // The caller promised room but made too little: the detach asks for none and refuses.
    const int src = AddGrid(20, 20, 0, "GRID");
    EnsureMeshCapacity(0, 0);
    SelectionLevel = 1;
    for (std::int32_t p = ObjectFirstPoint[src]; p <= ObjectLastPoint[src]; p += 2) PointSelectionBits[p] = 1;
    for (std::int32_t p = ObjectFirstPoint[src]; p < ObjectFirstPoint[src] + 40; ++p) PointSelectionBits[p] = 1;
    ObjectSelected(1, src) = 1;
    ObjectSubSelectionBits[src] = 1;
    HasSubSelection = 1;
    DetachSkipsCapacityRequests = 1;
    DetachSelectedFacets();
    EXPECT_TRUE(Queued137());
    EXPECT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectFacetCount[src], 2 * 19 * 19);
    EXPECT_EQ(PointPoolBound(), 400);
}

}  // namespace
