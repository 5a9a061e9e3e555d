// The analytic primitives and the grid plane: kinds, counts, flat ends, names, the editor's
// values kept, the plane's layout and outline, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "builder_fixture.h"
#include "environment/ground_plane.h"
#include "generators/analytic_primitives.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"

namespace {

using namespace builder_test;

// Builds spheres, discs, cylinders and grid planes through their create functions, then reads the
// result back from the global scene tables. Each test starts from the fixture's emptied scene, so
// the first object built is number 1 and later ones count up from there. The primitives are
// checked for kind, counts, flat facets, size and name, and the plane for its point layout and for
// which edges are drawn. The refusal tests force the object count or ask for too large a grid, and
// expect one queued message and no new object. Several tests write globals directly and put them
// back at the end.
class AnalyticPrimitives : public BuilderTest {};

// The facet numbers (1-based within object n) that carry the flat flag.
std::vector<int> FlatFacets(int n) {
    std::vector<int> out;
    // The bounds are inclusive, and subtracting the first facet and adding 1 gives numbers that
    // don't depend on where the object sits in the pool.
    for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        if (FacetFlatFlag[f]) out.push_back(f - ObjectFirstFacet[n] + 1);
    return out;
}
// Both ends are included, so Range(49, 64) yields 16 numbers.
std::vector<int> Range(int a, int b) {
    std::vector<int> out;
    for (int k = a; k <= b; ++k) out.push_back(k);
    return out;
}
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(AnalyticPrimitives, KindsCountsAndFlatEnds) {
    struct Case {
        std::string what;
        std::function<void()> make;
        int kind, points, facets;
        std::vector<int> flat;
        bool twoSided;
    };
    // The counts follow from 16 points per ring. The closed cylinder has two rings and two centre
    // points, 34 in all, and its 64 facets run 16 for one end, 32 for the wall, 16 for the other
    // end. The tube has four rings and four bands of 32 facets, of which the first and third are
    // the flat ends. The disc's 16 rim points need 16 - 2 = 14 triangles.
    const std::vector<Case> cases = {
        {"closed cylinder", [] { CreateAnalyticCylinder(20, 0, 100); }, KindClosedCylinder, 2 * 16 + 2, 64,
         Join(Range(1, 16), Range(49, 64)), false},
        {"tube", [] { CreateAnalyticCylinder(20, 25, 100); }, KindTube, 64, 128, Join(Range(1, 32), Range(65, 96)),
         false},
        {"open cylinder", [] { CreateAnalyticCylinder(20, 20, 100); }, KindOpenCylinder, 32, 32, {}, true},
        {"sphere", [] { CreateAnalyticSphere(50); }, KindSphere, 62, 120, {}, false},
        {"disc", [] { CreateAnalyticDisc(50); }, KindDisc, 16, 14, {}, true},
    };
    for (const Case& c : cases) {
        // Empties the scene again for every case, because the checks below read object 1.
        SetUp();
        c.make();
        ASSERT_EQ(ObjectCount, 1) << c.what << Queued();
        EXPECT_EQ(ObjectKind[1], c.kind) << c.what;
        EXPECT_EQ(ObjectPointCount[1], c.points) << c.what;
        EXPECT_EQ(ObjectFacetCount[1], c.facets) << c.what;
        EXPECT_EQ(FlatFacets(1), c.flat) << c.what;
        EXPECT_TRUE(CornersInside(1)) << c.what;
        if (c.twoSided) EXPECT_TRUE(ObjectTwoSided[1]) << c.what;
        // A kind left set here would be given to the next object built.
        EXPECT_EQ(NewObjectKind, 0) << c.what;
    }
}

TEST_F(AnalyticPrimitives, ShapesFollowTheirSizes) {
    CreateAnalyticSphere(50);
    EXPECT_FLOAT_EQ(ObjectRecordTable[1].SmoothingAngle, 60);
    for (const P3& p : Points(1)) EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 50, 1e-9);

    // The scene is not emptied between the shapes, so the disc is object 2 and the cylinder below
    // is object 3.
    CreateAnalyticDisc(50);
    const std::vector<P3> rim = Points(2);
    ASSERT_EQ(rim.size(), 16u);
    for (const P3& p : rim) {
        EXPECT_EQ(p.z, 0);
        EXPECT_NEAR(std::hypot(p.x, p.y), 50, 1e-9);
    }
    EXPECT_TRUE(Near(rim.back(), {50, 0, 0}));
    // Clockwise seen from the front: the first point lies below the x axis.
    EXPECT_LT(rim.front().y, 0);

    // A height of 27.4 becomes 2 x 14; the tube's walls lie at radii 20 and 25.
    CreateAnalyticCylinder(25, 20, 27.4);
    double lo = 1e9, hi = 0, top = -1e9, bottom = 1e9;
    for (const P3& p : Points(3)) {
        // The cylinder's axis is y, so the distance from it uses x and z. A centre point on an end
        // would bring the minimum down to 0.
        const double r = std::hypot(p.x, p.z);
        lo = std::min(lo, r), hi = std::max(hi, r), top = std::max(top, p.y), bottom = std::min(bottom, p.y);
    }
    EXPECT_NEAR(lo, 20, 1e-9);
    EXPECT_NEAR(hi, 25, 1e-9);
    EXPECT_EQ(top, 14);
    EXPECT_EQ(bottom, -14);
}

TEST_F(AnalyticPrimitives, NamesAreTheKindsMadeUniqueAndTheEditorsValuesSurvive) {
    LatheAngle = 180;
    LatheSteps = 7;
    ExtrudeSteps = 3;
    ExtrudeTwist = 12;
    CreateAnalyticSphere(10);
    CreateAnalyticSphere(10);
    CreateAnalyticDisc(10);
    CreateAnalyticCylinder(10, 0, 10);
    CreateAnalyticCylinder(10, 10, 10);
    CreateAnalyticCylinder(10, 5, 10);
    ASSERT_EQ(ObjectCount, 6) << Queued();
    // The closed, open and tube forms share one base name, so their suffixes count on together.
    const std::vector<std::string> names = {"Sphere", "Sphere_2", "Disc", "Cylinder", "Cylinder_2", "Cylinder_3"};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(ObjectName[n], names[n - 1]);
    EXPECT_EQ(LatheAngle, 180);
    EXPECT_EQ(LatheSteps, 7);
    EXPECT_EQ(ExtrudeSteps, 3);
    EXPECT_EQ(ExtrudeTwist, 12);
    EXPECT_EQ(NewObjectKind, 0);
}

TEST_F(AnalyticPrimitives, AtTheObjectLimitNothingIsAdded) {
    // Only the count is raised; no objects stand behind it, which is why it goes back to 0 at the
    // end.
    ObjectCount = MaxObjects;
    for (auto make :
         std::vector<std::function<void()>>{[] { CreateAnalyticSphere(10); }, [] { CreateAnalyticDisc(10); },
                                            [] { CreateAnalyticCylinder(10, 0, 10); }}) {
        // Cleared for each maker so that the count of 1 below belongs to that call alone.
        QueuedMessageCount = 0;
        make();
        EXPECT_EQ(ObjectCount, MaxObjects);
        EXPECT_EQ(QueuedMessageCount, 1);
        // Position 0 means the queued text begins with message 137; Queued() adds a line break
        // after it, so the whole strings would differ.
        EXPECT_EQ(Queued().find(MessageText(137)), 0u);
    }
    ObjectCount = 0;
}

class GridPlane : public BuilderTest {
protected:
    // The same values as the fixture's WorldLimit and FarDistance, 2^23 and 2^24. Both are exact
    // in a double, which lets border coordinates be compared with ==.
    static constexpr double W = 8388608, Far = 16777216;
};

// An edge lies on the border when both its ends lie on one side of the square.
bool OnBorder(const P3& a, const P3& b) {
    constexpr double W = 8388608;
    // Both ends must share the same side: a diagonal from (-W, -W) to (W, W) has both ends on the
    // border but matches neither test.
    return (a.x == b.x && std::fabs(a.x) == W) || (a.z == b.z && std::fabs(a.z) == W);
}

TEST_F(GridPlane, SevenBySevenSpansTheWorldAndShowsOnlyItsOutline) {
    GroundPlaneHeight = -75;
    CreateGridPlane(7, 7);
    ASSERT_EQ(ObjectCount, 1) << Queued();
    EXPECT_EQ(ObjectKind[1], KindPlane);
    EXPECT_EQ(ObjectName[1], "PLANE");
    EXPECT_TRUE(ObjectTwoSided[1]);
    EXPECT_EQ(ObjectRowCount[1], 6);
    ASSERT_EQ(ObjectPointCount[1], 49);
    // 6 x 6 cells with two triangles each.
    ASSERT_EQ(ObjectFacetCount[1], 72);
    const std::vector<P3> pts = Points(1);
    // Point (i, j) at x = -2^23 + (i - 1) 2^24 / 6, z = -2^23 + (j - 1) 2^24 / 6.
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 7; ++j) {
            // j runs fastest: point (2, 3) is at index 1 * 7 + 2 = 9.
            const P3& p = pts[static_cast<std::size_t>((i - 1) * 7 + j - 1)];
            EXPECT_NEAR(p.x, -W + (i - 1) * Far / 6, 1e-6);
            EXPECT_EQ(p.y, -75);
            EXPECT_NEAR(p.z, -W + (j - 1) * Far / 6, 1e-6);
        }
    EXPECT_TRUE(CornersInside(1));

    int border = 0;
    for (int f = ObjectFirstFacet[1]; f <= ObjectLastFacet[1]; ++f) {
        const int c[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
        for (int e = 0; e < 3; ++e) {
            // Edge e runs from corner e to the next one, with the third edge returning to corner
            // A.
            const bool outline = OnBorder(Point(c[e]), Point(c[(e + 1) % 3]));
            border += outline;
            // A set bit e hides edge e, so exactly the outline edges must have theirs clear.
            EXPECT_EQ((FacetEdgeFlags[f] >> e & 1) == 0, outline) << "facet " << f << " edge " << e;
        }
        EXPECT_EQ(FacetFlatFlag[f], 0);
    }
    EXPECT_EQ(border, 4 * 6);  // six cell edges along each side
    // Box entries 2 and 3 are the lowest and highest y, equal here because the plane is level.
    EXPECT_EQ(ObjectBox(2, 1), -75);
    EXPECT_EQ(ObjectBox(3, 1), -75);
    GroundPlaneHeight = 0;
}

TEST_F(GridPlane, SmallAndOblongGrids) {
    CreateGridPlane(2, 2);
    ASSERT_EQ(ObjectCount, 1);
    const int f = ObjectFirstFacet[1];
    // One cell, two triangles: each hides only the diagonal, which is edge B-C (bit value 2) in
    // the first and C-A (bit value 4) in the second.
    EXPECT_EQ(FacetEdgeFlags[f], 2);
    EXPECT_EQ(FacetEdgeFlags[f + 1], 4);

    // 3 x 5: spacing 2^24 / 4; x stops at 0 while the stored box still reaches +2^23.
    CreateGridPlane(3, 5);
    ASSERT_EQ(ObjectCount, 2);
    double xMax = -1e300, zMax = -1e300, xMin = 1e300;
    for (const P3& p : Points(2)) xMax = std::max(xMax, p.x), xMin = std::min(xMin, p.x), zMax = std::max(zMax, p.z);
    EXPECT_EQ(xMin, -W);
    EXPECT_EQ(xMax, 0);
    EXPECT_EQ(zMax, W);
    // Neighbouring points differ in z, and the larger count sets the spacing for both directions:
    // 2^24 / 4 = 4194304, so three x positions end at -2^23 + 2 * 4194304 = 0.
    EXPECT_EQ(PointZ[ObjectFirstPoint[2] + 1] - PointZ[ObjectFirstPoint[2]], Far / 4);
    EXPECT_EQ(ObjectBox(1, 2), W);
    EXPECT_EQ(ObjectFacetCount[2], 16);
}

// A caller that forgot the limit or the room gets message 137 and an untouched scene.
TEST_F(GridPlane, RefusesAtTheLimitOrWithoutRoom) {
    struct Case {
        std::string what;
        int objects, a, b;
    } cases[] = {{"object limit", MaxObjects, 2, 2},
                 {"far beyond the pools", 0, 20, 20},
                 {"ten points beyond the pool", 0, 11, 10}};
    for (const Case& c : cases) {
        SetUp();
        ObjectCount = c.objects;
        // Full copies, so that a write anywhere in these arrays, not just in a new object's range,
        // shows up below.
        const std::vector<double> before = PointX;
        const std::vector<std::int32_t> cornersBefore = FacetCornerA;
        CreateGridPlane(c.a, c.b);
        EXPECT_EQ(ObjectCount, c.objects) << c.what;
        EXPECT_EQ(QueuedMessageCount, 1) << c.what;
        EXPECT_EQ(Queued().find(MessageText(137)), 0u) << c.what;
        EXPECT_EQ(PointX, before) << c.what;
        EXPECT_EQ(FacetCornerA, cornersBefore) << c.what;
        ObjectCount = 0;
    }
}

}  // namespace
