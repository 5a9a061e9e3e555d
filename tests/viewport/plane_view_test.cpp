// Plane-view projection, culling and clipping.
#include <cstdint>
#include <memory>

#include "../model/object_scene.h"
#include "model/pool_tables.h"
#include "platform/gfx/dc.h"
#include "raster_fixture.h"
#include "tools/tool_settings.h"
#include "viewport/plane_view.h"

namespace viewport_test {
namespace {

class PlaneViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        DimPolygonLists();
        ShadedCameraDrawing = 0;
        ClipCarriesValues = 0;
        MakePicture(1, 41, 31);  // centre (20, 15); last column 40, last row 30
        ViewPanX = ViewPanY = ViewPanZ = 0;
        Zoom = 1;
    }
    void View(int type) {
        CurrentViewType = static_cast<std::int16_t>(type);
        ComputeViewOrigin(1);
        ComputeViewWorldRect();
    }
};

TEST_F(PlaneViewTest, EachViewMapsItsAxesAroundThePanPoint) {
    ViewPanX = 2, ViewPanY = -5, ViewPanZ = 7;
    Zoom = 3;
    // The pan point moved by (1, 2, 3): each view shows two of the steps times the zoom from the
    // centre (20, 15), screen y downward, and one world coordinate as the depth.
    struct Case {
        int view;
        double sx, sy, depth;
    } cases[] = {
        {1, 23, 9, -10},  // right +x, up +y, depth -z
        {2, 23, 6, -3},   // right +x, up +z, depth +y
        {3, 29, 9, 3},    // right +z, up +y, depth +x
        {4, 17, 9, 10},   // mirrored: right -x, depth +z
        {5, 17, 6, 3},
        {6, 11, 9, -3},
    };
    for (const Case& c : cases) {
        View(c.view);
        double sx = -1, sy = -1, depth = -1;
        ProjectToPlaneView(2, -5, 7, sx, sy);
        EXPECT_DOUBLE_EQ(sx, 20) << c.view;
        EXPECT_DOUBLE_EQ(sy, 15) << c.view;
        ProjectToViewWithDepth(3, -3, 10, sx, sy, depth);
        EXPECT_DOUBLE_EQ(sx, c.sx) << c.view;
        EXPECT_DOUBLE_EQ(sy, c.sy) << c.view;
        EXPECT_DOUBLE_EQ(depth, c.depth) << c.view;
    }
    CurrentViewType = 0;  // the camera view is not a plane view: outputs stay
    double sx = 99, sy = 98, depth = 97;
    ProjectToViewWithDepth(3, -3, 10, sx, sy, depth);
    EXPECT_EQ(sx, 99);
    EXPECT_EQ(sy, 98);
    EXPECT_EQ(depth, 97);
}

TEST_F(PlaneViewTest, PointsOnTheLastColumnAndRowAreInsideAndOneFurtherOutside) {
    const int n = test_scene::AddObject({{20, 0, 0}, {21, 0, 0}, {0, -15, 0}, {0, -16, 0}, {-20, 15, 2.5}, {-21, 0, 0}},
                                        {{1, 2, 3}});
    View(1);
    ShadedCameraDrawing = 255;
    ProjectPlaneViewPoints();
    ASSERT_EQ(ObjectFrustumCode[n], 16);
    const int p = ObjectFirstPoint[n];
    const int x[6] = {40, 41, 20, 20, 0, -1}, y[6] = {15, 15, 30, 31, 0, 15}, outside[6] = {0, 1, 0, 1, 0, 1};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(ScratchIntA[p + k], x[k]) << k;
        EXPECT_EQ(ScratchIntB[p + k], y[k]) << k;
        EXPECT_EQ(MeshMarkByte[p + k], outside[k]) << k;
    }
    EXPECT_EQ(ScratchIntC[p + 4], -2);  // depth -2.5 rounds to the even -2
}

TEST_F(PlaneViewTest, CullingWidensBoxesByAWorldUnitAndSkipsLightsCamerasAndHiddenObjects) {
    MakePicture(1, 40, 30);  // the view shows x -20..20 and y -15..15 at zoom 1
    struct Case {
        double xmin;
        int kind;
        bool visible;
        int code;
    } cases[] = {
        {20.4, KindMesh, true, 16},  // 0.4 beyond the edge: rounded to 20, widened to 19
        {20.9, KindMesh, true, 0},   // rounded to 21, widened to 20: touching is not meeting
        {21.6, KindMesh, true, 0},
        {10, KindMesh, true, 16},
        {10, KindMesh, false, 0},
        {10, 111, true, 0},  // a light
        {10, 222, true, 0},  // the camera
    };
    for (const Case& c : cases) {
        const int n = test_scene::AddTriangle(0);
        ObjectKind[n] = static_cast<std::int16_t>(c.kind);
        ObjectVisible(ObjectGroup, n) = c.visible ? 1 : 0;
        const double box[6] = {c.xmin, c.xmin + 5, -1, 1, -1, 1};
        for (int k = 0; k < 6; ++k) ObjectBox(k, n) = box[k];
    }
    View(1);
    ProjectPlaneViewPoints();
    for (int n = 1; n <= ObjectCount; ++n)
        EXPECT_EQ(ObjectFrustumCode[n], cases[n - 1].code) << "object " << n << " from x " << cases[n - 1].xmin;
    // The mirrored view shows the same world rectangle.
    View(4);
    ProjectPlaneViewPoints();
    EXPECT_EQ(ObjectFrustumCode[1], 16);
    EXPECT_EQ(ObjectFrustumCode[2], 0);
}

TEST_F(PlaneViewTest, WorldLimitClipEndsExactlyOnTheLimit) {
    struct Case {
        std::int64_t x1, y1, x2, y2;
        bool drawn;
        std::int64_t ex1, ey1, ex2, ey2;
    } cases[] = {
        {0, 0, 1073741824, 0, true, 0, 0, 8388608, 0},
        {0, 0, -1073741824, 536870912, true, 0, 0, -8388608, 4194304},
        {2000000000, 5, 0, 5, true, 8388608, 5, 0, 5},
        {0, -2000000000, 0, 0, true, 0, -8388608, 0, 0},
        {9000000, 5, 2000000000, 7, false, 0, 0, 0, 0},  // beyond +L at both ends
        {3, -9000000, 4, -2000000000, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::int64_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(ClipToWorldLimit(x1, y1, x2, y2), c.drawn) << c.x1 << " " << c.y1;
        if (!c.drawn) continue;
        EXPECT_EQ(x1, c.ex1);
        EXPECT_EQ(y1, c.ey1);
        EXPECT_EQ(x2, c.ex2);
        EXPECT_EQ(y2, c.ey2);
    }
    // The drawn line ends there on the drawing context; a dropped one draws nothing.
    std::unique_ptr<plat::Dc> dc(plat::CreateMemoryDc());
    DrawDC = dc.get();
    DrawClippedWorldLine(0, 0, 1073741824, 0);
    EXPECT_EQ(dc->CurrentPosition().x, 8388608);
    DrawClippedWorldLine(9000000, 5, 2000000000, 7);
    EXPECT_EQ(dc->CurrentPosition().x, 8388608);
    DrawDC = nullptr;
}

TEST_F(PlaneViewTest, LineClipToTheClientRectangle) {
    int x1 = -10, y1 = 10, z1 = 0, x2 = 50, y2 = 10, z2 = 60;
    ASSERT_TRUE(ClipLineToViewWithDepth(x1, y1, z1, x2, y2, z2));
    EXPECT_EQ((std::vector<int>{x1, y1, z1, x2, y2, z2}), (std::vector<int>{0, 10, 10, 40, 10, 50}));
    // A line that only touches the corner is cut to a single point: nothing left.
    int a = -5, b = -5, c = 0, d = 0;
    EXPECT_FALSE(ClipLineToView(a, b, c, d));
    // Both ends beyond the same side.
    a = 45, b = 1, c = 60, d = 20;
    EXPECT_FALSE(ClipLineToView(a, b, c, d));
    // Ends far apart stay exact: the crossing of row 0 of a steep line.
    a = 20, b = -2000000000, c = 21, d = 2000000000;
    ASSERT_TRUE(ClipLineToView(a, b, c, d));
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{20, 0, 20, 30}));
}

TEST_F(PlaneViewTest, TriangleClipping) {
    // Wholly beyond the right side.
    SetPolygon({{41, 0}, {60, 5}, {50, 20}});
    EXPECT_EQ(ClipTriangleToView(), 0);
    // Across the bottom-right corner: the right side cuts A-B at y 20 + rnd(2.5) = 22 and B-C at
    // 25 + rnd(10) = 35; the bottom cuts (40, 22)-(40, 35) at x 40 and C-A at 35 + rnd(-2.5) = 33.
    SetPolygon({{30, 20}, {50, 25}, {35, 40}});
    ASSERT_EQ(ClipTriangleToView(), 4);
    const std::vector<std::pair<int, int>> expected = {{30, 20}, {40, 22}, {40, 30}, {33, 30}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(PolyPointListA[k], expected[k].first) << k;
        EXPECT_EQ(PolyPointListB[k], expected[k].second) << k;
    }
}

TEST_F(PlaneViewTest, PolygonClippingCarriesDepthsAndValuesByTheEdgeParameter) {
    SetPolygon({{30, 20}, {50, 25}, {35, 40}}, {0, 100, 50});
    ClipCarriesValues = 255;
    const double values[3] = {0, 100, 50};
    for (int k = 0; k < 3; ++k) {
        ClipListX[k] = values[k];
        ClipListY[k] = ClipListZ[k] = 1;
        for (int c = 0; c < 3; ++c) ClipVertexValuesA(k, c) = 2 * values[k];
    }
    ASSERT_EQ(ClipPolygonToViewWithDepth(), 4);
    // t = 1/2 on A-B (depth 50), 2/3 on B-C (100 + rnd(-33.3) = 67, value 66.67); then the bottom
    // at t = 8/13 between those (50 + rnd(10.46) = 60) and t = 1/2 on C-A (50 + rnd(-25) = 25).
    const int depth[4] = {0, 50, 60, 25};
    const double value[4] = {0, 50, 50 + (8.0 / 13) * (200.0 / 3 - 50), 25};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(PolyPointListC[k], depth[k]) << k;
        EXPECT_NEAR(ClipListX[k], value[k], 1e-9) << k;
        EXPECT_NEAR(ClipListY[k], 1, 1e-12) << k;
        EXPECT_NEAR(ClipVertexValuesA(k, 2), 2 * value[k], 1e-9) << k;
    }
}

TEST_F(PlaneViewTest, ATriangleOverTheWholeViewIsCutByEverySide) {
    // Each side of the triangle cuts a corner of the 41 x 31 client rectangle, or crosses it.
    SetPolygon({{20, -15}, {-30, 35}, {70, 35}});
    const int count = ClipTriangleToView();
    ASSERT_GE(count, 5);
    ASSERT_LE(count, 7);
    for (int k = 0; k < count; ++k) {
        EXPECT_GE(PolyPointListA[k], 0);
        EXPECT_LE(PolyPointListA[k], 40);
        EXPECT_GE(PolyPointListB[k], 0);
        EXPECT_LE(PolyPointListB[k], 30);
    }
}

// The facet's turn sign where a plain 64-bit product would overflow or a double would round: the
// expected signs are worked by hand from exact integers.
TEST_F(PlaneViewTest, TurnSignIsExactToTheEndsOfTheIntRange) {
    constexpr std::int32_t Most = INT32_MAX, Least = INT32_MIN;
    struct Case {
        const char* name;
        std::int32_t ax, ay, bx, by, cx, cy;
        int sign;
    } cases[] = {
        {"small, facing", 0, 0, 10, 0, 10, 10, 1},
        {"small, facing away", 0, 0, 10, 10, 10, 0, -1},
        {"edge-on", 0, 0, 5, 5, 10, 10, 0},
        {"repeated corner", 3, 4, 3, 4, 9, 1, 0},
        // Differences of 2^31 - 1 and -2^31, the widest the 64-bit path takes.
        {"widest narrow differences", 0, 0, Most, 0, 0, Least, -1},
        {"widest narrow differences, mirrored", 0, 0, Least, 0, 0, Most, -1},
        // Differences past 2^31: (2^32 - 1)^2 against a product one smaller.
        {"whole range, facing", Least, Least, Most, Least, Most, Most, 1},
        {"whole range, facing away", Least, Least, Most, Most, Most, Least, -1},
        {"whole range, edge-on", Least, Least, 0, 0, Most, Most, 0},
        // A turn of one while the products are near 2^64: a double would lose it.
        {"minus one beside huge products", Least, Least, Most, Most - 1, Most - 1, Most - 2, -1},
        {"one beside huge products", Least, Least, Most - 1, Most - 2, Most, Most - 1, 1},
    };
    for (const Case& c : cases) {
        ScratchIntA.assign(3, 0), ScratchIntB.assign(3, 0);
        ScratchIntA[0] = c.ax, ScratchIntB[0] = c.ay, ScratchIntA[1] = c.bx, ScratchIntB[1] = c.by;
        ScratchIntA[2] = c.cx, ScratchIntB[2] = c.cy;
        EXPECT_EQ(ProjectedTurnSign(0, 1, 2), c.sign) << c.name;
    }
}

}  // namespace
}  // namespace viewport_test
