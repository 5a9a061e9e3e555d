// Picking points and facets of the selected objects with the move tool: clicks within the
// tolerance, the wheel stepping along the view, Shift removals, the objects whose points cannot
// be picked, and the Ctrl and Shift bands.
#include "pick_fixture.h"

#include "tools/sub_element_pick.h"

namespace shell_test {
namespace {

class PointPickTest : public PickTest {
protected:
    void SetUp() override {
        PickTest::SetUp();
        SelectionLevel = 1;
    }
    // Selects these points (1-based) of n with its object bit, as a finished pick leaves them.
    static void PreselectPoints(int n, const std::vector<int>& points) {
        for (int k : points) PointSelectionBits[static_cast<std::size_t>(ObjectFirstPoint[n] + k - 1)] |= 1;
        ObjectSubSelectionBits[static_cast<std::size_t>(n)] |= 1;
        HasSubSelection = 1;
    }
    static void PreselectFacets(int n, const std::vector<int>& facets) {
        for (int k : facets) {
            const std::int32_t f = ObjectFirstFacet[n] + k - 1;
            FacetSelectionBits[static_cast<std::size_t>(f)] |= 1;
            for (std::int32_t p : test_scene::Corners(f)) PointSelectionBits[static_cast<std::size_t>(p)] |= 1;
        }
        ObjectSubSelectionBits[static_cast<std::size_t>(n)] |= 1;
        HasSubSelection = 1;
    }
    // Three points on the line of sight through (0, 0) of view 1, at depths -5, 0 and 5.
    static int Column() { return Mesh({{0, 0, -5}, {0, 0, 0}, {0, 0, 5}}, {}); }
};

TEST_F(PointPickTest, TheToleranceGrowsWithTheSquareRootOfTheZoom) {
    const int n = Mesh({{0, 0, 0}, {200, 0, 0}, {0, 200, 0}}, {{1, 2, 3}});
    SelectOnly({n});
    struct Case {
        double zoom;
        int pixels;
        bool picked;
    };
    const Case cases[] = {{1, 6, true}, {1, 7, false}, {4, 12, true}, {4, 13, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom) + ", " + std::to_string(c.pixels) + " pixels");
        Zoom = c.zoom;
        const plat::Point p = PlanePixel(0, 0);
        ClickAt(kPlaneSlot, {p.x + c.pixels, p.y});
        EXPECT_EQ(SelectedPoints(n), c.picked ? std::vector<int>{1} : std::vector<int>{});
        EXPECT_EQ(ObjectBitOn(n), c.picked);
        EXPECT_EQ(HasSubSelection != 0, c.picked);
    }
}

TEST_F(PointPickTest, AClickNearNothingClearsThePointsOfTheSelectedObjects) {
    const int a = Mesh({{0, 0, 0}, {50, 0, 0}, {0, 50, 0}}, {{1, 2, 3}});
    const int b = Mesh({{100, 0, 0}, {150, 0, 0}, {100, 50, 0}}, {{1, 2, 3}});
    SelectOnly({a, b});
    PreselectPoints(a, {1, 2});
    PreselectPoints(b, {3});
    const int steps = UndoPosition;
    ClickWorld(-80, -80);
    EXPECT_TRUE(SelectedPoints(a).empty());
    EXPECT_TRUE(SelectedPoints(b).empty());
    EXPECT_FALSE(ObjectBitOn(a) || ObjectBitOn(b));
    EXPECT_EQ(HasSubSelection, 0);
    EXPECT_EQ(UndoPosition, steps + 1);
    EXPECT_EQ(TopStep(), Common(77));
}

TEST_F(PointPickTest, TheWheelStepsThePickDeeperOnePointAtATime) {
    const int n = Column();
    SelectOnly({n});
    ClickWorld(0, 0);
    EXPECT_EQ(SelectedPoints(n), std::vector<int>{1});  // the nearest, at z -5
    // A step that changed the selection refreshes the move tool, which drops a pending offset.
    struct Step {
        int point;
        bool changed;
    };
    for (const Step s : {Step{2, true}, Step{3, true}, Step{3, false}}) {
        MoveDeltaX = 1;
        WheelStep(kAwayNotch);
        EXPECT_EQ(SelectedPoints(n), std::vector<int>{s.point});
        EXPECT_TRUE(ObjectBitOn(n));
        EXPECT_EQ(MoveDeltaX, s.changed ? 0 : 1);
    }
    WheelStep(kTowardNotch);
    EXPECT_EQ(SelectedPoints(n), std::vector<int>{2});
}

TEST_F(PointPickTest, ShiftOnTheOnlySelectedPointEndsTheWheelSteps) {
    const int n = Column();
    SelectOnly({n});
    PreselectPoints(n, {1});
    ClickWorld(0, 0, kShift);
    EXPECT_TRUE(SelectedPoints(n).empty());
    EXPECT_FALSE(ObjectBitOn(n));
    EXPECT_EQ(HasSubSelection, 0);
    WheelStep(kAwayNotch);
    EXPECT_TRUE(SelectedPoints(n).empty());
    EXPECT_FALSE(ObjectBitOn(n));

    // With two selected, Shift removes the nearest and the wheel moves the removal deeper.
    PreselectPoints(n, {1, 2, 3});
    ClickWorld(0, 0, kShift);
    EXPECT_EQ(SelectedPoints(n), (std::vector<int>{2, 3}));
    WheelStep(kAwayNotch);
    EXPECT_EQ(SelectedPoints(n), (std::vector<int>{1, 3}));
}

// The points of a sphere cannot be picked: the first try says so, later ones pass over it.
TEST_F(PointPickTest, ASpherePointIsReportedOnceAndThenSkipped) {
    const int sphere = Mesh({{0, 0, -10}, {40, 0, -10}, {0, 40, -10}}, {{1, 2, 3}}, "ball", KindSphere);
    const int mesh = Mesh({{3, 0, 10}, {60, 0, 10}, {0, 60, 10}}, {{1, 2, 3}});
    SelectOnly({sphere, mesh});
    QueuedMessageCount = 0;
    ClickWorld(0, 0);
    EXPECT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(NotSelectableReported, 1);
    EXPECT_TRUE(SelectedPoints(sphere).empty());
    EXPECT_TRUE(SelectedPoints(mesh).empty());
    QueuedMessageCount = 0;
    ClickWorld(0, 0);
    EXPECT_EQ(QueuedMessageCount, 0);
    EXPECT_EQ(SelectedPoints(mesh), std::vector<int>{1});
    EXPECT_TRUE(SelectedPoints(sphere).empty());
}

TEST_F(PointPickTest, ABandWithoutKeysChangesNothing) {
    const int n = Mesh({{0, 0, 0}, {50, 0, 0}, {0, 50, 0}}, {{1, 2, 3}});
    SelectOnly({n});
    PreselectPoints(n, {2});
    const int steps = UndoPosition;
    ClickInMode = 0;
    SelectionModifier = 0;
    DialogModified = 0;
    PickViewType = 1;
    SelectSubElementsInRect(1, -1, -100, 100, 100, -100);
    EXPECT_EQ(SelectedPoints(n), std::vector<int>{2});
    EXPECT_TRUE(ObjectBitOn(n));
    EXPECT_EQ(HasSubSelection, 1);
    EXPECT_EQ(DialogModified, 0);
    EXPECT_EQ(UndoPosition, steps);
}

TEST_F(PointPickTest, CtrlAndShiftBandsAddAndRemoveThePointsInside) {
    const int n = Mesh({{0, 0, 0}, {50, 0, 0}, {0, 50, 0}, {50, 50, 0}}, {{1, 2, 3}, {2, 4, 3}});
    SelectOnly({n});
    BandWorld(-10, 60, 50, 40, kCtrl);  // points 3 and 4, the edge included
    EXPECT_EQ(SelectedPoints(n), (std::vector<int>{3, 4}));
    EXPECT_TRUE(ObjectBitOn(n));
    EXPECT_EQ(TopStep(), Common(77));
    BandWorld(40, 60, 60, -10, kShift);  // points 2 and 4
    EXPECT_EQ(SelectedPoints(n), std::vector<int>{3});
    BandWorld(-10, 60, 10, 40, kShift);
    EXPECT_TRUE(SelectedPoints(n).empty());
    EXPECT_FALSE(ObjectBitOn(n));
    EXPECT_EQ(HasSubSelection, 0);
}

class FacetPickTest : public PointPickTest {
protected:
    void SetUp() override {
        PointPickTest::SetUp();
        SelectionLevel = 2;
        square_ = Square(0, 0, 0, 30);  // facet 1 below its diagonal y = x, facet 2 above
        SelectOnly({square_});
    }
    int square_ = 0;
};

TEST_F(FacetPickTest, AClickOnTheSharedEdgePicksNeitherFacet) {
    ClickWorld(5, 5);
    EXPECT_TRUE(SelectedFacets(square_).empty());
    ClickWorld(10, -5);
    EXPECT_EQ(SelectedFacets(square_), std::vector<int>{1});
    EXPECT_EQ(SelectedPoints(square_), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(ObjectBitOn(square_));
}

// A band counts a facet by the mean of its corners, not by overlap.
TEST_F(FacetPickTest, ABandTakesTheFacetsWhoseCornerMeanLiesInside) {
    BandWorld(-5, 5, 20, -20, kCtrl);  // over facet 2's part too, but only facet 1's mean (10, -10)
    EXPECT_EQ(SelectedFacets(square_), std::vector<int>{1});
    EXPECT_EQ(SelectedPoints(square_), (std::vector<int>{1, 2, 3}));
}

TEST_F(FacetPickTest, AShiftBandKeepsTheCornersOfTheFacetsLeft) {
    PreselectFacets(square_, {1, 2});
    BandWorld(0, 0, 20, -20, kShift);
    EXPECT_EQ(SelectedFacets(square_), std::vector<int>{2});
    EXPECT_EQ(SelectedPoints(square_), (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(ObjectBitOn(square_));
    EXPECT_EQ(HasSubSelection, 1);
}

// After a Shift click at facet level the wheel steps among the selected facets under that
// click: the removal moves to the next one deeper.
TEST_F(FacetPickTest, TheWheelMovesAShiftRemovalDeeper) {
    const int back = Square(0, 0, 20, 30);
    SelectOnly({square_, back});
    PreselectFacets(square_, {1, 2});
    PreselectFacets(back, {1});
    ClickWorld(10, -5, kShift);
    EXPECT_EQ(SelectedFacets(square_), std::vector<int>{2});
    EXPECT_EQ(SelectedFacets(back), std::vector<int>{1});
    WheelStep(kAwayNotch);
    EXPECT_EQ(SelectedFacets(square_), (std::vector<int>{1, 2}));
    EXPECT_TRUE(SelectedFacets(back).empty());
    EXPECT_FALSE(ObjectBitOn(back));
}

TEST_F(PointPickTest, ABandInTheCameraViewSelectsNothing) {
    const int n = Mesh({{0, 0, 0}, {50, 0, 0}, {0, 50, 0}}, {{1, 2, 3}});
    SelectOnly({n});
    const plat::Rect c = plat::GetClientRect(ViewWindow(kCameraSlot));
    BandAt(kCameraSlot, {2, 2}, {c.Width() - 3, c.Height() - 3}, kCtrl);
    EXPECT_TRUE(SelectedPoints(n).empty());
    EXPECT_EQ(HasSubSelection, 0);
}

}  // namespace
}  // namespace shell_test
