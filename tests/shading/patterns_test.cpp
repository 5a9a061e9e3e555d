/*
 * Runs the pattern evaluators on single points of one object and checks colour region, moved
 * texture point, soft edge, bevel and surface colour. Use writes a PatternSetup into the global
 * tables, At clears the previous results, sets point and turbulence and calls the evaluator, and
 * the test reads the answer from globals. Bricks, stripes, rings and spots answer with a region
 * bit, while the gradient and the noise blend write the surface colour. SoftEdges and Bevel change
 * the material record and stay in force over later At calls until they are overwritten.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "shading/patterns.h"
#include "shading_fixture.h"

namespace {

using shading_test::ShadingScene;

constexpr std::int16_t Obj = 1;

enum Pattern { Bricks = 1, Stripes, Rings, Spots, Gradient, NoiseBlend };

// Whatever is not 1 to 5 ends in the noise blend, including the initial 0 of pattern_, so a test
// has to call Use before At.
void Evaluate(int pattern) {
    switch (pattern) {
        case Bricks: EvaluateBrickPattern(Obj); break;
        case Stripes: EvaluateStripePattern(Obj); break;
        case Rings: EvaluateRingPattern(Obj); break;
        case Spots: EvaluateSpotPattern(Obj); break;
        case Gradient: EvaluateGradientPattern(Obj); break;
        default: BlendPatternByNoise(Obj); break;
    }
}

// The lowest bit decides, so a flag stored as 1 and one stored as 255 both count as set.
bool Region2() { return (PatternRegion2 & 1) != 0; }
bool EdgeOn() { return (PatternEdgeBlendOn & 1) != 0; }
bool Perturbed() { return (NormalPerturbed & 1) != 0; }

// The five values change meaning with the pattern. Bricks take three edge lengths, the joint width
// and the row shift; stripes and rings take the width of colour 2, the width of colour 1 and the
// axis; spots take diameter and gap; the gradient takes its run length in c7 and the axis in c9.
// The scale multiplies the lengths: bricks of 2 with joint 0.5 at scale 2 behave like bricks of 4
// with joint 1.
struct PatternSetup {
    int pattern;
    double c7, c8, c9, c10, c11;
    double scale;
};

class Patterns : public ShadingScene {
protected:
    void SetUp() override {
        ShadingScene::SetUp();
        SetColours(Obj, 0.9, 0.8, 0.7, 0.1, 0.2, 0.3);
    }
    void Use(const PatternSetup& p) {
        SetPatternValues(Obj, p.c7, p.c8, p.c9, p.c10, p.c11);
        TextureScale[Obj] = p.scale;
        pattern_ = p.pattern;
    }
    // The reset comes first so that a region, edge or bevel left by the previous point cannot pass
    // for this one's. Point and turbulence follow it, because the evaluator reads both and may
    // overwrite them with moved or scaled values.
    void At(double x, double y, double z, double turbulence = 0) {
        ResetShading();
        SetTexturePoint(x, y, z);
        TextureTurbulence = turbulence;
        Evaluate(pattern_);
    }
    static void ResetShading() {
        shading_test::ResetShadingState();
    }
    static void SoftEdges(double distance) {
        SurfaceRecordTable[Obj].ColorInterpolationOn = 1;
        SurfaceRecordTable[Obj].ColorInterpolationDistance = static_cast<float>(distance);
    }
    // The distance is the full width of the bevel, half of which applies on one side of a border:
    // 0.2 makes a = 0.1, and height 0.5 over it gives the slope factor k = 5.
    static void Bevel(int source, double distance, double scale) {
        SurfaceRecordTable[Obj].BumpOn = 1;
        SurfaceRecordTable[Obj].BumpSource = static_cast<std::uint8_t>(source);
        SurfaceRecordTable[Obj].BumpDistance = static_cast<float>(distance);
        SurfaceRecordTable[Obj].BumpScale = static_cast<float>(scale);
    }

    int pattern_ = 0;
};

// A joint width of 0 is what turns bricks into a checker board. With joint 1, bricks of 4 repeat
// every 5 units.
const PatternSetup UnitChecker{Bricks, 1, 1, 1, 0, 0, 1};
const PatternSetup Bricks4Joint1{Bricks, 4, 4, 4, 1, 0, 1};
const PatternSetup StripesY{Stripes, 1, 3, 0, 0, 0, 1};  // colour 2 width 1, colour 1 width 3, along y
const PatternSetup RingsY{Rings, 1, 1, 0, 0, 0, 1};
const PatternSetup Spots2{Spots, 2, 2, 0, 0, 0, 1};       // diameter 2, gap 2

TEST_F(Patterns, RegionOfAPoint) {
    struct Case {
        const char* name;
        PatternSetup setup;
        double x, y, z;
        bool region2;
    };
    // A checker cell has colour 2 when its rounded coordinates add up to an odd number: (0.6, 0.6,
    // 0) gives 1 + 1 = 2, so colour 1, while (1, 1, -1) gives 1, so colour 2. Stripes and rings
    // wrap by the sum of their widths, also below zero: -0.5 wraps to 3.5 of 4 and falls in colour
    // 1. The axis value is cut to a whole number, 1 for x and 2 for z; 0, 5 and -1 give y.
    const Case cases[] = {
        // Checker board: cell centres at whole numbers, rounding halves to even.
        {"checker 0.4", UnitChecker, 0.4, 0, 0, false},
        {"checker 0.6", UnitChecker, 0.6, 0, 0, true},
        {"checker 0.5", UnitChecker, 0.5, 0, 0, false},
        {"checker 1.5", UnitChecker, 1.5, 0, 0, false},
        {"checker 2.5", UnitChecker, 2.5, 0, 0, false},
        {"checker -1", UnitChecker, -1, 0, 0, true},
        {"checker diagonal", UnitChecker, 0.6, 0.6, 0, false},
        {"checker three odd", UnitChecker, 1, 1, -1, true},
        {"checker scaled", {Bricks, 0.5, 0.5, 0.5, 0, 0, 2}, 0.6, 0, 0, true},
        // Bricks fill the lower 4 of every 5 units, the joint the upper 1.
        {"brick 3.9", Bricks4Joint1, 3.9, 0, 0, true},
        {"joint face 4.0", Bricks4Joint1, 4.0, 0, 0, false},
        {"joint 4.2", Bricks4Joint1, 4.2, 0, 0, false},
        {"joint -0.5", Bricks4Joint1, -0.5, 0, 0, false},
        {"joint along y", Bricks4Joint1, 1, 4.5, 1, false},
        {"joint along z", Bricks4Joint1, 1, 1, -0.2, false},
        {"brick next cell", Bricks4Joint1, 5.5, 8.9, -1.5, true},
        {"bricks scaled", {Bricks, 2, 2, 2, 0.5, 0, 2}, 3.9, 0, 0, true},
        {"bricks scaled joint", {Bricks, 2, 2, 2, 0.5, 0, 2}, 4.0, 0, 0, false},
        // Stripes of width 1 (colour 2) and 3 (colour 1) along the chosen axis.
        {"stripe 0.5", StripesY, 9, 0.5, 9, true},
        {"stripe 2", StripesY, 0, 2, 0, false},
        {"stripe 4.5", StripesY, 0, 4.5, 0, true},
        {"stripe -0.5", StripesY, 0, -0.5, 0, false},
        {"stripe on x", {Stripes, 1, 3, 1, 0, 0, 1}, 0.5, 2, 2, true},
        {"stripe on z", {Stripes, 1, 3, 2, 0, 0, 1}, 2, 2, 4.2, true},
        {"stripe axis 1.9 is x", {Stripes, 1, 3, 1.9, 0, 0, 1}, 0.5, 2, 2, true},
        {"stripe axis 5 is y", {Stripes, 1, 3, 5, 0, 0, 1}, 2, 0.5, 2, true},
        {"stripe axis -1 is y", {Stripes, 1, 3, -1, 0, 0, 1}, 2, 0.5, 2, true},
        {"stripes without colour 1 a", {Stripes, 1, 0, 0, 0, 0, 1}, 0, 0.3, 0, true},
        {"stripes without colour 1 b", {Stripes, 1, 0, 0, 0, 0, 1}, 0, -7.9, 0, true},
        // Rings of widths 1 and 1 about the axis.
        {"ring radius 1.5", RingsY, 1.5, 7, 0, false},
        {"ring radius 0.5", RingsY, 0, -3, 0.5, true},
        {"ring radius 2.5", RingsY, 1.5, 0, 2, true},
        {"ring about x", {Rings, 1, 1, 1, 0, 0, 1}, 5, 0.3, 0.4, true},
        {"ring about z", {Rings, 1, 1, 2, 0, 0, 1}, 1.2, 0.9, 5, false},
        {"rings without colour 1", {Rings, 1, 0, 0, 0, 0, 1}, 3.3, 0, 1.1, true},
        // Spots of diameter 2 every 4 units.
        {"spot 0.5", Spots2, 0.5, 0, 0, true},
        {"spot border", Spots2, 1, 0, 0, false},
        {"between spots", Spots2, 2, 0, 0, false},
        {"next spot", Spots2, 4.3, -0.2, 3.9, true},
        {"spot corner", Spots2, 0.6, 0.6, 0.6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.setup);
        At(c.x, c.y, c.z);
        EXPECT_EQ(Region2(), c.region2);
        // Neither soft edges nor a bump are switched on here, so an evaluator that raised these
        // flags would do so from the geometry alone.
        EXPECT_FALSE(EdgeOn());
        EXPECT_FALSE(Perturbed());
    }
}

TEST_F(Patterns, TurbulenceMovesTheTexturePoint) {
    struct Case {
        const char* name;
        PatternSetup setup;
        double x, y, z, t;
        double ex, ey, ez;
    };
    // The shift is the turbulence times the period of the pattern. Stripes of 1 and 3 repeat every
    // 4, so 0.1 moves y from 2 to 2.4; rings of 1 and 1 move by 0.2, downwards about y but upwards
    // about x and z. Bricks count the joint in: lengths 1, 2, 3 with joint 1 have cells of 2, 3,
    // 4, and 0.5 adds 1, 1.5 and 2.
    const Case cases[] = {
        {"stripes along y", StripesY, 1, 2, 3, 0.1, 1, 2.4, 3},
        {"stripes along z", {Stripes, 1, 3, 2, 0, 0, 1}, 1, 2, 3, 0.1, 1, 2, 3.4},
        {"rings about y: against it", RingsY, 1, 2, 3, 0.1, 1, 1.8, 3},
        {"rings about x: with it", {Rings, 1, 1, 1, 0, 0, 1}, 1, 2, 3, 0.1, 1.2, 2, 3},
        {"rings about z: with it", {Rings, 1, 1, 2, 0, 0, 1}, 1, 2, 3, 0.1, 1, 2, 3.2},
        {"spots on every axis", Spots2, 1, 2, 3, 0.1, 1.4, 2.4, 3.4},
        {"checker", {Bricks, 2, 4, 5, 0, 0, 1}, 1, 2, 3, 0.5, 2, 4, 5.5},
        {"bricks with joints", {Bricks, 1, 2, 3, 1, 0, 1}, 1, 2, 3, 0.5, 2, 3.5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.setup);
        At(c.x, c.y, c.z, c.t);
        EXPECT_NEAR(TexturePointX, c.ex, 1e-12);
        EXPECT_NEAR(TexturePointY, c.ey, 1e-12);
        EXPECT_NEAR(TexturePointZ, c.ez, 1e-12);
    }
}

TEST_F(Patterns, RowShiftPicksRowsBeforeTheTurbulenceWithJointsAndAfterItInTheCheckerBoard) {
    struct Case {
        const char* name;
        PatternSetup setup;
        double y, t;
        bool region2;
    };
    // The checker's row comes from cutting the height down, not from rounding it as the cell does:
    // 0.8 is still row 0 although its cell is 1. With the turbulence, x = 0.4 moves by 1 to 1.4
    // and y reaches 1.2, so the cells 1 + 1 + 0 add up to an even number and give colour 1.
    const Case cases[] = {
        // Height 4 of cells 5 high is row 0; the turbulence 0.4 would take it into row 1,
        // whose shift of 2.5 would put x = 0 into the joint.
        {"joints: row 0 below the turbulence", {Bricks, 4, 4, 4, 1, 2.5, 1}, 4, 0.4, true},
        // Row 1 itself is shifted: x = 0 lands 4.5 into its cell, in the joint.
        {"joints: row 1", {Bricks, 4, 4, 4, 1, 4.5, 1}, 5.5, 0, false},
        {"joints: row 0", {Bricks, 4, 4, 4, 1, 4.5, 1}, 0.5, 0, true},
        // Checker: 0.8 + 0.4 lies in row 1, which the shift of 1 moves by a whole cell.
        {"checker: row after the turbulence", {Bricks, 1, 1, 1, 0, 1, 1}, 0.8, 0.4, false},
        {"checker: unshifted row", {Bricks, 1, 1, 1, 0, 1, 1}, 0.8, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.setup);
        At(0, c.y, 0, c.t);
        EXPECT_EQ(Region2(), c.region2);
    }
}

TEST_F(Patterns, SoftEdges) {
    // Centres lie 4 apart, so half the diagonal of a square of four spots is 2 times the root of
    // 2; subtracting the radius 1 leaves the depth of the gap, about 1.83.
    const double m = std::sqrt(2.0) * 2 - 1;  // spots: the reach of the outer zone
    struct Case {
        const char* name;
        PatternSetup setup;
        double x, y, z;
        bool on;
        double blend;
        int count;  // EdgeBlendCount after bricks; -2 for patterns that leave it alone
    };
    // The blend is the share of the point's own colour, 0.5 + 0.5 d / 0.25, where d is the
    // distance to the border as a fraction of the band and 0.25 is half the soft width. At y = 1.3
    // in a band of 3, d = 0.1 gives 0.7. Two checker faces combine as 0.7 x 0.7 + 0.3 x 0.3 =
    // 0.58. In a joint corner, w = 0.7 and r = 0.05 / 0.25 = 0.2 give 0.7 + 0.3 x 0.2 = 0.76.
    // Spots measure d against the diameter inside and against m outside.
    const Case cases[] = {
        {"stripe colour 1 near its border", StripesY, 0, 1.3, 0, true, 0.7, -2},
        {"stripe colour 2 near its border", StripesY, 0, 0.9, 0, true, 0.7, -2},
        {"stripe middle", StripesY, 0, 2, 0, false, 0, -2},
        {"checker one face", UnitChecker, 0.6, 0, 0, true, 0.7, 1},
        {"checker two faces multiply", UnitChecker, 0.6, 0.6, 0, true, 0.58, 2},
        {"checker cell middle", UnitChecker, 0, 0, 0, false, 0, 0},
        {"brick near its face", Bricks4Joint1, 3.9, 2, 2, true, 0.55, 1},
        {"joint near the brick", Bricks4Joint1, 4.1, 2, 2, true, 0.7, 1},
        {"joint corner: w + (1 - w) r", Bricks4Joint1, 4.1, 4.05, 2, true, 0.76, 2},
        {"deep in the joint", Bricks4Joint1, 4.5, 2, 2, false, 0, -1},
        {"deep in the joint stops the count", Bricks4Joint1, 4.5, 4.05, 2, false, 0, -1},
        {"inside a spot", Spots2, 0.9, 0, 0, true, 0.6, -2},
        {"outside a spot", Spots2, 1.1, 0, 0, true, 0.5 + 0.5 * (0.1 / m) / 0.25, -2},
        {"ring colour 1 near its border", RingsY, 1.1, 0, 0, true, 0.7, -2},
    };
    SoftEdges(0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.setup);
        At(c.x, c.y, c.z);
        EXPECT_EQ(EdgeOn(), c.on);
        if (c.on) {
            EXPECT_NEAR(PatternEdgeBlend, c.blend, 1e-6);
        }
        // A count of -1 marks a point too deep in the joint for a soft edge; it wins even when
        // another face is near, as at y = 4.05.
        if (c.count != -2) {
            EXPECT_EQ(EdgeBlendCount, c.count);
        }
    }
}

TEST_F(Patterns, SoftEdgesOnlyWhenThePatternColoursThePoint) {
    SoftEdges(0.5);
    Use(StripesY);
    // The point 1.3 would blend with 0.7 if both switches allowed it. Material colour is turned
    // off again before the second half, so that the missing interpolation switch alone accounts
    // for the result there.
    SurfaceRecordTable[Obj].TextureUsesMaterialColor = 1;
    At(0, 1.3, 0);
    EXPECT_FALSE(EdgeOn());
    SurfaceRecordTable[Obj].TextureUsesMaterialColor = 0;
    SurfaceRecordTable[Obj].ColorInterpolationOn = 0;
    At(0, 1.3, 0);
    EXPECT_FALSE(EdgeOn());
}

TEST_F(Patterns, BevelOfTheRegionBorders) {
    // Bevel width 0.2 and height 0.5: a = 0.1, k = 5 (stored as singles, hence the tolerance).
    struct Case {
        const char* name;
        PatternSetup setup;
        double x, y, z;
        double vx, vy, vz;
    };
    const PatternSetup stripes11{Stripes, 1, 1, 0, 0, 0, 1};
    // The tilt is (a - d) k, with d the distance to the border as a fraction of the band: d = 0.05
    // gives 0.05 x 5 = 0.25, negative at a lower border and positive at an upper one. The brick
    // point 3.8 is 0.2 from its face, which over a length of 4 is again 0.05. Rings and spots turn
    // the tilt along the direction from the centre, so the upper border at x = -0.95 yields -0.25.
    const Case cases[] = {
        {"near the lower border", stripes11, 0, 0.05, 0, 0, -0.25, 0},
        {"near the upper border", stripes11, 0, 0.95, 0, 0, 0.25, 0},
        {"middle", stripes11, 0, 0.5, 0, 0, 0, 0},
        {"checker face on x", UnitChecker, 0.55, 0, 0, -0.25, 0, 0},
        {"brick near its upper face", Bricks4Joint1, 3.8, 2, 2, 0.25, 0, 0},
        {"joint near its lower face", Bricks4Joint1, 4.05, 2, 2, -0.25, 0, 0},
        {"ring tilts along x", RingsY, 0.05, 0, 0, -0.25, 0, 0},
        {"ring tilts along z", RingsY, 0, 0, 0.05, 0, 0, -0.25},
        {"ring on the far side", RingsY, -0.95, 0, 0, -0.25, 0, 0},
        {"ring about x tilts along y", {Rings, 1, 1, 1, 0, 0, 1}, 7, 0.05, 0, 0, -0.25, 0},
        {"ring about z tilts along x", {Rings, 1, 1, 2, 0, 0, 1}, 0.05, 0, 7, -0.25, 0, 0},
        {"spot rim, centre below", Spots2, 0.95, 0, 0, 0.25, 0, 0},
        {"spot rim, centre above", Spots2, -0.95, 0, 0, -0.25, 0, 0},
    };
    Bevel(3, 0.2, 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.setup);
        At(c.x, c.y, c.z);
        EXPECT_NEAR(PatternPointX, c.vx, 1e-6);
        EXPECT_NEAR(PatternPointY, c.vy, 1e-6);
        EXPECT_NEAR(PatternPointZ, c.vz, 1e-6);
        // The flag has to agree with the vector: a point in the middle of a band must not claim a
        // perturbed normal.
        EXPECT_EQ(Perturbed(), c.vx != 0 || c.vy != 0 || c.vz != 0);
    }
}

TEST_F(Patterns, SpotCentreRoundsHalvesToEven) {
    // x = 2 lies half way between the centres 0 and 4; the bevel's sign tells which was
    // taken. With a = 1.5 the rim reaches 2.5: s = 0.8, slope (b - s) k = -1.3 towards 0.
    Bevel(3, 3, 1.5);
    Use(Spots2);
    // In units of the spacing 4 this is 0.5, which rounds to centre 0, while 6 is 1.5 and rounds
    // to 2, the centre at 8. The offsets from these centres are 2 and -2, hence the opposite
    // signs.
    At(2, 0, 0);
    EXPECT_NEAR(PatternPointX, -1.3, 1e-6);
    At(6, 0, 0);  // between 4 and 8: 8 is the even one
    EXPECT_NEAR(PatternPointX, 1.3, 1e-6);
}

TEST_F(Patterns, WhichRegionsABumpSourceBevels) {
    // Stripes 1 and 1 along y: y = 0.05 is colour 2, y = 1.05 colour 1, both 0.05 from a border.
    struct Case {
        const char* name;
        int source;
        bool shadowPass;
        double detail;
        bool region1Bevelled, region2Bevelled;
    };
    const Case cases[] = {
        {"source 0", 0, false, 1, false, false},      {"source 1", 1, false, 1, true, false},
        {"source 2", 2, false, 1, false, true},       {"source 3", 3, false, 1, true, true},
        {"source 4 is noise", 4, false, 1, false, false}, {"shadow pass", 3, true, 1, false, false},
        {"detail faded", 3, false, 0, false, false},
    };
    Use({Stripes, 1, 1, 0, 0, 0, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bevel(c.source, 0.2, 0.5);
        for (double y : {1.05, 0.05}) {
            const bool expected = y > 1 ? c.region1Bevelled : c.region2Bevelled;
            // The steps of At are written out because the pass flag and the detail weight have to
            // be set between the reset and the evaluation.
            ResetShading();
            ShadowShadingPass = c.shadowPass ? 255 : 0;
            TextureDetailWeight = c.detail;
            SetTexturePoint(0, y, 0);
            EvaluateStripePattern(Obj);
            EXPECT_EQ(PatternPointY != 0, expected) << "y " << y;
        }
    }
    // The bevel is weighted by the detail weight.
    Bevel(3, 0.2, 0.5);
    ResetShading();
    TextureDetailWeight = 0.5;
    SetTexturePoint(0, 0.05, 0);
    EvaluateStripePattern(Obj);
    // Half of the full tilt of -0.25.
    EXPECT_NEAR(PatternPointY, -0.125, 1e-6);
    // No bump at all leaves the normal alone.
    SurfaceRecordTable[Obj].BumpOn = 0;
    At(0, 0.05, 0);
    EXPECT_EQ(PatternPointY, 0);
}

class GradientPattern : public Patterns {
protected:
    void SetUp() override {
        Patterns::SetUp();
        // Black at 0, (100, 200, 10) at 100 percent.
        ColorMapRecord& map = TextureColorMap[Obj];
        // The first field of entry 0 is the number of entries, not a position; that entry's colour
        // belongs to position 0. Later entries start with their position in percent.
        map.Entries[0] = {2, 0, 0, 0};
        map.Entries[1] = {100, 100, 200, 10};
        Use({Gradient, 10, 0, 1, 0, 0, 1});  // one run over 10 units of x
    }
    static void ExpectColour(int r, int g, int b) {
        EXPECT_NEAR(SurfaceColorR, r / 255.0, 1e-12);
        EXPECT_NEAR(SurfaceColorG, g / 255.0, 1e-12);
        EXPECT_NEAR(SurfaceColorB, b / 255.0, 1e-12);
    }
};

TEST_F(GradientPattern, ColourAlongTheAxis) {
    struct Case {
        const char* name;
        int repeat;
        double x;
        int r, g, b;
    };
    // The position in the run is x / 10 + 0.5. Without repetition it is held between 0 and 1, so x
    // = -6 gives -0.1 and therefore black. With repetition it wraps: x = -13 gives -0.8, which
    // becomes 0.2 and the colour (20, 40, 2).
    const Case cases[] = {
        {"origin is the middle", 0, 0, 50, 100, 5},
        {"beyond half a run below", 0, -6, 0, 0, 0},
        {"beyond half a run above", 0, 6, 100, 200, 10},
        {"repeated", 1, 2, 70, 140, 7},
        {"repeated below 0", 1, -13, 20, 40, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceRecordTable[Obj].ColorMapRepeat = static_cast<std::uint8_t>(c.repeat);
        At(c.x, 3, 3);
        ExpectColour(c.r, c.g, c.b);
    }
}

TEST_F(GradientPattern, TurbulenceIsScaledDownAndShiftsTheRun) {
    // The evaluator writes the turbulence back scaled by 0.15, so 0.2 becomes 0.03. Over the run
    // of 10 that moves x by 0.3 to position 0.53; blue would be 5.3 and is brought to the whole
    // step 5 before the division by 255.
    At(0, 0, 0, 0.2);
    EXPECT_NEAR(TextureTurbulence, 0.03, 1e-15);
    EXPECT_NEAR(TexturePointX, 0.3, 1e-12);
    ExpectColour(53, 106, 5);
}

TEST_F(GradientPattern, MaterialColourWhenThePatternOnlyBumps) {
    SurfaceRecordTable[Obj].TextureUsesMaterialColor = 1;
    // Position 0.9 of the map would give (90, 180, 9), so the material's colour 1 cannot come from
    // the gradient by chance.
    At(4, 0, 0);
    EXPECT_DOUBLE_EQ(SurfaceColorR, 0.9);
    EXPECT_DOUBLE_EQ(SurfaceColorB, 0.7);
}

TEST_F(GradientPattern, BevelsWithAnySourceBelowFour) {
    for (int source : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(source);
        // Source 0 bevels the gradient too, unlike the stripes, since a gradient has no two
        // regions to choose between. The value is (0.05 - 0.1) x 5 = -0.25.
        Bevel(source, 0.2, 0.5);
        At(-4.5, 0, 0);  // t = 0.05
        EXPECT_NEAR(PatternPointX, source < 4 ? -0.25 : 0, 1e-6);
    }
}

TEST_F(Patterns, NoiseBlendMixesTheColoursByTheTurbulence) {
    Use({NoiseBlend, 0, 0, 0, 0, 0, 1});
    At(0, 0, 0, 0);  // noise off: colour 2
    EXPECT_DOUBLE_EQ(SurfaceColorR, 0.1);
    EXPECT_DOUBLE_EQ(SurfaceColorG, 0.2);
    EXPECT_DOUBLE_EQ(SurfaceColorB, 0.3);
    // The turbulence is the share of colour 1, here 0.25, which makes red 0.225 + 0.075 = 0.3.
    At(0, 0, 0, 0.25);
    EXPECT_NEAR(SurfaceColorR, 0.25 * 0.9 + 0.75 * 0.1, 1e-12);
    EXPECT_NEAR(SurfaceColorB, 0.25 * 0.7 + 0.75 * 0.3, 1e-12);
}

TEST_F(Patterns, DamagedSizesGiveColourOneAndFiniteNumbers) {
    struct Case {
        const char* name;
        PatternSetup setup;
    };
    const Case cases[] = {
        {"brick length 0", {Bricks, 0, 4, 4, 1, 0, 1}},
        {"checker height 0", {Bricks, 1, 0, 1, 0, 0, 1}},
        {"bricks of scale 0", {Bricks, 4, 4, 4, 1, 2, 0}},
        {"stripe widths 0", {Stripes, 0, 0, 0, 0, 0, 1}},
        {"stripes of scale 0", {Stripes, 1, 3, 0, 0, 0, 0}},
        {"ring widths 0", {Rings, 0, 0, 1, 0, 0, 1}},
        {"spot diameter 0", {Spots, 0, 2, 0, 0, 0, 1}},
        {"spots of scale 0", {Spots, 2, 2, 0, 0, 0, 0}},
        {"gradient run 0", {Gradient, 0, 0, 0, 0, 0, 1}},
    };
    // Both extras are switched on so that their divisions by band widths are reached as well, not
    // just the choice of region.
    SoftEdges(0.5);
    Bevel(3, 0.2, 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.setup);
        struct Point {
            double x, y, z, t;
        };
        // The origin, a point with turbulence and one on the negative side take the zero sizes
        // through wrapping, rounding and the moved texture point.
        for (const Point& p : {Point{0, 0, 0, 0}, Point{0.3, 0.05, 0.3, 0.2}, Point{-2.5, 0.05, 0.3, 0.2}}) {
            At(p.x, p.y, p.z, p.t);
            EXPECT_FALSE(Region2());
            EXPECT_FALSE(EdgeOn());
            EXPECT_FALSE(Perturbed());
            for (double v : {TexturePointX, TexturePointY, TexturePointZ, PatternPointX, PatternPointY,
                             PatternPointZ, PatternEdgeBlend})
                EXPECT_TRUE(std::isfinite(v));
            // The gradient has no region bit to report colour 1 with, so the surface colour itself
            // is compared.
            if (c.setup.pattern == Gradient) {
                EXPECT_DOUBLE_EQ(SurfaceColorR, 0.9);
                EXPECT_DOUBLE_EQ(SurfaceColorG, 0.8);
            }
        }
    }
}

}  // namespace
