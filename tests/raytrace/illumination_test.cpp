// The lighting of a shaded point: ambient, parallel, point and spot lights with their fall-off
// and cones, highlights and sparkle, photon shares, luminous objects, glow and gleam, the early
// stop once saturated, and soft shadows over a light's disc.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "lighting_fixture.h"

namespace lighting_test {
namespace {

// Checks the colour and sparkle computed for one shaded point against values worked out by hand.
// Most tests are tables: each row calls Fresh() to rebuild the scene, applies its setUp, calls
// Lit() and compares the returned colour. The scene lives in global tables and switches, so
// Fresh() has to come before a row's changes, and results such as HitSparkle, CurrentLight and
// ShadowRayCount are read only after Lit(). The soft-shadow tests build on a fixture of their own
// and measure a light sampled many times against the same light sampled once.
const Rgb Light = {1, 0.8, 0.6};
const Rgb Grey02 = {0.2, 0.2, 0.2};
constexpr double Deg = 3.14159265358979323846 / 180;

// Unit direction at `angle` degrees from +z towards +x.
V Tilted(double angle) { return {std::sin(angle * Deg), 0, std::cos(angle * Deg)}; }

// One case of the lighting terms: the lights and settings it adds to the fixture's lit point,
// and the lit colour expected from the rules of each kind of light.
struct TermCase {
    std::string name;
    // Runs after Fresh(), so it only has to state how the row differs from the fixture's lit
    // point.
    std::function<void()> setUp;
    // Handed to Lit(). The material's transparency dims the result only when this is true: with
    // 0.4 set and false here, the ambient row still expects the full 0.2 x Surface.
    bool transparent;
    Rgb expected;
};

TEST_F(LightingTest, LightingTermsByKindDistanceConeAndSide) {
    // The factor is 0.92 at distance 100. The spot rows that expect light keep that distance, so
    // they differ only in the cone factor k.
    const double spotFalloff = 0.2 + 0.8 * 0.9;  // a spot at MaxDistance / 10
    const std::vector<TermCase> cases = {
        {"ambient, normal towards the camera", [&] { AddLight(0, Grey02); }, false, Times(0.2, Surface)},
        {"ambient, normal sideways",
         [&] {
             AddLight(0, Grey02);
             // Turning the normal must change nothing: ambient light has no direction, so no N . L
             // enters the result.
             SurfaceNormalX = 1, SurfaceNormalY = 0, SurfaceNormalZ = 0;
         },
         false, Times(0.2, Surface)},
        {"ambient on a transparent point (t = 0.4)",
         [&] {
             AddLight(0, Grey02);
             Material().Transparency = 0.4f;
         },
         true, Times(0.2 * 0.6, Surface)},
        {"ambient with a transparency map (0.25) over the material's 0.4",
         [&] {
             AddLight(0, Grey02);
             Material().Transparency = 0.4f;
             // The map value replaces the material's transparency instead of combining with it:
             // the factor is 1 - 0.25 = 0.75, where multiplying both would give 0.6 x 0.75 = 0.45.
             HitTransparencyMapOn = 255, HitTransparency = 0.25;
         },
         true, Times(0.2 * 0.75, Surface)},
        {"transparency ignored for a point drawn opaque",
         [&] {
             AddLight(0, Grey02);
             Material().Transparency = 0.4f;
         },
         false, Times(0.2, Surface)},
        {"point light at MaxDistance / 10: f = 0.97",
         [&] {
             AddLight(2, Light, {0, 0, -100});
         },
         false, Times(0.97, Light, Surface)},
        {"point light at MaxDistance: f = 0.007",
         [&] {
             AddLight(2, Light, {0, 0, -1000});
         },
         false, Times(0.007, Light, Surface)},
        {"point light at MaxDistance / 20: w limited to 1",
         [&] {
             AddLight(2, Light, {0, 0, -50});
         },
         false, Times(1, Light, Surface)},
        {"point light 60 degrees off the normal: N . L = 0.5",
         [&] {
             // The offset has length 100, so the distance factor stays 0.97 and only the angle
             // halves the light.
             AddLight(2, Light, {100 * std::sin(60 * Deg), 0, -100 * std::cos(60 * Deg)});
         },
         false, Times(0.97 * 0.5, Light, Surface)},
        {"point light behind the surface",
         [&] {
             AddLight(2, Light, {0, 0, 100});
         },
         false, Black},
        {"point light beyond its range",
         [&] {
             AddLight(2, Light, {0, 0, -1100});
         },
         false, Black},
        {"point light without range (MaxDistance 0)",
         [&] {
             // The position is that of the f = 0.97 row; the zero range alone makes the light give
             // nothing.
             AddLight(2, Light, {0, 0, -100}, 0);
         },
         false, Black},
        {"point light at the point itself",
         [&] {
             // The distance is zero, so there is no direction to normalise; the direct light must
             // come out as black and not as NaN.
             AddLight(2, Light, {0, 0, 0});
         },
         false, Black},
        {"switched-off light",
         [&] {
             // AddLight returns the light's index, which is also its index in LightOn.
             LightOn[AddLight(2, Light, {0, 0, -100})] = 0;
         },
         false, Black},
        {"spot at MaxDistance: f = 0.002, nothing",
         [&] {
             AddSpot(Light, {0, 0, -1000}, {0, 0, 1}, 40, 0.5);
         },
         false, Black},
        {"spot 40 degrees, interpolation 0.5, point 5 degrees off its axis: k = 1",
         [&] {
             AddSpot(Light, {0, 0, -100}, Tilted(5), 40, 0.5);
         },
         false, Times(spotFalloff, Light, Surface)},
        {"spot 40 degrees, point 10 degrees off its axis: k = 1",
         [&] {
             // Half of 40 degrees is 20, and the inner cone reaches 20 x (1 - 0.5) = 10, so this
             // point sits on the inner edge, still at full strength. At 15 degrees k falls to 1 -
             // (15 - 10) / (20 - 10) = 0.5.
             AddSpot(Light, {0, 0, -100}, Tilted(10), 40, 0.5);
         },
         false, Times(spotFalloff, Light, Surface)},
        {"spot 40 degrees, point 15 degrees off its axis: k = 0.5",
         [&] {
             AddSpot(Light, {0, 0, -100}, Tilted(15), 40, 0.5);
         },
         false, Times(spotFalloff * 0.5, Light, Surface)},
        // The inner cone is (1 - interpolation) x half the angle: with 0.25 it reaches 15 degrees,
        // with 0.8 only 4.
        {"spot 40 degrees, interpolation 0.25, point 10 degrees off its axis: inner cone, k = 1",
         [&] {
             AddSpot(Light, {0, 0, -100}, Tilted(10), 40, 0.25);
         },
         false, Times(spotFalloff, Light, Surface)},
        {"spot 40 degrees, interpolation 0.25, point 17.5 degrees off its axis: k = 1 - 2.5 / 5",
         [&] {
             AddSpot(Light, {0, 0, -100}, Tilted(17.5), 40, 0.25);
         },
         false, Times(spotFalloff * 0.5, Light, Surface)},
        {"spot 40 degrees, interpolation 0.8, point 12 degrees off its axis: k = 1 - 8 / 16",
         [&] {
             AddSpot(Light, {0, 0, -100}, Tilted(12), 40, 0.8);
         },
         false, Times(spotFalloff * 0.5, Light, Surface)},
        {"spot 40 degrees, point 20 degrees off its axis: outside",
         [&] {
             // The outer edge itself is already dark: k = 1 - (20 - 10) / 10 = 0.
             AddSpot(Light, {0, 0, -100}, Tilted(20), 40, 0.5);
         },
         false, Black},
        {"spot 40 degrees without interpolation, point 19 degrees off its axis: k = 1",
         [&] {
             // Without interpolation the inner cone equals the outer one, so the blend zone has no
             // width and 19 degrees still gets full light.
             AddSpot(Light, {0, 0, -100}, Tilted(19), 40, 0);
         },
         false, Times(spotFalloff, Light, Surface)},
        {"point behind the spot",
         [&] {
             AddSpot(Light, {0, 0, -100}, {0, 0, -1}, 40, 0.5);
         },
         false, Black},
        {"parallel light along the normal",
         [&] {
             AddParallel(Light, {0, 0, 1});
         },
         false, Times(1, Light, Surface)},
        {"parallel light 60 degrees off the normal, on a transparent point (t = 0.5)",
         [&] {
             // The vector is the direction in which the light travels. cos 60 = 0.5 times 1 - 0.5
             // for the transparency gives 0.25.
             AddParallel(Light, Tilted(-60));
             Material().Transparency = 0.5f;
         },
         true, Times(0.25, Light, Surface)},
        {"parallel light from behind",
         [&] {
             AddParallel(Light, {0, 0, -1});
         },
         false, Black},
        {"ambient and a point light add up",
         [&] {
             // The colours stay below 1, so this row shows the plain sum without the upper limit:
             // red is 0.1 + 0.485 = 0.585.
             AddLight(0, Grey02);
             AddLight(2, Light, {0, 0, -100});
         },
         false,
         {0.2 * 0.5 + 0.97 * 0.5, 0.2 * 0.6 + 0.97 * 0.8 * 0.6, 0.2 * 0.7 + 0.97 * 0.6 * 0.7}},
        {"zero normal: no light at all",
         [&] {
             AddLight(0, Grey02);
             // Ambient light needs no direction, yet a zero normal drops it as well; the lights as
             // a whole are skipped.
             SurfaceNormalX = SurfaceNormalY = SurfaceNormalZ = 0;
         },
         false, Black},
    };
    for (const TermCase& c : cases) {
        Fresh();
        c.setUp();
        ExpectColour(Lit(c.transparent), c.expected, c.name);
    }
}

// The highlight of a parallel light whose direction makes b = 2 cos^2 - 1 known: with the ray
// arriving along +z onto the normal (0, 0, -1), light from theta degrees off the normal gives
// b = cos theta. The surface is black, so the result is the highlight alone.
TEST_F(LightingTest, HighlightStrengthByShininessShineAndView) {
    struct Case {
        std::string name;
        std::function<void(LightingTest&)> setUp;
        double strength;  // P; the result is P x specular (1, 0.5, 0.25)
    };
    // Gives the light's direction of travel, hence the negated x: from(60) travels along (-0.866,
    // 0, 0.5) and so reaches the point from the +x side.
    auto from = [](double theta) { return V{-std::sin(theta * Deg), 0, std::cos(theta * Deg)}; };
    const std::vector<Case> cases = {
        {"shininess 1: exponent 1",
         [&](LightingTest&) {
             // The exponent runs linearly as 26 - 25 x shininess, which gives 1 here, 13.5 for 0.5
             // and 26 for 0.
             Material().Shininess = 1;
             AddParallel(White, from(60));
         },
         0.5 * 0.8},
        {"shininess 0: exponent 26", [&](LightingTest&) { AddParallel(White, from(60)); }, std::pow(0.5, 26) * 0.8},
        {"shininess 0.5: exponent 13.5",
         [&](LightingTest&) {
             Material().Shininess = 0.5f;
             AddParallel(White, from(60));
         },
         std::pow(0.5, 13.5) * 0.8},
        {"reflection map value in place of the material's",
         [&](LightingTest&) {
             Material().Shininess = 1;
             // The map's 0.4 takes the place of the 0.8 that the loop sets as Reflection, so P =
             // 0.5 x 0.4 = 0.2.
             HitReflectionMapOn = 255, HitReflectionMapValue = 0.4;
             AddParallel(White, from(60));
         },
         0.5 * 0.4},
        {"object shine switched off",
         [&](LightingTest&) {
             Material().Shininess = 1;
             ObjectShineOn = 0;
             AddParallel(White, from(60));
         },
         0},
        {"light in the mirror direction of an oblique ray: b = 1",
         [&](LightingTest&) {
             Material().Shininess = 1;
             // The ray comes in 50 degrees off the normal and its mirror image leaves 50 degrees
             // to the other side, just where from(50) places the light, so b = 1 and P is the full
             // 0.8.
             RayDirX = std::sin(50 * Deg), RayDirY = 0, RayDirZ = std::cos(50 * Deg);
             AddParallel(White, from(50));
         },
         0.8},
        {"light from the eye of an oblique ray: b = cos 100 < 0",
         [&](LightingTest&) {
             Material().Shininess = 1;
             RayDirX = std::sin(50 * Deg), RayDirY = 0, RayDirZ = std::cos(50 * Deg);
             // This light stands on the eye's side of the normal, 100 degrees away from the mirror
             // direction. The negative b has to count as zero and not be raised to a power.
             AddParallel(White, from(-50));
         },
         0},
        {"scan-line shading takes the eye at the origin, not the ray",
         [&](LightingTest&) {
             Material().Shininess = 1;
             ShadeMode = 1;
             // A ray along +x would change b if it were used; the expected value is still that of
             // a view along +z.
             RayDirX = 1, RayDirY = 0, RayDirZ = 0;
             AddParallel(White, from(60));
         },
         0.5 * 0.8},
        {"two lights: their strengths add",
         [&](LightingTest&) {
             Material().Shininess = 1;
             AddParallel(White, from(60));
             AddParallel(White, from(-60));
         },
         2 * 0.5 * 0.8},
    };
    for (const Case& c : cases) {
        Fresh();
        AtPoint(Black);
        ObjectShineOn = 1;
        Material().Reflection = 0.8f;
        // Runs last so that a row can override the defaults set just above, as the one that clears
        // ObjectShineOn does.
        c.setUp(*this);
        const Rgb got = Lit();
        // The absolute part of the tolerance matters for the weakest row: 0.5^26 x 0.8 is about
        // 1.2e-8, so 1e-9 still tells it from no highlight at all.
        ExpectColour(got, {c.strength, 0.5 * c.strength, 0.25 * c.strength}, c.name, 1e-9 + 1e-6 * c.strength);
        // Sparkle is the bare strength P, before the specular colour scales it per channel.
        EXPECT_NEAR(HitSparkle, c.strength, 1e-9 + 1e-6 * c.strength) << c.name;
    }
}

TEST_F(LightingTest, LandscapeLayersGiveTheirShineAndHighlightColour) {
    ObjectShineOn = 1;
    AtPoint(Black);
    LandscapeLayerRecord& layer = LandscapeLayerTable(target_, 2);
    layer.Color1R = 1, layer.Color1G = 1, layer.Color1B = 1;
    // Halfway between the two colours is (0.5, 0.75, 1), the highlight colour expected below.
    layer.Color2R = 0, layer.Color2G = 0.5f, layer.Color2B = 1;
    HitLandscapeLayersOn = 255, HitLandscapeShine = 1;
    AddParallel(White, {-std::sin(60 * Deg), 0, std::cos(60 * Deg)});
    // h = max(0, 0.2 x 1), exponent 26 - 25 x max(1, 0) = 1, b = 0.5: P = 0.1 on the colour
    // (0.5, 0.75, 1) between the layer's two colours.
    ExpectColour(Lit(), {0.05, 0.075, 0.1}, "landscape highlight");
    EXPECT_NEAR(HitSparkle, 0.1, 1e-9);
}

TEST_F(LightingTest, SparkleOnlyWhileTheSparkleBufferIsNeeded) {
    ObjectShineOn = 1;
    Material().Reflection = 0.8f, Material().Shininess = 1;
    AddParallel(White, {-std::sin(60 * Deg), 0, std::cos(60 * Deg)});
    SparkleBufferNeeded = 0;
    // The start value is neither 0 nor the 0.4 this highlight would give, so reading 0 afterwards
    // proves that the call resets it and then adds nothing.
    HitSparkle = 5;
    Lit();
    EXPECT_EQ(HitSparkle, 0);
}

// A parallel light of no colour 36.87 degrees off the normal (c = 0.8 = its direct total T),
// with the photon values that gathering would leave for it.
TEST_F(LightingTest, PhotonShareOfEachLight) {
    // The expected weights follow q = min(1, (1 - T) / g), so photons fill only what direct light
    // leaves open. With T = 0.8, g = 0.5 gives 0.2 / 0.5 = 0.4, while g = 0.1 gives 2, limited to
    // 1. A g of 0 yields no share.
    struct Case {
        std::string name;
        std::function<void(LightingTest&, int)> setUp;
        bool transparent;
        Rgb expected;
    };
    const Rgb G = {0.4, 0.2, 0.1};
    const std::vector<Case> cases = {
        {"T = 0.8, g = 0.5: q = 0.4", [&](LightingTest&, int l) { Photons(l, 0.5, G); }, false, Times(0.4, G, Surface)},
        {"T = 0.8, g = 0.1: q limited to 1", [&](LightingTest&, int l) { Photons(l, 0.1, G); }, false,
         Times(1, G, Surface)},
        {"caustic photons add in full",
         [&](LightingTest&, int l) {
             Photons(l, 0.5, G);
             float* w = LightRecordTable[l].PhotonWork;
             // Caustic light is not scaled by q: red is 0.4 x 0.4 x 0.5 + 0.1 x 0.5 = 0.13. The f
             // suffixes recur in the expected colour because the slots hold floats.
             w[PhotonCausticWeight] = 1, w[PhotonCausticR] = 0.1f, w[PhotonCausticG] = 0.2f, w[PhotonCausticB] = 0.3f;
         },
         false,
         {0.4 * 0.4 * 0.5 + 0.1f * 0.5, 0.4 * 0.2 * 0.6 + 0.2f * 0.6, 0.4 * 0.1 * 0.7 + 0.3f * 0.7}},
        {"no global weight", [&](LightingTest&, int l) { Photons(l, 0, G); }, false, Black},
        {"light facing away: T = 0, the whole share",
         [&](LightingTest&, int l) {
             Photons(l, 0.5, G);
             // Reversing the stored direction puts the light behind the surface, so T = 0 and (1 -
             // 0) / 0.5 = 2 is limited to the whole share.
             for (int a = 0; a < 3; ++a) LightDirectionCamera(l, a) = -LightDirectionCamera(l, a);
         },
         false, Times(1, G, Surface)},
        {"object outside the photon maps",
         [&](LightingTest&, int l) {
             Photons(l, 0.5, G);
             ObjectRecordTable[target_].NoPhotonMap = 1;
         },
         false, Black},
        {"light outside the photon maps",
         [&](LightingTest&, int l) {
             Photons(l, 0.5, G);
             LightRecordTable[l].NoPhotonMap = 1;
         },
         false, Black},
        {"nearly clear point (t = 0.96) skips the photons",
         [&](LightingTest&, int l) {
             Photons(l, 0.5, G);
             Material().Transparency = 0.96f;
         },
         true, Black},
        {"near mirror (h = 0.98) skips the photons",
         [&](LightingTest&, int l) {
             Photons(l, 0.5, G);
             ObjectShineOn = 1, Material().Reflection = 0.98f;
         },
         false, Black},
    };
    for (const Case& c : cases) {
        Fresh();
        PhotonMapsActive = 255;
        // Black light adds no direct colour, so the result shows the photon share alone, while the
        // angle still sets T to 0.8.
        const int light = AddParallel(Black, {-0.6, 0, 0.8});
        c.setUp(*this, light);
        ExpectColour(Lit(c.transparent), c.expected, c.name);
    }
}

TEST_F(LightingTest, PointLightAtThePointAddsOnlyItsPhotonShare) {
    PhotonMapsActive = 255;
    // Without photons a light at this spot gives black. Here T stays 0 and the share is min(1, 1 /
    // 0.5) = 1, so leaving the direct term out must not skip the photons too.
    Photons(AddLight(2, Light, {0, 0, 0}), 0.5, {0.4, 0.2, 0.1});
    ExpectColour(Lit(), Times(1, {0.4, 0.2, 0.1}, Surface), "light at the point, T = 0");
    Fresh();
    PhotonMapsActive = 255;
    Photons(AddLight(2, Light, {0, 0, -100}, 0), 0.5, {0.4, 0.2, 0.1});
    ExpectColour(Lit(), Times(1, {0.4, 0.2, 0.1}, Surface), "light without range, T = 0");
}

TEST_F(LightingTest, PhotonIlluminationLeavesDirectLightToLightsOutsideTheMaps) {
    PhotonMapsActive = 255, PhotonMapIllumination = 1;
    AddParallel({0.5, 0.5, 0.5}, {0, 0, 1});
    // The two lights differ in strength so the result tells which one counted: 0.25 for this one
    // alone, 0.5 for the other and 0.75 for both.
    LightRecordTable[AddParallel({0.25, 0.25, 0.25}, {0, 0, 1})].NoPhotonMap = 1;
    ExpectColour(Lit(), Times(0.25, Surface), "only the light outside the maps");

    // With a highlight the mapped light still adds its highlight, but no diffuse light.
    Fresh();
    PhotonMapsActive = 255, PhotonMapIllumination = 1;
    ObjectShineOn = 1, Material().Reflection = 0.8f, Material().Shininess = 1;
    // The surface is not black here, so a diffuse part would show on top of the highlight 0.5 x
    // 0.8 x (1, 0.5, 0.25).
    AddParallel(White, {-std::sin(60 * Deg), 0, std::cos(60 * Deg)});
    ExpectColour(Lit(), {0.4, 0.2, 0.1}, "highlight only");
}

TEST_F(LightingTest, LuminousObjectsLightFromTheirPoints) {
    const Rgb C = {0.3, 0.2, 0.1};
    const V front = {P0[0], P0[1], P0[2] - 100}, behind = {P0[0], P0[1], P0[2] + 100};
    struct Case {
        std::string name;
        std::vector<V> points;
        std::int32_t range;
        // The mean over the object's points: a lit point gives 0.97 and one behind the surface
        // gives 0, hence 0.97 / 2 for the mixed pair. The 300 points are identical, so the mean
        // does not depend on which 200 are drawn.
        double weight;  // of C x surface
    };
    const std::vector<Case> cases = {
        {"one point in front at MaxDistance / 10, one behind", {front, behind}, 1000, 0.97 / 2},
        {"two points in front", {front, front}, 1000, 0.97},
        {"300 points in front: 200 drawn at random", std::vector<V>(300, front), 1000, 0.97},
        {"a single point is no light", {front}, 1000, 0},
        {"no range", {front, front}, 0, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        AddLuminous(c.points, C, c.range);
        ExpectColour(Lit(), Times(c.weight, C, Surface), c.name);
    }
}

TEST_F(LightingTest, PointOnALuminousObjectGetsItsColourAndDoesNotSampleItself) {
    const Rgb C = {0.3, 0.2, 0.1};
    const int glow = AddLuminous({{P0[0], P0[1], P0[2] - 100}, {P0[0], P0[1], P0[2] - 100}}, C);
    // The hit moves to the luminous object below, so that object needs the same material for the
    // ambient part to keep its Surface colours.
    SurfaceRecordTable[glow] = Material();
    HitObject = static_cast<std::int16_t>(glow);
    AddLight(0, Grey02);
    ExpectColour(Lit(), {0.3 + 0.2 * 0.5, 0.2 + 0.2 * 0.6, 0.1 + 0.2 * 0.7}, "own colour plus ambient");
}

TEST_F(LightingTest, GlowAndGleamAreAddedAndTheResultStaysAtMostOne) {
    struct Case {
        std::string name;
        std::function<void(LightingTest&)> setUp;
        Rgb expected;
    };
    // Full white ambient light returns S itself, and glow or gleam then adds its factor times S:
    // 0.9 x 1.5 = 1.35 is cut to 1, while 0.5 and 0.1 become 0.75 and 0.15.
    const Rgb S = {0.9, 0.5, 0.1};
    const std::vector<Case> cases = {
        {"glow 0.5 over full ambient light",
         [](LightingTest&) { HitGlowOn = 255, HitGlowFactor = 0.5; },
         {1, 0.75, 0.15}},
        {"gleam 0.5", [&](LightingTest&) { Material().GleamOn = 1, Material().Gleaming = 0.5f; }, {1, 0.75, 0.15}},
        {"gleam under a colour bitmap layer",
         [&](LightingTest&) {
             Material().GleamOn = 1, Material().Gleaming = 0.5f;
             TexelSampleFlag = 255;
         },
         S},
        {"glow takes the place of gleam",
         [&](LightingTest&) {
             // Green tells the cases apart: glow alone gives 0.5 x 1.2 = 0.6, and both together
             // would give 0.85.
             HitGlowOn = 255, HitGlowFactor = 0.2;
             Material().GleamOn = 1, Material().Gleaming = 0.5f;
         },
         {1, 0.6, 0.12}},
        {"zero normal: the glow alone",
         [](LightingTest&) {
             HitGlowOn = 255, HitGlowFactor = 0.5;
             // The zero normal removes the lights but not the glow, leaving 0.5 x S.
             SurfaceNormalX = SurfaceNormalY = SurfaceNormalZ = 0;
         },
         {0.45, 0.25, 0.05}},
    };
    for (const Case& c : cases) {
        Fresh();
        AtPoint(S);
        AddLight(0, White);
        c.setUp(*this);
        ExpectColour(Lit(), c.expected, c.name);
    }
    // Lights alone are limited too, and only from above.
    Fresh();
    // The negative blue shows that there is no lower limit: twice -0.2 stays -0.4, while red is
    // cut from 1.8 to 1.
    AtPoint({0.9, 0.5, -0.2});
    AddLight(0, White), AddLight(0, White);
    ExpectColour(Lit(), {1, 1, -0.4}, "two full ambient lights");
}

TEST_F(LightingTest, LightLoopStopsOnceEveryChannelIsSaturated) {
    ObjectShineOn = 1, Material().Reflection = 0.8f, Material().Shininess = 1;
    AtPoint(White);
    // White light on a white surface brings all three channels to 1 at once, so the loop ends with
    // CurrentLight still on this light.
    const int first = AddLight(0, White);
    AddParallel(White, {-std::sin(60 * Deg), 0, std::cos(60 * Deg)});
    Lit();
    EXPECT_EQ(CurrentLight, first) << "the parallel light is not handled";
    EXPECT_EQ(HitSparkle, 0) << "so it adds no sparkle";

    Fresh();
    ObjectShineOn = 1, Material().Reflection = 0.8f, Material().Shininess = 1;
    // One channel short of 1 is enough to keep the loop going, so the second light is handled and
    // leaves its sparkle of 0.5 x 0.8 = 0.4.
    AtPoint({1, 1, 0.99});
    AddLight(0, White);
    const int second = AddParallel(White, {-std::sin(60 * Deg), 0, std::cos(60 * Deg)});
    Lit();
    EXPECT_EQ(CurrentLight, second) << "blue at 0.99 still takes light";
    EXPECT_NEAR(HitSparkle, 0.4, 1e-6);
}

TEST_F(LightingTest, CausticShadowSwitchIsClearedAfterTheCall) {
    PhotonMapsActive = 255, ShadowOn = 1, CausticPhotonMapOn = 1;
    AddParallel(White, {0, 0, 1});
    // The switch is a global, so a value left set would carry over into the next point's shading.
    CausticShadowOn = 255;
    Lit();
    EXPECT_EQ(CausticShadowOn, 0);
}

// ---- Soft shadows ----

// A point light 10 to the side of P0 and 0.5 in front of the facet's plane, of radius 2 and
// global scale 0.5 (a sample spacing of r = 0.2). Its disc's second axis runs nearly along -z,
// so a sample (a, b) lies at z = -0.5 - 0.19975 b in front of the point: the samples with
// b <= -3 lie behind the facet's own plane and are shadowed without a shadow ray.
class SoftShadowTest : public LightingTest {
protected:
    void Fresh() override {
        // The base version has to run first, because the shadow and shine settings below are laid
        // over its fresh scene. Shine is on so that the tests can compare sparkle as well as
        // colour.
        LightingTest::Fresh();
        ShadowOn = 1, SoftShadowOn = 1;
        ObjectShineOn = 1, Material().Reflection = 0.5f, Material().Shininess = 1;
    }
    int GrazingLight(int feeler, V offset = {10, 0, -0.5}) {
        const int l = AddLight(2, Light, offset);
        LightRecordTable[l].Radius = 2, LightRecordTable[l].GlobalScale = 0.5;
        // The number of shadow samples asked for; the cast limits it to 0..255.
        LightRecordTable[l].ShadowFeeler = static_cast<std::uint8_t>(feeler);
        return l;
    }
    // Rows 1..n of the sample table whose second offset is -3 or less.
    static int BehindThePlane(int n) {
        int k = 0;
        // The limit of -3 comes from the geometry above: b = -2 gives z = -0.1005, still in front
        // of the plane, and b = -3 gives z = +0.099, behind it.
        for (int s = 1; s <= n; ++s) k += SoftShadowSamples(s, 1) <= -3;
        return k;
    }
    // The lit colour and sparkle of the same light sampled once.
    struct Single {
        Rgb colour;
        double sparkle;
    };
    // Rebuilds the scene for its own use, so a caller has to call Fresh() again before setting up
    // its light. The feeler count stays at 40; switching soft shadows off is what reduces it to
    // one sample.
    Single OneSample(V offset = {10, 0, -0.5}) {
        Fresh();
        SoftShadowOn = 0;
        GrazingLight(40, offset);
        const Rgb c = Lit();
        return {c, HitSparkle};
    }
};

TEST_F(SoftShadowTest, FullyLitPointStopsAfter21SamplesWithOneSamplesTerms) {
    // Ten times further in front of the plane than the grazing light, so the samples taken stay in
    // front of it and each casts a ray.
    const V open = {10, 0, -5};
    const Single one = OneSample(open);
    // Without a highlight the sparkle check at the end would compare zero with zero.
    ASSERT_GT(one.sparkle, 0);
    Fresh();
    GrazingLight(40, open);
    const Rgb got = Lit();
    EXPECT_EQ(ShadowRayCount, 21u);
    ExpectColour(got, one.colour, "21 lit samples");
    EXPECT_NEAR(HitSparkle, one.sparkle, 1e-12);
}

TEST_F(SoftShadowTest, PartlyShadowedPointTakesEverySample) {
    const int first21 = BehindThePlane(21);
    // The first 21 samples must be mixed, some blocked and some lit, or the early stop could end
    // the sampling before the count the test expects.
    ASSERT_GT(first21, 0);
    ASSERT_LT(first21, 21);
    const Single one = OneSample();
    struct Case {
        int stored, taken;
    };
    // The third pair shows the upper limit: 200 samples asked for are cut to 97.
    for (const Case& c : {Case{40, 40}, Case{97, 97}, Case{200, 97}}) {
        Fresh();
        GrazingLight(c.stored);
        const Rgb got = Lit();
        const int blocked = BehindThePlane(c.taken);
        // If 10 of 40 samples were blocked, 30 rays would be cast and the share would be 0.75.
        const double share = double(c.taken - blocked) / c.taken;
        EXPECT_EQ(ShadowRayCount, static_cast<std::uint64_t>(c.taken - blocked)) << c.stored;
        // Each open sample counts with the colour of the light's centre, not with one computed
        // from its own place on the disc, so the result is exactly a fraction of the single
        // sample.
        ExpectColour(got, Times(share, one.colour), "feeler " + std::to_string(c.stored));
        EXPECT_NEAR(HitSparkle, share * one.sparkle, 1e-12) << c.stored;
    }
}

TEST_F(SoftShadowTest, OneSampleWithoutADiscOrWithoutShadows) {
    const Single one = OneSample();
    struct Case {
        std::string name;
        std::function<void(int)> setUp;
        // Rows with a shadow test but a single sample cast one ray, and rows without shadows cast
        // none; the colour is the same in both.
        std::uint64_t rays;
    };
    const std::vector<Case> cases = {
        {"radius 1", [](int l) { LightRecordTable[l].Radius = 1; }, 1},
        {"no shadow from this light", [](int l) { LightRecordTable[l].NoShadow = 1; }, 0},
        {"feeler 0", [](int l) { LightRecordTable[l].ShadowFeeler = 0; }, 1},
        {"feeler 1", [](int l) { LightRecordTable[l].ShadowFeeler = 1; }, 1},
        {"soft shadows off", [](int) { SoftShadowOn = 0; }, 1},
        {"shadows off", [](int) { ShadowOn = 0; }, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        // The light is added first because the row's setUp changes its record through the returned
        // index.
        c.setUp(GrazingLight(40));
        const Rgb got = Lit();
        EXPECT_EQ(ShadowRayCount, c.rays) << c.name;
        ExpectColour(got, one.colour, c.name);
    }
}

TEST_F(SoftShadowTest, LightBehindTheLitFacetsPlaneIsShadowedWithoutARay) {
    // Seen from the back of a two-sided facet (HitSide -1) the same light lies behind the plane.
    SoftShadowOn = 0;
    AddLight(2, Light, {0, 0, -100});
    // From the front this light would give 0.97 x Light x Surface. Only the side differs, and the
    // plane test settles it before a ray is cast.
    HitSide = -1;
    ExpectColour(Lit(), Black, "behind the facet");
    EXPECT_EQ(ShadowRayCount, 0u);
}

TEST_F(SoftShadowTest, LightOffsetMovesTheLightAcrossItsDisc) {
    struct Case {
        std::string name;
        // The light's type as AddLight takes it: 2 for a point light, 1 for a parallel one.
        int kind;
        int row;
        V light;  // from the origin
        V expected;
    };
    // Radius 2 x GlobalScale 1.5 = 3: row 6 (0, 5) moves a light straight ahead by 5 x 0.2 x 3
    // along the disc's second axis, (0, -1, 0) for a light on the z axis.
    const std::vector<Case> cases = {
        {"point light ahead, row 6 (0, 5)", 2, 6, {0, 0, 10}, {0, -3, 10}},
        {"point light ahead, row 7 (5, 0)", 2, 7, {0, 0, 10}, {-3, 0, 10}},
        {"point light ahead, row 1 stays", 2, 1, {0, 0, 10}, {0, 0, 10}},
        {"point light to the side, row 7 (5, 0)", 2, 7, {10, 0, 0}, {10, -3, 0}},
        {"parallel light scaled by the sun distance", 1, 6, {0, 0, 10}, {0, -3 * 100, 10}},
    };
    for (const Case& c : cases) {
        Fresh();
        // Used by the parallel row only: its shift is 5 x 0.2 x 3 = 3, times 100.
        SunDistance = 100;
        // The offset call receives just a row and a vector, so the light whose radius and scale
        // apply has to be named here first.
        CurrentLight = static_cast<std::int16_t>(AddLight(c.kind, White));
        LightRecordTable[CurrentLight].Radius = 2, LightRecordTable[CurrentLight].GlobalScale = 1.5;
        V v = c.light;
        // Shifts the three components in place. The result is not brought back to its old length:
        // the row with (0, 0, 10) ends as (0, -3, 10).
        SoftShadowLightOffset(c.row, v[0], v[1], v[2]);
        ray_geometry_test::ExpectNear(v, c.expected, c.name.c_str(), 1e-9);
    }
}

}  // namespace
}  // namespace lighting_test
