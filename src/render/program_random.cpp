#include "render/program_random.h"

double NextRandom() {
    // The product and sum reach 4,281,222,025, beyond 31 bits.
    const std::int64_t x = (static_cast<std::int64_t>(RandomState) * 2416 + 374441) % RandomModulus;
    RandomState = static_cast<std::int32_t>(x);
    return static_cast<double>(x) / RandomModulus;
}
