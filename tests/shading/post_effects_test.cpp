// The effects over a finished picture: depth of field, object halos, sparkle and the glow layer
// added to the picture, and how each ends on a stop request.
#include <gtest/gtest.h>

#include <vector>

#include "effects_fixture.h"
#include "fog_fixture.h"
#include "shading/effect_colors.h"
#include "shading/post_effects.h"

namespace shading_test {
namespace {

std::vector<std::uint8_t> Picture() { return ImageBuffer; }

// ---- Depth of field ----

// Focus 2000 seen at zoom 2000 gives the lens F = 1000; range 100 the blur a = 10.
class DepthOfField : public EffectPicture {
protected:
    void SetUp() override {
        EffectPicture::SetUp();
        DepthOfFocus = 2000, CameraZoom = 2000, DepthOfFocusRange = 100;
        SetEffectPicture(9, 9);
        DepthBuffer.Fill(1000);
    }
    void TearDown() override {
        CameraZoom = 2000;
        EffectPicture::TearDown();
    }
};

TEST_F(DepthOfField, APixelAtTheLensDepthTakesTheKernelOfItsBlur) {
    // Blur 10 of 255 mixes the 3 x 3 kernel (1 2 1; 2 6 2; 1 2 1) / 18 in: 255 x 245 / 255 +
    // 10 x 6 / 18 = 248.3 at the centre, 10 x 2 / 18 = 1.1 beside it, 10 / 18 = 0.56 diagonally.
    SetGrey(4, 4, 255);
    ApplyDepthOfField();
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const int dx = std::abs(x - 4), dy = std::abs(y - 4);
            const int expected = dx == 0 && dy == 0 ? 248 : dx <= 1 && dy <= 1 ? 1 : 0;
            EXPECT_EQ(Px(x, y, 1), expected) << x << "," << y;
        }
}

// The blur written out once more from its definition, over an untouched copy of the picture.
std::vector<std::uint8_t> ReferenceBlur(const std::vector<std::uint8_t>& in, int w, int h, double a) {
    static const std::vector<double> k3 = {1, 2, 1, 2, 6, 2, 1, 2, 1};
    static const std::vector<double> k5 = {2, 3, 4, 3, 2, 3, 4, 12, 4, 3, 4, 12, 32, 12, 4, 3, 4, 12, 4, 3, 2, 3, 4, 3, 2};
    static const std::vector<double> k7 = {0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 2, 1, 1, 0, 1, 1, 2, 4, 2, 1, 1, 1, 2, 4, 16,
                                           4, 2, 1, 1, 1, 2, 4, 2, 1, 1, 0, 1, 1, 2, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0};
    static const std::vector<double> k9 = {
        0, 0, 0, 1,   1, 1,   0,   0, 0, 0, 1, 1, 1, 1,  1, 1, 1, 0, 0, 1,   1,   1.5, 2, 1.5, 1, 1, 0,
        1, 1, 1.5, 2, 3, 2,   1.5, 1, 1, 1, 1, 2, 3, 20, 3, 2, 1, 1, 1, 1,   1.5, 2,   3, 2,   1.5, 1, 1,
        0, 1, 1,   1.5, 2, 1.5, 1, 1, 0, 0, 1, 1, 1, 1,  1, 1, 1, 0, 0, 0,   0,   1,   1, 1,   0,   0, 0};
    const std::vector<double>* kernels[] = {&k3, &k5, &k7, &k9};
    const double sums[] = {18, 144, 72, 100};
    std::vector<std::uint8_t> out = in;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v = DepthBuffer(x, y), f = 1000;
            const double wi = v == f ? 0 : f * v / (v - f);
            const double blur = wi == 0 ? a : a * std::abs(1 - 2000 / wi);
            const int c = std::min<int>(static_cast<int>(std::nearbyint(blur)), 255);
            const double b = c / 255.0;
            const int r = c <= 64 ? 1 : c <= 128 ? 2 : c <= 192 ? 3 : 4, n = 2 * r + 1;
            for (int ch = 0; ch < 3; ++ch) {
                double sum = (1 - b) * in[(y * w + x) * 3 + ch], s = 0;
                if (b > 0.01) {
                    for (int dy = -r; dy <= r; ++dy)
                        for (int dx = -r; dx <= r; ++dx) {
                            if (x + dx < 0 || x + dx >= w || y + dy < 0 || y + dy >= h) continue;
                            const double k = (*kernels[r - 1])[(dy + r) * n + dx + r] / sums[r - 1];
                            sum += k * b * in[((y + dy) * w + x + dx) * 3 + ch];
                            s += k;
                        }
                    if (s < 0.99999) sum *= 1 + (1 - s) * b;
                }
                out[(y * w + x) * 3 + ch] = static_cast<std::uint8_t>(std::nearbyint(sum));
            }
        }
    return out;
}

TEST_F(DepthOfField, EveryDepthGetsTheKernelItsBlurNeeds) {
    // Range 10: a = 100. Depths 2000, 1500, 5000, 1000, 1200, 800, 600, 300 give the blurs 0,
    // 33, 60, 100, 67, 150, 233 and 567 (255), so every kernel takes part.
    DepthOfFocusRange = 10;
    SetEffectPicture(16, 16);
    const std::int32_t depths[] = {2000, 1500, 5000, 1000, 1200, 800, 600, 300};
    std::uint32_t seed = 12345;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            DepthBuffer(x, y) = depths[(x / 2 + 3 * (y / 2)) % 8];
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1103515245 + 12345;
                Px(x, y, c) = static_cast<std::uint8_t>(seed >> 24);
            }
        }
    const auto expected = ReferenceBlur(Picture(), 16, 16, 100);
    ApplyDepthOfField();
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(ImageBuffer[i], expected[i], 1) << i;
}

TEST_F(DepthOfField, APixelAtTheFocusDistanceStaysSharp) {
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) SetGrey(x, y, (x * 37 + y * 91) % 256);
    DepthBuffer.Fill(2000);
    const auto before = Picture();
    ApplyDepthOfField();
    EXPECT_EQ(Picture(), before);
}

TEST_F(DepthOfField, TheBorderMakesUpForTheKernelItCuts) {
    // In a corner only 11 / 18 of the kernel lies inside: 100 x 245 / 255 + 100 x (10 / 255) x
    // 11 / 18 = 98.47, scaled by 1 + (7 / 18) x (10 / 255) to 99.98.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) SetGrey(x, y, 100);
    ApplyDepthOfField();
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(Px(x, y, 0), 100) << x << "," << y;
}

TEST_F(DepthOfField, AOneRowPictureIsWrittenBack) {
    // One row keeps 10 / 18 of the kernel: 245 + 10 x 6 / 18 = 248.33, x (1 + (8 / 18) x
    // (10 / 255)) = 252.7; beside it 1.11 x 1.017 = 1.13.
    SetEffectPicture(5, 1);
    DepthBuffer.Fill(1000);
    SetGrey(2, 0, 255);
    ApplyDepthOfField();
    const int expected[] = {0, 1, 253, 1, 0};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Px(x, 0, 2), expected[x]) << x;
}

TEST_F(DepthOfField, OnlyTheObjectsRectangleWidenedByFourIsBlurred) {
    SetEffectPicture(30, 5);
    DepthBuffer.Fill(1000);
    ObjectsLeftColumn = ObjectsRightColumn = 15;  // blurred: columns 11..19
    SetGrey(9, 2, 255);
    SetGrey(12, 2, 255);
    ApplyDepthOfField();
    EXPECT_EQ(Px(9, 2, 0), 255);
    EXPECT_EQ(Px(10, 2, 0), 0);
    EXPECT_EQ(Px(12, 2, 0), 248);
    EXPECT_EQ(Px(11, 2, 0), 1);

    // A background that takes part in the render makes the whole picture count.
    SetEffectPicture(30, 5);
    DepthBuffer.Fill(1000);
    ObjectsLeftColumn = ObjectsRightColumn = 15;
    RenderFlags[0] = 1;
    SetGrey(9, 2, 255);
    ApplyDepthOfField();
    EXPECT_EQ(Px(9, 2, 0), 248);
    EXPECT_EQ(Px(10, 2, 0), 1);
}

TEST_F(DepthOfField, SettingsWithoutALensLeaveThePicture) {
    struct Case {
        double focus, zoom, range;
    } cases[] = {{0, 2000, 100}, {2000, 2000, 0}, {2000, 0, 100}, {2000, -2000, 100}};
    SetGrey(4, 4, 255);
    const auto before = Picture();
    for (const Case& c : cases) {
        DepthOfFocus = c.focus, CameraZoom = c.zoom, DepthOfFocusRange = c.range;
        ApplyDepthOfField();
        EXPECT_EQ(Picture(), before) << c.focus << " " << c.zoom << " " << c.range;
    }
}

TEST_F(DepthOfField, AStopEndsTheBlurAtItsRow) {
    // Column 2 white in every row of 12: row y is written back at the turn of row y + 4, so a
    // stop during the seventh turn leaves rows 0..2 blurred and the rest as they were.
    SetEffectPicture(5, 12);
    DepthBuffer.Fill(1000);
    for (int y = 0; y < 12; ++y) SetGrey(2, y, 255);
    WatchProgress();
    StopAtTurn(7);
    ApplyDepthOfField();
    EXPECT_EQ(CancelMark, "Q");
    for (int y = 0; y < 12; ++y) EXPECT_EQ(Px(1, y, 0), y <= 2 ? 2 : 0) << y;
}

// ---- Halos ----

// One object pixel at depth 100 in the middle of a black picture, background elsewhere, with a
// white halo of radius 10.
class Halos : public EffectPicture {
protected:
    void SetUp() override {
        EffectPicture::SetUp();
        SetEffectPicture(41, 41);
        Object(20, 20, 1, 100);
        HaloRecordTable[1] = HaloRecord{1, 1, 1, 1, 0, 10, 0};
        ObjectsTopRow = ObjectsBottomRow = ObjectsLeftColumn = ObjectsRightColumn = 20;
    }
    static void Object(int x, int y, int o, std::int32_t depth) {
        ObjectIdBuffer(x, y) = static_cast<std::int16_t>(o);
        DepthBuffer(x, y) = depth;
    }
};

TEST_F(Halos, TheHaloFadesWithTheRoundedDistance) {
    // 255 / 10 x t with t = 1 - e / 10: 25.5 x 0.9 = 22.95 beside it (also diagonally, e =
    // round(1.41) = 1), 25.5 x 0.5 = 12.75 at e = 5 (also at (4, 3)), 2.55 nine away, nothing
    // ten away (nor at (7, 7), e = round(9.9)).
    ApplyObjectHalos();
    struct Case {
        int x, y, value;
    } cases[] = {{21, 20, 23}, {19, 21, 23}, {20, 15, 13}, {24, 23, 13}, {29, 20, 3},
                 {20, 11, 3},  {30, 20, 0},  {20, 30, 0},  {27, 27, 0}, {20, 20, 0}};
    for (const Case& c : cases)
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(Px(c.x, c.y, ch), c.value) << c.x << "," << c.y;
}

TEST_F(Halos, OverlayPaintsTheObjectAtThreeQuarters) {
    HaloRecordTable[1].Overlay = 1;
    ApplyObjectHalos();
    EXPECT_EQ(Px(20, 20, 0), 19);  // 25.5 x 0.75
    EXPECT_EQ(Px(21, 20, 0), 23);
}

TEST_F(Halos, ColourAndWhatLiesInFront) {
    HaloRecordTable[1].ColorR = 0.5f, HaloRecordTable[1].ColorB = 0;
    Object(22, 20, 2, 50);  // nearer, no halo of its own
    Object(20, 22, 3, 150);  // farther: the halo covers it
    SetGrey(23, 20, 200);
    ApplyObjectHalos();
    EXPECT_EQ(Px(22, 20, 1), 0);
    EXPECT_EQ(Px(20, 22, 1), 20);  // 25.5 x 0.8 = 20.4
    // Red 0.5: 12.75 x 0.9 = 11.48 over black. Three away (t = 0.7) over 200 the old value keeps
    // 1 - (0.7 / 20) c: red 8.925 + 196.5 = 205.4, green 17.85 + 193 = 210.85, blue 0 + 200.
    EXPECT_EQ(Px(21, 20, 0), 11);
    EXPECT_EQ(Px(23, 20, 0), 205);
    EXPECT_EQ(Px(23, 20, 1), 211);
    EXPECT_EQ(Px(23, 20, 2), 200);
}

TEST_F(Halos, OnlyOutlinesAgainstWhatLiesBehindShine) {
    // Walled in by a nearer object the pixel is no outline; one neighbour behind it makes it one
    // (four away: 25.5 x 0.6 = 15.3).
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0) Object(20 + dx, 20 + dy, 2, 50);
    ApplyObjectHalos();
    EXPECT_EQ(Px(24, 20, 0), 0);
    Object(21, 20, 2, 150);
    ApplyObjectHalos();
    EXPECT_EQ(Px(24, 20, 0), 15);

    // An object whose material has no halo adds none.
    SetEffectPicture(41, 41);
    Object(20, 20, 2, 100);
    ApplyObjectHalos();
    EXPECT_EQ(Px(21, 20, 0), 0);
}

TEST_F(Halos, AStopEndsThePassAtItsRow) {
    // Two object pixels 25 rows apart; rows run from 0, so a stop during the tenth turn comes
    // after row 9: the upper pixel has its halo, the lower one none.
    Object(20, 5, 1, 100);
    Object(20, 30, 1, 100);
    ObjectIdBuffer(20, 20) = 0, DepthBuffer(20, 20) = BackgroundDepth;
    ObjectsTopRow = 5, ObjectsBottomRow = 30;
    WatchProgress();
    StopAtTurn(10);
    ApplyObjectHalos();
    EXPECT_EQ(Px(21, 5, 0), 23);
    EXPECT_EQ(Px(21, 30, 0), 0);
}

class HaloInFog : public FogScene {
protected:
    void SetUp() override {
        FogScene::SetUp();
        DimWorkTables();
        ResetRenderState();
        SetEffectPicture(41, 41);
        CancelMark.clear();
        HaloRecordTable.assign(4, HaloRecord{});
        HaloRecordTable[1] = HaloRecord{1, 1, 1, 1, 0, 10, 0};
        ObjectIdBuffer(20, 20) = 1, DepthBuffer(20, 20) = 100;
        ObjectsTopRow = ObjectsBottomRow = ObjectsLeftColumn = ObjectsRightColumn = 20;
        GroundFogActive = 255, AtmosphericFogActive = 0, AtmosphereTintActive = 0;
    }
    void TearDown() override {
        GroundFogActive = 0;
        ResetRenderState();
    }
};

TEST_F(HaloInFog, FogDimsTheHaloAndOpaqueFogHidesIt) {
    // Density d gives 0.005 d per unit: f = 1 - (1 - 0.005 d)^100 along the 100 units to the
    // object. Density 200: f = 1, no halo. f = 0.5: t = 0.9 x 0.5, 25.5 x 0.45 = 11.5.
    GroundFogDensity = 200;
    SetGrey(21, 20, 40);
    ApplyObjectHalos();
    EXPECT_EQ(Px(21, 20, 0), 40);
    GroundFogDensity = (1 - std::pow(0.5, 0.01)) / 0.005;
    SetGrey(21, 20, 0);
    ApplyObjectHalos();
    EXPECT_EQ(Px(21, 20, 0), 11);
}

// ---- Sparkle and the glow layer ----

// Threshold 0.8 (byte 204), height 40: a sparkle of 205 at depth 500 makes a star of size
// round(40 x 205 / 255) = 32, 32 pixels on the picture (focal factor 500), so m = round(12.8) = 13.
class Sparkle : public EffectPicture {
protected:
    void SetUp() override {
        EffectPicture::SetUp();
        SetEffectPicture(80, 80);
        SparkleThreshold = 0.8, SparkleHeight = 40;
        DepthBuffer.Fill(500);
    }
    static void Sparkling(int x, int y, int strength, int r, int g, int b) {
        SparkleBuffer(x, y) = static_cast<std::uint8_t>(strength);
        Px(x, y, 0) = static_cast<std::uint8_t>(r), Px(x, y, 1) = static_cast<std::uint8_t>(g);
        Px(x, y, 2) = static_cast<std::uint8_t>(b);
    }
};

TEST_F(Sparkle, AboveTheThresholdAStarOfHalfThePixelColourIsAdded) {
    Sparkling(20, 20, 204, 200, 100, 50);
    const auto before = Picture();
    ApplySparkle();
    EXPECT_EQ(Picture(), before);  // equal to the threshold: no sparkle

    SparkleBuffer(20, 20) = 205;
    ApplySparkle();
    // The saturated centre adds (100, 50, 25).
    EXPECT_EQ(Px(20, 20, 0), 255);
    EXPECT_EQ(Px(20, 20, 1), 150);
    EXPECT_EQ(Px(20, 20, 2), 75);
    // Its rays reach 16 pixels up, down, left and right, its second pass 15 along the diagonals;
    // between them the picture stays dark.
    EXPECT_GT(Px(20, 10, 0), 0);
    EXPECT_GT(Px(30, 20, 0), 0);
    EXPECT_GT(Px(27, 27, 0), 0);
    EXPECT_EQ(Px(29, 16, 0), 0);
    EXPECT_EQ(Px(20, 40, 0), 0);
}

TEST_F(Sparkle, ASecondSparkleWithinReachRightOrBelowIsDropped) {
    // The second pixel is blue 200; its own star adds half of that at its centre, the first
    // star (100, 50, 25) at most 25.
    struct Case {
        int dx, dy;
        bool star;
    } cases[] = {{10, 0, false}, {14, 0, false}, {15, 0, true}, {0, 13, false}, {-13, 13, false},
                 {13, 13, false}, {0, 14, true},  {14, 1, true}, {-14, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        SetEffectPicture(80, 80);
        DepthBuffer.Fill(500);
        Sparkling(30, 20, 205, 200, 100, 50);
        Sparkling(30 + c.dx, 20 + c.dy, 205, 0, 0, 200);
        ApplySparkle();
        if (c.star)
            EXPECT_EQ(Px(30 + c.dx, 20 + c.dy, 2), 255);
        else
            EXPECT_LE(Px(30 + c.dx, 20 + c.dy, 2), 225);
    }
}

TEST_F(Sparkle, AddGlowLayerTintsAndSaturates) {
    EffectColorR = 100, EffectColorG = 200, EffectColorB = 255;
    SetGrey(10, 10, 0);
    Px(10, 10, 0) = 200, Px(10, 10, 1) = 100;
    GlowLayer(10, 10) = 128;
    GlowLayer(12, 10) = 255;
    GlowLayer(13, 10) = 255;  // beyond s / 2 = 2
    SetGrey(12, 10, 200);
    AddGlowLayer(10, 10, 5);
    // round(100 x 128 / 255) = 50, round(200 x 128 / 255) = 100, 128.
    EXPECT_EQ(Px(10, 10, 0), 250);
    EXPECT_EQ(Px(10, 10, 1), 200);
    EXPECT_EQ(Px(10, 10, 2), 128);
    EXPECT_EQ(Px(12, 10, 0), 255);
    EXPECT_EQ(Px(12, 10, 1), 255);
    EXPECT_EQ(Px(13, 10, 0), 0);

    CancelMark = "Q";
    AddGlowLayer(13, 10, 5);
    EXPECT_EQ(Px(13, 10, 0), 0);
}

class SparkleInFog : public HaloInFog {};

TEST_F(SparkleInFog, OpaqueFogHidesTheSparkle) {
    SparkleThreshold = 0.8, SparkleHeight = 40;
    DepthBuffer.Fill(100);
    SparkleBuffer(20, 20) = 255;
    SetGrey(20, 20, 200);
    GroundFogDensity = 200;
    ApplySparkle();
    EXPECT_EQ(Px(20, 20, 0), 200);
    EXPECT_EQ(Px(20, 15, 0), 0);
    GroundFogDensity = 0;
    ApplySparkle();
    EXPECT_EQ(Px(20, 20, 0), 255);
}

}  // namespace
}  // namespace shading_test
