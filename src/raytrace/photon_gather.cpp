#include "raytrace/photon_gather.h"

#include <emmintrin.h>  // SSE2, part of every x86-64 processor
#include <immintrin.h>  // AVX, used only where the processor has it

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

#include "environment/active_lights.h"
#include "model/light_records.h"
#include "model/object_columns.h"
#include "raytrace/photon_balance.h"
#include "raytrace/photon_maps.h"
#include "raytrace/photon_records.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_state.h"
#include "render/render_settings.h"

namespace {

// The photons a search skips (offered already, from the previous estimate): those whose mark
// holds the search's own number, two bytes per photon of each map, kept by every thread for
// itself (the maps are read-only while rows are traced). Every search takes a number no mark
// holds, so marks are never cleared after a search; only when the numbers run out are they all
// cleared and counted from 1 again.
thread_local std::vector<std::uint16_t> SearchMarks[2];
thread_local std::uint16_t LastSearchNumber = 0;

std::uint16_t NewSearchNumber() {
    if (++LastSearchNumber == 0) {
        for (std::vector<std::uint16_t>& marks : SearchMarks) std::fill(marks.begin(), marks.end(), 0);
        LastSearchNumber = 1;
    }
    return LastSearchNumber;
}

std::uint16_t* SearchMarksOf(const PhotonRecord* map) {
    const bool caustic = map == CausticPhotonMap.data() && map != GlobalPhotonMap.data();
    std::vector<std::uint16_t>& marks = SearchMarks[caustic ? 1 : 0];
    const std::size_t size = caustic ? CausticPhotonMap.size() : GlobalPhotonMap.size();
    if (marks.size() < size) marks.resize(size, 0);
    return marks.data();
}

// The search points of map `which` (0 global, 1 caustic) for its records 0..count - 1: those
// BalancePhotonMap made, or for a map filled without it a copy made now for this thread.
const PhotonPoint* SearchPointsOf(const std::vector<PhotonRecord>& map, int which, std::int32_t count) {
    const std::vector<PhotonPoint>& made = which ? CausticPhotonPoints : GlobalPhotonPoints;
    const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
    if (made.size() == n) return made.data();
    thread_local std::vector<PhotonPoint> copy;
    copy.resize(std::min(n, map.size()));
    for (std::size_t i = 0; i < copy.size(); ++i) copy[i] = PointOfRecord(map[i]);
    return copy.data();
}

bool ProcessorHasAvx() {
    __builtin_cpu_init();  // may run before main, from a static initialiser
    return __builtin_cpu_supports("avx") != 0;
}

// Whether estimates take their seeds, filter and weigh their photons in AVX lanes (SetWideLanes).
bool WideLanesNow = ProcessorHasAvx();

// The map being estimated, chosen by CausticPhase when an estimate starts.
struct ActiveMap {
    std::vector<PhotonRecord>* map;
    std::int32_t count;
    std::int32_t pool;
    Table<std::int32_t, 2, TableOrder::LastFastest>* previous;
    int which;  // 0 global, 1 caustic
    std::int32_t gridSize;
    double gatherRadius;
    int energy, weight, colour;  // PhotonWork entries
};
thread_local ActiveMap Active{};

void SelectActiveMap() {
    if (CausticPhase & 1)
        Active = {&CausticPhotonMap,
                  CausticPhotonCount,
                  CausticPhotonMapPoolNo,
                  &PreviousCausticNeighbours,
                  1,
                  CausticCoverageGridSize,
                  CausticGatherRadius,
                  PhotonCausticEnergy,
                  PhotonCausticWeight,
                  PhotonCausticR};
    else
        Active = {
            &GlobalPhotonMap,       GlobalPhotonCount,  PhotonMapPoolNo,    &PreviousGlobalNeighbours, 0,
            GlobalCoverageGridSize, GlobalGatherRadius, PhotonGlobalEnergy, PhotonGlobalWeight,        PhotonGlobalR};
}

// Restores the max-heap order of the heap's entries 1..n from node k (from 0) downwards.
// The entry sinking is held aside and written once where it stops, which leaves the heap as
// swapping it down step by step does.
void SiftDown(double* distance, std::int32_t* heapIndex, std::int32_t k, std::int32_t n) {
    const double sinking = distance[k + 1];
    const std::int32_t sinkingIndex = heapIndex[k + 1];
    for (;;) {
        const std::int32_t c = 2 * k + 1;
        if (c >= n) break;
        // The larger child is picked by arithmetic: which one it is, is a coin toss.
        std::int32_t child = c + 1;
        if (c + 1 < n) child += distance[c + 2] > distance[c + 1];
        if (sinking >= distance[child]) break;
        distance[k + 1] = distance[child];
        heapIndex[k + 1] = heapIndex[child];
        k = child - 1;
    }
    distance[k + 1] = sinking;
    heapIndex[k + 1] = sinkingIndex;
}

// Heap order over entries 1..n from node n div 2 - 1 down to node 0, as SiftDown at every node
// leaves it. Seeds from an estimate nearby come mostly in heap order already: a node not below
// either child is one SiftDown leaves as it is, and is passed over. Nodes k and k - 1 (k >= 2)
// are judged together in SSE2 lanes: a sift from node k moves only entries of its own subtree,
// which holds neither node k - 1 nor its children, so node k - 1 is judged as it would be after it.
void OrderFullHeap(double* distance, std::int32_t* heapIndex, std::int32_t n) {
    const auto sift = [&](std::int32_t k) { SiftDown(distance, heapIndex, k, n); };
    std::int32_t k = n / 2 - 1;
    if (k >= 0 && 2 * k + 2 >= n) {  // the last node has one child
        if (!(distance[k + 1] >= distance[2 * k + 2])) sift(k);
        --k;
    }
    for (; k >= 2; k -= 2) {
        // Nodes k - 1 and k (low lane, high lane): each entry against its children.
        const __m128d parents = _mm_loadu_pd(distance + k);
        const __m128d first = _mm_loadu_pd(distance + 2 * k), second = _mm_loadu_pd(distance + 2 * k + 2);
        const __m128d left = _mm_unpacklo_pd(first, second), right = _mm_unpackhi_pd(first, second);
        const int ordered = _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(parents, left), _mm_cmpge_pd(parents, right)));
        if (ordered == 3) continue;
        if (!(ordered & 2)) sift(k);
        if (!(ordered & 1)) sift(k - 1);
    }
    for (; k >= 0; --k)
        if (!(distance[k + 1] >= distance[2 * k + 2] && distance[k + 1] >= distance[2 * k + 3])) sift(k);
}

// One search of a map, its heap and radius held in locals while the kd-tree is walked: Begin
// takes them from the thread's tables, End puts them back.
struct PhotonSearch {
    const PhotonPoint* points;
    const std::uint16_t* marks;
    std::uint16_t number;  // the marks of the photons this search skips
    std::int32_t pool;
    double pointX, pointY, pointZ;
    double* distance;
    std::int32_t* heapIndex;
    std::int32_t count;
    double radius, maxDistance;
    double limit;  // radius^2 (1 + 1e-12), as the candidates' test computes it
    std::uint64_t tests;
};

double DistanceLimit(double radius) { return radius * radius * (1 + 1e-12); }

PhotonSearch BeginSearch(const PhotonPoint* points, const std::uint16_t* marks, std::int32_t pool) {
    return {points,
            marks,
            NewSearchNumber(),
            pool,
            CurrentPointX,
            CurrentPointY,
            CurrentPointZ,
            PhotonHeapDistance.data(),
            PhotonHeapIndex.data(),
            PhotonHeapCount,
            PhotonSearchRadius,
            PhotonMaxDistance,
            DistanceLimit(PhotonSearchRadius),
            0};
}

void EndSearch(const PhotonSearch& s) {
    PhotonHeapCount = s.count;
    PhotonSearchRadius = s.radius;
    PhotonMaxDistance = s.maxDistance;
    PhotonCandidateTests += s.tests;
}

// Appends a photon at distance d to a heap that is not yet full.
inline void AppendPhoton(PhotonSearch& s, std::int32_t index, double d) {
    ++s.count;
    s.distance[s.count] = d;
    s.heapIndex[s.count] = index;
    s.maxDistance = std::max(s.maxDistance, d);
}

// Puts a photon nearer than the radius into the heap: appended while the heap fills (made a
// heap once full), else in place of the farthest.
[[gnu::noinline]] void AcceptPhoton(PhotonSearch& s, std::int32_t index, double d) {
    if (s.count < s.pool) {
        AppendPhoton(s, index, d);
        if (s.count == s.pool) {
            OrderFullHeap(s.distance, s.heapIndex, s.pool);
            s.radius = s.distance[1];
            s.limit = DistanceLimit(s.radius);
        }
    } else {
        s.distance[1] = d;
        s.heapIndex[1] = index;
        SiftDown(s.distance, s.heapIndex, 0, s.count);
        s.radius = s.maxDistance = s.distance[1];
        s.limit = DistanceLimit(s.radius);
    }
}

// Whether a photon at p lies nearer than the radius, with its distance in d.
inline bool WithinRadius(PhotonSearch& s, const PhotonPoint& p, double& d) {
    ++s.tests;
    const double dx = p.PositionX - s.pointX, dy = p.PositionY - s.pointY, dz = p.PositionZ - s.pointZ;
    const double d2 = dx * dx + dy * dy + dz * dz;
    // Clearly beyond the radius R: with d^2 > R^2 (1 + 1e-12) even the rounded root is not below
    // R, so the root is not needed.
    if (d2 > s.limit) return false;
    d = std::sqrt(d2);
    return d < s.radius;
}

// Offers a photon not yet taken.
[[gnu::always_inline]] inline void OfferPhoton(PhotonSearch& s, std::int32_t index) {
    double d = 0;
    if (s.marks[index] != s.number && WithinRadius(s, s.points[index], d)) AcceptPhoton(s, index, d);
}

void AddPhotonCandidate(const PhotonRecord* map, const std::uint16_t* marks, std::int32_t index, std::int32_t pool) {
    PhotonSearch s = BeginSearch(nullptr, marks, pool);
    double d = 0;
    if (marks[index] != s.number && WithinRadius(s, PointOfRecord(map[index]), d)) AcceptPhoton(s, index, d);
    EndSearch(s);
}

// A ball around the point of an earlier search of the map within which every photon is marked as
// offered in this search, and the map's reaches (photon_records.h): a range whose node lies nearer
// the ball's centre than its radius less the node's reach holds only photons the walk skips.
// The radius is shrunk by 1e-12 of it: a photon found inside by this test, with the roundings of
// the distances and the reach, has its distance as the candidates' test computes it below the
// radius itself.
struct MarkedBall {
    double x, y, z, radius;
    const float* reaches;
};

// A far side set aside while the near side is walked: its node, its range, the node's distance
// from the point along its split axis, the gaps of the far side's box along x, y and z (the
// fourth a spare for a node without an axis) and the sum of their squares.
struct FarSide {
    std::int32_t node, start, count;
    double gap, box;
    double gaps[4];
};

// The split of a range's node: whether the point lies on its left (not beyond the split along
// its axis; a node without an axis has the point on its split), and the point's distance from
// the split, as the walk computes them.
inline bool PointLeftOf(const PhotonPoint& n, const double point[4], double& b) {
    const int axis = n.Axis & 3;
    float split = 0;
    std::memcpy(&split, reinterpret_cast<const char*>(&n) + sizeof(float) * static_cast<unsigned>(axis), sizeof split);
    b = n.Axis < 0 ? 0.0 : point[axis] - split;
    return b <= 0;
}

// Ranges of at most this many photons are offered whole, in the walk's order, without setting
// far sides aside: a far side of one to three photons costs more to weigh than to offer.
constexpr std::int32_t SmallRange = 7;

// Offers every photon of a range of at most SmallRange in the order the walk meets them: the
// near side, the node, the far side (a range of one or two in index order). A photon the walk
// would prune lies beyond the radius, or is marked, and is turned away by its offer: the heap
// sees the same insertions in the same order. Written out in place for ranges up to `Levels`
// nodes deep (2 for SmallRange: 7 = 3 + 1 + 3, 3 = 1 + 1 + 1).
template <int Levels>
[[gnu::always_inline]] inline void OfferSmallRange(PhotonSearch& s, std::int32_t start, std::int32_t count,
                                                   const double point[4]) {
    if (Levels == 0 || count <= 2) {
        if (count >= 1) OfferPhoton(s, start);
        if (count == 2) OfferPhoton(s, start + 1);
        return;
    }
    if constexpr (Levels > 0) {
        const std::int32_t half = count / 2, node = start + half;
        double b = 0;
        const bool left = PointLeftOf(s.points[node], point, b);
        OfferSmallRange<Levels - 1>(s, left ? start : node + 1, left ? half : count - half - 1, point);
        OfferPhoton(s, node);
        OfferSmallRange<Levels - 1>(s, left ? node + 1 : start, left ? count - half - 1 : half, point);
    }
}
static_assert(SmallRange <= 7, "OfferSmallRange<2> reaches ranges of up to seven photons");

// The walk both maps share: the near side first, then, when the split plane lies within the
// radius, the node and the far side. The radius is read after the near side is searched, so a
// heap that filled up meanwhile prunes the far side harder. A far side whose box lies wholly
// beyond the radius is skipped with its node: every photon there would be turned away (the
// radius only shrinks during a walk), so the heap sees the same insertions in the same order.
// The gaps: the distance along each axis from the point to the box of the subtree, as the
// candidates' test computes it: |point - split| of the node that bounds the box on that side, 0
// while the point lies within the box's extent. Every photon of the subtree has its computed
// offset on each axis at least this large, so its computed squared distance at least the sum of
// their squares. The far sides wait on a stack of the walk's own, one per level (a range halves
// at every level), and are taken up last first, as a recursion would return to them; a far side
// already beyond the radius when its node is passed is not set aside at all, as it would be
// skipped when taken up. A node without a split axis (a map searched unbalanced) has its point
// on the near side's split, 0 from it. A range of SmallRange or fewer is offered whole
// (OfferSmallRange).
// Marked: a larger range whose photons all lie in the marked ball is passed over (its
// node with it): each of them would be skipped as offered, so again the heap sees the same.
template <bool Marked>
void WalkPhotonTree(PhotonSearch& s, std::int32_t start, std::int32_t count, const MarkedBall& ball) {
    FarSide waiting[64];
    double gaps[4] = {0, 0, 0, 0};
    const double point[4] = {s.pointX, s.pointY, s.pointZ, 0};
    // What the walk reads again and again in locals: the offers write through `s`.
    const PhotonPoint* points = s.points;
    const double ballX = ball.x, ballY = ball.y, ballZ = ball.z, ballRadius = ball.radius;
    const float* reaches = ball.reaches;
    int top = 0;
    for (;;) {
        while (count > SmallRange) {
            const std::int32_t half = count / 2, node = start + half;
            const PhotonPoint& n = points[node];
            if constexpr (Marked) {
                const double ox = n.PositionX - ballX, oy = n.PositionY - ballY, oz = n.PositionZ - ballZ;
                const double within = std::max(ballRadius - reaches[node], 0.0);
                if (ox * ox + oy * oy + oz * oz < within * within) {
                    count = 0;
                    break;
                }
            }
            // The split coordinate: the point's coordinate on the axis (x, y, z; 3 for none).
            const int axis = n.Axis & 3;
            float split = 0;
            std::memcpy(&split, reinterpret_cast<const char*>(&n) + sizeof(float) * static_cast<unsigned>(axis),
                        sizeof split);
            const double b = n.Axis < 0 ? 0.0 : point[axis] - split;
            const bool left = b <= 0;
            const std::int32_t farStart = left ? node + 1 : start, farCount = left ? count - half - 1 : half;
            start = left ? start : node + 1;
            count = left ? half : count - half - 1;
            const double gap = std::fabs(b);
            if (!(gap <= s.radius)) continue;
            FarSide& f = waiting[top];
            std::memcpy(f.gaps, gaps, sizeof gaps);
            f.gaps[axis] = gap;
            f.box = f.gaps[0] * f.gaps[0] + f.gaps[1] * f.gaps[1] + f.gaps[2] * f.gaps[2];
            if (f.box > s.limit) continue;
            f.node = node, f.start = farStart, f.count = farCount, f.gap = gap;
            ++top;
        }
        OfferSmallRange<2>(s, start, count, point);
        // The last far side set aside whose box reaches within the radius.
        for (;;) {
            if (top == 0) return;
            const FarSide& f = waiting[--top];
            if (!(f.gap <= s.radius) || f.box > s.limit) continue;
            std::memcpy(gaps, f.gaps, sizeof gaps);
            OfferPhoton(s, f.node);
            start = f.start, count = f.count;
            break;
        }
    }
}

void SearchPhotonMap(const PhotonPoint* points, const std::uint16_t* marks, std::int32_t pool, std::int32_t start,
                     std::int32_t count) {
    PhotonSearch s = BeginSearch(points, marks, pool);
    WalkPhotonTree<false>(s, start, count, {});
    EndSearch(s);
}

// OfferPhoton for seeds first.. of a previous list (entry i at list[i]) while the heap is two
// or more short of full: a seed cannot fill it, so one within the radius (the test of
// WithinRadius) is appended in line, where AcceptPhoton would append it. Each seed is marked as
// offered; returns the first seed not offered. The heap's count and farthest distance stay in
// registers meanwhile.
std::int32_t AppendSeeds(PhotonSearch& s, const std::int32_t* list, std::int32_t seeds, std::uint16_t* marks,
                         std::int32_t first) {
    // Everything the loop reads of the search in locals: a mark written could otherwise be taken
    // for a change of the search's own fields.
    const PhotonPoint* points = s.points;
    double* distance = s.distance;
    std::int32_t* heapIndex = s.heapIndex;
    const std::uint16_t number = s.number;
    const std::int32_t mapCount = Active.count, filling = s.pool - 1;
    const double x = s.pointX, y = s.pointY, z = s.pointZ, limit = s.limit, radius = s.radius;
    std::int32_t count = s.count;
    double maxDistance = s.maxDistance;
    std::uint64_t tests = s.tests;
    std::int32_t i = first;
    for (; i <= seeds && count < filling; ++i) {
        const std::int32_t p = list[i];
        if (p < 0 || p >= mapCount || marks[p] == number) continue;
        marks[p] = number;
        ++tests;
        const PhotonPoint& q = points[p];
        const double dx = q.PositionX - x, dy = q.PositionY - y, dz = q.PositionZ - z;
        const double d2 = dx * dx + dy * dy + dz * dz;
        if (d2 > limit) continue;
        const double d = std::sqrt(d2);
        if (!(d < radius)) continue;
        ++count;
        distance[count] = d;
        heapIndex[count] = p;
        maxDistance = std::max(maxDistance, d);
    }
    s.count = count, s.maxDistance = maxDistance, s.tests = tests;
    return i;
}

// Bit k of the index: lane k all ones.
alignas(32) constexpr std::array<std::uint64_t, 4> LaneMasks[16] = {
    {0, 0, 0, 0},  {~0ull, 0, 0, 0},  {0, ~0ull, 0, 0},  {~0ull, ~0ull, 0, 0},  {0, 0, ~0ull, 0},  {~0ull, 0, ~0ull, 0},
    {0, ~0ull, ~0ull, 0},  {~0ull, ~0ull, ~0ull, 0},  {0, 0, 0, ~0ull},  {~0ull, 0, 0, ~0ull},  {0, ~0ull, 0, ~0ull},
    {~0ull, ~0ull, 0, ~0ull},  {0, 0, ~0ull, ~0ull},  {~0ull, 0, ~0ull, ~0ull},  {0, ~0ull, ~0ull, ~0ull},
    {~0ull, ~0ull, ~0ull, ~0ull}};

// The distances of four photons from (x, y, z) in AVX lanes, each lane the operations of
// AppendSeeds, and in `take` the lanes within the radius: not beyond the limit (d2 > limit fails)
// and nearer than the radius.
struct FourDistances {
    __m256d d;
    int take;
};
[[gnu::target("avx")]] inline FourDistances DistancesOfFour(const PhotonPoint* points, const std::int32_t* p, __m256d x,
                                                            __m256d y, __m256d z, __m256d limit, __m256d radius) {
    const __m128 r0 = _mm_loadu_ps(&points[p[0]].PositionX), r1 = _mm_loadu_ps(&points[p[1]].PositionX);
    const __m128 r2 = _mm_loadu_ps(&points[p[2]].PositionX), r3 = _mm_loadu_ps(&points[p[3]].PositionX);
    const __m128 xy01 = _mm_unpacklo_ps(r0, r1), xy23 = _mm_unpacklo_ps(r2, r3);
    const __m128 z01 = _mm_unpackhi_ps(r0, r1), z23 = _mm_unpackhi_ps(r2, r3);
    const __m256d dx = _mm256_sub_pd(_mm256_cvtps_pd(_mm_movelh_ps(xy01, xy23)), x);
    const __m256d dy = _mm256_sub_pd(_mm256_cvtps_pd(_mm_movehl_ps(xy23, xy01)), y);
    const __m256d dz = _mm256_sub_pd(_mm256_cvtps_pd(_mm_movelh_ps(z01, z23)), z);
    const __m256d d2 =
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)), _mm256_mul_pd(dz, dz));
    const __m256d d = _mm256_sqrt_pd(d2);
    const __m256d take = _mm256_and_pd(_mm256_cmp_pd(d2, limit, _CMP_NGT_UQ), _mm256_cmp_pd(d, radius, _CMP_LT_OQ));
    return {d, _mm256_movemask_pd(take)};
}

// What AppendSeedsWide measures four seeds with, each in every lane where it is a number, and
// where it appends them.
struct WideSeedTerms {
    __m256d x, y, z, limit, radius;
    const PhotonPoint* points;
    double* distance;
    std::int32_t* heapIndex;
    std::uint16_t number;
    std::int32_t mapCount;
};

// One group of four seeds p[0..3] as AppendSeeds offers them in turn: the marks are tested and
// set in turn (a seed repeated among the four is offered once), the four distances and their tests
// are those of AppendSeeds in each lane, and the seeds taken are appended in turn after entry
// `count`, their distances taken into `farthest`. Returns the seeds offered. Out of line: the
// groups that need it are few, and the loop of AppendSeedsWide keeps its values in registers.
[[gnu::target("avx"), gnu::noinline]] int AppendFourSeedsInTurn(const WideSeedTerms& t, const std::int32_t* p,
                                                                std::uint16_t* marks, std::int32_t& count,
                                                                __m256d& farthest) {
    // The photon measured in each lane: its seed, or for a seed not offered photon 0 (there
    // is one once any seed is offered), whose lane takes nothing.
    std::int32_t q[4];
    int offered = 0;
    for (int k = 0; k < 4; ++k) {
        const std::int32_t seed = p[k];
        // Outside 0..mapCount - 1 (a negative number is a large unsigned one), or offered.
        const bool offer =
            static_cast<std::uint32_t>(seed) < static_cast<std::uint32_t>(t.mapCount) && marks[seed] != t.number;
        if (offer) marks[seed] = t.number;
        offered |= int{offer} << k;
        q[k] = offer ? seed : 0;
    }
    if (offered == 0) return 0;
    const FourDistances f = DistancesOfFour(t.points, q, t.x, t.y, t.z, t.limit, t.radius);
    const int taken = f.take & offered;
    const int offers = std::popcount(static_cast<unsigned>(offered));
    if (taken == 0) return offers;
    const __m256d d = f.d;
    const __m256d lanes = _mm256_load_pd(reinterpret_cast<const double*>(LaneMasks[taken].data()));
    farthest = _mm256_max_pd(farthest, _mm256_or_pd(_mm256_and_pd(lanes, d), _mm256_andnot_pd(lanes, farthest)));
    const __m128d d01 = _mm256_castpd256_pd128(d), d23 = _mm256_extractf128_pd(d, 1);
    // Each lane written at the next free entry, which only a lane taken keeps.
    double* distance = t.distance;
    std::int32_t* heapIndex = t.heapIndex;
    _mm_storel_pd(distance + count + 1, d01);
    heapIndex[count + 1] = q[0];
    count += taken & 1;
    _mm_storeh_pd(distance + count + 1, d01);
    heapIndex[count + 1] = q[1];
    count += taken >> 1 & 1;
    _mm_storel_pd(distance + count + 1, d23);
    heapIndex[count + 1] = q[2];
    count += taken >> 2 & 1;
    _mm_storeh_pd(distance + count + 1, d23);
    heapIndex[count + 1] = q[3];
    count += taken >> 3 & 1;
    return offers;
}

// AppendSeeds for seeds 1.. four at a time in AVX lanes while the heap stays short of its filling
// point with all four appended (so that AppendSeeds would offer each of them), each group as
// AppendFourSeedsInTurn offers it. Four seeds within the map, apart and not marked, all four
// within the radius (the seeds of nearly every estimate), are marked and appended at once: the
// same marks, entries and farthest distance. Returns the first seed not offered, which AppendSeeds
// takes up.
[[gnu::target("avx")]] std::int32_t AppendSeedsWide(PhotonSearch& s, const std::int32_t* list, std::int32_t seeds,
                                                    std::uint16_t* marks) {
    const WideSeedTerms t{_mm256_set1_pd(s.pointX),
                          _mm256_set1_pd(s.pointY),
                          _mm256_set1_pd(s.pointZ),
                          _mm256_set1_pd(s.limit),
                          _mm256_set1_pd(s.radius),
                          s.points,
                          s.distance,
                          s.heapIndex,
                          s.number,
                          Active.count};
    const PhotonPoint* points = t.points;
    double* distance = t.distance;
    std::int32_t* heapIndex = t.heapIndex;
    const std::uint16_t number = t.number;
    const std::int32_t filling = s.pool - 1;
    // A seed lies within the map when the lesser of it and the last photon, unsigned, is the seed.
    const __m128i last = _mm_set1_epi32(t.mapCount - 1), numbers = _mm_set1_epi16(static_cast<short>(number));
    const bool mapFilled = t.mapCount > 0;
    std::int32_t count = s.count;
    __m256d farthest = _mm256_set1_pd(s.maxDistance);
    std::int32_t offeredSeeds = 0;
    std::int32_t i = 1;
    for (; i + 3 <= seeds && count + 4 <= filling; i += 4) {
        const std::int32_t* p = list + i;
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Lanes equal to their neighbour one and two places on: any two of the four alike.
        const __m128i alike = _mm_or_si128(_mm_cmpeq_epi32(four, _mm_shuffle_epi32(four, _MM_SHUFFLE(0, 3, 2, 1))),
                                           _mm_cmpeq_epi32(four, _mm_shuffle_epi32(four, _MM_SHUFFLE(1, 0, 3, 2))));
        const __m128i outside = _mm_xor_si128(_mm_cmpeq_epi32(_mm_min_epu32(four, last), four), _mm_set1_epi32(-1));
        if (mapFilled && _mm_testz_si128(_mm_or_si128(alike, outside), _mm_set1_epi32(-1))) {
            __m128i held = _mm_cvtsi32_si128(marks[p[0]]);
            held = _mm_insert_epi16(held, marks[p[1]], 1);
            held = _mm_insert_epi16(held, marks[p[2]], 2);
            held = _mm_insert_epi16(held, marks[p[3]], 3);
            if ((_mm_movemask_epi8(_mm_cmpeq_epi16(held, numbers)) & 0xFF) == 0) {
                const FourDistances f = DistancesOfFour(points, p, t.x, t.y, t.z, t.limit, t.radius);
                if (f.take == 15) {
                    for (int k = 0; k < 4; ++k) marks[p[k]] = number;
                    offeredSeeds += 4;
                    farthest = _mm256_max_pd(farthest, f.d);
                    _mm256_storeu_pd(distance + count + 1, f.d);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(heapIndex + count + 1), four);
                    count += 4;
                    continue;
                }
            }
        }
        offeredSeeds += AppendFourSeedsInTurn(t, p, marks, count, farthest);
    }
    // The farthest distance taken: a maximum over distances, none of them NaN, whatever the order.
    alignas(32) double ends[4];
    _mm256_store_pd(ends, farthest);
    double maxDistance = s.maxDistance;
    for (const double l : ends) maxDistance = std::max(maxDistance, l);
    s.count = count, s.maxDistance = maxDistance, s.tests += static_cast<std::uint64_t>(offeredSeeds);
    return i;
}

// Whether every photon in `box` lies clearly beyond the search's radius, as the candidates' test
// measures: the gap from the point to the box along each axis is computed as an offset to the
// box's near face, and every photon's computed offset on that axis is at least as large (rounding
// keeps the order of differences), so its squared distance at least the gaps' sum of squares.
bool BoxBeyondRadius(const PhotonBox& box, const PhotonSearch& s) {
    const auto gap = [](double point, float low, float high) { return std::max({low - point, point - high, 0.0}); };
    const double gx = gap(s.pointX, box.MinX, box.MaxX), gy = gap(s.pointY, box.MinY, box.MaxY);
    const double gz = gap(s.pointZ, box.MinZ, box.MaxZ);
    return gx * gx + gy * gy + gz * gz > s.limit;
}

// What a search learnt of the map, kept with the list its heap becomes: every photon whose
// distance from the search's point, as the candidates' test computes it, lies below its final
// radius is on the list (a photon left out was turned away at that radius or a larger one, or
// pushed out by a nearer one). Kept per cached depth and map by the thread that wrote the list,
// with the list's length, its first and last photons, the points searched (their
// PhotonPointsMade, 0 for none) and the list's stamp, which the list holds in its entry 0: a list
// another thread wrote (taken over with a row), one written since, or points made again do not
// match it.
struct ListCover {
    double x, y, z, radius;
    std::uint32_t points;
    std::int32_t count, first, last;
    std::uint32_t stamp;
};
thread_local ListCover ListCovers[GatherCachedDepths][2];
// The point, final radius and points of the search just made, for the filter that makes its list.
thread_local ListCover SearchCover{};

// A stamp no other list written holds (0 is none): every thread takes its stamps in blocks.
std::atomic<std::uint32_t> NextStampBlock{0};
thread_local std::uint32_t NextStamp = 0, StampBlockEnd = 0;
std::uint32_t NewListStamp() {
    constexpr std::uint32_t Block = 1u << 16;
    if (NextStamp == StampBlockEnd) NextStamp = NextStampBlock.fetch_add(Block), StampBlockEnd = NextStamp + Block;
    if (NextStamp == 0) ++NextStamp;
    return NextStamp++;
}

// The marked ball of a search whose seeds, offered just now, are the list of the cover kept at
// this depth: the list's stamp, as many distinct seeds within the map offered as it held, the
// same first and last seeds, over the same points (with their reaches). No ball (no reaches)
// otherwise. A list written over by hand keeps the stamp of the one it replaces, but not its
// first and last photons (the farthest of a full heap first); a change the seeds' tests pass over
// (a number outside the map, a repeat) leaves fewer seeds offered.
MarkedBall SeedsMarkedBall(const PhotonSearch& s, const std::int32_t* list, std::int32_t depth, std::int32_t seeds,
                           bool boxed) {
    const ListCover& c = ListCovers[depth][Active.which];
    const std::vector<float>& reaches = Active.which ? CausticPhotonReaches : GlobalPhotonReaches;
    const bool same = boxed && c.stamp != 0 && c.stamp == std::bit_cast<std::uint32_t>(list[0]) && c.points != 0 &&
                      c.points == PhotonPointsMade && c.count == seeds && c.first == list[1] && c.last == list[seeds] &&
                      s.tests == static_cast<std::uint64_t>(seeds) &&
                      reaches.size() == static_cast<std::size_t>(Active.count);
    if (!same) return {};
    return {c.x, c.y, c.z, c.radius * (1 - 1e-12), reaches.data()};
}

// Searches the active map around the current point into the thread's heap. At a cached depth
// the photons of the previous estimate there are offered first and skipped by the walk, which
// passes over the ranges that its cover shows to hold only seeds. A map whose box lies beyond the
// radius (the caustic map from most points) is not searched: no photon of it would be taken, the
// seeds included.
void SearchActiveMap(std::int32_t depth, bool cached) {
    const PhotonRecord* map = Active.map->data();
    std::uint16_t* marks = SearchMarksOf(map);
    const std::int32_t seeds = cached ? PreviousNeighbourCount(depth, Active.which) : 0;
    // The previous list is a row of its table, in one piece.
    const std::int32_t* list = seeds > 0 ? &(*Active.previous)(depth, 0) : nullptr;
    const std::int32_t mapCount = Active.count;
    const PhotonPoint* points = SearchPointsOf(*Active.map, Active.which, mapCount);
    PhotonSearch s = BeginSearch(points, marks, Active.pool);
    const bool boxed = points == (Active.which ? CausticPhotonPoints : GlobalPhotonPoints).data();
    SearchCover = {};
    if (boxed && BoxBeyondRadius(Active.which ? CausticPhotonBox : GlobalPhotonBox, s)) {
        EndSearch(s);
        return;
    }
    std::int32_t i = 1;
    if (seeds > 0) {
        if (WideLanesNow) i = AppendSeedsWide(s, list, seeds, marks);
        i = AppendSeeds(s, list, seeds, marks, i);
    }
    for (; i <= seeds; ++i) {
        const std::int32_t p = list[i];
        if (p < 0 || p >= mapCount) continue;
        OfferPhoton(s, p);
        marks[p] = s.number;
    }
    const MarkedBall ball = seeds > 0 ? SeedsMarkedBall(s, list, depth, seeds, boxed) : MarkedBall{};
    if (ball.reaches)
        WalkPhotonTree<true>(s, 0, mapCount, ball);
    else
        WalkPhotonTree<false>(s, 0, mapCount, ball);
    SearchCover = {s.pointX, s.pointY, s.pointZ, s.radius, boxed ? PhotonPointsMade : 0, 0, 0, 0, 0};
    EndSearch(s);
}

// The filter reads a record's six packed vectors in one 16-byte load within the record, and
// writes an entry's offsets x and y in one 16-byte store.
static_assert(offsetof(PhotonRecord, NormalZ) == offsetof(PhotonRecord, DirectionX) + 10 &&
              offsetof(PhotonRecord, DirectionX) + 16 <= sizeof(PhotonRecord));
static_assert(offsetof(PhotonRecord, PositionY) == offsetof(PhotonRecord, PositionX) + 4);
static_assert(offsetof(GatherPhotonEntry, OffsetY) == offsetof(GatherPhotonEntry, OffsetX) + 8);
// And copies a record's emitter and power to an entry in one piece: the same fields in the same
// order without a gap in both.
constexpr std::size_t LightAndPowerBytes = offsetof(PhotonRecord, PowerB) + 1 - offsetof(PhotonRecord, Light);
static_assert(LightAndPowerBytes == sizeof(std::int16_t) + 3 &&
              offsetof(GatherPhotonEntry, PowerB) + 1 - offsetof(GatherPhotonEntry, Light) == LightAndPowerBytes &&
              offsetof(PhotonRecord, PowerR) == offsetof(PhotonRecord, Light) + 2 &&
              offsetof(GatherPhotonEntry, PowerR) == offsetof(GatherPhotonEntry, Light) + 2 &&
              offsetof(PhotonRecord, PowerG) == offsetof(PhotonRecord, PowerR) + 1 &&
              offsetof(GatherPhotonEntry, PowerG) == offsetof(GatherPhotonEntry, PowerR) + 1);

// The filters' tests a / 32767 > 0 (arriving from the front) and |a| / 32767 > 0.70710678
// (facing within 45 degrees), as tests of the numerators.
const double FrontArrivalLeast = LeastNumeratorAbove(32767.0, 0.0);
const double FacingLeast = LeastNumeratorAbove(32767.0, 0.70710678);

// What the filter takes for every heap entry of an estimate.
struct FilterTerms {
    const PhotonRecord* map;
    const double* distance;
    const std::int32_t* heapIndex;
    GatherPhotonEntry* kept;
    std::int32_t* previous;  // the previous list (entry i at previous[i]), or null
    double px, py, pz;  // the point
    double sx, sy, sz;  // the surface normal
    double gx, gy, gz;  // the gather normal
    double nearPlaneBound;
};

// Heap entries from..to through the filters one at a time, the kept ones counted in `count` and
// their largest distance in `radius`. The sums are worked two products at a time in SSE2 lanes:
// every product and every addition is the one of arrival = -(Dx sx + Dy sy + Dz sz), facing =
// |Nx gx + Ny gy + Nz gz| and off = (gx ox + gy oy + gz oz) d, added in that order.
void FilterPhotonsOneByOne(const FilterTerms& t, std::int32_t from, std::int32_t to, std::int32_t& count,
                           double& radius) {
    const __m128d sxy = _mm_set_pd(t.sy, t.sx), szgx = _mm_set_pd(t.gx, t.sz), gyz = _mm_set_pd(t.gz, t.gy);
    const __m128d pxy = _mm_set_pd(t.py, t.px), gxy = _mm_set_pd(t.gy, t.gx);
    const auto high = [](__m128d v) { return _mm_unpackhi_pd(v, v); };
    for (std::int32_t i = from; i <= to; ++i) {
        const std::int32_t index = t.heapIndex[i];
        const double d = t.distance[i];
        if (t.previous) t.previous[i] = index;
        const PhotonRecord& p = t.map[index];
        // Direction x, y, z, normal x, y, z and what follows as 32-bit integers, sign extended.
        const __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&p.DirectionX));
        const __m128i first = _mm_srai_epi32(_mm_unpacklo_epi16(packed, packed), 16);
        const __m128i second = _mm_srai_epi32(_mm_unpackhi_epi16(packed, packed), 16);
        const __m128d dxy = _mm_mul_pd(_mm_cvtepi32_pd(first), sxy);                       // Dx sx, Dy sy
        const __m128d dzNx = _mm_mul_pd(_mm_cvtepi32_pd(_mm_srli_si128(first, 8)), szgx);  // Dz sz, Nx gx
        const __m128d nyz = _mm_mul_pd(_mm_cvtepi32_pd(second), gyz);                      // Ny gy, Nz gz
        // The cosine of incidence is this / 32767, the facing / 32767 that of the normals.
        const double arrival = -_mm_cvtsd_f64(_mm_add_sd(_mm_add_sd(dxy, high(dxy)), dzNx));
        const double facing = std::fabs(_mm_cvtsd_f64(_mm_add_sd(_mm_add_sd(high(dzNx), nyz), high(nyz))));
        const __m128d oxy = _mm_sub_pd(
            _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&p.PositionX)))), pxy);
        const double oz = p.PositionZ - t.pz;
        const __m128d along = _mm_mul_pd(oxy, gxy);
        // off = (M . o) / d x (d / r)^2 = this / r^2, written so that a photon at the point
        // itself (d = 0) passes.
        const double off = (_mm_cvtsd_f64(_mm_add_sd(along, high(along))) + t.gz * oz) * d;
        // Every photon is written at the next free entry, which only a kept one takes: the tests
        // decide no jump, as they would at random in the heap's order.
        const bool keep =
            (arrival >= FrontArrivalLeast) & (facing >= FacingLeast) & (std::fabs(off) < t.nearPlaneBound);
        GatherPhotonEntry& e = t.kept[count + 1];
        e.Index = index;
        std::memcpy(&e.Light, &p.Light, LightAndPowerBytes);
        e.Arrival = arrival, e.Distance = d;
        _mm_storeu_pd(&e.OffsetX, oxy);
        e.OffsetZ = oz;
        count += keep;
        radius = std::max(radius, keep ? d : 0.0);
    }
}

// An entry's arrival, distance and offsets x and y lie side by side: the wide filter writes them
// in one 32-byte store.
static_assert(offsetof(GatherPhotonEntry, Distance) == offsetof(GatherPhotonEntry, Arrival) + 8 &&
              offsetof(GatherPhotonEntry, OffsetX) == offsetof(GatherPhotonEntry, Distance) + 8);

// The low four 16-bit integers of v as doubles.
[[gnu::target("avx")]] inline __m256d WideOfShorts(__m128i v) { return _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(v)); }

// A record's emitter and power to an entry as eight bytes from each: the record's flags and
// spare bytes land in the entry's padding.
static_assert(offsetof(PhotonRecord, Light) + 8 <= sizeof(PhotonRecord) &&
              offsetof(GatherPhotonEntry, Light) + 8 <= offsetof(GatherPhotonEntry, Arrival));
inline void CopyLightAndPower(const PhotonRecord& p, GatherPhotonEntry& e) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, &p.Light, sizeof bytes);
    std::memcpy(&e.Light, &bytes, sizeof bytes);
}

// Per kept-lane mask of four lanes (bit k lane k), the bytes from the first free entry to the
// one lane k is written at: the entries of the kept lanes before it.
constexpr std::array<std::array<std::int32_t, 4>, 16> KeptLaneOffsets = [] {
    std::array<std::array<std::int32_t, 4>, 16> offsets{};
    for (int mask = 0; mask < 16; ++mask)
        for (int k = 0; k < 4; ++k)
            offsets[static_cast<std::size_t>(mask)][static_cast<std::size_t>(k)] =
                std::popcount(static_cast<unsigned>(mask & ((1 << k) - 1))) *
                static_cast<std::int32_t>(sizeof(GatherPhotonEntry));
    return offsets;
}();
// And the kept lanes of each mask.
constexpr std::array<std::int32_t, 16> KeptLaneCounts = [] {
    std::array<std::int32_t, 16> counts{};
    for (int mask = 0; mask < 16; ++mask)
        counts[static_cast<std::size_t>(mask)] = std::popcount(static_cast<unsigned>(mask));
    return counts;
}();

// FilterPhotonsOneByOne for heap entries 1.. four at a time in AVX lanes, lane k the entry i + k:
// the four records' packed vectors and positions are turned into one vector per field, and every
// product, sum and test of a lane is the one the plain filter makes, in the same order. The
// entries are written in turn at the next free one as there. Returns the first entry left over
// (fewer than four remain).
[[gnu::target("avx")]] std::int32_t FilterPhotonsWide(const FilterTerms& t, std::int32_t n, std::int32_t& count,
                                                      double& radius) {
    const PhotonRecord* map = t.map;
    const double* distance = t.distance;
    const std::int32_t* heapIndex = t.heapIndex;
    GatherPhotonEntry* kept = t.kept;
    const __m256d sx = _mm256_set1_pd(t.sx), sy = _mm256_set1_pd(t.sy), sz = _mm256_set1_pd(t.sz);
    const __m256d gx = _mm256_set1_pd(t.gx), gy = _mm256_set1_pd(t.gy), gz = _mm256_set1_pd(t.gz);
    const __m256d px = _mm256_set1_pd(t.px), py = _mm256_set1_pd(t.py), pz = _mm256_set1_pd(t.pz);
    const __m256d sign = _mm256_set1_pd(-0.0), front = _mm256_set1_pd(FrontArrivalLeast);
    const __m256d facingLeast = _mm256_set1_pd(FacingLeast), bound = _mm256_set1_pd(t.nearPlaneBound);
    const auto upper = [](__m128i v) { return _mm_unpackhi_epi64(v, v); };
    __m256d farthest = _mm256_setzero_pd();
    std::int32_t taken = count;
    std::int32_t i = 1;
    for (; i + 3 <= n; i += 4) {
        const std::int32_t index[4] = {heapIndex[i], heapIndex[i + 1], heapIndex[i + 2], heapIndex[i + 3]};
        const PhotonRecord* p[4] = {&map[index[0]], &map[index[1]], &map[index[2]], &map[index[3]]};
        const __m256d d = _mm256_loadu_pd(distance + i);
        // Direction x, y, z and normal x, y, z of the four, each as four 16-bit integers.
        const __m128i q0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&p[0]->DirectionX));
        const __m128i q1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&p[1]->DirectionX));
        const __m128i q2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&p[2]->DirectionX));
        const __m128i q3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&p[3]->DirectionX));
        const __m128i a = _mm_unpacklo_epi16(q0, q1), b = _mm_unpacklo_epi16(q2, q3);
        const __m128i c = _mm_unpackhi_epi16(q0, q1), e = _mm_unpackhi_epi16(q2, q3);
        const __m128i dxy = _mm_unpacklo_epi32(a, b), dzNx = _mm_unpackhi_epi32(a, b), nyz = _mm_unpacklo_epi32(c, e);
        const __m256d arrival = _mm256_xor_pd(
            sign, _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(WideOfShorts(dxy), sx),
                                              _mm256_mul_pd(WideOfShorts(upper(dxy)), sy)),
                                _mm256_mul_pd(WideOfShorts(dzNx), sz)));
        const __m256d facing = _mm256_andnot_pd(
            sign, _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(WideOfShorts(upper(dzNx)), gx),
                                              _mm256_mul_pd(WideOfShorts(nyz), gy)),
                                _mm256_mul_pd(WideOfShorts(upper(nyz)), gz)));
        // Positions x, y and z of the four.
        const __m128 r0 = _mm_loadu_ps(&p[0]->PositionX), r1 = _mm_loadu_ps(&p[1]->PositionX);
        const __m128 r2 = _mm_loadu_ps(&p[2]->PositionX), r3 = _mm_loadu_ps(&p[3]->PositionX);
        const __m128 xy01 = _mm_unpacklo_ps(r0, r1), xy23 = _mm_unpacklo_ps(r2, r3);
        const __m128 z01 = _mm_unpackhi_ps(r0, r1), z23 = _mm_unpackhi_ps(r2, r3);
        const __m256d ox = _mm256_sub_pd(_mm256_cvtps_pd(_mm_movelh_ps(xy01, xy23)), px);
        const __m256d oy = _mm256_sub_pd(_mm256_cvtps_pd(_mm_movehl_ps(xy23, xy01)), py);
        const __m256d oz = _mm256_sub_pd(_mm256_cvtps_pd(_mm_movelh_ps(z01, z23)), pz);
        const __m256d off = _mm256_mul_pd(
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(ox, gx), _mm256_mul_pd(oy, gy)), _mm256_mul_pd(gz, oz)), d);
        const __m256d keep = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(arrival, front, _CMP_GE_OQ), _mm256_cmp_pd(facing, facingLeast, _CMP_GE_OQ)),
            _mm256_cmp_pd(_mm256_andnot_pd(sign, off), bound, _CMP_LT_OQ));
        farthest = _mm256_max_pd(farthest, _mm256_and_pd(keep, d));
        const int keptLanes = _mm256_movemask_pd(keep);
        // Each entry's arrival, distance, offset x and y, then its offset z.
        const __m256d ad02 = _mm256_unpacklo_pd(arrival, d), ad13 = _mm256_unpackhi_pd(arrival, d);
        const __m256d xy02 = _mm256_unpacklo_pd(ox, oy), xy13 = _mm256_unpackhi_pd(ox, oy);
        const __m128d z01d = _mm256_castpd256_pd128(oz), z23d = _mm256_extractf128_pd(oz, 1);
        // Lane k at the first free entry after the kept lanes before it: the entries written in
        // turn as one at a time writes them, each lane not kept written over by the next.
        char* first = reinterpret_cast<char*>(kept + taken + 1);
        const std::array<std::int32_t, 4>& at = KeptLaneOffsets[static_cast<std::size_t>(keptLanes)];
        const auto entryOf = [&](int k) {
            return reinterpret_cast<GatherPhotonEntry*>(first + at[static_cast<std::size_t>(k)]);
        };
        GatherPhotonEntry* entry = entryOf(0);
        entry->Index = index[0];
        CopyLightAndPower(*p[0], *entry);
        _mm256_storeu_pd(&entry->Arrival, _mm256_permute2f128_pd(ad02, xy02, 0x20));
        _mm_storel_pd(&entry->OffsetZ, z01d);
        entry = entryOf(1);
        entry->Index = index[1];
        CopyLightAndPower(*p[1], *entry);
        _mm256_storeu_pd(&entry->Arrival, _mm256_permute2f128_pd(ad13, xy13, 0x20));
        _mm_storeh_pd(&entry->OffsetZ, z01d);
        entry = entryOf(2);
        entry->Index = index[2];
        CopyLightAndPower(*p[2], *entry);
        _mm256_storeu_pd(&entry->Arrival, _mm256_permute2f128_pd(ad02, xy02, 0x31));
        _mm_storel_pd(&entry->OffsetZ, z23d);
        entry = entryOf(3);
        entry->Index = index[3];
        CopyLightAndPower(*p[3], *entry);
        _mm256_storeu_pd(&entry->Arrival, _mm256_permute2f128_pd(ad13, xy13, 0x31));
        _mm_storeh_pd(&entry->OffsetZ, z23d);
        taken += KeptLaneCounts[static_cast<std::size_t>(keptLanes)];
    }
    if (t.previous) std::copy(heapIndex + 1, heapIndex + i, t.previous + 1);
    count = taken;
    // The largest distance kept: a maximum over distances, none of them NaN, whatever the order.
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, farthest);
    for (const double l : lanes) radius = std::max(radius, l);
    return i;
}

// Keeps the heap photons that arrive from the front of the surface, lie on a surface facing
// within 45 degrees of this one and near its tangent plane; the estimate's radius becomes the
// largest kept distance. Each test of a quotient is made on its numerator (LeastNumeratorAbove),
// with the same outcome as dividing. Four photons at a time in AVX lanes where the processor has
// them (the same tests and entries).
void FilterHeapPhotons(std::int32_t depth) {
    ListCover cover = SearchCover;
    const double r = PhotonMaxDistance;
    const std::int32_t n = PhotonHeapCount;
    // |off| < 0.34 is |off| not above the double just below 0.34.
    const double nearPlaneBound = LeastNumeratorAbove(r * r, std::nextafter(0.34, 0.0));
    // The heap, in its order, becomes the previous list of a cached depth: a row of the table.
    const bool cached = depth >= 0 && depth < GatherCachedDepths;
    const FilterTerms terms{Active.map->data(),
                            PhotonHeapDistance.data(),
                            PhotonHeapIndex.data(),
                            GatherPhotonList.data(),
                            cached ? &(*Active.previous)(depth, 0) : nullptr,
                            CurrentPointX,
                            CurrentPointY,
                            CurrentPointZ,
                            SurfaceNormalX,
                            SurfaceNormalY,
                            SurfaceNormalZ,
                            GatherNormalX,
                            GatherNormalY,
                            GatherNormalZ,
                            nearPlaneBound};
    std::int32_t count = 0;
    double radius = 0;
    const std::int32_t rest = WideLanesNow ? FilterPhotonsWide(terms, n, count, radius) : 1;
    FilterPhotonsOneByOne(terms, rest, n, count, radius);
    GatherPhotonCount = count;
    PhotonSearchRadius = PhotonMaxDistance = radius;
    if (cached) {
        PreviousNeighbourCount(depth, Active.which) = n;
        cover.count = n;
        cover.first = PhotonHeapIndex[1], cover.last = PhotonHeapIndex[static_cast<std::size_t>(n)];
        cover.stamp = NewListStamp();
        (*Active.previous)(depth, 0) = std::bit_cast<std::int32_t>(cover.stamp);
        ListCovers[depth][Active.which] = cover;
    }
}

void ComputeDiscFrame() {
    const double mx = GatherNormalX, my = GatherNormalY, mz = GatherNormalZ;
    double ax = my, ay = -mx, az = 0;
    if (std::fabs(my) < 0.015625 && std::fabs(mx) < 0.015625) ax = -mz, ay = 0, az = mx;
    double l = std::sqrt(ax * ax + ay * ay + az * az);
    if (l > 1e-9) ax /= l, ay /= l, az /= l;
    double bx = my * az - mz * ay, by = mz * ax - mx * az, bz = mx * ay - my * ax;
    l = std::sqrt(bx * bx + by * by + bz * bz);
    if (l > 1e-9) bx /= l, by /= l, bz /= l;
    DiscAxisAX = ax, DiscAxisAY = ay, DiscAxisAZ = az;
    DiscAxisBX = bx, DiscAxisBY = by, DiscAxisBZ = bz;
}

// Per map (0 global, 1 caustic), the cells (cx, cy) of its coverage grid of size g inside the
// gathering disc, (cx - c)^2 + (cy - c)^2 < c^2 with c = (g - 1) / 2: one byte per cell, row by
// row, and for grids narrower than 64 cells one bit row per grid row (bit cx).
std::vector<std::uint8_t> DiscCells[2];
std::vector<std::uint64_t> DiscRows[2];

void MakeDiscCells(int which, std::int32_t g) {
    const double c = (g - 1) / 2.0;
    const std::size_t rows = static_cast<std::size_t>(std::max(g + 1, 0));
    DiscCells[which].assign(rows * rows, 0);
    DiscRows[which].assign(rows, 0);
    for (int cy = 0; cy <= g; ++cy)
        for (int cx = 0; cx <= g; ++cx) {
            const bool inside = (cx - c) * (cx - c) + (cy - c) * (cy - c) < c * c;
            DiscCells[which][static_cast<std::size_t>(cy * (g + 1) + cx)] = inside;
            if (inside && cx < 64) DiscRows[which][static_cast<std::size_t>(cy)] |= std::uint64_t{1} << cx;
        }
}

// Work lists of PhotonCoverage: the stamp's cells inside its circle and the grid cells marked.
thread_local std::vector<std::uint8_t> StampCells;
thread_local std::vector<int> MarkedCells;
// The cells of every kept photon and the photons whose cells the wide lanes leave in doubt, for
// a stamp of one cell's reach (PhotonCoverage).
thread_local std::vector<int> AllCells;
thread_local std::vector<std::int32_t> CellDoubt;

// Per kept photon (entries 1..GatherPhotonCount, and seven more for the last group of eight) while an
// estimate weighs them: the Gaussian's exponent and its power, both near (WeighKeptPhotons).
thread_local std::vector<double> WeighExponent, WeighPower;
// The kept photons whose shares the bracket leaves in doubt, in their order.
thread_local std::vector<std::int32_t> WeighDoubt;

// nearbyint in the default rounding mode for |v| < 2^51: adding 1.5 x 2^52 leaves no fraction
// bits, so the sum is rounded to a whole number, ties to even.
int NearestWhole(double v) {
    constexpr double Shift = 6755399441055744.0;
    return static_cast<int>((v + Shift) - Shift);
}

}  // namespace

int PhotonEmitterCount() {
    int n = 0;
    for (int i = 1; i <= LightCount; ++i)
        if (LightOn[LightList[i]] != 0) ++n;
    return n + LuminousObjectCount;
}

std::int32_t CoverageGridSize(std::int32_t pool) {
    return static_cast<std::int32_t>(std::floor(std::sqrt(std::max(0, pool) / std::numbers::pi) * 1.66)) + 1;
}

void CreatePhotonGatherTables() {
    const std::int32_t p = std::max(0, PhotonMapPoolNo), q = std::max(0, CausticPhotonMapPoolNo);
    const std::int32_t m = std::max(p, q);
    PhotonHeapDistance.assign(m + 1, 0.0);
    PhotonHeapIndex.assign(m + 1, 0);
    GatherPhotonList.assign(m + 1, GatherPhotonEntry{});
    PreviousGlobalNeighbours.Dim(GatherCachedDepths - 1, p);
    PreviousCausticNeighbours.Dim(GatherCachedDepths - 1, q);
    PreviousNeighbourCount.Dim(GatherCachedDepths - 1, 1);
    GatherCachePoint.assign(GatherCachedDepths, GatherCachePointRecord{});
    GatherCacheLight.Dim(GatherCachedDepths - 1, PhotonEmitterCount());
    const std::int32_t g = CoverageGridSize(m);
    CoverageGrid.Dim(g, g);
    StampCells.reserve(static_cast<std::size_t>(2 * g + 3) * (2 * g + 3));
    MarkedCells.reserve(static_cast<std::size_t>(g + 1) * (g + 1));
    GlobalCoverageGridSize = CoverageGridSize(p);
    CausticCoverageGridSize = CoverageGridSize(q);
    MakeDiscCells(0, GlobalCoverageGridSize);
    MakeDiscCells(1, CausticCoverageGridSize);
    PhotonHeapCount = GatherPhotonCount = 0;
}

void ReleasePhotonGatherTables() {
    for (std::vector<std::uint16_t>& marks : SearchMarks) std::vector<std::uint16_t>().swap(marks);
    std::vector<double>().swap(PhotonHeapDistance);
    std::vector<std::int32_t>().swap(PhotonHeapIndex);
    std::vector<GatherPhotonEntry>().swap(GatherPhotonList);
    for (std::vector<double>* v : {&WeighExponent, &WeighPower}) std::vector<double>().swap(*v);
    std::vector<std::int32_t>().swap(WeighDoubt);
    std::vector<PhotonShare>().swap(GatherPhotonShares);
    PreviousGlobalNeighbours.Release();
    PreviousCausticNeighbours.Release();
    PreviousNeighbourCount.Release();
    std::vector<GatherCachePointRecord>().swap(GatherCachePoint);
    GatherCacheLight.Release();
    CoverageGrid.Release();
    std::vector<std::uint8_t>().swap(StampCells);
    std::vector<int>().swap(MarkedCells);
    std::vector<int>().swap(AllCells);
    std::vector<std::int32_t>().swap(CellDoubt);
    for (std::vector<std::uint8_t>& cells : DiscCells) std::vector<std::uint8_t>().swap(cells);
    for (std::vector<std::uint64_t>& rows : DiscRows) std::vector<std::uint64_t>().swap(rows);
    PhotonHeapCount = GatherPhotonCount = 0;
}

void SearchGlobalPhotonMap(std::int32_t start, std::int32_t count) {
    SearchPhotonMap(SearchPointsOf(GlobalPhotonMap, 0, GlobalPhotonCount), SearchMarksOf(GlobalPhotonMap.data()),
                    PhotonMapPoolNo, start, count);
}

void SearchCausticPhotonMap(std::int32_t start, std::int32_t count) {
    SearchPhotonMap(SearchPointsOf(CausticPhotonMap, 1, CausticPhotonCount), SearchMarksOf(CausticPhotonMap.data()),
                    CausticPhotonMapPoolNo, start, count);
}

void AddGlobalPhotonCandidate(std::int32_t index) {
    AddPhotonCandidate(GlobalPhotonMap.data(), SearchMarksOf(GlobalPhotonMap.data()), index, PhotonMapPoolNo);
}

void AddCausticPhotonCandidate(std::int32_t index) {
    AddPhotonCandidate(CausticPhotonMap.data(), SearchMarksOf(CausticPhotonMap.data()), index, CausticPhotonMapPoolNo);
}

void BuildPhotonHeap(std::int32_t n) {
    for (std::int32_t k = n / 2 - 1; k >= 0; --k) SiftDown(PhotonHeapDistance.data(), PhotonHeapIndex.data(), k, n);
}

void SiftPhotonHeap(std::int32_t k, std::int32_t n) { SiftDown(PhotonHeapDistance.data(), PhotonHeapIndex.data(), k, n); }

namespace {

// What the cells of kept photons are found with (PhotonCoverage): the disc axes A and B along x,
// y and z (A low, B high), the grid's centre c, 1 / r, the rounding shift, the sign bit, the
// distance from a whole within which a guess is sure, and the grid's last cell g.
struct CellTerms {
    __m128d axisX, axisY, axisZ, centre, scale, shift, sign, near;
    int g;
};

// v in both halves; low in the low half's lanes and high in the high half's.
[[gnu::target("avx")]] inline __m256d Both(__m128d v) { return _mm256_set_m128d(v, v); }
[[gnu::target("avx")]] inline __m256d Pair(double low, double high) {
    return _mm256_set_m128d(_mm_set1_pd(high), _mm_set1_pd(low));
}

// CellTerms in both halves of AVX vectors.
struct WideCellTerms {
    __m256d axisX, axisY, axisZ, centre, scale, shift, sign, near;
    __m128i zero, last;
};

// The cells of photons e and f (lanes A and B of e, then of f) at cells[2k..2k + 3], and their
// lanes that are sure at bits 2k..2k + 3 of `sure`.
[[gnu::target("avx")]] inline void CellPair(const WideCellTerms& w, const GatherPhotonEntry& e,
                                            const GatherPhotonEntry& f, int k, int* cells, std::uint32_t& sure) {
    const __m256d along = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(w.axisX, Pair(e.OffsetX, f.OffsetX)),
                                                      _mm256_mul_pd(w.axisY, Pair(e.OffsetY, f.OffsetY))),
                                        _mm256_mul_pd(w.axisZ, Pair(e.OffsetZ, f.OffsetZ)));
    const __m256d guess = _mm256_add_pd(w.centre, _mm256_mul_pd(_mm256_mul_pd(along, w.centre), w.scale));
    const __m128i whole = _mm256_cvttpd_epi32(_mm256_sub_pd(_mm256_add_pd(guess, w.shift), w.shift));
    const __m256d off = _mm256_andnot_pd(w.sign, _mm256_sub_pd(guess, _mm256_cvtepi32_pd(whole)));
    sure |= static_cast<std::uint32_t>(_mm256_movemask_pd(_mm256_cmp_pd(off, w.near, _CMP_LT_OS))) << (2 * k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + 2 * k), _mm_min_epi32(_mm_max_epi32(whole, w.zero), w.last));
}

// The cells of kept photons from..to (at most 16) as PhotonCoverage's cellOf finds them without
// its fallback, two photons at a time in AVX lanes (A and B of the one, then of the other), each
// lane the products, sums, rounding and clamping of cellOf in its order: x and y of photon
// from + k at cells[2k] and cells[2k + 1] (cells has room for two more). Returns the photons
// (bit k) with a lane near a half, whose cells cellOf must find.
[[gnu::target("avx")]] int CellsWide(const CellTerms& t, const GatherPhotonEntry* kept, std::int32_t from,
                                     std::int32_t to, int* cells) {
    const WideCellTerms w{Both(t.axisX), Both(t.axisY), Both(t.axisZ), Both(t.centre),   Both(t.scale),
                          Both(t.shift), Both(t.sign),  Both(t.near),  _mm_setzero_si128(), _mm_set1_epi32(t.g)};
    // Bits 2k and 2k + 1: the lanes of photon from + k that are sure.
    std::uint32_t sure = 0;
    std::int32_t i = from;
    for (; i + 1 <= to; i += 2) CellPair(w, kept[i], kept[i + 1], i - from, cells, sure);
    if (i == to) CellPair(w, kept[i], kept[i], i - from, cells, sure);
    // Photon k is sure when both its bits are; the bits of the lanes past `to` are left out.
    const int n = to - from + 1;
    const std::uint32_t photons = 0x55555555u & static_cast<std::uint32_t>((std::uint64_t{1} << (2 * n)) - 1);
    const std::uint32_t both = sure & sure >> 1 & photons;
    if (both == photons) return 0;
    int doubt = 0;
    for (int k = 0; k < n; ++k) doubt |= int{!(both >> (2 * k) & 1)} << k;
    return doubt;
}

// CellsWide over all kept photons 1..n at once: x and y of photon i at cells[2i - 2] and
// cells[2i - 1] (cells has room for 2n + 2), and the photons with a lane near a half, whose cells
// cellOf must find, at doubt[0..], in order; returns their count.
[[gnu::target("avx")]] std::int32_t AllCellsWide(const CellTerms& t, const GatherPhotonEntry* kept, std::int32_t n,
                                                 int* cells, std::int32_t* doubt) {
    const WideCellTerms w{Both(t.axisX), Both(t.axisY), Both(t.axisZ), Both(t.centre),      Both(t.scale),
                          Both(t.shift), Both(t.sign),  Both(t.near),  _mm_setzero_si128(), _mm_set1_epi32(t.g)};
    std::int32_t doubts = 0;
    for (std::int32_t i = 1; i <= n; i += 2) {
        // The last photon of an odd count is taken twice; its second cells land in the room.
        std::uint32_t sure = 0;
        CellPair(w, kept[i], kept[std::min(i + 1, n)], 0, cells + 2 * (i - 1), sure);
        if (sure == 15) continue;
        if ((sure & 3) != 3) doubt[doubts++] = i;
        if ((sure & 12) != 12 && i + 1 <= n) doubt[doubts++] = i + 1;
    }
    return doubts;
}

// The cells set in both `covered` and `disc` over their first n rows.
[[gnu::always_inline]] inline int CountCoveredCells(const std::uint64_t* covered, const std::uint64_t* disc, int n) {
    int count = 0;
    for (int i = 0; i < n; ++i) count += std::popcount(covered[i] & disc[i]);
    return count;
}
// CountCoveredCells with the processor's popcount instruction, and without it.
[[gnu::target("popcnt")]] int CoveredCellsFast(const std::uint64_t* covered, const std::uint64_t* disc, int n) {
    return CountCoveredCells(covered, disc, n);
}
int CoveredCellsPlain(const std::uint64_t* covered, const std::uint64_t* disc, int n) {
    return CountCoveredCells(covered, disc, n);
}

bool ProcessorHasPopcount() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt") != 0;
}

const bool PopcountNow = ProcessorHasPopcount();

int CoveredCells(const std::uint64_t* covered, const std::uint64_t* disc, int n) {
    return PopcountNow ? CoveredCellsFast(covered, disc, n) : CoveredCellsPlain(covered, disc, n);
}

}  // namespace

double PhotonCoverage(bool frameReady) {
    const std::int32_t g = Active.gridSize;
    const double c = (g - 1) / 2.0;
    const double area = std::numbers::pi * c * c;
    if (!(area > 0) || GatherPhotonCount <= 0 || g > CoverageGrid.Upper(0) ||
        DiscCells[Active.which].size() != static_cast<std::size_t>(g + 1) * (g + 1))
        return 0;
    const double s = std::sqrt(area / (std::numbers::pi * GatherPhotonCount));
    const int stamp = static_cast<int>(std::floor(s)) + 1;
    const double stampLimit = (s + 1) * (s + 1);
    if (!frameReady) ComputeDiscFrame();
    // Whether offset (dx, dy) of a stamp's square lies inside its circle.
    const int side = 2 * stamp + 1;
    const auto inStamp = [&](int dx, int dy) { return double(dx * dx + dy * dy) < stampLimit; };
    const double r = PhotonMaxDistance, perR = 1 / r;
    const GatherPhotonEntry* kept = GatherPhotonList.data();
    // The cell round(c + (T . o) c / r) along each disc axis T of a kept photon at offset o. The
    // quotient is first taken with 1 / r, which lies within 1e-13 of it: unless that lands within
    // 1e-9 of a half, both round alike; otherwise the division itself decides.
    const auto cellAlong = [&](double along) {
        const double scaled = along * c;
        const double guess = c + scaled * perR;
        const int whole = NearestWhole(guess);
        if (std::fabs(guess - whole) < 0.5 - 1e-9) return std::clamp(whole, 0, g);
        return std::clamp(NearestWhole(c + scaled / r), 0, g);
    };
    // Both axes at once in SSE2 lanes (A low, B high), each lane the products, sums and rounding
    // of cellAlong in its order; a lane that lands near a half takes cellAlong itself.
    const __m128d axisX = _mm_set_pd(DiscAxisBX, DiscAxisAX), axisY = _mm_set_pd(DiscAxisBY, DiscAxisAY);
    const __m128d axisZ = _mm_set_pd(DiscAxisBZ, DiscAxisAZ), centre = _mm_set1_pd(c), scale = _mm_set1_pd(perR);
    const __m128d shift = _mm_set1_pd(6755399441055744.0), sign = _mm_set1_pd(-0.0), near = _mm_set1_pd(0.5 - 1e-9);
    const auto cellOf = [&](const GatherPhotonEntry& e, int& x, int& y) {
        const __m128d along =
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(axisX, _mm_set1_pd(e.OffsetX)), _mm_mul_pd(axisY, _mm_set1_pd(e.OffsetY))),
                       _mm_mul_pd(axisZ, _mm_set1_pd(e.OffsetZ)));
        const __m128d guess = _mm_add_pd(centre, _mm_mul_pd(_mm_mul_pd(along, centre), scale));
        const __m128i whole = _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(guess, shift), shift));
        const __m128d off = _mm_andnot_pd(sign, _mm_sub_pd(guess, _mm_cvtepi32_pd(whole)));
        if (_mm_movemask_pd(_mm_cmplt_pd(off, near)) == 3) {
            x = std::clamp(_mm_cvtsi128_si32(whole), 0, g);
            y = std::clamp(_mm_cvtsi128_si32(_mm_srli_si128(whole, 4)), 0, g);
            return;
        }
        x = cellAlong(_mm_cvtsd_f64(along));
        y = cellAlong(_mm_cvtsd_f64(_mm_unpackhi_pd(along, along)));
    };
    if (g < 64 && side < 64) {
        // Grids up to 64 cells wide as one bit row per grid row: a photon marks its cell, the
        // first photon of a cell ORs its stamp into the covered rows, and the covered cells are
        // counted inside the disc once at the end.
        // The covered cells are the union of the stamps around the photons' cells, so a cell met
        // again ORs in nothing new and needs no test. Grid row cy is covered row cy + stamp: the
        // stamp's rows above row 0 and below row g land in rows that are never counted.
        // Only grid rows 0..g are checked and counted, so only those start clear; the rows
        // stamped above and below them are never read.
        std::uint64_t coveredRows[128], stampRows[64];
        std::fill_n(coveredRows + stamp, g + 1, std::uint64_t{0});
        for (int dy = 0; dy < side; ++dy) {
            std::uint64_t row = 0;
            for (int dx = 0; dx < side; ++dx) row |= std::uint64_t{inStamp(dx - stamp, dy - stamp)} << dx;
            stampRows[dy] = row;
        }
        std::uint64_t* covering = coveredRows + stamp;
        const std::uint64_t* disc = DiscRows[Active.which].data();
        // The photons go in blocks that end before every 16th, each block's cells found first.
        const CellTerms terms{axisX, axisY, axisZ, centre, scale, shift, sign, near, g};
        int cells[2 * 16 + 4];  // x and y of each photon of a block, in turn
        const auto blockCells = [&](std::int32_t i, std::int32_t end) {
            int doubt = WideLanesNow ? CellsWide(terms, kept, i, end, cells) : (1 << (end - i + 1)) - 1;
            for (; doubt != 0; doubt &= doubt - 1) {
                const int k = std::countr_zero(static_cast<unsigned>(doubt));
                cellOf(kept[i + k], cells[2 * k], cells[2 * k + 1]);
            }
        };
        if (side == 3) {
            // The stamp of most estimates: the photons mark their cells in bit rows of their own
            // (rows -1 and g + 1 stay clear), and each covered row is then the union of its own
            // and its two neighbours' marks, each spread by the stamp's row towards it: the cells
            // that stamping every photon in turn covers.
            std::uint64_t marked[64 + 2];
            std::fill_n(marked, g + 3, std::uint64_t{0});
            if (WideLanesNow) {
                // Every photon's cells first, in one pass.
                const std::int32_t n = GatherPhotonCount;
                const std::size_t room = 2 * static_cast<std::size_t>(n) + 2;
                if (AllCells.size() < room) AllCells.resize(room), CellDoubt.resize(room);
                int* all = AllCells.data();
                const std::int32_t doubts = AllCellsWide(terms, kept, n, all, CellDoubt.data());
                for (std::int32_t k = 0; k < doubts; ++k) {
                    const std::int32_t i = CellDoubt[static_cast<std::size_t>(k)];
                    cellOf(kept[i], all[2 * i - 2], all[2 * i - 1]);
                }
                for (std::int32_t i = 0; i < n; ++i) marked[all[2 * i + 1] + 1] |= std::uint64_t{1} << all[2 * i];
            } else {
                for (std::int32_t i = 1; i <= GatherPhotonCount;) {
                    const std::int32_t end = std::min(GatherPhotonCount, i | 15);
                    blockCells(i, end);
                    for (int k = 0; i <= end; ++i, ++k)
                        marked[cells[2 * k + 1] + 1] |= std::uint64_t{1} << cells[2 * k];
                }
            }
            // A photon at (x, y) ORs stamp row dy, its centre bit 1 at x, into grid row y + dy - 1.
            const auto spread = [](std::uint64_t m, std::uint64_t row) {
                return (row & 1 ? m >> 1 : 0) | (row & 2 ? m : 0) | (row & 4 ? m << 1 : 0);
            };
            for (int cy = 0; cy <= g; ++cy)
                covering[cy] = spread(marked[cy + 2], stampRows[0]) | spread(marked[cy + 1], stampRows[1]) |
                               spread(marked[cy], stampRows[2]);
            return CoveredCells(covering, disc, g + 1) / area;
        }
        // Once every disc cell is covered the remaining photons change nothing: the rows are
        // checked every few photons.
        const auto discCovered = [&] {
            for (int cy = 0; cy <= g; ++cy)
                if ((covering[cy] & disc[cy]) != disc[cy]) return false;
            return true;
        };
        for (std::int32_t i = 1; i <= GatherPhotonCount;) {
            if ((i & 15) == 0 && discCovered()) break;
            const std::int32_t end = std::min(GatherPhotonCount, i | 15);
            blockCells(i, end);
            for (int k = 0; i <= end; ++i, ++k) {
                const int x = cells[2 * k], y = cells[2 * k + 1];
                std::uint64_t* rows = coveredRows + y;
                if (x >= stamp) {
                    for (int dy = 0; dy < side; ++dy) rows[dy] |= stampRows[dy] << (x - stamp);
                } else {
                    for (int dy = 0; dy < side; ++dy) rows[dy] |= stampRows[dy] >> (stamp - x);
                }
            }
        }
        return CoveredCells(covering, disc, g + 1) / area;
    }
    // Wider grids cell by cell; the grid is clear between gathers, and only the cells marked
    // here are cleared again at the end. The stamp's square as one byte per offset, row by row.
    StampCells.assign(static_cast<std::size_t>(side) * side, 0);
    for (int dy = -stamp; dy <= stamp; ++dy)
        for (int dx = -stamp; dx <= stamp; ++dx)
            StampCells[static_cast<std::size_t>((dy + stamp) * side + dx + stamp)] = inStamp(dx, dy);
    const std::uint8_t* disc = DiscCells[Active.which].data();
    std::uint8_t* grid = CoverageGrid.Data();
    const int stride = CoverageGrid.Upper(0) + 1;
    MarkedCells.clear();
    const auto mark = [&](int cell, std::uint8_t value) {
        if (grid[cell] == 0) MarkedCells.push_back(cell);
        grid[cell] |= value;
    };
    int covered = 0;
    for (std::int32_t i = 1; i <= GatherPhotonCount; ++i) {
        int x = 0, y = 0;
        cellOf(kept[i], x, y);
        if (grid[x + y * stride] & 2) continue;
        mark(x + y * stride, 2);
        for (int cy = std::max(0, y - stamp); cy <= std::min(g, y + stamp); ++cy) {
            const std::uint8_t* stampRow = StampCells.data() + (cy - y + stamp) * side;
            const std::uint8_t* discRow = disc + cy * (g + 1);
            for (int cx = std::max(0, x - stamp); cx <= std::min(g, x + stamp); ++cx) {
                const int cell = cx + cy * stride;
                if ((grid[cell] & 1) || !discRow[cx] || !stampRow[cx - x + stamp]) continue;
                mark(cell, 1);
                ++covered;
            }
        }
    }
    for (const int cell : MarkedCells) grid[cell] = 0;
    return covered / area;
}

namespace {

// -1.953 d^2 / (2 r^2), the power e^(that) the filter weight takes, and the weight from the power.
double GaussianExponent(double d, double r) { return -1.953 * d * d / (2 * r * r); }
double GaussianPower(double d, double r) { return std::pow(2.718281828, GaussianExponent(d, r)); }
double GaussianOfPower(double power) { return 0.918 * (1 - (1 - power) / 0.8581521109878945); }

// The constants of GaussianPowerNear: ln 2.718281828, e^-0.5 and 1 / k! for k = 0..15.
const double LogOfBase = std::log(2.718281828);
const double RootOfInverseE = std::exp(-0.5);
constexpr std::array<double, 16> InverseFactorials = [] {
    std::array<double, 16> f{};
    double k = 1;
    for (int i = 0; i < 16; ++i) k *= i > 0 ? i : 1, f[static_cast<std::size_t>(i)] = 1 / k;
    return f;
}();

// GaussianPowerNear in the lanes of a and of b (two chains side by side, as neither waits for
// the other).
void GaussianPowersNear(__m128d& a, __m128d& b) {
    const __m128d log = _mm_set1_pd(LogOfBase), half = _mm_set1_pd(0.5);
    const __m128d ta = _mm_add_pd(_mm_mul_pd(a, log), half), tb = _mm_add_pd(_mm_mul_pd(b, log), half);
    __m128d pa = _mm_set1_pd(InverseFactorials[15]), pb = pa;
#pragma GCC unroll 15
    for (int k = 14; k >= 0; --k) {
        const __m128d f = _mm_set1_pd(InverseFactorials[static_cast<std::size_t>(k)]);
        pa = _mm_add_pd(_mm_mul_pd(pa, ta), f);
        pb = _mm_add_pd(_mm_mul_pd(pb, tb), f);
    }
    a = _mm_mul_pd(pa, _mm_set1_pd(RootOfInverseE));
    b = _mm_mul_pd(pb, _mm_set1_pd(RootOfInverseE));
}

// The shares of a photon whose double share is `weight`, as the sums take them.
PhotonShare ShareOfWeight(double weight, const GatherPhotonEntry& e) {
    if (!(weight > 1e-9)) return {};
    return {static_cast<float>(weight), static_cast<float>(e.PowerR * weight), static_cast<float>(e.PowerG * weight),
            static_cast<float>(e.PowerB * weight)};
}

// The shares of a photon from its exact power: energy x Gaussian x cosine / disc.
PhotonShare ExactShare(double exponent, double energy, const GatherPhotonEntry& e, double disc) {
    const double power = std::pow(2.718281828, exponent);
    return ShareOfWeight(energy * GaussianOfPower(power) * (e.Arrival / 32767.0) / disc, e);
}

// What BracketedShare takes for every photon of an estimate, each in both lanes (the bracket's
// low end in the low lane): made once per estimate so that the photons' loop loads nothing twice.
struct BracketTerms {
    __m128d ends;  // 1 - GaussianPowerBracket, 1 + GaussianPowerBracket
    __m128d one, spread, scale, disc, threshold;
};

BracketTerms MakeBracketTerms(double disc) {
    return {_mm_set_pd(1 + GaussianPowerBracket, 1 - GaussianPowerBracket),
            _mm_set1_pd(1),
            _mm_set1_pd(0.8581521109878945),
            _mm_set1_pd(0.918),
            _mm_set1_pd(disc),
            _mm_set1_pd(1e-9)};
}

// The shares of a photon from a power `near` within GaussianPowerBracket of its exact power, when
// they are sure to be those of the exact power: the share is worked in one lane from the bracket's
// low end and in the other from its high end, each by the very operations ExactShare makes. Every
// one of them (a product, a quotient, a difference) moves one way as its operand grows, rounding
// included, so the exact power's shares lie between the two ends' rounded to float: when both
// ends round alike and pass the 1e-9 test alike, those are its shares. False otherwise (a float
// boundary or the test's threshold falls within the bracket).
inline bool BracketedShare(const BracketTerms& t, double near, double energy, const GatherPhotonEntry& e,
                           PhotonShare& share) {
    const __m128d power = _mm_mul_pd(_mm_set1_pd(near), t.ends);  // low, high
    const __m128d gaussian = _mm_mul_pd(t.scale, _mm_sub_pd(t.one, _mm_div_pd(_mm_sub_pd(t.one, power), t.spread)));
    const __m128d weight =
        _mm_div_pd(_mm_mul_pd(_mm_mul_pd(_mm_set1_pd(energy), gaussian), _mm_set1_pd(e.Arrival / 32767.0)), t.disc);
    const int above = _mm_movemask_pd(_mm_cmpgt_pd(weight, t.threshold));
    if (above == 0) {
        share = {};
        return true;
    }
    if (above != 3) return false;
    // Weight and red, green and blue shares of both ends as floats: (W low, W high, R low, R high), ...
    const __m128 wr = _mm_movelh_ps(_mm_cvtpd_ps(weight), _mm_cvtpd_ps(_mm_mul_pd(_mm_set1_pd(e.PowerR), weight)));
    const __m128 gb = _mm_movelh_ps(_mm_cvtpd_ps(_mm_mul_pd(_mm_set1_pd(e.PowerG), weight)),
                                    _mm_cvtpd_ps(_mm_mul_pd(_mm_set1_pd(e.PowerB), weight)));
    // The same bits at both ends: each float against its neighbour lane.
    const __m128i wrBits = _mm_castps_si128(wr), gbBits = _mm_castps_si128(gb);
    const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(wrBits, _mm_shuffle_epi32(wrBits, _MM_SHUFFLE(2, 3, 0, 1))),
                                       _mm_cmpeq_epi32(gbBits, _mm_shuffle_epi32(gbBits, _MM_SHUFFLE(2, 3, 0, 1))));
    if (_mm_movemask_epi8(same) != 0xFFFF) return false;
    // The low ends' four floats, in order.
    _mm_storeu_ps(&share.Weight, _mm_shuffle_ps(wr, gb, _MM_SHUFFLE(2, 0, 2, 0)));
    return true;
}
static_assert(sizeof(PhotonShare) == 16 && offsetof(PhotonShare, B) == 12);

// The AVX form of GaussianPowersNear: the same operations in four lanes of a and of b.
[[gnu::target("avx")]] void GaussianPowersNearWide(__m256d& a, __m256d& b) {
    const __m256d log = _mm256_set1_pd(LogOfBase), half = _mm256_set1_pd(0.5);
    const __m256d ta = _mm256_add_pd(_mm256_mul_pd(a, log), half), tb = _mm256_add_pd(_mm256_mul_pd(b, log), half);
    __m256d pa = _mm256_set1_pd(InverseFactorials[15]), pb = pa;
#pragma GCC unroll 15
    for (int k = 14; k >= 0; --k) {
        const __m256d f = _mm256_set1_pd(InverseFactorials[static_cast<std::size_t>(k)]);
        pa = _mm256_add_pd(_mm256_mul_pd(pa, ta), f);
        pb = _mm256_add_pd(_mm256_mul_pd(pb, tb), f);
    }
    a = _mm256_mul_pd(pa, _mm256_set1_pd(RootOfInverseE));
    b = _mm256_mul_pd(pb, _mm256_set1_pd(RootOfInverseE));
}

[[gnu::target("avx")]] void NearPowersWide(const double* exponent, double* power, std::int32_t n) {
    for (std::int32_t i = 1; i <= n; i += 8) {
        __m256d a = _mm256_loadu_pd(exponent + i), b = _mm256_loadu_pd(exponent + i + 4);
        GaussianPowersNearWide(a, b);
        _mm256_storeu_pd(power + i, a);
        _mm256_storeu_pd(power + i + 4, b);
    }
}

// The photons' powers near (GaussianPowerNear) from the exponents, entries 1..n: four at a time
// in SSE2 lanes, or eight at a time in AVX lanes where the processor has them (the same
// operations in each lane, so the same powers). The exponents are padded to a whole group.
void NearPowers(const double* exponent, double* power, std::int32_t n, bool wide) {
    if (wide) return NearPowersWide(exponent, power, n);
    for (std::int32_t i = 1; i <= n; i += 4) {
        __m128d a = _mm_loadu_pd(exponent + i), b = _mm_loadu_pd(exponent + i + 2);
        GaussianPowersNear(a, b);
        _mm_storeu_pd(power + i, a);
        _mm_storeu_pd(power + i + 2, b);
    }
}

// An entry's emitter and power lie in its first twelve bytes after the number: the bracket loads
// them in one 8-byte load.
static_assert(offsetof(GatherPhotonEntry, PowerB) < offsetof(GatherPhotonEntry, Light) + 8 &&
              offsetof(GatherPhotonEntry, Light) + 8 <= offsetof(GatherPhotonEntry, Arrival));

// The four lanes' 64-bit masks of m as 32-bit masks, in order.
[[gnu::target("avx")]] inline __m128 NarrowMask(__m256d m) {
    const __m256 wide = _mm256_castpd_ps(m);
    return _mm_shuffle_ps(_mm256_castps256_ps128(wide), _mm256_extractf128_ps(wide, 1), _MM_SHUFFLE(2, 0, 2, 0));
}

// What the shares of four photons at one end of their brackets are worked from, lane k photon k.
struct FourPhotons {
    __m256d one, spread, scale, disc;      // the bracket's terms, in every lane
    __m256d near, energy, arrival;         // each photon's power near, its light's energy, arrival
    __m256d powerR, powerG, powerB;        // each photon's power bytes
};
// The four photons' shares at one end of their brackets: in doubles, and weight, red, green and
// blue rounded to floats.
struct EndShares {
    __m256d share;
    __m128 w, r, g, b;
};
[[gnu::target("avx")]] inline EndShares SharesAtEnd(const FourPhotons& f, __m256d end) {
    const __m256d p = _mm256_mul_pd(f.near, end);
    const __m256d gaussian =
        _mm256_mul_pd(f.scale, _mm256_sub_pd(f.one, _mm256_div_pd(_mm256_sub_pd(f.one, p), f.spread)));
    const __m256d share = _mm256_div_pd(_mm256_mul_pd(_mm256_mul_pd(f.energy, gaussian), f.arrival), f.disc);
    return {share, _mm256_cvtpd_ps(share), _mm256_cvtpd_ps(_mm256_mul_pd(f.powerR, share)),
            _mm256_cvtpd_ps(_mm256_mul_pd(f.powerG, share)), _mm256_cvtpd_ps(_mm256_mul_pd(f.powerB, share))};
}

// BracketedShare for the four photons i..i + 3 at once, lane k the photon i + k: the low ends of
// their brackets in one vector and the high ends in another, each worked by the very operations of
// BracketedShare. Bit k of the result: photon i + k settled (its share written; the others' shares
// are left to be written over).
[[gnu::target("avx"), gnu::always_inline]] inline int BracketedSharesFour(const BracketTerms& t, const double* exponent,
                                                                          const double* power,
                                                                          const GatherPhotonEntry* e,
                                                                          const LightRecord* lights, int energyEntry,
                                                                          PhotonShare* shares) {
    const __m256d one = _mm256_set_m128d(t.one, t.one), spread = _mm256_set_m128d(t.spread, t.spread);
    const __m256d scale = _mm256_set_m128d(t.scale, t.scale), disc = _mm256_set_m128d(t.disc, t.disc);
    const __m256d threshold = _mm256_set_m128d(t.threshold, t.threshold);
    const __m256d x = _mm256_loadu_pd(exponent);
    const int near = _mm256_movemask_pd(
        _mm256_and_pd(_mm256_cmp_pd(x, _mm256_set1_pd(-1), _CMP_GE_OQ), _mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_LE_OQ)));
    const __m256d energy =
        _mm256_cvtps_pd(_mm_set_ps(lights[e[3].Light].PhotonWork[energyEntry], lights[e[2].Light].PhotonWork[energyEntry],
                                   lights[e[1].Light].PhotonWork[energyEntry], lights[e[0].Light].PhotonWork[energyEntry]));
    const __m256d arrival =
        _mm256_div_pd(_mm256_set_pd(e[3].Arrival, e[2].Arrival, e[1].Arrival, e[0].Arrival), _mm256_set1_pd(32767.0));
    // Red, green and blue of the four: each entry's emitter and power bytes, transposed.
    const auto bytes = [&](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&e[k].Light)); };
    const __m128i b01 = _mm_unpacklo_epi8(bytes(0), bytes(1)), b23 = _mm_unpacklo_epi8(bytes(2), bytes(3));
    const __m128i lrg = _mm_unpacklo_epi16(b01, b23), blue = _mm_unpackhi_epi16(b01, b23);
    const __m256d powerR = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(lrg, 8)));
    const __m256d powerG = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(lrg, 12)));
    const __m256d powerB = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(blue));
    const FourPhotons four{one, spread, scale, disc, _mm256_loadu_pd(power), energy, arrival, powerR, powerG, powerB};
    // The two ends of the brackets, each in every lane.
    const EndShares lowEnd = SharesAtEnd(four, _mm256_set1_pd(_mm_cvtsd_f64(t.ends)));
    const EndShares highEnd = SharesAtEnd(four, _mm256_set1_pd(_mm_cvtsd_f64(_mm_unpackhi_pd(t.ends, t.ends))));
    const __m256d low = lowEnd.share, high = highEnd.share;
    const __m128 wl = lowEnd.w, rl = lowEnd.r, gl = lowEnd.g, bl = lowEnd.b;
    const __m128 wh = highEnd.w, rh = highEnd.r, gh = highEnd.g, bh = highEnd.b;
    const __m256d lowAbove = _mm256_cmp_pd(low, threshold, _CMP_GT_OQ);
    const int above = _mm256_movemask_pd(lowAbove) & _mm256_movemask_pd(_mm256_cmp_pd(high, threshold, _CMP_GT_OQ));
    const int below = ~(_mm256_movemask_pd(lowAbove) | _mm256_movemask_pd(_mm256_cmp_pd(high, threshold, _CMP_GT_OQ)));
    const auto same = [](__m128 a, __m128 b) { return _mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b)); };
    const int alike = _mm_movemask_ps(_mm_castsi128_ps(
        _mm_and_si128(_mm_and_si128(same(wl, wh), same(rl, rh)), _mm_and_si128(same(gl, gh), same(bl, bh)))));
    // The low ends' four floats of each photon, or nothing for a photon below the threshold.
    const __m128 keep = NarrowMask(lowAbove);
    __m128 w = _mm_and_ps(wl, keep), r = _mm_and_ps(rl, keep), g = _mm_and_ps(gl, keep), b = _mm_and_ps(bl, keep);
    _MM_TRANSPOSE4_PS(w, r, g, b);
    _mm_storeu_ps(&shares[0].Weight, w);
    _mm_storeu_ps(&shares[1].Weight, r);
    _mm_storeu_ps(&shares[2].Weight, g);
    _mm_storeu_ps(&shares[3].Weight, b);
    return near & ((above & alike) | (below & 15));
}

// The kept photons' shares that the bracket settles, in AVX lanes four photons at a time (the
// last few as BracketedShare); the others' numbers go to doubt, in order. Returns their count.
[[gnu::target("avx")]] std::int32_t BracketKeptPhotonsWide(const BracketTerms& terms, const double* exponent,
                                                           const double* power, std::int32_t n, PhotonShare* shares,
                                                           std::int32_t* doubt) {
    const GatherPhotonEntry* kept = GatherPhotonList.data();
    const LightRecord* lights = LightRecordTable.data();
    const int energyEntry = Active.energy;
    std::int32_t doubts = 0;
    std::int32_t i = 1;
    for (; i + 3 <= n; i += 4) {
        // A share left in doubt is written over once the exact power is taken.
        const int settled =
            BracketedSharesFour(terms, exponent + i, power + i, kept + i, lights, energyEntry, shares + i);
        if (settled == 15) continue;
        for (int k = 0; k < 4; ++k)
            if (!(settled >> k & 1)) doubt[doubts++] = i + k;
    }
    for (; i <= n; ++i) {
        const double energy = lights[kept[i].Light].PhotonWork[energyEntry];
        const bool near = exponent[i] >= -1 && exponent[i] <= 0;
        if (!near || !BracketedShare(terms, power[i], energy, kept[i], shares[i])) doubt[doubts++] = i;
    }
    return doubts;
}

// The Gaussian's exponents -1.953 d d / (2 r^2) of kept photons 1.. four at a time in AVX lanes,
// each lane the products of WeighKeptPhotons in its order; returns the first photon left over.
[[gnu::target("avx")]] std::int32_t NearExponentsWide(const GatherPhotonEntry* kept, std::int32_t n,
                                                      double perTwoSquares, double* exponent) {
    const __m256d factor = _mm256_set1_pd(-1.953), scale = _mm256_set1_pd(perTwoSquares);
    std::int32_t i = 1;
    for (; i + 3 <= n; i += 4) {
        const __m256d d =
            _mm256_set_pd(kept[i + 3].Distance, kept[i + 2].Distance, kept[i + 1].Distance, kept[i].Distance);
        _mm256_storeu_pd(exponent + i, _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(factor, d), d), scale));
    }
    return i;
}

// Each kept photon's shares, with its Gaussian's power e^x (x from -0.9765 at the radius to 0)
// first taken by GaussianPowerNear four or eight photons at a time; std::pow is called only for
// the photons whose shares the bracket around that leaves in doubt (BracketedShare), once the
// others are weighed. The near powers take x with 1 / (2 r^2) in place of the division: within
// 2^-52 of x relative, that moves the power by less than 2^-52 of it, far inside the bracket;
// std::pow takes x itself.
void WeighKeptPhotons(double r, double disc) {
    const std::int32_t n = GatherPhotonCount;
    const std::size_t size = static_cast<std::size_t>(n) + 8;
    if (WeighExponent.size() < size) WeighExponent.resize(size), WeighPower.resize(size);
    if (GatherPhotonShares.size() < size) GatherPhotonShares.resize(size);
    if (WeighDoubt.size() < size) WeighDoubt.resize(size);
    const GatherPhotonEntry* kept = GatherPhotonList.data();
    double* exponent = WeighExponent.data();
    double* power = WeighPower.data();
    PhotonShare* shares = GatherPhotonShares.data();
    std::int32_t* doubt = WeighDoubt.data();
    const double perTwoSquares = 1 / (2 * r * r);
    const bool wide = WideLanesNow;
    for (std::int32_t i = wide ? NearExponentsWide(kept, n, perTwoSquares, exponent) : 1; i <= n; ++i)
        exponent[i] = -1.953 * kept[i].Distance * kept[i].Distance * perTwoSquares;
    std::fill(exponent + n + 1, exponent + n + 8, 0.0);
    NearPowers(exponent, power, n, wide);
    const LightRecord* lights = LightRecordTable.data();
    const int energyEntry = Active.energy;
    const BracketTerms terms = MakeBracketTerms(disc);
    std::int32_t doubts = 0;
    if (wide) {
        doubts = BracketKeptPhotonsWide(terms, exponent, power, n, shares, doubt);
    } else {
        for (std::int32_t i = 1; i <= n; ++i) {
            const double energy = lights[kept[i].Light].PhotonWork[energyEntry];
            const bool near = exponent[i] >= -1 && exponent[i] <= 0;
            if (!near || !BracketedShare(terms, power[i], energy, kept[i], shares[i])) doubt[doubts++] = i;
        }
    }
    for (std::int32_t k = 0; k < doubts; ++k) {
        const std::int32_t i = doubt[k];
        const double energy = lights[kept[i].Light].PhotonWork[energyEntry];
        shares[i] = ExactShare(GaussianExponent(kept[i].Distance, r), energy, kept[i], disc);
    }
}

// Adds the weighed photons (weights above 1e-9) to their emitters' weight and colour sums, in
// the kept order.
void AddToEmitterSums() {
    const GatherPhotonEntry* kept = GatherPhotonList.data();
    const PhotonShare* shares = GatherPhotonShares.data();
    // The emitter's sums are looked up again only when the emitter changes.
    const int weightEntry = Active.weight, colourEntry = Active.colour;
    // The running sums stay in locals while the emitter stays the same: each addition is the
    // one the work entry would take, in the same order.
    // Every light record's work lies 10 floats after the one before, once the work is sized for
    // the last record; a light outside the records (none in a map) is looked up on its own.
    const int records = static_cast<int>(LightRecordTable.size());
    float* works = records > 0 ? PhotonGatherWork(records - 1) - (records - 1) * 10 : nullptr;
    const auto workOf = [&](int l) {
        if (l >= 0 && l < records) return works + l * 10;
        float* own = PhotonGatherWork(l);
        if (records > 0) works = PhotonGatherWork(records - 1) - (records - 1) * 10;  // it may have moved
        return own;
    };
    // Weight, red, green and blue summed in the four lanes of one SSE vector: each lane's addition
    // is the float addition of that sum alone. The sums of the last two emitters met stay in
    // locals (the global map's photons come from every light, mixed): an emitter's sums are put
    // back in its work when a third one pushes them out, and taken up again from there. The
    // work is looked up afresh at each put and take, as a light outside the records may move it.
    int light = -1, other = -1;
    __m128 sums = _mm_setzero_ps(), otherSums = _mm_setzero_ps();
    const auto put = [&](int l, __m128 v) {
        alignas(16) float s[4];
        _mm_store_ps(s, v);
        float* work = workOf(l);
        work[weightEntry] = s[0];
        work[colourEntry] = s[1], work[colourEntry + 1] = s[2], work[colourEntry + 2] = s[3];
    };
    for (std::int32_t i = 1; i <= GatherPhotonCount; ++i) {
        const PhotonShare& share = shares[i];
        if (!(share.Weight > 0)) continue;
        const int l = kept[i].Light;
        if (l != light) {
            std::swap(light, other);
            std::swap(sums, otherSums);
            if (l != light) {
                if (light >= 0) put(light, sums);
                light = l;
                const float* work = workOf(light);
                sums = _mm_set_ps(work[colourEntry + 2], work[colourEntry + 1], work[colourEntry], work[weightEntry]);
            }
        }
        sums = _mm_add_ps(sums, _mm_loadu_ps(&share.Weight));
    }
    if (other >= 0) put(other, otherSums);
    if (light >= 0) put(light, sums);
}

}  // namespace

double LeastNumeratorAbove(double divisor, double limit) {
    const auto above = [&](double a) { return a / divisor > limit; };
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    // limit x divisor lies within an ulp or two of the answer: step from it to the boundary.
    double a = limit * divisor;
    for (int step = 0; step < 4; ++step) {
        if (!above(a)) {
            a = std::nextafter(a, Infinity);
            continue;
        }
        const double lower = std::nextafter(a, 0.0);
        if (!above(lower)) return a;
        a = lower;
    }
    // Otherwise halve the range between 0 (never above) and infinity (always above): non-negative
    // doubles are ordered as their bit patterns.
    std::uint64_t below = 0, at = std::bit_cast<std::uint64_t>(Infinity);
    while (at - below > 1) {
        const std::uint64_t middle = below + (at - below) / 2;
        (above(std::bit_cast<double>(middle)) ? at : below) = middle;
    }
    return std::bit_cast<double>(at);
}

double GaussianPhotonWeight(double d, double r) { return GaussianOfPower(GaussianPower(d, r)); }

void SetWideLanes(bool on) { WideLanesNow = on && ProcessorHasAvx(); }

bool WideLanes() { return WideLanesNow; }

double GaussianPowerNear(double x) {
    __m128d a = _mm_set1_pd(x), b = a;
    GaussianPowersNear(a, b);
    return _mm_cvtsd_f64(a);
}

bool EstimatePhotonMap(bool frameReady) {
    SelectActiveMap();
    ++PhotonEstimateCount;
    const std::int32_t depth = RayDepth;
    const bool cached = depth >= 0 && depth < GatherCachedDepths;
    PhotonHeapCount = 0;
    PhotonSearchRadius = Active.gatherRadius;
    PhotonMaxDistance = -1;
    SearchActiveMap(depth, cached);
    if (!(PhotonHeapCount > 2 && PhotonMaxDistance > 1e-9)) return frameReady;

    FilterHeapPhotons(depth);
    const double r = PhotonMaxDistance;
    if (!(GatherPhotonCount > 2 && r > 1e-9)) return frameReady;
    const double h = PhotonCoverage(frameReady);
    if (!(h > 1e-9)) return true;
    WeighKeptPhotons(r, std::numbers::pi * r * r * h);
    AddToEmitterSums();
    return true;
}
