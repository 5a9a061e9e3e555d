// Picking whole objects by clicks and bands in the plane and camera viewports: the view-plane
// mapping, facets before boxes, the alternation of two objects, the depth-sorted list, the keys'
// meanings on hierarchies, and the camera view's ray and band.
#include "pick_fixture.h"

#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "platform/gfx/dc.h"
#include "platform/ui/menu.h"
#include "project/tree_order.h"
#include "tools/camera_services.h"
#include "tools/rubber_band.h"
#include "tools/tool_services.h"
#include "tools/view_plane.h"

namespace shell_test {
namespace {

using ObjectPickTest = PickTest;

TEST_F(ObjectPickTest, MouseToViewPlaneWritesTheAxesOfEachView) {
    constexpr double kUnset = 999;
    struct Case {
        int view, part;
        double x, y, z;
    };
    const Case cases[] = {
        {1, 0, 20, 30, kUnset},     {4, 0, 0, 30, kUnset},      {2, 0, 20, kUnset, 40},
        {5, 0, 0, kUnset, 40},      {3, 0, kUnset, 30, 40},     {6, 0, kUnset, 30, 20},
        {1, 1, 20, kUnset, kUnset}, {1, 2, kUnset, 30, kUnset}, {0, 0, kUnset, kUnset, kUnset},
    };
    Zoom = 2;
    ViewPanX = 10, ViewPanY = 20, ViewPanZ = 30;
    ViewCenterX[kPlaneSlot] = 100, ViewCenterY[kPlaneSlot] = 80;
    MouseX = 120, MouseY = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.view) + " part " + std::to_string(c.part));
        ViewportRecordTable[kPlaneSlot].ViewType = static_cast<std::int16_t>(c.view);
        std::int16_t view = -1;
        double x = kUnset, y = kUnset, z = kUnset;
        MouseToViewPlane(ViewWindow(kPlaneSlot), c.part, view, x, y, z);
        EXPECT_EQ(view, c.view);
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(y, c.y);
        EXPECT_DOUBLE_EQ(z, c.z);
    }
}

// A click on the diagonal two facets of the front square share hits neither facet: the larger
// square behind is picked; inside either facet the front square is.
TEST_F(ObjectPickTest, TheSharedDiagonalOfTheFrontSquareLetsTheClickThrough) {
    const int front = Square(0, 0, -10, 20);
    const int back = Square(10, -5, 10, 40);
    struct Case {
        const char* name;
        double x, y;
        int picked;
    };
    const Case cases[] = {
        {"on the diagonal", 5, 5, back}, {"lower facet", 10, -5, front}, {"upper facet", -10, 5, front}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectOnly({});
        ClickWorld(c.x, c.y);
        EXPECT_EQ(SelectedObjects(), std::vector<int>{c.picked});
        EXPECT_EQ(Current(), c.picked);
    }
}

TEST_F(ObjectPickTest, RepeatedClicksAlternateBetweenTwoObjectsOneSelectionStepEach) {
    const int nearer = Square(0, 0, -10, 20);
    const int farther = Square(0, 0, 10, 20);
    for (int expected : {nearer, farther, nearer}) {
        const int steps = UndoPosition;
        ClickWorld(3, -7);
        EXPECT_EQ(SelectedObjects(), std::vector<int>{expected});
        EXPECT_EQ(Current(), expected);
        EXPECT_EQ(UndoPosition, steps + 1);
        EXPECT_EQ(TopStep(), Common(77));
    }
}

// Boxes count only when no facet lies under the cursor.
TEST_F(ObjectPickTest, BoxesAreConsultedOnlyWhenNoFacetIsHit) {
    // A nearer triangle whose box reaches over a smaller square behind it.
    const int triangle = Mesh({{-30, -30, -20}, {30, -30, -20}, {-30, 30, -20}}, {{1, 2, 3}});
    const int square = Square(20, 20, 20, 5);
    ClickWorld(22, 18);  // inside the square, inside the triangle's box only
    EXPECT_EQ(SelectedObjects(), std::vector<int>{square});
    ClickWorld(28, 28);  // no facet at all: the triangle's box
    EXPECT_EQ(SelectedObjects(), std::vector<int>{triangle});
    const int steps = UndoPosition;
    SelectOnly({});
    ClickWorld(200, 200);  // nothing there
    EXPECT_TRUE(SelectedObjects().empty());
    EXPECT_EQ(UndoPosition, steps);
}

// Three objects under the cursor: the list in depth order, each entry its own item.
TEST_F(ObjectPickTest, TheDepthSortedListChoosesOneEntryAndItsDismissalNothing) {
    const int nearest = Square(0, 0, -10, 20, "a|b");
    const int middle = Square(0, 0, 0, 20, "x&y");
    Square(0, 0, 10, 20, "far");
    struct Case {
        const char* name;
        int item;
        std::vector<int> selected;
    };
    const Case cases[] = {{"entry 2", 2, {middle}}, {"dismissed", -1, {middle}}, {"entry 1", 1, {nearest}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = UndoPosition;
        listTexts_.clear();
        AnswerList(c.item);
        ClickWorld(3, -7);
        ASSERT_EQ(listTexts_.size(), 4u);
        EXPECT_EQ(listTexts_[0], "----  Depth Sorted  ---");
        EXPECT_EQ(plat::MenuDisplayText(listTexts_[1]), "1: a|b");
        EXPECT_EQ(plat::MenuDisplayText(listTexts_[2]), "2: x&y");
        EXPECT_EQ(plat::MenuDisplayText(listTexts_[3]), "3: far");
        EXPECT_EQ(SelectedObjects(), c.selected);
        EXPECT_EQ(Current(), c.selected.front());
        EXPECT_EQ(UndoPosition, steps + (c.item < 0 ? 0 : 1));
    }
}

// P with its child C and grandchild D, side by side.
class HierarchyPickTest : public PickTest {
protected:
    void SetUp() override {
        PickTest::SetUp();
        p_ = Square(-100, 0, 0, 20, "P");
        c_ = Square(0, 0, 0, 20, "C");
        d_ = Square(100, 0, 0, 20, "D");
        const int rp = TreeRowOfObject(p_), rc = TreeRowOfObject(c_), rd = TreeRowOfObject(d_);
        TreeRowState[static_cast<std::size_t>(rc)].depth = 1;
        TreeRowState[static_cast<std::size_t>(rd)].depth = 2;
        TreeRowState[static_cast<std::size_t>(rp)].fold = 2;  // closed
        TreeRowState[static_cast<std::size_t>(rc)].fold = 1;
    }
    int p_ = 0, c_ = 0, d_ = 0;
};

TEST_F(HierarchyPickTest, ShiftRemovesOnlySelectedObjectsWithTheirAncestors) {
    const int steps = UndoPosition;
    SelectOnly({c_});
    ClickWorld(100, 5, kShift);  // D is not selected
    EXPECT_EQ(SelectedObjects(), std::vector<int>{c_});
    EXPECT_EQ(UndoPosition, steps);
    SelectOnly({p_, c_, d_});
    ClickWorld(100, 5, kShift);
    EXPECT_TRUE(SelectedObjects().empty());
    EXPECT_EQ(UndoPosition, steps + 1);
}

TEST_F(HierarchyPickTest, CtrlOnAClosedParentAddsItsVisibleDescendantsOnly) {
    ObjectVisible(ObjectGroup, d_) = 0;
    ClickWorld(-100, 5, kCtrl);
    EXPECT_EQ(SelectedObjects(), (std::vector<int>{p_, c_}));
    EXPECT_EQ(Current(), p_);
}

TEST_F(ObjectPickTest, ACtrlBandSelectsTheObjectsWhoseCentresLieInsideItsEdgesIncluded) {
    const int inside = Square(0, 0, 0, 10);
    const int onEdge = Square(50, 0, 0, 10);
    Square(80, 0, 0, 10);
    BandWorld(-20, 20, 50, -20, kCtrl);
    EXPECT_EQ(SelectedObjects(), (std::vector<int>{inside, onEdge}));
    EXPECT_EQ(TopStep(), Common(77));
    EXPECT_EQ(DragInProgress, 0);  // the release ended the gesture
    EXPECT_EQ(RubberBandRunning, 0);

    SelectOnly({});
    ToolMode = 10;  // the bones tool takes no bands
    BandWorld(-20, 20, 50, -20, kCtrl);
    EXPECT_TRUE(SelectedObjects().empty());
}

// The camera at (400, 300, -500) looking along +z: the centre of the camera view looks at
// (400, 300, z).
class CameraPickTest : public PickTest {
protected:
    void SetUp() override {
        PickTest::SetUp();
        CameraAngleX = CameraAngleY = CameraAngleZ = 0;
        BuildCameraAxisMatrices();
        CameraPositionX = 400, CameraPositionY = 300, CameraPositionZ = -500;
    }
    // A square ring around the camera's axis at depth z: outer half-size 50, hole 20.
    static int Ring(double z) {
        const double x = 400, y = 300;
        std::vector<test_scene::Point> pts;
        for (double h : {50.0, 20.0})
            for (auto [sx, sy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
                pts.push_back({x + sx * h, y + sy * h, z});
        std::vector<test_scene::Facet> facets;
        for (int k = 1; k <= 4; ++k) {
            const int k2 = k % 4 + 1;
            facets.push_back({k, k2, k2 + 4});
            facets.push_back({k, k2 + 4, k + 4});
        }
        return Mesh(pts, facets);
    }
};

TEST_F(CameraPickTest, AClickPicksByTheBoxThroughHolesAndNeverTheCamera) {
    if (CameraObject > 0) {
        // The camera itself is visible, and the ray starts inside its box.
        ObjectVisible(ObjectGroup, CameraObject) = 1;
        CameraPositionX = ObjectCenter(CameraObject, 0);
        CameraPositionY = ObjectCenter(CameraObject, 1);
        CameraPositionZ = ObjectCenter(CameraObject, 2);
        ClickAt(kCameraSlot, CameraCentre());
        EXPECT_TRUE(SelectedObjects().empty());
        ObjectVisible(ObjectGroup, CameraObject) = 0;
        CameraPositionX = 400, CameraPositionY = 300, CameraPositionZ = -500;
    }
    const int ring = Ring(0);
    ClickAt(kCameraSlot, CameraCentre());
    EXPECT_EQ(SelectedObjects(), std::vector<int>{ring});

    // World-space boxes left where the camera-space ones belong do not mislead the next click.
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a) ObjectBoxCorners(ring, k, a) = ObjectOrientedBox(ring, k, a);
    SelectOnly({});
    ClickAt(kCameraSlot, CameraCentre());
    EXPECT_EQ(SelectedObjects(), std::vector<int>{ring});
}

TEST_F(CameraPickTest, ABandTakesNothingBehindTheCameraAndLeavesThePixelsAsTheyWere) {
    const plat::Rect c = plat::GetClientRect(ViewWindow(kCameraSlot));
    const plat::Point from{2, 2}, to{c.Width() - 3, c.Height() - 3};
    plat::Dc& dc = plat::WindowDC(ViewWindow(kCameraSlot));
    auto outline = [&] {
        std::vector<plat::ColorRef> px;
        for (int x = from.x; x <= to.x; ++x) px.push_back(dc.GetPixel(x, from.y)), px.push_back(dc.GetPixel(x, to.y));
        for (int y = from.y; y <= to.y; ++y) px.push_back(dc.GetPixel(from.x, y)), px.push_back(dc.GetPixel(to.x, y));
        return px;
    };
    const auto before = outline();
    BandAt(kCameraSlot, from, to, kCtrl);  // nothing there
    EXPECT_TRUE(outline() == before);

    const int front = Ring(0);
    Ring(-1000);  // behind the camera, on its axis
    BandAt(kCameraSlot, from, to, kCtrl);
    EXPECT_EQ(SelectedObjects(), std::vector<int>{front});
}

}  // namespace
}  // namespace shell_test
