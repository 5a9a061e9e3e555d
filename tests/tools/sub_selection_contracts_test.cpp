// The contracts that keep point and facet selections consistent with the object selection.
#include <gtest/gtest.h>

#include "../model/object_scene.h"
#include "desk/viewport_layout.h"

namespace {

using test_scene::AddObject;
using test_scene::CubeFacets;
using test_scene::CubePoints;

// Checks what ClearSubSelections, SelectSingleObject and ClearObjectSubSelectionInGroup leave
// behind in the selection bytes of points, facets and objects. Bit g - 1 of a byte stands for
// group g, so 0b101 means groups 1 and 3. The tests fill objects through Mark, make one call and
// compare through Holds, which reads the object's byte along with its points and facets. The
// tables are globals, so SetUp has to rebuild the scene and the three viewports before the objects
// are added.
class SubSelectionContracts : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        ViewportRecordTable.assign(11, ViewportRecord{});
        ViewportRecordTable[1].ViewType = 1;
        ViewportRecordTable[2].ViewType = 0;  // the camera view
        ViewportRecordTable[3].ViewType = 5;
        ViewportCount = 3;
        ViewportDirty.assign(11, false);
        ToolStateDirty = 0;
    }
    // Only the count is reset here; the viewport records and dirty marks stay as the test left
    // them until they are assigned anew.
    void TearDown() override { ViewportCount = 0; }

    // Every point and facet of n and its object byte hold `bits`.
    static void Mark(int n, uint8_t bits) {
        // The bits are assigned, not or-ed in, so an earlier mark of another group is lost. First
        // and last numbers are both included.
        for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointSelectionBits[p] = bits;
        for (int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) FacetSelectionBits[f] = bits;
        ObjectSubSelectionBits[n] = bits;
    }
    // Whether every point and facet of n and its object byte hold exactly `bits`.
    static bool Holds(int n, uint8_t bits) {
        // The comparison is exact: a stray bit of another group fails it just as a missing one
        // does, so 0b011 does not pass for 0b010.
        for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            if (PointSelectionBits[p] != bits) return false;
        for (int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            if (FacetSelectionBits[f] != bits) return false;
        return ObjectSubSelectionBits[n] == bits;
    }
};

TEST_F(SubSelectionContracts, ClearingActsOnlyOnTheFlagAndClearsEveryGroup) {
    struct Case {
        const char* name;
        int16_t flag;
        bool mark, anyBits;
        bool cleared, planeViewsDirty, toolDirty;
    } cases[] = {
        {"flag 0 leaves set bits alone", 0, true, true, false, false, false},
        {"flag 2 is not 1", 2, true, true, false, false, false},
        {"flag 1, marked", 1, true, true, true, true, true},
        {"flag 1, unmarked", 1, false, true, true, false, true},
        {"flag 1, nothing holds bits", 1, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        // Starts each case afresh, as the framework runs SetUp just once for the whole loop.
        // Otherwise the views marked dirty by "flag 1, marked" would still be dirty in "flag 1,
        // unmarked".
        SetUp();
        const int a = AddObject(CubePoints(), CubeFacets());
        const int b = AddObject(CubePoints(), CubeFacets());
        if (c.anyBits) {
            Mark(a, 0b101);  // groups 1 and 3
            Mark(b, 0b100);  // group 3 only
        }
        HasSubSelection = c.flag;
        LastPickedPoint = 7, LastPickedFacet = 3;
        ClearSubSelections(c.mark);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Holds(a, 0) && Holds(b, 0), c.cleared || !c.anyBits);
        // Uncleared cases must have anyBits set, because the check inside expects the original
        // marks to be there.
        if (!c.cleared) {
            EXPECT_TRUE(Holds(a, 0b101) && Holds(b, 0b100));
        }
        EXPECT_EQ(HasSubSelection, c.cleared ? 0 : c.flag);
        EXPECT_EQ(LastPickedPoint, c.cleared ? 0 : 7);
        EXPECT_EQ(LastPickedFacet, c.cleared ? 0 : 3);
        EXPECT_EQ(ToolStateDirty != 0, c.toolDirty);
        EXPECT_FALSE(ViewportDirty[2]);  // the camera view is never marked
        EXPECT_EQ(ViewportDirty[1], c.planeViewsDirty);
        EXPECT_EQ(ViewportDirty[3], c.planeViewsDirty);
    }
}

TEST_F(SubSelectionContracts, SingleSelectionClearsTheLowerObjectsOfTheGroupOnly) {
    for (int i = 0; i < 5; ++i) AddObject(CubePoints(), CubeFacets());
    for (int n = 1; n <= 5; ++n) {
        ObjectSelected(1, n) = 1;
        Mark(n, 0b011);  // groups 1 and 2
    }
    HasSubSelection = 1;
    LastPickedPoint = 9, LastPickedFacet = 4;
    // Starts on another object, so that the later check for 3 proves the current object was moved.
    CurrentObject[1] = 5;
    SelectSingleObject(3);
    for (int n : {1, 2}) {
        EXPECT_EQ(ObjectSelected(1, n), 0) << n;
        EXPECT_TRUE(Holds(n, 0b010)) << n;  // group 2 keeps its points and facets
    }
    EXPECT_EQ(ObjectSelected(1, 3), 1);
    EXPECT_TRUE(Holds(3, 0b011));
    for (int n : {4, 5}) {
        EXPECT_EQ(ObjectSelected(1, n), 1) << n;
        EXPECT_TRUE(Holds(n, 0b011)) << n;
    }
    EXPECT_EQ(CurrentObject[1], 3);
    // The flag drops to 0 while objects 3 to 5 still hold bits, so a zero flag alone does not mean
    // that the bytes are zero.
    EXPECT_EQ(HasSubSelection, 0);
    EXPECT_EQ(LastPickedPoint, 0);
    EXPECT_EQ(LastPickedFacet, 0);
}

TEST_F(SubSelectionContracts, ClearingInTheGroupOfAnObjectWithoutPointsTouchesOnlyItsByte) {
    const int a = AddObject(CubePoints(), CubeFacets());
    // The light has no points or facets and stands between two cubes marked in the same group. A
    // clearing range that strayed from it would change a neighbour, which the checks on both cubes
    // would show.
    const int light = AddObject({}, {}, KindLight);
    const int c = AddObject(CubePoints(), CubeFacets());
    Mark(a, 1), Mark(c, 1);
    ObjectSubSelectionBits[light] = 0b11;
    ClearObjectSubSelectionInGroup(light);
    EXPECT_EQ(ObjectSubSelectionBits[light], 0b10);
    EXPECT_TRUE(Holds(a, 1));
    EXPECT_TRUE(Holds(c, 1));
}

}  // namespace
