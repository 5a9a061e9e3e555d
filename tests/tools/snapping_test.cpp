// Snapping a dragged point: the grid's quarter-step reach, the centre candidates and their ties,
// mesh points with the back-face rule and the dragged-point exclusion, the edge modes under each
// Lines value, and the segment foot's ends. Expected points are worked out by hand from the
// geometry of each small fixture.
#include "tools/snapping.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "../model/object_scene.h"
#include "desk/tool_bars.h"
#include "desk/viewport_layout.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "tools/selection_box.h"
#include "tools/tool_settings.h"
#include "viewport/viewport_settings.h"

namespace {

using P3 = std::array<double, 3>;

class SnapTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        savedViewports_ = ViewportRecordTable;
        ViewportRecordTable.assign(11, ViewportRecord{});
        CurrentViewport = 1;
        View(1, 0, 0);
        Zoom = 1;
        GridStep = 10;
        SnapOn = 255;
        SnapMode = 0;
        SnapReferenceKind = 3;
        CurrentObject[1] = 0;
    }
    void TearDown() override {
        ViewportRecordTable = savedViewports_;
        SnapOn = 0;
        SnapMode = 0;
    }
    static void View(int type, int shading, int lines) {
        ViewportRecordTable[1].ViewType = static_cast<std::int16_t>(type);
        ViewportRecordTable[1].Shading = static_cast<std::int16_t>(shading);
        ViewportRecordTable[1].Lines = static_cast<std::int16_t>(lines);
    }
    // The point snapped by the mode in the view type (kind 3: the point itself comes back).
    static P3 Snap(int mode, int viewType, P3 p) {
        SnapMode = static_cast<std::int16_t>(mode);
        SnapReferenceX = p[0], SnapReferenceY = p[1], SnapReferenceZ = p[2];
        SnapDragOffsetX = SnapDragOffsetY = SnapDragOffsetZ = 0;
        P3 out{};
        SnapDraggedPoint(viewType, out[0], out[1], out[2]);
        return out;
    }
    // A mesh with every edge drawn and its bounds taken.
    static int Mesh(const std::vector<test_scene::Point>& points, const std::vector<test_scene::Facet>& facets) {
        const int n = test_scene::AddObject(points, facets);
        for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) FacetEdgeFlags[f] = 0;
        ObjectVisible(1, n) = 1;
        ComputeObjectBounds(n, false);
        UpdateObjectBounds(n, false);
        return n;
    }
    // An object marked only by its axis origin and centre (frame point 6, ObjectCenter).
    static int Marker(P3 origin, P3 centre, int kind = KindMesh) {
        const int n = Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
        ObjectKind[n] = static_cast<std::int16_t>(kind);
        for (int k = 0; k < 3; ++k) ObjectFrame(n, 6, k) = origin[k], ObjectCenter(n, k) = centre[k];
        // Far from every test point, so that its geometry never takes part.
        for (int k = 0; k < 6; ++k) ObjectBox(k, n) = 1e6 + k;
        return n;
    }

    std::vector<ViewportRecord> savedViewports_;
};

void ExpectPoint(const P3& got, const P3& want) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << "coordinate " << k;
}

TEST_F(SnapTest, GridModesReachAQuarterStepOnTheViewsTwoAxes) {
    struct Case {
        const char* name;
        int mode, view;
        P3 in, out;
    };
    const Case cases[] = {
        {"points: both near", 0, 1, {12.4, 27.6, 5}, {10, 30, 5}},
        {"points: x 2.6 from its line, so neither moves", 0, 1, {12.6, 27.6, 5}, {12.6, 27.6, 5}},
        {"lines: each axis alone", 1, 1, {12.6, 27.6, 5}, {12.6, 30, 5}},
        {"lines: exactly a quarter step stays", 1, 1, {12.5, 17.5, 5}, {12.5, 17.5, 5}},
        {"negative coordinates snap alike", 0, 1, {-12.4, -27.6, 5}, {-10, -30, 5}},
        {"view 2 keeps y", 0, 2, {12.4, 27.6, 31.4}, {10, 27.6, 30}},
        {"view 5 keeps y", 0, 5, {12.4, 27.6, 31.4}, {10, 27.6, 30}},
        {"view 3 keeps x", 0, 3, {12.4, 27.6, 31.4}, {12.4, 30, 30}},
        {"view 4 keeps z", 1, 4, {12.4, 27.6, 31.4}, {10, 30, 31.4}},
        {"the camera view snaps nothing", 0, 0, {12.4, 27.6, 31.4}, {12.4, 27.6, 31.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPoint(Snap(c.mode, c.view, c.in), c.out);
    }
}

TEST_F(SnapTest, CentreModesTakeTheFirstOfTheNearestCandidates) {
    // Two axis origins 10 units either side of the point; their centres elsewhere.
    const int a = Marker({10, 0, 0}, {0, 15, 0});
    const int b = Marker({-10, 0, 0}, {0, -18, 0});
    ExpectPoint(Snap(2, 1, {0, 0, 7}), {10, 0, 7});  // a tie: the lower number wins
    std::swap(ObjectFrame(a, 6, 0), ObjectFrame(b, 6, 0));
    ExpectPoint(Snap(2, 1, {0, 0, 7}), {-10, 0, 7});
    // Mode 4 reaches the box centres instead; mode 5 counts the depth too.
    ExpectPoint(Snap(4, 1, {0, 0, 7}), {0, 15, 7});
    ExpectPoint(Snap(5, 1, {0, 0, 7}), {0, 15, 0});
    ExpectPoint(Snap(3, 1, {0, 0, 19}), {0, 0, 19});   // sqrt(100 + 361) is beyond 20
    ExpectPoint(Snap(3, 1, {-9, 1, 2}), {-10, 0, 0});  // all three coordinates
}

TEST_F(SnapTest, CentreCandidatesLeaveOutTheBackgroundAmbientAndParallelLightsAndTheMovedObject) {
    const int background = Marker({1, 0, 0}, {1, 0, 0}, KindBackground);
    const int ambient = Marker({2, 0, 0}, {2, 0, 0}, KindLight);
    const int parallel = Marker({3, 0, 0}, {3, 0, 0}, KindLight);
    const int point = Marker({5, 0, 0}, {5, 0, 0}, KindLight);
    LightKind[ambient] = 0;
    LightKind[parallel] = 1;
    LightKind[point] = 2;
    (void)background;
    ExpectPoint(Snap(4, 1, {0, 0, 0}), {5, 0, 0});
    // The current object is no target while the selection itself moves (kind 0).
    const int near = Marker({0.5, 0, 0}, {0.5, 0, 0});
    CurrentObject[1] = near;
    ExpectPoint(Snap(4, 1, {0, 0, 0}), {0.5, 0, 0});  // kind 3
    SnapReferenceKind = 0;
    BoxReferencePoint = 8;
    SelectionExists = 0;  // the reference point is then the origin: the offset is the point
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
    ExpectPoint(Snap(4, 1, {0, 0, 0}), {5, 0, 0});
}

TEST_F(SnapTest, PointModesReachTheirPixelsOverTheZoom) {
    Mesh({{100, 100, 0}, {200, 100, 0}, {100, 200, 0}}, {{1, 2, 3}});
    struct Case {
        double zoom, gap;
        bool snaps;
    };
    const Case cases[] = {{2, 4.9, true}, {2, 5.1, false}, {0.5, 19.9, true}, {0.5, 20.1, false}, {1, 9.9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", " << c.gap << " units away");
        Zoom = c.zoom;
        const P3 from{100 - c.gap, 100, 3};
        ExpectPoint(Snap(6, 1, from), c.snaps ? P3{100, 100, 3} : from);
    }
}

// A closed one-sided cube of side 100 seen in view 1, whose viewer looks from the smaller z: its
// corners at z = 100 touch only facets that face away or stand edge-on.
TEST_F(SnapTest, PointsOnlyOnFacetsFacingAwayAreNoTargetsInAShadedView) {
    std::vector<test_scene::Point> points;
    for (const auto& p : test_scene::CubePoints()) points.push_back({p[0] * 100, p[1] * 100, p[2] * 100});
    const int cube = Mesh(points, test_scene::CubeFacets());
    // The fixture's facets are wound outwards: (B - A) x (C - A) points away from the centre.
    for (int f = ObjectFirstFacet[cube]; f <= ObjectLastFacet[cube]; ++f) {
        const auto c = test_scene::Corners(f);
        const double ab[3] = {PointX[c[1]] - PointX[c[0]], PointY[c[1]] - PointY[c[0]], PointZ[c[1]] - PointZ[c[0]]};
        const double ac[3] = {PointX[c[2]] - PointX[c[0]], PointY[c[2]] - PointY[c[0]], PointZ[c[2]] - PointZ[c[0]]};
        const double n[3] = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2],
                             ab[0] * ac[1] - ab[1] * ac[0]};
        const double out[3] = {PointX[c[0]] - 50, PointY[c[0]] - 50, PointZ[c[0]] - 50};
        ASSERT_GT(n[0] * out[0] + n[1] * out[1] + n[2] * out[2], 0) << "facet " << f;
    }
    const P3 nearBack{103, 100, 100}, nearFront{103, 100, 0};
    struct Case {
        const char* name;
        int shading;
        bool twoSided;
        bool backSnaps;
    };
    const Case cases[] = {
        {"shaded", 2, false, false},
        {"lines", 0, false, true},
        {"shaded, two-sided", 4, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View(1, c.shading, 0);
        ObjectTwoSided[cube] = c.twoSided;
        ExpectPoint(Snap(7, 1, nearBack), c.backSnaps ? P3{100, 100, 100} : nearBack);
        ExpectPoint(Snap(7, 1, nearFront), {100, 100, 0});
    }
    // View 4 looks from the other side: there the z = 0 corners are behind.
    View(4, 2, 0);
    ObjectTwoSided[cube] = false;
    ExpectPoint(Snap(7, 4, nearBack), {100, 100, 100});
    ExpectPoint(Snap(7, 4, nearFront), nearFront);
}

TEST_F(SnapTest, TheDraggedPointsAreNoTargetsOfTheirOwnDrag) {
    const int n = Mesh({{0, 0, 0}, {8, 0, 0}, {0, 50, 0}}, {{1, 2, 3}});
    PointSelectionBits[ObjectFirstPoint[n]] = 1;  // the point at the origin is dragged
    ObjectSubSelectionBits[n] = 1;
    SelectionBoxCenterX = SelectionBoxCenterY = SelectionBoxCenterZ = 0;  // kind 1 gives offsets from here
    ExpectPoint(Snap(6, 1, {1, 0, 0}), {0, 0, 0});                        // kind 3: a point like any other
    SnapReferenceKind = 1;
    ExpectPoint(Snap(6, 1, {1, 0, 0}), {8, 0, 0});
    // A facet with a dragged corner is left out of the edge modes too.
    View(1, 0, 3);
    ExpectPoint(Snap(8, 1, {1, -2, 0}), {1, -2, 0});
}

TEST_F(SnapTest, EdgeModesFollowTheViewsLinesValue) {
    const int n = Mesh({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}, {{1, 2, 3}});
    const int f = ObjectFirstFacet[n];
    struct Case {
        const char* name;
        int lines;
        std::uint8_t flags;
        bool snaps;
    };
    const Case cases[] = {
        {"lines 0", 0, 0, false},
        {"lines 1", 1, 0, false},
        {"lines 2", 2, 0, true},
        {"lines 2, AB hidden", 2, 1, false},
        {"lines 4, AB hidden", 4, 1, false},
        {"lines 2, BC hidden", 2, 2, true},
        {"lines 3, AB hidden", 3, 1, true},
        {"lines 5, all hidden", 5, 7, true},
        {"lines 4, all hidden", 4, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View(1, 0, c.lines);
        FacetEdgeFlags[f] = c.flags;
        // 3 below the middle of AB, 4 in front of it.
        ExpectPoint(Snap(8, 1, {50, 3, 4}), c.snaps ? P3{50, 0, 4} : P3{50, 3, 4});
        ExpectPoint(Snap(9, 1, {50, 3, 4}), c.snaps ? P3{50, 0, 0} : P3{50, 3, 4});
    }
}

TEST_F(SnapTest, TheSegmentFootCountsAtBothEndsAndAZeroEdgeIsPassedOver) {
    const double s[3] = {0, 0, 0}, d[3] = {100, 0, 0}, zero[3] = {0, 0, 1e-5};
    struct Case {
        const char* name;
        P3 p;
        bool found;
        P3 foot;
    };
    const Case cases[] = {
        {"t = 0", {0, -5, 0}, true, {0, 0, 0}},
        {"t = 1", {100, 5, 0}, true, {100, 0, 0}},
        {"before the start", {-0.01, 5, 0}, false, {}},
        {"beyond the end", {100.01, 5, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool plane : {true, false}) {
            double foot[3] = {-1, -1, -1}, best = 1e9;
            const bool got = plane ? NearestOnSegmentInPlane(s, d, c.p.data(), 0, 1, foot, best)
                                   : NearestOnSegment3D(s, d, c.p.data(), foot, best);
            EXPECT_EQ(got, c.found);
            if (c.found) {
                ExpectPoint({foot[0], foot[1], foot[2]}, c.foot);
                EXPECT_DOUBLE_EQ(best, 25);
            }
        }
    }
    double foot[3] = {-1, -1, -1}, best = 1e9;
    const double p[3] = {0, 0, 0};
    EXPECT_FALSE(NearestOnSegment3D(s, zero, p, foot, best));
    EXPECT_FALSE(NearestOnSegmentInPlane(s, zero, p, 0, 1, foot, best));
    EXPECT_EQ(best, 1e9);
    // A nearer result found before is kept: only strictly nearer feet replace it.
    best = 25;
    const double q[3] = {50, 5, 0};
    EXPECT_FALSE(NearestOnSegmentInPlane(s, d, q, 0, 1, foot, best));
}

}  // namespace
