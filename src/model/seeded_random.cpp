#include "model/seeded_random.h"

std::uint32_t SeedableRandom::Below(std::uint32_t n) {
    if (n <= 1) return 0;
    // Outputs at or above the largest multiple of n below 2^32 are drawn again,
    // so that no remainder is favoured; for a power of two nothing is rejected.
    const std::uint64_t span = std::uint64_t{1} << 32;
    const std::uint64_t limit = span - span % n;
    std::uint64_t v;
    do {
        v = gen_();
    } while (v >= limit);
    return static_cast<std::uint32_t>(v % n);
}

void SeedRandom(std::int32_t seed) { SharedRandom.Seed(seed); }

double RandomUnit() { return SharedRandom.Unit(); }

std::uint32_t RandomBelow(std::uint32_t n) { return SharedRandom.Below(n); }
