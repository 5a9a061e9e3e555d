#include <gtest/gtest.h>

#include <cmath>

#include "fog_fixture.h"
#include "model/seeded_random.h"
#include "shading/fog_light.h"

namespace {

using shading_test::FogScene;

// Diffusion 0.25 and haze colour 0.9: lit share 0.75 x 0.533 = 0.39975, flat
// share 0.75 x 0.467 = 0.35025. Without a direction a white light of weight 1
// adds 0.9 x (0.39975 + 0.25 x 0.5) + 0.35025 = 0.822525 per unit of density.
constexpr double Undirected = 0.822525;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

class FogLight : public FogScene {
protected:
    void SetUp() override {
        FogScene::SetUp();
        HazeColorR = HazeColorG = HazeColorB = 0.9;
        FogLitShare = 0.39975;
        FogFlatShare = 0.35025;
        GroundFogDiffusion = 0.25;
    }
    static Rgb Shade(double d) {
        Rgb c;
        ShadeFogSample(d, 0, 0, 0, c.r, c.g, c.b, false);
        return c;
    }
    static Rgb ShadeFacing(double d, double gx, double gy, double gz) {
        Rgb c;
        ShadeFogSample(d, gx, gy, gz, c.r, c.g, c.b, true);
        return c;
    }
    // Object o as a luminous object with points at the given distances along +x
    // from the fog sample point (at the origin).
    static void AddLuminous(int o, const std::vector<double>& distances, std::int32_t range = 1000) {
        LuminousObjectList[++LuminousObjectCount] = static_cast<std::int16_t>(o);
        ObjectFirstPoint[o] = static_cast<std::int32_t>(PointX.size());
        ObjectPointCount[o] = static_cast<std::int32_t>(distances.size());
        for (double x : distances) {
            PointX.push_back(x);
            PointY.push_back(0);
            PointZ.push_back(0);
        }
        LightRecordTable[o].ColorR = LightRecordTable[o].ColorG = LightRecordTable[o].ColorB = 1;
        LightRecordTable[o].MaxDistance = range;
    }
};

TEST_F(FogLight, AmbientLightAddsItsColourTimesTheHazeColour) {
    AddLight(2, 0, 1, 0.5, 0);
    const Rgb c = Shade(1);
    EXPECT_NEAR(c.r, 0.9, 1e-12);
    EXPECT_NEAR(c.g, 0.45, 1e-12);
    EXPECT_EQ(c.b, 0);
    EXPECT_NEAR(Shade(0.5).r, 0.45, 1e-12);
    LightOn[2] = 0;
    EXPECT_EQ(Shade(1).r, 0);
}

TEST_F(FogLight, ParallelLightByTheFogsDirection) {
    AddLight(2, 1, 1, 1, 1);
    AimLight(2, 0, -1, 0);  // shines down: the light lies above
    EXPECT_NEAR(Shade(1).g, 0.8225, 5e-5);
    struct Case {
        const char* name;
        double gx, gy, gz, value;
    };
    const Case cases[] = {
        {"thinning towards the light", 0, 3, 0, 0.9 * (0.39975 + 0.25) + 0.35025},
        {"thinning away from it", 0, -0.2, 0, 0.9 * 0.39975 + 0.35025},
        {"sideways", 2, 0, 0, 0.9 * 0.39975 + 0.35025},
        {"at 60 degrees", std::sqrt(3.0), 1, 0, 0.9 * (0.39975 + 0.25 * 0.5) + 0.35025},
        {"a zero direction gets no light", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ShadeFacing(1, c.gx, c.gy, c.gz).r, c.value, 1e-12);
    }
}

TEST_F(FogLight, PointLightFallsOffWithDistance) {
    AddLight(2, 2, 1, 1, 1, 1000);
    struct Case {
        const char* name;
        double distance, alpha;
    };
    const Case cases[] = {
        {"at its range: 0.7 x 0.01", 1000, 0.007},
        {"just beyond: nothing", 1010, 0},
        {"a tenth: 0.7 + 0.3 x 0.9", 100, 0.97},
        {"a twentieth: 0.7 x 4^0.15 + 0.285 = 1.147, clamped", 50, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceLight(2, 0, c.distance, 0);
        EXPECT_NEAR(Shade(1).b, c.alpha * Undirected, 1e-12);
    }
    // Facing: the cosine is taken towards the light.
    PlaceLight(2, 0, 100, 0);
    EXPECT_NEAR(ShadeFacing(1, 0, 1, 0).r, 0.97 * (0.9 * (0.39975 + 0.25) + 0.35025), 1e-12);
    // On the light itself the sample is skipped.
    PlaceLight(2, 0, 0, 0);
    EXPECT_EQ(Shade(1).r, 0);
}

TEST_F(FogLight, LightWithoutRangeAddsNothing) {
    AddLight(2, 2, 1, 1, 1, 0);
    PlaceLight(2, 0, 10, 0);
    AddLight(3, 3, 1, 1, 1, 0);
    PlaceLight(3, 0, 10, 0);
    AimLight(3, 0, -1, 0);
    SpotAngle[3] = 60;
    AddLuminous(4, {5, 10, 20}, 0);
    const Rgb c = ShadeFacing(1, 0, 1, 0);
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 0);
}

TEST_F(FogLight, SpotLightLightsItsConeWithASoftEdge) {
    AddLight(2, 3, 1, 1, 1, 1000);
    SpotAngle[2] = 40;  // half angle 20 degrees
    AimLight(2, 0, 0, 1);
    auto at = [](double distance, double degrees) {
        const double a = degrees * 0.017453292519943295;
        PlaceLight(2, -distance * std::sin(a), 0, -distance * std::cos(a));  // the sample lies at the origin
    };
    struct Case {
        const char* name;
        double soft, distance, degrees, alpha;
    };
    const Case cases[] = {
        {"on the axis at a tenth: 0.2 + 0.8 x 0.9", 0, 100, 0, 0.92},
        {"at its range: 0.002 is nothing", 0, 1000, 0, 0},
        {"inside the cone, hard edge", 0, 100, 15, 0.92},
        {"outside the cone", 0, 100, 25, 0},
        {"soft edge 1: half way out", 1, 100, 10, 0.46},
        {"soft edge 1: on the axis", 1, 100, 0, 0.92},
        {"soft edge 0.5: inside the inner cone", 0.5, 100, 8, 0.92},
        {"soft edge 0.5: half way through the edge", 0.5, 100, 15, 0.46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightRecordTable[2].SpotInterpolation = static_cast<float>(c.soft);
        at(c.distance, c.degrees);
        EXPECT_NEAR(Shade(1).g, c.alpha * Undirected, 1e-6);
    }
    // Facing the spot: the cosine is taken towards the light.
    LightRecordTable[2].SpotInterpolation = 0;
    at(100, 0);
    EXPECT_NEAR(ShadeFacing(1, 0, 0, -1).g, 0.92 * (0.9 * (0.39975 + 0.25) + 0.35025), 1e-12);
}

TEST_F(FogLight, LuminousObjectAddsTheMeanOfItsPoints) {
    // 50 points: half at a tenth of the range (0.97), half beyond it (0).
    std::vector<double> half(50, 100);
    for (int i = 25; i < 50; ++i) half[i] = 1010;
    AddLuminous(2, half);
    EXPECT_NEAR(Shade(1).r, 0.485 * Undirected, 1e-12);
}

TEST_F(FogLight, LargeLuminousObjectIsSampledAtTwoHundredRandomPoints) {
    // 1000 points at the range each add 0.007: the mean of any 200 is 0.007.
    AddLuminous(2, std::vector<double>(1000, 1000));
    EXPECT_NEAR(Shade(1).r, 0.007 * Undirected, 1e-12);
    // The first half lit, the second half out of range: random points from the
    // whole object give about half, the first 200 would give all.
    LuminousObjectCount = 0;
    PointX.clear(), PointY.clear(), PointZ.clear();
    std::vector<double> split(1000, 100);
    for (int i = 500; i < 1000; ++i) split[i] = 1010;
    AddLuminous(3, split);
    SeedRandom(7);
    EXPECT_NEAR(Shade(1).r, 0.485 * Undirected, 0.1);
}

TEST_F(FogLight, LuminousObjectOfOnePointAddsNothing) {
    AddLuminous(2, {100});
    EXPECT_EQ(Shade(1).r, 0);
}

TEST_F(FogLight, SaturatedSampleTakesNoFurtherLight) {
    HazeColorR = HazeColorG = HazeColorB = 1;
    AddLight(2, 0, 0.9995, 0.9995, 0.9995);
    AddLight(3, 0, 0.5, 0.5, 0.5);
    AddLuminous(4, {100, 100});
    EXPECT_NEAR(Shade(1).g, 0.9995, 1e-6);
    // One channel short of 0.999: every light still counts, and the sum is clamped.
    LightRecordTable[2].ColorB = 0.99f;
    const Rgb c = Shade(1);
    EXPECT_EQ(c.g, 1);
    EXPECT_EQ(c.b, 1);
}

TEST_F(FogLight, NoChannelExceedsOne) {
    AddLight(2, 0, 1, 1, 1);
    AddLight(3, 1, 1, 1, 1);
    AimLight(3, 0, -1, 0);
    const Rgb c = ShadeFacing(1, 0, 1, 0);
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.g, 1);
    EXPECT_EQ(c.b, 1);
}

TEST_F(FogLight, LightOfTheSampleFollowsTheFogSamplePoint) {
    AddLight(2, 2, 1, 1, 1, 1000);
    PlaceLight(2, 0, 150, 0);
    FogSamplePointY = 50;  // a tenth of the range away
    EXPECT_NEAR(Shade(1).r, 0.97 * Undirected, 1e-12);
}

}  // namespace
