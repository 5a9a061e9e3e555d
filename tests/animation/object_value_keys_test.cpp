// Area-light, deformer, joint-angle and material keys at a frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "animation/animation_state.h"
#include "animation/key_capture.h"
#include "animation/key_ease.h"
#include "animation/object_value_keys.h"
#include "key_scene.h"
#include "model/object_columns.h"

namespace {

// These numbers go to FindKeySpan and SetKeyFrames as the track index, and Run picks the
// interpolator by them, so they must match the numbering the animation code uses.
constexpr int JointTrack = 1, ValueTrack = 3, DeformTrack = 5, MaterialTrack = 6;

// A mesh with one key at frame 11 on the track under test; the rest key stands for frame 1, so
// frame 6 lies half-way and frame 4 three tenths of the way (no ease).
class ValueKeysTest : public key_scene::KeyScene {
protected:
    // The base set-up runs before Mesh() adds an object to the scene. The area-light flag is set
    // on the mesh because its track 3 is tested here through InterpolateAreaLightKeys.
    void SetUp() override {
        KeyScene::SetUp();
        n = Mesh(), r = n - 1;
        ObjectRecordTable[n].AreaLight = 1;
        ResetObjectTracks(n);
    }
    // Brings track t to `frame` through the interpolator, with the key span the evaluation finds.
    void Run(int t, int frame) {
        // FindKeySpan is not given a frame, so CurrentFrame has to be set before the span is
        // looked up, or the span would belong to the frame of the previous run.
        CurrentFrame = frame;
        const KeySpan s = FindKeySpan(n, t);
        switch (t) {
            case JointTrack:
                InterpolateJointAngleKeys(n, s.earlier, s.later);
                break;
            case ValueTrack:
                InterpolateAreaLightKeys(n, s.earlier, s.later);
                break;
            case DeformTrack:
                InterpolateDeformerKeys(n, s.earlier, s.later);
                break;
            // Material is the fallthrough case: a track number other than 1, 3 or 5 ends up here,
            // so a new track needs its own case above.
            default:
                InterpolateMaterialKeys(n, s.earlier, s.later);
                break;
        }
    }
    // Live values are indexed by the object number n, key tables by the row r = n - 1. Mixing the
    // two reads or writes the neighbouring object's data.
    int n = 0, r = 0;
};

// Each case writes keys for the same mesh, runs one track at one frame and checks the live values.
// The lambdas capture nothing and get the row or the object number as an argument, which hides the
// fixture member of the same name.
TEST_F(ValueKeysTest, ValuesMoveByTheirOwnRules) {
    struct Case {
        const char* name;
        int track;
        std::function<void(int r)> keys;  // key 0 and key 1 (at frame 11) of object row r
        int frame;
        std::function<void(int n)> expect;
    };
    const Case cases[] = {
        {"area light colour unrounded, range by whole steps", ValueTrack,
         [](int r) {
             // Red goes from 255 to 0 and blue from 0 to 255, so both are 127.5 / 255 = 0.5 at
             // frame 6. Rounding back to a byte first would give 128 / 255, about 0.502, and fail.
             KeyLightColors(0, r, 0) = PackKeyColor(255, 0, 0), KeyLightColors(1, r, 0) = PackKeyColor(0, 0, 255);
             // The range shares the unsigned colour table, in column 2. A negative range is
             // therefore stored through a cast, as in the next case, and must come back signed:
             // -20 plus three tenths of 30 is -11.
             KeyLightColors(0, r, 2) = 100, KeyLightColors(1, r, 2) = 200;
         },
         6,
         [](int n) {
             const LightRecord& l = LightRecordTable[n];
             EXPECT_FLOAT_EQ(l.ColorR, 0.5f);
             EXPECT_FLOAT_EQ(l.ColorG, 0.0f);
             EXPECT_FLOAT_EQ(l.ColorB, 0.5f);
             EXPECT_EQ(l.MaxDistance, 150);
         }},
        {"area light range at three tenths", ValueTrack,
         [](int r) { KeyLightColors(0, r, 2) = static_cast<std::uint32_t>(-20), KeyLightColors(1, r, 2) = 10; }, 4,
         [](int n) { EXPECT_EQ(LightRecordTable[n].MaxDistance, -11) << "-20 + 9"; }},
        {"twist straight through 180", DeformTrack,
         [](int r) {
             KeyDeformData(0, r, 0) = 1, KeyDeformData(1, r, 0) = 3;
             // The twist is a plain number, not a wrapped angle: half-way from 350 to 10 is 180.
             // The short way round would give 0.
             KeyDeformData(0, r, 1) = 350, KeyDeformData(1, r, 1) = 10;
             KeyDeformData(0, r, 2) = -4, KeyDeformData(1, r, 2) = 0;
         },
         6,
         [](int n) {
             EXPECT_FLOAT_EQ(DeformerRecordTable[n].BendScale, 2);
             EXPECT_FLOAT_EQ(DeformerRecordTable[n].TwistAngle, 180);
             EXPECT_FLOAT_EQ(DeformerRecordTable[n].CurveScale, -2);
         }},
        {"joint angles straight through 0", JointTrack,
         [](int r) {
             // Half-way from -170 to 170 is 0, while the short way round would pass through 180.
             // Column 2 checks the same for whole turns: 720 to 0 gives 360.
             KeyKinematicData(0, r, 0) = -170, KeyKinematicData(1, r, 0) = 170;
             KeyKinematicData(0, r, 1) = 10, KeyKinematicData(1, r, 1) = 20;
             KeyKinematicData(0, r, 2) = 720, KeyKinematicData(1, r, 2) = 0;
         },
         6,
         [](int n) {
             EXPECT_DOUBLE_EQ(JointAngles(n, 0), 0);
             EXPECT_DOUBLE_EQ(JointAngles(n, 1), 15);
             EXPECT_DOUBLE_EQ(JointAngles(n, 2), 360) << "no folding through 360";
         }},
        {"halo radius a whole number", MaterialTrack,
         [](int r) { KeyMaterialBytes(0, r, 11) = 10, KeyMaterialBytes(1, r, 11) = 20; }, 4,
         [](int n) { EXPECT_EQ(HaloRecordTable[n].Radius, 13); }},
        {"density from percentages", MaterialTrack,
         [](int r) { KeyMaterialPercents(0, r, 0) = 100, KeyMaterialPercents(1, r, 0) = 150; }, 6,
         [](int n) { EXPECT_FLOAT_EQ(SurfaceRecordTable[n].Density, 1.25f); }},
        {"colour bytes 0 and 255 half-way", MaterialTrack,
         [](int r) { KeyMaterialBytes(0, r, 0) = 0, KeyMaterialBytes(1, r, 0) = 255; }, 6,
         [](int n) { EXPECT_DOUBLE_EQ(MaterialColor1R[n], 0.5); }},
        {"a keyed colour of 84 on its key's frame", MaterialTrack,
         [](int r) { KeyMaterialBytes(0, r, 1) = 0, KeyMaterialBytes(1, r, 1) = 84; }, 11,
         [](int n) { EXPECT_DOUBLE_EQ(MaterialColor1G[n], 84 / 255.0); }},
        {"a keyed colour of 84 after the last key", MaterialTrack,
         [](int r) { KeyMaterialBytes(0, r, 1) = 0, KeyMaterialBytes(1, r, 1) = 84; }, 40,
         [](int n) { EXPECT_DOUBLE_EQ(MaterialColor1G[n], 84 / 255.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one mesh, so its tracks are reset before each case sets its own key
        // frame and values.
        ResetObjectTracks(n);
        SetKeyFrames(n, c.track, {11});
        c.keys(r);
        Run(c.track, c.frame);
        c.expect(n);
    }
}

// Without keys every frame shows the rest key.
TEST_F(ValueKeysTest, ATrackWithoutKeysShowsItsRestKey) {
    KeyDeformData(0, r, 1) = 33;
    KeyKinematicData(0, r, 2) = -5;
    KeyLightColors(0, r, 0) = PackKeyColor(0, 51, 0);
    // Byte 40 is 19 + 11 * 1 + 10, the patch blend of layer 1, and 102 / 255 = 0.4. Percentage 7
    // is 3 + 2 * 2, the slope angle of layer 2, and 250 / 100 = 2.5.
    KeyMaterialBytes(0, r, 40) = 102;
    KeyMaterialPercents(0, r, 7) = 250;
    for (int t : {JointTrack, ValueTrack, DeformTrack, MaterialTrack}) Run(t, 57);
    EXPECT_FLOAT_EQ(DeformerRecordTable[n].TwistAngle, 33);
    EXPECT_DOUBLE_EQ(JointAngles(n, 2), -5);
    EXPECT_FLOAT_EQ(LightRecordTable[n].ColorG, 0.2f);
    EXPECT_FLOAT_EQ(LandscapeLayerTable(n, 1).PatchBlend, 0.4f);
    EXPECT_FLOAT_EQ(LandscapeLayerTable(n, 2).SlopeAngle, 2.5f);
}

// Every key byte and percentage lands in its own material value: key 1 holds byte i = i + 1 and
// percentage i = 10 (i + 1); on key 1's frame each value is its byte / 255 or percentage / 100.
TEST_F(ValueKeysTest, EveryMaterialByteAndPercentageHasItsOwnTarget) {
    SetKeyFrames(n, MaterialTrack, {11});
    // The 52 bytes are 19 for the surface, halo and colours plus 11 for each of three layers; the
    // 8 percentages are 2 plus 2 for each layer. As no two bytes and no two percentages are equal,
    // a swapped target shows up.
    for (int i = 0; i < 52; ++i) KeyMaterialBytes(1, r, i) = static_cast<std::uint8_t>(i + 1);
    for (int i = 0; i < 8; ++i) KeyMaterialPercents(1, r, i) = static_cast<std::int16_t>(10 * (i + 1));
    Run(MaterialTrack, 11);
    const SurfaceRecord& s = SurfaceRecordTable[n];
    const HaloRecord& h = HaloRecordTable[n];
    // The position in this array is the byte's index in the key. The -1 at 11 only holds the place
    // of the halo radius, which is not divided by 255 and is checked after the loop.
    const double front[19] = {MaterialColor1R[n], MaterialColor1G[n], MaterialColor1B[n], s.SpecularR,
                              s.SpecularG,        s.SpecularB,        s.Reflection,       s.Shininess,
                              s.Roughness,        s.Transparency,     s.Gleaming,         -1,
                              h.ColorR,           h.ColorG,           h.ColorB,           MaterialColor2R[n],
                              MaterialColor2G[n], MaterialColor2B[n], s.BumpNoise};
    for (int i = 0; i < 19; ++i) {
        if (i == 11) continue;
        EXPECT_NEAR(front[i], (i + 1) / 255.0, 1e-7) << "byte " << i;
    }
    EXPECT_EQ(h.Radius, 12) << "byte 11 as the radius itself";
    for (int layer = 0; layer < 3; ++layer) {
        const LandscapeLayerRecord& l = LandscapeLayerTable(n, layer);
        // Layer bytes start at 19 + 11 * layer, so layer 1 takes bytes 30 to 40, in the order
        // listed here.
        const double bytes[11] = {l.Color1R,     l.Color1G,    l.Color1B,      l.Color2R,    l.Color2G,   l.Color2B,
                                  l.HeightBlend, l.AngleBlend, l.NoiseDistort, l.Patchiness, l.PatchBlend};
        for (int i = 0; i < 11; ++i)
            EXPECT_NEAR(bytes[i], (19 + 11 * layer + i + 1) / 255.0, 1e-7) << "layer " << layer << " value " << i;
        // Height is percentage 2 + 2 * layer and slope angle the one after it. For layer 1 these
        // are indices 4 and 5, holding 50 and 60, which gives 0.5 and 0.6.
        EXPECT_DOUBLE_EQ(l.Height, (2 + 2 * layer + 1) / 10.0) << "layer " << layer;
        EXPECT_FLOAT_EQ(l.SlopeAngle, static_cast<float>((3 + 2 * layer + 1) / 10.0)) << "layer " << layer;
    }
    EXPECT_FLOAT_EQ(s.Density, 0.1f);
    EXPECT_FLOAT_EQ(s.BumpScale, 0.2f);
}

// A change of byte 40 moves layer 1's patch blend and nothing else; the values the track does
// not key keep whatever they held.
TEST_F(ValueKeysTest, AMaterialKeyMovesOnlyItsOwnValues) {
    SetKeyFrames(n, MaterialTrack, {11});
    // Both keys are zeroed first, so that every keyed value except byte 40 moves from 0 to 0.
    for (int k = 0; k <= 1; ++k) {
        for (int i = 0; i < 52; ++i) KeyMaterialBytes(k, r, i) = 0;
        for (int i = 0; i < 8; ++i) KeyMaterialPercents(k, r, i) = 0;
    }
    KeyMaterialBytes(1, r, 40) = 255;
    for (int layer = 0; layer < 3; ++layer) {
        LandscapeLayerRecord& l = LandscapeLayerTable(n, layer);
        l.On = 1, l.RandomScale = 7, l.ColorMixScale = 8, l.NoiseDistortScale = 9, l.NoiseDistortX = 10;
        // The start value 0.75 differs from both expected results, 0.5 and 0, so the checks pass
        // only if the interpolator really writes these fields.
        l.PatchBlend = l.Patchiness = 0.75f;
    }
    // These fields have no key byte or percentage. Their nonzero values would reveal an
    // interpolator that cleared or overwrote the whole record.
    SurfaceRecordTable[n].BumpDistance = 3, SurfaceRecordTable[n].FireScale = 4, SurfaceRecordTable[n].GleamOn = 1;
    HaloRecordTable[n].On = 1, HaloRecordTable[n].Overlay = 1;
    TextureScale[n] = 6;
    Run(MaterialTrack, 6);
    for (int layer = 0; layer < 3; ++layer) {
        const LandscapeLayerRecord& l = LandscapeLayerTable(n, layer);
        EXPECT_FLOAT_EQ(l.PatchBlend, layer == 1 ? 0.5f : 0.0f) << "layer " << layer;
        EXPECT_FLOAT_EQ(l.Patchiness, 0.0f) << "layer " << layer;
        EXPECT_EQ(l.On, 1);
        EXPECT_FLOAT_EQ(l.RandomScale, 7);
        EXPECT_FLOAT_EQ(l.ColorMixScale, 8);
        EXPECT_FLOAT_EQ(l.NoiseDistortScale, 9);
        EXPECT_FLOAT_EQ(l.NoiseDistortX, 10);
    }
    EXPECT_FLOAT_EQ(SurfaceRecordTable[n].BumpDistance, 3);
    EXPECT_FLOAT_EQ(SurfaceRecordTable[n].FireScale, 4);
    EXPECT_EQ(SurfaceRecordTable[n].GleamOn, 1);
    EXPECT_EQ(HaloRecordTable[n].On, 1);
    EXPECT_EQ(HaloRecordTable[n].Overlay, 1);
    EXPECT_DOUBLE_EQ(TextureScale[n], 6);
}

// Seventy meshes, keyed after the key tables grew for them, each with colour, second colour and
// density keys of its own: the evaluation of the scene half-way to their keys gives every mesh
// the middle of its own values.
TEST_F(ValueKeysTest, AFullEvaluationGivesEveryObjectItsOwnMaterialKeys) {
    struct Keyed {
        int n;
        // Each pair holds the value at key 0 and at key 1.
        int colour[2], second[2], density[2];
    };
    std::vector<Keyed> meshes;
    for (int i = 0; i < 70; ++i) {
        // The fixture's own mesh is the first of the seventy.
        const int m = i == 0 ? n : Mesh();
        ResetObjectTracks(m);
        // The second colours always add up to 255 and the densities to 140, so their middles are
        // 0.5 and 0.7 for every mesh; the first colour's middle changes with i. From i = 41 on the
        // density of key 1 is negative, so its table must stay signed.
        const Keyed k{m, {i * 3 % 256, (i * 7 + 40) % 256}, {255 - i, i}, {100 + i, 40 - i}};
        meshes.push_back(k);
    }
    // An ASSERT rather than an EXPECT: without the larger capacity the test ends here, before keys
    // are written to rows of seventy meshes.
    ASSERT_GT(KeyObjectCapacity, 49);
    for (const Keyed& k : meshes) {
        SetKeyFrames(k.n, MaterialTrack, {11});
        for (int key = 0; key < 2; ++key) {
            KeyMaterialBytes(key, k.n - 1, 0) = static_cast<std::uint8_t>(k.colour[key]);
            KeyMaterialBytes(key, k.n - 1, 15) = static_cast<std::uint8_t>(k.second[key]);
            KeyMaterialPercents(key, k.n - 1, 0) = static_cast<std::int16_t>(k.density[key]);
        }
    }
    CurrentFrame = 6;
    // Unlike the tests above, this one does not call Run: the evaluation finds the spans and calls
    // the interpolators by itself, for the whole scene.
    EvaluateAnimation();
    for (const Keyed& k : meshes) {
        SCOPED_TRACE("object " + std::to_string(k.n));
        EXPECT_DOUBLE_EQ(MaterialColor1R[k.n], (k.colour[0] + k.colour[1]) / 2.0 / 255);
        EXPECT_DOUBLE_EQ(MaterialColor2R[k.n], (k.second[0] + k.second[1]) / 2.0 / 255);
        // Dividing by 200 takes the mean of the two keys and turns the percentage into a factor in
        // one step.
        EXPECT_FLOAT_EQ(SurfaceRecordTable[k.n].Density, static_cast<float>((k.density[0] + k.density[1]) / 200.0));
    }
}

}  // namespace
