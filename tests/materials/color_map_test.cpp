/*
 * Checks the colour lookup with hand-worked mixes, damaged counts and seeded random maps, and the
 * stored entries of the fixed lens-effect maps. A lookup takes a record and a position t from 0 to
 * 1 and hands the colour back in three bytes. In a record the first entry lies at 0 and its
 * position byte holds the entry count, while later entries hold whole percents. The fixed maps are
 * global tables, which their test fills before it reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <random>
#include <vector>

#include "materials/color_map.h"
#include "model/builtin_tables.h"

namespace {

// Plain ints spare the tables below a cast per value; Map narrows them to bytes, so they must lie
// in 0..255.
struct Stop {
    int position, r, g, b;  // position: the entry count for the first stop
};

// Doesn't work out the count: the caller gives it as the first stop's position, so a test can
// store a count that differs from the number of stops. Slots past the list stay zero.
ColorMapRecord Map(std::initializer_list<Stop> stops) {
    ColorMapRecord m{};
    int i = 0;
    for (const Stop& s : stops)
        m.Entries[i++] = {static_cast<std::uint8_t>(s.position), static_cast<std::uint8_t>(s.r),
                          static_cast<std::uint8_t>(s.g), static_cast<std::uint8_t>(s.b)};
    return m;
}

TEST(ColorMapLookup, WalkMixAndEnds) {
    const ColorMapRecord blackToOrange = Map({{2, 0, 0, 0}, {100, 255, 100, 7}});
    const ColorMapRecord tenToEleven = Map({{2, 10, 0, 0}, {100, 11, 0, 0}});
    // Shows that the step is rounded and not the sum: 0.5 rounds to 0 and 11 + 0 is 11, while 11.5
    // would round to the even 12.
    const ColorMapRecord elevenToTwelve = Map({{2, 11, 0, 0}, {100, 12, 0, 0}});
    const ColorMapRecord tenToFive = Map({{2, 10, 0, 0}, {100, 5, 0, 0}});
    // Entries at 0, 1, 25 and 60 %. At t 0.001 a mix would give red 10 + 100 x 0.1 = 20, but up to
    // there the first colour stands; at 0.0011 red is 10 + 100 x 0.11 = 21.
    const ColorMapRecord fourStops = Map({{4, 10, 20, 30}, {1, 110, 20, 30}, {25, 7, 8, 9}, {60, 200, 100, 50}});
    // The second stop lies beyond the count of 1 and must not be mixed in.
    const ColorMapRecord single = Map({{1, 40, 50, 60}, {100, 255, 255, 255}});
    const ColorMapRecord lastTwoApart = Map({{3, 0, 0, 0}, {99, 100, 0, 0}, {100, 200, 0, 0}});
    struct Case {
        const char* name;
        const ColorMapRecord& map;
        double t;
        int r, g, b;
    };
    const Case cases[] = {
        // 127.5 and 3.5 round to 128 and 4; 0.5 rounds to 0, 1.5 to 2 and -2.5 to -2.
        {"half way, halves to even", blackToOrange, 0.5, 128, 50, 4},
        {"half step to the even 0", tenToEleven, 0.5, 10, 0, 0},
        {"half step to the even 0 again", elevenToTwelve, 0.5, 11, 0, 0},
        {"negative half step", tenToFive, 0.5, 8, 0, 0},
        {"t 0", fourStops, 0, 10, 20, 30},
        {"negative t", fourStops, -3, 10, 20, 30},
        {"t 0.001", fourStops, 0.001, 10, 20, 30},
        {"t 0.0011 mixes the first two", fourStops, 0.0011, 21, 20, 30},
        {"at an entry", fourStops, 25 * 0.01, 7, 8, 9},
        {"past the last entry at 60", fourStops, 0.6, 200, 100, 50},
        {"beyond the last entry", fourStops, 0.8, 200, 100, 50},
        {"t 0.999", fourStops, 0.999, 200, 100, 50},
        {"t above 1", fourStops, 1.7, 200, 100, 50},
        {"t 7", fourStops, 7, 200, 100, 50},
        {"t 1", fourStops, 1, 200, 100, 50},
        {"one entry", single, 0.4, 40, 50, 60},
        {"one entry, last end", single, 1, 40, 50, 60},
        {"first end of the orange map", blackToOrange, 0.001, 0, 0, 0},
        {"last end of the orange map", blackToOrange, 0.999, 255, 100, 7},
        // 0.999 lies nine tenths of the way from 99 % to 100 %, yet it is the last end.
        {"t 0.999 between entries at 99 and 100 %", lastTwoApart, 0.999, 200, 0, 0},
        {"t 0.998 between entries at 99 and 100 %", lastTwoApart, 0.998, 180, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects a 1, so a channel that the lookup left unwritten would show up as a
        // failure.
        std::uint8_t r = 1, g = 1, b = 1;
        ColorMapLookup(c.map, c.t, r, g, b);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
    }
}

TEST(ColorMapLookup, DamagedCountsReadOnlyTheRecord) {
    // Thirty stops 3 % apart after the first; a count byte of 200 is read as 30.
    ColorMapRecord many{};
    many.Entries[0] = {200, 1, 2, 3};
    for (int k = 1; k < 30; ++k)
        many.Entries[k] = {static_cast<std::uint8_t>(3 * k), static_cast<std::uint8_t>(k), 0, 0};
    std::uint8_t r, g, b;
    // The last of the 30 positions is 87 %, so 0.95 lies past it and takes the colour at index 29.
    ColorMapLookup(many, 0.95, r, g, b);
    EXPECT_EQ(r, 29);
    ColorMapLookup(many, 1, r, g, b);
    EXPECT_EQ(r, 29);
    ColorMapLookup(many, 0.06, r, g, b);  // at the second stop
    EXPECT_EQ(r, 2);

    // A count of 0 is read as a single colour.
    ColorMapRecord none = Map({{0, 9, 8, 7}, {50, 255, 255, 255}});
    // 0.3 would fall between the first entry and the stored stop at 50 %; 0.999 asks for the last
    // entry, which here has to be the first.
    for (double t : {0.3, 0.999}) {
        ColorMapLookup(none, t, r, g, b);
        EXPECT_EQ(r, 9);
        EXPECT_EQ(b, 7);
    }
}

// Seeded maps of 2..30 entries at ascending positions: every result lies between the colours of
// the two entries around t, and at a stored position it is that entry's colour.
TEST(ColorMapLookup, ResultsLieBetweenTheNeighbouringEntries) {
    // The fixed seed repeats the same maps with the same standard library; how std::shuffle uses
    // the generator is left open by the standard, so another library may build others.
    std::mt19937 random(20261215);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 2 + static_cast<int>(random() % 29);
        ColorMapRecord m{};
        std::vector<int> positions(1, 0);
        // Distinct ascending positions 1..100 for entries 2..n.
        std::vector<int> pool(100);
        // Shuffling 1..100, keeping n - 1 and sorting them gives distinct positions, so no two
        // entries enclose a gap of zero width.
        for (int p = 0; p < 100; ++p) pool[p] = p + 1;
        std::shuffle(pool.begin(), pool.end(), random);
        pool.resize(n - 1);
        std::sort(pool.begin(), pool.end());
        for (int p : pool) positions.push_back(p);
        for (int k = 0; k < n; ++k) {
            m.Entries[k] = {static_cast<std::uint8_t>(k == 0 ? n : positions[k]),
                            static_cast<std::uint8_t>(random() % 256), static_cast<std::uint8_t>(random() % 256),
                            static_cast<std::uint8_t>(random() % 256)};
        }
        const auto channel = [&](int k, int c) {
            const auto& e = m.Entries[k];
            return c == 0 ? e.Red : c == 1 ? e.Green : e.Blue;
        };
        for (int step = 0; step < 40; ++step) {
            // Runs from 0.002 to just under 0.998, clear of the ends at 0.001 and 0.999, where the
            // lookup doesn't mix.
            const double t = 0.002 + (0.996 * (random() % 10000)) / 10000;
            // Ends at the first stop at or above t: with positions 0, 20 and 60, t 0.3 gives index
            // 2, while t 0.7 gives 3 = n, past the last stop.
            int upper = 1;
            while (upper < n && positions[upper] * 0.01 < t) ++upper;
            std::uint8_t rgb[3];
            ColorMapLookup(m, t, rgb[0], rgb[1], rgb[2]);
            for (int c = 0; c < 3; ++c) {
                const int a = channel(upper - 1, c);
                // Past the last stop both bounds are the last entry's colour, so the result must
                // equal it.
                const int b = upper < n ? channel(upper, c) : a;
                EXPECT_GE(rgb[c], std::min(a, b)) << "trial " << trial << " t " << t;
                EXPECT_LE(rgb[c], std::max(a, b)) << "trial " << trial << " t " << t;
            }
        }
        for (int k = 1; k < n; ++k) {
            if (positions[k] >= 100) continue;  // 1 lies beyond the last end
            std::uint8_t r, g, b;
            ColorMapLookup(m, positions[k] * 0.01, r, g, b);
            EXPECT_EQ(r, channel(k, 0)) << "trial " << trial << " entry " << k;
            EXPECT_EQ(g, channel(k, 1));
            EXPECT_EQ(b, channel(k, 2));
        }
    }
}

// The fixed maps of the lens effects, entry by entry.
TEST(ColorMapLookup, FixedMaps) {
    FillBuiltinColorMaps();
    struct Case {
        const char* name;
        const ColorMapRecord& map;
        std::vector<std::array<int, 4>> entries;  // position (the count for entry 1), red, green, blue
    };
    const Case cases[] = {
        {"flare 1", FlareColorMap1, {{0, 51, 51, 51}, {50, 102, 102, 102}, {90, 255, 255, 255}, {100, 0, 0, 0}}},
        {"flare 2",
         FlareColorMap2,
         {{0, 255, 255, 255},
          {10, 255, 255, 255},
          {25, 195, 195, 195},
          {45, 77, 77, 77},
          {64, 51, 51, 51},
          {100, 0, 0, 0}}},
        {"flare 3",
         FlareColorMap3,
         {{0, 32, 32, 32},
          {76, 64, 64, 64},
          {82, 48, 48, 255},
          {86, 48, 255, 48},
          {90, 255, 255, 48},
          {94, 255, 48, 48},
          {100, 0, 0, 0}}},
        {"halo",
         HaloColorMap,
         {{0, 255, 255, 255},
          {20, 48, 48, 255},
          {40, 48, 255, 48},
          {60, 255, 255, 48},
          {80, 255, 48, 48},
          {100, 0, 0, 0}}},
        {"ring",
         RingColorMap,
         {{0, 0, 0, 0}, {20, 0, 0, 255}, {40, 0, 255, 0}, {60, 255, 255, 0}, {80, 255, 0, 0}, {100, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.map.Entries[0].Position, c.entries.size());
        for (std::size_t k = 0; k < c.entries.size(); ++k) {
            const auto& e = c.map.Entries[k];
            // Entry 1's position byte is the count, already compared with the list's length, so
            // the 0 in the first row of the table is left out here.
            if (k > 0) EXPECT_EQ(e.Position, c.entries[k][0]) << k;
            EXPECT_EQ(e.Red, c.entries[k][1]) << k;
            EXPECT_EQ(e.Green, c.entries[k][2]) << k;
            EXPECT_EQ(e.Blue, c.entries[k][3]) << k;
        }
    }
}

}  // namespace
