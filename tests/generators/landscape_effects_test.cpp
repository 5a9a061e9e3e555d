// The shaping effects: terraces, peak and dunes by hand, craters against their own draws,
// cracks against the program's generator and the line walk on a flat field.
#include <cmath>
#include <functional>
#include <vector>

#include "generators/landscape_effects.h"
#include "landscape_fixture.h"
#include "model/seeded_random.h"
#include "render/program_random.h"
#include "ui/vector_angles.h"

namespace landscape_test {
namespace {

using Effects = LandscapeTest;

// Grid row 1 of an n x 2 field holds the heights; the range is set by hand.
void Row(std::initializer_list<float> heights, double minY, double maxY) {
    LandscapeTest::Grid(static_cast<int>(heights.size()), 2, 1000, 1000, 0);
    int i = 1;
    for (float h : heights) LandscapeHeights(i++, 1) = h;
    LandscapeMinY = minY;
    LandscapeMaxY = maxY;
}

TEST_F(Effects, Terraces) {
    struct Case {
        const char* name;
        int terraces;
        double ratio;
        std::initializer_list<float> in;
        std::initializer_list<float> out;
    } cases[] = {
        // 2: one band, lo = 350, mid = 700; the top drops to lo, 500 becomes a 1 % slope.
        {"two", 2, 0.5, {0, 100, 350, 500, 700}, {0, 100, 350, 351.5f, 350}},
        // 7: bands from 100, 300, 500 (B = 200, S = Q = 100); risers meet at 300, 500, 700.
        {"seven", 7, 0.5, {50, 150, 250, 450, 650, 700}, {50, 100.5f, 175, 375, 575, 700}},
        // Ratio 0: flat steps, no risers (B = 350 with 4).
        {"flat steps", 4, 0, {0, 200, 349, 500, 700}, {0, 2, 3.49f, 351.5f, 700}},
    };
    for (const Case& c : cases) {
        Row(c.in, 0, 700);
        LandscapeTerraceNo = c.terraces;
        LandscapeTerraceRatio = c.ratio;
        ApplyLandscapeTerraces();
        int i = 1;
        for (float e : c.out) {
            EXPECT_NEAR(At(i, 1), e, 1e-3) << c.name << " point " << i;
            ++i;
        }
    }
    // A flat field is left alone.
    Row({100, 100, 100}, 100, 100);
    ApplyLandscapeTerraces();
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(At(i, 1), 100);
}

TEST_F(Effects, PeakAtTheCentreOutsideTheCircleAndSqueezed) {
    LandscapePeakFilter = 1;  // m = 0.8
    const double m = 0.8;
    struct Case {
        double W, D, x, z, h, expected;
    } cases[] = {
        {10000, 10000, 0, 0, 0.5, 0.8 + 0.2 * 0.5},
        {10000, 10000, 5001, 0, 0.5, 0.2 * 0.5},
        {10000, 10000, 3600, 3600, 1, 0.2},  // d > 5000
        // W = 2 D: x is halved, so x = 6000 lies at 3000 of R = 5000; z = 6000 lies outside.
        {20000, 10000, 6000, 0, 0.5, m * GainCurve(0.7, 0.4) + 0.2 * 0.5},
        {20000, 10000, 0, 6000, 0.5, 0.2 * 0.5},
        {10000, 20000, 0, 6000, 0.5, m * GainCurve(0.7, 0.4) + 0.2 * 0.5},
    };
    for (const Case& c : cases) {
        LandscapeWidth = c.W;
        LandscapeDepth = c.D;
        double h = c.h;
        ApplyLandscapePeak(h, c.x, c.z);
        EXPECT_NEAR(h, c.expected, 1e-12) << c.W << " x " << c.D << " at " << c.x << "," << c.z;
    }
}

TEST_F(Effects, DunesWithoutTurbulenceAtChosenPhases) {
    LandscapeDunesTurb = 0;
    LandscapeDunesFilter = 0.6;  // A = 0.58
    const double A = 0.58;
    const double c25 = std::cos(25 * DegreesToRadians), s25 = std::sin(25 * DegreesToRadians);
    // World point whose turned, shifted coordinates are (u, v).
    auto world = [&](double u, double v, double& x, double& z) {
        x = u * c25 - v * s25 - 1000;
        z = u * s25 + v * c25 - 1000;
    };
    struct Case {
        double W, D;
        int rows;
        double u, v, h, expected;
    } cases[] = {
        {10000, 10000, 1, 0, 0, 1, 1 - A},                            // phase 0: trough
        {10000, 10000, 1, 0, 7500, 0, A * 0.5},                       // phase 0.75: gain at 0.5
        {10000, 10000, 1, 0, 5000, 0.5, A + (1 - A) * 0.5},           // phase 0.5: the crest
        {10000, 10000, 1, 0, -2500, 0, A * 0.5},                      // negative phase + 1
        {10000, 10000, 1, 25000, -2500, 0, A * 0.5},                  // meander at its top: + L
        {10000, 4000, 20, 0, 375, 0, A * 0.5},                        // L = 500
        {10000, 10000, 1, 0, 2500, 0, A * 2 * GainCurve(0.8, 0.25)},  // rising flank
    };
    for (const Case& c : cases) {
        LandscapeWidth = c.W;
        LandscapeDepth = c.D;
        LandscapeDunesRows = c.rows;
        double x = 0, z = 0;
        world(c.u, c.v, x, z);
        double h = c.h;
        ApplyLandscapeDunes(h, x, z);
        EXPECT_NEAR(h, c.expected, 1e-6) << "u " << c.u << " v " << c.v << " rows " << c.rows;
    }
}

TEST_F(Effects, OneCraterOnAFlatField) {
    Grid(50, 50, 1000, 1000, 100);
    LandscapeMinY = LandscapeMaxY = 100;
    LandscapeCraterNo = 1;
    LandscapeCraterSize = 0.3;
    ApplyLandscapeCraters();
    // The crater's own draws from the generator seeded 97.
    SeedableRandom g(97);
    const int c = static_cast<int>(g.Below(50)) + 1, r = static_cast<int>(g.Below(50)) + 1;
    const double P = std::max(1.0, std::nearbyint(0.3 * 0.5 * 1000 * (0.9 * g.Unit() + 0.1)));
    EXPECT_NEAR(At(c, r), 100 - 0.06 * P, 1e-3);
    const double dx = 1000.0 / 49;
    for (int j = 1; j <= 50; ++j)
        for (int i = 1; i <= 50; ++i) {
            const double e = std::hypot((i - c) * dx, (j - r) * dx);
            if (e >= 0.433 * P) EXPECT_EQ(At(i, j), 100) << i << "," << j;
        }
    EXPECT_NEAR(LandscapeMinY, 100 - 0.06 * P, 1e-3);
}

TEST_F(Effects, CratersKeepTheirRadiusAndFloor) {
    // Size 0.01 of 100: the radius rounds to 0 and is raised to 1, so only the centre sinks,
    // to 0.06 below the field (above F = 99.8).
    Grid(3, 3, 100, 100, 100);
    LandscapeMinY = LandscapeMaxY = 100;
    LandscapeCraterNo = 1;
    LandscapeCraterSize = 0.01;
    ApplyLandscapeCraters();
    int sunk = 0;
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i)
            if (At(i, j) != 100) {
                EXPECT_NEAR(At(i, j), 100 - 0.06, 1e-4);
                ++sunk;
            }
    EXPECT_EQ(sunk, 1);

    // A thousand of the largest on a rough field: none below F.
    Grid(60, 60, 1000, 1000);
    for (int j = 1; j <= 60; ++j)
        for (int i = 1; i <= 60; ++i) LandscapeHeights(i, j) = static_cast<float>(((i * 37 + j * 11) % 23) * 10);
    LandscapeMinY = 0;
    LandscapeMaxY = 220;
    LandscapeCraterNo = 1000;
    LandscapeCraterSize = 1;
    const double F = 0 - 1 * 0.5 * 1000 * 0.4;
    ApplyLandscapeCraters();
    for (int j = 1; j <= 60; ++j)
        for (int i = 1; i <= 60; ++i) ASSERT_GE(At(i, j), F - 1e-3) << i << "," << j;
    EXPECT_GE(LandscapeMinY, F - 1e-3);
}

// The program's generator stepped by hand n times from state x.
std::int32_t StepsFrom(std::int32_t x, int n) {
    for (int k = 0; k < n; ++k) x = static_cast<std::int32_t>((static_cast<std::int64_t>(x) * 2416 + 374441) % 1771875);
    return x;
}

TEST_F(Effects, CracksDrawFromTheProgramsGeneratorInOrder) {
    // Per crack: column, row, length factor, angle, then a length and a turn per tip and step.
    // Length 0.01 gives 2 steps (one per tip): 8 draws; each further crack starts 4 draws on.
    struct Case {
        int cracks;
        int draws;
    } cases[] = {{1, 8}, {2, 2 + 8}, {3, 2 + 2 + 8}};
    for (const Case& c : cases) {
        Grid(20, 20, 1000, 1000, 0);
        LandscapeMinY = LandscapeMaxY = 0;
        LandscapeCracksNo = c.cracks;
        LandscapeCracksLength = 0.01;
        LandscapeNoiseInit = 0.97;
        RandomState = 5;
        ApplyLandscapeCracks();
        EXPECT_EQ(RandomState, StepsFrom(31785, c.draws)) << c.cracks << " cracks";
    }
}

// One crack of two steps per tip, traced by hand from the program's generator: the tips start
// in opposite directions and turn by the drawn angle, clockwise on the first step and the
// other way on the second; the field must be exactly the four segments' lines.
TEST_F(Effects, CrackTipsWalkAndTurnAsDrawn) {
    RandomState = 31785;  // 0.97 x 32768
    const double c = std::nearbyint(NextRandom() * 60 + 1), r = std::nearbyint(NextRandom() * 60 + 1);
    const double g = NextRandom();
    const double a = NextRandom() * 360 * DegreesToRadians;
    LandscapeCracksLength = 3.5 / (75 * g + 25);  // floor(3.5) = 3: N = 2 x (4 div 2) = 4
    struct Tip {
        int c, r;
        double dc, dr;
    } tips[2] = {{int(c), int(r), std::cos(a), -std::sin(a)}, {int(c), int(r), -std::cos(a), std::sin(a)}};
    int segments[4][4];
    int n = 0;
    for (int step = 1; step <= 2; ++step)
        for (Tip& t : tips) {
            const double l = std::max(5.0, NextRandom() * 60 * 0.1);
            const int c1 = t.c + static_cast<int>(std::nearbyint(l * t.dc));
            const int r1 = t.r + static_cast<int>(std::nearbyint(l * t.dr));
            segments[n][0] = t.c, segments[n][1] = t.r, segments[n][2] = c1, segments[n][3] = r1;
            ++n;
            t.c = c1, t.r = r1;
            const double b = (step == 1 ? -1 : 1) * NextRandom() * 45 * DegreesToRadians;
            const double dc = t.dc * std::cos(b) + t.dr * std::sin(b);
            t.dr = -t.dc * std::sin(b) + t.dr * std::cos(b);
            t.dc = dc;
        }
    const std::int32_t end = RandomState;
    // The expected field: the four lines on a flat field.
    Grid(60, 60, 1000, 1000, 10);
    LandscapeMinY = LandscapeMaxY = 10;
    for (const auto& s : segments) DrawCrackLine(s[0], s[1], s[2], s[3]);
    std::vector<float> expected(LandscapeHeights.Data(), LandscapeHeights.Data() + LandscapeHeights.Size());
    Grid(60, 60, 1000, 1000, 10);
    LandscapeCracksNo = 1;
    ApplyLandscapeCracks();
    EXPECT_EQ(RandomState, end);
    std::vector<float> got(LandscapeHeights.Data(), LandscapeHeights.Data() + LandscapeHeights.Size());
    EXPECT_EQ(got, expected);
    EXPECT_NE(expected, std::vector<float>(expected.size(), 10.0f)) << "the crack lies on the grid";
}

TEST_F(Effects, CrackLineOnAFlatField) {
    struct Case {
        const char* name;
        int c0, r0, c1, r1;
        std::function<double(int, int)> change;  // at column c, row r
    } cases[] = {
        {"along a row", 2, 5, 8, 5,
         [](int c, int r) {
             if (r == 6) return c == 2 ? -1.0 : (c >= 3 && c <= 7) ? -1.5 : 0.0;
             if (r == 7) return (c >= 2 && c <= 7) ? -1.0 : 0.0;
             if (r == 8) return (c >= 3 && c <= 7) ? 0.5 : 0.0;
             return 0.0;
         }},
        {"reversed", 8, 5, 2, 5,
         [](int c, int r) {
             if (r == 6) return c == 2 ? -1.0 : (c >= 3 && c <= 7) ? -1.5 : 0.0;
             if (r == 7) return (c >= 2 && c <= 7) ? -1.0 : 0.0;
             if (r == 8) return (c >= 3 && c <= 7) ? 0.5 : 0.0;
             return 0.0;
         }},
        {"along a column", 5, 2, 5, 8,
         [](int c, int r) {
             if (c == 6) return r == 2 ? -1.0 : (r >= 3 && r <= 7) ? -1.5 : 0.0;
             if (c == 7) return (r >= 2 && r <= 7) ? -1.0 : 0.0;
             if (c == 8) return (r >= 3 && r <= 7) ? 0.5 : 0.0;
             return 0.0;
         }},
        // Off the grid on both sides and below: only row 10 is on it, columns 1..10.
        {"leaving the grid", -3, 9, 14, 9, [](int, int r) { return r == 10 ? -1.5 : 0.0; }},
        {"one point", 4, 4, 4, 4, [](int c, int r) { return r == 4 && (c == 5 || c == 6) ? -1.0 : 0.0; }},
    };
    for (const Case& c : cases) {
        Grid(10, 10, 1000, 1000, 50);
        LandscapeMinY = LandscapeMaxY = 50;  // a flat field: depth 1
        DrawCrackLine(c.c0, c.r0, c.c1, c.r1);
        for (int r = 1; r <= 10; ++r)
            for (int col = 1; col <= 10; ++col)
                EXPECT_NEAR(At(col, r) - 50, c.change(col, r), 1e-5) << c.name << " at " << col << "," << r;
    }
}

TEST_F(Effects, CrackDepth) {
    struct Case {
        const char* name;
        int noise;
        double minY, maxY, h, w, drop;
    } cases[] = {
        {"flat field", 1, 50, 50, 50, 1, 1},
        {"weight", 1, 50, 50, 50, 1.5, 1.5},
        {"negative weight raises", 1, 50, 50, 50, -0.5, -0.5},
        // 0.005 x 1000 = 5; with noise and E / 1000 > 0.025 scaled by the height in the range.
        {"no noise", 0, 0, 500, 250, 1, 5},
        {"noise, low ground", 1, 0, 500, 0, 1, 5},
        {"noise, half way", 1, 0, 500, 250, 1, 2.5},
        {"noise, top", 1, 0, 500, 500, 1, 0},
        {"noise, small range", 1, 0, 20, 10, 1, 5},
    };
    for (const Case& c : cases) {
        Grid(3, 3, 1000, 2000, static_cast<float>(c.h));
        LandscapeNoise = c.noise;
        LandscapeMinY = c.minY;
        LandscapeMaxY = c.maxY;
        DeepenCrackPoint(2, 2, c.w);
        EXPECT_NEAR(At(2, 2), c.h - c.drop, 1e-4) << c.name;
        DeepenCrackPoint(0, 2, 1);
        DeepenCrackPoint(2, 4, 1);
        EXPECT_EQ(At(1, 2), static_cast<float>(c.h)) << c.name;
    }
}

}  // namespace
}  // namespace landscape_test
