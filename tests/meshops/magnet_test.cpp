// The magnet: how far a selected point moves by its distance from the centre, pushing and
// pulling, what it never moves, and a patch surface shaped by its control points.
#include "desk/viewport_mouse.h"
#include "generators/nurbs_patch.h"
#include "meshops/bones_tool_state.h"
#include "meshops/magnet.h"
#include "model/nurbs_record.h"
#include "model/object_columns.h"
#include "shaping_fixture.h"
#include "tools/rotation_apply.h"

using namespace shaping_test;
using test_scene::AddObject;

namespace {

class Magnet : public ShapingTest {
protected:
    void SetUp() override {
        ShapingTest::SetUp();
        movesPoints_ = true;
        SelectionLevel = 1;
        MagnetDragDone = 0;
        MeshDragPointX = MeshDragPointY = MeshDragPointZ = 0;
    }
};

struct MagnetCase {
    double radius, distance, endsAt;  // a point on the x axis at `distance` ends at `endsAt`
};

// R = |radius| x 500, S = radius x 50: a point at r < R moves S (1 - r / R) away from the centre.
TEST_F(Magnet, MovesBySignedStrengthFallingOffWithDistance) {
    const MagnetCase cases[] = {
        {0.15, 15, 21},                 // 7.5 x (1 - 15/75) = 6
        {0.15, 75, 75},                 // at the reach: stays
        {0.15, 0, 0},                   // at the centre: stays
        {-0.15, 6.8, 6.8 * 1.1 - 7.5},  // pulled past the centre
        {-0.15, 6.9, 6.9 * 1.1 - 7.5},  // pulled, not past it
    };
    for (const MagnetCase& c : cases) {
        SCOPED_TRACE(c.distance);
        test_scene::FreshScene();
        MagnetRadius = c.radius;
        // The point under test and two unselected ones beside it.
        const int n = AddObject({{c.distance, 0, 0}, {c.distance, 1, 0}, {c.distance, 0, 1}}, {{1, 2, 3}});
        SelectPoints(n, {1});
        ApplyMagnet();
        EXPECT_NEAR(PointX[ObjectFirstPoint[n]], c.endsAt, 1e-12);
        EXPECT_EQ(PointY[ObjectFirstPoint[n]], 0);
        EXPECT_EQ(At(ObjectFirstPoint[n] + 1), (Point{c.distance, 1, 0}));
        EXPECT_EQ(At(ObjectFirstPoint[n] + 2), (Point{c.distance, 0, 1}));
        EXPECT_EQ(MagnetDragDone, 1);
    }
    EXPECT_LT(6.8 * 1.1 - 7.5, 0);
    EXPECT_GT(6.9 * 1.1 - 7.5, 0);
}

// Points of objects not selected in the group, of spheres and of lights never move, whatever
// their bits say; without a sub-selection nothing happens at all.
TEST_F(Magnet, LeavesWhatIsNotAnEditableSelection) {
    const int otherGroup = AddObject({{10, 0, 0}, {11, 0, 0}, {10, 1, 0}}, {{1, 2, 3}});
    const int sphere = AddObject({{10, 0, 0}, {11, 0, 0}, {10, 1, 0}}, {{1, 2, 3}}, KindSphere);
    const int light = AddObject({{10, 0, 0}, {11, 0, 0}, {10, 1, 0}}, {{1, 2, 3}}, KindLight);
    SelectPoints(otherGroup, {1});
    ObjectSelected(1, otherGroup) = 0;
    ObjectSelected(2, otherGroup) = 1;
    SelectPoints(sphere, {1});
    SelectPoints(light, {1});
    const std::vector<Point> before[3] = {Points(otherGroup), Points(sphere), Points(light)};
    ApplyMagnet();
    EXPECT_EQ(Points(otherGroup), before[0]);
    EXPECT_EQ(Points(sphere), before[1]);
    EXPECT_EQ(Points(light), before[2]);
    EXPECT_EQ(MagnetDragDone, 0);
    HasSubSelection = 0;
    const int mesh = AddObject({{10, 0, 0}, {11, 0, 0}, {10, 1, 0}}, {{1, 2, 3}});
    SelectPoints(mesh, {1});
    HasSubSelection = 0;
    ApplyMagnet();
    EXPECT_EQ(PointX[ObjectFirstPoint[mesh]], 10);
    HasSubSelection = 1;
}

// A deformed mesh is measured on its shown points while its rest points move (here the rest
// set lies 100 along x beside the shown one; no deformer redraws it).
TEST_F(Magnet, ADeformedMeshMovesItsRestPointsByTheShownDistance) {
    const int n = AddObject({{15, 0, 0}, {16, 0, 0}, {15, 1, 0}}, {{1, 2, 3}});
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) RestPointX[p] = PointX[p] + 100;
    ObjectDeformed[n] = 1;
    SelectPoints(n, {1});
    GeometryMoved = 0;
    ApplyMagnet();
    const std::int32_t p = ObjectFirstPoint[n];
    EXPECT_EQ(PointX[p], 15);
    EXPECT_NEAR(RestPointX[p], 115 + 6, 1e-12);
    EXPECT_EQ(GeometryMoved, 1);
    EXPECT_EQ(ObjectDirty[n], 1);
    ObjectDeformed[n] = 0;
    for (std::int32_t q = ObjectFirstPoint[n]; q <= ObjectLastPoint[n]; ++q) RestPointX[q] = PointX[q];
}

// A patch of 3 x 3 control points, 2 in-between points a span (a flat 7 x 7 grid x = a, y = b):
// its selected middle control point, 5 below the centre, is pushed up by 7 and the patch is
// tessellated again; an unselected control point stays.
TEST_F(Magnet, APatchMovesItsSelectedControlPointsAndIsTessellatedAgain) {
    const NurbsCounts counts = NurbsMeshCounts(3, 3, 2, false);
    std::vector<Point> points;
    for (int a = 0; a < counts.p; ++a)
        for (int b = 0; b < counts.q; ++b) points.push_back({double(a), double(b), 0});
    std::vector<test_scene::Facet> facets(static_cast<std::size_t>(counts.facets), test_scene::Facet{1, 2, 3});
    const int n = AddObject(points, facets, KindPatch);
    NurbsRecordTable[n] = NurbsRecord{3, 3, 2, 0};
    WriteNurbsFacets(n);
    const std::int32_t middle = NurbsControlPointIndex(n, 2, 2), corner = NurbsControlPointIndex(n, 1, 1);
    ASSERT_EQ(At(middle), (Point{3, 3, 0}));
    PointSelectionBits[middle] = 1;
    SelectPoints(n, {});
    MeshDragPointX = 3, MeshDragPointY = 3, MeshDragPointZ = -5;
    ApplyMagnet();
    EXPECT_NEAR(PointZ[middle], 7, 1e-12);  // 7.5 x (1 - 5/75)
    EXPECT_EQ(At(corner), (Point{0, 0, 0}));
    const std::int32_t between = ObjectFirstPoint[n] + 2 * counts.q + 3;  // mesh point (2, 3)
    EXPECT_GT(PointZ[between], 0) << "the in-between points follow the control points";
    EXPECT_EQ(ObjectDirty[n], 1);
    EXPECT_EQ(ObjectBox(5, n), PointZ[middle]);
}

}  // namespace
