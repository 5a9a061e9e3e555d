#pragma once
// The leaves of a hierarchy, found before the tree above them: the facets sorted along a Morton
// curve through their box centres and cut, at the curve's coarsest steps first, into runs of at
// most RunFacets facets. Each run becomes one leaf, and the surface-area build then cuts runs
// rather than facets, which makes its passes over a node a fraction as long.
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
// each part is cut the same way, the first before the second.
//
// On a team the sort and the cutting work in pieces, each sort pass counted and placed in runs of
// the keys and the cutting's stretches below its first steps each cut by one thread; both give
// what one thread gives, key for key.
#include <cstdint>
#include <vector>

class HierarchyTeam;

constexpr int RunFacets = 4;

// Where centres within [lo, hi] per axis lie on the curve.
struct MortonScale {
    double lo[3] = {0, 0, 0}, scale[3] = {0, 0, 0};  // scale = 1024 / e on each axis, or 0
};
MortonScale MortonScaleOver(const float lo[3], const float hi[3]);
std::uint32_t MortonCode(const MortonScale& s, const float centre[3]);

// A facet on the curve: its code in the high half, its offset in the mesh in the low half.
inline std::uint64_t CurveKey(std::uint32_t code, std::int32_t offset) {
    return std::uint64_t{code} << 32 | static_cast<std::uint32_t>(offset);
}
inline std::int32_t KeyOffset(std::uint64_t key) { return static_cast<std::int32_t>(key & 0xffffffffu); }

// keys[0 .. count - 1] sorted by code, those of one code in the order given, in keys or in scratch
// (which holds count): gives the one that holds them.
std::uint64_t* SortAlongCurve(std::uint64_t* keys, std::uint64_t* scratch, std::int32_t count, HierarchyTeam& team);

// The runs of sorted keys[0 .. count - 1]: run k is keys[starts[k] .. starts[k + 1]), and starts
// ends with count.
void CutIntoRuns(const std::uint64_t* keys, std::int32_t count, std::vector<std::int32_t>& starts, HierarchyTeam& team);
