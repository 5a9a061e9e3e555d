// Resolving a finished column: the opaque point joins the layers, the entries are blended from
// the farthest to the nearest (colour x surface x transparency + own light), the nearest entry
// gives the object id and the depth, and fog lies between the entries.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "environment/sky_values.h"
#include "model/scene_tables.h"
#include "raytrace/ray_state.h"
#include "raytrace/raytrace_settings.h"
#include "render/pixel_layers.h"
#include "render/render_buffers.h"
#include "render/render_settings.h"
#include "render/sky_frame.h"
#include "row_tables_fixture.h"
#include "shading/fog.h"
#include "shading/star_field.h"

namespace {

// Column and row differ, so a mix-up of the two indices would show in the buffers.
constexpr int kColumn = 5, kRow = 3;
using Bytes = std::array<int, 3>;

// One transparent point: light is added as it is, surface filters what comes from behind, and
// transparency runs from 0, which hides everything behind, to 255, which lets it through.
struct Layer {
    int object;
    double x, y, z;
    Bytes light, surface;
    int transparency;
};

// The tests fill one column by hand with Add and Opaque, as many points as a case needs, and
// Resolve then turns it into a single colour.
class PixelColumnTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUpEmptyRow(10, 10);
        // With this flag at 0 no background is fetched, so a column without an opaque point is
        // blended over black. The background tests set it to 1.
        RenderFlags[0] = 0;
    }
    void TearDown() override { RestoreRenderState(); }

    static void Add(const Layer& l) {
        const int k = PixelLayerCount[kColumn]++;
        PixelLayerObject(kColumn, k) = static_cast<std::int16_t>(l.object);
        PixelLayerX(kColumn, k) = l.x, PixelLayerY(kColumn, k) = l.y, PixelLayerDepth(kColumn, k) = l.z;
        for (int i = 0; i < 3; ++i) {
            PixelLayerColor(kColumn, k, i) = static_cast<std::uint8_t>(l.light[i]);
            PixelLayerSurfaceColor(kColumn, k, i) = static_cast<std::uint8_t>(l.surface[i]);
        }
        PixelLayerTransparency(kColumn, k) = static_cast<std::uint8_t>(l.transparency);
        // Coverage is 1 for an opaque point alone, 2 for layers alone and 3 for both. A layer
        // therefore turns 0 into 2 and 1 into 3, and leaves 2 and 3 as they are.
        RowColumnCoverage[kColumn] = RowColumnCoverage[kColumn] == 1 || RowColumnCoverage[kColumn] == 3 ? 3 : 2;
    }
    static void Opaque(Bytes colour, double x, double y, double z) {
        RowBufferR[kColumn] = static_cast<std::uint8_t>(colour[0]);
        RowBufferG[kColumn] = static_cast<std::uint8_t>(colour[1]);
        RowBufferB[kColumn] = static_cast<std::uint8_t>(colour[2]);
        // The position is stored in reverse letter order: C takes x, B takes y and A takes z.
        RowCacheC[kColumn] = x, RowCacheB[kColumn] = y, RowCacheA[kColumn] = z;
        // Meant for one call per column: an empty column becomes 1, and one that already holds
        // layers becomes 3.
        RowColumnCoverage[kColumn] = RowColumnCoverage[kColumn] == 0 ? 1 : 3;
    }
    static Bytes Resolve() {
        ResolvePixelColumn(kColumn, kRow);
        return {PixelRed, PixelGreen, PixelBlue};
    }
};

constexpr Bytes kWhite{255, 255, 255};

TEST_F(PixelColumnTest, LayersBlendFromTheFarthestToTheNearest) {
    // In the magenta case red is 100 * 255/255 * 128/255 + 20, about 70; green is 0 because the
    // surface blocks it, and blue is about 50 without added light. With layers only, the far light
    // 20 passes through the near layer and gives red 20 + 10 = 30.
    const struct {
        const char* what;
        bool opaque;  // grey (100, 100, 100) at z = 100
        std::vector<Layer> layers;
        Bytes expected;
    } cases[] = {
        {"clear white layer passes the colour and adds its light",
         true,
         {{4, 0, 0, 50, {20, 0, 0}, kWhite, 255}},
         {120, 100, 100}},
        {"transparency 0 shows only the layer's light", true, {{4, 0, 0, 50, {20, 0, 0}, kWhite, 0}}, {20, 0, 0}},
        {"magenta half-clear layer", true, {{4, 0, 0, 50, {20, 0, 0}, {255, 0, 255}, 128}}, {70, 0, 50}},
        {"a layer behind the opaque point takes no part",
         true,
         {{4, 0, 0, 150, {20, 0, 0}, {0, 0, 0}, 0}},
         {100, 100, 100}},
        {"a layer at the opaque point's depth lies in front of it",
         true,
         {{4, 0, 0, 100, {20, 0, 0}, kWhite, 255}},
         {120, 100, 100}},
        {"the sum is held at 255", true, {{4, 0, 0, 50, {200, 0, 0}, kWhite, 255}}, {255, 100, 100}},
        {"layers only, no background: over black",
         false,
         {{4, 0, 0, 50, {10, 20, 30}, kWhite, 255}, {5, 0, 0, 80, {20, 0, 0}, kWhite, 255}},
         {30, 20, 30}},
        // The nearer layer (object 6, transparency 0) hides the farther one whatever the stored order.
        {"stored far then near",
         true,
         {{7, 0, 0, 60, {0, 50, 0}, kWhite, 255}, {6, 0, 0, 30, {40, 0, 0}, kWhite, 0}},
         {40, 0, 0}},
        {"stored near then far",
         true,
         {{6, 0, 0, 30, {40, 0, 0}, kWhite, 0}, {7, 0, 0, 60, {0, 50, 0}, kWhite, 255}},
         {40, 0, 0}},
        {"equal depths keep their stored order, the first in front",
         true,
         {{6, 0, 0, 30, {40, 0, 0}, kWhite, 0}, {7, 0, 0, 30, {0, 50, 0}, kWhite, 255}},
         {40, 0, 0}},
    };
    for (const auto& c : cases) {
        // Each case needs an empty column, because Add appends to the layers already counted.
        SetUp();
        if (c.opaque) Opaque({100, 100, 100}, 0, 0, 100);
        for (const Layer& l : c.layers) Add(l);
        EXPECT_EQ(Resolve(), c.expected) << c.what;
        EXPECT_EQ(PixelLayerCount[kColumn], static_cast<int>(c.layers.size())) << "the opaque entry is not counted";
    }
}

TEST_F(PixelColumnTest, NearestEntryGivesDepthAndObject) {
    // The second case has equal distances, as the layer at (0, 12, 16) is also 20 away, so only
    // the object id tells which entry won: 4 instead of 99. In the third, the distance 3e7 is held
    // at 16777215.
    const struct {
        const char* what;
        std::vector<Layer> layers;
        bool opaque;  // at (0, 0, 20)
        int depth, object;
    } cases[] = {
        {"a layer nearest", {{4, 0, 30, 40, {}, kWhite, 255}, {5, 0, 0, 90, {}, kWhite, 255}}, true, 20, 99},
        {"the layer in front of the opaque point", {{4, 0, 12, 16, {}, kWhite, 255}}, true, 20, 4},
        {"beyond the far distance", {{4, 0, 0, 3e7, {}, kWhite, 255}}, false, 16777215, 4},
    };
    for (const auto& c : cases) {
        SetUp();
        DepthBufferNeeded = 255, ObjectIdBufferNeeded = 255;
        // No layer here belongs to object 99, so the id stays 99 only where the opaque point is
        // nearest; a nearer layer has to overwrite it.
        ObjectIdBuffer(kColumn, kRow) = 99;  // the span of the opaque point wrote its object
        if (c.opaque) Opaque({0, 0, 0}, 0, 0, 20);
        for (const Layer& l : c.layers) Add(l);
        Resolve();
        EXPECT_EQ(DepthBuffer(kColumn, kRow), c.depth) << c.what;
        EXPECT_EQ(ObjectIdBuffer(kColumn, kRow), c.object) << c.what;
    }
    // (0, 30, 40) nearest: distance 50.
    SetUp();
    DepthBufferNeeded = 255;
    Opaque({0, 0, 0}, 0, 0, 100);
    // The depth is the straight distance from the camera, sqrt(30 * 30 + 40 * 40) = 50, and not
    // the z value 40.
    Add({4, 0, 30, 40, {}, kWhite, 255});
    Resolve();
    EXPECT_EQ(DepthBuffer(kColumn, kRow), 50);
    EXPECT_EQ(DepthBuffer(kColumn + 1, kRow), 0) << "only the column's own pixel";
}

TEST_F(PixelColumnTest, LayersOnlyOverTheBackgroundThroughThePixel) {
    RenderFlags[0] = 1;
    BackgroundType = 0;  // a colour range: one colour everywhere
    BackgroundColorMap = {};
    // Both entries carry the same colour, so the expected result does not depend on where in the
    // range the pixel falls.
    BackgroundColorMap.Entries[0] = {2, 40, 80, 120};
    BackgroundColorMap.Entries[1] = {100, 40, 80, 120};
    Add({4, 0, 0, 50, {10, 0, 0}, {255, 255, 0}, 255});
    // Red is 40 + 10 = 50 and green passes as 80, while the yellow surface stops the 120 of blue.
    EXPECT_EQ(Resolve(), (Bytes{50, 80, 0}));
}

TEST_F(PixelColumnTest, SkyBehindLayersIsTakenAlongThePixelRayWhichIsPutBack) {
    RenderFlags[0] = 1;
    BackgroundType = 1;
    // These fractions are exact in binary, so the comparisons below can demand equality. The sky
    // colour itself is not checked here, only the ray and the point it is taken from.
    RayDirX = 0.25, RayDirY = 0.5, RayDirZ = 0.75;
    Add({4, 3, 4, 50, {10, 0, 0}, kWhite, 255});
    Add({5, 6, 8, 90, {10, 0, 0}, kWhite, 255});
    Resolve();
    EXPECT_EQ(RayDirX, 0.25);
    EXPECT_EQ(RayDirY, 0.5);
    EXPECT_EQ(RayDirZ, 0.75);
    EXPECT_EQ(CurrentPointX, 6) << "the sky is seen from the farthest layer";
    EXPECT_EQ(CurrentPointY, 8);
    EXPECT_EQ(CurrentPointZ, 90);
}

TEST_F(PixelColumnTest, FogLiesBetweenTheOpaquePointTheLayerAndTheCamera) {
    GroundFogActive = 255;
    GroundFogVolumetricOn = 0;
    // The fog must change a colour over these stretches for the test to mean anything.
    ResultColorR = ResultColorG = ResultColorB = 0.4;
    // A trial run over the stretch from the layer to the opaque point, 50 long. It changes the
    // ResultColor values in place, which is why they are set to 0.4 again further down.
    ApplyFogToScanlinePixel(50, 0, 0, 50, 0, 0, 100);
    ASSERT_NE(ResultColorR, 0.4);

    // 102 / 255 = 0.4, the same colour as in the trial run.
    Opaque({102, 102, 102}, 0, 0, 100);
    // White and fully transparent, so the layer adds only its light and any other change of the
    // colour comes from the fog.
    Add({4, 0, 0, 50, {20, 0, 0}, kWhite, 255});
    const Bytes got = Resolve();

    ResultColorR = ResultColorG = ResultColorB = 0.4;
    ApplyFogToScanlinePixel(50, 0, 0, 50, 0, 0, 100);  // layer to opaque point
    // The light joins between the two stretches: it is fogged on the way to the camera but not by
    // the fog behind the layer. Another order would give a different colour.
    ResultColorR += 20 / 255.0;
    ApplyFogToScanlinePixel(50, 0, 0, 0, 0, 0, 50);  // camera to layer
    // Rounds to the nearest byte after holding the value at 1, since light added to a bright
    // colour can exceed it.
    const auto byte = [](double v) { return static_cast<int>(std::nearbyint(std::min(v, 1.0) * 255)); };
    EXPECT_EQ(got, (Bytes{byte(ResultColorR), byte(ResultColorG), byte(ResultColorB)}));
}

}  // namespace
