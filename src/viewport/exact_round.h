#pragma once
// Rounding of quotients of screen integers, exact however far apart the integers lie: the
// clipping routines interpolate in 128-bit products and round half to even.
#include <cstdint>

__extension__ typedef __int128 WideInt;

// num / den rounded to the nearest integer, halves to the even neighbour, limited to the 64-bit
// range; den must not be 0.
inline std::int64_t RoundQuotient(WideInt num, WideInt den) {
    if (den < 0) num = -num, den = -den;
    WideInt q = num / den, r = num % den;
    if (r < 0) q -= 1, r += den;  // floor
    if (2 * r > den || (2 * r == den && (q & 1) != 0)) q += 1;
    const WideInt lim = INT64_MAX;
    if (q > lim) return INT64_MAX;
    if (q < -lim) return -INT64_MAX;
    return static_cast<std::int64_t>(q);
}
