#include "render/program_random.h"

#include "animation/animation_settings.h"

namespace {

// The product and sum reach 4,281,222,025, beyond 31 bits.
double Step(std::int32_t& state) {
    const std::int64_t x = (static_cast<std::int64_t>(state) * 2416 + 374441) % RandomModulus;
    state = static_cast<std::int32_t>(x);
    return static_cast<double>(x) / RandomModulus;
}

}  // namespace

double NextRandom() { return Step(RandomState); }

double NextParticleRandom(int s) { return Step(ParticleSeed[static_cast<std::size_t>(s)]); }
