// The mesh primitives: counts, shapes, names and the editor's values kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "builder_fixture.h"
#include "generators/generator_settings.h"
#include "generators/lathe_builder.h"
#include "generators/mesh_primitives.h"
#include "generators/profile_buffers.h"

namespace {

using namespace builder_test;

// The tests call the Create functions directly and read the result back from the scene tables; the
// fixture keeps each name offered to the user in NameBoxes, in the order the objects were made.
class MeshPrimitives : public BuilderTest {};

// The bounds start inverted, so the first point sets both ends on each axis; an object without
// points would leave lo above hi.
struct Extent {
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
};
Extent PointExtent(int n) {
    Extent e;
    for (const P3& p : Points(n)) {
        const double v[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) e.lo[a] = std::min(e.lo[a], v[a]), e.hi[a] = std::max(e.hi[a], v[a]);
    }
    return e;
}

// Each primitive: one object with the counts of its construction, its name offered over the
// dialog, and the editor's lathe and extrusion values as they were.
TEST_F(MeshPrimitives, EachBuildsOneObjectAndKeepsTheEditorsValues) {
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string offered;
        int points, facets;
        std::function<void()> check;
    };
    // The counts are profile points times steps. The sphere has 13 points between its poles and 30
    // steps: 13 x 30 + 2 = 392 points, and 2 x 30 pole triangles + 2 x 12 x 30 = 780 facets. The
    // tori have 15, 30 and 3 profile points for 30, 100 and 3 steps. The hyperboloid has 12 wall
    // points over 24 steps and two axis points: 12 x 24 + 2 = 290.
    const std::vector<Case> cases = {
        {"sphere", [] { CreateSphereOrEllipsoid(50, 50, 50, 15); }, "Sphere", 392, 780,
         [] {
             const Extent e = PointExtent(1);
             EXPECT_NEAR(e.hi[1], 50, 1e-9);
             EXPECT_NEAR(e.lo[1], -50, 1e-9);
             EXPECT_NEAR(e.hi[0], 50, 1e-9);
             EXPECT_TRUE(FacesOutward(1));
         }},
        {"torus", [] { CreateTorus(100, 20, 30); }, "Torus", 450, 900,
         [] {
             const Extent e = PointExtent(1);
             EXPECT_NEAR(e.hi[0], 120, 1e-9);
             // No profile point lies at 90 degrees; the highest is four spacings up, at 96, so the
             // top stays a little under 20.
             EXPECT_NEAR(e.hi[1], 20 * std::sin(96 * 3.14159265358979323846 / 180),
                         1e-9);  // 15 points: 24 degrees apart
         }},
        {"torus of many steps", [] { CreateTorus(100, 20, 100); }, "Torus", 30 * 100, 2 * 30 * 100, nullptr},
        {"torus of three steps", [] { CreateTorus(100, 20, 3); }, "Torus", 9, 18, nullptr},
        {"hyperboloid", [] { CreateHyperboloid(40, 60, 100, 12); }, "Hyperboloid", 290, 576,
         [] {
             EXPECT_TRUE(Near(Point(1), {0, 50, 0}, 1e-9));
             EXPECT_TRUE(Near(Point(2), {60, 50, 0}, 1e-9));
             // Narrowest towards radius 40 at mid-height: the two profile points nearest to it.
             double waist = 1e300;
             // Point 1 is the axis point of the top, so the first ring's wall points are 2 to 13.
             // Twelve is even, so none lies at mid-height: the nearest two are half a spacing off,
             // which gives about 40.2 instead of 40.
             for (int k = 2; k <= 13; ++k) waist = std::min(waist, PointX[k]);
             EXPECT_NEAR(waist, 40 + 20 * (1 - std::cos(90.0 / 11 * 3.14159265358979323846 / 180)), 1e-9);
         }},
        {"box", [] { CreateBox(65, 65, 65); }, "Box", 8, 12,
         [] {
             // Entries 4 and 5 of the box are the low and high z; x is in 0 and 1, y in 2 and 3.
             EXPECT_EQ(ObjectBox(4, 1), -32.5);
             EXPECT_EQ(ObjectBox(5, 1), 32.5);
             for (int a = 0; a < 3; ++a) EXPECT_EQ(ObjectCenter(1, a), 0);
             EXPECT_TRUE(FacesOutward(1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, since the checks below name object 1 and expect a single
        // name box.
        SetUp();
        // Values that none of the cases asks for, so that a setting left over from the build shows
        // up in the comparisons after it.
        LatheAngle = 270, LatheSteps = 7;
        ExtrudeSteps = 3, ExtrudeDepth = 12.5, ExtrudeTwist = 15;
        c.make();
        ASSERT_EQ(ObjectCount, 1);
        EXPECT_EQ(QueuedMessageCount, 0) << Queued();
        ASSERT_EQ(NameBoxes.size(), 1u);
        EXPECT_EQ(NameBoxes[0].name, c.offered);
        EXPECT_TRUE(NameBoxes[0].overDialog);
        EXPECT_EQ(ObjectPointCount[1], c.points);
        EXPECT_EQ(ObjectFacetCount[1], c.facets);
        EXPECT_TRUE(CornersInside(1));
        if (c.check) c.check();
        EXPECT_EQ(LatheAngle, 270);
        EXPECT_EQ(LatheSteps, 7);
        EXPECT_EQ(ExtrudeSteps, 3);
        EXPECT_EQ(ExtrudeDepth, 12.5);
        EXPECT_EQ(ExtrudeTwist, 15);
        // The build flags and the offered name are globals too; left set, they would reach the
        // next build.
        EXPECT_EQ(GeneratorBuild, 0);
        EXPECT_EQ(GeneratorDialogCreating, 0);
        EXPECT_TRUE(NewObjectName.empty());
    }
}

// The ellipsoid is the sphere of radii a and b with its z scaled by c / a.
TEST_F(MeshPrimitives, TheEllipsoidScalesTheDepth) {
    // Only the third radius differs, 80 against 40, so point k of one object corresponds to point
    // k of the other and z must be exactly half. The first is round about the y axis but is still
    // offered as an ellipsoid, because its height radius is 50.
    CreateSphereOrEllipsoid(80, 50, 80, 15);
    CreateSphereOrEllipsoid(80, 50, 40, 15);
    ASSERT_EQ(ObjectCount, 2);
    EXPECT_EQ(NameBoxes[0].name, "Ellipsoid");
    EXPECT_EQ(NameBoxes[1].name, "Ellipsoid_2");
    EXPECT_EQ(LatheDepthScaleOn, 0);
    const std::vector<P3> round = Points(1), flat = Points(2);
    ASSERT_EQ(round.size(), flat.size());
    // The deepest z is tracked to show that the halving was tested on real depth; with every z at
    // 0 the comparison in the loop would pass as well.
    double deepest = 0;
    for (std::size_t k = 0; k < round.size(); ++k) {
        EXPECT_TRUE(Near(flat[k], {round[k].x, round[k].y, round[k].z / 2}, 1e-9)) << k;
        deepest = std::max(deepest, round[k].z);
    }
    // 30 steps of 12 degrees: the deepest ring lies at 84 degrees.
    EXPECT_NEAR(deepest, 80 * std::sin(84 * 3.14159265358979323846 / 180), 1e-9);
}

// Cylinders and cones: the half height rounded (half to even), the tip of the cone just off
// the axis, the open cylinder a two-sided wall.
TEST_F(MeshPrimitives, CylindersAndConesByTheirShape) {
    struct Case {
        std::string name;
        std::int16_t kind;
        double r1, r2, h;
        std::string offered;
        double halfHeight;
        int points, facets;
        bool twoSided;
    };
    const int n = 16;
    // With n = 16 a closed shape has two rings and two axis points, 34 points, and 32 wall facets
    // plus 16 for each cap, 64 in all. The cone has the same counts as the truncated one because
    // its tip is a small ring. Half heights: 27.4 / 2 = 13.7 gives 14, 25 / 2 = 12.5 gives 12.
    const std::vector<Case> cases = {
        {"closed cylinder of 27.4", PrimitiveClosedCylinder, 10, 10, 27.4, "Cylinder", 14, 2 + 2 * n, 4 * n, false},
        {"closed cylinder of 25", PrimitiveClosedCylinder, 10, 10, 25, "Cylinder", 12, 2 + 2 * n, 4 * n, false},
        {"open cylinder, one radius", PrimitiveOpenCylinder, 10, 10, 20, "Cylinder", 10, 2 * n, 2 * n, true},
        {"open cylinder with a wall", PrimitiveOpenCylinder, 12, 8, 20, "Cylinder", 10, 4 * n, 8 * n, false},
        {"cone", PrimitiveCone, 10, 0, 20, "Cone", 10, 2 + 2 * n, 4 * n, false},
        {"truncated cone", PrimitiveTruncatedCone, 10, 5, 20, "Cone", 10, 2 + 2 * n, 4 * n, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The kind has to be set before the call: closed and open cylinders of radii 10 and 10
        // pass the same sort of arguments and differ only by this global.
        PrimitiveDialogKind = c.kind;
        CreateCylinderOrCone(c.r1, c.r2, c.h, n);
        ASSERT_EQ(ObjectCount, 1);
        EXPECT_EQ(NameBoxes.at(0).name, c.offered);
        EXPECT_EQ(ObjectBox(2, 1), -c.halfHeight);
        EXPECT_EQ(ObjectBox(3, 1), c.halfHeight);
        EXPECT_EQ(ObjectPointCount[1], c.points);
        EXPECT_EQ(ObjectFacetCount[1], c.facets);
        EXPECT_EQ(ObjectTwoSided[1], c.twoSided);
        EXPECT_TRUE(CornersInside(1));
        // The test of the kind leaves out the open cylinder with a wall, which is not two-sided
        // and would otherwise be checked here.
        if (!c.twoSided && c.kind != PrimitiveOpenCylinder) EXPECT_TRUE(FacesOutward(1));
    }
    // The kind outlives the test, so it is put back for whatever runs next.
    PrimitiveDialogKind = PrimitiveClosedCylinder;
}

// A second object of a kind is offered the next free name; at the object limit nothing is
// made and message 137 is queued.
TEST_F(MeshPrimitives, NamesAreMadeUniqueAndTheLimitIsKept) {
    CreateSphereOrEllipsoid(50, 50, 50, 8);
    CreateSphereOrEllipsoid(20, 20, 20, 8);
    ASSERT_EQ(NameBoxes.size(), 2u);
    EXPECT_EQ(NameBoxes[1].name, "Sphere_2");

    // Only the count is raised; no objects are filled in, so each call has to refuse on the count
    // alone.
    ObjectCount = MaxObjects;
    for (const auto& make : std::vector<std::function<void()>>{
             [] { CreateSphereOrEllipsoid(50, 50, 50, 8); }, [] { CreateTorus(100, 20, 30); },
             [] { CreateHyperboloid(40, 60, 100, 12); }, [] { CreateCylinderOrCone(10, 10, 20, 8); },
             [] { CreateBox(10, 10, 10); }}) {
        // Emptied before each call, so that every primitive must queue its own message.
        QueuedMessageCount = 0;
        make();
        EXPECT_EQ(ObjectCount, MaxObjects);
        EXPECT_EQ(QueuedMessageCount, 1);
        EXPECT_EQ(MessageState, 3u);
    }
}

}  // namespace
