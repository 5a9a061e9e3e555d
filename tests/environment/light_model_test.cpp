// New lights: the default scene's two lights, the defaults of every kind, default names, the
// gizmo boxes and their fitting, the object limit and area lights.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../project/project_scene.h"
#include "environment/active_lights.h"
#include "environment/light_defaults.h"
#include "environment/light_objects.h"
#include "generators/builder_state.h"
#include "generators/generator_settings.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/scene_tables.h"
#include "ui/messages.h"

namespace {

class LightModel : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::FreshProjectScene(false);
        AlternateLightDefaults = 0;
    }
    void TearDown() override {
        AlternateLightDefaults = 0;
        FireLampMode = 0;
    }
    // A new light of the kind; its object number.
    static int Make(int kind) {
        const int before = ObjectCount;
        CreateLightObject(kind);
        EXPECT_EQ(ObjectCount, before + 1) << "kind " << kind;
        return ObjectCount;
    }
    static double Width(int n) { return ObjectBox(1, n) - ObjectBox(0, n); }
};

void ExpectDirection(int n, double x, double y, double z) {
    EXPECT_NEAR(LightDirectionVector(n, 0), x, 5e-4) << "object " << n;
    EXPECT_NEAR(LightDirectionVector(n, 1), y, 5e-4) << "object " << n;
    EXPECT_NEAR(LightDirectionVector(n, 2), z, 5e-4) << "object " << n;
}

TEST_F(LightModel, NewSceneHasAmbientThenSunlitParallelLight) {
    qvtest::FreshProjectScene(true);
    ASSERT_EQ(LightCount, 2);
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
    ExpectDirection(parallel, -0.433, -0.5, 0.75);
    EXPECT_EQ(LightRecordTable[parallel].IsSun, 1);

    EXPECT_EQ(EditedLight, parallel);
    EXPECT_EQ(LightEntryPosition, 2);
    EXPECT_EQ(LightEntryCount, 2);
    for (int n : {ambient, parallel}) EXPECT_EQ(ObjectVisible(ObjectGroup, n), 1) << "light on";
}

TEST_F(LightModel, DirectionOfLaterAndPreviewLights) {
    qvtest::FreshProjectScene(true);
    const int third = Make(1);
    EXPECT_EQ(LightDirectionAngle1[third], 0);
    EXPECT_EQ(LightDirectionAngle2[third], 90);
    ExpectDirection(third, 0, 0, 1);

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
    InitBitmapLayer(0, 0);
    const double layerScaleX = BitmapLayerTable(0, 0).ScaleX;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::FreshProjectScene(false);
        const int n = ObjectCount + 1;
        LightRecordTable[n].MaxDistance = -7;  // what a slot may hold from before
        LightRecordTable[n].SpotInterpolation = -7;
        SpotAngle[n] = -7;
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
    EXPECT_EQ(ObjectName[Make(2)], "LAMP");
    EXPECT_EQ(ObjectName[Make(2)], "LAMP_2");
    EXPECT_EQ(ObjectName[Make(3)], "SPOT");
    EXPECT_EQ(ObjectName[Make(2)], "LAMP_3");
}

TEST_F(LightModel, GizmoBoxesAndExtrusionSettingsComeBack) {
    ExtrudeSteps = 7;
    ExtrudeDepth = 12.5;
    ExtrudeTwist = 33;
    ExtrudeBevelFront = ExtrudeBevelBack = 1;
    struct Case {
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

TEST_F(LightModel, FitScalesBoxAndPointsAboutCentreAndKeepsFrame) {
    const int n = Make(3);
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
    FitLightGizmoToHalo(n);
    EXPECT_NEAR(Width(n), 60, 1e-9);
    for (int b = 0; b < 6; ++b) EXPECT_NEAR(ObjectBox(b, n), c[b / 2] + 2 * (box[b] - c[b / 2]), 1e-9) << b;
    for (int a = 0; a < 3; ++a) {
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
    EXPECT_NEAR(Width(n), 200, 1e-9);
}

TEST_F(LightModel, FitLeavesGizmoWithoutWidthAlone) {
    const int n = Make(2);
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
    ObjectCount = MaxObjects;
    QueuedMessageCount = 0;
    CreateLightObject(2);
    EXPECT_EQ(ObjectCount, MaxObjects);
    EXPECT_EQ(LightCount, lights);
    EXPECT_EQ(EditedLight, edited);
    EXPECT_EQ(LightEntryPosition, position);
    EXPECT_EQ(LightList[2], list2);
    ASSERT_EQ(QueuedMessageCount, 1);
    const std::string shown = QueuedMessage[1];
    QueuedMessageCount = 0;
    QueueOutOfMemoryMessage();
    EXPECT_EQ(shown, QueuedMessage[1]) << "message 137";
    QueuedMessageCount = 0;
    ObjectCount = 0;
}

TEST_F(LightModel, AreaLightIsAnEntryAndShinesOnlyWhileOn) {
    qvtest::FreshProjectScene(true);
    const int area = test_scene::AddTriangle(0);
    ObjectRecordTable[area].AreaLight = 1;
    test_scene::AddTriangle(5);  // a plain mesh: not an entry
    const int spot = Make(3);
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
    TrackKeyCount(area - 1, 4) = 1;
    KeyOff(0, area - 1) = 1;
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
