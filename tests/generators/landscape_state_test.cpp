// The landscape state: start values, the reset and what it leaves alone, the grid of a
// resolution, the counts label and the grid change.
#include <cmath>
#include <limits>
#include <string>

#include "generators/landscape_generation.h"
#include "landscape_fixture.h"
#include "ui/control_paint.h"
#include "ui/labels.h"

namespace landscape_test {
namespace {

// NaN cannot clash with a real reset value. It compares unequal even to itself, so it has to be
// found with isnan and not with ==.
constexpr double kKeep = std::numeric_limits<double>::quiet_NaN();  // the reset leaves it alone

// One parameter read and written as a double, with its start and reset values.
struct Param {
    // The name is printed when a check fails, since one loop runs through the whole table.
    const char* name;
    // Plain function pointers are enough, because the lambdas made by PARAM capture nothing and
    // reach the global variable directly.
    double (*get)();
    void (*set)(double);
    double start;
    double reset;
};

// Builds one table row from a variable's name: #n turns it into text, and decltype casts the
// double back to the variable's own type, so integers and doubles share one table.
#define PARAM(n, start, reset)                                                                                     \
    Param {                                                                                                        \
#n, [] { return static_cast<double>(n); }, [](double v) { n = static_cast<decltype(n)>(v); }, start, reset \
    }

// The first number is what SetLandscapeStartValues must give, the second what
// ResetLandscapeParameters must give. Values are compared exactly, so a variable that held 0.1 as
// a float would fail.
const Param kParams[] = {
    PARAM(LandscapeFormation, 0, 0),
    PARAM(LandscapeWidth, 10000, 10000),
    PARAM(LandscapeDepth, 10000, 10000),
    PARAM(LandscapeResolution, 100, kKeep),
    PARAM(LandscapeGridX, 100, kKeep),
    PARAM(LandscapeGridZ, 100, kKeep),
    PARAM(LandscapeHeight, 2500, 2500),
    PARAM(LandscapeGroundLevel, 0, kKeep),
    PARAM(LandscapeScale, 0.1, 0.1),
    PARAM(LandscapeGridDX, 0, kKeep),
    PARAM(LandscapeGridDZ, 0, kKeep),
    PARAM(LandscapeMinX, 0, kKeep),
    PARAM(LandscapeMaxX, 0, kKeep),
    PARAM(LandscapeMinY, 0, kKeep),
    PARAM(LandscapeMaxY, 0, kKeep),
    PARAM(LandscapeMinZ, 0, kKeep),
    PARAM(LandscapeMaxZ, 0, kKeep),
    PARAM(LandscapePedestal, 0, 0),
    PARAM(LandscapeNoise, 1, 1),
    PARAM(LandscapeNoiseInit, 0.97, 0.97),
    PARAM(LandscapeIteration, 6, 6),
    PARAM(LandscapeSmoothSlope, 0.5, 0.5),
    PARAM(LandscapeRuggedness, 0, 0),
    PARAM(LandscapeFlatBorder, 1, 1),
    PARAM(LandscapeFlatBorderRatio, 0.5, 0.5),
    PARAM(LandscapeClip, 0, 0),
    PARAM(LandscapeClipHeight, 1, 1),
    PARAM(LandscapePlateau, 0, 0),
    PARAM(LandscapePlateauHeight, 1500, 1500),
    PARAM(LandscapeLimitInterpolHeight, 0, 0),
    PARAM(LandscapeInterpolHeight, 0.75, 0.75),
    PARAM(LandscapeDivision, 2, kKeep),
    PARAM(LandscapePeak, 0, 0),
    PARAM(LandscapePeakFilter, 0.5, 0.5),
    PARAM(LandscapeDunes, 0, 0),
    PARAM(LandscapeDunesFilter, 0.6, 0.6),
    PARAM(LandscapeDunesRows, 1, 1),
    PARAM(LandscapeDunesTurb, 0.15, 0.15),
    PARAM(LandscapeCrater, 0, 0),
    PARAM(LandscapeCraterNo, 15, 15),
    PARAM(LandscapeCraterSize, 0.3, 0.3),
    PARAM(LandscapeCracks, 0, 0),
    PARAM(LandscapeCracksNo, 3, 3),
    PARAM(LandscapeCracksLength, 0.3, 0.3),
    PARAM(LandscapeTerrace, 0, 0),
    PARAM(LandscapeTerraceNo, 7, 7),
    PARAM(LandscapeTerraceRatio, 0.5, 0.5),
    PARAM(LandscapeEditLimitYMax, 1, kKeep),
    PARAM(LandscapeEditLimitYMin, 1, kKeep),
    PARAM(LandscapeEditYMax, 0, kKeep),
    PARAM(LandscapeEditYMin, 0, kKeep),
    PARAM(LandscapeEdited, 0, kKeep),
    // State that no file stores: never reset.
    PARAM(LandscapeAddPlane, 0, kKeep),
    PARAM(LandscapePlaceCamera, 1, kKeep),
    PARAM(LandscapePlanetRadius, 0, kKeep),
    PARAM(LandscapePreviewShaded, 1, kKeep),
    PARAM(LandscapeBrushRadius, 0.2, kKeep),
    PARAM(LandscapeBrushStrength, 0.4, kKeep),
    PARAM(LandscapeBrushMode, 1, kKeep),
    PARAM(LandscapeBrushProfile, 1, kKeep),
    PARAM(LandscapeBrushShape, 1, kKeep),
    PARAM(LandscapeBrushTargetHeight, 50, kKeep),
    PARAM(LandscapeGenerated, 0, kKeep),
};
#undef PARAM

using LandscapeState = LandscapeTest;

// Each parameter is first set to 7 as if left by an earlier session; the start values must then
// replace them all, along with the grid's size and the colour map.
TEST_F(LandscapeState, StartValuesAfterAnEarlierSession) {
    for (const Param& p : kParams) p.set(7);
    SetLandscapeStartValues();
    for (const Param& p : kParams) EXPECT_EQ(p.get(), p.start) << p.name;
    EXPECT_EQ(LandscapeHeights.Upper(0), 100);
    EXPECT_EQ(LandscapeHeights.Upper(1), 100);
    // Two entries, 0 and 13, are sampled from the map. The position is asserted first, since the
    // colours mean little if the entry is another one.
    ASSERT_EQ(LandscapeColorMap.Entries[0].Position, 24);
    EXPECT_EQ(LandscapeColorMap.Entries[0].Red, 69);
    EXPECT_EQ(LandscapeColorMap.Entries[13].Position, 52);
    EXPECT_EQ(LandscapeColorMap.Entries[13].Green, 100);
}

// A reset covers fewer parameters than a start: resolution, grid, measured limits, brush and view
// settings keep what they had, and so do the heights and the colour map.
TEST_F(LandscapeState, ResetRestoresItsColumnAndNothingElse) {
    for (const Param& p : kParams) p.set(7);
    // One height and one colour are changed by hand, so a reset that refilled either table would
    // be caught.
    LandscapeHeights(3, 4) = 12.5f;
    LandscapeColorMap.Entries[1].Red = 1;
    ResetLandscapeParameters();
    for (const Param& p : kParams) {
        // A NaN in the reset column means the 7 written above must still be there; otherwise the
        // column's value is expected.
        if (std::isnan(p.reset))
            EXPECT_EQ(p.get(), 7) << p.name << " is left alone";
        else
            EXPECT_EQ(p.get(), p.reset) << p.name;
    }
    EXPECT_EQ(LandscapeHeights(3, 4), 12.5f);
    EXPECT_EQ(LandscapeColorMap.Entries[1].Red, 1);
}

// The longer side gets r points, the shorter one r * short / long, rounded and at least 2. So 3000
// x 10000 at 30 gives 9 x 30, while 10000 x 100 at 25 would give 0.25 and is raised to 2.
TEST_F(LandscapeState, GridDimensionsOfAResolution) {
    struct Case {
        double W, D;
        int r, nx, nz;
    } cases[] = {
        {10000, 10000, 100, 100, 100},    {10000, 10000.005, 100, 100, 100},  // within 0.01: square
        {10000, 10000.02, 100, 100, 100},  // longer z, the shorter side rounds to 100
        {10000, 100, 25, 25, 2},           // never fewer than 2 points
        {10000, 4000, 25, 25, 10},        {20000, 10000, 100, 100, 50},
        {4000, 10000, 25, 10, 25},  // the longer side may be z
        {3000, 10000, 30, 9, 30},         {10000, 10000, 1000, 1000, 1000},
    };
    for (const Case& c : cases) {
        LandscapeWidth = c.W;
        LandscapeDepth = c.D;
        // Starts at -1, which is no valid count, so an output left unwritten would show.
        std::int16_t nx = -1, nz = -1;
        LandscapeGridDimensions(c.r, nx, nz);
        EXPECT_EQ(nx, c.nx) << c.W << " x " << c.D << " at " << c.r;
        EXPECT_EQ(nz, c.nz) << c.W << " x " << c.D << " at " << c.r;
        // The function only reports dimensions; the grid in use stays at 100 until
        // ResizeLandscapeGrid takes them over.
        EXPECT_EQ(LandscapeGridX, 100) << "only the caller's variables change";
    }
}

using LandscapeCounts = LandscapeWindowTest;

// Each grid cell is split into two triangles, so the facets are 2 * (nx - 1) * (nz - 1): 100 x 100
// gives 2 * 99 * 99 = 19602. The order of the cases matters, as the last two expect the text left
// by the fourth.
TEST_F(LandscapeCounts, LabelShowsPointsAndFacetsOnTheBasicPageOnly) {
    LandscapeCountsLabel = CreateLabel(win_, 10, 10, "0");
    struct Case {
        const char* language;
        int page, nx, nz;
        const char* text;
    } cases[] = {
        {"GB", 0, 100, 100, "Pnt: 100 * 100    Fac: 19602"},
        {"D", 0, 100, 100, "Pkt: 100 * 100    Fac: 19602"},
        {"GB", 0, 25, 2, "Pnt: 25 * 2    Fac: 48"},
        {"GB", 0, 1000, 1000, "Pnt: 1000 * 1000    Fac: 1996002"},
        {"GB", 1, 30, 30, "Pnt: 1000 * 1000    Fac: 1996002"},  // effects page: unchanged
        {"GB", 2, 30, 30, "Pnt: 1000 * 1000    Fac: 1996002"},
    };
    for (const Case& c : cases) {
        // The language decides only the word for points here, Pnt or Pkt; the rest of the text is
        // the same.
        LanguageCode = c.language;
        LandscapePage = static_cast<std::int16_t>(c.page);
        ShowLandscapeCounts(c.nx, c.nz);
        EXPECT_EQ(ControlCaption[LandscapeCountsLabel], c.text) << c.language << " page " << c.page;
    }
}

// Resizing to the same dimensions must return without touching anything, so that existing heights
// are not lost. Only new dimensions clear the heights and the picture and renew the label.
TEST_F(LandscapeCounts, GridChangeZeroesHeightsAndPictureOnlyWhenTheDimensionsChange) {
    LandscapeCountsLabel = CreateLabel(win_, 10, 10, "0");
    // Height, picture and caption get recognisable contents, so both keeping and clearing can be
    // seen.
    LandscapeImage.assign(100 * 100 * 3, 9);
    LandscapeHeights(5, 5) = 40;
    LandscapeResolution = 100;
    ResizeLandscapeGrid();  // same dimensions
    EXPECT_EQ(LandscapeHeights(5, 5), 40);
    EXPECT_EQ(LandscapeImage[0], 9);
    EXPECT_EQ(ControlCaption[LandscapeCountsLabel], "0");

    // With the width still 10000, a depth of 4000 at resolution 25 gives 25 * 0.4 = 10 rows.
    LandscapeDepth = 4000;
    LandscapeResolution = 25;
    ResizeLandscapeGrid();
    EXPECT_EQ(LandscapeGridX, 25);
    EXPECT_EQ(LandscapeGridZ, 10);
    EXPECT_EQ(LandscapeHeights.Upper(0), 25);
    EXPECT_EQ(LandscapeHeights.Upper(1), 10);
    for (int j = 1; j <= 10; ++j)
        for (int i = 1; i <= 25; ++i) ASSERT_EQ(LandscapeHeights(i, j), 0) << i << "," << j;
    // The size is asserted before the loop, because an empty picture would pass the zero check
    // without testing a byte.
    ASSERT_EQ(LandscapeImage.size(), 25u * 10 * 3);
    for (std::uint8_t b : LandscapeImage) ASSERT_EQ(b, 0);
    // The label follows the new grid: 2 * 24 * 9 = 432 facets.
    EXPECT_EQ(ControlCaption[LandscapeCountsLabel], "Pnt: 25 * 10    Fac: 432");
}

// Newly generated heights replace any edits, so the edited mark has to go. This must work both
// before the marker control exists and after.
TEST_F(LandscapeCounts, GenerationClearsTheEditedMarkAndHidesItsMarker) {
    Grid(10, 10, 1000, 1000);
    LandscapeEdited = 1;
    GenerateLandscapeHeights();  // no marker yet: nothing to hide
    EXPECT_EQ(LandscapeEdited, 0);

    LandscapeEditedMarker = CreateLabel(win_, 10, 40, "edited");
    // Set again because the first generation cleared it; the second run then has both a mark to
    // clear and a marker to hide.
    LandscapeEdited = 1;
    GenerateLandscapeHeights();
    EXPECT_EQ(LandscapeEdited, 0);
    EXPECT_TRUE(ControlDetailTable[LandscapeEditedMarker].Hidden);
}

}  // namespace
}  // namespace landscape_test
