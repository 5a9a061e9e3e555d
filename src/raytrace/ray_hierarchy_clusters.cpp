// Sorting a mesh's facets along a Morton curve and cutting them into the runs that become the
// leaves of its hierarchy (see ray_hierarchy_clusters.h).
#include "raytrace/ray_hierarchy_clusters.h"

#include "raytrace/ray_hierarchy_team.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace {

constexpr int CodeBits = 30, PassBits = 10;

std::uint32_t CodeOf(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }

// Where keys[begin .. end) (more than RunFacets) part.
std::int32_t Middle(const std::uint64_t* keys, std::int32_t begin, std::int32_t end) {
    const std::uint32_t differ = CodeOf(keys[begin]) ^ CodeOf(keys[end - 1]);
    if (differ == 0) return begin + (end - begin) / 2;
    const std::uint32_t bit = std::uint32_t{1} << (31 - std::countl_zero(differ));
    return static_cast<std::int32_t>(
        std::partition_point(keys + begin, keys + end, [bit](std::uint64_t k) { return (CodeOf(k) & bit) == 0; }) -
        keys);
}

// The runs and chunks found by a cutting: where each starts, as a key for a run and as a run
// for a chunk.
struct Found {
    std::vector<std::int32_t>& runs;
    std::vector<std::int32_t>* chunks;
};

// Cuts keys[begin .. end) into runs; `inChunk` tells whether a step above was a chunk's.
void Cut(const std::uint64_t* keys, std::int32_t begin, std::int32_t end, Found& found, bool inChunk) {
    if (!inChunk && end - begin <= ChunkFacets) {
        if (found.chunks) found.chunks->push_back(static_cast<std::int32_t>(found.runs.size()));
        inChunk = true;
    }
    if (end - begin <= RunFacets) {
        found.runs.push_back(begin);
        return;
    }
    const std::int32_t middle = Middle(keys, begin, end);
    Cut(keys, begin, middle, found, inChunk);
    Cut(keys, middle, end, found, inChunk);
}

// A stretch of keys cut by one thread: whether a step above it was a chunk's, and whether it is
// the first of that chunk.
struct Stretch {
    std::int32_t begin, end;
    bool inChunk, startsChunk;
};

// The first steps of the cutting, down to stretches of `grain` keys or fewer, listed in order.
void Stretches(const std::uint64_t* keys, std::int32_t begin, std::int32_t end, std::int32_t grain, bool inChunk,
               bool startsChunk, std::vector<Stretch>& stretches) {
    if (!inChunk && end - begin <= ChunkFacets) inChunk = startsChunk = true;
    if (end - begin <= std::max(grain, RunFacets)) {
        stretches.push_back({begin, end, inChunk, startsChunk});
        return;
    }
    const std::int32_t middle = Middle(keys, begin, end);
    Stretches(keys, begin, middle, grain, inChunk, startsChunk, stretches);
    Stretches(keys, middle, end, grain, inChunk, false, stretches);
}

// A pass's digit of a key.
std::uint32_t Digit(std::uint64_t key, int shift) { return static_cast<std::uint32_t>(key >> shift) & ((1u << PassBits) - 1); }

// keys[0 .. count - 1] sorted by the lower 2 * PassBits bits of their codes in `Passes` passes of
// equal digits, those of equal bits in the order given, through temp and back (an even number of
// passes).
template <int Passes>
void SortLowBits(std::uint64_t* keys, std::uint64_t* temp, std::int32_t count) {
    static_assert(Passes % 2 == 0 && 2 * PassBits % Passes == 0);
    constexpr int Bits = 2 * PassBits / Passes, Buckets = 1 << Bits;
    const auto digit = [](std::uint64_t key, int p) {
        return static_cast<std::uint32_t>(key >> (32 + p * Bits)) & (Buckets - 1u);
    };
    std::array<std::array<std::int32_t, Buckets>, Passes> place{};
    for (std::int32_t i = 0; i < count; ++i)
        for (int p = 0; p < Passes; ++p) ++place[static_cast<std::size_t>(p)][digit(keys[i], p)];
    for (auto& counts : place) {
        std::int32_t sum = 0;
        for (std::int32_t& c : counts) sum += std::exchange(c, sum);
    }
    for (int p = 0; p < Passes; ++p) {
        std::uint64_t* from = p % 2 == 0 ? keys : temp;
        std::uint64_t* to = p % 2 == 0 ? temp : keys;
        auto& counts = place[static_cast<std::size_t>(p)];
        for (std::int32_t i = 0; i < count; ++i) to[counts[digit(from[i], p)]++] = from[i];
    }
}

// keys[0 .. count - 1] sorted by their two lower digits, those of equal digits in the order given,
// through temp and back: a few by insertion, up to some hundreds in four passes of five bits
// (whose tables of counts are quicker to set and sum), more in two passes of ten.
void SortBucket(std::uint64_t* keys, std::uint64_t* temp, std::int32_t count) {
    constexpr std::int32_t FewKeys = 48, SomeKeys = 320;
    if (count <= FewKeys) {
        for (std::int32_t i = 1; i < count; ++i) {
            const std::uint64_t key = keys[i];
            std::int32_t j = i;
            for (; j > 0 && CodeOf(keys[j - 1]) > CodeOf(key); --j) keys[j] = keys[j - 1];
            keys[j] = key;
        }
        return;
    }
    if (count < SomeKeys) return SortLowBits<4>(keys, temp, count);
    SortLowBits<2>(keys, temp, count);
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

std::uint64_t* SortAlongCurve(std::uint64_t* keys, std::uint64_t* scratch, std::int32_t count, HierarchyTeam& team) {
    constexpr int Buckets = 1 << PassBits;
    constexpr int Top = 32 + CodeBits - PassBits;  // the shift of the highest digit
    using Counts = std::array<std::int32_t, Buckets>;
    // First each run of keys counts its highest digits; on a team it also places its keys by
    // them within its own stretch of scratch, for the groups of buckets to gather (a run placing
    // its keys straight among those of the other runs shared most lines of memory with them,
    // each line written by two or three threads in turn).
    const EvenRuns runs = team.RunsOver(count);
    const bool alone = runs.pieces == 1;
    std::vector<Counts> place(static_cast<std::size_t>(runs.pieces)), within(alone ? 0 : place.size());
    team.Run(runs.pieces, [&](int k) {
        Counts& c = place[static_cast<std::size_t>(k)];
        c.fill(0);
        const auto begin = static_cast<std::int32_t>(runs.Cut(k)), end = static_cast<std::int32_t>(runs.Cut(k + 1));
        for (std::int32_t i = begin; i < end; ++i) ++c[Digit(keys[i], Top)];
        if (alone) return;
        Counts& at = within[static_cast<std::size_t>(k)];
        std::int32_t sum = begin;
        for (int d = 0; d < Buckets; ++d) at[static_cast<std::size_t>(d)] = sum, sum += c[static_cast<std::size_t>(d)];
        Counts next = at;
        for (std::int32_t i = begin; i < end; ++i) scratch[next[Digit(keys[i], Top)]++] = keys[i];
    });
    std::array<std::int32_t, Buckets + 1> bucketStart{};
    for (int d = 0; d < Buckets; ++d) {
        std::int32_t keysOf = 0;
        for (const Counts& c : place) keysOf += c[static_cast<std::size_t>(d)];
        bucketStart[static_cast<std::size_t>(d) + 1] = bucketStart[static_cast<std::size_t>(d)] + keysOf;
    }
    // The threads take groups of neighbouring buckets of nearly equal numbers of keys.
    std::vector<int> groups{0};
    for (int d = 1; d < Buckets; ++d)
        if (bucketStart[static_cast<std::size_t>(d)] >= runs.Cut(static_cast<int>(groups.size()))) groups.push_back(d);
    groups.push_back(Buckets);
    const int groupCount = static_cast<int>(groups.size()) - 1;
    // Each bucket, a stretch that fits the caches, is then sorted by its two lower digits on its
    // own, through the stretch of the other buffer and back.
    const auto sortGroups = [&](std::uint64_t* into, std::uint64_t* temp) {
        team.Run(groupCount, [&](int g) {
            for (int d = groups[static_cast<std::size_t>(g)]; d < groups[static_cast<std::size_t>(g) + 1]; ++d) {
                const std::int32_t begin = bucketStart[static_cast<std::size_t>(d)];
                SortBucket(into + begin, temp + begin, bucketStart[static_cast<std::size_t>(d) + 1] - begin);
            }
        });
    };
    if (alone) {
        // Alone: the keys placed by their highest digit straight into scratch.
        Counts& c = place[0];
        for (int d = 0; d < Buckets; ++d) c[static_cast<std::size_t>(d)] = bucketStart[static_cast<std::size_t>(d)];
        for (std::int32_t i = 0; i < count; ++i) scratch[c[Digit(keys[i], Top)]++] = keys[i];
        sortGroups(scratch, keys);
        return scratch;
    }
    // Each group of buckets gathers its keys from the runs in their order.
    team.Run(groupCount, [&](int g) {
        std::uint64_t* to = keys + bucketStart[static_cast<std::size_t>(groups[static_cast<std::size_t>(g)])];
        for (int d = groups[static_cast<std::size_t>(g)]; d < groups[static_cast<std::size_t>(g) + 1]; ++d)
            for (int k = 0; k < runs.pieces; ++k) {
                const std::uint64_t* from = scratch + within[static_cast<std::size_t>(k)][static_cast<std::size_t>(d)];
                to = std::copy(from, from + place[static_cast<std::size_t>(k)][static_cast<std::size_t>(d)], to);
            }
    });
    sortGroups(keys, scratch);
    return keys;
}

void CutIntoRuns(const std::uint64_t* keys, std::int32_t count, std::vector<std::int32_t>& starts, HierarchyTeam& team,
                 std::vector<std::int32_t>* chunks) {
    starts.clear();
    if (chunks) chunks->clear();
    const EvenRuns runs = team.RunsOver(count);
    const auto end = [&] {
        starts.push_back(count);
        if (chunks) chunks->push_back(static_cast<std::int32_t>(starts.size()) - 1);
    };
    if (runs.pieces == 1) {
        Found found{starts, chunks};
        if (count > 0) Cut(keys, 0, count, found, false);
        return end();
    }
    // Stretches of some thousands of keys, two for each thread: the many short ones of a share
    // of the team's runs cost more in their starts and their room than they gained in balance.
    std::vector<Stretch> stretches;
    Stretches(keys, 0, count, static_cast<std::int32_t>(count / (2 * team.Threads())), false, false, stretches);
    // Room for a run of each key, taken on the calling thread so that no helper allocates.
    std::vector<std::vector<std::int32_t>> foundRuns(stretches.size()), foundChunks(stretches.size());
    for (std::size_t k = 0; k < stretches.size(); ++k) {
        const auto keysIn = static_cast<std::size_t>(stretches[k].end - stretches[k].begin);
        foundRuns[k].reserve(keysIn);
        if (chunks) foundChunks[k].reserve(keysIn);
    }
    team.Run(static_cast<int>(stretches.size()), [&](int k) {
        const Stretch& s = stretches[static_cast<std::size_t>(k)];
        Found found{foundRuns[static_cast<std::size_t>(k)], chunks ? &foundChunks[static_cast<std::size_t>(k)] : nullptr};
        if (found.chunks && s.startsChunk) found.chunks->push_back(0);
        Cut(keys, s.begin, s.end, found, s.inChunk);
    });
    // Each stretch's runs placed after those of the stretches before it, and its chunks likewise.
    std::vector<std::size_t> at(stretches.size() + 1, 0), chunkAt(stretches.size() + 1, 0);
    for (std::size_t k = 0; k < stretches.size(); ++k)
        at[k + 1] = at[k] + foundRuns[k].size(), chunkAt[k + 1] = chunkAt[k] + foundChunks[k].size();
    starts.resize(at.back());
    if (chunks) chunks->resize(chunkAt.back());
    team.Run(static_cast<int>(stretches.size()), [&](int k) {
        const auto s = static_cast<std::size_t>(k);
        std::copy(foundRuns[s].begin(), foundRuns[s].end(), starts.begin() + static_cast<std::ptrdiff_t>(at[s]));
        if (!chunks) return;
        const auto base = static_cast<std::int32_t>(at[s]);
        std::transform(foundChunks[s].begin(), foundChunks[s].end(),
                       chunks->begin() + static_cast<std::ptrdiff_t>(chunkAt[s]), [base](std::int32_t r) { return r + base; });
    });
    end();
}
