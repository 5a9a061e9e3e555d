#pragma once
// The program's seedable random generator: wherever a result must repeat (noise
// tables, cloud tables, per-object noise, star fields, flare spots, photon
// emission, landscapes) it is reseeded with a fixed seed or one from the scene.
// It is a Mersenne twister, whose output the C++ standard fixes, so the same
// seed gives the same sequence on every machine and in every run.
#include <cstdint>
#include <random>

class SeedableRandom {
public:
    SeedableRandom() : gen_(0) {}
    explicit SeedableRandom(std::int32_t seed) { Seed(seed); }

    // Restarts the sequence; a negative seed is taken as its 32-bit pattern.
    void Seed(std::int32_t seed) { gen_.seed(static_cast<std::uint32_t>(seed)); }
    // A real in 0..1, 1 excluded: the next 32-bit output / 2^32.
    double Unit() { return static_cast<double>(gen_()) / 4294967296.0; }
    // An integer 0..n - 1 (n >= 1), every value equally likely. For a power of
    // two this is the low bits of one output.
    std::uint32_t Below(std::uint32_t n);

private:
    std::mt19937 gen_;
};

// The one generator that the rendering passes reseed (`SeedRandom`) before they
// draw their tables.
inline SeedableRandom SharedRandom;

void SeedRandom(std::int32_t seed);
// A real in 0..1 (1 excluded) from the shared generator.
double RandomUnit();
// An integer 0..n - 1 from the shared generator.
std::uint32_t RandomBelow(std::uint32_t n);
