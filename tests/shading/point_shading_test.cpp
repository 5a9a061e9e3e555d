/*
 * Exercises ShadePoint, which turns a hit point, its normal and an object number into a surface
 * colour, a changed normal and a set of hit values, and tests some helpers around it directly. The
 * fixture fills the global scene tables with identity frames and plain materials, so a test
 * switches on just the feature it looks at and reads the result from globals. ShadePoint
 * overwrites the normal, which is why loops that compare normals set it again before the call.
 * Pictures live in shared blocks that are released before and after a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <array>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "model/pool_tables.h"
#include "render/bitmap_layer_check.h"
#include "shading/picture_blocks.h"
#include "shading/point_shading.h"
#include "shading/render_bitmaps.h"
#include "shading_fixture.h"
#include "viewport/viewport_settings.h"

namespace {

using shading_test::LastObject;
using shading_test::ShadingScene;

constexpr std::int16_t Obj = 1;

struct Colour {
    double r, g, b;
};

// Objects 1..3 as planes of the scan-line renderer (mapped off a facet) with
// identity texture frames at the origin, per-pixel shading on and textures rendered.
class PointShading : public ShadingScene {
protected:
    void SetUp() override {
        ShadingScene::SetUp();
        const int n = LastObject;
        // Kind 5 is a plane, whose points are mapped by the object's frame and need no facet.
        // Objects count from 1, so the arrays have one extra element at index 0.
        ObjectKind.assign(n + 1, 5);
        ObjectVisible.Dim(8, n);
        ObjectGroup = 1;
        for (int o = 1; o <= n; ++o) ObjectVisible(1, o) = 1;
        TextureAxes.Dim(12, n, 17);
        TextureLayerFrames.Dim(12, n, 3, 2);
        ObjectAnimRotation.Dim(n, 2, 2);
        ObjectFrame.Dim(n, 6, 2);
        ObjectBaseFrame.Dim(n, 6, 2);
        ObjectCenter.Dim(n, 2);
        ObjectRestCenter.Dim(n, 2);
        ObjectDeformed.assign(n + 1, 0);
        ParticleCopyFlag.assign(n + 1, 0);
        ObjectFirstPoint.assign(n + 1, 0);
        ObjectLastPoint.assign(n + 1, 0);
        for (int o = 0; o <= n; ++o) {
            // Frame 0 belongs to the object's own texture and bitmap layer n uses frame n + 1,
            // which is why layers 0 to 11 need frames 0 to 12.
            for (int k = 0; k <= 12; ++k)
                for (int i = 0; i < 3; ++i) {
                    // Elements 0 to 8 are a 3 x 3 matrix into texture space and 9 to 17 a second
                    // one for the way back. Steps of 4 hit the diagonal, so both become the
                    // identity.
                    TextureAxes(k, o, 4 * i) = 1;
                    TextureAxes(k, o, 9 + 4 * i) = 1;
                }
            for (int i = 0; i < 3; ++i) ObjectAnimRotation(o, i, i) = 1;
        }
        BitmapLayerTable.Dim(11, n);
        LoadedBitmapWidth.Dim(11, n);
        LoadedBitmapHeight.Dim(11, n);
        LoadedBitmapPixels.Dim(11, n);
        ObjectTwoSided.assign(n + 1, false);
        ReleaseAllPictureBlocks();
        DimRenderBitmapTables();
        // A limit of 2 to the power of 40 bytes is far above the 48 or 64 bytes of a test picture,
        // so it plays no part here.
        PictureBlockByteLimit = std::size_t{1} << 40;
        TransparentOn = 0;
        ShadeMode = 1;
        ShadeConstReal = 1;
        ImageWidth = 640;
        ViewHalfWidthRatio = 0.5;
        ParticlesActive = 0;
        CurrentFrame = 1;
        AnimFramesPerSecond = 25;
        MotionBlurActive = 0;
        FieldRenderingActive = 0;
        // A marker: a call without a distance leaves the footprint alone, and -7 makes that
        // visible.
        TexelFootprint = -7;
        TexelFootprintOn = 0;
        // Object 1 is red and blue, so in its results the red channel reads as the share of colour
        // 1 and the blue channel as the share of colour 2.
        SetColours(1, 1, 0, 0, 0, 0, 1);
        SetColours(2, 0, 1, 0, 0, 0.5, 0.5);
        CurrentPointX = 1, CurrentPointY = 2, CurrentPointZ = 3;
        // The length 2 is deliberate: a z of 2 afterwards means an untouched normal, a z of 1 one
        // that was made unit.
        SurfaceNormalX = 0, SurfaceNormalY = 0, SurfaceNormalZ = 2;
    }
    void TearDown() override { ReleaseAllPictureBlocks(); }

    static void ConstantNoise(int o, double value) {
        // With the same value in the whole row, interpolation returns that value at whatever point
        // is shaded, so expected results can be worked out by hand.
        for (int i = 0; i <= 255; ++i) ObjectRandomTable(o, i) = static_cast<float>(value);
    }
    static void RandomNoise(int o) {
        // 37 and 256 share no factor, so i * 37 % 256 runs through the numbers 0 to 255 once,
        // giving uneven but repeatable values from 0 to 1.
        for (int i = 0; i <= 255; ++i) ObjectRandomTable(o, i) = static_cast<float>((i * 37 % 256) / 255.0);
    }
    static void ExpectColour(const Colour& c, double tol = 1e-9) {
        EXPECT_NEAR(SurfaceColorR, c.r, tol);
        EXPECT_NEAR(SurfaceColorG, c.g, tol);
        EXPECT_NEAR(SurfaceColorB, c.b, tol);
    }
    // Noise blend of colour 1 and 2 without noise: colour 2 near the camera, mean (C1 + C2) / 2.
    static void NoiseBlendTexture(int o) {
        TextureOn[o] = 1;
        TexturePattern(o, 1) = 6;
    }
    // A one-colour picture of 4 x 4 texels as layer `layer` of object 1,
    // centred on the origin of the layer's frame; alpha < 0: no transparency byte.
    static BitmapLayerRecord& PlaceLayer(int layer, int mapping, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                         int alpha = -1) {
        SurfaceRecord& s = SurfaceRecordTable[Obj];
        // The count is raised but not lowered, so layers may be placed in any order and the
        // highest one still falls within it.
        if (s.BitmapLayerCount < layer + 1) s.BitmapLayerCount = static_cast<std::uint8_t>(layer + 1);
        BitmapLayerRecord& rec = BitmapLayerTable(layer, Obj);
        rec.On = 1;
        rec.ScaleX = rec.ScaleY = 1;
        rec.Mapping = static_cast<std::uint8_t>(mapping);
        rec.AlphaOn = alpha >= 0 ? 1 : 0;
        const int bytes = alpha >= 0 ? 4 : 3;
        const std::size_t size = 16 * bytes;
        // The buffer is not freed here: AdoptPictureBlock takes it over, and releasing the picture
        // blocks is what ends its life.
        auto* data = static_cast<std::uint8_t*>(std::malloc(size));
        for (int i = 0; i < 16; ++i) {
            std::uint8_t* p = data + i * bytes;
            p[0] = r, p[1] = g, p[2] = b;
            if (bytes == 4) p[3] = static_cast<std::uint8_t>(alpha);
        }
        LoadedBitmapPixels(layer, Obj) = AdoptPictureBlock(data, size);
        LoadedBitmapWidth(layer, Obj) = 4;
        LoadedBitmapHeight(layer, Obj) = 4;
        return rec;
    }
};

// ---- The plain path and particle brightness ----

TEST_F(PointShading, WithoutPerPixelShadingTheColourIsColourOneAndTheNormalStaysAsSet) {
    NoiseBlendTexture(Obj);
    WaveRecordTable[Obj].On = 1;
    // This switch alone sends the point down the plain path. The noise blend would have given blue
    // and the waves would have touched the normal, so red and an unchanged length of 2 show that
    // neither ran.
    ShadeConstReal = 0;
    ShadePoint(Obj, 100);
    ExpectColour({1, 0, 0});
    EXPECT_EQ(SurfaceNormalX, 0);
    EXPECT_EQ(SurfaceNormalY, 0);
    EXPECT_EQ(SurfaceNormalZ, 2);
    EXPECT_EQ(HitWavesOn, 0);
}

TEST_F(PointShading, ParticleCopyBrightnessScalesTheColour) {
    // Object 1 holds one copy of object 2 (3 points) in a slot of 13 points,
    // the last 10 carrying the copy's state; its brightness is point 1 + 13 - 10 + 8.
    ParticlesActive = 1;
    ParticleCopyFlag[Obj] = 1;
    ParticleSlotExtraPoints = 10;
    ObjectRecordTable[Obj].ParticleSourceObject = 2;
    ObjectFirstPoint[1] = 1, ObjectLastPoint[1] = 13;
    // The source's points start at 14, so the copy's corners 1, 2 and 3 correspond to 14, 15 and
    // 16. The sum for the brightness comes to point 12, whose z the loop sets.
    ObjectFirstPoint[2] = 14, ObjectLastPoint[2] = 16;
    PointX.assign(17, 0), PointY.assign(17, 0), PointZ.assign(17, 0);
    PointY[9] = 13;
    FacetCornerA.assign(2, 1), FacetCornerB.assign(2, 2), FacetCornerC.assign(2, 3);
    ShadedFacet = 1;
    const struct {
        int perPixel;
        double brightness;
        Colour expected;
    } cases[] = {
        {0, 0, {0, 0, 0}},   {0, 0.5, {0.5, 0, 0}}, {0, 1, {1, 0, 0}},
        {1, 0, {0, 0, 0}},   {1, 0.5, {0.5, 0, 0}}, {1, 1, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "per pixel " << c.perPixel << " brightness " << c.brightness);
        // The plain and the per-pixel path both have to apply the brightness, so the same three
        // values run through each.
        ShadeConstReal = static_cast<std::int16_t>(c.perPixel);
        PointZ[12] = c.brightness;
        ShadePoint(Obj, -1);
        ExpectColour(c.expected);
    }
    EXPECT_EQ(ParticleSourceCornerA, 14);
    EXPECT_EQ(ParticleSourceCornerC, 16);
}

// ---- Distance fading ----

TEST_F(PointShading, DistanceFadesTheTextureTowardsItsMeanColour) {
    // Without turbulence the noise blend shows pure colour 2, and its mean is (0.5, 0, 0.5). The
    // fade f mixes the two, which makes the expected colours easy to trace: f = 0.8 gives 0.2 x
    // (0, 0, 1) + 0.8 x (0.5, 0, 0.5) = (0.4, 0, 0.6).
    NoiseBlendTexture(Obj);
    WaveRecordTable[Obj].On = 1;
    WaveRecordTable[Obj].HScale = 1;
    WaveRecordTable[Obj].VScale = 1;
    RandomNoise(Obj);
    SurfaceRecord& s = SurfaceRecordTable[Obj];
    s.TextureSmooth = 1;
    s.ColorInterpolationOn = 0;
    s.ColorInterpolationDistance = 0.3f;
    // A reflection layer with no picture makes the bitmap feature count.
    BitmapLayerTable(0, Obj).On = 1;
    BitmapLayerTable(0, Obj).Mapping = 2;
    s.BitmapLayerCount = 1;
    // The fade is 1 - 1 / k, so k = 5 gives 0.8 and k = 125 gives 0.992; a k below 1 does not
    // fade. The footprint is 4 p whatever the smoothing: the third case still reports 5 although
    // its k is 1.25 x 0.1 = 0.125. A distance of -1 stands for none.
    const struct {
        int smoothB;
        double distance;
        int footprint;
        double detail, mean;
        bool waves;
        Colour colour;
    } cases[] = {
        // p = 1600 x 0.5 / 640 = 1.25; k = p (3.9 + 0.1) = 5, f = 0.8
        {100, 1600, 5, 0, 0.8, false, {0.4, 0, 0.6}},
        // k = 125, f = 0.992: only the mean colour
        {100, 40000, 125, 0, 0.992, false, {0.5, 0, 0.5}},
        // s = 0: k = 0.125, no fade, full detail
        {1, 1600, 5, 1, 0, true, {0, 0, 1}},
        // no distance: nothing fades
        {100, -1, -7, 1, 0, true, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "smooth " << c.smoothB << " distance " << c.distance);
        s.TextureSmoothB = static_cast<std::uint8_t>(c.smoothB);
        // Put back for every case, otherwise the last one would see the footprint of the case
        // before it instead of the marker.
        TexelFootprint = -7;
        SurfaceNormalX = 0, SurfaceNormalY = 0, SurfaceNormalZ = 2;
        ShadePoint(Obj, c.distance);
        EXPECT_EQ(TexelFootprint, c.footprint);
        EXPECT_EQ(TexelFootprintOn, 0);
        EXPECT_NEAR(TextureDetailWeight, c.detail, 1e-12);
        EXPECT_NEAR(TextureMeanWeight, c.mean, 1e-12);
        EXPECT_EQ(HitWavesOn != 0, c.waves);
        ExpectColour(c.colour, 1e-12);
        // Above 0.99 the mean colour replaces the texture entirely, although the mix by 0.992
        // would still leave a trace of it.
        if (c.mean > 0.99) {
            // Texture and waves are off for the point: nothing touches the normal.
            EXPECT_EQ(SurfaceNormalZ, 2);
        } else if (!c.waves) {
            // Waves off, the texture still on: the normal is only normalised.
            EXPECT_EQ(SurfaceNormalZ, 1);
        } else {
            EXPECT_GT(std::fabs(SurfaceNormalX) + std::fabs(SurfaceNormalY), 1e-6);
        }
        // The forced soft edges are put back.
        EXPECT_EQ(s.ColorInterpolationOn, 0);
        // Exact equality is meant: the stored width has to come back as it was, not as a
        // recomputed value.
        EXPECT_EQ(s.ColorInterpolationDistance, 0.3f);
    }
}

TEST_F(PointShading, FadedStripesShowTheForcedSoftEdges) {
    // Stripes of colour 2 width 1 and colour 1 width 3 along y; at y = 2 the
    // point lies a third across a colour-1 band (4 units from one border, 8 from
    // the next).
    TextureOn[Obj] = 1;
    TexturePattern(Obj, 1) = 2;
    SetPatternValues(Obj, 1, 3, 0);
    SurfaceRecord& s = SurfaceRecordTable[Obj];
    s.TextureSmooth = 1;
    // While a point is shaded, the soft edge width is the larger of the material's own and one
    // that grows with the distance fade. The mean follows the band widths, 3 / 4 of colour 1 and 1
    // / 4 of colour 2.
    const struct {
        const char* name;
        int smoothB;
        std::uint8_t ownOn;
        float ownWidth;
        Colour expected;
    } cases[] = {
        // Width 1: blend 0.5 + 0.5 (1/3) / 0.5 = 5/6 of colour 1, mixed 20 % with
        // 80 % of the mean 0.75 C1 + 0.25 C2.
        {"faded, width 1", 100, 0, 0, {0.6 + 0.2 * 5 / 6, 0, 0.2 + 0.2 / 6}},
        // k = 0.125: width 0.02 reaches nowhere near the point.
        {"near, width 0.02", 1, 0, 0, {1, 0, 0}},
        // The material's own width 0.8 is larger: 0.5 + 0.5 (1/3) / 0.4 = 11/12.
        {"near, own width 0.8", 1, 1, 0.8f, {11 / 12.0, 0, 1 / 12.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.TextureSmoothB = static_cast<std::uint8_t>(c.smoothB);
        s.ColorInterpolationOn = c.ownOn;
        s.ColorInterpolationDistance = c.ownWidth;
        // The distance is the same in the three cases, so near and faded differ through the
        // smoothing value alone: 100 gives k = 5, 1 gives k = 0.125.
        ShadePoint(Obj, 1600);
        ExpectColour(c.expected, 1e-6);
        EXPECT_EQ(s.ColorInterpolationOn, c.ownOn);
        EXPECT_EQ(s.ColorInterpolationDistance, c.ownWidth);
    }
}

// ---- Material source, patterns and turbulence ----

TEST_F(PointShading, MaterialComesFromAVisibleReferenceObject) {
    TextureOn[Obj] = 1;
    // Slot 0 names the object whose material is used, here object 2. That object has no pattern,
    // so its colour 1, green, is expected.
    TexturePattern(Obj, 0) = 2;
    TexturePattern(Obj, 1) = 6;  // would blend if object 1 were its own material
    const struct {
        std::uint8_t visible;
        Colour expected;
    } cases[] = {{1, {0, 1, 0}}, {0, {0, 0, 1}}, {2, {0, 0, 1}}};
    // Just the value 1 counts as visible. With 0 or 2 object 1 falls back on its own material, and
    // its noise blend shows blue.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.visible));
        ObjectVisible(1, 2) = c.visible;
        ShadePoint(Obj, -1);
        ExpectColour(c.expected);
    }
}

TEST_F(PointShading, PatternsThatGiveColourOne) {
    TextureOn[Obj] = 1;
    const struct {
        const char* name;
        int pattern;
        bool usesMaterialColour;
        double scale;
    } cases[] = {
        {"pattern 0", 0, false, 1},
        {"skipped pattern", 6, true, 1},
        {"unknown pattern", 9, false, 1},
        {"zero scale", 6, false, 0},
    };
    // Noise and bump stay on throughout, so a pattern that was evaluated after all would mix blue
    // into the red. With a scale of 0 the finite check on the normal catches a division by the
    // scale.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TexturePattern(Obj, 1) = static_cast<std::int16_t>(c.pattern);
        TexturePattern(Obj, 2) = 1;  // noise on
        SurfaceRecordTable[Obj].TextureUsesMaterialColor = c.usesMaterialColour;
        TextureScale[Obj] = c.scale;
        ConstantNoise(Obj, 0.5);
        TextureParams(Obj, 4) = 1;
        SurfaceRecordTable[Obj].BumpOn = 1;
        // A pattern for a bump from the raw point only is skipped.
        SurfaceRecordTable[Obj].BumpSource = c.usesMaterialColour ? 5 : 4;
        SurfaceRecordTable[Obj].BumpNoiseGlobalScale = 1;
        SurfaceRecordTable[Obj].BumpNoise = 1;
        ShadePoint(Obj, -1);
        ExpectColour({1, 0, 0});
        EXPECT_TRUE(std::isfinite(SurfaceNormalX) && std::isfinite(SurfaceNormalY) && std::isfinite(SurfaceNormalZ));
    }
}

TEST_F(PointShading, TurbulenceOfThreeOctavesBlendsTheColours) {
    NoiseBlendTexture(Obj);
    TexturePattern(Obj, 2) = 1;
    TextureParams(Obj, 4) = 1;
    SurfaceRecordTable[Obj].NoiseIterations = 3;
    ConstantNoise(Obj, 0.5);
    // Both kinds of interpolation have to reproduce a constant field, so linear and cubic share
    // one expected value.
    for (bool cubic : {false, true}) {
        SurfaceRecordTable[Obj].NoiseBsplineOn = cubic;
        // placeholder
        ShadePoint(Obj, -1);
        // n = 0.5 (1 + 0.5 + 0.25) = 0.875, sum 1.75: (0.875 + 1.75) / 3.5 = 0.75
        EXPECT_NEAR(TextureTurbulence, 0.75, 1e-9);
        ExpectColour({0.75, 0, 0.25});
    }
}

// placeholder
TEST_F(PointShading, SineWavesMoveTheTexturePointOnlyWithAHorizontalScale) {
    NoiseBlendTexture(Obj);
    TexturePattern(Obj, 3) = 1;
    TextureParams(Obj, 6) = 1;
    ShadePoint(Obj, -1);
    EXPECT_DOUBLE_EQ(TexturePointX, 1);
    EXPECT_DOUBLE_EQ(TexturePointY, 2);
    EXPECT_DOUBLE_EQ(TexturePointZ, 3);
    TextureParams(Obj, 5) = 1;  // D = 10, A = 10
    ShadePoint(Obj, -1);
    const double sx = 10 * std::sin(0.1), sy = 10 * std::sin(0.2), sz = 10 * std::sin(0.3);
    EXPECT_NEAR(TexturePointX, 1 + sy + sz, 1e-12);
    EXPECT_NEAR(TexturePointY, 2 + sx + sz, 1e-12);
    EXPECT_NEAR(TexturePointZ, 3 + sx + sy, 1e-12);
}

// ---- Mean pattern colours ----

TEST_F(PointShading, MeanPatternColours) {
    // Blue is the share of colour 2. Stripes of 1 and 3 give 1 / 4; spots compare the volume of a
    // sphere of radius 1, 4.18879, with a cell of 4 x 4 x 4; a checker board is half and half.
    const struct {
        const char* name;
        int pattern;
        double p7, p8, p9, p10;
        double share2;  // share of colour 2 in the mean
    } cases[] = {
        {"bricks with joint", 1, 4, 4, 4, 1, 0.512},  // 64 / 125
        {"bricks without joint", 1, 4, 4, 4, 0, 0.5},
        {"stripes", 2, 1, 3, 0, 0, 0.25},
        {"rings", 3, 1, 3, 0, 0, 0.25},
        {"spots", 4, 2, 2, 0, 0, 4.1887902047863905 / 64},
        {"noise blend", 6, 0, 0, 0, 0, 0.5},
        {"none", 0, 1, 1, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TexturePattern(Obj, 1) = static_cast<std::int16_t>(c.pattern);
        SetPatternValues(Obj, c.p7, c.p8, c.p9, c.p10);
        ComputePatternAverageColor(Obj);
        EXPECT_NEAR(PatternMeanColorR, 1 - c.share2, 1e-12);
        EXPECT_NEAR(PatternMeanColorB, c.share2, 1e-12);
    }
    // When the texture keeps the material's colour, the mean has to be colour 1 as well, or a
    // distant surface would change its colour.
    SurfaceRecordTable[Obj].TextureUsesMaterialColor = 1;
    TexturePattern(Obj, 1) = 2;
    ComputePatternAverageColor(Obj);
    EXPECT_EQ(PatternMeanColorR, 1);
    EXPECT_EQ(PatternMeanColorB, 0);
}

TEST_F(PointShading, MeanOfAColourMapWeighsEachEntryByItsReach) {
    TexturePattern(Obj, 1) = 5;
    ColorMapRecord& map = TextureColorMap[Obj];
    // Black at 0, white at 50, black at 100: weights 50, 100, 50.
    map.Entries[0] = {3, 0, 0, 0};
    // An entry weighs as much as the distance between its two neighbours, and an end entry as much
    // as the distance to its one neighbour. The weights add up to 200, so white at the middle
    // counts 100 / 200 = 0.5.
    map.Entries[1] = {50, 255, 255, 255};
    map.Entries[2] = {100, 0, 0, 0};
    ComputePatternAverageColor(Obj);
    EXPECT_NEAR(PatternMeanColorR, 0.5, 1e-12);
    EXPECT_NEAR(PatternMeanColorB, 0.5, 1e-12);
    // Red at 0, blue at 20, green at 100: weights 20, 100, 80.
    map.Entries[0] = {3, 255, 0, 0};
    map.Entries[1] = {20, 0, 0, 255};
    map.Entries[2] = {100, 0, 255, 0};
    ComputePatternAverageColor(Obj);
    EXPECT_NEAR(PatternMeanColorR, 0.1, 1e-12);
    EXPECT_NEAR(PatternMeanColorG, 0.4, 1e-12);
    EXPECT_NEAR(PatternMeanColorB, 0.5, 1e-12);
    // The count drops to 1 while entries 1 and 2 still hold old colours, so reading past the count
    // would show. A lone entry has no neighbours to weigh by and gives its own colour, 51 / 255 =
    // 0.2.
    map.Entries[0] = {1, 51, 102, 204};
    ComputePatternAverageColor(Obj);
    EXPECT_NEAR(PatternMeanColorR, 0.2, 1e-12);
    EXPECT_NEAR(PatternMeanColorG, 0.4, 1e-12);
    EXPECT_NEAR(PatternMeanColorB, 0.8, 1e-12);
}

// ---- Texture mapping ----

TEST_F(PointShading, FacetPointsMapOntoTheBasePose) {
    PointX.assign(4, 0), PointY.assign(4, 0), PointZ.assign(4, 0);
    // The base triangle has its corner A at (10, 0) and edges of 4 along x and y, so s = 0.5 and w
    // = 0.25 land at (10 + 2, 0 + 1).
    BasePointX = {0, 10, 14, 10}, BasePointY = {0, 0, 0, 4}, BasePointZ = {0, 0, 0, 0};
    FacetCornerA.assign(2, 1), FacetCornerB.assign(2, 2), FacetCornerC.assign(2, 3);
    FacetNormalX.assign(2, 0), FacetNormalY.assign(2, 0), FacetNormalZ.assign(2, 0);
    ShadedFacet = 1;
    // The projection drops the axis the facet normal points along. The second case has an edge B
    // without x extent, so s has to come from y there. The degenerate facet ignores the hit point
    // (7, 7, 7) and lands at s = w = 0.25, which is (11, 1).
    const struct {
        const char* name;
        double b[3], c[3], n[3], p[3];
        double expected[3];
    } cases[] = {
        // s = 0.5, w = 0.25 in every plane
        {"xy plane, s from x", {2, 0, 0}, {0, 2, 0}, {0, 0, 4}, {1, 0.5, 0}, {12, 1, 0}},
        {"xy plane, s from y", {0, 2, 0}, {2, 0, 0}, {0, 0, -4}, {0.5, 1, 0}, {12, 1, 0}},
        {"yz plane", {0, 2, 0}, {0, 0, 2}, {4, 0, 0}, {0, 1, 0.5}, {12, 1, 0}},
        {"zx plane", {0, 0, 2}, {2, 0, 0}, {0, 4, 0}, {0.5, 0, 1}, {12, 1, 0}},
        {"degenerate", {0, 0, 0}, {0, 0, 0}, {0, 0, 0.00001}, {7, 7, 7}, {11, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PointX[2] = c.b[0], PointY[2] = c.b[1], PointZ[2] = c.b[2];
        PointX[3] = c.c[0], PointY[3] = c.c[1], PointZ[3] = c.c[2];
        FacetNormalX[1] = c.n[0], FacetNormalY[1] = c.n[1], FacetNormalZ[1] = c.n[2];
        double tx = 0, ty = 0, tz = 0;
        MapHitPointToTextureSpace(Obj, c.p[0], c.p[1], c.p[2], tx, ty, tz, false, true, true);
        EXPECT_NEAR(tx, c.expected[0], 1e-12);
        EXPECT_NEAR(ty, c.expected[1], 1e-12);
        EXPECT_NEAR(tz, c.expected[2], 1e-12);
        // The base normal is the cross product of the two base edges, 4 x 4 = 16, and is not
        // brought to unit length here.
        EXPECT_NEAR(BaseNormalZ, 16, 1e-12);
    }
}

TEST_F(PointShading, RendererAndObjectKindDecideWhetherTheFacetMaps) {
    PointX = {0, 0, 2, 0, 0}, PointY = {0, 0, 0, 2, 0}, PointZ = {0, 0, 0, 0, 0};
    BasePointX = {0, 10, 14, 10, 0}, BasePointY = {0, 0, 0, 4, 0}, BasePointZ = {0, 0, 0, 0, 0};
    FacetCornerA.assign(2, 1), FacetCornerB.assign(2, 2), FacetCornerC.assign(2, 3);
    FacetNormalX.assign(2, 0), FacetNormalY.assign(2, 0), FacetNormalZ.assign(2, 4);
    ShadedFacet = 1;
    ConstantNoise(Obj, 0);
    // Without a texture or layer, roughness is the feature that gives the point a reason to be
    // mapped, while the zero noise adds nothing to the normal.
    SurfaceRecordTable[Obj].Roughness = 1;
    CurrentPointX = 1, CurrentPointY = 0.5, CurrentPointZ = 0;
    // The point (1, 0.5) has s = 0.5 and w = 0.25 on the facet and maps to (12, 1). Off the facet
    // the identity frame leaves it at (1, 0.5), so the raw texture point tells which way was
    // taken.
    const struct {
        const char* name;
        std::int16_t mode, kind;
        std::uint8_t spheres;
        bool onFacet;
    } cases[] = {
        {"ray tracer, mesh", 2, 0, 0, true},
        {"ray tracer, patch surface", 2, 7, 0, true},
        {"ray tracer, mesh as point spheres", 2, 0, 1, false},
        {"ray tracer, plane", 2, 5, 0, false},
        {"scan-line, mesh", 1, 0, 0, true},
        {"scan-line, plane", 1, 5, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShadeMode = c.mode;
        ObjectKind[Obj] = c.kind;
        ObjectRecordTable[Obj].PointsAsSpheres = c.spheres;
        ShadePoint(Obj, -1);
        EXPECT_NEAR(RawTexturePointX, c.onFacet ? 12 : 1, 1e-12);
        EXPECT_NEAR(RawTexturePointY, c.onFacet ? 1 : 0.5, 1e-12);
    }
    // A particle copy (object 1, one slot at points 5..17, the last 10 its
    // state) maps through the corners of its source object 2 (points 1..3).
    ShadeMode = 1;
    ObjectKind[Obj] = 0;
    ParticlesActive = 1;
    ParticleCopyFlag[Obj] = 1;
    ParticleSlotExtraPoints = 10;
    ObjectRecordTable[Obj].ParticleSourceObject = 2;
    ObjectFirstPoint[1] = 5, ObjectLastPoint[1] = 17;
    ObjectFirstPoint[2] = 1, ObjectLastPoint[2] = 3;
    // New points are filled with 100, so reading the copy's own corners 5 to 7, in the current or
    // in the base pose, would miss (12, 1) clearly. Points 1 to 3 keep their values.
    for (auto* v : {&PointX, &PointY, &PointZ, &BasePointX, &BasePointY, &BasePointZ}) v->resize(18, 100);
    PointY[13] = 13;
    // The state point follows the same rule as in the brightness test: 5 + 13 - 10 + 8 = 16. Left
    // at 100, it would scale the colour far beyond its range.
    PointZ[16] = 1;  // brightness
    FacetCornerA[1] = 5, FacetCornerB[1] = 6, FacetCornerC[1] = 7;
    ShadePoint(Obj, -1);
    EXPECT_EQ(ParticleSourceCornerA, 1);
    EXPECT_EQ(ParticleSourceCornerB, 2);
    EXPECT_EQ(ParticleSourceCornerC, 3);
    EXPECT_NEAR(RawTexturePointX, 12, 1e-12);
    EXPECT_NEAR(RawTexturePointY, 1, 1e-12);
}

TEST_F(PointShading, PointsOffAFacetTurnBackAboutTheFrameCentre) {
    // A quarter turn about z: (x, y) -> (-y, x).
    ObjectAnimRotation(Obj, 0, 0) = 0, ObjectAnimRotation(Obj, 0, 1) = -1;
    ObjectAnimRotation(Obj, 1, 0) = 1, ObjectAnimRotation(Obj, 1, 1) = 0;
    // The point x = 2 lies 1 from the frame centre at 1. The turn makes (1, 0) into (0, 1), and
    // adding the base centre at 5 gives (5, 1, 0). The normal is turned but not shifted.
    ObjectFrame(Obj, 6, 0) = 1;
    ObjectBaseFrame(Obj, 6, 0) = 5;
    SurfaceNormalX = 2, SurfaceNormalY = 0, SurfaceNormalZ = 0;
    const struct {
        bool deformed;
        double x;
    } cases[] = {{false, 2}, {true, 1}};
    // The two centres differ in both cases, yet only a deformed object uses the difference: its x
    // = 1 moves by 4 - 3 to 2 and then takes the same path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deformed);
        ObjectDeformed[Obj] = c.deformed;
        ObjectRestCenter(Obj, 0) = 4, ObjectCenter(Obj, 0) = 3;  // moved by +1 when deformed
        double tx = 0, ty = 0, tz = 0;
        MapHitPointToTextureSpace(Obj, c.x, 0, 0, tx, ty, tz, false, false, true);
        EXPECT_NEAR(tx, 5, 1e-12);
        EXPECT_NEAR(ty, 1, 1e-12);
        EXPECT_NEAR(tz, 0, 1e-12);
        EXPECT_NEAR(BaseNormalX, 0, 1e-12);
        EXPECT_NEAR(BaseNormalY, 2, 1e-12);
    }
}

// ---- Bitmap layers ----

TEST_F(PointShading, ColourLayersLieOverEachOtherFromTheFirst) {
    // Pictures are centred on their frame's origin, so the hit point moves there from the
    // fixture's (1, 2, 3).
    CurrentPointX = CurrentPointY = CurrentPointZ = 0;
    // The transparency byte is the share that shows through: 128 lets 128 / 255 of the blue below
    // pass and keeps 127 / 255 of red. A byte of 255 leaves nothing of its layer, so layer 1
    // becomes the first hit. An expected transparency of -1 means it is not compared.
    const struct {
        const char* name;
        int alpha0;  // transparency byte of layer 0 (red); -1 none
        int alpha1;  // of layer 1 (blue)
        Colour expected;
        int firstHit;
        double transparency;
    } cases[] = {
        {"half transparent over opaque", 128, -1, {127 / 255.0, 0, 128 / 255.0}, 0, 128 / 255.0},
        // The opaque second layer is stacked too, and laid down first.
        {"half transparent over stacked opaque", 128, 0, {127 / 255.0, 0, 128 / 255.0}, 0, 128 / 255.0},
        {"clear texel is skipped", 255, -1, {0, 0, 1}, 1, 1},
        {"opaque first ends the search", -1, -1, {1, 0, 0}, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both pictures are placed anew for a case, so the blocks of the previous one are dropped
        // first.
        ReleaseAllPictureBlocks();
        PlaceLayer(0, 0, 255, 0, 0, c.alpha0);
        PlaceLayer(1, 0, 0, 0, 255, c.alpha1);
        TexelTransparency = -1;
        ShadePoint(Obj, -1);
        ExpectColour(c.expected, 1e-9);
        EXPECT_EQ(TexelSampleFlag, 255);
        EXPECT_EQ(FirstColorLayerHit, c.firstHit);
        if (c.transparency >= 0) {
            EXPECT_NEAR(TexelTransparency, c.transparency, 1e-9);
        }
    }
    // A point outside both pictures keeps colour 1 and reports no hit.
    CurrentPointX = 100;
    ShadePoint(Obj, -1);
    ExpectColour({1, 0, 0});
    EXPECT_EQ(TexelSampleFlag, 0);
}

TEST_F(PointShading, ColourLayerSwitchesForTransparencyAndGleam) {
    CurrentPointX = CurrentPointY = CurrentPointZ = 0;
    // The record is a reference into the layer table, so the switches below act on the next
    // ShadePoint without placing the picture again.
    BitmapLayerRecord& rec = PlaceLayer(0, 0, 0, 255, 0, 51);  // transparency 0.2
    rec.TransparencyOff = 1;
    rec.GleamOn = 1;
    rec.Gleaming = 0.5f;
    ShadePoint(Obj, -1);
    EXPECT_EQ(HitTransparencyOff, 255);
    EXPECT_EQ(HitGlowOn, 255);
    // The glow is weakened by the texel's transparency: 51 / 255 = 0.2 leaves 0.8 of the 0.5,
    // which is 0.4.
    EXPECT_NEAR(HitGlowFactor, 0.5 * 0.8, 1e-7);
    rec.TransparencyOff = 0;
    rec.GleamOn = 0;
    ShadePoint(Obj, -1);
    EXPECT_EQ(HitTransparencyOff, 0);
    EXPECT_EQ(HitGlowOn, 0);
}

TEST_F(PointShading, OnlyTheFirstCoveringMapCountsAndShadowPassesKeepTransparency) {
    CurrentPointX = CurrentPointY = CurrentPointZ = 0;
    SurfaceRecordTable[Obj].TransparentOn = 1;
    // A transparency map is read only when both the render and the material allow transparency, so
    // the two switches belong together.
    TransparentOn = 1;
    BitmapLayerRecord& far = PlaceLayer(0, 2, 255, 255, 255);  // moved away below: covers nothing
    // A map's value is the average of its three channels: (51 + 102 + 153) / 3 = 102, and 102 /
    // 255 = 0.4. Pure blue on layer 3 gives 1 / 3 in the same way.
    PlaceLayer(1, 2, 51, 102, 153);                            // reflection 0.4
    PlaceLayer(2, 2, 255, 255, 255);                           // reflection 1, never read
    PlaceLayer(3, 3, 0, 0, 255);                               // transparency 1/3
    // Frame 1 belongs to layer 0. The shift by 100 leaves that picture switched on but away from
    // the point, so the search has to go on to layer 1.
    TextureLayerFrames(1, Obj, 0, 0) = 100;
    (void)far;
    const struct {
        std::uint8_t shadowPass;
        bool reflection, transparency;
    } cases[] = {{0, true, true}, {255, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shadowPass));
        ShadowShadingPass = c.shadowPass;
        ShadePoint(Obj, -1);
        EXPECT_EQ(HitReflectionMapOn != 0, c.reflection);
        if (c.reflection) {
            EXPECT_NEAR(HitReflectionMapValue, 0.4, 1e-9);
        }
        EXPECT_EQ(HitTransparencyMapOn != 0, c.transparency);
        EXPECT_NEAR(HitTransparency, 1 / 3.0, 1e-9);
    }
}

// ---- Normal perturbation ----

TEST_F(PointShading, RoughnessAddsNoiseToTheUnitNormalWithoutNormalisingAgain) {
    ConstantNoise(Obj, 0.5);
    SurfaceRecordTable[Obj].Roughness = 4;  // a = 4 x 0.25 = 1, every noise 0.5
    // Rendering first makes the normal unit, (0, 0, 1), and then adds 0.5 to each component. A
    // length of 2 in the other two cases shows that the normal was not even normalised.
    const struct {
        const char* name;
        std::uint8_t shadowPass, exportSampling;
        double expected[3];
    } cases[] = {
        {"rendering", 0, 0, {0.5, 0.5, 1.5}},
        {"shadow pass", 255, 0, {0, 0, 2}},
        {"export", 0, 255, {0, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShadowShadingPass = c.shadowPass;
        ExportSampling = c.exportSampling;
        SurfaceNormalX = 0, SurfaceNormalY = 0, SurfaceNormalZ = 2;
        ShadePoint(Obj, -1);
        EXPECT_NEAR(SurfaceNormalX, c.expected[0], 1e-9);
        EXPECT_NEAR(SurfaceNormalY, c.expected[1], 1e-9);
        EXPECT_NEAR(SurfaceNormalZ, c.expected[2], 1e-9);
        EXPECT_EQ(HitRoughnessOn != 0, c.shadowPass == 0 && c.exportSampling == 0);
    }
}

TEST_F(PointShading, PerturbedNormalTurnsBackThroughTheSecondAxes) {
    ConstantNoise(Obj, 0.5);
    SurfaceRecordTable[Obj].Roughness = 4;
    // Rows 9..17 swap x and z on the way back.
    for (int i = 9; i <= 17; ++i) TextureAxes(0, Obj, i) = 0;
    // Row 0 now picks z, row 1 keeps y and row 2 picks x, so the roughened normal (0.5, 0.5, 1.5)
    // comes back as (1.5, 0.5, 0.5).
    TextureAxes(0, Obj, 9 + 2) = 1, TextureAxes(0, Obj, 9 + 4) = 1, TextureAxes(0, Obj, 9 + 6) = 1;
    ShadePoint(Obj, -1);
    EXPECT_NEAR(SurfaceNormalX, 1.5, 1e-9);
    EXPECT_NEAR(SurfaceNormalY, 0.5, 1e-9);
    EXPECT_NEAR(SurfaceNormalZ, 0.5, 1e-9);
    // Axes that give a zero vector keep the normal as it was (made unit).
    TextureAxes(0, Obj, 9 + 2) = 0, TextureAxes(0, Obj, 9 + 4) = 0, TextureAxes(0, Obj, 9 + 6) = 0;
    // The first call left its perturbed normal in the globals, so the start value is set again
    // before the fallback is tested.
    SurfaceNormalX = 0, SurfaceNormalY = 0, SurfaceNormalZ = 2;
    ShadePoint(Obj, -1);
    EXPECT_EQ(SurfaceNormalX, 0);
    EXPECT_EQ(SurfaceNormalY, 0);
    EXPECT_EQ(SurfaceNormalZ, 1);
}

TEST_F(PointShading, BumpMapsTiltTheNormalOutsideShadowPasses) {
    CurrentPointX = CurrentPointY = CurrentPointZ = 0;
    PlaceLayer(0, 1, 0, 0, 0);
    // Darkness rising along x.
    std::uint8_t* data = LoadedBitmapData(0, Obj);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c) data[(y * 4 + x) * 3 + c] = static_cast<std::uint8_t>(255 - 80 * x);
    const struct {
        std::uint8_t shadowPass, exportSampling;
        bool tilted;
    } cases[] = {{0, 0, true}, {255, 0, false}, {0, 255, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.shadowPass) << " " << int(c.exportSampling));
        ShadowShadingPass = c.shadowPass;
        ExportSampling = c.exportSampling;
        SurfaceNormalX = 0, SurfaceNormalY = 0, SurfaceNormalZ = 2;
        ShadePoint(Obj, -1);
        if (c.tilted) {
            EXPECT_GT(std::fabs(SurfaceNormalX) + std::fabs(SurfaceNormalY), 1e-3);
        } else {
            EXPECT_EQ(SurfaceNormalX, 0);
            EXPECT_EQ(SurfaceNormalZ, 2);
        }
        EXPECT_EQ(TexelSampleFlag, 0);  // a bump layer is not a colour layer
    }
}

TEST_F(PointShading, ActiveBitmapLayers) {
    SurfaceRecord& s = SurfaceRecordTable[Obj];
    BitmapLayerRecord& first = BitmapLayerTable(0, Obj);
    BitmapLayerRecord& second = BitmapLayerTable(1, Obj);
    // No picture is loaded in this test, so the answer rests on the layer records and the two
    // transparency switches alone.
    const struct {
        const char* name;
        int count;
        std::uint8_t on0, mapping0, on1, mapping1;
        std::int16_t renderTransparent;
        std::uint8_t materialTransparent;
        bool expected;
    } cases[] = {
        {"no layers counted", 0, 1, 0, 0, 0, 0, 0, false},
        {"colour layer on", 1, 1, 0, 0, 0, 0, 0, true},
        {"layer off", 1, 0, 0, 0, 0, 0, 0, false},
        {"second layer beyond the count", 1, 0, 0, 1, 0, 0, 0, false},
        {"second layer within the count", 2, 0, 0, 1, 1, 0, 0, true},
        {"transparency map, transparency not rendered", 1, 1, 3, 0, 0, 0, 1, false},
        {"transparency map, material not transparent", 1, 1, 3, 0, 0, 1, 0, false},
        {"transparency map, both on", 1, 1, 3, 0, 0, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.BitmapLayerCount = static_cast<std::uint8_t>(c.count);
        first.On = c.on0, first.Mapping = c.mapping0;
        second.On = c.on1, second.Mapping = c.mapping1;
        TransparentOn = c.renderTransparent;
        s.TransparentOn = c.materialTransparent;
        EXPECT_EQ(ObjectHasActiveBitmapLayer(Obj), c.expected);
    }
}

TEST_F(PointShading, LayersSeeTheBaseNormalInTheirFrame) {
    // Layer 1's first row picks the z component, its third row the x component.
    for (int i = 0; i < 9; ++i) TextureAxes(1, Obj, i) = 0;
    // The base normal (0, 0, 1) becomes (1, 0, 0) in this frame, so a layer that takes it over
    // shows z = 0 and x = 1. Frame 1 is the one used by layer 0.
    TextureAxes(1, Obj, 2) = 1;
    TextureAxes(1, Obj, 6) = 1;
    SurfaceNormalX = 0, SurfaceNormalY = 0, SurfaceNormalZ = 2;  // base normal (0, 0, 1) once unit
    // Projections 1 and 3 fill in the z component, 4 and 6 fill in z and x, and 0 and 7 neither;
    // -5 is the marker that remains where nothing was written.
    const struct {
        int projection;
        double z, x;
    } cases[] = {{1, 0, -5}, {3, 0, -5}, {4, 0, 1}, {6, 0, 1}, {0, -5, -5}, {7, -5, -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.projection);
        BitmapLayerRecord& r = PlaceLayer(0, 0, 10, 20, 30);
        r.Projection = static_cast<std::uint8_t>(c.projection);
        LayerBaseNormalZ = LayerBaseNormalX = -5;
        ShadePoint(Obj, -1);
        EXPECT_NEAR(LayerBaseNormalZ, c.z, 1e-12);
        EXPECT_NEAR(LayerBaseNormalX, c.x, 1e-12);
        EXPECT_NEAR(BaseNormalZ, 1, 1e-12);
    }
}

// ---- Water waves ----

TEST_F(PointShading, WavesFollowTheFrameAndSurviveAZeroFrameRate) {
    RandomNoise(Obj);
    WaveRecord& w = WaveRecordTable[Obj];
    w.On = 1;
    w.HScale = 1;
    w.Velocity = 0.3f;
    w.Direction = 30;
    // Starts from the same normal each time, so two results differ through the frame number, the
    // wave settings or the frame rate and not through the tilt of an earlier call.
    auto normalAt = [&](int frame) {
        CurrentFrame = frame;
        SurfaceNormalX = 0, SurfaceNormalY = 0, SurfaceNormalZ = 2;
        ShadePoint(Obj, -1);
        return std::array<double, 3>{SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ};
    };
    // No height: the normal is only made unit.
    w.VScale = 0;
    EXPECT_EQ(normalAt(3), (std::array<double, 3>{0, 0, 1}));
    EXPECT_EQ(HitWavesOn, 255);
    w.VScale = 1;
    w.AnimOn = 0;
    // With the animation off the frame number must not matter, so exact equality is expected;
    // switching it on has to make the same two frames differ.
    EXPECT_EQ(normalAt(2), normalAt(7));
    w.AnimOn = 1;
    EXPECT_NE(normalAt(2), normalAt(7));
    AnimFramesPerSecond = 1;
    const auto one = normalAt(4);
    // A rate of 0 counts as 1, which avoids a division by zero and explains why the result equals
    // that of one frame per second exactly.
    AnimFramesPerSecond = 0;
    const auto zero = normalAt(4);
    EXPECT_EQ(zero, one);
    for (double v : zero) EXPECT_TRUE(std::isfinite(v));
    // The factor is 25 divided by the rate. The rate is still 0 here and counts as 1, giving 25; a
    // rate of 50 gives 0.5.
    EXPECT_DOUBLE_EQ(FrameRateFactor(), 25);
    AnimFramesPerSecond = 50;
    EXPECT_DOUBLE_EQ(FrameRateFactor(), 0.5);
}

}  // namespace
