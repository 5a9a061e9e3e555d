#pragma once
// The program's own generator: a linear congruential generator with fixed constants, so its
// sequences repeat exactly. Callers that need a sequence of their own keep a copy of the state
// and load it into RandomState around their draws.
#include <cstdint>

inline constexpr std::int32_t RandomModulus = 1771875;
// The state x, 0..RandomModulus - 1.
inline std::int32_t RandomState = 0;

// x = (x 2416 + 374441) mod 1771875; returns x / 1771875, in 0..1 with 1 excluded.
double NextRandom();
