// The facet colour of the lit display modes under each kind of light, with highlight, gleam and
// luminous objects; the expected shares are worked out from the light formulas by hand.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <random>

#include "../model/object_scene.h"
#include "environment/active_lights.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "plain_lighting.h"
#include "raytrace/ray_state.h"
#include "render/render_settings.h"
#include "viewport/facet_shading.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

class FacetColourTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        LuminousObjectCount = 0;
        ObjectShineOn = 0;
        HitObject = 1;
        SurfaceRecordTable[1] = SurfaceRecord{};
        Surface(0.5, 0.25, 1);
        // A facet at the origin facing +z, seen from above (the view runs towards -z).
        CurrentPointX = CurrentPointY = CurrentPointZ = 0;
        RayDirX = RayDirY = 0, RayDirZ = -1;
        Normal(0, 0, 1);
    }
    void TearDown() override { LightCount = 0, LuminousObjectCount = 0, ObjectShineOn = 0; }

    static void Surface(double r, double g, double b) { SurfaceColorR = r, SurfaceColorG = g, SurfaceColorB = b; }
    static void Normal(double x, double y, double z) { SurfaceNormalX = x, SurfaceNormalY = y, SurfaceNormalZ = z; }

    // Light object n of the kind, white unless told, switched on and listed.
    static void AddLight(int n, int kind, double r = 1, double g = 1, double b = 1) {
        LightKind[n] = static_cast<std::int16_t>(kind);
        LightOn[n] = 1;
        LightRecordTable[n] = LightRecord{};
        LightRecordTable[n].ColorR = static_cast<float>(r);
        LightRecordTable[n].ColorG = static_cast<float>(g);
        LightRecordTable[n].ColorB = static_cast<float>(b);
        LightList[++LightCount] = static_cast<std::int16_t>(n);
    }
    static void Place(int n, double x, double y, double z, int maxDistance) {
        LightPosition(n, 0) = x, LightPosition(n, 1) = y, LightPosition(n, 2) = z;
        LightRecordTable[n].MaxDistance = maxDistance;
    }
    static void Aim(int n, double x, double y, double z) {
        LightDirectionCamera(n, 0) = x, LightDirectionCamera(n, 1) = y, LightDirectionCamera(n, 2) = z;
    }
    // Luminous object n with the given points, light colour and reach.
    static void AddLuminous(int n, const std::vector<std::array<double, 3>>& points, double r, double g, double b,
                            int maxDistance) {
        const auto first = static_cast<std::int32_t>(PointX.size());
        for (const auto& p : points) PointX.push_back(p[0]), PointY.push_back(p[1]), PointZ.push_back(p[2]);
        ObjectFirstPoint[n] = first;
        ObjectPointCount[n] = static_cast<std::int32_t>(points.size());
        LightRecordTable[n] = LightRecord{};
        LightRecordTable[n].ColorR = static_cast<float>(r);
        LightRecordTable[n].ColorG = static_cast<float>(g);
        LightRecordTable[n].ColorB = static_cast<float>(b);
        LightRecordTable[n].MaxDistance = maxDistance;
        LuminousObjectList[++LuminousObjectCount] = static_cast<std::int16_t>(n);
    }
    static std::array<double, 3> Shade() {
        ShadeFacetWith(GatherViewLights(), ViewSurfaceOf(HitObject));
        return {ResultColorR, ResultColorG, ResultColorB};
    }
};

#define EXPECT_RGB(c, r, g, b, what)        \
    EXPECT_NEAR((c)[0], r, 1e-6) << (what); \
    EXPECT_NEAR((c)[1], g, 1e-6) << (what); \
    EXPECT_NEAR((c)[2], b, 1e-6) << (what)

TEST_F(FacetColourTest, AmbientLightIgnoresTheNormal) {
    AddLight(2, 0, 0.2, 0.2, 0.2);
    for (auto n : {std::array<double, 3>{0, 0, 1}, {0, 0, -3}, {1, 1, 0}}) {
        Normal(n[0], n[1], n[2]);
        const auto c = Shade();
        EXPECT_RGB(c, 0.1, 0.05, 0.2, "ambient");
    }
    LightOn[2] = 0;  // a light that is off gives nothing
    EXPECT_RGB(Shade(), 0, 0, 0, "off");
}

TEST_F(FacetColourTest, ParallelLightByTheCosineAndHighlight) {
    AddLight(2, 1);
    ObjectShineOn = 1;
    SurfaceRecordTable[1].Reflection = 1;
    SurfaceRecordTable[1].SpecularR = SurfaceRecordTable[1].SpecularG = SurfaceRecordTable[1].SpecularB = 1;
    Aim(2, 0, 0, 1);  // shining away from the facet's front
    EXPECT_RGB(Shade(), 0, 0, 0, "facing away");
    // Shining at 60 degrees to the normal: cosine 0.5, and a highlight of s = cos 60 = 0.5.
    Surface(0, 0, 0);
    Aim(2, -std::sin(Pi / 3), 0, -std::cos(Pi / 3));
    struct Case {
        double shininess, highlight;
    };
    for (Case c : {Case{0, std::pow(0.5, 26)}, Case{1, 0.5}, Case{0.6, std::pow(0.5, 11)}}) {
        SurfaceRecordTable[1].Shininess = static_cast<float>(c.shininess);
        Normal(0, 0, 1);
        EXPECT_NEAR(Shade()[0], c.highlight, 1e-6) << c.shininess;
    }
    ObjectShineOn = 0;
    Normal(0, 0, 1);
    EXPECT_RGB(Shade(), 0, 0, 0, "highlights off");
    Surface(0.5, 0.25, 1);
    Normal(0, 0, 2);
    EXPECT_RGB(Shade(), 0.25, 0.125, 0.5, "diffuse at 60 degrees");
    EXPECT_DOUBLE_EQ(SurfaceNormalZ, 1);  // normalised in place
}

TEST_F(FacetColourTest, PointLightFallsOffWithDistance) {
    AddLight(2, 2);
    Surface(1, 1, 1);
    struct Case {
        const char* what;
        double d, nz;  // distance of the light above the point, normal's z (x = sqrt(1 - nz^2))
        double want;
    };
    // At d = MaxDistance: f0 = 0.01, f = 0.007. At 1.2 x: f0 = 0.01 / 1.44, f < 0. At d = 5 of 100:
    // f0 = 4 -> 4^0.15, f = 0.7 x 4^0.15 + 0.3 x 0.95, seen at 75.5 degrees (cosine 0.25).
    const Case cases[] = {
        {"at the reach", 100, 1, 0.007},
        {"beyond the reach", 120, 1, 0},
        {"close up", 5, 0.25, 0.25 * (0.7 * std::pow(4.0, 0.15) + 0.3 * 0.95)},
        {"close up, head on", 5, 1, 1},
    };
    for (const Case& c : cases) {
        Place(2, 0, 0, c.d, 100);
        Normal(std::sqrt(1 - c.nz * c.nz), 0, c.nz);
        EXPECT_NEAR(Shade()[1], c.want, 1e-9) << c.what;
    }
}

TEST_F(FacetColourTest, SpotConeAndItsSoftEdge) {
    AddLight(2, 3);
    Surface(1, 1, 1);
    SpotAngle[2] = 45;
    Aim(2, 0, 0, -1);
    // Light 10 above; the point off the axis by the angle a; same point with and without the soft
    // edge. The inner cone reaches (1 - interpolation) x 22.5 degrees, the light falling linearly
    // from there to 0 at 22.5: with 0.5 from 11.25, with 0.25 from 16.875, with 0.8 from 4.5.
    auto at = [&](double degrees, double interpolation) {
        LightRecordTable[2].SpotInterpolation = static_cast<float>(interpolation);
        Place(2, 0, 0, 10, 40);
        CurrentPointX = 10 * std::tan(degrees * Pi / 180);
        Normal(0, 0, 1);
        return Shade()[0];
    };
    struct Case {
        double interpolation, degrees, share;
    };
    const Case cases[] = {
        {0.5, 5, 1},     {0.5, 11, 1},    {0.5, 16.875, 0.5},   {0.5, 20.25, 0.2}, {0.5, 22.4, 0.1 / 11.25},
        {0.25, 12, 1},   {0.25, 16.5, 1}, {0.25, 19.6875, 0.5}, {0.8, 3, 1},       {0.8, 13.5, 0.5},
        {0.8, 18, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "interpolation " << c.interpolation << ", " << c.degrees << " degrees");
        const double hard = at(c.degrees, 0);
        EXPECT_GT(hard, 0.01);
        EXPECT_NEAR(at(c.degrees, c.interpolation) / hard, c.share, 1e-6);
    }
    EXPECT_EQ(at(22.6, 0), 0);
    EXPECT_EQ(at(30, 0.5), 0);
    Aim(2, 0, 0, 1);  // shining away from the point
    EXPECT_EQ(at(0, 0), 0);
}

TEST_F(FacetColourTest, LuminousObjectsLightOthersAndColourThemselves) {
    AddLight(2, 0, 0.5, 0.5, 0.5);
    Surface(1, 1, 1);
    AddLuminous(3, {{0, 0, 1}, {0, 0, 2}}, 0.6, 0.9, 0.3, 100);
    HitObject = 3;  // its own facets: its colour in full, added to the ambient, capped
    EXPECT_RGB(Shade(), 1, 1, 0.8, "own facet");

    HitObject = 1;
    LightOn[2] = 0;
    // Two samples above the point: each a point light of reach 100, then halved.
    const double f1 = 0.7 * std::pow(0.01 * 100 * 100, 0.15) + 0.3 * 0.99;
    const double f2 = 0.7 * std::pow(0.01 * 50 * 50, 0.15) + 0.3 * 0.98;
    const double k = (std::min(f1, 1.0) + std::min(f2, 1.0)) / 2;
    EXPECT_NEAR(Shade()[2], 0.3 * k, 1e-6);
    // A sample below the facet adds nothing but still counts.
    PointZ[static_cast<std::size_t>(ObjectFirstPoint[3]) + 1] = -2;
    EXPECT_NEAR(Shade()[2], 0.3 * std::min(f1, 1.0) / 2, 1e-6);
    // A one-point luminous object lights nothing.
    ObjectPointCount[3] = 1;
    EXPECT_RGB(Shade(), 0, 0, 0, "one point");
}

TEST_F(FacetColourTest, LargeLuminousObjectsDrawRepeatableSamples) {
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < 500; ++i) points.push_back({(i % 25) * 4.0 - 50, (i / 25) * 4.0 - 40, 3.0 + (i % 7)});
    AddLuminous(3, points, 1, 1, 1, 30);
    Surface(0.5, 0.5, 0.5);
    SeedLuminousSamples(11);
    const double first = Shade()[0];
    EXPECT_GT(first, 0);
    const double second = Shade()[0];
    SeedLuminousSamples(11);
    EXPECT_EQ(Shade()[0], first);
    SeedLuminousSamples(12);
    EXPECT_NE(Shade()[0], first);
    (void)second;
}

TEST_F(FacetColourTest, ZeroNormalGivesBlackOrTheGleam) {
    AddLight(2, 0, 1, 1, 1);
    Normal(0, 0, 0);
    EXPECT_RGB(Shade(), 0, 0, 0, "no normal");
    SurfaceRecordTable[1].GleamOn = 1;
    SurfaceRecordTable[1].Gleaming = 0.5f;
    EXPECT_RGB(Shade(), 0.25, 0.125, 0.5, "gleam");
    Normal(0, 0, 1);
    EXPECT_RGB(Shade(), 0.75, 0.375, 1, "gleam over the light, capped");
}

TEST_F(FacetColourTest, LightsStopOnceEveryChannelIsFull) {
    AddLight(2, 0, 1, 1, 1);
    AddLight(3, 0, 1, 1, 1);
    Surface(1, 1, 1);
    Shade();
    EXPECT_EQ(CurrentLight, 2);
    Surface(1, 1, 0.5);
    EXPECT_RGB(Shade(), 1, 1, 1, "second light needed");
    EXPECT_EQ(CurrentLight, 3);
}

// The lighting as the viewports run it, with the lights and the surface gathered once, against
// the plain computation light by light, on seeded points: every kind of light, lights switched
// off after a first round or left off, a light of no known kind, small and large luminous
// objects, highlights, gleam, zero normals and sums that fill up early.
TEST_F(FacetColourTest, GatheredLightingMatchesThePlainComputation) {
    std::mt19937 random(29);
    auto in = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    AddLight(2, 0, 0.3, 0.2, 0.25);
    AddLight(3, 1, 0.9, 0.8, 1);
    Aim(3, -0.3, 0.4, -0.866);
    AddLight(4, 1);
    Aim(4, 0.6, 0, -0.8);
    LightOn[4] = 0;
    AddLight(5, 2, 0.7, 0.7, 0.5);
    Place(5, 3, -2, 12, 60);
    AddLight(6, 3, 1, 0.6, 0.6);
    Place(6, -4, 1, 15, 80);
    Aim(6, 0.2, -0.05, -0.98);
    SpotAngle[6] = 70;
    LightRecordTable[6].SpotInterpolation = 0.4f;
    AddLight(7, 9);
    AddLight(8, 0, 0.8, 0.9, 0.85);  // fills most sums: the lights after it are often not reached
    AddLuminous(10, {{1, 1, 6}, {-2, 0, 9}, {0, 3, 4}}, 0.5, 0.4, 0.9, 50);
    std::vector<std::array<double, 3>> many;
    for (int i = 0; i < 260; ++i) many.push_back({in(-10, 10), in(-10, 10), in(2, 20)});
    AddLuminous(11, many, 0.2, 0.6, 0.3, 40);
    ObjectShineOn = 1;
    for (int n : {1, 12, 13}) SurfaceRecordTable[n] = SurfaceRecord{};
    SurfaceRecordTable[1].Reflection = 0.7f, SurfaceRecordTable[1].Shininess = 0.4f;
    SurfaceRecordTable[1].SpecularR = 1, SurfaceRecordTable[1].SpecularG = 0.5f, SurfaceRecordTable[1].SpecularB = 0.2f;
    SurfaceRecordTable[12].GleamOn = 1, SurfaceRecordTable[12].Gleaming = 0.3f;
    const int objects[] = {1, 10, 12, 13};

    for (int round = 0; round < 2; ++round) {
        if (round == 1) LightOn[3] = 0, LightOn[8] = 0, LightOn[4] = 1;
        const ViewLights lights = GatherViewLights();
        for (int i = 0; i < 400; ++i) {
            plain_lighting::Point p;
            p.object = objects[i % 4];
            p.colour = {in(0, 1), in(0, 1), in(0, 1)};
            p.at = {in(-8, 8), in(-8, 8), in(0, 10)};
            p.normal = {in(-2, 2), in(-2, 2), in(-2, 2)};
            if (i % 37 == 0) p.normal = {0, 0, 0};
            p.ray = {in(-0.5, 0.5), in(-0.5, 0.5), -0.7};
            const std::uint32_t seed = random();
            std::minstd_rand samples(seed);
            const plain_lighting::Lit want = plain_lighting::Light(p, samples);

            HitObject = static_cast<std::int16_t>(p.object);
            Surface(p.colour[0], p.colour[1], p.colour[2]);
            CurrentPointX = p.at[0], CurrentPointY = p.at[1], CurrentPointZ = p.at[2];
            Normal(p.normal[0], p.normal[1], p.normal[2]);
            RayDirX = p.ray[0], RayDirY = p.ray[1], RayDirZ = p.ray[2];
            SeedLuminousSamples(seed);
            CurrentLight = -1;
            ShadeFacetWith(lights, ViewSurfaceOf(HitObject));
            SCOPED_TRACE(testing::Message() << "round " << round << ", point " << i << ", object " << p.object);
            EXPECT_NEAR(ResultColorR, want.colour[0], 1e-12);
            EXPECT_NEAR(ResultColorG, want.colour[1], 1e-12);
            EXPECT_NEAR(ResultColorB, want.colour[2], 1e-12);
            EXPECT_EQ(CurrentLight, want.lastLight);
        }
    }
}

// Under ambient, parallel and point lights the plain computation takes every step the lighting
// takes, in the same order: seeded points near and beyond the lights' reach, with highlights and
// gleam, lit bit for bit as it lights them, the normal left normalised in place the same way.
TEST_F(FacetColourTest, PointLightsLightBitForBitAsThePlainComputation) {
    std::mt19937 random(41);
    auto in = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    AddLight(2, 0, 0.1, 0.15, 0.1);
    AddLight(3, 1, 0.5, 0.45, 0.6);
    Aim(3, -0.3, 0.4, -0.866);
    AddLight(4, 2, 0.7, 0.7, 0.5);
    Place(4, 3, -2, 12, 60);
    AddLight(5, 2, 0.4, 0.8, 0.9);
    Place(5, -1, 2, 10, 200);  // most points within a tenth of its reach: its factor takes the root
    ObjectShineOn = 1;
    for (int n : {1, 12}) SurfaceRecordTable[n] = SurfaceRecord{};
    SurfaceRecordTable[1].Reflection = 0.7f, SurfaceRecordTable[1].Shininess = 0.4f;
    SurfaceRecordTable[1].SpecularR = 1, SurfaceRecordTable[1].SpecularG = 0.5f, SurfaceRecordTable[1].SpecularB = 0.2f;
    SurfaceRecordTable[12].GleamOn = 1, SurfaceRecordTable[12].Gleaming = 0.3f;
    const ViewLights lights = GatherViewLights();
    std::minstd_rand unused(1);
    for (int i = 0; i < 2000; ++i) {
        plain_lighting::Point p;
        p.object = i % 2 == 0 ? 1 : 12;
        p.colour = {in(0, 0.6), in(0, 0.6), in(0, 0.6)};
        p.at = {in(-12, 12), in(-12, 12), in(-4, 40)};
        p.normal = {in(-2, 2), in(-2, 2), in(-2, 2)};
        p.ray = {in(-0.5, 0.5), in(-0.5, 0.5), -0.7};
        const plain_lighting::Lit want = plain_lighting::Light(p, unused);
        const double length = std::sqrt(plain_lighting::Dot(p.normal, p.normal));

        HitObject = static_cast<std::int16_t>(p.object);
        Surface(p.colour[0], p.colour[1], p.colour[2]);
        CurrentPointX = p.at[0], CurrentPointY = p.at[1], CurrentPointZ = p.at[2];
        Normal(p.normal[0], p.normal[1], p.normal[2]);
        RayDirX = p.ray[0], RayDirY = p.ray[1], RayDirZ = p.ray[2];
        ShadeFacetWith(lights, ViewSurfaceOf(HitObject));
        SCOPED_TRACE(testing::Message() << "point " << i);
        EXPECT_EQ(bits(ResultColorR), bits(want.colour[0]));
        EXPECT_EQ(bits(ResultColorG), bits(want.colour[1]));
        EXPECT_EQ(bits(ResultColorB), bits(want.colour[2]));
        EXPECT_EQ(bits(SurfaceNormalX), bits(p.normal[0] / length));
        EXPECT_EQ(bits(SurfaceNormalY), bits(p.normal[1] / length));
        EXPECT_EQ(bits(SurfaceNormalZ), bits(p.normal[2] / length));
    }
}

// Lighting a facet's points at once gives, point by point, what lighting each alone gives, bit for
// bit, and leaves the working values as the last point's lighting does: seeded points under
// ambient and parallel lights alone (lit in locals), with a highlight, with a point light or a
// luminous object (lit one by one), with gleam, sums that fill up and no light; one to nine
// points a call; normals of no length, and ones whose squares underflow to nothing, overflow to
// infinity or are not a number.
TEST_F(FacetColourTest, PointsLitAtOnceAsOneByOne) {
    std::mt19937 random(41);
    auto in = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    SurfaceRecordTable[1].Reflection = 0.6f, SurfaceRecordTable[1].Shininess = 0.5f,
    SurfaceRecordTable[1].SpecularR = 1;
    SurfaceRecordTable[1].GleamOn = 1, SurfaceRecordTable[1].Gleaming = 0.2f;
    SurfaceRecordTable[2] = SurfaceRecord{};
    struct Case {
        const char* what;
        std::function<void()> lights;
        int object;
        bool shine;
    };
    const Case cases[] = {
        {"ambient and parallel",
         [&] { AddLight(3, 0, 0.2, 0.3, 0.25), AddLight(4, 1, 0.9, 0.7, 0.8), Aim(4, 0.3, -0.4, -0.87); }, 2, false},
        {"two parallel, one off",
         [&] {
             AddLight(3, 1, 0.5, 0.6, 0.4), Aim(3, -0.6, 0, -0.8);
             AddLight(4, 1), Aim(4, 0, 0.6, -0.8), LightOn[4] = 0;
             AddLight(5, 1, 0.7, 0.2, 0.9), Aim(5, 0.1, 0.2, -0.97);
         },
         2, false},
        {"filling ambient first", [&] { AddLight(3, 0, 1, 1, 1), AddLight(4, 1), Aim(4, 0, 0, -1); }, 2, false},
        {"gleam, highlights off", [&] { AddLight(3, 0, 0.1, 0.1, 0.1), AddLight(4, 1), Aim(4, 0.2, 0.2, -0.96); }, 1,
         false},
        {"highlight", [&] { AddLight(3, 0, 0.1, 0.1, 0.1), AddLight(4, 1), Aim(4, 0.2, 0.2, -0.96); }, 1, true},
        {"point light", [&] { AddLight(3, 1), Aim(3, 0, 0, -1), AddLight(4, 2), Place(4, 2, 3, 9, 40); }, 2, false},
        {"luminous object",
         [&] {
             AddLight(3, 0, 0.3, 0.3, 0.3), AddLuminous(6, {{0, 0, 5}, {1, 2, 6}}, 1, 0.5, 0.5, 30);
         },
         2, false},
        {"no light", [] {}, 2, false},
    };
    for (const Case& c : cases) {
        LightCount = 0, LuminousObjectCount = 0;
        c.lights();
        ObjectShineOn = c.shine ? 1 : 0;
        HitObject = static_cast<std::int16_t>(c.object);
        const ViewLights lights = GatherViewLights();
        const ViewSurface surface = ViewSurfaceOf(HitObject);
        for (int round = 0; round < 72; ++round) {
            constexpr int Most = 9;
            const int n = 1 + round % Most;
            ViewPoint points[Most];
            for (int k = 0; k < n; ++k) {
                points[k] = {in(-5, 5), in(-5, 5), in(0, 8), in(-1, 1), in(-1, 1), in(-2, 0.5)};
                const double scales[] = {0, 1e-170, 1e160, std::nan("")};
                if (const int odd = (round + 3 * k) % 13; odd < 4)
                    points[k].nx *= scales[odd], points[k].ny *= scales[odd], points[k].nz *= scales[odd];
            }
            Surface(in(0, 1), in(0, 1), in(0, 1));
            RayDirX = in(-0.3, 0.3), RayDirY = in(-0.3, 0.3), RayDirZ = -0.9;
            auto state = [&] {
                return std::array<std::uint64_t, 10>{bits(CurrentPointX),  bits(CurrentPointY),
                                                     bits(CurrentPointZ),  bits(SurfaceNormalX),
                                                     bits(SurfaceNormalY), bits(SurfaceNormalZ),
                                                     bits(ResultColorR),   bits(ResultColorG),
                                                     bits(ResultColorB),   static_cast<std::uint64_t>(CurrentLight)};
            };
            const std::uint32_t seed = random();
            CurrentLight = 99;
            SeedLuminousSamples(seed);
            std::uint64_t alone[Most][3];
            for (int k = 0; k < n; ++k) {
                CurrentPointX = points[k].x, CurrentPointY = points[k].y, CurrentPointZ = points[k].z;
                Normal(points[k].nx, points[k].ny, points[k].nz);
                ShadeFacetWith(lights, surface);
                alone[k][0] = bits(ResultColorR), alone[k][1] = bits(ResultColorG), alone[k][2] = bits(ResultColorB);
            }
            const auto left = state();
            CurrentLight = 99;
            SeedLuminousSamples(seed);
            double rgb[Most][3];
            ShadeFacetPointsWith(lights, surface, n, points, rgb);
            SCOPED_TRACE(testing::Message() << c.what << ", round " << round);
            for (int k = 0; k < n; ++k)
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(bits(rgb[k][i]), alone[k][i]) << "point " << k << ", channel " << i;
            EXPECT_EQ(state(), left);
        }
    }
}

}  // namespace
