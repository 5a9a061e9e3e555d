/*
 * Fills the program's built-in tables and compares chosen entries with expected values, from
 * stipple rows and indexed colours to smoothing kernels and noise data. The tables are globals, so
 * a test calls the fill or build function first and reads the table afterwards. Some tests also
 * check a property of a whole table, such as a sum of 1, distinct members or rising positions. The
 * random tables are filled twice, because the same seeds have to give the same contents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "model/builtin_tables.h"
#include "model/object_defaults.h"

namespace {

TEST(StippleTest, RowsFollowTheirRules) {
    BuildHatchStipple();
    BuildTransparencyStipples();
    struct Row {
        const std::vector<std::uint32_t>* table;
        int row;
        std::uint32_t expected;
    };
    // The hatch rows fit a rotation by one bit to the right per row: 0x01010101 turned once is
    // 0x80808080. Its four bytes are equal, so eight turns bring row 0 back as row 8.
    const Row rows[] = {
        {&HatchStipple, 0, 0x01010101u},
        {&HatchStipple, 1, 0x80808080u},
        {&HatchStipple, 8, 0x01010101u},
        {&TransparencyStipple1, 5, 0x77777777u},
        {&TransparencyStipple2, 31, 0xAAAAAAAAu},
        {&TransparencyStipple3, 30, 0x22222222u},
        {&TransparencyStipple4, 4, 0x54545454u},  // 0x45454545 rotated right by 4
        {&TransparencyStipple4, 6, 0x11111111u},
        {&TransparencyStipple4, 7, 0},
        {&TransparencyStipple4, 8, 0x45454545u},  // rotated by 8 in all
        {&TransparencyStipple5, 31, 0},
        {&TransparencyStipple5, 2, 0x11111111u},
        {&TransparencyStipple5, 30, 0x11111111u},  // rotated right by 2 fifteen times: 30 = 2 (mod 4)
    };
    for (const auto& r : rows) {
        // ASSERT leaves the test on a wrong size, so the next line cannot index past the end of a
        // short table; row 31 is read.
        ASSERT_EQ(r.table->size(), 32u);
        EXPECT_EQ((*r.table)[r.row], r.expected) << "row " << r.row;
    }
}

TEST(IndexedColorTest, EntriesFollowTheHueRule) {
    ReadIndexedColors();
    // From 10 to 249 the tens give the hue in steps of 15 degrees, with red at 10, and an odd last
    // digit mixes the hue half with white. Entry 129: 165 degrees is (0, 1, 0.75), half white
    // makes it (0.5, 1, 0.875), and brightness 0.15 gives (0.075, 0.15, 0.13125).
    struct Entry {
        int n;
        double r, g, b;
    } entries[] = {
        {0, 1, 1, 1},        {1, 1, 0, 0},         {6, 1, 0, 1},   {10, 1, 0, 0},  {11, 1, 0.5, 0.5},
        {12, 0.65, 0, 0},    {129, 0.075, 0.15, 0.13125},          {130, 0, 1, 1}, {50, 1, 1, 0}, {55, 0.5, 0.5, 0.25},
        {249, 0.15, 0.075, 0.09375}, {250, 0.33, 0.33, 0.33},      {255, 1, 1, 1},
    };
    for (const auto& e : entries) {
        EXPECT_NEAR(IndexedColor(e.n, 0), e.r, 1e-12) << e.n;
        EXPECT_NEAR(IndexedColor(e.n, 1), e.g, 1e-12) << e.n;
        EXPECT_NEAR(IndexedColor(e.n, 2), e.b, 1e-12) << e.n;
    }
}

TEST(ColorMapTest, BuiltInMapsHoldTheirEntries) {
    FillBuiltinColorMaps();
    struct Check {
        const ColorMapRecord* map;
        int entry, position, r, g, b;
    } checks[] = {
        {&RainbowColorMap, 0, 11, 92, 92, 92},     {&RainbowColorMap, 10, 100, 0, 0, 0},
        {&Rainbow2ColorMap, 8, 90, 255, 64, 255},  {&FlareColorMap3, 3, 86, 48, 255, 48},
        {&HaloColorMap, 0, 6, 255, 255, 255},      {&HaloColorMap, 2, 40, 48, 255, 48},
        {&RingColorMap, 0, 6, 0, 0, 0},            {&RingColorMap, 1, 20, 0, 0, 255},
        {&LandscapeColorMap, 0, 24, 69, 111, 36},
        {&LandscapeColorMap, 23, 100, 255, 255, 255},
        {&DefaultColorMap, 2, 75, 64, 64, 255},    {&DefaultFireColorMap, 5, 100, 0, 0, 0},
    };
    for (const auto& c : checks) {
        const auto& e = c.map->Entries[c.entry];
        EXPECT_EQ(e.Position, c.position) << c.entry;
        EXPECT_EQ(e.Red, c.r) << c.entry;
        EXPECT_EQ(e.Green, c.g) << c.entry;
        EXPECT_EQ(e.Blue, c.b) << c.entry;
    }
    // Every map's count matches its entries: positions rise to 100 at the last one.
    for (const ColorMapRecord* m : {&RainbowColorMap, &Rainbow2ColorMap, &FlareColorMap1, &FlareColorMap2,
                                    &FlareColorMap3, &HaloColorMap, &RingColorMap, &LandscapeColorMap}) {
        // Entry 0 is a header whose Position holds the entry count, itself included. The rainbow
        // map has 11 there, so its colours are entries 1 to 10 and entry 11 must still be zero.
        const int n = m->Entries[0].Position;
        EXPECT_EQ(m->Entries[n - 1].Position, 100);
        // Starts at 2 because entry 0 holds the count, not a position, and entry 1 has no colour
        // before it.
        for (int i = 2; i < n; ++i) EXPECT_GT(m->Entries[i].Position, m->Entries[i - 1].Position);
        EXPECT_EQ(m->Entries[n].Position, 0);
    }
}

TEST(CellTableTest, FacesAndLayersListTheirCells) {
    FillCellTables();
    // A cell number is the first coordinate plus 4 times the second plus 16 times the third: 3 + 4
    // * 2 + 16 * 1 = 27.
    EXPECT_EQ(CellNumber(3, 2, 1), 3 + 8 + 16);
    struct Check {
        // Cell 14 is 2 + 4 * 3, so for p = 1 the index u = 3 steps along the second coordinate and
        // v = 2 along the first.
        int p, u, v, w, cell;
    } checks[] = {
        {1, 3, 2, 0, 14}, {2, 0, 0, 0, 48}, {3, 1, 3, 0, 49}, {4, 3, 3, 0, 63}, {5, 1, 1, 0, 20},
        {6, 3, 3, 0, 63}, {7, 0, 0, 1, 16}, {9, 3, 3, 1, 63}, {11, 2, 1, 0, 22}, {15, 0, 0, 1, 3},
        {0, 2, 2, 1, 0},
    };
    for (const auto& c : checks) EXPECT_EQ(SectorTable(c.p, c.u, c.v, c.w), c.cell) << c.p;
    // Each face lists 16 distinct cells that lie on that face.
    for (int p = 1; p <= 6; ++p) {
        std::set<int> cells;
        for (int u = 0; u < 4; ++u)
            for (int v = 0; v < 4; ++v) cells.insert(SectorTable(p, u, v, 0));
        // The set drops duplicates, so a size of 16 means no two of the 4 x 4 positions share a
        // cell.
        EXPECT_EQ(cells.size(), 16u) << p;
    }
}

TEST(DataTableTest, KernelsSamplesAndLabels) {
    FillSmoothKernels();
    // The start value is 0.0 and not 0, because accumulate sums in the type of its start value and
    // an int would cut off the fractions.
    auto sum = [](const Table<double, 2>& k) { return std::accumulate(k.Data(), k.Data() + k.Size(), 0.0); };
    EXPECT_NEAR(sum(SmoothKernel3), 1.0, 1e-12);
    EXPECT_NEAR(sum(SmoothKernel5), 1.0, 1e-12);
    EXPECT_NEAR(sum(SmoothKernel7), 1.0, 1e-12);
    EXPECT_NEAR(sum(SmoothKernel9), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(SmoothKernel9(4, 4), 0.2);
    EXPECT_DOUBLE_EQ(SmoothKernel5(2, 2), 32.0 / 144);

    FillSoftShadowSamples();
    struct Sample {
        int i, x, y;
    } samples[] = {{1, 0, 0}, {2, 0, 2}, {14, -5, -2}, {50, -4, 0}, {91, 1, 0}, {97, -3, -1}};
    for (const auto& s : samples) {
        EXPECT_EQ(SoftShadowSamples(s.i, 0), s.x) << s.i;
        EXPECT_EQ(SoftShadowSamples(s.i, 1), s.y) << s.i;
    }
    std::set<std::pair<int, int>> distinct;
    for (int i = 1; i <= 97; ++i) distinct.insert({SoftShadowSamples(i, 0), SoftShadowSamples(i, 1)});
    EXPECT_EQ(distinct.size(), 97u);

    FillCalculatorFunctionNames();
    ASSERT_EQ(CalculatorFunctionName.size(), 34u);
    EXPECT_EQ(CalculatorFunctionName[0], "log");
    EXPECT_EQ(CalculatorFunctionName[32], "flr");
    EXPECT_EQ(CalculatorFunctionName[33], "");

    FillNoiseOctaveAmplitudes();
    // From entry 2 on the values fit 2^(1 - n), so entry 12 is 2^-11 = 1/2048; entry 1 is 0
    // instead of 1. Powers of two are exact in a double, so plain equality works.
    EXPECT_EQ(NoiseOctaveAmplitudes[1], 0.0);
    EXPECT_EQ(NoiseOctaveAmplitudes[2], 0.5);
    EXPECT_EQ(NoiseOctaveAmplitudes[12], 1.0 / 2048);

    FillNoiseOffsetsAndFlakeMasks();
    EXPECT_EQ(NoiseOffsetTable(1, 2, 0), 2);
    EXPECT_EQ(FlakeMasks(2, 2, 2), 4);  // column 2 of row 2
    EXPECT_EQ(FlakeMasks(2, 5, 1), 0);
    EXPECT_EQ(FlakeMasks(2, 5, 2), 1);
    EXPECT_EQ(FlakeMasks(3, 0, 3), 2);
}

TEST(RandomTableTest, PermutationsAreFullAndRepeat) {
    FillRandomTables();
    std::vector<int> p256(NoisePermutation256.begin(), NoisePermutation256.end());
    std::vector<int> p1024(NoisePermutation1024.begin(), NoisePermutation1024.end());
    // Takes the vector by value: the sort works on a copy, and p256 and p1024 keep their order for
    // the comparison after the second fill.
    auto isPermutation = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        for (int i = 0; i < static_cast<int>(v.size()); ++i)
            if (v[i] != i) return false;
        return true;
    };
    EXPECT_TRUE(isPermutation(p256));
    EXPECT_TRUE(isPermutation(p1024));
    std::vector<int> identity(256);
    std::iota(identity.begin(), identity.end(), 0);
    // The unshuffled sequence would pass as a permutation too, so it is ruled out separately.
    EXPECT_NE(p256, identity);
    const float cloud = CloudDensityTables(11, 500);
    EXPECT_GE(cloud, -1.0f);
    EXPECT_LE(cloud, 1.0f);
    EXPECT_EQ(CloudDensityTables(3, 500), 0.0f);

    FillRandomTables();  // the same seeds give the same tables
    EXPECT_EQ(std::vector<int>(NoisePermutation256.begin(), NoisePermutation256.end()), p256);
    EXPECT_EQ(std::vector<int>(NoisePermutation1024.begin(), NoisePermutation1024.end()), p1024);
    EXPECT_EQ(CloudDensityTables(11, 500), cloud);

    BuildNoiseLattice();
    const int corner = NoiseLattice(15, 0, 7);
    BuildNoiseLattice();
    EXPECT_EQ(NoiseLattice(15, 0, 7), corner);
    EXPECT_EQ(NoiseTableScale, 2048);
    // A lattice of one constant would pass the repeat check above, so the different values are
    // counted as well.
    std::set<int> values(NoiseLattice.Data(), NoiseLattice.Data() + NoiseLattice.Size());
    EXPECT_GT(values.size(), 200u);  // spread over the byte range
}

}  // namespace
