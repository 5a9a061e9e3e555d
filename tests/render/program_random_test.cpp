// The program's fixed generator, its per-particle-system states, and the angle difference.
#include <gtest/gtest.h>

#include "animation/animation_settings.h"
#include "render/angle_difference.h"
#include "render/program_random.h"

namespace {

// Each draw steps RandomState first and returns the new state divided by 1771875, so the seed
// itself is never returned. From 12345 the product and addend give 30199961, and taking off 17 x
// 1771875 leaves 78086.
TEST(ProgramRandomTest, AFixedRunFromASeed) {
    // (x 2416 + 374441) mod 1771875 from 12345, worked out by hand.
    const std::int32_t states[5] = {78086, 1211467, 141213, 1345049, 394075};
    RandomState = 12345;
    for (std::int32_t s : states) {
        EXPECT_DOUBLE_EQ(NextRandom(), s / 1771875.0);
        EXPECT_EQ(RandomState, s);
    }
}

TEST(ProgramRandomTest, ParticleSystemsDrawFromTheirOwnStates) {
    ParticleSeed.assign(100, 0);
    RandomState = 777;
    ParticleSeed[3] = 12345;
    ParticleSeed[4] = 0;
    EXPECT_DOUBLE_EQ(NextParticleRandom(3), 78086 / 1771875.0);
    EXPECT_DOUBLE_EQ(NextParticleRandom(3), 1211467 / 1771875.0);
    // From state 0 only the addend is left, so zero is a usable seed.
    EXPECT_DOUBLE_EQ(NextParticleRandom(4), 374441 / 1771875.0);
    EXPECT_EQ(ParticleSeed[3], 1211467);
    EXPECT_EQ(ParticleSeed[4], 374441);
    // Particle draws must leave the shared state alone.
    EXPECT_EQ(RandomState, 777);
    // The largest state stays exact in the particle states too.
    ParticleSeed[99] = 1771874;
    // The product here is about 4.28 billion, beyond a signed 32-bit integer. The state is one
    // below the modulus, so the result is 374441 - 2416.
    EXPECT_DOUBLE_EQ(NextParticleRandom(99), 372025 / 1771875.0);
}

TEST(AngleDifferenceTest, FoldsIntoAHalfTurnEachWay) {
    struct Case {
        double a, b, d;
    };
    // Both ends of the range occur: 180 - 0 stays 180 and 0 - 180 stays -180.
    const Case cases[] = {{10, 350, 20},  {350, 10, -20}, {180, 0, 180},   {0, 180, -180},
                          {-90, 90, 180}, {-10, 10, -20}, {90, -90, -180}, {30, 20, 10},
                          {359, 0, -1},   {0, 359, 1},    {-180, 180, 0},  {270, 0, -90}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(AngleDifference(c.a, c.b), c.d) << c.a << " - " << c.b;
}

}  // namespace
