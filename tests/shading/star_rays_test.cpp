// Star rays drawn into the glow layer, and the soft-edged polygon fills behind them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "effects_fixture.h"
#include "shading/star_rays.h"
#include "viewport/facet_project.h"
#include "viewport/viewport_settings.h"

namespace shading_test {
namespace {

constexpr double kDeg = std::numbers::pi / 180;

class StarRays : public EffectPicture {
protected:
    void SetUp() override {
        EffectPicture::SetUp();
        SetEffectPicture(300, 300);
    }
    // A star centred on the view axis at depth 500, where one camera unit is one pixel.
    static void Star(int size, int count, int iterations, int angle, int width = 4, int randomOn = 0,
                     int seed = 0) {
        DrawStarRays(static_cast<std::int16_t>(size), static_cast<std::uint8_t>(count),
                     static_cast<std::uint8_t>(iterations), static_cast<std::int16_t>(randomOn),
                     static_cast<std::uint8_t>(seed), static_cast<std::uint8_t>(width),
                     static_cast<std::int16_t>(angle), 0, 0, 500);
    }
    // The brightest layer value within one pixel of the point d pixels from the centre in the
    // direction a (degrees, counter-clockwise from the right; screen rows grow downwards).
    static int Near(double a, double d) {
        const int cx = static_cast<int>(std::lround(ProjCenterX + d * std::cos(a * kDeg)));
        const int cy = static_cast<int>(std::lround(ProjCenterY - d * std::sin(a * kDeg)));
        int best = 0;
        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int x = cx - 1; x <= cx + 1; ++x) best = std::max<int>(best, GlowLayer(x, y));
        return best;
    }
    static int LitPixels() {
        int n = 0;
        for (int y = 0; y < ImageHeight; ++y)
            for (int x = 0; x < ImageWidth; ++x) n += GlowLayer(x, y) != 0;
        return n;
    }
    static std::vector<std::uint8_t> Layer() { return {GlowLayer.Data(), GlowLayer.Data() + GlowLayer.Size()}; }
};

TEST_F(StarRays, FourRaysFollowTheAngleAndLeaveTheGapsDark) {
    struct Case {
        int angle;
        double lit[4], dark[4];
    } cases[] = {
        {0, {90, 180, 270, 0}, {45, 135, 225, 315}},
        {45, {45, 135, 225, 315}, {90, 180, 270, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        GlowLayer.Fill(0);
        Star(160, 4, 0, c.angle);  // rays 80 pixels long
        for (double a : c.lit) {
            EXPECT_GT(Near(a, 20), 100) << a;
            EXPECT_GT(Near(a, 60), 0) << a;
            EXPECT_EQ(Near(a, 84), 0) << a;  // beyond the tip
        }
        for (double a : c.dark) EXPECT_EQ(Near(a, 30), 0) << a;
        // The core is brighter than full (1.33) and saturates.
        EXPECT_EQ(GlowLayer(ProjCenterX, ProjCenterY), 255);
    }
}

TEST_F(StarRays, LaterPassesFallBetweenTheRaysAndGetShorter) {
    // Passes of 4, 4 and 8 rays: at 90 + k 90, at 135 + k 90 (0.94 long) and at 112.5 + k 45
    // (0.8836 long) degrees; rays 100 pixels long.
    Star(200, 4, 2, 0, 10);
    struct Ray {
        double angle, length;
    } rays[] = {{90, 100}, {180, 100}, {45, 94}, {135, 94}, {22.5, 88.36}, {112.5, 88.36}, {337.5, 88.36}};
    for (const Ray& r : rays) {
        SCOPED_TRACE(r.angle);
        EXPECT_GT(Near(r.angle, r.length - 7), 0);
        EXPECT_EQ(Near(r.angle, r.length + 3), 0);
    }
    // Nothing lies halfway between the third pass's rays.
    EXPECT_EQ(Near(11.25, 60), 0);

    GlowLayer.Fill(0);
    Star(200, 4, 1, 0, 10);
    EXPECT_EQ(Near(22.5, 60), 0);  // without a third pass
    EXPECT_GT(Near(45, 60), 0);
}

TEST_F(StarRays, RandomStarsRepeatWithTheirSeed) {
    Star(160, 6, 1, 10, 8, 1, 7);
    const auto first = Layer();
    GlowLayer.Fill(0);
    Star(160, 6, 1, 10, 8, 1, 7);
    EXPECT_EQ(Layer(), first);
    GlowLayer.Fill(0);
    Star(160, 6, 1, 10, 8, 1, 8);
    EXPECT_NE(Layer(), first);
    GlowLayer.Fill(0);
    Star(160, 6, 1, 10, 8, 0, 7);
    EXPECT_NE(Layer(), first);
}

TEST_F(StarRays, RandomJitterGrowsWithTheRaysAngle) {
    // Two rays at 0 and 180 degrees: the jitter (r - 0.5) x angle x 0.15 leaves the first in
    // place for every seed and turns the second by up to 13.5 degrees.
    int turned = 0;
    for (int seed = 1; seed <= 6; ++seed) {
        GlowLayer.Fill(0);
        Star(160, 2, 0, -90, 4, 1, seed);
        EXPECT_GT(Near(0, 50), 0) << seed;
        turned += Near(180, 60) == 0;
    }
    EXPECT_GE(turned, 3);
}

TEST_F(StarRays, NoRaysAndStarsBehindTheEyeDrawNothing) {
    Star(160, 0, 3, 0);
    EXPECT_EQ(LitPixels(), 0);
    for (double z : {-500.0, 0.0, 1.0005}) {
        DrawStarRays(160, 4, 1, 0, 0, 4, 0, 0, 0, z);
        EXPECT_EQ(LitPixels(), 0) << z;
    }
}

TEST_F(StarRays, ADoublingCountStopsBeforeItRunsAway) {
    // 128, 128 and then 256 rays: the count no longer fits a byte.
    SetEffectPicture(60, 60);
    DrawStarRays(40, 128, 2, 0, 0, 4, 0, 0, 0, 500);
    EXPECT_EQ(GlowLayer(30, 30), 255);
    // Passes of 255, 255, 510, ... 65280 rays; the next would pass 65536 and is not drawn, so 255
    // iterations draw what 9 do.
    SetEffectPicture(12, 12);
    LightEffectPreviewMode = 255;  // spares the test a turn of the event pump per triangle
    DrawStarRays(8, 255, 9, 0, 0, 4, 0, 0, 0, 500);
    const auto nine = Layer();
    GlowLayer.Fill(0);
    DrawStarRays(8, 255, 255, 0, 0, 4, 0, 0, 0, 500);
    EXPECT_EQ(Layer(), nine);
}

TEST_F(StarRays, APartlyHiddenStarIsClippedToThePicture) {
    // The same star 70 pixels right of the axis in a 300 and in a 200 pixel wide picture: the
    // narrow view cuts its right ray at its border and leaves the rest as the wide one has it.
    SetEffectPicture(300, 200);
    DrawStarRays(160, 4, 0, 0, 0, 6, 0, 70, 0, 500);
    const auto wide = Layer();
    SetEffectPicture(200, 200);
    DrawStarRays(160, 4, 0, 0, 0, 6, 0, 70, 0, 500);
    // The left ray and the core are not cut: the same pixels, shifted by the 50 columns the
    // centres differ by. The right ray runs on up to the border column.
    for (int x = 90; x <= 165; ++x)
        for (int y = 90; y <= 110; ++y) EXPECT_EQ(GlowLayer(x, y), wide[y * 300 + x + 50]) << x << "," << y;
    for (int x = 171; x < 200; ++x) EXPECT_GT(GlowLayer(x, 100), 0) << x;
    // A star wholly off to the side and one in the corner leave no trace outside the layer.
    DrawStarRays(160, 4, 2, 0, 0, 30, 0, 5000, 0, 500);
    DrawStarRays(400, 9, 3, 1, 5, 30, 20, 100, 100, 500);
    EXPECT_EQ(GlowLayer(0, 199), 0);
}

// ---- The fills ----

class RayFill : public EffectPicture {
protected:
    void SetUp() override {
        EffectPicture::SetUp();
        SetEffectPicture(40, 40);
    }
    struct Vertex {
        int col, row;
        double intensity;
    };
    // The polygon as the star rays hand it over, or with rows and columns exchanged.
    static void Polygon(const std::vector<Vertex>& v, bool transposed = false) {
        for (std::size_t k = 0; k < v.size(); ++k) {
            PolyPointListA[k] = transposed ? v[k].row : v[k].col;
            PolyPointListB[k] = transposed ? v[k].col : v[k].row;
            ScreenPolygonX[k] = v[k].intensity;
        }
        PolygonVertexCount = static_cast<std::int16_t>(v.size());
    }
    // Fills by rows, or the transposed polygon by columns, and reads (col, row) accordingly.
    struct Orientation {
        bool byColumns;
        std::uint8_t At(int col, int row) const { return byColumns ? GlowLayer(row, col) : GlowLayer(col, row); }
        void Fill(const std::vector<Vertex>& v) const {
            Polygon(v, byColumns);
            if (byColumns)
                FillRayPolygonByColumns();
            else
                FillRayPolygonByRows();
        }
    };
};

TEST_F(RayFill, IntensityRunsAcrossEachSpanInBothDirections) {
    // A square with 0 on its left side and 1 on its right: 0.125 more per pixel, x 255, halves
    // to even (127.5 gives 128).
    const std::uint8_t expected[] = {0, 32, 64, 96, 128, 159, 191, 223, 255};
    for (bool byColumns : {false, true}) {
        SCOPED_TRACE(byColumns);
        GlowLayer.Fill(0);
        const Orientation o{byColumns};
        o.Fill({{10, 5, 0}, {18, 5, 1}, {18, 15, 1}, {10, 15, 0}});
        for (int row : {5, 10, 15})
            for (int k = 0; k <= 8; ++k) EXPECT_EQ(o.At(10 + k, row), expected[k]) << row << "," << k;
        EXPECT_EQ(o.At(9, 10), 0);
        EXPECT_EQ(o.At(19, 10), 0);
        EXPECT_EQ(o.At(14, 4), 0);
        EXPECT_EQ(o.At(14, 16), 0);
    }
}

TEST_F(RayFill, EndsArePaintedByHowMuchOfThePixelTheyCover) {
    // Edges with a quarter-pixel slope at intensity 0.8 (204): a right end at 10.25 covers half
    // of pixel 11 (102); a left end at 19.75 covers half of pixel 19, and its right end 20 takes
    // the right end's intensity at once.
    for (bool byColumns : {false, true}) {
        SCOPED_TRACE(byColumns);
        const Orientation o{byColumns};
        GlowLayer.Fill(0);
        o.Fill({{10, 0, 0.8}, {14, 16, 0.8}, {10, 16, 0.8}});
        EXPECT_EQ(o.At(10, 1), 204);
        EXPECT_EQ(o.At(11, 1), 102);
        EXPECT_EQ(o.At(12, 1), 0);
        EXPECT_EQ(o.At(11, 2), 204);  // an end at 10.5 covers its pixel whole
        GlowLayer.Fill(0);
        o.Fill({{20, 0, 0.8}, {20, 16, 0.8}, {16, 16, 0.8}});
        EXPECT_EQ(o.At(18, 1), 0);
        EXPECT_EQ(o.At(19, 1), 102);
        EXPECT_EQ(o.At(20, 1), 204);
    }
}

TEST_F(RayFill, PixelsOnlyRiseAndCutSpansStayInsideTheLayer) {
    GlowLayer(12, 10) = 200;
    GlowLayer(13, 10) = 200;
    GlowLayer(14, 10) = 255;
    Polygon({{10, 5, 0.5}, {18, 5, 0.5}, {18, 15, 0.5}, {10, 15, 0.5}});
    FillRayPolygonByRows();
    EXPECT_EQ(GlowLayer(12, 10), 200);  // a weaker ray (128) leaves it
    EXPECT_EQ(GlowLayer(11, 10), 128);
    Polygon({{13, 5, 1.33}, {18, 5, 1.33}, {18, 15, 1.33}, {13, 15, 1.33}});
    FillRayPolygonByRows();
    EXPECT_EQ(GlowLayer(12, 10), 200);
    EXPECT_EQ(GlowLayer(13, 10), 255);  // a stronger one raises it, saturated
    EXPECT_EQ(GlowLayer(14, 10), 255);

    // A polygon hanging over every border (as the light editor's preview may hand one over).
    GlowLayer.Fill(0);
    Polygon({{-20, -20, 1}, {70, -20, 1}, {70, 70, 1}, {-20, 70, 1}});
    FillRayPolygonByRows();
    FillRayPolygonByColumns();
    EXPECT_EQ(GlowLayer(0, 0), 255);
    EXPECT_EQ(GlowLayer(39, 39), 255);
}

TEST_F(RayFill, ThePreviewReportsNoProgress) {
    WatchProgress();
    Polygon({{10, 5, 1}, {18, 5, 1}, {18, 15, 1}});
    const int before = PumpTurns();
    LightEffectPreviewMode = 255;
    FillRayPolygonByRows();
    FillRayPolygonByColumns();
    EXPECT_EQ(PumpTurns(), before);
    LightEffectPreviewMode = 0;
    FillRayPolygonByRows();
    FillRayPolygonByColumns();
    EXPECT_EQ(PumpTurns(), before + 2);
}

}  // namespace
}  // namespace shading_test
