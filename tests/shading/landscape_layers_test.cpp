/*
 * Checks the landscape layers that ApplyHeightSlopeLayers lays over a surface colour according to
 * the height and slope of the shaded point. Input and output share the same shading state: a test
 * fills layer records, sets colour, point and normal, applies the layers, then reads colour,
 * perturbation and shine back. Since a call changes the state it works on, a repeated case must
 * first restore what the last one altered. The basic fixture serves coverage, order, shine and
 * damping; the one derived from it adds lattice values for distortion, colour mixing, patches and
 * shifted borders.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/seeded_random.h"
#include "shading/landscape_layers.h"
#include "shading/value_noise.h"
#include "shading_fixture.h"
#include "ui/vector_angles.h"

namespace {

using shading_test::ShadingScene;

constexpr std::int16_t Obj = 1;

// An object 0..100 high seen by a camera at the origin with the world's axes;
// the surface so far is black, so a white layer leaves its coverage as the colour.
class LandscapeLayers : public ShadingScene {
protected:
    void SetUp() override {
        ShadingScene::SetUp();
        // With the box from 0 to 100, a point's y divided by 100 is its relative height, the unit
        // in which layer heights are given: y 45 is 0.45.
        ObjectBox(2, Obj) = 0;
        ObjectBox(3, Obj) = 100;
        // The layer table is shared by the tests, so all three records are blanked, or a layer
        // switched on earlier would colour the next test.
        for (int i = 0; i < 3; ++i) LandscapeLayerTable(Obj, i) = LandscapeLayerRecord{};
    }
    // Writes only the fields named here and returns the table entry itself, so callers can go on
    // to change it in place. Noise, patch and second-colour fields keep what they held. By default
    // the layer has hard borders and a slope limit of 90 degrees.
    static LandscapeLayerRecord& Layer(int i, double height, double heightBlend = 0, double slope = 90,
                                       double angleBlend = 0) {
        LandscapeLayerRecord& l = LandscapeLayerTable(Obj, i);
        l.On = 1;
        l.Color1R = l.Color1G = l.Color1B = 1;
        l.Height = height;
        l.HeightBlend = static_cast<float>(heightBlend);
        l.SlopeAngle = static_cast<float>(slope);
        l.AngleBlend = static_cast<float>(angleBlend);
        return l;
    }
    // The point at height y on a surface whose normal rises `elevation` degrees above the horizontal.
    static void At(double y, double elevation = 90) {
        CurrentPointX = 3;
        CurrentPointY = y;
        CurrentPointZ = 500;
        // The slope compared with a layer's limit is 90 minus the elevation: 90 is flat ground
        // with slope 0, 0 is a wall with slope 90, and -90 faces straight down with slope 180.
        // Cosine and sine keep the normal at unit length.
        SurfaceNormalX = std::cos(elevation * DegreesToRadians);
        SurfaceNormalY = std::sin(elevation * DegreesToRadians);
        SurfaceNormalZ = 0;
    }
    static void SetSurface(double r, double g, double b) {
        SurfaceColorR = r;
        SurfaceColorG = g;
        SurfaceColorB = b;
    }
    static void SetPerturbation(double x, double y, double z) {
        PatternPointX = x;
        PatternPointY = y;
        PatternPointZ = z;
    }
    static void Apply() { ApplyHeightSlopeLayers(Obj, 123); }
};

TEST_F(LandscapeLayers, CoverageByHeightAndSlope) {
    struct Case {
        const char* name;
        double height, heightBlend, slope, angleBlend;
        double y, elevation;
        double coverage;
    };
    // The soft bands lie below the limits. At y 45 the height gives (0.5 - 0.45) / 0.1 = 0.5;
    // elevation 50 is slope 40, which gives (45 - 40) / 9 = 5/9, where 9 is 0.2 x 45. A negative
    // height counts from the top: at y 90 the distance 0.1 is within 0.3, at y 50 the distance 0.5
    // is not.
    const Case cases[] = {
        {"low: full", 0.5, 0.2, 90, 0, 20, 90, 1},
        {"inside the soft band", 0.5, 0.2, 90, 0, 45, 90, 0.5},
        {"at the limit", 0.5, 0.2, 90, 0, 50, 90, 0},
        {"above the limit", 0.5, 0.2, 90, 0, 70, 90, 0},
        {"below the object", 0.5, 0, 90, 0, -10, 90, 1},
        {"above the object", 1, 0, 90, 0, 150, 90, 0},
        {"height 0 is inert", 0, 0, 90, 0, 0, 90, 0},
        {"40 degrees under a 45 degree limit", 1, 0, 45, 0.2, 20, 50, 5.0 / 9},
        {"steeper than the limit", 1, 0, 45, 0.2, 20, 40, 0},
        {"flat under a slope limit", 1, 0, 45, 0.2, 20, 90, 1},
        {"hard slope border", 1, 0, 45, 0, 20, 46, 1},
        {"a wall at the 90 degree limit", 1, 0, 90, 0, 20, 0, 0},
        {"facing down, limit 90", 1, 0, 90, 0, 20, -90, 0},
        {"slightly down, limit 90", 1, 0, 90, 0, 20, -1, 0},
        {"negative height covers the top", -0.3, 0, 90, 0, 90, 90, 1},
        {"negative height leaves the bottom", -0.3, 0, 90, 0, 50, 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layer(0, c.height, c.heightBlend, c.slope, c.angleBlend);
        // Each layer blends over the colour already there, so without going back to black the
        // previous case's result would show through.
        SetSurface(0, 0, 0);
        At(c.y, c.elevation);
        Apply();
        EXPECT_NEAR(SurfaceColorR, c.coverage, 1e-6);
        EXPECT_NEAR(SurfaceColorB, c.coverage, 1e-6);
    }
}

TEST_F(LandscapeLayers, AnObjectOfZeroHeightHasRelativeHeightZero) {
    // Bottom and top are equal, so dividing by the object's height is impossible. The point at y
    // 80 still counts as relative height 0, under the limit of 0.1, and is fully covered.
    ObjectBox(2, Obj) = ObjectBox(3, Obj) = 50;
    Layer(0, 0.1);
    At(80);
    Apply();
    EXPECT_DOUBLE_EQ(SurfaceColorG, 1);
}

TEST_F(LandscapeLayers, HeightAndSlopeAreTakenInWorldSpace) {
    // The camera looks down: camera z is world y, camera y is world -z; it stands 30 high.
    CameraMatrix = Matrix3{};
    CameraMatrix(1, 1) = 1;
    CameraMatrix(2, 3) = 1;
    CameraMatrix(3, 2) = -1;
    // World height is camera z plus the camera's own height: 15 + 30 = 45, halfway into the soft
    // band. The camera y of 999 would land far above the object if it were taken for the height.
    CameraPositionY = 30;
    Layer(0, 0.5, 0.2, 45);
    CurrentPointX = 0;
    CurrentPointY = 999;
    CurrentPointZ = 15;  // world height 45
    SurfaceNormalX = SurfaceNormalY = 0;
    SurfaceNormalZ = 1;  // world up
    Apply();
    EXPECT_NEAR(SurfaceColorR, 0.5, 1e-6);

    // The first call left 0.5 in the colour. The point stays at height 45, so only the slope of 90
    // degrees against the limit of 45 can bring the coverage to 0.
    SetSurface(0, 0, 0);
    SurfaceNormalY = 1;
    SurfaceNormalZ = 0;  // world horizontal: a wall
    Apply();
    EXPECT_EQ(SurfaceColorR, 0);
}

TEST_F(LandscapeLayers, LayersLieOverEachOtherInOrder) {
    LandscapeLayerRecord& red = Layer(0, 1);
    red.Color1G = red.Color1B = 0;
    LandscapeLayerRecord& green = Layer(1, 0.5);
    green.Color1R = green.Color1B = 0;
    struct Case {
        double y;
        double r, g, b;
    };
    // At 20 both layers cover and the later green one hides the red; at 70 only red reaches; at
    // 120 neither does, and the starting colour must come through unchanged.
    for (const Case& c : {Case{20, 0, 1, 0}, Case{70, 1, 0, 0}, Case{120, 0.2, 0.3, 0.4}}) {
        SCOPED_TRACE(c.y);
        SetSurface(0.2, 0.3, 0.4);
        At(c.y);
        Apply();
        EXPECT_DOUBLE_EQ(SurfaceColorR, c.r);
        EXPECT_DOUBLE_EQ(SurfaceColorG, c.g);
        EXPECT_DOUBLE_EQ(SurfaceColorB, c.b);
    }
}

TEST_F(LandscapeLayers, ANearWhiteThirdLayerShines) {
    struct Case {
        const char* name;
        int layer;
        double r, g, b;
        double y;
        bool shines;
        double colour;  // red channel afterwards
        double shine;
    };
    // The brightening grows with the cover as 1 + 0.3 x coverage: 1.3 at full cover and 1.15 at
    // half. At y 49.95 the coverage is (0.5 - 0.4995) / 0.1 = 0.005, which still tints the surface
    // but sets no shine.
    const Case cases[] = {
        {"full cover brightens by 1.3", 2, 0.95, 0.95, 0.95, 20, true, 0.95 * 1.3, 1},
        {"half cover brightens by 1.15", 2, 0.95, 0.95, 0.95, 45, true, 0.475 * 1.15, 0.5},
        {"cover of 0.005 is too little", 2, 0.95, 0.95, 0.95, 49.95, false, 0.005 * 0.95, 0},
        {"one channel not near white", 2, 0.95, 0.85, 0.95, 20, false, 0.95, 0},
        {"first layer never shines", 0, 0.95, 0.95, 0.95, 20, false, 0.95, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases use different layer slots, so a third layer left from an earlier row would
        // otherwise shine in the row that tests the first layer.
        for (int i = 0; i < 3; ++i) LandscapeLayerTable(Obj, i) = LandscapeLayerRecord{};
        LandscapeLayerRecord& l = Layer(c.layer, 0.5, 0.2);
        l.Color1R = static_cast<float>(c.r);
        l.Color1G = static_cast<float>(c.g);
        l.Color1B = static_cast<float>(c.b);
        SetSurface(0, 0, 0);
        // The result is read from bit 0 of this flag, so it has to start clear, or a row that
        // expects no shine would see the bit of the row before.
        HitLandscapeLayersOn = 0;
        HitLandscapeShine = 0;
        At(c.y);
        Apply();
        EXPECT_EQ((HitLandscapeLayersOn & 1) != 0, c.shines);
        EXPECT_NEAR(SurfaceColorR, c.colour, 1e-6);
        if (c.shines) {
            EXPECT_NEAR(HitLandscapeShine, c.shine, 1e-6);
        }
    }
}

TEST_F(LandscapeLayers, ACoveringLayerDampsThePerturbationBeneathIt) {
    struct Case {
        const char* name;
        bool normalPerturbed, waves, roughness;
        double detail;
        double factor;
    };
    // Any one of the three perturbation flags is enough for damping. At coverage 0.5 the factor is
    // sqrt(0.5), about 0.707, so the x part 1 becomes 0.707 and the z part 3 becomes 2.121. With
    // detail weight 0 the vector stays whole even when all three flags are set.
    const Case cases[] = {
        {"pattern bump", true, false, false, 1, std::sqrt(0.5)},
        {"waves", false, true, false, 1, std::sqrt(0.5)},
        {"roughness", false, false, true, 1, std::sqrt(0.5)},
        {"nothing perturbed", false, false, false, 1, 1},
        {"detail faded away", true, true, true, 0, 1},
    };
    // Set once for all cases, so the state reset inside the loop must leave the layer table alone.
    Layer(0, 0.5, 0.2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset comes before the case's own values, which it could otherwise wipe out.
        shading_test::ResetShadingState();
        NormalPerturbed = c.normalPerturbed ? 255 : 0;
        HitWavesOn = c.waves ? 255 : 0;
        HitRoughnessOn = c.roughness ? 255 : 0;
        TextureDetailWeight = c.detail;
        SetPerturbation(1, 2, 3);
        At(45);  // coverage 0.5
        Apply();
        EXPECT_NEAR(PatternPointX, 1 * c.factor, 1e-6);
        EXPECT_NEAR(PatternPointZ, 3 * c.factor, 1e-6);
    }
}

class LandscapeNoise : public LandscapeLayers {
protected:
    void SetUp() override {
        LandscapeLayers::SetUp();
        Fresh();
    }
    // Shading state reset, the undisplaced texture point at (0.3, 0.7, 1.1).
    static void Fresh() {
        shading_test::ResetShadingState();
        RawTexturePointX = 0.3;
        RawTexturePointY = 0.7;
        RawTexturePointZ = 1.1;
    }
    // Every lattice value v: every noise, linear or cubic, is v everywhere.
    static void EvenNoise(double v) { ObjectRandomTable.Fill(static_cast<float>(v)); }
    static void Distort(LandscapeLayerRecord& l, double amplitude, double scale, double fx, double fy, double fz) {
        l.NoiseDistortOn = 1;
        l.NoiseDistort = static_cast<float>(amplitude);
        l.NoiseDistortScale = static_cast<float>(scale);
        l.NoiseDistortX = static_cast<float>(fx);
        l.NoiseDistortY = static_cast<float>(fy);
        l.NoiseDistortZ = static_cast<float>(fz);
    }
    // Gives this object's row varied values, needed where a noise gradient must not vanish; even
    // noise has none. The fixed seed repeats the same row on each run.
    static void RandomRow() {
        SeedableRandom r(77);
        for (int i = 0; i < 256; ++i) ObjectRandomTable(Obj, i) = static_cast<float>(1 - 2 * r.Unit());
    }
};

TEST_F(LandscapeNoise, DistortionFollowsTheCoverageAndTheDetail) {
    RandomRow();
    LandscapeLayerRecord& l = Layer(0, 1);
    Distort(l, 2, 0.5, 1, 0.5, 1);
    TextureScale[Obj] = 2;
    double vx, vy, vz;
    // The expected vector comes from the noise function itself. The scale 0.25 is the layer's 0.5
    // divided by the texture scale 2, and the axis factors 1, 0.5, 1 and the amplitude 2 are those
    // passed to Distort.
    NoiseGradient3D(Obj, false, 0.3, 0.7, 1.1, 0.25, 3, 1, 0.5, 1, 2, 1000, vx, vy, vz);
    // With a zero vector the scaled comparisons below would hold whatever the factor, and the test
    // would prove nothing.
    ASSERT_NE(vx, 0);

    At(20);
    Apply();
    EXPECT_NEAR(PatternPointX, vx, 1e-9);
    EXPECT_NEAR(PatternPointY, vy, 1e-9);
    EXPECT_NEAR(PatternPointZ, vz, 1e-9);
    EXPECT_TRUE(NormalPerturbed & 1);

    struct Case {
        const char* name;
        double detail;
        bool shadowPass;
        double factor;
    };
    // The distortion shrinks in proportion to the detail weight. At weight 0 or in a shadow pass
    // nothing is added, and the perturbed bit must stay clear as well.
    for (const Case& c : {Case{"half detail", 0.5, false, 0.5}, Case{"no detail", 0, false, 0},
                          Case{"shadow pass", 1, true, 0}}) {
        SCOPED_TRACE(c.name);
        Fresh();
        TextureDetailWeight = c.detail;
        ShadowShadingPass = c.shadowPass ? 255 : 0;
        At(20);
        Apply();
        EXPECT_NEAR(PatternPointX, c.factor * vx, 1e-9);
        EXPECT_NEAR(PatternPointZ, c.factor * vz, 1e-9);
        EXPECT_EQ((NormalPerturbed & 1) != 0, c.factor != 0);
    }

    // A later layer covering the point by half damps the distortion of the first.
    Layer(1, 0.5, 0.2);
    Fresh();
    At(45);
    Apply();
    EXPECT_NEAR(PatternPointX, vx * std::sqrt(0.5), 1e-6);
}

TEST_F(LandscapeNoise, ColourMixByNoise) {
    EvenNoise(0.5);  // t = (q + sum) / (2 sum) = 0.75 for any number of octaves
    LandscapeLayerRecord& l = Layer(0, 1);
    l.ColorMixOn = 1;
    l.ColorMixScale = 3;
    l.Color1G = l.Color1B = 0;  // red
    l.Color2B = 1;              // blue
    // For even noise of 0.5, q is half the sum of the octave weights, so the sum cancels: (0.5 +
    // 1) / 2 = 0.75 for one octave or three. The first colour gets the share t and the second 1 -
    // t.
    for (int octaves : {1, 3}) {
        SCOPED_TRACE(octaves);
        l.ColorMixIterations = static_cast<std::uint8_t>(octaves);
        for (bool cubic : {false, true}) {
            l.ColorMixBspline = cubic;
            SetSurface(0, 0, 0);
            At(20);
            Apply();
            EXPECT_NEAR(SurfaceColorR, 0.75, 1e-6);
            EXPECT_NEAR(SurfaceColorB, 0.25, 1e-6);
        }
    }
    // Faded to the mean of the two colours.
    TextureMeanWeight = 0.4;
    // Point, normal and the last loop settings, three cubic octaves, are still in place; only the
    // colour needs resetting. The results are 0.65 red and 0.35 blue.
    SetSurface(0, 0, 0);
    Apply();
    EXPECT_NEAR(SurfaceColorR, 0.6 * 0.75 + 0.4 * 0.5, 1e-6);
    EXPECT_NEAR(SurfaceColorB, 0.6 * 0.25 + 0.4 * 0.5, 1e-6);
}

TEST_F(LandscapeNoise, Patches) {
    LandscapeLayerRecord& l = Layer(0, 1);
    l.Patchy = 1;
    l.ColorMixIterations = 1;
    l.Patchiness = 0.25f;
    l.PatchBlend = 0.5f;
    // Noise 0: r = (2 x 0.25 + 0) / (2 x 0.25 + 1) = 1/3; bias 0.5 x 0.8 + 0.2 = 0.6.
    EvenNoise(0);
    // This exponent bends the curve so that r = 0.5 would give exactly the bias 0.6. Here r = 1/3
    // gives p of about 0.445, and the colour is 0.445 + 0.555 x 0.2, about 0.556.
    const double p = std::pow(1.0 / 3, std::log(0.6) / std::log(0.5));
    SetSurface(0.2, 0.2, 0.2);
    At(20);
    Apply();
    EXPECT_NEAR(SurfaceColorR, p * 1 + (1 - p) * 0.2, 1e-6);
}

TEST_F(LandscapeNoise, APatchyLayerOfWeightZeroChangesNothing) {
    EvenNoise(-1);  // r = (0 - 1) / (0 + 1) < 0: no patch
    LandscapeLayerRecord& l = Layer(0, 1);
    l.Patchy = 1;
    l.ColorMixIterations = 1;
    l.Patchiness = 0;
    // Height and slope alone would cover the point fully. The strong distortion and the
    // perturbation set below are there to show that a layer without weight neither adds to the
    // vector nor damps it, hence the exact comparisons.
    Distort(l, 5, 1, 1, 1, 1);
    NormalPerturbed = 255;
    SetPerturbation(1, 2, 3);
    SetSurface(0.2, 0.3, 0.4);
    At(20);
    Apply();
    EXPECT_DOUBLE_EQ(SurfaceColorR, 0.2);
    EXPECT_DOUBLE_EQ(SurfaceColorB, 0.4);
    EXPECT_DOUBLE_EQ(PatternPointX, 1);
    EXPECT_DOUBLE_EQ(PatternPointZ, 3);
}

TEST_F(LandscapeNoise, BorderNoiseMovesTheHeightAndSlopeLimits) {
    // Three octaves of 0.5: n = 0.5 (1 + 0.5 + 0.25) = 0.875; RandomScale 0.2 raises the
    // height by 0.0875 and the slope limit by 7.875 degrees.
    EvenNoise(0.5);
    struct Case {
        const char* name;
        double height, slope, randomScale, y, elevation;
        double coverage;
    };
    // The height shift is 0.875 x 0.2 x 0.5 = 0.0875 and the slope shift 0.875 x 0.2 x 45 = 7.875.
    // With RandomScale 10 the slope limit would pass 400 degrees; held at 90, it leaves out the
    // wall at slope 90 and the underside at 120 but covers slope 88.
    const Case cases[] = {
        {"height 0.4 + 0.0875 is covered", 0.5, 90, 0.2, 40, 90, 1},
        {"height 0.45 + 0.0875 is not", 0.5, 90, 0.2, 45, 90, 0},
        {"slope 45 under 40 + 7.875", 1, 40, 0.2, 20, 45, 1},
        {"slope 49 over 40 + 7.875", 1, 40, 0.2, 20, 41, 0},
        // The noise pushes the height to 1; counted from the top it is 0.
        {"slope limit clamped to 90: wall", -1, 40, 10, 20, 0, 0},
        {"slope limit clamped to 90: steep", -1, 40, 10, 20, 2, 1},
        {"facing down under the clamped limit", -1, 40, 10, 20, -30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LandscapeLayerRecord& l = Layer(0, c.height, 0, c.slope);
        l.RandomOn = 1;
        l.RandomScale = static_cast<float>(c.randomScale);
        SetSurface(0, 0, 0);
        At(c.y, c.elevation);
        Apply();
        EXPECT_NEAR(SurfaceColorR, c.coverage, 1e-6);
    }
}

}  // namespace
