#pragma once
// The leaves of a hierarchy, found before the tree above them: the facets sorted along a Morton
// curve through their box centres and cut, at the curve's coarsest steps first, into runs of at
// most RunFacets facets. Each run becomes one leaf, and the surface-area build then cuts runs
// rather than facets, which makes its passes over a node a fraction as long; the runs are also
// gathered into chunks of up to ChunkFacets facets, which the top of the tree cuts whole.
//
// The Morton code of a centre c: each coordinate taken to q = floor(1024 (c - lo) / e) within
// the centres' bounds lo .. hi, e the largest of the three spreads hi - lo (the same cells on
// every axis, so that a thin mesh is not cut across its thickness first), clamped to 0 .. 1023
// (0 for a value that is no number, or when no axis spreads); then the ten bits of the three q
// interleaved, x in the lowest place: code = sum over bits b of x_b 2^(3b) + y_b 2^(3b + 1) +
// z_b 2^(3b + 2).
//
// The cutting: a run of more than RunFacets facets parts where the highest bit in which its first
// and last codes differ turns from 0 to 1 (a run of one code parts in the middle by count), and
// each part is cut the same way, the first before the second. The first step of ChunkFacets
// facets or fewer on each way down starts a chunk: its runs lie in one cell of the curve (or
// share one code).
//
// The sort places the keys by the highest ten bits of their codes and then sorts each of those
// 1,024 buckets by the lower twenty on its own, within the caches. On a team each run of the keys
// is placed within its own stretch first and the buckets are gathered from the runs in groups,
// which then sort them; the cutting's stretches below its first steps are each cut by one
// thread; both give what one thread gives, key for key.
#include <immintrin.h>

#include <array>
#include <cstdint>
#include <vector>

class HierarchyTeam;

constexpr int RunFacets = 4;
// The cutting's first step of this many facets or fewer starts a chunk, a stretch of neighbouring
// runs that the top of the tree is cut by whole.
constexpr int ChunkFacets = 64;

// Where centres within [lo, hi] per axis lie on the curve.
struct MortonScale {
    double lo[3] = {0, 0, 0}, scale[3] = {0, 0, 0};  // scale = 1024 / e on each axis, or 0
};
MortonScale MortonScaleOver(const float lo[3], const float hi[3]);

// The ten bits of q spread to every third place, looked up.
inline constexpr std::array<std::uint32_t, 1024> SpreadBits = [] {
    std::array<std::uint32_t, 1024> table{};
    for (std::uint32_t q = 0; q < 1024; ++q)
        for (int b = 0; b < 10; ++b) table[q] |= (q >> b & 1u) << (3 * b);
    return table;
}();

// The code of a centre, worked for x and y side by side in double lanes and for z in another.
// Each coordinate's (c - lo) scale is taken to 0 when it is not above 0 (or no number) and to
// 1023 above that, then cut to a whole number.
inline std::uint32_t MortonCode(const MortonScale& s, const float centre[3]) {
    const __m128d zero = _mm_setzero_pd(), top = _mm_set1_pd(1023.0);
    const __m128d xy = _mm_mul_pd(_mm_sub_pd(_mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(centre)))),
                                             _mm_loadu_pd(s.lo)),
                                  _mm_loadu_pd(s.scale));
    const __m128d z = _mm_mul_sd(_mm_sub_sd(_mm_set_sd(centre[2]), _mm_load_sd(s.lo + 2)), _mm_load_sd(s.scale + 2));
    const __m128i qxy = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(xy, zero), top));
    const __m128i qz = _mm_cvttpd_epi32(_mm_min_sd(_mm_max_sd(z, zero), top));
    return SpreadBits[static_cast<std::uint32_t>(_mm_cvtsi128_si32(qxy))] |
           SpreadBits[static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(qxy, 1)))] << 1 |
           SpreadBits[static_cast<std::uint32_t>(_mm_cvtsi128_si32(qz))] << 2;
}

// A facet on the curve: its code in the high half, its offset in the mesh in the low half.
inline std::uint64_t CurveKey(std::uint32_t code, std::int32_t offset) {
    return std::uint64_t{code} << 32 | static_cast<std::uint32_t>(offset);
}
inline std::int32_t KeyOffset(std::uint64_t key) { return static_cast<std::int32_t>(key & 0xffffffffu); }

// keys[0 .. count - 1] sorted by code, those of one code in the order given, in keys or in scratch
// (which holds count): gives the one that holds them.
std::uint64_t* SortAlongCurve(std::uint64_t* keys, std::uint64_t* scratch, std::int32_t count, HierarchyTeam& team);

// The runs of sorted keys[0 .. count - 1]: run k is keys[starts[k] .. starts[k + 1]), and starts
// ends with count. With `chunks`, chunk c is runs chunks[c] .. chunks[c + 1] - 1, and chunks ends
// with the number of runs.
void CutIntoRuns(const std::uint64_t* keys, std::int32_t count, std::vector<std::int32_t>& starts, HierarchyTeam& team,
                 std::vector<std::int32_t>* chunks = nullptr);
