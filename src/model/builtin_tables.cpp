/*
 * Fills global lookup tables with fixed contents: stipple patterns, colours, colour maps, box cell
 * numbers, smoothing kernels, sample offsets and noise data. Each function sets up its own tables
 * and reads none filled by another, so they can run in any order; BuildNoiseLattice also calls
 * FillVectorNoiseCornerOffsets. The random tables come from generators with constant seeds, which
 * makes them repeat from run to run as long as the number and order of draws stay the same. Dim
 * takes the last index of each dimension, not the number of elements.
 */
#include "model/builtin_tables.h"

#include <cmath>
#include <initializer_list>

#include "model/seeded_random.h"

namespace {

// One 32-bit word for each of 32 rows, all starting at zero.
std::vector<std::uint32_t> StippleRows() { return std::vector<std::uint32_t>(32); }

struct MapEntry {
    // The count includes entry 0 itself, so adding or removing an entry in a map means changing
    // its first number too. Entry 0 therefore has a colour but no position of its own.
    int position;  // the entry count for entry 0
    int r, g, b;
};

void FillMap(ColorMapRecord& map, std::initializer_list<MapEntry> entries) {
    // The reset keeps colours of an earlier, longer map from staying behind the new entries. The
    // list must fit into Entries.
    map = ColorMapRecord{};
    int i = 0;
    for (const auto& e : entries) {
        map.Entries[i] = {static_cast<std::uint8_t>(e.position), static_cast<std::uint8_t>(e.r),
                          static_cast<std::uint8_t>(e.g), static_cast<std::uint8_t>(e.b)};
        ++i;
    }
}

// Values are given row by row, so with n = 3 the sixth one (i = 5) goes to k(1, 2). The list must
// hold n * n values.
void FillKernel(Table<double, 2>& k, int n, std::initializer_list<double> values, double divisor) {
    k.Dim(n - 1, n - 1);
    int i = 0;
    for (double v : values) {
        k(i / n, i % n) = v / divisor;
        ++i;
    }
}

// A random permutation of 0..n - 1: each slot in turn draws until the value
// differs from every value already placed.
template <class T>
void DrawPermutation(std::vector<T>& out, int n, SeedableRandom& rnd) {
    out.assign(n, 0);
    std::vector<bool> used(n, false);
    for (int i = 0; i < n; ++i) {
        std::uint32_t v;
        // Rejected draws use up generator numbers too. A shuffle would also yield a permutation,
        // but a different one for the same seed, and everything built on the table would change
        // with it.
        do {
            v = rnd.Below(static_cast<std::uint32_t>(n));
        } while (used[v]);
        used[v] = true;
        out[i] = static_cast<T>(v);
    }
}

}  // namespace

// Bits leaving on the right come back on the left: 0x01010101 rotated by 1 is 0x80808080. A k of 0
// is answered separately because shifting a 32-bit value by 32 is undefined in C++.
std::uint32_t RotateRight32(std::uint32_t v, int k) {
    k &= 31;
    return k == 0 ? v : (v >> k) | (v << (32 - k));
}

// Every eighth bit is set, and each row moves the pattern one bit on, which draws diagonal lines.
// It repeats after 8 rows, so the 32 rows tile without a seam.
void BuildHatchStipple() {
    HatchStipple = StippleRows();
    HatchStipple[0] = 0x01010101u;
    for (int i = 1; i < 32; ++i) HatchStipple[i] = RotateRight32(HatchStipple[i - 1], 1);
}

// The five patterns set ever fewer bits: 3/4, 1/2, 1/4, 5/32 and 1/8 of the area. Each repeats
// within 2, 4 or 8 rows and so tiles over the 32.
void BuildTransparencyStipples() {
    TransparencyStipple1 = StippleRows();
    const std::uint32_t s1[4] = {0xDDDDDDDDu, 0x77777777u, 0xBBBBBBBBu, 0xEEEEEEEEu};
    for (int i = 0; i < 32; ++i) TransparencyStipple1[i] = s1[i % 4];

    TransparencyStipple2 = StippleRows();
    for (int i = 0; i < 32; ++i) TransparencyStipple2[i] = (i % 2 == 0) ? 0x55555555u : 0xAAAAAAAAu;

    TransparencyStipple3 = StippleRows();
    const std::uint32_t s3[4] = {0x11111111u, 0x88888888u, 0x22222222u, 0x44444444u};
    for (int i = 0; i < 32; ++i) TransparencyStipple3[i] = s3[i % 4];

    TransparencyStipple4 = StippleRows();
    TransparencyStipple4[0] = 0x45454545u;
    TransparencyStipple4[1] = 0;
    TransparencyStipple4[2] = 0x11111111u;
    // Odd rows are empty and rows 2, 6, 10 and so on repeat row 2. The remaining rows turn the one
    // four above by 4 bits, so 0x45454545 in row 0 becomes 0x54545454 in row 4 and returns in row
    // 8.
    for (int i = 3; i < 32; ++i) {
        if (i % 2 == 1)
            TransparencyStipple4[i] = 0;
        else if (i % 4 == 2)
            TransparencyStipple4[i] = TransparencyStipple4[2];
        else
            TransparencyStipple4[i] = RotateRight32(TransparencyStipple4[i - 4], 4);
    }

    TransparencyStipple5 = StippleRows();
    TransparencyStipple5[0] = 0x44444444u;
    TransparencyStipple5[1] = 0;
    for (int i = 2; i < 32; ++i)
        TransparencyStipple5[i] = (i % 2 == 1) ? 0 : RotateRight32(TransparencyStipple5[i - 2], 2);
}

// Three ranges cover all 256 indices: 0 to 9 are fixed colours, 10 to 249 the hue groups and 250
// to 255 greys rising to white.
void ReadIndexedColors() {
    IndexedColor.Dim(255, 2);
    auto set = [](int n, double r, double g, double b) {
        IndexedColor(n, 0) = r;
        IndexedColor(n, 1) = g;
        IndexedColor(n, 2) = b;
    };
    const double first[10][3] = {{1, 1, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1},
                                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    for (int n = 0; n < 10; ++n) set(n, first[n][0], first[n][1], first[n][2]);

    // 24 hue groups of ten: the full colour, its pale form, and both darkened.
    for (int g = 1; g <= 24; ++g) {
        const int k = g - 1;
        // Six sectors of four groups go round the colour circle, one component moving by a quarter
        // per group while the others hold. Group 6 has k = 5, so s = 1 and f = 0.25, which gives
        // (0.75, 1, 0).
        const int s = k / 4;
        const double f = (k % 4) / 4.0;
        double e0[3];
        switch (s) {
            case 0: e0[0] = 1; e0[1] = f; e0[2] = 0; break;
            case 1: e0[0] = 1 - f; e0[1] = 1; e0[2] = 0; break;
            case 2: e0[0] = 0; e0[1] = 1; e0[2] = f; break;
            case 3: e0[0] = 0; e0[1] = 1 - f; e0[2] = 1; break;
            case 4: e0[0] = f; e0[1] = 0; e0[2] = 1; break;
            default: e0[0] = 1; e0[1] = 0; e0[2] = 1 - f; break;
        }
        double e1[3];
        // Halfway between the full colour and white: (0.75, 1, 0) becomes (0.875, 1, 0.5).
        for (int c = 0; c < 3; ++c) e1[c] = 0.5 + e0[c] / 2;
        const double scale[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
        // Even indices take the full colour and odd ones the pale form, both darkened by the same
        // step. In group 6, j = 2 fills 64 with (0.375, 0.5, 0) and 65 with (0.4375, 0.5, 0.25).
        for (int j = 0; j < 5; ++j) {
            set(10 * g + 2 * j, scale[j] * e0[0], scale[j] * e0[1], scale[j] * e0[2]);
            set(10 * g + 2 * j + 1, scale[j] * e1[0], scale[j] * e1[1], scale[j] * e1[2]);
        }
    }
    const double greys[6] = {0.33, 0.464, 0.598, 0.732, 0.866, 1.0};
    for (int n = 250; n <= 255; ++n) set(n, greys[n - 250], greys[n - 250], greys[n - 250]);
}

// From entry 1 on the positions rise and end at 100. RainbowColorMap starts with 11 because it has
// 11 entries, and its first real position is the 8 after it.
void FillBuiltinColorMaps() {
    FillMap(RainbowColorMap, {{11, 92, 92, 92},
                              {8, 192, 168, 192},
                              {16, 154, 154, 255},
                              {23, 128, 128, 255},
                              {34, 64, 255, 64},
                              {46, 245, 255, 64},
                              {52, 255, 255, 64},
                              {67, 255, 144, 64},
                              {74, 255, 102, 64},
                              {80, 255, 64, 64},
                              {100, 0, 0, 0}});
    FillMap(Rainbow2ColorMap, {{10, 92, 92, 92},
                               {15, 200, 128, 128},
                               {20, 255, 102, 64},
                               {34, 255, 144, 64},
                               {48, 255, 255, 64},
                               {54, 245, 255, 64},
                               {68, 64, 255, 64},
                               {85, 64, 64, 255},
                               {90, 255, 64, 255},
                               {100, 0, 0, 0}});
    FillMap(FlareColorMap1, {{4, 51, 51, 51}, {50, 102, 102, 102}, {90, 255, 255, 255}, {100, 0, 0, 0}});
    FillMap(FlareColorMap2, {{6, 255, 255, 255},
                             {10, 255, 255, 255},
                             {25, 195, 195, 195},
                             {45, 77, 77, 77},
                             {64, 51, 51, 51},
                             {100, 0, 0, 0}});
    FillMap(FlareColorMap3, {{7, 32, 32, 32},
                             {76, 64, 64, 64},
                             {82, 48, 48, 255},
                             {86, 48, 255, 48},
                             {90, 255, 255, 48},
                             {94, 255, 48, 48},
                             {100, 0, 0, 0}});
    FillMap(HaloColorMap, {{6, 255, 255, 255},
                           {20, 48, 48, 255},
                           {40, 48, 255, 48},
                           {60, 255, 255, 48},
                           {80, 255, 48, 48},
                           {100, 0, 0, 0}});
    FillMap(RingColorMap, {{6, 0, 0, 0},
                           {20, 0, 0, 255},
                           {40, 0, 255, 0},
                           {60, 255, 255, 0},
                           {80, 255, 0, 0},
                           {100, 0, 0, 0}});
    // The leading 24 is the number of entries, while the 24 further down is an ordinary position.
    FillMap(LandscapeColorMap,
            {{24, 69, 111, 36},   {5, 130, 163, 37},   {11, 128, 135, 55},  {13, 175, 177, 80},  {15, 173, 153, 33},
             {18, 170, 156, 63},  {20, 143, 143, 41},  {24, 180, 173, 122}, {29, 160, 139, 80},  {32, 175, 146, 88},
             {36, 214, 188, 163}, {44, 167, 121, 67},  {48, 205, 174, 143}, {52, 150, 100, 80},  {54, 188, 150, 98},
             {56, 160, 115, 73},  {60, 180, 130, 40},  {64, 210, 170, 80},  {68, 180, 126, 50},  {73, 218, 180, 90},
             {78, 220, 198, 175}, {84, 200, 170, 120}, {91, 224, 189, 143}, {100, 255, 255, 255}});
}

// Cells of a 4 x 4 x 4 box are numbered with x running fastest, so (1, 2, 3) is 1 + 8 + 48 = 57.
// SectorTable then lists the cells of 15 slabs, numbered from 1, in terms of these numbers.
void FillCellTables() {
    CellNumber.Dim(3, 3, 3);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            for (int z = 0; z < 4; ++z) CellNumber(x, y, z) = static_cast<std::uint8_t>(x + 4 * y + 16 * z);

    SectorTable.Dim(15, 3, 3, 1);
    // A face is one cell thick, so sectors 1 to 6 fill only the last index 0. The constants pick
    // the far side: 48 is z = 3, 12 is y = 3 and 3 is x = 3.
    for (int u = 0; u < 4; ++u)
        for (int v = 0; v < 4; ++v) {
            // The six faces of the box.
            SectorTable(1, u, v, 0) = static_cast<std::uint8_t>(4 * u + v);
            SectorTable(2, u, v, 0) = static_cast<std::uint8_t>(48 + 4 * u + v);
            SectorTable(3, u, v, 0) = static_cast<std::uint8_t>(u + 16 * v);
            SectorTable(4, u, v, 0) = static_cast<std::uint8_t>(12 + u + 16 * v);
            SectorTable(5, u, v, 0) = static_cast<std::uint8_t>(16 * u + 4 * v);
            SectorTable(6, u, v, 0) = static_cast<std::uint8_t>(3 + 16 * u + 4 * v);
            // Pairs of neighbouring layers across z, y and x.
            for (int w = 0; w < 2; ++w)
                for (int layer = 0; layer < 3; ++layer) {
                    // c is the layer along the fixed axis. Sector 8 has layer = 1, so w = 0 lists
                    // the cells with z = 1 and w = 1 those with z = 2, starting at cells 16 and
                    // 32.
                    const int c = layer + w;
                    SectorTable(7 + layer, u, v, w) = static_cast<std::uint8_t>(16 * c + 4 * u + v);
                    SectorTable(10 + layer, u, v, w) = static_cast<std::uint8_t>(4 * c + u + 16 * v);
                    SectorTable(13 + layer, u, v, w) = static_cast<std::uint8_t>(c + 16 * u + 4 * v);
                }
        }
}

void FillNoiseOffsetsAndFlakeMasks() {
    NoiseOffsetTable.Dim(2, 6, 1);
    const int offsets[3][7][2] = {{{1, 0}, {0, 1}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {2, 0}},
                                  {{0, 2}, {0, 1}, {2, 1}, {0, 2}, {1, 1}, {0, 1}, {0, 0}},
                                  {{1, 1}, {0, 2}, {0, 0}, {2, 1}, {1, 1}, {0, 1}, {1, 1}}};
    for (int p = 0; p < 3; ++p)
        for (int k = 0; k < 7; ++k)
            for (int c = 0; c < 2; ++c) NoiseOffsetTable(p, k, c) = static_cast<std::uint8_t>(offsets[p][k][c]);

    // Sized for the largest mask, 7 x 7. Smaller masks fill only their own columns and rows, and
    // their sizes are not stored in the table.
    FlakeMasks.Dim(3, 6, 6);
    struct Mask {
        int columns, rows;
        std::vector<int> cells;  // row by row
    };
    const Mask masks[4] = {
        {3, 3, {1, 2, 1, 2, 3, 2, 1, 2, 1}},
        {4, 4, {0, 1, 1, 0, 1, 4, 4, 1, 1, 3, 3, 1, 0, 1, 1, 0}},
        {6, 5, {0, 0, 1, 1, 0, 0, 0, 1, 3, 3, 1, 0, 1, 3, 4, 4, 3, 1, 0, 1, 3, 3, 1, 0, 0, 0, 1, 1, 0, 0}},
        {7, 7, {0, 0, 1, 1, 1, 0, 0, 0, 1, 2, 3, 2, 1, 0, 1, 3, 4, 4, 4, 3, 1, 2, 4, 4, 4,
                4, 4, 2, 1, 3, 4, 4, 4, 3, 1, 0, 1, 2, 3, 2, 1, 0, 0, 0, 1, 1, 1, 0, 0}}};
    // Cells are written down row by row but stored with the column first. In mask 2, column 3 of
    // row 2 is cell 2 * 6 + 3 = 15, so FlakeMasks(2, 3, 2) is 4.
    for (int m = 0; m < 4; ++m)
        for (int row = 0; row < masks[m].rows; ++row)
            for (int col = 0; col < masks[m].columns; ++col)
                FlakeMasks(m, col, row) = static_cast<std::uint8_t>(masks[m].cells[row * masks[m].columns + col]);
}

// Each divisor is the sum of its kernel's values, 18, 144, 72 and 100, so the weights add up to 1
// and smoothing keeps the overall brightness. Changing a value means changing the divisor with it.
void FillSmoothKernels() {
    FillKernel(SmoothKernel3, 3, {1, 2, 1, 2, 6, 2, 1, 2, 1}, 18);
    FillKernel(SmoothKernel5, 5, {2, 3, 4, 3, 2, 3, 4, 12, 4, 3, 4, 12, 32, 12, 4, 3, 4, 12, 4, 3, 2, 3, 4, 3, 2},
               144);
    FillKernel(SmoothKernel7, 7,
               {0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 2, 1, 1, 0, 1, 1, 2, 4, 2, 1, 1, 1, 2, 4, 16,
                4, 2, 1, 1, 1, 2, 4, 2, 1, 1, 0, 1, 1, 2, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0},
               72);
    FillKernel(SmoothKernel9, 9,
               {0, 0, 0,   1,   1,  1,   0,   0, 0,  //
                0, 1, 1,   1,   1,  1,   1,   1, 0,  //
                0, 1, 1,   1.5, 2,  1.5, 1,   1, 0,  //
                1, 1, 1.5, 2,   3,  2,   1.5, 1, 1,  //
                1, 1, 2,   3,   20, 3,   2,   1, 1,  //
                1, 1, 1.5, 2,   3,  2,   1.5, 1, 1,  //
                0, 1, 1,   1.5, 2,  1.5, 1,   1, 0,  //
                0, 1, 1,   1,   1,  1,   1,   1, 0,  //
                0, 0, 0,   1,   1,  1,   0,   0, 0},
               100);
}

// The list holds each whole-number offset with x * x + y * y up to 29 exactly once, 97 in all. It
// starts with the centre and the axis points at distance 2 and 5 instead of going outwards in
// order, so even a short run from the start is spread over the disc.
void FillSoftShadowSamples() {
    static const int samples[97][2] = {
        {0, 0},   {0, 2},   {2, 0},   {0, -2},  {-2, 0},  {0, 5},   {5, 0},   {0, -5},  {-5, 0},  {-2, 2},
        {2, -2},  {2, 2},   {-2, -2}, {-5, -2}, {-2, 5},  {5, 2},   {2, -5},  {-2, -5}, {-5, 2},  {2, 5},
        {5, -2},  {-3, 3},  {3, -3},  {3, 3},   {-3, -3}, {4, 1},   {-4, -1}, {-1, 4},  {1, -4},  {4, -1},
        {1, 4},   {-4, 1},  {-1, -4}, {-1, 1},  {1, -1},  {1, 1},   {-1, -1}, {-3, 0},  {0, 3},   {3, 0},
        {0, -3},  {4, -3},  {-3, 4},  {-3, -4}, {3, 4},   {3, -4},  {4, 3},   {-4, -3}, {-4, 3},  {-4, 0},
        {0, 4},   {4, 0},   {0, -4},  {4, -2},  {-2, 3},  {-3, -2}, {-4, 2},  {2, 4},   {2, -4},  {-2, -3},
        {2, 3},   {1, -5},  {4, 2},   {1, 5},   {-3, 1},  {3, -2},  {5, 1},   {-5, -1}, {-2, -1}, {-1, -5},
        {-5, 1},  {-1, 5},  {5, -1},  {-1, 2},  {2, -3},  {3, 2},   {3, -1},  {-1, -3}, {-4, -2}, {-2, -4},
        {1, -3},  {2, 1},   {3, 1},   {2, -1},  {1, -2},  {-2, 1},  {-1, 3},  {1, 3},   {-3, 2},  {1, 2},
        {1, 0},   {0, 1},   {-1, 0},  {0, -1},  {-1, -2}, {-2, 4},  {-3, -1}};
    SoftShadowSamples.Dim(97, 1);
    // Samples are stored from index 1, and row 0 is not written.
    for (int i = 1; i <= 97; ++i) {
        SoftShadowSamples(i, 0) = static_cast<std::int16_t>(samples[i - 1][0]);
        SoftShadowSamples(i, 1) = static_cast<std::int16_t>(samples[i - 1][1]);
    }
}

// A name is identified only by its place in the list, counted from 0: "log" is 0 and "+" is 24.
// Inserting one shifts the numbers of all that follow.
void FillCalculatorFunctionNames() {
    CalculatorFunctionName = {"log", "ln", "sqr", "sin", "cos", "tan", "neg", "abs", "sgn", "(",   ")", "x",
                              "z",   "7",  "8",   "9",   "/",   "4",   "5",   "6",   "*",   "1",   "2", "3",
                              "+",   "0",  ".",   "^",   "-",   "rad", "deg", "clr", "flr", ""};
}

// Amplitudes halve from 0.5 at index 2 and 0.25 at index 3 down to 1/2048 at index 12. Indices 0
// and 1 stay 0.
void FillNoiseOctaveAmplitudes() {
    NoiseOctaveAmplitudes.assign(13, 0.0);
    for (int r = 2; r <= 12; ++r) NoiseOctaveAmplitudes[r] = std::pow(0.5, r - 1);
}

void FillRandomTables() {
    SeedableRandom rnd99(99);
    DrawPermutation(NoisePermutation256, 256, rnd99);
    // A second generator with the same seed makes this table independent of how many draws the
    // first one took. Sharing one generator would change its contents.
    SeedableRandom rnd99b(99);
    DrawPermutation(NoisePermutation1024, 1024, rnd99b);
    // Has to stay the last index of NoisePermutation1024.
    NoiseTableLast = 1023;

    CloudDensityTables.Dim(11, 1023);
    SeedableRandom rnd999(999);
    // Maps a draw from 0..1 onto 1..-1, so 0.25 becomes 0.5. Only row 11 is filled here.
    for (int i = 0; i <= 1023; ++i) CloudDensityTables(11, i) = static_cast<float>(1.0 - 2.0 * rnd999.Unit());
}

// Fills a 16 x 16 x 16 lattice with random bytes. The size, the last index and the lattice
// dimensions describe the same 16 and have to change together; the loop order decides which draw
// lands in which cell.
void BuildNoiseLattice() {
    NoiseTableSize = 16;
    NoiseLatticeLast = 15;
    NoiseTableScale = 16 * 128;
    NoiseLattice.Dim(15, 15, 15);
    SeedableRandom rnd(33);
    // The first index outermost, the third innermost.
    for (int i = 0; i <= 15; ++i)
        for (int j = 0; j <= 15; ++j)
            for (int k = 0; k <= 15; ++k) NoiseLattice(i, j, k) = static_cast<std::uint8_t>(rnd.Below(256));
    FillVectorNoiseCornerOffsets();
}

// The corner number's bits are its position in a unit cell, the highest bit for axis 0, so corner
// 5 is (1, 0, 1). Row 3 holds these plain offsets. Rows 0 to 2 move the whole cell one step along
// the axis of the same number, so corner 5 in row 0 is (2, 0, 1) and offsets reach 2.
void FillVectorNoiseCornerOffsets() {
    VectorNoiseCornerOffsets.Dim(3, 7, 2);
    for (int corner = 0; corner < 8; ++corner) {
        const int b[3] = {(corner >> 2) & 1, (corner >> 1) & 1, corner & 1};
        for (int axis = 0; axis < 3; ++axis) {
            VectorNoiseCornerOffsets(3, corner, axis) = static_cast<std::uint8_t>(b[axis]);
            for (int channel = 0; channel < 3; ++channel)
                VectorNoiseCornerOffsets(channel, corner, axis) =
                    static_cast<std::uint8_t>(b[axis] + (channel == axis ? 1 : 0));
        }
    }
}
