#include "render/program_random.h"

#include <memory>
#include <utility>

#include "animation/animation_settings.h"
#include "model/seeded_random.h"

namespace {

// The product and sum reach 4,281,222,025, beyond 31 bits.
double Step(std::int32_t& state) {
    const std::int64_t x = (static_cast<std::int64_t>(state) * 2416 + 374441) % RandomModulus;
    state = static_cast<std::int32_t>(x);
    return static_cast<double>(x) / RandomModulus;
}

// This thread's row stream, made at its first row; while RowRandomStarted it is never none.
thread_local std::unique_ptr<SeedableRandom> RowRandom;
thread_local bool RowRandomStarted = false;

}  // namespace

double NextRandom() { return Step(RandomState); }

double NextParticleRandom(int s) { return Step(ParticleSeed[static_cast<std::size_t>(s)]); }

void StartRowRandom(int row) {
    // Spread the row numbers over the seeds, so that neighbouring rows start far apart.
    if (!RowRandom) RowRandom = std::make_unique<SeedableRandom>();
    RowRandom->Seed(static_cast<std::int32_t>(static_cast<std::uint32_t>(row) * 2654435761u + 12345u));
    RowRandomStarted = true;
}

void EndRowRandom() { RowRandomStarted = false; }

void SwapRowRandom(RowRandomPlace& place) {
    std::swap(RowRandom, place.stream);
    std::swap(RowRandomStarted, place.started);
}

std::uint32_t LuminousPointBelow(std::uint32_t n) { return RowRandomStarted ? RowRandom->Below(n) : RandomBelow(n); }
