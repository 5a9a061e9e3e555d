// New lights: the default scene's two lights, the defaults of every kind, default names, the
// gizmo boxes and their fitting, the object limit and area lights.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../project/project_scene.h"
#include "environment/active_lights.h"
#include "environment/light_defaults.h"
#include "environment/light_objects.h"
#include "environment/volumetric_spot_meshes.h"
#include "generators/builder_state.h"
#include "generators/generator_settings.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/scene_tables.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_settings.h"
#include "tools/tool_state.h"
#include "ui/messages.h"

namespace {

// Every test starts from a project scene without the default lights. A test that needs them calls
// FreshProjectScene(true) itself. The light tables are globals, so whatever a test changes there
// stays until something resets it.
class LightModel : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::FreshProjectScene(false);
        AlternateLightDefaults = 0;
    }
    // FireLampMode is cleared here as well as in the test that sets it, because a failed ASSERT
    // returns from the test before its own reset line, and the mode would then colour lamps made
    // by later tests.
    void TearDown() override {
        AlternateLightDefaults = 0;
        FireLampMode = 0;
    }
    // A new light of the kind; its object number.
    static int Make(int kind) {
        // A new object takes the next number after the last one, so the count after creation is
        // also its number. The check is an EXPECT because ASSERT macros cannot be used in a
        // function that returns a value.
        const int before = ObjectCount;
        CreateLightObject(kind);
        EXPECT_EQ(ObjectCount, before + 1) << "kind " << kind;
        return ObjectCount;
    }
    // ObjectBox holds the low and high side of each axis in pairs: 0 and 1 for x, 2 and 3 for y, 4
    // and 5 for z. This is the x pair.
    static double Width(int n) { return ObjectBox(1, n) - ObjectBox(0, n); }
};

// The expected values are written to three decimals, so the tolerance is half a unit of the third:
// 5e-4.
void ExpectDirection(int n, double x, double y, double z) {
    EXPECT_NEAR(LightDirectionVector(n, 0), x, 5e-4) << "object " << n;
    EXPECT_NEAR(LightDirectionVector(n, 1), y, 5e-4) << "object " << n;
    EXPECT_NEAR(LightDirectionVector(n, 2), z, 5e-4) << "object " << n;
}

TEST_F(LightModel, NewSceneHasAmbientThenSunlitParallelLight) {
    qvtest::FreshProjectScene(true);
    ASSERT_EQ(LightCount, 2);
    // LightList counts from 1 and holds object numbers, so the two values can index the object and
    // light tables directly.
    const int ambient = LightList[1], parallel = LightList[2];
    EXPECT_LT(ambient, parallel);
    EXPECT_EQ(ObjectName[ambient], "AMBIENT");
    EXPECT_EQ(LightKind[ambient], 0);
    EXPECT_FLOAT_EQ(LightRecordTable[ambient].ColorR, 0.25f);
    EXPECT_FLOAT_EQ(LightRecordTable[ambient].ColorG, 0.25f);
    EXPECT_FLOAT_EQ(LightRecordTable[ambient].ColorB, 0.25f);
    EXPECT_EQ(LightDirectionAngle1[ambient], 0);
    EXPECT_EQ(LightDirectionAngle2[ambient], 90);
    ExpectDirection(ambient, 0, 0, 1);

    EXPECT_EQ(ObjectName[parallel], "PARALLEL");
    EXPECT_EQ(LightDirectionAngle1[parallel], -30);
    EXPECT_EQ(LightDirectionAngle2[parallel], 120);
    // The values fit x = cos(a1) * cos(a2), y = sin(a1), z = cos(a1) * sin(a2). For -30 and 120
    // that is 0.866 * -0.5 = -0.433, -0.5 and 0.866 * 0.866 = 0.75. The ambient light's 0 and 90
    // give (0, 0, 1).
    ExpectDirection(parallel, -0.433, -0.5, 0.75);
    EXPECT_EQ(LightRecordTable[parallel].IsSun, 1);

    // The light made last is the one being edited, and its place among the entries is therefore
    // equal to their number.
    EXPECT_EQ(EditedLight, parallel);
    EXPECT_EQ(LightEntryPosition, 2);
    EXPECT_EQ(LightEntryCount, 2);
    for (int n : {ambient, parallel}) EXPECT_EQ(ObjectVisible(ObjectGroup, n), 1) << "light on";
}

TEST_F(LightModel, DirectionOfLaterAndPreviewLights) {
    qvtest::FreshProjectScene(true);
    // The scene already has its two lights, so this parallel light is the third and gets the plain
    // angles 0 and 90, not the -30 and 120 of the default scene's parallel light.
    const int third = Make(1);
    EXPECT_EQ(LightDirectionAngle1[third], 0);
    EXPECT_EQ(LightDirectionAngle2[third], 90);
    ExpectDirection(third, 0, 0, 1);

    // With this switch on, the angles no longer depend on how many lights exist: the three lights
    // made below are the fourth to sixth and all get -45 and 120.
    AlternateLightDefaults = 1;
    for (int kind : {0, 1, 3}) {
        const int n = Make(kind);
        EXPECT_EQ(LightDirectionAngle1[n], -45) << "kind " << kind;
        EXPECT_EQ(LightDirectionAngle2[n], 120) << "kind " << kind;
        ExpectDirection(n, -0.354, -0.707, 0.612);
    }
}

TEST_F(LightModel, DefaultsByKind) {
    struct Case {
        int kind;
        bool fire;
        float r, g, b;
        int maxDistance;  // -1: left as the slot had it
        // Decides two expectations, the interpolation 0.35 and the angle 45. For the other kinds
        // both must keep what the slot held.
        bool spot;
        int tile;
        double scaleX;  // -1: the layer default
        int photons;
        const char* name;
    } cases[] = {
        {0, false, 0.25f, 0.25f, 0.25f, -1, false, 0, 100, 50000, "AMBIENT"},
        {1, false, 1, 1, 1, -1, false, 1, -1, 100000, "PARALLEL"},
        {2, false, 1, 1, 1, 3200, false, 0, 100, 50000, "LAMP"},
        {3, false, 1, 1, 1, 3200, true, 0, 100, 50000, "SPOT"},
        {2, true, 1, 0.975f, 0.75f, 1600, false, 0, 100, 50000, "FIRE_LAMP"},
    };
    // Slot 0 belongs to no object, so a freshly initialised layer there shows the layer's own
    // default scale. It is copied into a local before the loop resets the scene.
    InitBitmapLayer(0, 0);
    const double layerScaleX = BitmapLayerTable(0, 0).ScaleX;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case puts the light in a slot of known number and keeps its name
        // free of a numbered ending.
        qvtest::FreshProjectScene(false);
        const int n = ObjectCount + 1;
        LightRecordTable[n].MaxDistance = -7;  // what a slot may hold from before
        // The marker -7 is none of the defaults, so finding it after creation proves that the
        // field was not written.
        LightRecordTable[n].SpotInterpolation = -7;
        SpotAngle[n] = -7;
        // A fire lamp is not a kind of its own: it is kind 2 made while this mode is on, which
        // changes colour, reach and name and sets FireChild.
        FireLampMode = c.fire ? 1 : 0;
        ASSERT_EQ(Make(c.kind), n);
        FireLampMode = 0;
        const LightRecord& l = LightRecordTable[n];
        EXPECT_EQ(LightKind[n], c.kind);
        EXPECT_FLOAT_EQ(l.ColorR, c.r);
        EXPECT_FLOAT_EQ(l.ColorG, c.g);
        EXPECT_FLOAT_EQ(l.ColorB, c.b);
        EXPECT_FLOAT_EQ(l.HaloColorR, 1);
        EXPECT_FLOAT_EQ(l.HaloColorG, 0.5f);
        EXPECT_FLOAT_EQ(l.HaloColorB, 0);
        // For the ambient light the table holds -1, so the marker -7 must still be there; for a
        // lamp the value must be 3200.
        EXPECT_EQ(l.MaxDistance, c.maxDistance == -1 ? -7 : c.maxDistance);
        EXPECT_FLOAT_EQ(l.SpotInterpolation, c.spot ? 0.35f : -7.0f);
        EXPECT_EQ(SpotAngle[n], c.spot ? 45 : -7);
        EXPECT_EQ(SurfaceRecordTable[n].BitmapLayerCount, 1);
        EXPECT_EQ(BitmapLayerTable(0, n).TileOn, c.tile);
        EXPECT_EQ(BitmapLayerTable(0, n).ScaleX, c.scaleX < 0 ? layerScaleX : c.scaleX);
        EXPECT_EQ(BitmapLayerTable(0, n).Projection, 0);
        EXPECT_EQ(BitmapLayerFile(0, n), "Shades.tga");
        EXPECT_EQ(l.PhotonCount, c.photons);
        EXPECT_EQ(l.CausticPhotons, 1);
        EXPECT_EQ(l.CausticPhotonFactor, 10);
        EXPECT_EQ(LightSpots(n, 0), 0);
        EXPECT_EQ(LightSpots(n, 1), 10);
        EXPECT_EQ(LightSpots(n, 2), 100);
        EXPECT_EQ(LightSpots(n, 3), 25);
        EXPECT_EQ(l.SpotsSize, 30);
        EXPECT_EQ(l.HaloRadius, 30);
        EXPECT_EQ(l.Radius, 1);
        EXPECT_EQ(l.GlobalScale, 1);
        EXPECT_EQ(ObjectName[n], c.name);
        EXPECT_EQ(ObjectRecordTable[n].FireChild, c.fire ? 1 : 0);
    }
}

TEST_F(LightModel, SecondAndThirdLampGetNumberedNames) {
    // Numbers run per name, not per light: the spot made in between does not count, so the fourth
    // light is LAMP_3.
    EXPECT_EQ(ObjectName[Make(2)], "LAMP");
    EXPECT_EQ(ObjectName[Make(2)], "LAMP_2");
    EXPECT_EQ(ObjectName[Make(3)], "SPOT");
    EXPECT_EQ(ObjectName[Make(2)], "LAMP_3");
}

TEST_F(LightModel, GizmoBoxesAndExtrusionSettingsComeBack) {
    // Making a light must leave the user's extrusion settings alone, so they are given
    // recognisable values first and compared after all four kinds have been made.
    ExtrudeSteps = 7;
    ExtrudeDepth = 12.5;
    ExtrudeTwist = 33;
    ExtrudeBevelFront = ExtrudeBevelBack = 1;
    struct Case {
        // A spot has 5 rings of 4 points, 20 in all; its 4 gaps between rings have 4 quads each,
        // or 32 triangles, and the two end caps add 4, which makes 36. The other kinds are a box
        // of 2 rings: 8 points and 8 + 4 = 12 triangles.
        int kind, points, facets;
    } cases[] = {{3, 20, 36}, {2, 8, 12}, {1, 8, 12}, {0, 8, 12}};
    for (const Case& c : cases) {
        const int n = Make(c.kind);
        EXPECT_EQ(ObjectPointCount[n], c.points) << "kind " << c.kind;
        EXPECT_EQ(ObjectFacetCount[n], c.facets) << "kind " << c.kind;
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(ObjectBox(2 * a + 1, n) - ObjectBox(2 * a, n), 30, 1e-9) << "kind " << c.kind << " axis " << a;
        EXPECT_EQ(ObjectKind[n], KindLight);
    }
    EXPECT_EQ(ExtrudeSteps, 7);
    EXPECT_EQ(ExtrudeDepth, 12.5);
    EXPECT_EQ(ExtrudeTwist, 33);
    EXPECT_EQ(ExtrudeBevelFront, 1);
    EXPECT_EQ(ExtrudeBevelBack, 1);
    EXPECT_EQ(NewObjectKind, 0);
}

// A light's gizmo: rings of four points from the top down about its centre, each ring
// (-, -), (-, +), (+, +), (+, -) in x and z; every quad's diagonal hidden, its sides shown.
TEST_F(LightModel, GizmoIsRingsOfFourFromTheTopWithTheDiagonalsHidden) {
    struct Case {
        int kind, rings;
    } cases[] = {{3, 5}, {2, 2}};
    for (const Case& c : cases) {
        const int n = Make(c.kind);
        const double cx = ObjectCenter(n, 0), cy = ObjectCenter(n, 1), cz = ObjectCenter(n, 2);
        const double corners[4][2] = {{-15, -15}, {-15, 15}, {15, 15}, {15, -15}};
        // The height of 30 is split evenly between the rings: 7.5 apart for the spot's five, the
        // full 30 for two.
        const double step = 30.0 / (c.rings - 1);
        for (int k = 0; k < c.rings; ++k)
            for (int j = 0; j < 4; ++j) {
                const std::int32_t p = ObjectFirstPoint[n] + 4 * k + j;
                EXPECT_NEAR(PointX[p], cx + corners[j][0], 1e-9) << "kind " << c.kind << " point " << 4 * k + j;
                EXPECT_NEAR(PointY[p], cy + 15 - k * step, 1e-9) << "kind " << c.kind << " point " << 4 * k + j;
                EXPECT_NEAR(PointZ[p], cz + corners[j][1], 1e-9) << "kind " << c.kind << " point " << 4 * k + j;
            }
        // An edge along a side of the box joins points that differ in one coordinate, a
        // diagonal of a face points that differ in two.
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            // FacetCornerA, B and C hold point numbers of the whole scene, not numbers within the
            // object, so they index PointX directly.
            const std::int32_t v[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
            for (int e = 0; e < 3; ++e) {
                const std::int32_t a = v[e], b = v[(e + 1) % 3];
                // The comparison is exact, so points of one ring must have the very same y, and
                // points above each other the same x and z. A rounding difference would count as
                // an extra coordinate.
                const int differ = (PointX[a] != PointX[b]) + (PointY[a] != PointY[b]) + (PointZ[a] != PointZ[b]);
                // Bit e of the flags stands for the edge from corner e to the next one, with the
                // last edge running back to corner 0. A set bit hides the edge.
                const bool hidden = (FacetEdgeFlags[f] >> e) & 1;
                EXPECT_EQ(hidden, differ == 2) << "kind " << c.kind << " facet " << f << " edge " << e;
            }
            EXPECT_EQ(FacetFlatFlag[f], 0);
            // Facing out: the normal points away from the centre.
            const double ux = PointX[v[1]] - PointX[v[0]], uy = PointY[v[1]] - PointY[v[0]],
                         uz = PointZ[v[1]] - PointZ[v[0]];
            const double wx = PointX[v[2]] - PointX[v[0]], wy = PointY[v[2]] - PointY[v[0]],
                         wz = PointZ[v[2]] - PointZ[v[0]];
            // Cross product of two edges from the first corner. Its sign follows the order of the
            // corners, so swapping two of them would turn the normal inwards and fail the check
            // below.
            const double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
            EXPECT_GT(nx * (PointX[v[0]] - cx) + ny * (PointY[v[0]] - cy) + nz * (PointZ[v[0]] - cz), 0)
                << "kind " << c.kind << " facet " << f;
        }
    }
}

// A fitted spot gizmo somewhere in the scene, given a volumetric cone for a ray-traced render
// and its gizmo back: points, facets and flags as before.
TEST_F(LightModel, SpotGizmoComesBackExactlyAfterItsCone) {
    struct Case {
        // The larger of the two values sets the gizmo's size, so the first case is fitted by its
        // halo to a width of 60 and the second by its radius to 150.
        int radius, halo;
    } cases[] = {{1, 30}, {75, 40}};
    for (const Case& c : cases) {
        const int n = Make(3);
        // Away from the origin, a restore that forgot the light's position would show up in the
        // points.
        MoveObjectAtFrameZero(n, 123.25, -40.5, 7.75);
        LightRecordTable[n].Radius = static_cast<std::int16_t>(c.radius);
        LightRecordTable[n].HaloRadius = static_cast<std::int16_t>(c.halo);
        // The fit has to come before the snapshot, since the fitted size is what must return, not
        // the 30 units of a new gizmo.
        FitLightGizmoToHalo(n);
        LightRecordTable[n].Volumetric = 1;
        LightOn[n] = 1;  // as the render's set-up finds it
        std::vector<double> points;
        std::vector<std::int32_t> facets;
        // Reads the object's point and facet ranges anew at each call, so a range that came back
        // with a different length shows as a different size.
        auto mesh = [&](std::vector<double>& p, std::vector<std::int32_t>& f) {
            p.clear(), f.clear();
            for (std::int32_t q = ObjectFirstPoint[n]; q <= ObjectLastPoint[n]; ++q)
                p.insert(p.end(), {PointX[q], PointY[q], PointZ[q]});
            for (std::int32_t g = ObjectFirstFacet[n]; g <= ObjectLastFacet[n]; ++g)
                f.insert(f.end(),
                         {FacetCornerA[g], FacetCornerB[g], FacetCornerC[g], FacetEdgeFlags[g], FacetFlatFlag[g]});
        };
        mesh(points, facets);
        ShadeMode = 2, VolumetricSpotlightOn = 1, AutostereoRender = 0;
        // The argument 0 puts the cones in place of the gizmos and 1 brings the gizmos back. The
        // render switches must stay set until the second call is done.
        PrepareVolumetricSpotMeshes(0);
        EXPECT_NEAR(PointX[ObjectFirstPoint[n]], ObjectCenter(n, 0), 1e-9) << "the cone's apex at the light";
        PrepareVolumetricSpotMeshes(1);
        ShadeMode = 0, VolumetricSpotlightOn = 0;
        std::vector<double> after;
        std::vector<std::int32_t> facetsAfter;
        mesh(after, facetsAfter);
        EXPECT_EQ(facetsAfter, facets) << "radius " << c.radius;
        // Must stop the test on failure, because the loop below indexes both vectors by the first
        // one's size.
        ASSERT_EQ(after.size(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(after[i], points[i], 1e-9) << "radius " << c.radius << " value " << i;
    }
}

TEST_F(LightModel, FitScalesBoxAndPointsAboutCentreAndKeepsFrame) {
    const int n = Make(3);
    // Everything is copied before the fit, as the expected values are worked out from the state it
    // overwrites.
    const double c[3] = {ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2)};
    double box[6], oriented[4][3], frame[7][3];
    for (int b = 0; b < 6; ++b) box[b] = ObjectBox(b, n);
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) oriented[e][a] = ObjectOrientedBox(n, e, a);
    for (int r = 0; r < 7; ++r)
        for (int a = 0; a < 3; ++a) frame[r][a] = ObjectFrame(n, r, a);
    const std::int32_t p = ObjectFirstPoint[n];
    const double px = PointX[p], py = PointY[p], pz = PointZ[p];

    LightRecordTable[n].Radius = 10;  // the halo radius 30 is the larger
    // The new width is twice the larger radius, 2 * 30 = 60, against 30 before, hence the factor 2
    // in the checks below.
    FitLightGizmoToHalo(n);
    EXPECT_NEAR(Width(n), 60, 1e-9);
    // b / 2 turns a box side into its axis: sides 0 and 1 use the centre's x, 2 and 3 its y, 4 and
    // 5 its z.
    for (int b = 0; b < 6; ++b) EXPECT_NEAR(ObjectBox(b, n), c[b / 2] + 2 * (box[b] - c[b / 2]), 1e-9) << b;
    for (int a = 0; a < 3; ++a) {
        // Row 0 of the oriented box is a position and scales about the centre; rows 1 to 3 are
        // edge vectors, which only grow in length.
        EXPECT_NEAR(ObjectOrientedBox(n, 0, a), c[a] + 2 * (oriented[0][a] - c[a]), 1e-9);
        for (int e = 1; e <= 3; ++e) EXPECT_NEAR(ObjectOrientedBox(n, e, a), 2 * oriented[e][a], 1e-9);
    }
    EXPECT_NEAR(PointX[p], c[0] + 2 * (px - c[0]), 1e-9);
    EXPECT_NEAR(PointY[p], c[1] + 2 * (py - c[1]), 1e-9);
    EXPECT_NEAR(PointZ[p], c[2] + 2 * (pz - c[2]), 1e-9);
    for (int r = 0; r < 7; ++r)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(ObjectFrame(n, r, a), frame[r][a]) << "frame row " << r;

    LightRecordTable[n].Radius = 100;  // now the light radius is the larger
    FitLightGizmoToHalo(n);
    // The second fit starts from the width of 60 left by the first, so its factor is 200 / 60. The
    // result depends on the radii alone, not on earlier fits.
    EXPECT_NEAR(Width(n), 200, 1e-9);
}

TEST_F(LightModel, FitLeavesGizmoWithoutWidthAlone) {
    const int n = Make(2);
    // The scale is a ratio to the present width, so a width of zero would mean a division by zero
    // and fill the points with infinities or NaN. The fit must leave such a gizmo untouched.
    ObjectBox(1, n) = ObjectBox(0, n);
    const std::int32_t p = ObjectFirstPoint[n];
    const double px = PointX[p], oy = ObjectBox(3, n);
    FitLightGizmoToHalo(n);
    EXPECT_EQ(PointX[p], px);
    EXPECT_EQ(ObjectBox(3, n), oy);
    EXPECT_TRUE(std::isfinite(ObjectOrientedBox(n, 1, 0)));
}

TEST_F(LightModel, FullSceneRefusesNewLightAndChangesNothing) {
    qvtest::FreshProjectScene(true);
    const int lights = LightCount, edited = EditedLight, position = LightEntryPosition;
    const int list2 = LightList[2];
    // The limit is reached by setting the count alone; no objects are made for it.
    ObjectCount = MaxObjects;
    QueuedMessageCount = 0;
    CreateLightObject(2);
    EXPECT_EQ(ObjectCount, MaxObjects);
    EXPECT_EQ(LightCount, lights);
    EXPECT_EQ(EditedLight, edited);
    EXPECT_EQ(LightEntryPosition, position);
    EXPECT_EQ(LightList[2], list2);
    ASSERT_EQ(QueuedMessageCount, 1);
    // Copied, because the queue is emptied and its first place used again just below.
    const std::string shown = QueuedMessage[1];
    QueuedMessageCount = 0;
    // The expected text comes from the message function itself, so the test holds no wording of
    // its own.
    QueueOutOfMemoryMessage();
    EXPECT_EQ(shown, QueuedMessage[1]) << "message 137";
    QueuedMessageCount = 0;
    // Takes back the pretended count, so that nothing later walks over slots that were never
    // filled.
    ObjectCount = 0;
}

TEST_F(LightModel, AreaLightIsAnEntryAndShinesOnlyWhileOn) {
    qvtest::FreshProjectScene(true);
    const int area = test_scene::AddTriangle(0);
    ObjectRecordTable[area].AreaLight = 1;
    test_scene::AddTriangle(5);  // a plain mesh: not an entry
    const int spot = Make(3);
    // The entries are the two default lights, the area light's mesh and the spot. LightCount is 3
    // because the mesh is an entry without being in LightList.
    EXPECT_EQ(LightEntryCount, 4);
    EXPECT_EQ(LightEntryPosition, 4);
    EXPECT_EQ(EditedLight, spot);
    for (int k = 1; k <= LightCount; ++k) EXPECT_NE(LightList[k], area);
    EXPECT_EQ(LightCount, 3);

    CollectActiveLights();
    ASSERT_EQ(LuminousObjectCount, 1);
    EXPECT_EQ(LuminousObjectList[1], area);

    ObjectVisible(ObjectGroup, area) = 0;
    CollectActiveLights();
    EXPECT_EQ(LuminousObjectCount, 0) << "switched off in the group";

    ObjectVisible(ObjectGroup, area) = 1;
    // The key tables count objects from 0, hence area - 1. A key count of 1 goes with two keys, 0
    // and 1.
    TrackKeyCount(area - 1, 4) = 1;
    KeyOff(0, area - 1) = 1;
    // Despite the name, a KeyOff of 1 lets the light shine and 0 switches it off: at frame 5 key 0
    // still rules and the light counts, at frame 12 key 1 of frame 10 has taken over and it does
    // not.
    KeyFrame(1, area - 1, 4) = 10, KeyOff(1, area - 1) = 0;
    CurrentFrame = 12;
    CollectActiveLights();
    EXPECT_EQ(LuminousObjectCount, 0) << "switched off at the frame";
    CurrentFrame = 5;
    CollectActiveLights();
    EXPECT_EQ(LuminousObjectCount, 1);
    CurrentFrame = 0;
}

}  // namespace
