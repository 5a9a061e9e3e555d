/*
 * Checks random numbers for exact values and ranges, through separate generators and the shared
 * one behind SeedRandom and RandomUnit, and then the corner offsets of the vector noise. Equally
 * seeded generators stay in step only while they consume equally many outputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "model/builtin_tables.h"
#include "model/seeded_random.h"

namespace {

TEST(SeedableRandom, IsTheStandardMersenneTwister) {
    // The C++ standard fixes the 10000th output of the default seed 5489.
    SeedableRandom r(5489);
    // Skips 9999 outputs, which requires Unit to consume one per call. A 32-bit value over 2^32 is
    // exact in a double, so equality can be tested.
    for (int i = 1; i < 10000; ++i) r.Unit();
    EXPECT_EQ(r.Unit(), 4123659995.0 / 4294967296.0);
}

TEST(SeedableRandom, ASeedRepeatsItsSequence) {
    SeedableRandom a(99), b(7);
    b.Seed(99);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.Unit(), b.Unit());
    SeedRandom(33);
    SeedableRandom c(33);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(RandomUnit(), c.Unit());
    SeedRandom(-5);  // a negative seed is a seed like any other
    const double first = RandomUnit();
    SeedRandom(-5);
    EXPECT_EQ(RandomUnit(), first);
}

TEST(SeedableRandom, IntegersBelowAnyBound) {
    for (std::uint32_t n : {1u, 2u, 6u, 1000u, 3000000000u}) {
        SCOPED_TRACE(n);
        SeedableRandom r(12);
        std::set<std::uint32_t> seen;
        for (int i = 0; i < 600; ++i) {
            const std::uint32_t v = r.Below(n);
            ASSERT_LT(v, n);
            seen.insert(v);
        }
        // 600 draws can't cover the larger bounds, so full coverage is asked of the small ones
        // only.
        if (n <= 6) {
            EXPECT_EQ(seen.size(), n);
        }
    }
}

TEST(SeedableRandom, PowersOfTwoTakeTheLowBitsOfOneOutput) {
    // The start-up permutations and lattice are drawn this way; they must not change.
    for (std::uint32_t n : {256u, 1024u}) {
        SeedableRandom a(99), b(99);
        for (int i = 0; i < 100; ++i) {
            // Scaling by 2^32 recovers the raw output exactly. The mask n - 1 keeps its low bits:
            // for 256, a raw 1000 gives 232.
            const auto raw = static_cast<std::uint64_t>(b.Unit() * 4294967296.0);
            EXPECT_EQ(a.Below(n), raw & (n - 1));
        }
    }
}

// Bits 0, 1 and 2 of the corner number are x, y and z. Channels 0 to 2 add one step along their
// axis and channel 3 adds none, so channel 0 at corner 5 gives (2, 0, 1).
TEST(VectorNoiseCornerOffsets, CornersAndTheirNeighbours) {
    BuildNoiseLattice();
    struct Case {
        int channel, corner, x, y, z;
    };
    // Corner 5 = 4 + 1 is (1, 0, 1); corner 2 is (0, 1, 0); corner 7 is (1, 1, 1).
    for (const Case& c : {Case{3, 5, 1, 0, 1}, Case{0, 5, 2, 0, 1}, Case{1, 5, 1, 1, 1}, Case{2, 5, 1, 0, 2},
                          Case{3, 0, 0, 0, 0}, Case{1, 0, 0, 1, 0}, Case{3, 2, 0, 1, 0}, Case{1, 2, 0, 2, 0},
                          Case{2, 7, 1, 1, 2}, Case{0, 6, 2, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " corner " << c.corner);
        EXPECT_EQ(VectorNoiseCornerOffsets(c.channel, c.corner, 0), c.x);
        EXPECT_EQ(VectorNoiseCornerOffsets(c.channel, c.corner, 1), c.y);
        EXPECT_EQ(VectorNoiseCornerOffsets(c.channel, c.corner, 2), c.z);
    }
}

}  // namespace
