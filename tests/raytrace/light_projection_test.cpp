// Light maps: the colour a spot or parallel light throws through its picture, and when the
// lighting uses it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "lighting_fixture.h"
#include "raytrace/light_projection.h"
#include "shading/picture_blocks.h"

namespace lighting_test {
namespace {

// A 3 x 3 light map: the centre texel orange, the one right of it blue, the one above it green,
// the rest dark grey. Texel rows run downwards, so "above" is row 0.
class LightMapTest : public LightingTest {
protected:
    void Fresh() override {
        LightingTest::Fresh();
        ReleaseAllPictureBlocks();
        PictureBlockByteLimit = std::size_t{1} << 40;
        ObjectTextureOn = 1;
    }
    void TearDown() override { ReleaseAllPictureBlocks(); }

    static void SetTexel(std::uint8_t* data, int ix, int iy, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* p = data + (iy * 3 + ix) * 3;
        p[0] = r, p[1] = g, p[2] = b;
    }
    // Gives light o the map, projected from its position along +z with the camera's x and y as
    // the picture's axes, projection distance 10.
    static void GiveMap(int o, std::uint8_t projection, std::array<std::uint8_t, 3> centre = {255, 128, 0}) {
        auto* data = static_cast<std::uint8_t*>(std::malloc(27));
        for (int i = 0; i < 27; ++i) data[i] = 10;
        SetTexel(data, 1, 1, centre[0], centre[1], centre[2]);
        SetTexel(data, 2, 1, 0, 0, 255);
        SetTexel(data, 1, 0, 0, 255, 0);
        LoadedBitmapPixels(0, o) = AdoptPictureBlock(data, 27);
        LoadedBitmapWidth(0, o) = 3, LoadedBitmapHeight(0, o) = 3;
        BitmapLayerRecord& map = BitmapLayerTable(0, o);
        map = BitmapLayerRecord{};
        map.On = 1, map.ScaleX = 10, map.ScaleY = 1, map.Projection = projection;
        for (int i = 0; i < 9; ++i) TextureAxes(1, o, i) = i % 4 == 0 ? 1 : 0;
    }
};

TEST_F(LightMapTest, ColourThrownThroughThePicture) {
    const Rgb rec = {0.5, 1, 1};
    const Rgb orange = {0.5, 128.0 / 255, 0}, blue = {0, 0, 1}, green = {0, 1, 0};
    struct Case {
        std::string name;
        int kind;
        std::uint8_t projection;
        V point;  // the light sits at the origin
        Rgb expected;
    };
    const std::vector<Case> cases = {
        {"spot, on its axis: the centre texel", 3, 0, {0, 0, 100}, orange},
        {"spot, one texel right", 3, 0, {10, 0, 100}, blue},
        {"spot, twice as far and twice as wide: the same texel", 3, 0, {20, 0, 200}, blue},
        {"spot, one texel up", 3, 0, {0, 10, 100}, green},
        {"spot, beside the picture: the light's own colour", 3, 0, {30, 0, 100}, rec},
        {"spot, beside the picture, no light outside it", 3, 1, {30, 0, 100}, {0, 0, 0}},
        {"spot, in the plane of the projector", 3, 0, {5, 0, 0}, rec},
        {"parallel, no widening with depth", 1, 0, {1, 0, 500}, blue},
        {"parallel, beside the picture, no light outside it", 1, 1, {2, 0, 100}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Fresh();
        const int o = AddLight(c.kind, rec, {-P0[0], -P0[1], -P0[2]});
        GiveMap(o, c.projection);
        LightProjectionColor(static_cast<std::int16_t>(o), c.point[0], c.point[1], c.point[2]);
        ExpectColour({LightColorR, LightColorG, LightColorB}, c.expected, c.name, 1e-6);
    }
}

// A spot 100 in front of the point, aimed at it, whose centre texel falls on the point.
TEST_F(LightMapTest, LightingUsesTheMapOfSpotsAndParallelLightsOnly) {
    const Rgb orange = {1, 128.0 / 255, 0};
    const double spot = 0.2 + 0.8 * 0.9;
    struct Case {
        std::string name;
        std::function<void()> setUp;
        bool lightMaps;
        Rgb expected;
    };
    const std::vector<Case> cases = {
        {"spot through its map", [&] { GiveMap(AddSpot(White, {0, 0, -100}, {0, 0, 1}, 40, 0), 0); }, true,
         Times(spot, orange, Surface)},
        {"spot, light maps not asked for", [&] { GiveMap(AddSpot(White, {0, 0, -100}, {0, 0, 1}, 40, 0), 0); },
         false, Times(spot, Surface)},
        {"spot, textures switched off",
         [&] {
             GiveMap(AddSpot(White, {0, 0, -100}, {0, 0, 1}, 40, 0), 0);
             ObjectTextureOn = 0;
         },
         true, Times(spot, Surface)},
        {"spot, map layer off",
         [&] {
             const int o = AddSpot(White, {0, 0, -100}, {0, 0, 1}, 40, 0);
             GiveMap(o, 0);
             BitmapLayerTable(0, o).On = 0;
         },
         true, Times(spot, Surface)},
        {"spot, dark texel", [&] { GiveMap(AddSpot(White, {0, 0, -100}, {0, 0, 1}, 40, 0), 0, {0, 0, 0}); }, true,
         {0, 0, 0}},
        {"point light ignores a map", [&] { GiveMap(AddLight(2, White, {0, 0, -100}), 0); }, true,
         Times(0.97, Surface)},
        {"parallel light through its map", [&] { GiveMap(AddParallel(White, {0, 0, 1}), 0); }, true,
         Times(1, orange, Surface)},
    };
    for (const Case& c : cases) {
        Fresh();
        c.setUp();
        IlluminatePoint(false, c.lightMaps);
        ExpectColour({ResultColorR, ResultColorG, ResultColorB}, c.expected, c.name);
    }
}

}  // namespace
}  // namespace lighting_test
