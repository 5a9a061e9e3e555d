// A light's keyed values between two keys of its track 3.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "animation/key_capture.h"
#include "animation/key_ease.h"
#include "animation/light_keys.h"
#include "key_scene.h"
#include "model/object_columns.h"
#include "ui/vector_angles.h"

namespace {

using key_scene::ExpectVec;
using key_scene::Vec;

struct LightKey {
    int color[3], halo[3];
    std::int32_t range;
    double angles[3], scale;
    std::int16_t shape[7];  // halo radius, star size, ring radius, ring width, spots size, star angle, radius
    std::uint8_t flags[3];  // star width, lens-flare intensity, spot intensity
};

// Key 1 at frame 3: frame 2 lies half-way between the rest key and key 1.
class LightKeysTest : public key_scene::KeyScene {
protected:
    void Store(int n, int k, const LightKey& v) {
        const int r = n - 1;
        KeyLightColors(k, r, 0) = PackKeyColor(v.color[0], v.color[1], v.color[2]);
        KeyLightColors(k, r, 1) = PackKeyColor(v.halo[0], v.halo[1], v.halo[2]);
        KeyLightColors(k, r, 2) = static_cast<std::uint32_t>(v.range);
        for (int i = 0; i < 3; ++i) KeyLightValues(k, r, i) = v.angles[i];
        KeyLightValues(k, r, 3) = v.scale;
        for (int i = 0; i < 7; ++i) KeyLightShape(k, r, i) = v.shape[i];
        for (int i = 0; i < 3; ++i) KeyLightFlags(k, r, i) = v.flags[i];
    }
    // Object n's light at CurrentFrame, through the span the evaluation finds.
    void Interpolate(int n) {
        const KeySpan s = FindKeySpan(n, 3);
        InterpolateLightKeys(n, s.earlier, s.later);
    }
    void LiveAngles(int n, double a1, double a2, double spot) {
        LightDirectionAngle1[n] = a1, LightDirectionAngle2[n] = a2, SpotAngle[n] = spot;
        for (int a = 0; a < 3; ++a) LightDirectionVector(n, a) = 7 + a;
    }
    static Vec Direction(int n) {
        return {LightDirectionVector(n, 0), LightDirectionVector(n, 1), LightDirectionVector(n, 2)};
    }
    // The unit direction of the angles: turned about z by a1, then about y by -a2.
    static Vec DirectionOf(double a1, double a2) {
        const double e = a1 * DegreesToRadians, z = a2 * DegreesToRadians;
        return {std::cos(e) * std::cos(z), std::sin(e), std::cos(e) * std::sin(z)};
    }

    const LightKey rest{{0, 10, 255}, {255, 0, 100}, 100, {170, 10, 170}, 1, {10, 20, 30, 40, 50, 350, 70},
                        {10, 20, 30}};
    const LightKey later{{255, 20, 0}, {255, 255, 101}, 103, {-170, 30, -170}, 2, {14, 24, 34, 44, 54, 10, 75},
                         {13, 25, 31}};
};

TEST_F(LightKeysTest, HalfWayEveryValueFollowsItsRule) {
    const int n = Light(3);
    Store(n, 0, rest);
    Store(n, 1, later);
    SetKeyFrames(n, 3, {3});
    CurrentFrame = 2;
    Interpolate(n);
    const LightRecord& l = LightRecordTable[n];
    // Colour bytes / 255, moved as reals and not rounded back to bytes.
    EXPECT_EQ(l.ColorR, 0.5f);
    EXPECT_FLOAT_EQ(l.ColorG, 15 / 255.0f);
    EXPECT_EQ(l.ColorB, 0.5f);
    EXPECT_EQ(l.HaloColorR, 1.0f);
    EXPECT_EQ(l.HaloColorG, 0.5f);
    EXPECT_FLOAT_EQ(l.HaloColorB, 100.5f / 255);
    EXPECT_EQ(l.MaxDistance, 102);  // 100 + round(1.5)
    EXPECT_DOUBLE_EQ(l.GlobalScale, 1.5);
    // Whole numbers: the share rounded (halves to even) before the addition.
    EXPECT_EQ(l.HaloRadius, 12);
    EXPECT_EQ(l.StarSize, 22);
    EXPECT_EQ(l.RingRadius, 32);
    EXPECT_EQ(l.RingWidth, 42);
    EXPECT_EQ(l.SpotsSize, 52);
    EXPECT_EQ(l.StarAngle, 0);  // 350 to 10 the short way
    EXPECT_EQ(l.Radius, 72);    // 70 + round(2.5)
    EXPECT_EQ(l.StarWidth, 12);
    EXPECT_EQ(l.LensFlareIntensity, 22);
    EXPECT_EQ(LightSpots(n, 3), 30);  // 30 + round(0.5)
    EXPECT_EQ(SpotAngle[n], 180);     // 170 to -170 through 180
}

// Only a parallel light takes its direction angles (and rebuilds its direction), only a spot
// light its spot angle; ambient lights and lamps keep all three.
TEST_F(LightKeysTest, TheDirectionAnglesFollowOnlyParallelLightsAndTheSpotAngleOnlySpots) {
    struct Case {
        const char* name;
        int kind;
        double a1, a2, spot;
        bool directionRebuilt;
    };
    const Case cases[] = {
        {"ambient", 0, 33, 44, 55, false},
        {"parallel", 1, 180, 20, 55, true},
        {"lamp", 2, 33, 44, 55, false},
        {"spot", 3, 33, 44, 180, false},
    };
    for (const Case& c : cases) {
        const int n = Light(c.kind);
        Store(n, 0, rest);
        Store(n, 1, later);
        SetKeyFrames(n, 3, {3});
        LiveAngles(n, 33, 44, 55);
        CurrentFrame = 2;
        Interpolate(n);
        EXPECT_DOUBLE_EQ(LightDirectionAngle1[n], c.a1) << c.name;
        EXPECT_DOUBLE_EQ(LightDirectionAngle2[n], c.a2) << c.name;
        EXPECT_DOUBLE_EQ(SpotAngle[n], c.spot) << c.name;
        ExpectVec(Direction(n), c.directionRebuilt ? DirectionOf(180, 20) : Vec{7, 8, 9}, 1e-12, c.name);
        EXPECT_EQ(LightRecordTable[n].MaxDistance, 102) << c.name;
    }
}

TEST_F(LightKeysTest, OnAKeyItsValuesHoldAndAParallelLightsDirectionIsRebuilt) {
    const int n = Light(1);
    Store(n, 0, rest);
    Store(n, 1, later);
    SetKeyFrames(n, 3, {3});
    for (int k : {0, 1}) KeyAcceleration(k, n - 1, 3, 0) = KeyAcceleration(k, n - 1, 3, 1) = 80;
    for (int frame : {3, 40}) {
        LiveAngles(n, 0, 0, 0);
        CurrentFrame = frame;
        Interpolate(n);
        const LightRecord& l = LightRecordTable[n];
        EXPECT_EQ(l.ColorR, 1.0f) << frame;
        EXPECT_EQ(l.MaxDistance, 103) << frame;
        EXPECT_EQ(l.Radius, 75) << frame;
        EXPECT_EQ(l.StarAngle, 10) << frame;
        EXPECT_EQ(LightDirectionAngle1[n], -170) << frame;
        EXPECT_EQ(LightDirectionAngle2[n], 30) << frame;
        ExpectVec(Direction(n), DirectionOf(-170, 30), 1e-12, "direction on the key");
    }
}

// The rest key is frame 1's state when the first key lies later; frame 6 is then pos 5 of 10.
TEST_F(LightKeysTest, BeforeAFirstKeyAtFrameElevenFrameOneShowsTheRestKey) {
    const int n = Light(2);
    Store(n, 0, rest);
    Store(n, 1, later);
    SetKeyFrames(n, 3, {11});
    CurrentFrame = 1;
    Interpolate(n);
    EXPECT_EQ(LightRecordTable[n].HaloColorB, 100 / 255.0f);
    EXPECT_EQ(LightRecordTable[n].MaxDistance, 100);
    EXPECT_EQ(LightRecordTable[n].StarAngle, -10);  // 350 in (-180, 180]
    CurrentFrame = 6;
    Interpolate(n);
    EXPECT_EQ(LightRecordTable[n].MaxDistance, 102);
    EXPECT_EQ(LightRecordTable[n].StarAngle, 0);
    // A track holding only its rest key gives the rest key's values at every frame.
    TrackKeyCount(n - 1, 3) = 0;
    CurrentFrame = 6;
    Interpolate(n);
    EXPECT_EQ(LightRecordTable[n].MaxDistance, 100);
    EXPECT_EQ(LightRecordTable[n].SpotsSize, 50);
}

}  // namespace
