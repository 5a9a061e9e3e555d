/*
 * Checks how a colour map turns a parameter t into bytes of red, green and blue. A map is built
 * from a short list of stops, looked up at chosen t, and compared channel by channel. Stop
 * positions are percentages of t, but the first stop lies at 0 and its position byte carries the
 * number of entries instead. A second test gives that byte values outside the usable range.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "materials/color_map.h"

namespace {

struct Stop {
    int position, r, g, b;  // position: the entry count for the first stop
};

// The record starts zeroed, so entries past the list stay 0; the count byte is not derived from
// the list, and the caller must set it in the first stop.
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
    // Tells apart two ways of rounding: the step 0.5 rounds to 0 and leaves 11, whereas rounding
    // the sum 11.5 to even would give 12.
    const ColorMapRecord elevenToTwelve = Map({{2, 11, 0, 0}, {100, 12, 0, 0}});
    const ColorMapRecord tenToFive = Map({{2, 10, 0, 0}, {100, 5, 0, 0}});
    const ColorMapRecord fourStops = Map({{4, 10, 20, 30}, {1, 110, 20, 30}, {25, 7, 8, 9}, {60, 200, 100, 50}});
    // With a count of 1 the white entry must be ignored; mixing it in at t 0.4 would give red 40 +
    // 0.4 x 215 = 126.
    const ColorMapRecord single = Map({{1, 40, 50, 60}, {100, 255, 255, 255}});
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
        {"one entry", single, 0.4, 40, 50, 60},
        {"one entry, last end", single, 1, 40, 50, 60},
        {"first end of the orange map", blackToOrange, 0.001, 0, 0, 0},
        {"last end of the orange map", blackToOrange, 0.999, 255, 100, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects a 1, so a channel left unwritten fails.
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
    for (int k = 1; k < 30; ++k) many.Entries[k] = {static_cast<std::uint8_t>(3 * k), static_cast<std::uint8_t>(k), 0, 0};
    std::uint8_t r, g, b;
    // The last stop lies at 3 x 29 = 87 %, so 95 % is already beyond it.
    ColorMapLookup(many, 0.95, r, g, b);
    EXPECT_EQ(r, 29);
    ColorMapLookup(many, 1, r, g, b);
    EXPECT_EQ(r, 29);
    ColorMapLookup(many, 0.06, r, g, b);  // at the second stop
    EXPECT_EQ(r, 2);

    // A count of 0 is read as a single colour.
    ColorMapRecord none = Map({{0, 9, 8, 7}, {50, 255, 255, 255}});
    for (double t : {0.3, 0.999}) {
        ColorMapLookup(none, t, r, g, b);
        EXPECT_EQ(r, 9);
        EXPECT_EQ(b, 7);
    }
}

}  // namespace
