// The height field generation: repeatability, the noise row, the octave formula point for
// point, the ring rule of the border pass, the peak and plateau, the planet radius.
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "generators/landscape_generation.h"
#include "landscape_fixture.h"
#include "model/seeded_random.h"
#include "render/program_random.h"
#include "shading/value_noise.h"
#include "ui/draw_pointer.h"

namespace landscape_test {
namespace {

using Generation = LandscapeTest;

std::vector<float> Field() {
    std::vector<float> v;
    for (int j = 1; j <= LandscapeGridZ; ++j)
        for (int i = 1; i <= LandscapeGridX; ++i) v.push_back(LandscapeHeights(i, j));
    return v;
}

void EveryEffectOn() {
    LandscapeDunes = LandscapePeak = LandscapeCrater = LandscapeTerrace = LandscapeCracks = 1;
    LandscapePedestal = 1;
}

TEST_F(Generation, SameParametersGiveTheSameFieldBitForBit) {
    EveryEffectOn();
    GenerateLandscapeHeights();
    const std::vector<float> first = Field();
    const double minY = LandscapeMinY, maxY = LandscapeMaxY;
    // Other users of both generators draw in between.
    SeedRandom(5);
    for (int k = 0; k < 100; ++k) RandomUnit();
    RandomState = 1234;
    GenerateLandscapeHeights();
    const std::vector<float> second = Field();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    EXPECT_EQ(LandscapeMinY, minY);
    EXPECT_EQ(LandscapeMaxY, maxY);

    LandscapeNoiseInit = 0.5;
    GenerateLandscapeHeights();
    EXPECT_NE(Field(), first);
}

TEST_F(Generation, NoiseRowIsRefilledFromTheSeededGenerator) {
    CloudDensityTables(9, 7) = 0.25f;
    LandscapeEdited = 1;
    GenerateLandscapeHeights();
    SeedableRandom g(97);
    for (int t = 0; t <= 1023; ++t) ASSERT_EQ(CloudDensityTables(10, t), static_cast<float>(1 - 2 * g.Unit())) << t;
    EXPECT_EQ(CloudDensityTables(9, 7), 0.25f) << "the cloud rows are not touched";
    EXPECT_EQ(LandscapeEdited, 0);
    EXPECT_EQ(MousePointerShape, 0);

    LandscapeNoiseInit = 0.424;  // seed 42
    GenerateLandscapeHeights();
    SeedableRandom g42(42);
    EXPECT_EQ(CloudDensityTables(10, 0), static_cast<float>(1 - 2 * g42.Unit()));
}

// The raw noise height at world (x, z), written from the formula: the base octave cubic,
// octave k at (2 + R)^(k - 1) times the frequency with amplitude 0.5^(k - 1), cubic up to the
// fourth octave and bilinear from the fifth, damped by 1 - M (1 - h) while h < 1.
double FormulaHeight(double x, double z, int K, double R, double M, double S, double W, double D) {
    const double lattice = 400 / std::min(W, D);
    const double f = (S - 0.01) / 0.99 * 0.045 + 0.005;
    const double X = x * lattice * f + 1000, Z = z * lattice * f + 1000;
    double h = (Noise2DCubic(10, X, Z) + 1) / 2;
    for (int k = 2; k <= K; ++k) {
        const double b = std::pow(2 + R, k - 1);
        const double N = k < 5 ? Noise2DCubic(10, b * X, b * Z) : Noise2DLinear(10, b * X, b * Z);
        double n = (N + 1) / 2 * std::pow(0.5, k - 1);
        if (h < 1) n *= 1 - M * (1 - h);
        h += n;
    }
    return h;
}

TEST_F(Generation, SmallFieldFollowsTheOctaveFormulaPointForPoint) {
    struct Case {
        int iterations;
        double ruggedness;
    } cases[] = {{1, 0}, {1, 1}, {5, 0}, {5, 1}, {10, 0}, {10, 1}};
    for (const Case& c : cases) {
        SetLandscapeStartValues();
        LandscapeFlatBorder = LandscapePedestal = 0;
        LandscapeWidth = 3000;
        LandscapeDepth = 2000;
        LandscapeGridX = 4;
        LandscapeGridZ = 3;
        LandscapeHeights.Dim(4, 3);
        LandscapeGroundLevel = -200;
        LandscapeIteration = c.iterations;
        LandscapeRuggedness = c.ruggedness;
        GenerateLandscapeHeights();
        // The test's own raw field, rows from z = +1000 down, columns from x = -1500.
        double raw[5][4];
        double lo = 1e300, hi = -1e300;
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 4; ++i) {
                const double x = -1500 + (i - 1) * 1000.0, z = 1000 - (j - 1) * 1000.0;
                raw[i][j] = FormulaHeight(x, z, c.iterations, c.ruggedness, 0.5, 0.1, 3000, 2000);
                lo = std::min(lo, raw[i][j]);
                hi = std::max(hi, raw[i][j]);
            }
        ASSERT_GT(hi - lo, 0.05);
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 4; ++i) {
                const double expected = -200 + (raw[i][j] - lo) / (hi - lo) * 2700;
                EXPECT_NEAR(At(i, j), expected, 0.01)
                    << "K " << c.iterations << " R " << c.ruggedness << " at " << i << "," << j;
            }
        EXPECT_EQ(LandscapeMinY, -200);
        EXPECT_EQ(LandscapeMaxY, 2500);
        EXPECT_DOUBLE_EQ(LandscapeGridDX, 1000);
        EXPECT_DOUBLE_EQ(LandscapeGridDZ, 1000);
        EXPECT_EQ(LandscapeMinX, -1500);
        EXPECT_EQ(LandscapeMaxX, 1500);
        EXPECT_EQ(LandscapeMinZ, -1000);
        EXPECT_EQ(LandscapeMaxZ, 1000);
    }
}

TEST_F(Generation, BorderAndPedestalRings) {
    // 9 x 9 over 1000 x 1000 (spacing 125), everything at the ground level 100 before the border
    // pass; the flat border ratio 0.51 starts the fall-off at |x| = 250, so |x| = 375 halves.
    auto ring = [](int i, int j, int r) { return i == r || i == 10 - r || j == r || j == 10 - r; };
    struct Case {
        const char* name;
        int border, pedestal;
        std::function<double(int, int)> expected;
    } cases[] = {
        {"no border pass", 0, 0, [](int, int) { return 100.0; }},
        {"flat border", 1, 0,
         [&](int i, int j) {
             if (ring(i, j, 1)) return 0.0;
             const double fx = (i == 2 || i == 8) ? 0.5 : 1, fz = (j == 2 || j == 8) ? 0.5 : 1;
             return 100 * fx * fz;
         }},
        {"pedestal", 0, 1, [&](int i, int j) { return ring(i, j, 1) ? 0.0 : 100.0; }},
        {"both", 1, 1, [&](int i, int j) { return ring(i, j, 1) || ring(i, j, 2) ? 0.0 : 100.0; }},
    };
    for (const Case& c : cases) {
        AllPassesOff();
        LandscapeFlatBorder = c.border;
        LandscapePedestal = c.pedestal;
        LandscapeFlatBorderRatio = 0.51;
        LandscapeGroundLevel = 100;
        Grid(9, 9, 1000, 1000);
        GenerateLandscapeHeights();
        for (int j = 1; j <= 9; ++j)
            for (int i = 1; i <= 9; ++i)
                EXPECT_NEAR(At(i, j), c.expected(i, j), 1e-4) << c.name << " " << i << "," << j;
        EXPECT_EQ(LandscapeMinY, c.border || c.pedestal ? 0 : 100) << c.name;
        EXPECT_EQ(LandscapeMaxY, 100) << c.name;
    }
    // A 2 x 2 grid is all outer ring.
    AllPassesOff();
    LandscapeFlatBorder = 1;
    LandscapeGroundLevel = 100;
    Grid(2, 2, 1000, 1000);
    GenerateLandscapeHeights();
    for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 2; ++i) EXPECT_EQ(At(i, j), 0);
}

TEST_F(Generation, PeakAloneAndThePlateauCap) {
    AllPassesOff();
    LandscapePeak = 1;
    LandscapePeakFilter = 1;
    LandscapeGroundLevel = 100;
    Grid(3, 3, 1000, 1000);
    GenerateLandscapeHeights();
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(At(i, j), i == 2 && j == 2 ? 2500 : 100) << i << "," << j;

    // Noise and peak under the plateau: nothing above the cap, the range end included.
    SetLandscapeStartValues();
    LandscapePeak = 1;
    LandscapePlateau = 1;
    LandscapePlateauHeight = 1500;
    GenerateLandscapeHeights();
    float top = -1e30f;
    for (int j = 1; j <= 100; ++j)
        for (int i = 1; i <= 100; ++i) top = std::max(top, At(i, j));
    EXPECT_EQ(top, 1500);
    EXPECT_LE(LandscapeMaxY, 1500);
}

TEST_F(Generation, PlanetRadius) {
    struct Case {
        double W, D, ground, radius;
    } cases[] = {
        {10000, 10000, 0, 2820.9479177387815},
        {10000, 10000, -2000, 2820.9479177387815},  // the deepest point stays inside
        {10000, 10000, -5000, 5001},                // below minus the radius: one unit more
        {20000, 5000, 0, 2820.9479177387815},
    };
    for (const Case& c : cases) {
        SetLandscapeStartValues();
        LandscapeFlatBorder = 0;
        LandscapeWidth = c.W;
        LandscapeDepth = c.D;
        LandscapeGroundLevel = c.ground;
        LandscapeResolution = 25;
        ResizeLandscapeGrid();
        GenerateLandscapeHeights();
        EXPECT_NEAR(LandscapePlanetRadius, c.radius, 1e-6) << c.W << " x " << c.D << " ground " << c.ground;
    }
}

}  // namespace
}  // namespace landscape_test
