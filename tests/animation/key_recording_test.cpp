// Recording keys at the current frame: where a key goes, which tracks a change keys, and what
// a new key does to the keys around it.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "animation/key_capture.h"
#include "environment/sky_values.h"
#include "key_scene.h"
#include "model/material_records.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"

namespace key_scene {
namespace {

using KeyRecordingTest = KeyScene;

// Position keys at frames 10 (centre x = 1, ease 30/40, spline on) and 20 (x = 2, ease 50/60),
// then a key recorded at the case's frame with the centre at x = 7.
TEST_F(KeyRecordingTest, AKeyReplacesTheOneAtItsFrameOrGoesInInFrameOrder) {
    struct Case {
        const char* name;
        int frame;
        std::vector<int> frames;  // keys 1.. afterwards
        std::vector<double> x;
        std::vector<int> spline, easeIn, easeOut;
    };
    const Case cases[] = {
        {"replace at 10 keeps ease and spline", 10, {10, 20}, {7, 2}, {1, 0}, {30, 50}, {40, 60}},
        {"append after the last", 30, {10, 20, 30}, {1, 2, 7}, {1, 0, 0}, {30, 50, 0}, {40, 60, 0}},
        {"insert before the first moves all up", 5, {5, 10, 20}, {7, 1, 2}, {0, 1, 0}, {0, 30, 50}, {0, 40, 60}},
        {"insert between takes the spline before it", 15, {10, 15, 20}, {1, 7, 2}, {1, 1, 0}, {30, 0, 50}, {40, 0, 60}},
    };
    for (const Case& c : cases) {
        SetUp();
        const int n = Mesh(), r = n - 1;
        PlaceReference(n, {0, 0, 0});
        for (int frame : {10, 20}) {
            CurrentFrame = frame;
            PlaceFrame(n, {frame / 10.0, 0, 0});
            SetKeyAtCurrentFrame(n, 1, true);
        }
        KeyAcceleration(1, r, 0, 0) = 30, KeyAcceleration(1, r, 0, 1) = 40, KeyBsplineOn(1, r) = 1;
        KeyAcceleration(2, r, 0, 0) = 50, KeyAcceleration(2, r, 0, 1) = 60;
        CurrentFrame = c.frame;
        PlaceFrame(n, {7, 0, 0});
        SetKeyAtCurrentFrame(n, 1, true);
        ASSERT_EQ(TrackKeyCount(r, 0), static_cast<int>(c.frames.size())) << c.name;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const int k = static_cast<int>(i) + 1;
            EXPECT_EQ(KeyFrame(k, r, 0), c.frames[i]) << c.name << " key " << k;
            EXPECT_EQ(KeyPosition(k, r, 0), c.x[i]) << c.name << " key " << k;
            EXPECT_EQ(KeyBsplineOn(k, r), c.spline[i]) << c.name << " key " << k;
            EXPECT_EQ(KeyAcceleration(k, r, 0, 0), c.easeIn[i]) << c.name << " key " << k;
            EXPECT_EQ(KeyAcceleration(k, r, 0, 1), c.easeOut[i]) << c.name << " key " << k;
        }
        EXPECT_EQ(TrackKeyCount(r, 1), 0) << c.name << ": only the position track was asked for";
    }
}

// Keys lie at the animation's frames: a change at a frame below 0 or past 9999 (which no frame
// command reaches) records nothing, and the rest key keeps slot 0 and frame 0.
TEST_F(KeyRecordingTest, NoKeyIsRecordedOutsideTheAnimationsFrames) {
    for (int frame : {-1, -5, 10000}) {
        SCOPED_TRACE(frame);
        SetUp();
        const int n = Mesh(), r = n - 1;
        PlaceReference(n, {0, 0, 0});
        PlaceFrame(n, {1, 0, 0});
        CurrentFrame = 0;
        SetKeyAtCurrentFrame(n, 1, true);
        CurrentFrame = 10;
        PlaceFrame(n, {2, 0, 0});
        SetKeyAtCurrentFrame(n, 1, true);
        CurrentFrame = frame;
        PlaceFrame(n, {7, 0, 0});
        SetKeyAtCurrentFrame(n, 1 | 4, true);
        EXPECT_EQ(TrackKeyCount(r, 0), 1);
        EXPECT_EQ(TrackKeyCount(r, 2), 0);
        EXPECT_EQ(KeyFrame(0, r, 0), 0);
        EXPECT_EQ(KeyPosition(0, r, 0), 1);
        EXPECT_EQ(KeyFrame(1, r, 0), 10);
        EXPECT_EQ(KeyPosition(1, r, 0), 2);
    }
}

TEST_F(KeyRecordingTest, AtFrameOneTheLightValuesAndTheirRestKeyStayEqual) {
    const int l = Light(2), r = l - 1;
    PlaceReference(l, {0, 0, 0});
    PlaceFrame(l, {0, 0, 0});
    ResetObjectTracks(l);
    LightRecord& light = LightRecordTable[l];

    // A colour edit at frame 1 writes key 1 and copies it into the rest key.
    CurrentFrame = 1;
    light.ColorR = 1, light.ColorG = 0, light.ColorB = 0;
    PlaceFrame(l, {5, 0, 0});
    SetKeyAtCurrentFrame(l, 1 | 8, true);
    EXPECT_EQ(KeyFrame(1, r, 3), 1);
    EXPECT_EQ(KeyLightColors(1, r, 0), 255u);
    EXPECT_EQ(KeyLightColors(0, r, 0), 255u);
    EXPECT_EQ(KeyPosition(1, r, 0), 5);
    EXPECT_EQ(KeyPosition(0, r, 0), 0) << "position has no such coupling";

    // At frame 0 the rest key is written and copied into the key at frame 1.
    CurrentFrame = 0;
    light.ColorR = 0, light.ColorG = 1;
    PlaceFrame(l, {-3, 0, 0});
    SetKeyAtCurrentFrame(l, 1 | 8, true);
    EXPECT_EQ(KeyLightColors(0, r, 0), 255u * 256);
    EXPECT_EQ(KeyLightColors(1, r, 0), 255u * 256);
    EXPECT_EQ(TrackKeyCount(r, 3), 1);
    EXPECT_EQ(KeyPosition(0, r, 0), -3);
    EXPECT_EQ(KeyPosition(1, r, 0), 5) << "position has no such coupling";
}

// With the position forced, a change at frame 10 keys the position as well, unless the light or
// material editor is recording its own track.
TEST_F(KeyRecordingTest, TheLightAndMaterialEditorsKeyOnlyTheirOwnTrack) {
    struct Case {
        const char* name;
        int dialog;
        int mask;  // 8 the light's values, 64 the material
        bool positionKeyed;
    };
    const Case cases[] = {
        {"no editor open", 0, 8, true},
        {"the light editor", OwnerLightEditor, 8, false},
        {"the background editor", OwnerBackgroundEditor, 8, true},
        {"the material editor", OwnerMaterialEditor, 64, false},
        {"the material editor, a light key", OwnerMaterialEditor, 8, true},
        {"the light editor, a material key", OwnerLightEditor, 64, true},
    };
    for (const Case& c : cases) {
        SetUp();
        // A mesh that is an area light keys its position, its light values (3) and its material (6).
        const int n = Mesh(), r = n - 1;
        ObjectRecordTable[n].AreaLight = 1;
        PlaceReference(n, {0, 0, 0});
        PlaceFrame(n, {0, 0, 0});
        ForceTracks = 1;
        Win4DialogId = static_cast<std::int16_t>(c.dialog);
        CurrentFrame = 10;
        SetKeyAtCurrentFrame(n, c.mask, true);
        EXPECT_EQ(TrackKeyCount(r, 0), c.positionKeyed ? 1 : 0) << c.name;
        EXPECT_EQ(TrackKeyCount(r, c.mask == 8 ? 3 : 6), 1) << c.name << ": the editor's own track";
    }
}

TEST_F(KeyRecordingTest, ANewOnOffKeySwitchesAtItsFrameAndInvertsTheLaterKeys) {
    const int n = Mesh(), r = n - 1;
    for (int frame : {10, 20}) {
        CurrentFrame = frame;
        SetKeyAtCurrentFrame(n, 16, true);
    }
    // Rest key on, off from 10, on again from 20.
    ASSERT_EQ(TrackKeyCount(r, 4), 2);
    EXPECT_EQ(KeyOff(0, r), 1);
    EXPECT_EQ(KeyOff(1, r), 0);
    EXPECT_EQ(KeyOff(2, r), 1);

    CurrentFrame = 5;
    SetKeyAtCurrentFrame(n, 16, true);
    const int frames[4] = {0, 5, 10, 20}, states[4] = {1, 0, 1, 0};
    for (int i = 0; i < 2; ++i) {  // a second call at frame 5 changes nothing
        ASSERT_EQ(TrackKeyCount(r, 4), 3);
        for (int k = 0; k <= 3; ++k) {
            EXPECT_EQ(KeyFrame(k, r, 4), frames[k]) << k;
            EXPECT_EQ(KeyOff(k, r), states[k]) << k;
        }
        SetKeyAtCurrentFrame(n, 16, true);
    }
}

// A rotation key that no rotation made (a dependent object, or a forced track) inserted before
// a later key takes a share of the later key's turn in proportion to the frames; a span from
// the rest key starts at frame 1.
TEST_F(KeyRecordingTest, ARotationKeyGoingInBeforeALaterOneSharesItsTurn) {
    struct Case {
        const char* name;
        std::initializer_list<int> keys;  // frames of keys 1..; the last one turns by 2 about z
        int frame;
        int32_t mask;
        bool explicitKey;
        int slot;
        double angle, laterAngle;
    };
    const Case cases[] = {
        {"between keys at 1 and 21", {1, 21}, 11, 2, false, 2, 1.0, 1.0},
        {"a quarter of the way from 1 to 21", {1, 21}, 6, 2, false, 2, 0.5, 1.5},
        {"as key 1 before a key at 21", {21}, 11, 2, false, 1, 1.0, 1.0},
        {"as key 1, a quarter of the way", {21}, 6, 2, false, 1, 0.5, 1.5},
        {"at frame 1", {21}, 1, 2, false, 1, 0.0, 2.0},
        {"a forced rotation of the changed object", {21}, 11, 1, true, 1, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SetUp();
        const int n = Mesh(), r = n - 1;
        PlaceReference(n, {0, 0, 0});
        PlaceFrame(n, {0, 0, 0});
        ResetObjectTracks(n);
        SetKeyFrames(n, 1, c.keys);
        const int last = TrackKeyCount(r, 1);
        for (int k = 1; k <= last; ++k)
            for (int row = 0; row < 3; ++row) SetRotationRow(n, k, row, RotationRow(n, 0, row));
        SetRotationRow(n, last, 3, {0, 0, 1});
        KeyRotationAngle(last, r) = 2;
        ForceTracks = c.mask == 1 ? 2 : 0;
        CurrentFrame = c.frame;
        SetKeyAtCurrentFrame(n, c.mask, c.explicitKey);
        ASSERT_EQ(TrackKeyCount(r, 1), last + 1) << c.name;
        EXPECT_EQ(KeyFrame(c.slot, r, 1), c.frame) << c.name;
        EXPECT_NEAR(KeyRotationAngle(c.slot, r), c.angle, 1e-12) << c.name;
        EXPECT_NEAR(KeyRotationAngle(c.slot + 1, r), c.laterAngle, 1e-12) << c.name;
        ExpectVec(RotationRow(n, c.slot, 3), {0, 0, 1}, 0, c.name);
    }
}

TEST_F(KeyRecordingTest, AnExistingRotationKeyIsCapturedAgainOnlyByAnExplicitRotation) {
    const int n = Mesh(), r = n - 1;
    PlaceReference(n, {0, 0, 0});
    PlaceFrame(n, {0, 0, 0});
    ResetObjectTracks(n);
    SetKeyFrames(n, 1, {10});
    SetKeyFrames(n, 0, {10});
    SetRotationRow(n, 1, 0, {3, 0, 0});
    SetRotationRow(n, 1, 3, {1, 0, 0});
    KeyRotationAngle(1, r) = 0.7;
    CurrentFrame = 10;
    PlaceFrame(n, {4, 5, 6}, 90);

    // Keyed along with a changed object: the rotation key stays, the position follows.
    SetKeyAtCurrentFrame(n, 3, false);
    ExpectVec(RotationRow(n, 1, 0), {3, 0, 0}, 0, "X axis kept");
    EXPECT_EQ(KeyRotationAngle(1, r), 0.7);
    ExpectVec(Position(n, 1), {4, 5, 6}, 1e-12, "position captured");

    // The rotate tool applying a typed axis and angle: the axes follow, axis and angle stay.
    RotationKeyAxisEdited = true;
    SetKeyAtCurrentFrame(n, 2, true);
    ExpectVec(RotationRow(n, 1, 0), {0, 2, 0}, 1e-12, "X axis captured");
    ExpectVec(RotationRow(n, 1, 1), {-2, 0, 0}, 1e-12, "Y axis captured");
    ExpectVec(RotationRow(n, 1, 3), {1, 0, 0}, 0, "rotation axis kept");
    EXPECT_EQ(KeyRotationAngle(1, r), 0.7);
}

// The turn from one key to the next is the one that takes the earlier key's axes onto the
// later key's: a quarter turn about z taking X onto Y has angle pi / 2 about X x Y reversed,
// (0, 0, -1), as the axis matching reports a turn from b onto a about a x b.
TEST_F(KeyRecordingTest, ANewRotationKeyStoresTheTurnFromTheKeyBefore) {
    const double quarter = std::numbers::pi / 2;
    const int n = Mesh(), r = n - 1;
    PlaceReference(n, {0, 0, 0});
    PlaceFrame(n, {0, 0, 0});
    ResetObjectTracks(n);
    CurrentFrame = 20;
    PlaceFrame(n, {0, 0, 0}, 180);
    SetKeyAtCurrentFrame(n, 2, true);
    EXPECT_NEAR(KeyRotationAngle(1, r), std::numbers::pi, 1e-9);

    // A quarter turn recorded at frame 10 goes in before the half turn at 20, which then turns
    // on from it by a quarter.
    CurrentFrame = 10;
    PlaceFrame(n, {0, 0, 0}, 90);
    SetKeyAtCurrentFrame(n, 2, true);
    ASSERT_EQ(TrackKeyCount(r, 1), 2);
    for (int k : {1, 2}) {
        EXPECT_NEAR(KeyRotationAngle(k, r), quarter, 1e-9) << k;
        ExpectVec(RotationRow(n, k, 3), {0, 0, -1}, 1e-9, "rotation axis");
    }
    ExpectVec(RotationRow(n, 1, 0), {0, 2, 0}, 1e-12, "X axis of the new key");
}

// Reference frame turned by 90 degrees about z: a frame's x is the world's y and its y the
// world's -x. Keys at frames 10 and 20 (and 30); the change is recorded at frame 10.
TEST_F(KeyRecordingTest, CaptureOptionsCarryTheLaterKeysAlong) {
    const int n = Mesh(), r = n - 1;
    PlaceReference(n, {0, 0, 0}, 90);
    PlaceFrame(n, {0, 0, 0});
    ResetObjectTracks(n);
    for (int t : {0, 1, 2}) SetKeyFrames(n, t, {10, 20, 30});
    for (int k = 1; k <= 3; ++k) {
        KeyPosition(k, r, 0) = 3, KeyPosition(k, r, 1) = KeyPosition(k, r, 2) = 0;
        for (int row = 0; row < 3; ++row) SetRotationRow(n, k, row, RotationRow(n, 0, row));
        for (int a = 0; a < 3; ++a) KeyScale(k, r, a) = 4 + 2 * a;
    }
    SetRotationRow(n, 3, 3, {1, 0, 0});
    KeyRotationAngle(3, r) = 0.4;
    CurrentFrame = 10;

    // Bit 0: the move (5, 0, 0) in the world is (0, -5, 0) in the reference frame.
    KeyCaptureOptions = 1;
    MoveDeltaX = 5;
    SetKeyAtCurrentFrame(n, 1, true);
    ExpectVec(Position(n, 2), {3, -5, 0}, 1e-12, "bit 0, key 2");
    ExpectVec(Position(n, 3), {3, -5, 0}, 1e-12, "bit 0, key 3");

    // Bit 2: the later lengths are scaled.
    KeyCaptureOptions = 4;
    ScaleFactorX = 2, ScaleFactorY = 3, ScaleFactorZ = 0.5;
    SetKeyAtCurrentFrame(n, 4, true);
    EXPECT_EQ(KeyScale(2, r, 0), 8);
    EXPECT_EQ(KeyScale(2, r, 1), 18);
    EXPECT_EQ(KeyScale(2, r, 2), 4);
    EXPECT_EQ(KeyScale(1, r, 0), 2) << "key 1 holds the present lengths";

    // Bit 1: the object and every later key turn by a quarter about z around (1, 0, 0). Key 2's
    // position (3, -5, 0) is the world point (5, 3, 0); turned it is (-2, 4, 0), which is
    // (4, 2, 0) in the reference frame.
    KeyCaptureOptions = 2;
    PivotX = 1;
    CacheTurnAboutZ(90);
    PlaceFrame(n, {0, 0, 0}, 90);
    SetKeyAtCurrentFrame(n, 2, true);
    ExpectVec(Position(n, 2), {4, 2, 0}, 1e-9, "bit 1, key 2");
    // The world X axis turned onto +Y is the frame's +x.
    ExpectVec(RotationRow(n, 2, 0), {2, 0, 0}, 1e-9, "bit 1, key 2's X axis");
    ExpectVec(RotationRow(n, 3, 3), {0, 1, 0}, 1e-9, "bit 1, key 3's rotation axis");
    EXPECT_EQ(KeyRotationAngle(3, r), 0.4);
    // Key 2 turned with key 1, so no turn leads from one to the other.
    EXPECT_NEAR(KeyRotationAngle(2, r), 0, 1e-9);
}

TEST_F(KeyRecordingTest, KeysStoreColoursAsBytesAndFactorsAsPercents) {
    const int n = Mesh(), r = n - 1;
    MaterialColor1R[n] = 0.33;
    SurfaceRecordTable[n].Density = 1.25f;
    HaloRecordTable[n].Radius = 200;
    HaloRecordTable[n].ColorB = 1;
    CurrentFrame = 3;
    SetKeyAtCurrentFrame(n, 64, true);
    struct Case {
        const char* name;
        int got, want;
    };
    const Case cases[] = {
        {"colour 0.33 as byte 84", KeyMaterialBytes(1, r, 0), 84},
        {"halo radius as its own value", KeyMaterialBytes(1, r, 11), 200},
        {"halo blue", KeyMaterialBytes(1, r, 14), 255},
        {"density 1.25 as percent 125", KeyMaterialPercents(1, r, 0), 125},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// A key inserted before two background keys moves all their values up, also the map bytes past
// the map's entries and the cloud layers past the last one in use.
TEST_F(KeyRecordingTest, AnInsertedBackgroundKeyMovesEveryValueOfTheLaterKeys) {
    CreateBackgroundObject();
    const int b = BackgroundObject;
    CloudLayerLast = 0;
    SetKeyFrames(b, 3, {10, 20});
    for (int k = 1; k <= 2; ++k) {
        for (int c = 0; c < 36; ++c) KeyBackgroundValues(k, c) = 100 * k + c;
        for (int i = 0; i < 120; ++i) KeyBackgroundColorMap(k, i) = static_cast<std::uint8_t>(k + i);
        for (int layer = 0; layer < 10; ++layer)
            for (int c = 0; c < 12; ++c) KeyCloudLayers(k, layer, c) = 1000 * k + 12 * layer + c;
    }
    CurrentFrame = 5;
    SetKeyAtCurrentFrame(b, 8, true);
    ASSERT_EQ(TrackKeyCount(b - 1, 3), 3);
    for (int k = 2; k <= 3; ++k) {
        const int old = k - 1;
        EXPECT_EQ(KeyFrame(k, b - 1, 3), 10 * old);
        for (int c = 0; c < 36; ++c) EXPECT_EQ(KeyBackgroundValues(k, c), 100 * old + c) << k << " value " << c;
        for (int i = 0; i < 120; ++i) EXPECT_EQ(KeyBackgroundColorMap(k, i), old + i) << k << " map byte " << i;
        for (int layer = 0; layer < 10; ++layer)
            for (int c = 0; c < 12; ++c)
                EXPECT_EQ(KeyCloudLayers(k, layer, c), 1000 * old + 12 * layer + c) << k << " layer " << layer;
    }
}

}  // namespace
}  // namespace key_scene
