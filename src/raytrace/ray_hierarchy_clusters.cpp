// Sorting a mesh's facets along a Morton curve and cutting them into the runs that become the
// leaves of its hierarchy (see ray_hierarchy_clusters.h).
#include "raytrace/ray_hierarchy_clusters.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr int CodeBits = 30, PassBits = 10;

// The ten bits of q spread to every third place, looked up.
constexpr std::array<std::uint32_t, 1024> SpreadBits = [] {
    std::array<std::uint32_t, 1024> table{};
    for (std::uint32_t q = 0; q < 1024; ++q)
        for (int b = 0; b < 10; ++b) table[q] |= (q >> b & 1u) << (3 * b);
    return table;
}();

std::uint32_t CodeOf(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }

void Cut(const std::uint64_t* keys, std::int32_t begin, std::int32_t end, std::vector<std::int32_t>& starts) {
    if (end - begin <= RunFacets) {
        starts.push_back(begin);
        return;
    }
    const std::uint32_t first = CodeOf(keys[begin]), differ = first ^ CodeOf(keys[end - 1]);
    std::int32_t middle = begin + (end - begin) / 2;
    if (differ != 0) {
        const std::uint32_t bit = std::uint32_t{1} << (31 - std::countl_zero(differ));
        middle = static_cast<std::int32_t>(
            std::partition_point(keys + begin, keys + end, [bit](std::uint64_t k) { return (CodeOf(k) & bit) == 0; }) -
            keys);
    }
    Cut(keys, begin, middle, starts);
    Cut(keys, middle, end, starts);
}

}  // namespace

MortonScale MortonScaleOver(const float lo[3], const float hi[3]) {
    MortonScale s;
    double extent = 0;
    for (int a = 0; a < 3; ++a) {
        s.lo[a] = lo[a];
        extent = std::max(extent, double(hi[a]) - lo[a]);
    }
    const double scale = extent > 0 && extent < 1e308 ? 1024 / extent : 0;
    for (double& c : s.scale) c = scale;
    return s;
}

std::uint32_t MortonCode(const MortonScale& s, const float centre[3]) {
    std::uint32_t code = 0;
    for (int a = 0; a < 3; ++a) {
        const double x = (centre[a] - s.lo[a]) * s.scale[a];
        const std::uint32_t q = x > 0 ? static_cast<std::uint32_t>(std::min(x, 1023.0)) : 0;
        code |= SpreadBits[q] << a;
    }
    return code;
}

void SortAlongCurve(std::uint64_t* keys, std::uint64_t* scratch, std::int32_t count) {
    constexpr std::size_t Buckets = std::size_t{1} << PassBits;
    std::uint64_t* from = keys;
    std::uint64_t* to = scratch;
    for (int shift = 32; shift < 32 + CodeBits; shift += PassBits) {
        std::array<std::int32_t, Buckets> place{};
        for (std::int32_t i = 0; i < count; ++i) ++place[from[i] >> shift & (Buckets - 1)];
        std::int32_t sum = 0;
        for (std::int32_t& p : place) {
            const std::int32_t n = p;
            p = sum, sum += n;
        }
        for (std::int32_t i = 0; i < count; ++i) to[place[from[i] >> shift & (Buckets - 1)]++] = from[i];
        std::swap(from, to);
    }
    if (from != keys) std::memcpy(keys, from, static_cast<std::size_t>(count) * sizeof *keys);
}

void CutIntoRuns(const std::uint64_t* keys, std::int32_t count, std::vector<std::int32_t>& starts) {
    starts.clear();
    if (count > 0) Cut(keys, 0, count, starts);
    starts.push_back(count);
}
