// Which tracks an object may key, and the rest keys a reset leaves in them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "animation/animation_state.h"
#include "animation/key_capture.h"
#include "animation/track_services.h"
#include "environment/background_model.h"
#include "environment/light_objects.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "tools/camera_services.h"

namespace {

// Checks three services against a freshly built scene: IsTrackAllowed, which tells the tracks an
// object may key; ResetObjectTracks, which empties an object's tracks and writes its present state
// into key 0; and CopyKeyData, which carries one track's values from one key slot to another. The
// tests write state straight into the global tables, call the service and read the key tables
// back. Key tables are indexed by the object number minus one while object tables use the number
// itself, hence r = n - 1 throughout.
class TrackServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        // The sky test writes cloud record 1, so the records must exist beforehand; assign also
        // replaces whatever an earlier test left in them.
        CloudLayerTable.assign(10, CloudLayerRecord{});
        StarTypeTable.assign(4, StarTypeRecord{});
    }
    int Mesh(int kind = KindMesh) {
        return test_scene::AddObject(test_scene::CubePoints(), test_scene::CubeFacets(), kind);
    }
    int Light(int kind) {
        CreateLightObject(kind);
        // A new light becomes the last object, so the count is its number.
        return ObjectCount;
    }
    // The tracks 0..6 that n may key, as bits.
    static int AllowedTracks(int n) {
        int bits = 0;
        // A mesh may key every track but 3, so bit 3 alone stays clear and the result is
        // 0b1110111.
        for (int t = 0; t <= 6; ++t) bits |= IsTrackAllowed(n, t) ? 1 << t : 0;
        return bits;
    }
};

TEST_F(TrackServicesTest, WhichTracksAnObjectMayKey) {
    struct Case {
        const char* name;
        int object;
        int tracks;  // bit t: track t
    };
    // These four are made ahead of the table because their flags must be set before the tracks are
    // asked for.
    const int areaLight = Mesh(), helper = Mesh(), fire = Mesh(), lamp = Light(2);
    ObjectRecordTable[areaLight].AreaLight = 1;
    ObjectRecordTable[helper].HelperObject = 1;
    ObjectRecordTable[fire].IsFire = 1;
    // The flag narrows a point light from tracks 0 to 4 (0b0011111) down to track 3 alone.
    ObjectRecordTable[lamp].FireChild = 1;
    // The table copies BackgroundObject and CameraObject when it is built, so both calls come
    // before it.
    CreateBackgroundObject();
    ResetCamera();
    const Case cases[] = {
        {"a mesh", Mesh(), 0b1110111},
        {"an area-light mesh", areaLight, 0b1111111},
        {"a patch surface", Mesh(KindPatch), 0b1110111},
        {"a sphere", Mesh(KindSphere), 0b1010111},
        {"a plane", Mesh(KindPlane), 0b1010001},
        {"a helper object", helper, 0b0100111},
        {"a fire object", fire, 0b0110111},
        {"a fire lamp", lamp, 0b0001000},
        {"an ambient light", Light(0), 0b0011000},
        {"a parallel light", Light(1), 0b0011000},
        {"a point light", Light(2), 0b0011111},
        {"a spot light", Light(3), 0b0011111},
        {"the camera", CameraObject, 0b0001011},
        {"the background", BackgroundObject, 0b0011000},
    };
    for (const Case& c : cases) EXPECT_EQ(AllowedTracks(c.object), c.tracks) << c.name;
    // The mesh may key tracks 0 and 6, so these two refusals come from the range check at either
    // end.
    EXPECT_FALSE(IsTrackAllowed(cases[0].object, 7));
    EXPECT_FALSE(IsTrackAllowed(cases[0].object, -1));
}

TEST_F(TrackServicesTest, AResetLeavesTheRestKeyOfThePresentState) {
    const int n = Mesh(), r = n - 1;
    // The reference frame sits at (10, 0, 0) with the world's axes; the object's own frame at
    // (13, 4, 5) with axes of lengths 2, 3 and 4.
    for (int a = 0; a < 3; ++a)
        for (int p = 0; p <= 6; ++p) {
            // p / 2 picks the axis and p % 2 its end: points 0 and 1 lie at -0.5 and +0.5 on the
            // first axis, 2 and 3 on the second, 4 and 5 on the third. Point 6 is the origin and
            // gets no offset.
            const double axis = p / 2 == a && p < 6 ? (p % 2 ? 0.5 : -0.5) : 0;
            ObjectReferenceFrame(n, p, a) = (a == 0 ? 10 : 0) + axis;
            // The factor a + 2 stretches the unit axis: for a = 1 the ends lie at 4 - 1.5 and 4 +
            // 1.5, a length of 3.
            ObjectFrame(n, p, a) = (a == 0 ? 13 : a == 1 ? 4 : 5) + axis * (a + 2);
        }
    JointAngles(n, 1) = 30;
    DeformerRecordTable[n].CurveScale = 2.5f;
    MaterialColor1R[n] = 0.5;
    SurfaceRecordTable[n].Density = 1.5f;
    LandscapeLayerTable(n, 2).PatchBlend = 1;
    // Stale values go in first, so the zeros found after the reset were put there by it.
    for (int t = 0; t <= 6; ++t) {
        TrackKeyCount(r, t) = 3;
        KeyFrame(0, r, t) = 8;
        KeyAcceleration(0, r, t, 1) = 40;
    }
    // Both switches start at the opposite of what the reset must leave.
    KeyOff(0, r) = 0;
    KeyBsplineOn(0, r) = 1;
    ResetObjectTracks(n);
    for (int t = 0; t <= 6; ++t) {
        EXPECT_EQ(TrackKeyCount(r, t), 0) << t;
        EXPECT_EQ(KeyFrame(0, r, t), 0) << t;
        EXPECT_EQ(KeyAcceleration(0, r, t, 1), 0) << t;
    }
    EXPECT_EQ(KeyOff(0, r), 1);
    EXPECT_EQ(KeyBsplineOn(0, r), 0);
    // The place is kept relative to the reference frame: (13, 4, 5) less (10, 0, 0) is (3, 4, 5).
    const double position[3] = {3, 4, 5}, scale[3] = {2, 3, 4};
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(KeyPosition(0, r, a), position[a], 1e-12) << a;
        EXPECT_NEAR(KeyScale(0, r, a), scale[a], 1e-12) << a;
        // The rotation rows are not unit vectors: each carries its axis length, so the diagonal
        // reads 2, 3, 4.
        for (int row = 0; row < 3; ++row) EXPECT_NEAR(KeyRotationFrame(0, r, row, a), row == a ? scale[a] : 0, 1e-12);
    }
    EXPECT_EQ(KeyKinematicData(0, r, 1), 30);
    EXPECT_EQ(KeyDeformData(0, r, 2), 2.5f);
    // Fractions from 0 to 1 are kept as bytes: 0.5 x 255 = 127.5 is rounded up to 128, and a blend
    // of 1 gives 255.
    EXPECT_EQ(KeyMaterialBytes(0, r, 0), 128);
    EXPECT_EQ(KeyMaterialBytes(0, r, 19 + 22 + 10), 255);  // the third layer's patch blend
    // The density is kept in hundredths, 1.5 as 150.
    EXPECT_EQ(KeyMaterialPercents(0, r, 0), 150);
}

TEST_F(TrackServicesTest, RestKeysOfPlanesLightsTheCameraAndTheSky) {
    const int plane = Mesh(KindPlane), ambient = Light(0), spot = Light(3);
    // -7 is a marker: where it survives, the reset wrote nothing.
    for (int n : {plane, ambient})
        for (int a = 0; a < 3; ++a) KeyScale(0, n - 1, a) = KeyPosition(0, n - 1, a) = -7;
    ObjectFrame(plane, 6, 2) = 9;
    ObjectFrame(plane, 1, 0) = 6;
    ObjectFrame(ambient, 6, 2) = 9;
    LightRecordTable[spot].ColorR = 1, LightRecordTable[spot].ColorG = 0.5f, LightRecordTable[spot].ColorB = 0;
    LightRecordTable[spot].Radius = 12;
    LightRecordTable[spot].MaxDistance = 4321;
    SpotAngle[spot] = 35;
    ResetObjectTracks(plane);
    ResetObjectTracks(ambient);
    ResetObjectTracks(spot);
    // A plane keeps rest keys of the tracks it may not key afterwards.
    EXPECT_EQ(KeyPosition(0, plane - 1, 2), 9);
    EXPECT_NE(KeyScale(0, plane - 1, 0), -7);
    // An ambient light has no place to keep.
    EXPECT_EQ(KeyPosition(0, ambient - 1, 2), -7);
    // Red fills the low byte and green the next one: 1 gives 255, 0.5 gives 128, and a blue of 0
    // adds nothing.
    EXPECT_EQ(KeyLightColors(0, spot - 1, 0), 255u + 128u * 256);
    EXPECT_EQ(KeyLightColors(0, spot - 1, 2), 4321u);
    EXPECT_EQ(KeyLightShape(0, spot - 1, 6), 12);
    EXPECT_EQ(KeyLightValues(0, spot - 1, 2), 35);

    ResetCamera();
    CameraFocus = 321;
    ResetObjectTracks(CameraObject);
    EXPECT_EQ(KeyCameraFocus(0), 321);

    CreateBackgroundObject();
    CloudLayerLast = 1;
    CloudLayerTable[1].Vsc = 0.75;
    PrecipitationCount = 2500;
    HazeColorG = 0.25;
    BackgroundColorMap.Entries[0] = {2, 1, 2, 3};
    BackgroundColorMap.Entries[1] = {100, 4, 5, 6};
    ResetObjectTracks(BackgroundObject);
    EXPECT_EQ(KeyCloudLayers(0, 1, 11), 0.75);
    EXPECT_EQ(KeyBackgroundValues(0, 26), 2500);
    EXPECT_EQ(KeyBackgroundValues(0, 4), 0.25);
    // The entries lie end to end, four numbers each, so entry 1 starts at index 4 with its 100.
    const int map[8] = {2, 1, 2, 3, 100, 4, 5, 6};
    for (int b = 0; b < 8; ++b) EXPECT_EQ(KeyBackgroundColorMap(0, b), map[b]) << b;
}

TEST_F(TrackServicesTest, AResetAtAFrameAboveZeroStoresTheBaseAndClearsTheCaptureOptions) {
    const int n = Mesh();
    const int32_t p = ObjectFirstPoint[n];
    const double original = BasePointX[p];
    const struct {
        int frame;
        double base;
    } cases[] = {{0, original}, {5, 45}};
    // Frame 0 must run first. It leaves the base at its original value although the point has
    // moved to 40; frame 5 then stores 40 + 5 = 45, which would spoil the frame 0 case if it came
    // earlier.
    for (const auto& c : cases) {
        PointX[p] = 40 + c.frame;
        KeyCaptureOptions = 7;
        CurrentFrame = c.frame;
        ResetObjectTracks(n);
        EXPECT_EQ(KeyCaptureOptions, 0) << c.frame;
        EXPECT_EQ(BasePointX[p], c.base) << c.frame;
    }
    // CurrentFrame is global and outlives this test.
    CurrentFrame = 0;
}

// Slot 1 of each track holds values; CopyKeyData copies them, with the ease values, to slot 2.
TEST_F(TrackServicesTest, CopyingAKeyTakesWhatTheTargetKindKeeps) {
    const int areaLight = Mesh(), lamp = Light(2);
    ObjectRecordTable[areaLight].AreaLight = 1;
    for (int n : {areaLight, lamp}) {
        const int r = n - 1;
        // Each element gets its own value (11, 22, 33), so a skipped or misplaced one shows.
        for (int i = 0; i < 3; ++i) KeyLightColors(1, r, i) = 11u * (i + 1);
        for (int i = 0; i < 4; ++i) KeyLightValues(1, r, i) = 5 + i;
        for (int i = 0; i < 7; ++i) KeyLightShape(1, r, i) = static_cast<std::int16_t>(30 + i);
        for (int i = 0; i < 3; ++i) KeyLightFlags(1, r, i) = static_cast<std::uint8_t>(60 + i);
        KeyFrame(1, r, 3) = 9;
        KeyAcceleration(1, r, 3, 0) = 25, KeyAcceleration(1, r, 3, 1) = -25;
        // Copies slot 1 to slot 2 on track 3, within the same object.
        CopyKeyData(n, n, 1, 2, 3);
        EXPECT_EQ(KeyFrame(2, r, 3), 0) << n << ": the frame is not copied";
        EXPECT_EQ(KeyAcceleration(2, r, 3, 0), 25) << n;
        EXPECT_EQ(KeyAcceleration(2, r, 3, 1), -25) << n;
        EXPECT_EQ(KeyLightColors(2, r, 0), 11u) << n;
        EXPECT_EQ(KeyLightColors(2, r, 2), 33u) << n;
    }
    // An area light keeps its colour and range only; a light all its values.
    EXPECT_EQ(KeyLightColors(2, areaLight - 1, 1), 0u);
    EXPECT_EQ(KeyLightValues(2, areaLight - 1, 3), 0);
    EXPECT_EQ(KeyLightColors(2, lamp - 1, 1), 22u);
    EXPECT_EQ(KeyLightValues(2, lamp - 1, 3), 8);
    EXPECT_EQ(KeyLightShape(2, lamp - 1, 6), 36);
    EXPECT_EQ(KeyLightFlags(2, lamp - 1, 2), 62);

    // A rotation key: its four rows, its angle and the joint angles.
    const int r = areaLight - 1;
    for (int row = 0; row <= 3; ++row)
        for (int a = 0; a < 3; ++a) KeyRotationFrame(1, r, row, a) = 10 * row + a + 1;
    KeyRotationAngle(1, r) = 2.5;
    KeyKinematicData(1, r, 2) = -4;
    // The last argument is the track, here 1 for rotation.
    CopyKeyData(areaLight, areaLight, 1, 2, 1);
    for (int row = 0; row <= 3; ++row)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(KeyRotationFrame(2, r, row, a), 10 * row + a + 1) << row;
    EXPECT_EQ(KeyRotationAngle(2, r), 2.5);
    EXPECT_EQ(KeyKinematicData(2, r, 2), -4);
}

}  // namespace
