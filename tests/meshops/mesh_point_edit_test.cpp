// The mesh editor's point and facet operations on a five-object scene: what moves in the pools,
// which facets and points go, when an object goes whole, the winding of a made facet, flips and
// flat marks, refused growth, and a seeded random run checked against the pool layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../model/pool_invariants.h"
#include "meshops/boolean_ops.h"
#include "meshops/facet_marks.h"
#include "meshops/mesh_point_edit.h"
#include "model/capacity.h"
#include "platform/host/headless.h"
#include "platform/sys/memory.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "ui/language_text.h"

using namespace test_scene;

namespace {

using Tri = std::array<Point, 3>;

Point At(std::int32_t p) { return {PointX[p], PointY[p], PointZ[p]}; }

// Gives each facet as three positions instead of pool indices, so a comparison before and after an
// edit holds even when the points were renumbered. Facet order and corner order still count.
std::vector<Tri> Triangles(int n) {
    std::vector<Tri> out;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        out.push_back({At(FacetCornerA[f]), At(FacetCornerB[f]), At(FacetCornerC[f])});
    return out;
}
// Positions in pool order; an object whose last point lies before its first gives an empty list.
std::vector<Point> Points(int n) {
    std::vector<Point> out;
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) out.push_back(At(p));
    return out;
}

// A 3 x 2 grid at x0 (points 1 2 3 / 4 5 6, 1 apart) with an unused point 7 at (x0 + 10, 10):
// facets (1, 2, 4), (2, 5, 4), (2, 3, 5), (3, 6, 5).
Point G(double x0, int local) {
    // Point 7 stands outside the 3 x 2 pattern, is used by no facet, and widens the object's box
    // to x0 + 10 and y 10.
    if (local == 7) return {x0 + 10, 10, 0};
    // The row is an integer division made before the conversion to double: local 5 gives column 4
    // % 3 = 1 and row 4 / 3 = 1, so G(20, 5) is (21, 1, 0).
    return {x0 + (local - 1) % 3, double((local - 1) / 3), 0};
}
int AddGrid(double x0, int kind = KindMesh) {
    std::vector<Point> pts;
    for (int k = 1; k <= 7; ++k) pts.push_back(G(x0, k));
    return AddObject(pts, {{1, 2, 4}, {2, 5, 4}, {2, 3, 5}, {3, 6, 5}}, kind);
}

// Edits aim at object 3, which has objects on both sides in the pools: an edit that shifts the
// pools wrongly shows up in objects 4 and 5. The scene and the selection are globals, so the
// fixture itself holds only the host.
class MeshPointEdit : public ::testing::Test {
protected:
    // Some tests call this again for each row of a table, so it has to build the whole starting
    // state and rely on nothing left from the case before.
    void SetUp() override {
        FreshScene();
        ClearUndoStack();
        UndoPosition = 0;
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
        host_ = std::make_unique<plat::HeadlessHost>(1280, 1024);
        // A fixed figure of 1 GiB keeps growth independent of the memory the test machine has
        // free; the refusal test lowers FreeMemoryCap instead.
        plat::SetFreeMemoryOverride(1ull << 30);
        FreeMemoryCap = FreeMemoryCapDefault;
        BooleanInProgress = 0;
        // Five objects: triangles first and last, grids at x 0, 20 and 40 between them.
        AddTriangle(-10);  // 1
        AddGrid(0);        // 2
        AddGrid(20);       // 3
        AddGrid(40);       // 4
        AddTriangle(-20);  // 5
        // Puts the base and rest columns at offsets from the shown positions, so that
        // PointSetsStayApart can tell when an edit moved one set and not the others, or copied one
        // over another.
        for (int n = 1; n <= 5; ++n) SeparatePointSets(n);
        CurrentObject[1] = 3;
    }
    // The override, the cap and the boolean flag are globals that outlive the fixture; left set,
    // they would change the results of later tests.
    void TearDown() override {
        plat::SetFreeMemoryOverride(std::nullopt);
        FreeMemoryCap = FreeMemoryCapDefault;
        BooleanInProgress = 0;
        ClearUndoStack();
        host_.reset();
    }
    // Local numbers count from 1, hence the - 1. Bits are only added, so an earlier selection
    // stays unless it is cleared first. An empty list still marks the object and raises
    // HasSubSelection, which the table tests use for a selection with no points in it.
    static void SelectPoints(int n, std::initializer_list<int> local) {
        for (int k : local) PointSelectionBits[ObjectFirstPoint[n] + k - 1] |= 1;
        ObjectSelected(1, n) = 1;
        ObjectSubSelectionBits[n] |= 1;
        HasSubSelection = 1;
    }
    // Sets the same object and scene marks as SelectPoints but leaves the point bits alone, so a
    // test can have a facet selected whose corners are not.
    static void SelectFacets(int n, std::initializer_list<int> local) {
        for (int k : local) FacetSelectionBits[ObjectFirstFacet[n] + k - 1] |= 1;
        ObjectSelected(1, n) = 1;
        ObjectSubSelectionBits[n] |= 1;
        HasSubSelection = 1;
    }
    // Matches the start of a queued text only, so text that follows the message's first part does
    // not matter. The queue counts from 1.
    static bool Queued(int message) {
        for (int k = 1; k <= QueuedMessageCount; ++k)
            if (QueuedMessage[k].rfind(MessageSectionText(message, 1), 0) == 0) return true;
        return false;
    }
    // Objects 4 and 5 as they stand, to compare after an edit of object 3.
    struct Later {
        std::vector<Tri> tris[2];
        std::vector<Point> pts[2];
    };
    // Slot k holds object 4 + k. It must be taken before the edit, and it suits only edits that
    // keep all five objects, since ExpectUntouched looks them up by the same numbers.
    static Later Snapshot() {
        Later l;
        for (int k = 0; k < 2; ++k) l.tris[k] = Triangles(4 + k), l.pts[k] = Points(4 + k);
        return l;
    }
    // setsApart: the base and rest columns still at their offsets (an undo step at frame 0 takes
    // the current positions as the base).
    static void ExpectUntouched(const Later& l, bool setsApart = true) {
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(Triangles(4 + k), l.tris[k]) << "object " << 4 + k;
            EXPECT_EQ(Points(4 + k), l.pts[k]) << "object " << 4 + k;
            if (setsApart) EXPECT_TRUE(PointSetsStayApart(4 + k)) << "object " << 4 + k;
        }
    }
    std::unique_ptr<plat::HeadlessHost> host_;
};

TEST_F(MeshPointEdit, InsertedPointIsTheObjectsLastAndLaterObjectsMoveUp) {
    const Later later = Snapshot();
    // Firsts and corners are pool-wide indices: one point added to object 3 must raise them by 1
    // for objects 4 and 5, while the positions they lead to stay the same.
    const std::int32_t first4 = ObjectFirstPoint[4], first5 = ObjectFirstPoint[5];
    const std::array<std::int32_t, 3> corner4 = Corners(ObjectFirstFacet[4]);
    // x 25 lies inside the grid's box (20 to 30), y -3 below it and z 4 above it, so one point
    // tests a bound that stays and bounds that grow.
    Cursor3dX = 25, Cursor3dY = -3, Cursor3dZ = 4;
    InsertPointAtCursor();

    EXPECT_EQ(PoolInvariantBroken(), "");
    EXPECT_EQ(ObjectPointCount[3], 8);
    const std::int32_t p = ObjectLastPoint[3];
    EXPECT_EQ(At(p), (Point{25, -3, 4}));
    // The new point takes the cursor's position in the rest and base sets too, without the offsets
    // that SeparatePointSets gave the older points.
    EXPECT_EQ(RestPointX[p], 25);
    EXPECT_EQ(BasePointZ[p], 4);
    EXPECT_EQ(PointSelectionBits[p], 0);
    for (std::int32_t f = ObjectFirstFacet[3]; f <= ObjectLastFacet[3]; ++f)
        EXPECT_NE(FacetCornerC[f] == p || FacetCornerA[f] == p || FacetCornerB[f] == p, true);
    EXPECT_EQ(ObjectFirstPoint[4], first4 + 1);
    EXPECT_EQ(ObjectFirstPoint[5], first5 + 1);
    EXPECT_EQ(Corners(ObjectFirstFacet[4]),
              (std::array<std::int32_t, 3>{corner4[0] + 1, corner4[1] + 1, corner4[2] + 1}));
    ExpectUntouched(later);
    // The box takes the new point in (z was 0..0).
    EXPECT_EQ(ObjectBox(4, 3), 0);
    EXPECT_EQ(ObjectBox(5, 3), 4);
    EXPECT_EQ(ObjectBox(2, 3), -3);
}

TEST_F(MeshPointEdit, RefusedGrowthQueues137AndChangesNothing) {
    EnsureMeshCapacity(0, 0);  // no spare room left
    const Later later = Snapshot();
    const std::vector<Tri> tris3 = Triangles(3);
    FreeMemoryCap = 1000;
    InsertPointAtCursor();
    EXPECT_TRUE(Queued(137));
    EXPECT_EQ(ObjectPointCount[3], 7);
    // Emptied so that the second check cannot be met by the message the insertion queued.
    QueuedMessageCount = 0;
    // These three points would make a valid facet, so the refusal can only come from the lack of
    // room.
    SelectPoints(3, {1, 2, 7});
    MakeFacetFromSelectedPoints();
    EXPECT_TRUE(Queued(137));
    EXPECT_EQ(Triangles(3), tris3);
    EXPECT_EQ(UndoStepCount, 0);
    EXPECT_EQ(MessageState, 0u);
    ExpectUntouched(later);
    EXPECT_EQ(PoolInvariantBroken(), "");
}

// (1, 2, 7) beside (1, 2, 4): both run 1 to 2, so the new facet turns to (7, 2, 1) and takes
// the neighbour's place; the neighbour becomes the last facet. Undo step 42.
TEST_F(MeshPointEdit, MadeFacetTakesItsNeighboursWindingAndPlace) {
    const Later later = Snapshot();
    // The order in the list has no effect, since only bits are set; the winding expected below
    // comes from the neighbouring facet.
    SelectPoints(3, {7, 2, 1});
    MakeFacetFromSelectedPoints();
    EXPECT_EQ(PoolInvariantBroken(), "");
    const std::vector<Tri> tris = Triangles(3);
    ASSERT_EQ(tris.size(), 5u);
    EXPECT_EQ(tris.front(), (Tri{G(20, 7), G(20, 2), G(20, 1)}));
    // The old first facet keeps its own corner order and only changes place: 4 facets become 5,
    // with the new one in front and this one at the end.
    EXPECT_EQ(tris.back(), (Tri{G(20, 1), G(20, 2), G(20, 4)}));
    EXPECT_EQ(FacetEdgeFlags[ObjectFirstFacet[3]], 0);
    EXPECT_TRUE(ObjectTwoSided[3]);
    EXPECT_EQ(HasSubSelection, 0);
    EXPECT_EQ(ObjectSubSelectionBits[3], 0);
    ASSERT_GE(UndoStepCount, 1);
    EXPECT_EQ(UndoStepName[UndoStepCount], CommonText[42]);
    ExpectUntouched(later, false);
}

TEST_F(MeshPointEdit, MakingNeedsExactlyThreePointsOfTheCurrentObject) {
    const std::initializer_list<int> selections[] = {{1, 2}, {1, 2, 3, 7}};
    for (const auto& picked : selections) {
        // SelectPoints only adds bits, so each case needs an empty selection to have exactly the
        // number of points it names.
        ClearObjectSubSelection(3);
        SelectPoints(3, picked);
        const std::vector<Tri> before = Triangles(3);
        MakeFacetFromSelectedPoints();
        EXPECT_EQ(Triangles(3), before) << picked.size();
        EXPECT_EQ(UndoStepCount, 0) << picked.size();
    }
    // Three points, but of an object that is not the current one.
    ClearObjectSubSelection(3);
    // A valid threesome, but in object 2 while object 3 is current: neither grid may gain a facet.
    SelectPoints(2, {1, 2, 7});
    MakeFacetFromSelectedPoints();
    EXPECT_EQ(ObjectFacetCount[2], 4);
    EXPECT_EQ(ObjectFacetCount[3], 4);
}

TEST_F(MeshPointEdit, DeletedPointsTakeEveryFacetTheyCornerAndLeaveTheOtherCorners) {
    const Later later = Snapshot();
    SelectPoints(3, {2});
    DeleteSelectedPoints();
    EXPECT_EQ(PoolInvariantBroken(), "");
    // Point 2 corners three facets; only (3, 6, 5) is left, and 1, 4 and 7 stay as points.
    EXPECT_EQ(Triangles(3), (std::vector<Tri>{{G(20, 3), G(20, 6), G(20, 5)}}));
    // Only the selected point goes, 7 to 6, and the rest keep their order. Points 1 and 4 lose
    // their last facet yet stay, unlike in DeleteSelectedFacets, which also removes selected
    // points that end up unused.
    EXPECT_EQ(Points(3), (std::vector<Point>{G(20, 1), G(20, 3), G(20, 4), G(20, 5), G(20, 6), G(20, 7)}));
    EXPECT_TRUE(PointSetsStayApart(3));
    EXPECT_TRUE(ObjectTwoSided[3]);
    ExpectUntouched(later);
}

// Object 1 is a single triangle, so losing one point takes its only facet, and the object goes
// although two of its points were not selected.
TEST_F(MeshPointEdit, AMeshLeftWithoutFacetsGoesWithItsTreeRow) {
    SelectPoints(1, {2});
    // Read before the deletion, because the object numbered 2 is number 1 afterwards.
    const Point firstOfTwo = At(ObjectFirstPoint[2]);
    DeleteSelectedPoints();
    EXPECT_EQ(ObjectCount, 4);
    // The tree rows close up along with the object numbers: rows 1 to 4 name objects 1 to 4 and
    // the freed fifth row is 0.
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(TreeObjectAt[r], r) << "row " << r;
    EXPECT_EQ(TreeObjectAt[5], 0);
    EXPECT_EQ(At(ObjectFirstPoint[1]), firstOfTwo);
    EXPECT_EQ(PoolInvariantBroken(), "");
}

TEST_F(MeshPointEdit, APatchWithSelectedPointsStaysWhileTheMeshBesideItGoesOn) {
    ObjectKind[4] = KindPatch;
    const std::vector<Tri> patch = Triangles(4);
    SelectPoints(4, {1});
    SelectPoints(3, {1});
    DeleteSelectedPoints();
    EXPECT_TRUE(Queued(241));
    EXPECT_EQ(Triangles(4), patch);
    // Point 1 corners only (1, 2, 4), so the mesh goes from 4 facets to 3 although the patch was
    // refused in the same call.
    EXPECT_EQ(ObjectFacetCount[3], 3);
    EXPECT_EQ(PoolInvariantBroken(), "");
}

// At the points level a facet goes only with three selected corners; a selected point still used
// stays, a selected point no longer used goes, an unselected one never goes.
TEST_F(MeshPointEdit, DeletedFacetsAtThePointsLevel) {
    const Later later = Snapshot();
    SelectionLevel = 1;
    // Switched off first, so that finding it on at the end shows the deletion set it.
    ObjectTwoSided[3] = false;
    // All three corners are selected in (1, 2, 4) and (2, 5, 4); (2, 3, 5) has only two and (3, 6,
    // 5) only one, so those two stay.
    SelectPoints(3, {1, 2, 4, 5});
    DeleteSelectedFacets();
    EXPECT_EQ(PoolInvariantBroken(), "");
    EXPECT_EQ(Triangles(3), (std::vector<Tri>{{G(20, 2), G(20, 3), G(20, 5)}, {G(20, 3), G(20, 6), G(20, 5)}}));
    // 1 and 4 went; 2 and 5 are still used; 7 was never selected.
    EXPECT_EQ(Points(3), (std::vector<Point>{G(20, 2), G(20, 3), G(20, 5), G(20, 6), G(20, 7)}));
    EXPECT_TRUE(ObjectTwoSided[3]);
    EXPECT_EQ(HasSubSelection, 0);
    ExpectUntouched(later);
}

// At level 2 the facet's own bit decides, so 4 facets become 3. A running boolean leaves the
// two-sided mark as it was. At level 0 no facet goes, yet the mark is still set.
TEST_F(MeshPointEdit, DeletedFacetsByLevelAndBooleanSidedness) {
    struct Case {
        const char* name;
        int level;
        bool boolean;
        std::size_t facetsLeft;
        bool twoSided;
    } cases[] = {
        {"facet level", 2, false, 3, true},
        {"while a boolean runs", 2, true, 3, false},
        {"object level marks nothing", 0, false, 4, true},
    };
    for (const Case& c : cases) {
        SetUp();
        SelectionLevel = static_cast<std::int16_t>(c.level);
        BooleanInProgress = c.boolean ? 1 : 0;
        ObjectTwoSided[3] = false;
        SelectFacets(3, {2});
        DeleteSelectedFacets();
        EXPECT_EQ(Triangles(3).size(), c.facetsLeft) << c.name;
        EXPECT_EQ(ObjectTwoSided[3], c.twoSided) << c.name;
        EXPECT_EQ(PoolInvariantBroken(), "") << c.name;
        TearDown();
    }
}

TEST_F(MeshPointEdit, UnusedPointsAreExactlyThoseNoFacetUses) {
    ObjectSelected(1, 3) = 1;
    ObjectSelected(1, 1) = 1;
    ObjectSubSelectionBits[1] = 1;  // a stale bit on a fully used mesh
    PointSelectionBits[ObjectFirstPoint[1]] = 1;
    SelectUnusedPoints();
    // Every point of the triangle is used, so the call has to clear the old bits, not merely add
    // new ones.
    EXPECT_EQ(ObjectSubSelectionBits[1], 0);
    EXPECT_EQ(PointSelectionBits[ObjectFirstPoint[1]], 0);
    EXPECT_EQ(ObjectSubSelectionBits[3], 1);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(PointSelectionBits[ObjectFirstPoint[3] + k - 1], k == 7 ? 1 : 0) << k;
    EXPECT_EQ(HasSubSelection, 1);
    EXPECT_EQ(PoolInvariantBroken(), "");
    // Works on the selection SelectUnusedPoints just left: 7 points become 6 and all 4 facets
    // stay.
    DeleteSelectedPoints();
    EXPECT_EQ(Points(3).size(), 6u);
    EXPECT_EQ(ObjectFacetCount[3], 4);
    EXPECT_EQ(PoolInvariantBroken(), "");
}

// ---- flip and flat ----------------------------------------------------------------------

TEST_F(MeshPointEdit, FlippingTwiceRestoresCornersAndEveryEdgeFlag) {
    const std::int32_t f = ObjectFirstFacet[3];
    // Three edge bits give the values 0 to 7, so every combination is tried. Each pass ends with
    // the facet as it began.
    for (std::uint8_t flags = 0; flags <= 7; ++flags) {
        FacetEdgeFlags[f] = flags;
        const auto corners = Corners(f);
        SelectPoints(3, {1, 2, 4});
        FlipSelectedFacets();
        // Corners A and C change places and B stays, so the old edge A-B now lies in the B-C
        // position and the other way round.
        EXPECT_EQ(Corners(f), (std::array<std::int32_t, 3>{corners[2], corners[1], corners[0]}));
        // Bits 0 (A-B) and 1 (B-C) exchange, bit 2 (C-A) stays.
        const int want = ((flags & 1) << 1) | ((flags & 2) >> 1) | (flags & 4);
        EXPECT_EQ(FacetEdgeFlags[f], want) << int(flags);
        // Nothing is selected again in between, so a flip must leave the selection in place for
        // this one to undo it.
        FlipSelectedFacets();
        EXPECT_EQ(Corners(f), corners);
        EXPECT_EQ(FacetEdgeFlags[f], flags);
    }
}

// The rows share one geometry and differ only in kind and selection; a facet changes only with all
// three corner bits set on an object of kind mesh, and its own facet bit does not count.
TEST_F(MeshPointEdit, FlipAndFlatCountOnlyFacetsWithThreeSelectedCornersOfMeshes) {
    struct Case {
        const char* name;
        int object;
        int kind;
        std::initializer_list<int> points;
        bool facetBitToo;
        bool changes;
    } cases[] = {
        {"three corners", 3, KindMesh, {1, 2, 4}, false, true}, {"two corners", 3, KindMesh, {1, 2}, false, false},
        {"facet bit alone", 3, KindMesh, {}, true, false},      {"patch", 3, KindPatch, {1, 2, 4}, false, false},
        {"sphere", 3, KindSphere, {1, 2, 4}, false, false},     {"light", 3, KindLight, {1, 2, 4}, false, false},
    };
    for (const Case& c : cases) {
        SetUp();
        ObjectKind[c.object] = static_cast<std::int16_t>(c.kind);
        const std::int32_t f = ObjectFirstFacet[c.object];
        const auto corners = Corners(f);
        SelectPoints(c.object, c.points);
        if (c.facetBitToo) SelectFacets(c.object, {1});
        FlipSelectedFacets();
        SetSelectedFacetsFlat(1);
        // One expected value serves both operations: a row either flips and goes flat or does
        // neither.
        EXPECT_EQ(Corners(f) != corners, c.changes) << c.name;
        EXPECT_EQ(FacetFlatFlag[f] == 1, c.changes) << c.name;
        // The second facet is (2, 5, 4). With 1, 2 and 4 selected it has two selected corners, one
        // short, so it must never be marked.
        EXPECT_EQ(FacetFlatFlag[f + 1], 0) << c.name;
        if (c.changes) {
            SetSelectedFacetsFlat(0);
            EXPECT_EQ(FacetFlatFlag[f], 0) << c.name;
        }
        TearDown();
    }
}

TEST_F(MeshPointEdit, NothingActsWithoutASubSelection) {
    SelectPoints(3, {1, 2, 4});
    // SelectPoints raised the flag, so it is lowered afterwards: the point and object bits stay
    // set and only the scene-wide flag says there is no selection.
    HasSubSelection = 0;
    const std::vector<Tri> before = Triangles(3);
    FlipSelectedFacets();
    SetSelectedFacetsFlat(1);
    DeleteSelectedPoints();
    DeleteSelectedFacets();
    EXPECT_EQ(Triangles(3), before);
    EXPECT_EQ(FacetFlatFlag[ObjectFirstFacet[3]], 0);
}

// ---- a random walk ---------------------------------------------------------------------

TEST_F(MeshPointEdit, SeededRandomEditsKeepThePoolLayout) {
    // The fixed seed makes a failure repeatable with the same standard library;
    // uniform_int_distribution may draw other numbers in another one.
    std::mt19937 rng(9901);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Deletions can empty the scene, and picking an object from 1 to 0 would be an invalid range,
    // so the walk ends there.
    for (int step = 0; step < 400 && ObjectCount > 0; ++step) {
        ClearSubSelections(false);
        HasSubSelection = 0;
        // Each object is selected with a chance of two in three, so edits also meet objects that
        // are selected but hold no selected points.
        for (int n = 1; n <= ObjectCount; ++n) ObjectSelected(1, n) = pick(0, 2) != 0 ? 1 : 0;
        const int n = pick(1, ObjectCount);
        CurrentObject[1] = n;
        SelectionLevel = static_cast<std::int16_t>(pick(1, 2));
        const int op = pick(0, 6);
        // Operations 0 and 1 insert at the cursor and need no selection. The point count is
        // checked because a pick from 1 to 0 is not allowed.
        if (op >= 2 && ObjectPointCount[n] > 0) {
            std::vector<int> locals;
            // Making a facet needs three points, though the picks may repeat and give fewer.
            // Otherwise up to a third are taken, 1 or 2 of 7 points, and max keeps the range valid
            // for objects with fewer than three.
            const int want = op == 2 ? 3 : pick(1, std::max(1, ObjectPointCount[n] / 3));
            for (int k = 0; k < want; ++k) locals.push_back(pick(1, ObjectPointCount[n]));
            for (int k : locals) PointSelectionBits[ObjectFirstPoint[n] + k - 1] |= 1;
            if (ObjectFacetCount[n] > 0)
                FacetSelectionBits[ObjectFirstFacet[n] + pick(0, ObjectFacetCount[n] - 1)] |= 1;
            // Object n may have been left unselected by the draw above; it is selected here so
            // that the bits just set can take effect.
            ObjectSelected(1, n) = 1;
            ObjectSubSelectionBits[n] |= 1;
            HasSubSelection = 1;
        }
        const std::int32_t before = ObjectCount;
        switch (op) {
            // Two of the seven operations insert points, which makes up for some of what the
            // deletions take away.
            case 0:
            case 1:
                Cursor3dX = pick(-50, 50), Cursor3dY = pick(-50, 50), Cursor3dZ = pick(-50, 50);
                InsertPointAtCursor();
                break;
            case 2:
                MakeFacetFromSelectedPoints();
                break;
            case 3:
                DeleteSelectedPoints();
                break;
            case 4:
                DeleteSelectedFacets();
                break;
            case 5:
                FlipSelectedFacets();
                break;
            default:
                SetSelectedFacetsFlat(static_cast<std::uint8_t>(pick(0, 1)));
                break;
        }
        // Checked after every step so the walk stops at the first edit that breaks the layout, and
        // the text names the step, operation and object to look at.
        ASSERT_EQ(PoolInvariantBroken(), "") << "step " << step << ", operation " << op << ", object " << n;
        ASSERT_LE(ObjectCount, before);
        // True at steps 49, 99 and so on to 399; the selection it leaves is cleared at the start
        // of the next step.
        if (step % 50 == 49) {
            SelectUnusedPoints();
            ASSERT_EQ(PoolInvariantBroken(), "") << "step " << step << ", unused points";
        }
    }
}

}  // namespace
