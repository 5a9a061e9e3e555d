// Building, keeping and freeing the meshes' hierarchies (see ray_hierarchy.h): each mesh's facets
// cut into runs along a Morton curve (ray_hierarchy_clusters.h), the leaves, and a binned
// surface-area split of the boxes of whole chunks of runs at the top and of the runs below; and
// the check that lets an animation keep the hierarchy of a mesh that did not move.
#include "raytrace/ray_hierarchy.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <immintrin.h>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "platform/sys/memory.h"
#include "raytrace/ray_hierarchy_boxes.h"
#include "raytrace/ray_hierarchy_clusters.h"
#include "raytrace/ray_hierarchy_team.h"
#include "render/render_settings.h"
#include "render/row_workers.h"
#include "render/scene_preparation.h"
#include "tools/tool_services.h"

namespace {

using hierarchy_boxes::FloatBox;
using hierarchy_boxes::LaneBox;

std::vector<MeshHierarchy> Hierarchies;  // by object number

using plat::UnsetVector;

constexpr int Bins = 16;
// When a node becomes a leaf, by its number of build records: at `small` or fewer always; at
// `priced` or fewer when its facets cost less to test than any cut; at `limit` or fewer (what a
// node's count bits hold) when no cut parts them. A node of `sorted` records or fewer (and more
// than `small`) is cut by sorting them along the widest spread of their centres and pricing each
// place between them, which costs a small node less than binning it; it is a leaf when it holds
// MostPricedFacets facets or fewer and they cost less to test than the cheapest cut. A record is
// one facet, or one run of facets along the curve (ray_hierarchy_clusters.h).
struct LeafRules {
    int small, priced, limit, sorted;
};
constexpr int MostSorted = 8, MostPricedFacets = 8;
constexpr LeafRules FacetLeaves{4, 8, 15, 0}, RunLeaves{1, 1, 1, MostSorted};
static_assert(RunLeaves.sorted <= MostSorted);
// From this depth on nodes are halved by count, which bounds the depth of the tree (and the
// walks' stacks) whatever the facets look like.
constexpr int HalvingDepth = 48;
// The surface-area cost: a box test against a facet test.
constexpr double NodeCost = 1.0, FacetCost = 0.6;
constexpr std::uint32_t RankLimit = (1u << 28) - 1;
// Coordinates from this size on (and those that are no number) make a box of the whole space.
constexpr double FarCoordinate = 1e37;

// ---- Boxes ----

struct Box {
    double lo[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity()};
    double hi[3] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()};

    void Add(const double* p) {
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
    }
    void Add(const Box& b) {
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], b.lo[a]), hi[a] = std::max(hi[a], b.hi[a]);
    }
    bool Empty() const { return !(lo[0] <= hi[0]); }
    double Area() const {
        if (Empty()) return 0;
        const double x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
        return 2 * (x * y + y * z + z * x);
    }
    double LargestSide() const { return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}); }
    double LargestMagnitude() const {
        double m = 0;
        for (int a = 0; a < 3; ++a) m = std::max({m, std::fabs(lo[a]), std::fabs(hi[a])});
        return m;
    }
};

// The frame's camera transform, the identity unless CameraMatrix is a rotation.
HierarchyFrame FrameTransform() {
    HierarchyFrame frame;
    double m[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = CameraMatrix(i + 1, j + 1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double dot = m[i][0] * m[j][0] + m[i][1] * m[j][1] + m[i][2] * m[j][2];
            if (!(std::fabs(dot - (i == j ? 1.0 : 0.0)) < 1e-9)) return frame;
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) frame.m[i][j] = m[i][j];
    frame.c[0] = CameraPositionX, frame.c[1] = CameraPositionY, frame.c[2] = CameraPositionZ;
    return frame;
}

// ---- Work on several threads ----

// ---- Facet boxes in world space ----

// A point of the mesh turned into the frame's world space, with the largest magnitude of its
// camera-space coordinates.
struct WorldPoint {
    double w[3];
    double largest;
};

// The turned points, kept between renders.
UnsetVector<WorldPoint> WorldPoints;

// The facet boxes of one mesh in the frame's world space. Each point of the mesh's own range is
// turned once (Prepare); a corner outside that range is turned where it is met.
class FacetBoxes {
public:
    explicit FacetBoxes(const HierarchyFrame& frame) : frame_(frame) {}

    void Prepare(int n, HierarchyTeam& team) {
        first_ = ObjectFirstPoint[n];
        const std::int32_t last =
            std::min<std::int32_t>(ObjectLastPoint[n], static_cast<std::int32_t>(PointX.size()) - 1);
        const std::int64_t count = first_ >= 0 && last >= first_ ? last - first_ + 1 : 0;
        points_.resize(static_cast<std::size_t>(count));
        const EvenRuns runs = team.RunsOver(count);
        team.Run(runs.pieces, [&](int k) {
            for (std::int64_t i = runs.Cut(k), end = runs.Cut(k + 1); i < end; ++i)
                points_[static_cast<std::size_t>(i)] = Turn(first_ + static_cast<std::int32_t>(i));
        });
    }

    // The corners widened by 1e-6 of the facet's largest side: the facet tests accept points up
    // to 1e-7 of a corner weight outside the facet. A facet with a corner that is no finite point
    // within FarCoordinate gets the whole space, so that it is always tried. `largest` takes in
    // the largest camera-space coordinate of the corners met.
    Box Core(std::int32_t f, double& largest) const {
        Box b;
        for (const std::int32_t p : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) {
            const std::int64_t i = static_cast<std::int64_t>(p) - first_;
            const WorldPoint q = i >= 0 && i < static_cast<std::int64_t>(points_.size())
                                     ? points_[static_cast<std::size_t>(i)]
                                     : Turn(p);
            largest = std::max(largest, q.largest);
            for (int a = 0; a < 3; ++a)
                if (!(std::fabs(q.w[a]) < FarCoordinate)) return WholeSpace();
            b.Add(q.w);
        }
        const double pad = 1e-6 * b.LargestSide();
        for (int a = 0; a < 3; ++a) b.lo[a] -= pad, b.hi[a] += pad;
        return b;
    }

    // What StoredLanes reads, its addresses taken once before a loop over many facets: the
    // loop's stores of records (of vector types, which may alias anything) would otherwise have
    // them fetched again for every facet.
    struct Tables {
        const std::int32_t *a, *b, *c;
        const WorldPoint* points;
        std::uint64_t count;
        std::int32_t first;
    };
    Tables Read() const {
        return {FacetCornerA.data(), FacetCornerB.data(), FacetCornerC.data(), points_.data(), points_.size(), first_};
    }

    // Core(f, largest) as the tree stores it, in float lanes x, y, z (the fourth unused): widened
    // by a margin that outlasts the rounding of points moved to camera space and back between
    // frames, and rounded outwards to floats; a box reaching FarCoordinate becomes the whole
    // float space. Worked as Core works, x and y side by side in double lanes and z in another
    // (the corners' least and greatest taken as Box::Add takes them), so that the box is the
    // same to the bit. The three corners are tested for FarCoordinate together; a facet with a
    // far corner is left to StoredLanesOfFarFacet.
    void StoredLanes(const Tables& t, std::int32_t f, double& largest, __m128& lo, __m128& hi) const {
        const __m128d sign = _mm_set1_pd(-0.0), far = _mm_set1_pd(FarCoordinate);
        const std::int32_t corners[3] = {t.a[f], t.b[f], t.c[f]};
        WorldPoint aside[3];
        const WorldPoint* q[3];
        for (int c = 0; c < 3; ++c) {
            const auto i = static_cast<std::uint64_t>(static_cast<std::int64_t>(corners[c]) - t.first);
            q[c] = i < t.count ? t.points + i : &TurnAside(corners[c], aside[c]);
        }
        __m128d xy[3], z[3];
        __m128d nearXY = _mm_castsi128_pd(_mm_set1_epi32(-1)), nearZ = nearXY;
        for (int c = 0; c < 3; ++c) {
            xy[c] = _mm_loadu_pd(q[c]->w), z[c] = _mm_load_sd(q[c]->w + 2);
            nearXY = _mm_and_pd(nearXY, _mm_cmplt_pd(_mm_andnot_pd(sign, xy[c]), far));
            nearZ = _mm_and_pd(nearZ, _mm_cmplt_sd(_mm_andnot_pd(sign, z[c]), far));
        }
        if ((_mm_movemask_pd(nearXY) | (_mm_movemask_pd(nearZ) & 1) << 2) != 7)
            return StoredLanesOfFarFacet(f, largest, lo, hi);
        largest = std::max(largest, q[0]->largest);
        largest = std::max(largest, q[1]->largest);
        largest = std::max(largest, q[2]->largest);
        __m128d loXY = xy[0], hiXY = xy[0], loZ = z[0], hiZ = z[0];
        for (int c = 1; c < 3; ++c) {
            loXY = _mm_min_pd(xy[c], loXY), hiXY = _mm_max_pd(xy[c], hiXY);
            loZ = _mm_min_sd(z[c], loZ), hiZ = _mm_max_sd(z[c], hiZ);
        }
        Rounded(loXY, loZ, hiXY, hiZ, lo, hi);
    }

    // StoredLanes in four-double lanes: a turned corner (x, y, z and its largest camera-space
    // coordinate) is one load, its least and greatest one operation each (the greatest of the
    // fourth lanes the largest coordinate of the corners), and each step of Rounded is worked
    // on the three coordinates at once. Every lane takes what StoredLanes gives it, operands in
    // their order; the greatest of three sides or magnitudes, all finite and none below zero,
    // is the same whichever is taken first.
    [[gnu::target("avx")]] void StoredLanesWide(const Tables& t, std::int32_t f, double& largest, __m128& lo,
                                                __m128& hi) const {
        static_assert(sizeof(WorldPoint) == 32 && offsetof(WorldPoint, largest) == 24);
        const __m256d sign = _mm256_set1_pd(-0.0), far = _mm256_set1_pd(FarCoordinate);
        const std::int32_t corners[3] = {t.a[f], t.b[f], t.c[f]};
        WorldPoint aside[3];
        __m256d p[3];
        __m256d near = _mm256_castsi256_pd(_mm256_set1_epi32(-1));
        for (int c = 0; c < 3; ++c) {
            const auto i = static_cast<std::uint64_t>(static_cast<std::int64_t>(corners[c]) - t.first);
            p[c] = _mm256_loadu_pd((i < t.count ? t.points + i : &TurnAside(corners[c], aside[c]))->w);
            near = _mm256_and_pd(near, _mm256_cmp_pd(_mm256_andnot_pd(sign, p[c]), far, _CMP_LT_OQ));
        }
        if ((_mm256_movemask_pd(near) & 7) != 7) return StoredLanesOfFarFacet(f, largest, lo, hi);
        __m256d least = p[0], greatest = p[0];
        for (int c = 1; c < 3; ++c) least = _mm256_min_pd(p[c], least), greatest = _mm256_max_pd(p[c], greatest);
        const __m128d greatestZW = _mm256_extractf128_pd(greatest, 1);
        largest = std::max(largest, _mm_cvtsd_f64(_mm_unpackhi_pd(greatestZW, greatestZW)));
        const __m256d pad = _mm256_set1_pd(1e-6 * GreatestOfThree(_mm256_sub_pd(greatest, least)));
        least = _mm256_sub_pd(least, pad), greatest = _mm256_add_pd(greatest, pad);
        const double magnitude =
            GreatestOfThree(_mm256_max_pd(_mm256_andnot_pd(sign, least), _mm256_andnot_pd(sign, greatest)));
        if (magnitude >= FarCoordinate) return WholeFloatSpace(lo, hi);
        const __m256d margin = _mm256_set1_pd(1e-9 * (magnitude + 1)), step = _mm256_set1_pd(0x1p-22);
        least = _mm256_sub_pd(least, margin), greatest = _mm256_add_pd(greatest, margin);
        lo = _mm256_cvtpd_ps(_mm256_sub_pd(least, _mm256_mul_pd(_mm256_andnot_pd(sign, least), step)));
        hi = _mm256_cvtpd_ps(_mm256_add_pd(greatest, _mm256_mul_pd(_mm256_andnot_pd(sign, greatest), step)));
    }

private:
    // The greatest of lanes x, y and z.
    [[gnu::target("avx")]] static double GreatestOfThree(__m256d v) {
        const __m128d xy = _mm256_castpd256_pd128(v), zw = _mm256_extractf128_pd(v, 1);
        return _mm_cvtsd_f64(_mm_max_sd(_mm_max_sd(xy, _mm_unpackhi_pd(xy, xy)), zw));
    }

    // StoredLanes(t, f, largest, lo, hi) corner by corner, as Core works: a corner that is no
    // finite point within FarCoordinate ends it, `largest` taking in the corners up to that one.
    [[gnu::noinline]] void StoredLanesOfFarFacet(std::int32_t f, double& largest, __m128& lo, __m128& hi) const {
        const __m128d sign = _mm_set1_pd(-0.0), far = _mm_set1_pd(FarCoordinate);
        __m128d loXY = _mm_setzero_pd(), loZ = loXY, hiXY = loXY, hiZ = loXY;
        const std::int32_t corners[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
        WorldPoint aside;  // a corner outside the mesh's range, turned where it is met
        for (int c = 0; c < 3; ++c) {
            const auto i = static_cast<std::uint64_t>(static_cast<std::int64_t>(corners[c]) - first_);
            const WorldPoint& q = i < points_.size() ? points_[i] : TurnAside(corners[c], aside);
            largest = std::max(largest, q.largest);
            const __m128d xy = _mm_loadu_pd(q.w), z = _mm_load_sd(q.w + 2);
            const int near = _mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, xy), far)) |
                             _mm_movemask_pd(_mm_cmplt_sd(_mm_andnot_pd(sign, z), far)) << 2;
            if ((near & 7) != 7) return WholeFloatSpace(lo, hi);
            if (c == 0) {
                loXY = hiXY = xy, loZ = hiZ = z;
            } else {
                loXY = _mm_min_pd(xy, loXY), hiXY = _mm_max_pd(xy, hiXY);
                loZ = _mm_min_sd(z, loZ), hiZ = _mm_max_sd(z, hiZ);
            }
        }
        Rounded(loXY, loZ, hiXY, hiZ, lo, hi);
    }

    // The corners' least and greatest (double lanes x, y and z) widened and rounded outwards to
    // the stored float lanes.
    static void Rounded(__m128d loXY, __m128d loZ, __m128d hiXY, __m128d hiZ, __m128& lo, __m128& hi) {
        const __m128d sign = _mm_set1_pd(-0.0);
        const __m128d sideXY = _mm_sub_pd(hiXY, loXY), sideZ = _mm_sub_sd(hiZ, loZ);
        const double side =
            std::max({_mm_cvtsd_f64(sideXY), _mm_cvtsd_f64(_mm_unpackhi_pd(sideXY, sideXY)), _mm_cvtsd_f64(sideZ)});
        const __m128d pad = _mm_set1_pd(1e-6 * side);
        loXY = _mm_sub_pd(loXY, pad), loZ = _mm_sub_sd(loZ, pad);
        hiXY = _mm_add_pd(hiXY, pad), hiZ = _mm_add_sd(hiZ, pad);
        const __m128d magXY = _mm_max_pd(_mm_andnot_pd(sign, loXY), _mm_andnot_pd(sign, hiXY));
        const __m128d magZ = _mm_max_sd(_mm_andnot_pd(sign, loZ), _mm_andnot_pd(sign, hiZ));
        const double magnitude =
            std::max({_mm_cvtsd_f64(magXY), _mm_cvtsd_f64(_mm_unpackhi_pd(magXY, magXY)), _mm_cvtsd_f64(magZ)});
        if (magnitude >= FarCoordinate) return WholeFloatSpace(lo, hi);
        const __m128d margin = _mm_set1_pd(1e-9 * (magnitude + 1)), step = _mm_set1_pd(0x1p-22);
        // Outward to floats: each value is first moved by two float steps' worth, which the
        // rounding to the nearest float cannot undo.
        const auto down = [&](__m128d v) {
            v = _mm_sub_pd(v, margin);
            return _mm_cvtpd_ps(_mm_sub_pd(v, _mm_mul_pd(_mm_andnot_pd(sign, v), step)));
        };
        const auto up = [&](__m128d v) {
            v = _mm_add_pd(v, margin);
            return _mm_cvtpd_ps(_mm_add_pd(v, _mm_mul_pd(_mm_andnot_pd(sign, v), step)));
        };
        lo = _mm_movelh_ps(down(loXY), down(loZ));
        hi = _mm_movelh_ps(up(hiXY), up(hiZ));
    }

    // Point p turned into `into`, out of the way of the loop that mostly reads turned points.
    [[gnu::noinline]] const WorldPoint& TurnAside(std::int32_t p, WorldPoint& into) const {
        into = Turn(p);
        return into;
    }

    WorldPoint Turn(std::int32_t p) const {
        const double q[3] = {PointX[p], PointY[p], PointZ[p]};
        WorldPoint r;
        r.largest = std::max({std::fabs(q[0]), std::fabs(q[1]), std::fabs(q[2])});
        for (int i = 0; i < 3; ++i)
            r.w[i] = frame_.m[i][0] * q[0] + frame_.m[i][1] * q[1] + frame_.m[i][2] * q[2] + frame_.c[i];
        return r;
    }

    static void WholeFloatSpace(__m128& lo, __m128& hi) {
        hi = _mm_set1_ps(std::numeric_limits<float>::max());
        lo = _mm_set1_ps(-std::numeric_limits<float>::max());
    }

    static Box WholeSpace() {
        Box b;
        constexpr double Largest = std::numeric_limits<float>::max();
        for (int a = 0; a < 3; ++a) b.lo[a] = -Largest, b.hi[a] = Largest;
        return b;
    }

    const HierarchyFrame& frame_;
    std::int32_t first_ = 0;
    UnsetVector<WorldPoint>& points_ = WorldPoints;
};

// ---- Ranks ----

// An inner node's lowest rank from its children's.
void TakeLowestRank(RayNodeTable& nodes, std::size_t i) {
    RayNode& node = nodes[i];
    if (node.Count() > 0) return;
    const std::uint32_t lowest = std::min(nodes[node.link].countRank, nodes[node.link + 1].countRank) >> 4;
    node.countRank = (node.countRank & 15u) | (std::min(lowest, RankLimit) << 4);
}

// Each inner node of nodes[0 ..) its lowest rank, its leaves' set: from the last node up, as the
// children follow their parent.
void TakeLowestRanks(RayNodeTable& nodes) {
    for (std::size_t i = nodes.size(); i-- > 0;) TakeLowestRank(nodes, i);
}

// A leaf's records r[0 .. placed - 1], in rank order, with `record` put in its place among them
// (after those of its rank): insertion, as a leaf holds few.
[[gnu::always_inline]] inline void PutRanked(RayFacetRecord* r, int placed, const RayFacetRecord& record) {
    int j = placed;
    for (; j > 0 && r[j - 1].rank > record.rank; --j) r[j] = r[j - 1];
    r[j] = record;
}

// A leaf's lowest rank, that of its first record.
inline void SetLeafRank(RayNode& node, const RayFacetRecord& first) {
    node.countRank = (node.countRank & 15u) | (std::min(static_cast<std::uint32_t>(first.rank), RankLimit) << 4);
}

// A leaf's records r[0 .. count - 1] ranked (ranks by facet offset in the mesh, from
// `firstFacet`), put in rank order and its lowest rank set.
inline void RankLeaf(RayNode& node, RayFacetRecord* r, int count, const std::int32_t* ranks, std::int32_t firstFacet) {
    for (int c = 0; c < count; ++c) PutRanked(r, c, {r[c].facet, ranks[r[c].facet - firstFacet]});
    SetLeafRank(node, r[0]);
}

// ---- The binned surface-area build ----

struct Task {
    std::uint32_t node;
    std::int32_t begin, end;
    int depth;
    FloatBox centres;
    int buffer;                // which of the two build buffers holds the task's facets
    std::int32_t binned = -1;  // its bins made while its parent's facets moved to their sides, or -1
};

// One facet while building: its stored box, its offset in the mesh and the bin its centre fell in
// at the last binning; or one run of facets along the curve, with the box of the run's facets and
// the run's number for the offset and its count of facets (at most RunFacets), which the sorted
// cuts weigh it by without looking it up among the runs' starts. The build moves these records
// themselves, so that every pass over a node reads memory in order. A facet is binned by the
// centre of its box, kept doubled (lo + hi) as are the centre bounds of a task.
struct Prim {
    FloatBox box;
    std::int32_t offset;
    std::uint8_t bin;
    std::uint8_t facets;     // of a run; 0 for a facet or a chunk
    std::uint8_t unused[2];  // a whole 32 bytes, copied in two aligned halves
    static_assert(RunFacets <= 255);

    float Centre(int a) const { return box.lo[a] + box.hi[a]; }
    // The box from float lanes x, y, z, the offset and count of facets given and the bin cleared.
    void Set(__m128 lo, __m128 hi, std::int32_t at, int facetCount = 0) {
        _mm_storel_pi(reinterpret_cast<__m64*>(box.lo), lo);
        _mm_store_ss(box.lo + 2, _mm_movehl_ps(lo, lo));
        _mm_storel_pi(reinterpret_cast<__m64*>(box.hi), hi);
        _mm_store_ss(box.hi + 2, _mm_movehl_ps(hi, hi));
        offset = at;
        bin = 0;
        facets = static_cast<std::uint8_t>(facetCount);
        unused[0] = unused[1] = 0;
    }
    void AddCentreTo(FloatBox& b) const {
        for (int a = 0; a < 3; ++a) {
            const float c = Centre(a);
            b.lo[a] = std::min(b.lo[a], c), b.hi[a] = std::max(b.hi[a], c);
        }
    }
};

// The bounds of a stretch of facets' records: the box of all of them and of their centres, and
// the largest camera-space coordinate met.
struct PrimBounds {
    LaneBox all = LaneBox::Empty(), centres = LaneBox::Empty();
    double largest = 0;
};

// Facets first + begin .. first + end - 1 as build records out[begin .. end - 1], taken into
// `bounds`, each box from FacetBoxes::StoredLanesWide (four-double lanes) when Wide, else from
// FacetBoxes::StoredLanes. Written into the two callers below, one of them built for AVX.
template <bool Wide>
[[gnu::always_inline]] inline void PrimsOfStretchWith(const FacetBoxes& boxes, std::int32_t first, std::int32_t begin,
                                                      std::int32_t end, Prim* out, PrimBounds& bounds) {
    const FacetBoxes::Tables tables = boxes.Read();
    LaneBox all = bounds.all, centres = bounds.centres;
    double largest = bounds.largest;
    for (std::int32_t i = begin; i < end; ++i) {
        __m128 lo, hi;
        if constexpr (Wide)
            boxes.StoredLanesWide(tables, first + i, largest, lo, hi);
        else
            boxes.StoredLanes(tables, first + i, largest, lo, hi);
        out[i].Set(lo, hi, i);
        all.Add(lo, hi);
        const __m128 centre = _mm_add_ps(lo, hi);
        centres.Add(centre, centre);
    }
    bounds = {all, centres, largest};
}

void PrimsOfStretch(const FacetBoxes& boxes, std::int32_t first, std::int32_t begin, std::int32_t end, Prim* out,
                    PrimBounds& bounds) {
    PrimsOfStretchWith<false>(boxes, first, begin, end, out, bounds);
}

[[gnu::target("avx")]] void PrimsOfStretchWide(const FacetBoxes& boxes, std::int32_t first, std::int32_t begin,
                                               std::int32_t end, Prim* out, PrimBounds& bounds) {
    PrimsOfStretchWith<true>(boxes, first, begin, end, out, bounds);
}

bool ProcessorHasAvx() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}
const bool HasAvx = ProcessorHasAvx();

// The facets of mesh n as build records, with the box of all of them and of their centres;
// `largest` takes in the largest camera-space coordinate met. Runs of facets are worked on the
// threads and their bounds joined in facet order, which gives the bounds of one pass.
void MakePrims(int n, const FacetBoxes& boxes, HierarchyTeam& team, UnsetVector<Prim>& prims, FloatBox& all,
               FloatBox& centres, double& largest) {
    const std::int32_t first = ObjectFirstFacet[n];
    const std::int32_t count = ObjectLastFacet[n] - first + 1;
    prims.resize(static_cast<std::size_t>(count));
    const EvenRuns runs = team.RunsOver(count);
    std::vector<PrimBounds> found(static_cast<std::size_t>(runs.pieces));
    const bool wide = HasAvx && !RayHierarchyNarrowLanes;
    team.Run(runs.pieces, [&](int k) {
        const auto begin = static_cast<std::int32_t>(runs.Cut(k)), end = static_cast<std::int32_t>(runs.Cut(k + 1));
        PrimBounds& bounds = found[static_cast<std::size_t>(k)];
        if (wide)
            PrimsOfStretchWide(boxes, first, begin, end, prims.data(), bounds);
        else
            PrimsOfStretch(boxes, first, begin, end, prims.data(), bounds);
    });
    for (const PrimBounds& r : found)
        all.Add(r.all.Box()), centres.Add(r.centres.Box()), largest = std::max(largest, r.largest);
}

// The binning of a node: the axis over which its facets' centres spread most, the low end of
// their spread and the bins per unit along it; none when the centres do not spread.
struct BinPlan {
    int axis = 0;
    double lo = 0, scale = 0;
};
std::optional<BinPlan> PlanBins(const FloatBox& centres) {
    BinPlan plan;
    int& a = plan.axis;
    for (int k = 1; k < 3; ++k)
        if (double(centres.hi[k]) - centres.lo[k] > double(centres.hi[a]) - centres.lo[a]) a = k;
    plan.lo = centres.lo[a];
    const double extent = double(centres.hi[a]) - plan.lo;
    if (!(extent > 0)) return std::nullopt;
    plan.scale = Bins / extent;
    return plan;
}

// The bin of a centre: 0 up to 1 (and for no number), Bins - 1 from there on; worked without
// branches, max taking 0 for no number and min taking Bins - 1 beyond it.
int BinOf(float c, const BinPlan& plan) {
    const __m128d x = _mm_set_sd((c - plan.lo) * plan.scale);
    return _mm_cvttsd_si32(_mm_min_sd(_mm_max_sd(x, _mm_setzero_pd()), _mm_set_sd(Bins - 1)));
}

// A facet's box corners in lanes 0-2, the fourth lane cleared (it holds the next field).
const __m128 CornerLanes = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
__m128 LowCorner(const Prim& p) { return _mm_and_ps(_mm_loadu_ps(p.box.lo), CornerLanes); }
__m128 HighCorner(const Prim& p) { return _mm_and_ps(_mm_loadu_ps(p.box.hi), CornerLanes); }

// The runs of a build's facets along the curve: the facets' keys in curve order (and a buffer
// to sort them in), where each run starts and where each chunk of runs starts, kept between
// builds.
UnsetVector<std::uint64_t> CurveKeys[2];
std::vector<std::int32_t> RunStarts, ChunkStarts;

// The facets of runs, for the leaves: run k holds the facets of keys[starts[k] .. starts[k + 1]).
struct RunTable {
    const std::uint64_t* keys;
    const std::int32_t* starts;
};

// The build records of the runs of `facets` (whose centres lie in `facetCentres`) along the
// curve, into `runs` (run r at r), and of their chunks, into `chunks` (chunk c at c, the box of
// its runs), with the bounds of the chunks' centres. The codes and the boxes are worked in runs of the mesh and of the chunks on the team.
RunTable MakeRunPrims(const UnsetVector<Prim>& facets, const FloatBox& facetCentres, HierarchyTeam& team,
                      UnsetVector<Prim>& runs, UnsetVector<Prim>& chunks, FloatBox& centres) {
    const auto count = static_cast<std::int32_t>(facets.size());
    const MortonScale scale = MortonScaleOver(facetCentres.lo, facetCentres.hi);
    for (UnsetVector<std::uint64_t>& keys : CurveKeys) keys.resize(static_cast<std::size_t>(count));
    std::uint64_t* keys = CurveKeys[0].data();
    const EvenRuns pieces = team.RunsOver(count);
    team.Run(pieces.pieces, [&](int k) {
        for (auto i = static_cast<std::int32_t>(pieces.Cut(k)), end = static_cast<std::int32_t>(pieces.Cut(k + 1)); i < end; ++i) {
            const Prim& f = facets[static_cast<std::size_t>(i)];
            const float centre[3] = {f.Centre(0), f.Centre(1), f.Centre(2)};
            keys[i] = CurveKey(MortonCode(scale, centre), i);
        }
    });
    keys = SortAlongCurve(keys, CurveKeys[1].data(), count, team);
    // Room for a run of each facet, so that the starts never move as they grow, in large pages
    // taken as they are first written: the runs are a fraction of the facets and the chunks a
    // smaller one, and a page mapped ahead is cleared whether used or not.
    for (std::vector<std::int32_t>* starts : {&RunStarts, &ChunkStarts}) {
        if (starts->capacity() >= static_cast<std::size_t>(count) + 1) continue;
        std::vector<std::int32_t>().swap(*starts);
        starts->reserve(static_cast<std::size_t>(count) + 1);
        plat::AdviseLargePages(starts->data(), starts->capacity() * sizeof(std::int32_t));
    }
    CutIntoRuns(keys, count, RunStarts, team, &ChunkStarts);
    runs.resize(RunStarts.size() - 1);
    const auto chunkCount = static_cast<std::int32_t>(ChunkStarts.size()) - 1;
    chunks.resize(static_cast<std::size_t>(chunkCount));
    // The pieces are as many as a pass over the facets takes (a chunk holds dozens of them),
    // each a run of whole chunks.
    const auto chunkPieceCount = std::min<std::int64_t>(team.RunsOver(count).pieces, std::max(chunkCount, 1));
    const EvenRuns chunkPieces{chunkCount, static_cast<int>(chunkPieceCount)};
    std::vector<FloatBox> found(static_cast<std::size_t>(chunkPieces.pieces));
    team.Run(chunkPieces.pieces, [&](int k) {
        LaneBox pieceCentres = LaneBox::Empty();
        const std::int32_t* const runStarts = RunStarts.data();
        for (auto c = static_cast<std::int32_t>(chunkPieces.Cut(k)), end = static_cast<std::int32_t>(chunkPieces.Cut(k + 1)); c < end; ++c) {
            LaneBox chunk = LaneBox::Empty();
            for (std::int32_t r = ChunkStarts[static_cast<std::size_t>(c)]; r < ChunkStarts[static_cast<std::size_t>(c) + 1]; ++r) {
                LaneBox box = LaneBox::Empty();
                for (std::int32_t j = runStarts[r]; j < runStarts[r + 1]; ++j) {
                    const Prim& f = facets[static_cast<std::size_t>(KeyOffset(keys[j]))];
                    box.Add(LowCorner(f), HighCorner(f));
                }
                runs[static_cast<std::size_t>(r)].Set(box.lo, box.hi, r, runStarts[r + 1] - runStarts[r]);
                chunk.Add(box);
            }
            chunks[static_cast<std::size_t>(c)].Set(chunk.lo, chunk.hi, c);
            const __m128 centre = _mm_add_ps(chunk.lo, chunk.hi);
            pieceCentres.Add(centre, centre);
        }
        found[static_cast<std::size_t>(k)] = pieceCentres.Box();
    });
    for (const FloatBox& b : found) centres.Add(b);
    return {keys, RunStarts.data()};
}

// A node's bins: per bin the facets' box and count and the bounds of their centres, set for the
// bins in `used` only (a bin's first facets are put there as they are, the next added).
struct NodeBins {
    std::array<LaneBox, Bins> boxes, centres;
    std::array<std::int32_t, Bins> counts;
    std::uint32_t used = 0;

    bool Used(int b) const { return (used >> b & 1u) != 0; }
    void Put(int b, const LaneBox& box, const LaneBox& centre, std::int32_t count) {
        if (Used(b)) {
            boxes[b].Add(box), centres[b].Add(centre), counts[b] += count;
        } else {
            boxes[b] = box, centres[b] = centre, counts[b] = count;
            used |= 1u << b;
        }
    }
    void Add(const NodeBins& o) {
        for (std::uint32_t m = o.used; m != 0; m &= m - 1) {
            const int b = std::countr_zero(m);
            Put(b, o.boxes[b], o.centres[b], o.counts[b]);
        }
    }
};

// Puts a facet into the bins of a node by its centre, giving the bin it falls in: a run of
// neighbouring facets in one bin (its bin, count, box and the bounds of its centres, which the
// caller keeps in locals so that they stay in registers: kept in a gatherer's fields they went
// back to memory for every facet, since the stores into the bins, of vector types, may alias
// anything) is gathered before it is added to the bin. Without bins it gives the facet's own bin.
[[gnu::always_inline]] inline int Gather(const Prim& p, const BinPlan& plan, NodeBins* bins, int& run,
                                         std::int32_t& count, __m128& lo, __m128& hi, __m128& centreLo,
                                         __m128& centreHi) {
    if (!bins) return p.bin;
    const int b = BinOf(p.Centre(plan.axis), plan);
    const __m128 boxLo = LowCorner(p), boxHi = HighCorner(p), centre = _mm_add_ps(boxLo, boxHi);
    if (b != run) {
        if (run >= 0) bins->Put(run, {lo, hi}, {centreLo, centreHi}, count);
        run = b, count = 1;
        lo = boxLo, hi = boxHi, centreLo = centreHi = centre;
        return b;
    }
    lo = _mm_min_ps(boxLo, lo), hi = _mm_max_ps(boxHi, hi);
    centreLo = _mm_min_ps(centre, centreLo), centreHi = _mm_max_ps(centre, centreHi);
    ++count;
    return b;
}
// The last run gathered added to its bin.
inline void EndGathering(NodeBins* bins, int run, std::int32_t count, __m128 lo, __m128 hi, __m128 centreLo,
                         __m128 centreHi) {
    if (run >= 0) bins->Put(run, {lo, hi}, {centreLo, centreHi}, count);
}

// Nodes of this many facets or more are split in runs worked on the threads: each run bins its
// facets, and the facets are then copied to their sides in the other build buffer, each run's
// in its order, so that the cut and the order of the facets do not depend on the runs.
constexpr std::int32_t WideNode = 8192;

// The build records, kept between builds: those of the facets or the runs and the buffer wide
// nodes copy them into (buffer 0 and 1; the runs laid out by chunks in 1), and those of the
// chunks of runs likewise (ChunkBuffer and the one after).
UnsetVector<Prim> BuildBuffers[4];
constexpr int ChunkBuffer = 2;

// A node of this many chunks or fewer is cut by its runs; above, by whole chunks. The top's
// builder keeps the rules of runs, whose leaves and sorted cuts only take nodes of MostSorted
// records or fewer, so every node of the top is binned and none is a leaf.
constexpr std::int32_t ChunkTop = 16;
static_assert(ChunkTop >= MostSorted);

// A node of ChunkTop chunks or fewer (in a chunk buffer) with its runs laid out in buffer 1 from
// `at` on: its chunks in the order they lie, each chunk's runs in curve order, copied from their
// own records in buffer 0, which are not read again once laid out.
Task LaidOut(const Task& t, std::int32_t at) {
    const Prim* chunks = BuildBuffers[t.buffer].data();
    const Prim* runRecords = BuildBuffers[0].data();
    Prim* out = BuildBuffers[1].data();
    std::int32_t end = at;
    LaneBox centres = LaneBox::Empty();
    for (std::int32_t i = t.begin; i < t.end; ++i) {
        const auto c = static_cast<std::size_t>(chunks[i].offset);
        for (std::int32_t r = ChunkStarts[c]; r < ChunkStarts[c + 1]; ++r) {
            const Prim& run = runRecords[r];
            out[end++] = run;
            const __m128 centre = _mm_add_ps(LowCorner(run), HighCorner(run));
            centres.Add(centre, centre);
        }
    }
    return {t.node, at, end, t.depth, centres.Box(), 1, -1};
}

// Builds the tree over a stretch of the build records into `nodes` and `records`, whose node 0 is
// the stretch's own node (its box set by the caller). Tasks are worked depth first, the left
// child before the right, so that a node's children lie side by side, followed by all of the left
// child's subtree and then the right child's, and leaves append their records in that order. With
// `deferUpTo` set the builder works the top of a tree level by level (RunByLevels) and lists the
// tasks of `deferUpTo` facets or fewer in `deferred`, unworked, for builders of their own.
class Builder {
public:
    // `runs` names the facets of each build record when the records are runs, or is empty;
    // `ranks` holds the facets' ranks by offset in the mesh.
    Builder(UnsetVector<Prim>* buffers, std::int32_t firstFacet, const std::int32_t* ranks,
            const std::optional<RunTable>& runs, const Task& root, RayNodeTable& nodes, RayRecordTable& records,
            HierarchyTeam* team, std::int32_t deferUpTo = 0)
        : buffers_(buffers),
          first_(firstFacet),
          ranks_(ranks),
          runs_(runs),
          leaves_(runs ? RunLeaves : FacetLeaves),
          nodes_(nodes),
          records_(records),
          team_(team),
          deferUpTo_(deferUpTo) {
        tasks_.push_back(root);
    }

    // The runs of the nodes of few chunks are laid out from `at` on.
    void LayOutFrom(std::int32_t at) { laidOut_ = at; }

    void Run() {
        if (deferUpTo_ > 0) return RunByLevels();
        while (!tasks_.empty()) {
            const Task t = tasks_.back();
            tasks_.pop_back();
            Split(t);
        }
    }

    std::vector<Task> deferred;

private:
    // A wide node's cheapest cut: the last bin on the left, the facets on the left and the boxes
    // of the two sides' facets and centres.
    struct Cut {
        int bin;
        std::int32_t leftCount;
        FloatBox boxes[2], centres[2];
    };

    // Where a node's facets part when they are halved or cut: the first on the right, with the
    // boxes of the two sides' facets and centres; none for a leaf.
    struct Division {
        std::int32_t middle;
        FloatBox boxes[2], centres[2];
    };

    // A wide node split in runs on the team, with the first of its runs among those of its batch.
    struct WideSplit {
        Task task;
        BinPlan plan;
        EvenRuns runs;
        int firstRun = 0;
        std::optional<Cut> cut;
    };

    // The top of a tree, worked level by level: the wide nodes of a level are binned in one pass
    // on the team and their facets copied to their sides in another, which saves the team's start
    // on every node; the narrow ones are split in the first pass, each whole on one thread, in
    // place as one builder splits them. The nodes are numbered in another order than depth
    // first, but each is cut as one builder working the whole tree cuts it (the facets of a wide
    // node keep their order whatever its runs), and Joiner puts them in that builder's order.
    void RunByLevels() {
        while (!tasks_.empty()) {
            std::vector<Task> level;
            level.swap(tasks_);
            std::vector<WideSplit> batch;
            std::vector<Task> narrow;  // split whole, one to a thread
            for (const Task& t : level) {
                const std::int32_t n = t.end - t.begin;
                if (n <= deferUpTo_) {
                    deferred.push_back(t);
                    deferred.back().binned = -1;
                    continue;
                }
                if (n < WideNode) {
                    narrow.push_back(t);
                    continue;
                }
                const std::optional<BinPlan> plan = t.depth < HalvingDepth ? PlanBins(t.centres) : std::nullopt;
                if (!plan) {
                    Split(t);
                    continue;
                }
                batch.push_back({t, *plan, {}, 0, {}});
            }
            SplitOnTeam(batch, narrow);
        }
    }

    // Splits the wide nodes of a batch, binned, cut and copied to their sides, each pass in runs
    // on the team for the whole batch, and the narrow nodes, each whole during the binning.
    void SplitOnTeam(std::vector<WideSplit>& batch, const std::vector<Task>& narrow = {}) {
        if (batch.empty() && narrow.empty()) return;
        std::vector<int> owner;  // the batch entry of each run
        for (std::size_t i = 0; i < batch.size(); ++i) {
            WideSplit& w = batch[i];
            w.runs = team_->RunsOver(w.task.end - w.task.begin);
            w.firstRun = static_cast<int>(owner.size());
            owner.insert(owner.end(), static_cast<std::size_t>(w.runs.pieces), static_cast<int>(i));
        }
        const auto stretch = [&](int r) {
            const WideSplit& w = batch[static_cast<std::size_t>(owner[static_cast<std::size_t>(r)])];
            const int k = r - w.firstRun;
            return std::pair{w.task.begin + static_cast<std::int32_t>(w.runs.Cut(k)),
                             w.task.begin + static_cast<std::int32_t>(w.runs.Cut(k + 1))};
        };
        runBins_.assign(owner.size(), NodeBins{});
        std::vector<std::optional<Division>> parted(narrow.size());
        team_->Run(static_cast<int>(owner.size() + narrow.size()), [&](int r) {
            if (static_cast<std::size_t>(r) >= owner.size()) {
                const std::size_t k = static_cast<std::size_t>(r) - owner.size();
                parted[k] = DivideNarrow(narrow[k]);
                return;
            }
            const WideSplit& w = batch[static_cast<std::size_t>(owner[static_cast<std::size_t>(r)])];
            const auto [begin, end] = stretch(r);
            BinStretch(Prims(w.task), begin, end, w.plan, runBins_[static_cast<std::size_t>(r)]);
        });
        // Where each run puts its first facet on the left and on the right.
        std::vector<std::int32_t> leftAt(owner.size()), rightAt(owner.size());
        for (WideSplit& w : batch) {
            NodeBins bins;
            for (int k = 0; k < w.runs.pieces; ++k) bins.Add(runBins_[static_cast<std::size_t>(w.firstRun + k)]);
            w.cut = CheapestCut(w.task, bins);
            if (!w.cut) continue;
            std::int32_t left = w.task.begin, right = w.task.begin + w.cut->leftCount;
            for (int k = 0; k < w.runs.pieces; ++k) {
                const auto r = static_cast<std::size_t>(w.firstRun + k);
                leftAt[r] = left, rightAt[r] = right;
                for (int b = 0; b < Bins; ++b)
                    if (runBins_[r].Used(b)) (b <= w.cut->bin ? left : right) += runBins_[r].counts[b];
            }
        }
        team_->Run(static_cast<int>(owner.size()), [&](int r) {
            const WideSplit& w = batch[static_cast<std::size_t>(owner[static_cast<std::size_t>(r)])];
            if (!w.cut) return;
            const auto [begin, end] = stretch(r);
            const Prim* from = Prims(w.task);
            Prim* to = buffers_[w.task.buffer ^ 1].data();
            std::int32_t l = leftAt[static_cast<std::size_t>(r)], rr = rightAt[static_cast<std::size_t>(r)];
            for (std::int32_t i = begin; i < end; ++i) to[from[i].bin <= w.cut->bin ? l++ : rr++] = from[i];
        });
        for (const WideSplit& w : batch) {
            const std::int32_t n = w.task.end - w.task.begin;
            if (!w.cut)
                n <= leaves_.limit ? MakeLeaf(w.task) : Halve(w.task);
            else
                MakeChildren(w.task, w.task.begin + w.cut->leftCount, w.cut->boxes, w.cut->centres, w.task.buffer ^ 1);
        }
        for (std::size_t k = 0; k < narrow.size(); ++k) {
            if (!parted[k]) {
                MakeLeaf(narrow[k]);
                continue;
            }
            const Division& d = *parted[k];
            MakeChildren(narrow[k], d.middle, d.boxes, d.centres, narrow[k].buffer);
        }
    }

    // A node below the wide ones, without bins from its parent, split in place as Split splits
    // it, except that its children's bins are not made: where its facets part, or none for a leaf.
    std::optional<Division> DivideNarrow(const Task& t) const {
        const std::int32_t n = t.end - t.begin;
        const auto leafOrHalves = [&]() -> std::optional<Division> {
            if (n <= leaves_.limit) return std::nullopt;
            return Halves(t);
        };
        if (n <= leaves_.small) return std::nullopt;
        if (n <= leaves_.sorted) return SortedCut(t);
        if (t.depth >= HalvingDepth) return leafOrHalves();
        const std::optional<BinPlan> plan = PlanBins(t.centres);
        if (!plan) return leafOrHalves();
        NodeBins bins;
        BinStretch(Prims(t), t.begin, t.end, *plan, bins);
        const std::optional<Cut> cut = CheapestCut(t, bins);
        if (!cut) return leafOrHalves();
        const BinPlan plans[2] = {};
        NodeBins* const none[2] = {nullptr, nullptr};
        Division d{Partition(Prims(t), t.begin, t.end, cut->bin, plans, none), {}, {}};
        std::copy(cut->boxes, cut->boxes + 2, d.boxes);
        std::copy(cut->centres, cut->centres + 2, d.centres);
        return d;
    }

    Prim* Prims(const Task& t) const { return buffers_[t.buffer].data(); }

    // (Coordinate by coordinate: a copy of three floats out of a node in the vector became a call
    // to memcpy.)
    void SetBox(std::uint32_t node, const FloatBox& b) {
        RayNode& r = nodes_[node];
        for (int a = 0; a < 3; ++a) r.lo[a] = b.lo[a], r.hi[a] = b.hi[a];
    }

    FloatBox NodeBox(std::uint32_t node) const {
        const RayNode& r = nodes_[node];
        FloatBox b;
        for (int a = 0; a < 3; ++a) b.lo[a] = r.lo[a], b.hi[a] = r.hi[a];
        return b;
    }

    // Inlined where it is called (every other node of a tree of runs is a leaf), which the
    // compiler stopped doing on its own when the unit grew. The leaf is ranked (RankLeaf) while
    // its records are at hand.
    [[gnu::always_inline]] void MakeLeaf(const Task& t) {
        const Prim* prims = Prims(t);
        std::int32_t count = t.end - t.begin;
        if (runs_) {
            count = 0;
            for (std::int32_t k = t.begin; k < t.end; ++k)
                count += runs_->starts[prims[k].offset + 1] - runs_->starts[prims[k].offset];
        }
        RayNode& node = nodes_[t.node];
        node.link = static_cast<std::uint32_t>(records_.size());
        node.countRank = static_cast<std::uint32_t>(count);
        // The records are set in place: a leaf holds few, and a push of each checks the room.
        const std::size_t at = records_.size();
        records_.resize(at + static_cast<std::size_t>(count));
        RayFacetRecord* const leaf = records_.data() + at;
        int placed = 0;
        const auto put = [&](std::int32_t offset) { PutRanked(leaf, placed++, {first_ + offset, ranks_[offset]}); };
        for (std::int32_t k = t.begin; k < t.end; ++k) {
            if (!runs_) {
                put(prims[k].offset);
                continue;
            }
            for (std::int32_t j = runs_->starts[prims[k].offset]; j < runs_->starts[prims[k].offset + 1]; ++j)
                put(KeyOffset(runs_->keys[j]));
        }
        SetLeafRank(node, leaf[0]);
    }

    void MakeChildren(const Task& t, std::int32_t middle, const FloatBox* boxes, const FloatBox* centres, int buffer,
                      const std::int32_t* binned = nullptr) {
        const auto left = static_cast<std::uint32_t>(nodes_.size());
        // Both children set whole in the room taken for them at once (a table that leaves new
        // elements unset), as a push of an empty node and its box would set them.
        nodes_.resize(left + 2u);
        for (std::uint32_t c = 0; c < 2; ++c) {
            SetBox(left + c, boxes[c]);
            nodes_[left + c].link = 0;
            nodes_[left + c].countRank = 0;
        }
        nodes_[t.node].link = left;
        nodes_[t.node].countRank = 0;
        tasks_.push_back({left + 1, middle, t.end, t.depth + 1, centres[1], buffer, binned ? binned[1] : -1});
        tasks_.push_back({left, t.begin, middle, t.depth + 1, centres[0], buffer, binned ? binned[0] : -1});
    }

    // A slot for a child's bins, empty.
    std::int32_t TakeBins() {
        if (freeBinned_.empty()) {
            binned_.emplace_back();
            return static_cast<std::int32_t>(binned_.size()) - 1;
        }
        const std::int32_t k = freeBinned_.back();
        freeBinned_.pop_back();
        binned_[static_cast<std::size_t>(k)].used = 0;
        return k;
    }

    // Halves the facets by count along the widest spread of their centres.
    void Halve(const Task& t) {
        const Division d = Halves(t);
        MakeChildren(t, d.middle, d.boxes, d.centres, t.buffer);
    }
    Division Halves(const Task& t) const {
        const int axis = WidestAxis(t.centres);
        const std::int32_t middle = t.begin + (t.end - t.begin) / 2;
        Prim* prims = Prims(t);
        std::nth_element(prims + t.begin, prims + middle, prims + t.end,
                         [&](const Prim& a, const Prim& b) { return a.Centre(axis) < b.Centre(axis); });
        Division d{middle, {}, {}};
        for (std::int32_t k = t.begin; k < t.end; ++k) {
            const int side = k < middle ? 0 : 1;
            d.boxes[side].Add(prims[k].box);
            prims[k].AddCentreTo(d.centres[side]);
        }
        return d;
    }

    // The axis over which the centres spread most (the first of equals).
    static int WidestAxis(const FloatBox& centres) {
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (centres.hi[a] - centres.lo[a] > centres.hi[axis] - centres.lo[axis]) axis = a;
        return axis;
    }

    // The facets a record stands for.
    std::int32_t Weight(const Prim& p) const { return runs_ ? p.facets : 1; }

    // A small node's records sorted in place along the widest spread of their centres (equal
    // centres in the order they came) and cut at the place of least cost: the area of each
    // side's box times the facets on that side, the first of equal costs; none when the node
    // makes a cheaper leaf. The boxes are joined in float lanes, as FloatBox::Add joins them.
    std::optional<Division> SortedCut(const Task& t) const {
        const int axis = WidestAxis(t.centres);
        Prim* prims = Prims(t) + t.begin;
        const std::int32_t n = t.end - t.begin;
        for (std::int32_t i = 1; i < n; ++i) {
            const Prim p = prims[i];
            std::int32_t j = i;
            for (; j > 0 && prims[j - 1].Centre(axis) > p.Centre(axis); --j) prims[j] = prims[j - 1];
            prims[j] = p;
        }
        LaneBox boxes[MostSorted];
        std::int32_t weights[MostSorted];
        for (std::int32_t k = 0; k < n; ++k) boxes[k] = {LowCorner(prims[k]), HighCorner(prims[k])}, weights[k] = Weight(prims[k]);
        // The box and facets of records k .. n - 1.
        LaneBox right[MostSorted];
        std::int32_t rightFacets[MostSorted];
        right[n - 1] = boxes[n - 1], rightFacets[n - 1] = weights[n - 1];
        for (std::int32_t k = n - 2; k > 0; --k) {
            right[k] = right[k + 1], right[k].Add(boxes[k]);
            rightFacets[k] = rightFacets[k + 1] + weights[k];
        }
        LaneBox left = LaneBox::Empty(), bestLeft = left;
        std::int32_t leftFacets = 0, best = 1;
        double bestCost = std::numeric_limits<double>::infinity();
        for (std::int32_t k = 1; k < n; ++k) {
            left.Add(boxes[k - 1]);
            leftFacets += weights[k - 1];
            double leftArea, rightArea;
            LaneBox::Areas(left, right[k], leftArea, rightArea);
            const double cost = leftArea * leftFacets + rightArea * rightFacets[k];
            if (cost < bestCost) bestCost = cost, best = k, bestLeft = left;
        }
        const std::int32_t facets = leftFacets + weights[n - 1];
        const double area = NodeBox(t.node).Area();
        const double splitCost = area > 0 ? NodeCost + FacetCost * bestCost / area : NodeCost + FacetCost * facets;
        if (facets <= MostPricedFacets && FacetCost * facets <= splitCost) return std::nullopt;
        LaneBox centres[2] = {LaneBox::Empty(), LaneBox::Empty()};
        for (std::int32_t k = 0; k < n; ++k) {
            const __m128 centre = _mm_add_ps(boxes[k].lo, boxes[k].hi);
            centres[k < best ? 0 : 1].Add(centre, centre);
        }
        return Division{t.begin + best, {bestLeft.Box(), right[best].Box()}, {centres[0].Box(), centres[1].Box()}};
    }

    // Bins a stretch of facets, setting each facet's bin.
    static void BinStretch(Prim* prims, std::int32_t begin, std::int32_t end, const BinPlan& given, NodeBins& bins) {
        const BinPlan plan = given;  // a copy, which the stores of bins cannot touch
        int run = -1;
        std::int32_t count = 0;
        __m128 lo = _mm_setzero_ps(), hi = lo, centreLo = lo, centreHi = lo;
        for (std::int32_t k = begin; k < end; ++k)
            prims[k].bin = static_cast<std::uint8_t>(Gather(prims[k], plan, &bins, run, count, lo, hi, centreLo, centreHi));
        EndGathering(&bins, run, count, lo, hi, centreLo, centreHi);
    }

    // The cheapest cut of the facets into two nodes by the surface-area heuristic, from 16 bins
    // of their centres along the axis over which the centres spread most; a small node whose
    // facets cost less to test than any cut becomes a leaf. A node's bins are made by its own
    // pass over its facets unless its parent made them while moving the facets to their sides.
    void Split(const Task& t) {
        if (t.buffer >= ChunkBuffer && t.end - t.begin <= ChunkTop) {
            if (t.binned >= 0) freeBinned_.push_back(t.binned);
            const Task runs = LaidOut(t, laidOut_);
            laidOut_ = runs.end;
            return Split(runs);
        }
        NodeBins own;
        const bool prebinned = t.binned >= 0;
        // The parent's bins stay in their slot until this node's children take slots.
        if (prebinned) freeBinned_.push_back(t.binned);
        const NodeBins& binned = prebinned ? binned_[static_cast<std::size_t>(t.binned)] : own;
        const std::int32_t n = t.end - t.begin;
        if (n <= leaves_.small) return MakeLeaf(t);
        if (n <= leaves_.sorted) {
            const std::optional<Division> d = SortedCut(t);
            if (!d) return MakeLeaf(t);
            return MakeChildren(t, d->middle, d->boxes, d->centres, t.buffer);
        }
        if (t.depth >= HalvingDepth) return n <= leaves_.limit ? MakeLeaf(t) : Halve(t);
        const std::optional<BinPlan> plan = PlanBins(t.centres);
        if (!plan) return n <= leaves_.limit ? MakeLeaf(t) : Halve(t);
        if (n >= WideNode) {
            std::vector<WideSplit> batch{{t, *plan, {}, 0, {}}};
            return SplitOnTeam(batch);
        }
        if (!prebinned) BinStretch(Prims(t), t.begin, t.end, *plan, own);
        const std::optional<Cut> cut = CheapestCut(t, binned);
        if (!cut) return n <= leaves_.limit ? MakeLeaf(t) : Halve(t);
        PartitionAndBin(t, cut->bin, cut->leftCount, cut->boxes, cut->centres);
    }

    // The cheapest cut of a node's binned facets by the surface-area heuristic; none when fewer
    // than two bins hold facets, or when the node is small and its facets cost less to test
    // than any cut. The cuts after an empty bin cost what the cut before it costs and are never
    // taken before it, so only the bins holding facets are tried. The sides' boxes are those the
    // sweeps grew (a box's sides are the least and greatest of its bins' in any order: no
    // coordinate is a NaN or a negative zero); the centres are joined once the cut is known.
    std::optional<Cut> CheapestCut(const Task& t, const NodeBins& binned) const {
        const std::int32_t n = t.end - t.begin;
        int order[Bins];
        int used = 0;
        for (std::uint32_t m = binned.used; m != 0; m &= m - 1) order[used++] = std::countr_zero(m);
        if (used < 2) return std::nullopt;
        // The box of the bins from order[k] on, and its area times their count.
        LaneBox rightBox[Bins];
        double rightCost[Bins];
        rightBox[used - 1] = binned.boxes[order[used - 1]];
        std::int32_t rightCount = binned.counts[order[used - 1]];
        rightCost[used - 1] = rightBox[used - 1].Area() * rightCount;
        for (int k = used - 2; k > 0; --k) {
            rightBox[k] = rightBox[k + 1];
            rightBox[k].Add(binned.boxes[order[k]]);
            rightCount += binned.counts[order[k]];
            rightCost[k] = rightBox[k].Area() * rightCount;
        }
        double best = std::numeric_limits<double>::infinity();
        int bestAt = -1;
        std::int32_t bestCount = 0;
        LaneBox left = binned.boxes[order[0]], bestLeft = left;
        std::int32_t leftCount = 0;
        for (int k = 0; k + 1 < used; ++k) {
            if (k > 0) left.Add(binned.boxes[order[k]]);
            leftCount += binned.counts[order[k]];
            const double cost = left.Area() * leftCount + rightCost[k + 1];
            if (cost < best) best = cost, bestAt = k, bestCount = leftCount, bestLeft = left;
        }
        if (bestAt < 0) return std::nullopt;
        const double area = NodeBox(t.node).Area();
        const double splitCost = area > 0 ? NodeCost + FacetCost * best / area : NodeCost + FacetCost * n;
        if (n <= leaves_.priced && FacetCost * n <= splitCost) return std::nullopt;
        LaneBox centres[2] = {binned.centres[order[0]], binned.centres[order[bestAt + 1]]};
        for (int k = 1; k <= bestAt; ++k) centres[0].Add(binned.centres[order[k]]);
        for (int k = bestAt + 2; k < used; ++k) centres[1].Add(binned.centres[order[k]]);
        return Cut{order[bestAt],
                   bestCount,
                   {bestLeft.Box(), rightBox[bestAt + 1].Box()},
                   {centres[0].Box(), centres[1].Box()}};
    }

    // A node's facets partitioned in place by the cut, each binned for the child it goes to when
    // that child will be split by bins: the child's plan is known from its centres, the bounds of
    // its bins' centres, before its facets move. A child of few chunks is split by its runs once
    // they are laid out, so its chunks are not binned.
    void PartitionAndBin(const Task& t, int cut, std::int32_t leftOfCut, const FloatBox* boxes, const FloatBox* centres) {
        std::int32_t slots[2] = {-1, -1};
        BinPlan plans[2];
        const std::int32_t counts[2] = {leftOfCut, t.end - t.begin - leftOfCut};
        const std::int32_t unbinned = t.buffer >= ChunkBuffer ? ChunkTop : std::max(leaves_.small, leaves_.sorted);
        for (int s = 0; s < 2; ++s) {
            if (counts[s] <= unbinned || t.depth + 1 >= HalvingDepth) continue;
            const std::optional<BinPlan> plan = PlanBins(centres[s]);
            if (!plan) continue;
            slots[s] = TakeBins();
            plans[s] = *plan;
        }
        const auto binsOf = [&](int s) { return slots[s] >= 0 ? &binned_[static_cast<std::size_t>(slots[s])] : nullptr; };
        NodeBins* const bins[2] = {binsOf(0), binsOf(1)};
        const std::int32_t middle = Partition(Prims(t), t.begin, t.end, cut, plans, bins);
        MakeChildren(t, middle, boxes, centres, t.buffer, slots);
    }

    // Facets begin .. end - 1 of bins up to `cut` moved before the others, each put into the bins
    // of its side by the side's plan (Gather; a side without bins keeps the facets' own bins);
    // the first on the right. A facet for the right swaps with the one at the back; its new bin
    // is set in the registers that carry it there (the lowest byte of the record's last lane), not
    // in a copy read back at once, which stalls on the store.
    static std::int32_t Partition(Prim* prims, std::int32_t begin, std::int32_t end, int cut, const BinPlan (&plans)[2],
                                  NodeBins* const (&bins)[2]) {
        static_assert(sizeof(Prim) == 32 && offsetof(Prim, bin) == 28);
        const __m128i allButBin = _mm_set_epi32(~0xff, -1, -1, -1);
        const BinPlan leftPlan = plans[0], rightPlan = plans[1];
        NodeBins* const leftBins = bins[0];
        NodeBins* const rightBins = bins[1];
        int leftRun = -1, rightRun = -1;
        std::int32_t leftCount = 0, rightCount = 0;
        __m128 leftLo = _mm_setzero_ps(), leftHi = leftLo, leftCentreLo = leftLo, leftCentreHi = leftLo;
        __m128 rightLo = leftLo, rightHi = leftLo, rightCentreLo = leftLo, rightCentreHi = leftLo;
        std::int32_t i = begin, j = end - 1;
        while (i <= j) {
            if (prims[i].bin <= cut) {
                Prim& p = prims[i++];
                p.bin = static_cast<std::uint8_t>(Gather(p, leftPlan, leftBins, leftRun, leftCount, leftLo, leftHi,
                                                         leftCentreLo, leftCentreHi));
                continue;
            }
            auto* front = reinterpret_cast<__m128i*>(prims + i);
            auto* back = reinterpret_cast<__m128i*>(prims + j--);
            const __m128i f0 = _mm_loadu_si128(front), f1 = _mm_loadu_si128(front + 1);
            const __m128i b0 = _mm_loadu_si128(back), b1 = _mm_loadu_si128(back + 1);
            const int bin = Gather(prims[i], rightPlan, rightBins, rightRun, rightCount, rightLo, rightHi,
                                   rightCentreLo, rightCentreHi);
            _mm_storeu_si128(front, b0), _mm_storeu_si128(front + 1, b1);
            _mm_storeu_si128(back, f0);
            _mm_storeu_si128(back + 1,
                             _mm_or_si128(_mm_and_si128(f1, allButBin), _mm_slli_si128(_mm_cvtsi32_si128(bin), 12)));
        }
        EndGathering(leftBins, leftRun, leftCount, leftLo, leftHi, leftCentreLo, leftCentreHi);
        EndGathering(rightBins, rightRun, rightCount, rightLo, rightHi, rightCentreLo, rightCentreHi);
        return i;
    }

    UnsetVector<Prim>* buffers_;
    std::int32_t first_;
    const std::int32_t* ranks_;
    std::optional<RunTable> runs_;
    LeafRules leaves_;
    RayNodeTable& nodes_;
    RayRecordTable& records_;
    HierarchyTeam* team_;
    std::int32_t deferUpTo_;
    std::int32_t laidOut_ = 0;  // where the runs of the next node of few chunks are laid out
    std::vector<Task> tasks_;
    std::vector<NodeBins> runBins_;
    // The bins children were given by their parents, in slots taken and given back as they are
    // used (few at a time: the tasks are worked depth first).
    std::vector<NodeBins> binned_;
    std::vector<std::int32_t> freeBinned_;
};

// A subtree built apart: its nodes (node 0 its root) and records.
struct Subtree {
    RayNodeTable nodes;
    RayRecordTable records;
};

// Puts the top of the tree and the subtrees built apart into the hierarchy in the order one
// builder working the whole tree gives, so that the result is the same node for node however
// the work was shared. The walk over the top places each subtree's root and makes room for the
// rest of it, and gives each node of the top its lowest rank once its children are placed (the
// subtrees come ranked); the subtrees are then copied into their room on the team.
class Joiner {
public:
    Joiner(MeshHierarchy& h, const Subtree& top, const std::vector<Task>& deferred, const std::vector<Subtree>& parts)
        : h_(h), top_(top), parts_(parts), partOf_(top.nodes.size(), -1), placed_(parts.size()) {
        for (std::size_t k = 0; k < deferred.size(); ++k) partOf_[deferred[k].node] = static_cast<int>(k);
    }

    void Join(HierarchyTeam& team) {
        std::size_t nodes = top_.nodes.size(), records = top_.records.size();
        for (const Subtree& part : parts_) nodes += part.nodes.size(), records += part.records.size();
        h_.nodes.clear();
        h_.records.clear();
        h_.nodes.reserve(nodes);
        h_.records.reserve(records);
        h_.nodes.push_back(top_.nodes[0]);
        Place(0, 0);
        team.Run(static_cast<int>(parts_.size()), [&](int k) { CopyPart(static_cast<std::size_t>(k)); });
    }

private:
    // Where a subtree's nodes after its root and its records go.
    struct Room {
        std::uint32_t nodeBase = 0, recordBase = 0;
    };

    // Top node t at hierarchy node `at`, with everything under it.
    void Place(std::uint32_t t, std::uint32_t at) {
        if (partOf_[t] >= 0) return PlacePart(static_cast<std::size_t>(partOf_[t]), at);
        const RayNode node = top_.nodes[t];
        h_.nodes[at] = node;
        if (node.Count() > 0) {
            h_.nodes[at].link = static_cast<std::uint32_t>(h_.records.size());
            h_.records.insert(h_.records.end(), top_.records.begin() + node.link,
                              top_.records.begin() + node.link + node.Count());
            return;
        }
        const auto left = static_cast<std::uint32_t>(h_.nodes.size());
        h_.nodes[at].link = left;
        h_.nodes.push_back(top_.nodes[node.link]);
        h_.nodes.push_back(top_.nodes[node.link + 1]);
        Place(node.link, left);
        Place(node.link + 1, left + 1);
        TakeLowestRank(h_.nodes, at);
    }

    // A subtree's nodes after its root follow those placed so far, its records likewise.
    void PlacePart(std::size_t k, std::uint32_t at) {
        const Subtree& part = parts_[k];
        Room& room = placed_[k];
        room.nodeBase = static_cast<std::uint32_t>(h_.nodes.size());
        room.recordBase = static_cast<std::uint32_t>(h_.records.size());
        h_.nodes[at] = Moved(part.nodes[0], room);
        h_.nodes.resize(h_.nodes.size() + part.nodes.size() - 1);
        h_.records.resize(h_.records.size() + part.records.size());
    }

    void CopyPart(std::size_t k) const {
        const Subtree& part = parts_[k];
        const Room& room = placed_[k];
        for (std::size_t i = 1; i < part.nodes.size(); ++i) h_.nodes[room.nodeBase + i - 1] = Moved(part.nodes[i], room);
        std::copy(part.records.begin(), part.records.end(), h_.records.begin() + room.recordBase);
    }

    static RayNode Moved(RayNode node, const Room& room) {
        node.link = node.Count() > 0 ? node.link + room.recordBase : node.link - 1 + room.nodeBase;
        return node;
    }

    MeshHierarchy& h_;
    const Subtree& top_;
    const std::vector<Subtree>& parts_;
    std::vector<int> partOf_;
    std::vector<Room> placed_;
};

// The rank of each facet of the mesh being ranked, kept between renders.
UnsetVector<std::int32_t> RankOf;

// The subtrees under the top of a tree, one for each of `below` (a node of the top unworked, its
// records in `buffers`), each built and ranked by one builder on a thread of the team, and
// joined to the top. With `laidOut` (when the nodes below hold chunks) the runs of the chunks
// under below[k] are laid out from laidOut[k] on, and laidOut ends where the last node's runs end.
void BuildBelow(MeshHierarchy& h, const Subtree& top, const std::vector<Task>& below, UnsetVector<Prim>* buffers,
                std::int32_t first, const std::int32_t* ranks, const std::optional<RunTable>& runs, HierarchyTeam& team,
                const std::vector<std::int32_t>& laidOut = {}) {
    std::vector<Subtree> parts(below.size());
    // The parts are worked one to a thread, the largest first, so that no large one is left to
    // the end while the other threads wait.
    std::vector<int> largestFirst(parts.size());
    std::iota(largestFirst.begin(), largestFirst.end(), 0);
    std::stable_sort(largestFirst.begin(), largestFirst.end(), [&](int a, int b) {
        const Task& ta = below[static_cast<std::size_t>(a)];
        const Task& tb = below[static_cast<std::size_t>(b)];
        return ta.end - ta.begin > tb.end - tb.begin;
    });
    // The parts' room is taken here, from the calling thread's memory: a helper that allocates
    // while it builds takes the system's memory lock with the others.
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const Task& t = below[k];
        const auto records = static_cast<std::size_t>(laidOut.empty() ? t.end - t.begin : laidOut[k + 1] - laidOut[k]);
        parts[k].nodes.reserve(runs ? 2 * records : records);
        parts[k].records.reserve(runs ? RunFacets * records : records);
    }
    HierarchyTeam alone(1);
    team.Run(static_cast<int>(parts.size()), [&](int j) {
        const auto k = static_cast<std::size_t>(largestFirst[static_cast<std::size_t>(j)]);
        Task t = below[k];
        Subtree& part = parts[k];
        part.nodes.push_back(top.nodes[t.node]);
        t.node = 0;
        Builder builder(buffers, first, ranks, runs, t, part.nodes, part.records, &alone);
        if (!laidOut.empty()) builder.LayOutFrom(laidOut[k]);
        builder.Run();
        TakeLowestRanks(part.nodes);
    });
    Joiner(h, top, below, parts).Join(team);
}

// The tree over the runs of the chunks in the first chunk buffer (`root` their box and
// `rootTask` the whole of them): its top cut by whole chunks down to nodes of ChunkTop chunks or
// fewer, whose runs are then laid out (LaidOut), each node's after those of the nodes before it,
// and cut by runs. One builder works it depth first, laying out each such node as it comes to
// it. On several threads the top is worked level by level down to nodes of a share of the
// chunks, and those are built side by side, each by one builder as the one builder would build
// it, their runs laid out in the order of the nodes: the same tree.
void BuildOverChunks(MeshHierarchy& h, std::int32_t first, const std::int32_t* ranks, const RunTable& runs,
                     const RayNode& root, const Task& rootTask, HierarchyTeam& team) {
    if (team.Threads() <= 1) {
        h.nodes.push_back(root);
        Builder(BuildBuffers, first, ranks, runs, rootTask, h.nodes, h.records, &team).Run();
        return TakeLowestRanks(h.nodes);
    }
    Subtree top;
    top.nodes.push_back(root);
    const std::int32_t share = std::max(ChunkTop, (rootTask.end - rootTask.begin) / (4 * team.Threads()));
    Builder topBuilder(BuildBuffers, first, ranks, runs, rootTask, top.nodes, top.records, &team, share);
    topBuilder.Run();
    const std::vector<Task>& below = topBuilder.deferred;
    std::vector<std::int32_t> laidOut(below.size() + 1, 0);
    for (std::size_t k = 0; k < below.size(); ++k) {
        const Task& t = below[k];
        const Prim* chunks = BuildBuffers[t.buffer].data();
        std::int32_t at = laidOut[k];
        for (std::int32_t i = t.begin; i < t.end; ++i)
            at += ChunkStarts[static_cast<std::size_t>(chunks[i].offset) + 1] - ChunkStarts[static_cast<std::size_t>(chunks[i].offset)];
        laidOut[k + 1] = at;
    }
    BuildBelow(h, top, below, BuildBuffers, first, ranks, runs, team, laidOut);
}

// Room for `nodes` nodes in h, whose first `mapped` are mapped ahead of the build; the rest take
// large pages as they grow.
void ReserveNodes(MeshHierarchy& h, std::size_t nodes, std::size_t mapped) {
    h.nodes.reserve(nodes);
    plat::MapLargeBufferAhead(h.nodes.data(), std::min(h.nodes.capacity(), mapped) * sizeof(RayNode));
    plat::AdviseLargePages(h.nodes.data(), h.nodes.capacity() * sizeof(RayNode));
}

// Builds the hierarchy of mesh n: the facets cut into runs along the curve, and the runs cut by
// their surface areas, whole chunks of them at the top (or, with RayHierarchyFacetCuts, the
// facets cut themselves). The top of the tree is built first, its wide nodes in runs of records
// on the team, down to subtrees of a share of the records, and those are built side by side.
void BuildHierarchy(MeshHierarchy& h, int n, const FacetBoxes& boxes, const std::int32_t* ranks, HierarchyTeam& team,
                    double& largest) {
    FloatBox all, centres;
    const bool inRuns = !RayHierarchyFacetCuts;
    // The facets' records go to the second buffer when they are cut in runs, whose records take
    // the first.
    UnsetVector<Prim>& facets = BuildBuffers[inRuns ? 1 : 0];
    MakePrims(n, boxes, team, facets, all, centres, largest);
    const auto facetCount = static_cast<std::int32_t>(facets.size());
    const std::int32_t first = ObjectFirstFacet[n];
    const RayNode root{{all.lo[0], all.lo[1], all.lo[2]}, {all.hi[0], all.hi[1], all.hi[2]}, 0, 0};
    h.nodes.clear();
    h.records.clear();
    h.records.reserve(static_cast<std::size_t>(facetCount));
    plat::MapLargeBufferAhead(h.records.data(), h.records.capacity() * sizeof(RayFacetRecord));
    if (inRuns) {
        const FloatBox facetCentres = centres;
        centres = FloatBox{};
        const RunTable runs = MakeRunPrims(facets, facetCentres, team, BuildBuffers[0], BuildBuffers[ChunkBuffer], centres);
        // A leaf holds one run or more, which makes at most 2 runs - 1 nodes: the room for them
        // all, mapped ahead whole (the runs are a fraction of the facets, and a table taken for
        // two nodes a facet had most of its pages cleared for nothing).
        ReserveNodes(h, 2 * BuildBuffers[0].size(), 2 * BuildBuffers[0].size());
        const auto chunks = static_cast<std::int32_t>(BuildBuffers[ChunkBuffer].size());
        if (chunks >= WideNode) BuildBuffers[ChunkBuffer + 1].resize(static_cast<std::size_t>(chunks));
        return BuildOverChunks(h, first, ranks, runs, root, {0, 0, chunks, 0, centres, ChunkBuffer}, team);
    }
    // Leaves of facets hold three to four as a rule, some 0.6 nodes a facet: the nodes are
    // mapped ahead that far, and a tree of more takes the rest of its pages as it grows.
    ReserveNodes(h, static_cast<std::size_t>(facetCount), static_cast<std::size_t>(facetCount) * 5 / 8);
    const std::int32_t count = facetCount;
    if (count >= WideNode) BuildBuffers[1].resize(static_cast<std::size_t>(count));
    const Task rootTask{0, 0, count, 0, centres, 0};
    constexpr std::int32_t SmallestSubtree = 256;
    // Subtrees of a share of the records are built apart.
    const std::int32_t share = count / (4 * team.Threads());
    if (team.Threads() <= 1 || share < SmallestSubtree) {
        h.nodes.push_back(root);
        Builder(BuildBuffers, first, ranks, std::nullopt, rootTask, h.nodes, h.records, &team).Run();
        return TakeLowestRanks(h.nodes);
    }
    Subtree top;
    top.nodes.push_back(root);
    Builder topBuilder(BuildBuffers, first, ranks, std::nullopt, rootTask, top.nodes, top.records, &team, share);
    topBuilder.Run();
    BuildBelow(h, top, topBuilder.deferred, BuildBuffers, first, ranks, std::nullopt, team);
}

// ---- Keeping a hierarchy from the frame before ----

// Every leaf's facets still lie in its box, and none has drawn away from the box's sides by
// more than a small share of the leaf: the mesh neither moved nor changed shape. Runs of nodes
// are checked on the threads.
bool StillFits(const MeshHierarchy& h, const FacetBoxes& boxes, HierarchyTeam& team, double& largest) {
    const auto nodeCount = static_cast<std::int64_t>(h.nodes.size());
    const EvenRuns runs = team.RunsOver(nodeCount);
    std::vector<char> fits(static_cast<std::size_t>(runs.pieces), 1);
    std::vector<double> met(static_cast<std::size_t>(runs.pieces), 0.0);
    team.Run(runs.pieces, [&](int k) {
        double& large = met[static_cast<std::size_t>(k)];
        for (std::int64_t i = runs.Cut(k), end = runs.Cut(k + 1); i < end; ++i) {
            const RayNode& node = h.nodes[static_cast<std::size_t>(i)];
            if (node.Count() == 0) continue;
            Box b;
            for (int c = 0; c < node.Count(); ++c) b.Add(boxes.Core(h.records[node.link + c].facet, large));
            const double slack = 1e-4 * b.LargestSide() + 1e-6 * (b.LargestMagnitude() + 1);
            for (int a = 0; a < 3; ++a) {
                if (!(b.lo[a] >= node.lo[a] && b.hi[a] <= node.hi[a]) || b.lo[a] - node.lo[a] > slack ||
                    node.hi[a] - b.hi[a] > slack) {
                    fits[static_cast<std::size_t>(k)] = 0;
                    return;
                }
            }
        }
    });
    for (const double m : met) largest = std::max(largest, m);
    return std::all_of(fits.begin(), fits.end(), [](char f) { return f != 0; });
}

// ---- Keeping a hierarchy without the check ----

// The points FacetBoxes::Prepare turns for mesh n: the first and the count.
std::pair<std::int32_t, std::int64_t> PointRange(int n) {
    const std::int32_t first = ObjectFirstPoint[n];
    const std::int32_t last = std::min<std::int32_t>(ObjectLastPoint[n], static_cast<std::int32_t>(PointX.size()) - 1);
    return {first, first >= 0 && last >= first ? last - first + 1 : 0};
}

// Whether column[from + begin .. from + end) holds the bits of kept[begin .. end).
template <class T, class Column>
bool SameBits(const std::vector<T>& kept, const Column& column, std::size_t from, std::size_t begin, std::size_t end) {
    return std::memcmp(kept.data() + begin, column.data() + from + begin, (end - begin) * sizeof(T)) == 0;
}

// Whether the frame, the points and the corners of mesh n are, bit for bit, those h last saw.
bool SeenUnchanged(const MeshHierarchy& h, int n, const HierarchyFrame& frame, HierarchyTeam& team) {
    const MeshHierarchy::Inputs& in = h.seen;
    if (!in.valid || std::memcmp(in.m, frame.m, sizeof in.m) != 0 || std::memcmp(in.c, frame.c, sizeof in.c) != 0)
        return false;
    const auto [firstPoint, points] = PointRange(n);
    const auto facets = static_cast<std::size_t>(h.lastFacet - h.firstFacet + 1);
    if (firstPoint != in.firstPoint || static_cast<std::size_t>(points) != in.x.size() || facets != in.cornerA.size() ||
        FacetCornerC.size() < static_cast<std::size_t>(h.lastFacet) + 1)
        return false;
    const auto p0 = static_cast<std::size_t>(firstPoint), f0 = static_cast<std::size_t>(h.firstFacet);
    return AllRuns(team, points,
                   [&](std::size_t b, std::size_t e) {
                       return SameBits(in.x, PointX, p0, b, e) && SameBits(in.y, PointY, p0, b, e) &&
                              SameBits(in.z, PointZ, p0, b, e);
                   }) &&
           AllRuns(team, static_cast<std::int64_t>(facets), [&](std::size_t b, std::size_t e) {
               return SameBits(in.cornerA, FacetCornerA, f0, b, e) && SameBits(in.cornerB, FacetCornerB, f0, b, e) &&
                      SameBits(in.cornerC, FacetCornerC, f0, b, e);
           });
}

// v set to column[from, from + n): a large new buffer is mapped ahead of its filling rather than
// page by page, and its elements are copied in without being set first.
template <class T>
void KeepRoom(std::vector<T>& v, std::size_t n) {
    if (v.capacity() < n) {
        std::vector<T>().swap(v);
        v.reserve(n);
        plat::MapLargeBufferAhead(v.data(), n * sizeof(T));
    }
}
template <class T, class Column>
void KeepCopy(std::vector<T>& v, const Column& column, std::size_t from, std::size_t n) {
    KeepRoom(v, n);
    const auto begin = column.begin() + static_cast<std::ptrdiff_t>(from);
    v.assign(begin, begin + static_cast<std::ptrdiff_t>(n));
}

// Keeps what the build or check of h just saw, with the largest camera-space coordinate it met.
// `cornersOwn` tells whether every corner of the mesh is a point of its own range.
void KeepSeen(MeshHierarchy& h, int n, const HierarchyFrame& frame, double largest, bool cornersOwn,
              HierarchyTeam& team) {
    MeshHierarchy::Inputs& in = h.seen;
    std::memcpy(in.m, frame.m, sizeof in.m);
    std::memcpy(in.c, frame.c, sizeof in.c);
    in.largest = largest;
    const auto [firstPoint, points] = PointRange(n);
    in.firstPoint = firstPoint;
    const auto p0 = static_cast<std::size_t>(firstPoint), f0 = static_cast<std::size_t>(h.firstFacet);
    const auto facets = static_cast<std::size_t>(h.lastFacet - h.firstFacet + 1);
    // The six copies side by side on the team.
    const auto pointCount = static_cast<std::size_t>(points);
    std::vector<double>* const keptPoints[] = {&in.x, &in.y, &in.z};
    const decltype(PointX)* const pointColumns[] = {&PointX, &PointY, &PointZ};
    std::vector<std::int32_t>* const keptCorners[] = {&in.cornerA, &in.cornerB, &in.cornerC};
    const decltype(FacetCornerA)* const cornerColumns[] = {&FacetCornerA, &FacetCornerB, &FacetCornerC};
    // The room is taken on the calling thread, so that no helper allocates.
    for (int k = 0; k < 3; ++k) KeepRoom(*keptPoints[k], pointCount), KeepRoom(*keptCorners[k], facets);
    team.Run(6, [&](int k) {
        if (k < 3)
            KeepCopy(*keptPoints[k], *pointColumns[k], p0, pointCount);
        else
            KeepCopy(*keptCorners[k - 3], *cornerColumns[k - 3], f0, facets);
    });
    // A corner outside the range is turned where it is met, from a point not kept here.
    in.valid = cornersOwn;
}

// Where the nodes under inner node i end: a node's children lie side by side, followed by the
// left child's subtree and then the right child's, so the nodes under i are those from its
// children up to the end of its last inner child's.
std::size_t EndUnder(const RayNodeTable& nodes, std::size_t i) {
    for (;;) {
        const std::uint32_t left = nodes[i].link;
        if (nodes[left + 1].Count() == 0)
            i = left + 1;
        else if (nodes[left].Count() == 0)
            i = left;
        else
            return left + 2;
    }
}

// Each inner node's lowest rank from its children, the leaves' set: the nodes under a few dozen
// top nodes each worked by one thread from the last up (the children follow their parent), and
// then the top nodes from the deepest up. The same ranks as one pass from the last node up.
void LowestRanks(RayNodeTable& nodes, HierarchyTeam& team) {
    if (nodes.empty() || nodes[0].Count() > 0) return;
    // The top: inner nodes split level by level while their children are few.
    std::vector<std::size_t> top, below{0};
    while (below.size() < 4 * static_cast<std::size_t>(team.Threads()) && team.Threads() > 1) {
        std::vector<std::size_t> next;
        for (const std::size_t i : below) {
            if (nodes[i].Count() > 0) continue;
            top.push_back(i);
            next.push_back(nodes[i].link), next.push_back(nodes[i].link + 1);
        }
        if (next.empty()) break;
        below.swap(next);
    }
    if (top.empty()) {
        TakeLowestRanks(nodes);
        return;
    }
    team.Run(static_cast<int>(below.size()), [&](int k) {
        const std::size_t root = below[static_cast<std::size_t>(k)];
        if (nodes[root].Count() > 0) return;
        for (std::size_t i = EndUnder(nodes, root); i-- > nodes[root].link;) TakeLowestRank(nodes, i);
        TakeLowestRank(nodes, root);
    });
    for (std::size_t k = top.size(); k-- > 0;) TakeLowestRank(nodes, top[k]);
}

// Where the ranks of mesh n (whose range h holds) come from: its cell groups when they list its
// facets' range, else facet number order (no order).
struct RankOrder {
    const std::int32_t* order;
    std::size_t count;
};
RankOrder RankOrderOf(const MeshHierarchy& h, int n) {
    const std::int32_t first = h.firstFacet, last = h.lastFacet;
    const bool listed = MeshSectorLists.Upper(0) >= n && MeshSectorLists(n, 0) == first &&
                        MeshSectorLists(n, 65) == last + 1 &&
                        MeshSectorFacetOrder.size() > static_cast<std::size_t>(last);
    if (!listed) return {nullptr, 0};
    return {MeshSectorFacetOrder.data() + first, static_cast<std::size_t>(last - first + 1)};
}

// The ranks of this frame, by facet offset, into rankOf, and the order they come from kept in h:
// the positions in the mesh's cell groups, or facet number order when the groups do not cover
// the mesh. The groups cover the mesh when each of its facets takes its place once: every place's
// facet lies in the mesh, and no two places write the same facet's rank, which shows as a place
// whose facet holds another place's rank once all are written. Runs of places work on the threads.
void TakeRanks(MeshHierarchy& h, const RankOrder& taken, UnsetVector<std::int32_t>& rankOf, HierarchyTeam& team) {
    const std::int32_t first = h.firstFacet, last = h.lastFacet;
    const std::int32_t count = last - first + 1;
    const std::int32_t* order = taken.order;
    KeepCopy(h.rankedOrder, MeshSectorFacetOrder, static_cast<std::size_t>(order ? first : 0), taken.count);
    rankOf.resize(static_cast<std::size_t>(count));
    std::int32_t* rank = rankOf.data();
    // Each place writes its facet's rank; then each place finds its own rank there. (The bounds
    // are taken by value: the stores of ranks would otherwise have them read again for each.)
    const auto write = [order, rank, first, last](std::size_t b, std::size_t e) {
        for (std::size_t k = b; k < e; ++k) {
            const std::int32_t f = order[k];
            if (f < first || f > last) return false;
            const std::atomic_ref<std::int32_t> place(rank[f - first]);
            place.store(static_cast<std::int32_t>(k), std::memory_order_relaxed);
        }
        return true;
    };
    const auto check = [order, rank, first](std::size_t b, std::size_t e) {
        for (std::size_t k = b; k < e; ++k) {
            const std::atomic_ref<std::int32_t> held(rank[order[k] - first]);
            if (held.load(std::memory_order_relaxed) != static_cast<std::int32_t>(k)) return false;
        }
        return true;
    };
    const bool grouped = order && AllRuns(team, count, write) && AllRuns(team, count, check);
    if (!grouped)
        AllRuns(team, count, [&](std::size_t b, std::size_t e) {
            for (std::size_t i = b; i < e; ++i) rank[i] = static_cast<std::int32_t>(i);
            return true;
        });
}

// A kept tree's ranks, taken again when the order they come from changed: each leaf's records in
// rank order, on the threads; then each inner node's lowest rank from its children (which follow
// it). (A build ranks its leaves as it makes them.)
void RefreshRanks(MeshHierarchy& h, int n, UnsetVector<std::int32_t>& rankOf, HierarchyTeam& team) {
    const RankOrder order = RankOrderOf(h, n);
    if (h.ranked && h.rankedOrder.size() == order.count &&
        std::equal(order.order, order.order + order.count, h.rankedOrder.begin()))
        return;
    h.ranked = false;
    TakeRanks(h, order, rankOf, team);
    const auto nodeCount = static_cast<std::int64_t>(h.nodes.size());
    const EvenRuns runs = team.RunsOver(nodeCount);
    team.Run(runs.pieces, [&](int k) {
        // Read once: the stores of records would otherwise have them read again for each.
        RayNode* const nodes = h.nodes.data();
        RayFacetRecord* const records = h.records.data();
        const std::int32_t* const ranks = rankOf.data();
        const std::int32_t firstFacet = h.firstFacet;
        for (std::int64_t i = runs.Cut(k), end = runs.Cut(k + 1); i < end; ++i) {
            RayNode& node = nodes[i];
            if (node.Count() > 0) RankLeaf(node, records + node.link, node.Count(), ranks, firstFacet);
        }
    });
    LowestRanks(h.nodes, team);
    h.ranked = true;
}

bool RaysBeyondCamera() { return ShadeMode == 2 && QuickRenderMode == 0 && AutostereoRender == 0 && SomeRayEffectOn(); }

// Mesh n is one to take a hierarchy, whether its corners are points aside (CornersArePoints).
bool TakesHierarchy(int n) {
    if (ObjectVisible(ObjectGroup, n) != 1) return false;
    if ((ObjectKind[n] != KindMesh && ObjectKind[n] != KindPatch) || ObjectRecordTable[n].PointsAsSpheres != 0)
        return false;
    const std::int32_t first = ObjectFirstFacet[n], last = ObjectLastFacet[n];
    if (ObjectFacetCount[n] < HierarchyFacetMinimum || first < 1 || last - first + 1 < HierarchyFacetMinimum)
        return false;
    return static_cast<std::size_t>(last) < FacetCornerA.size();
}

// What the corners of mesh n (which TakesHierarchy) are: every one a point, and every one a point
// of the mesh's own range (those FacetBoxes::Prepare turns). Runs of facets are checked on the
// team.
struct CornerKinds {
    bool points = true, own = true;
};
CornerKinds KindsOfCorners(int n, HierarchyTeam& team) {
    const std::int32_t first = ObjectFirstFacet[n];
    const auto points = static_cast<std::int32_t>(PointX.size());
    const auto [firstOwn, ownCount] = PointRange(n);
    const EvenRuns runs = team.RunsOver(ObjectLastFacet[n] - first + 1);
    std::vector<CornerKinds> found(static_cast<std::size_t>(runs.pieces));
    team.Run(runs.pieces, [&](int k) {
        CornerKinds& kinds = found[static_cast<std::size_t>(k)];
        const auto begin = first + static_cast<std::int32_t>(runs.Cut(k));
        const auto end = first + static_cast<std::int32_t>(runs.Cut(k + 1));
        // Every corner lies in a range when the least and the greatest do.
        const std::int32_t *a = FacetCornerA.data(), *b = FacetCornerB.data(), *c = FacetCornerC.data();
        std::int32_t least = std::numeric_limits<std::int32_t>::max(), greatest = std::numeric_limits<std::int32_t>::min();
        for (std::int32_t f = begin; f < end; ++f)
            least = std::min({least, a[f], b[f], c[f]}), greatest = std::max({greatest, a[f], b[f], c[f]});
        if (begin == end) return;
        kinds.points = least >= 0 && greatest < points;
        kinds.own = least >= firstOwn && greatest - std::int64_t{firstOwn} < ownCount;
    });
    CornerKinds all;
    for (const CornerKinds& k : found) all.points = all.points && k.points, all.own = all.own && k.own;
    return all;
}

std::uint64_t BytesOf(const MeshHierarchy& h) {
    return h.nodes.size() * sizeof(RayNode) + h.records.size() * sizeof(RayFacetRecord);
}

}  // namespace

void PrepareRayHierarchies() {
    const auto start = std::chrono::steady_clock::now();
    RayHierarchyFacets = RayHierarchyBytes = RayHierarchyBuiltNow = 0;
    for (MeshHierarchy& h : Hierarchies) h.inUse = false;
    if (RayHierarchyOff || !RaysBeyondCamera() || ObjectCount < 1) {
        RayHierarchyBuildSeconds = 0;
        return;
    }
    RayHierarchyFrame = FrameTransform();
    // Meshes from this size are worked on the kept render team, taken with the first of them.
    constexpr std::int32_t ThreadedMesh = 16384;
    HierarchyTeam alone(1);
    std::optional<KeptTeamLease> threads;
    FacetBoxes boxes{RayHierarchyFrame};
    double largestCamera = 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!TakesHierarchy(n)) continue;
        const bool large = ObjectLastFacet[n] - ObjectFirstFacet[n] + 1 >= ThreadedMesh;
        if (large && !threads) threads.emplace(RenderThreadCount());
        HierarchyTeam& team = large ? **threads : alone;
        const CornerKinds corners = KindsOfCorners(n, team);
        if (!corners.points) continue;
        if (Hierarchies.size() <= static_cast<std::size_t>(n)) Hierarchies.resize(static_cast<std::size_t>(n) + 1);
        MeshHierarchy& h = Hierarchies[static_cast<std::size_t>(n)];
        const bool same = h.object == n && h.firstFacet == ObjectFirstFacet[n] && h.lastFacet == ObjectLastFacet[n] &&
                          !h.nodes.empty();
        double largest = 0;  // of this mesh
        if (same && SeenUnchanged(h, n, RayHierarchyFrame, team)) {
            largest = h.seen.largest;
        } else {
            boxes.Prepare(n, team);
            if (!same || !StillFits(h, boxes, team, largest)) {
                h.object = n;
                h.firstFacet = ObjectFirstFacet[n];
                h.lastFacet = ObjectLastFacet[n];
                // The build ranks each leaf as it makes it.
                h.ranked = false;
                TakeRanks(h, RankOrderOf(h, n), RankOf, team);
                BuildHierarchy(h, n, boxes, RankOf.data(), team, largest);
                h.ranked = true;
                ++h.builds;
                ++RayHierarchyBuiltNow;
            }
            KeepSeen(h, n, RayHierarchyFrame, largest, corners.own, team);
        }
        largestCamera = std::max(largestCamera, largest);
        RefreshRanks(h, n, RankOf, team);
        h.inUse = true;
        RayHierarchyFacets += static_cast<std::uint64_t>(h.lastFacet - h.firstFacet + 1);
        RayHierarchyBytes += BytesOf(h);
    }
    // Hierarchies of meshes that are gone or changed their facets are not kept.
    if (Hierarchies.size() > static_cast<std::size_t>(ObjectCount) + 1)
        Hierarchies.resize(static_cast<std::size_t>(ObjectCount) + 1);
    for (std::size_t n = 1; n < Hierarchies.size(); ++n) {
        MeshHierarchy& h = Hierarchies[n];
        if (!h.inUse && !h.nodes.empty() && (h.firstFacet != ObjectFirstFacet[n] || h.lastFacet != ObjectLastFacet[n]))
            h = MeshHierarchy{};
    }
    const double c =
        std::fabs(RayHierarchyFrame.c[0]) + std::fabs(RayHierarchyFrame.c[1]) + std::fabs(RayHierarchyFrame.c[2]);
    RayHierarchyFrame.scale = largestCamera + c;
    RayHierarchyBuildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void EndRayHierarchyFrame() {
    for (MeshHierarchy& h : Hierarchies) h.inUse = false;
}

void ReleaseRayHierarchies() {
    std::vector<MeshHierarchy>().swap(Hierarchies);
    for (UnsetVector<Prim>& buffer : BuildBuffers) UnsetVector<Prim>().swap(buffer);
    for (UnsetVector<std::uint64_t>& keys : CurveKeys) UnsetVector<std::uint64_t>().swap(keys);
    std::vector<std::int32_t>().swap(RunStarts);
    std::vector<std::int32_t>().swap(ChunkStarts);
    UnsetVector<WorldPoint>().swap(WorldPoints);
    UnsetVector<std::int32_t>().swap(RankOf);
    RayHierarchyFacets = RayHierarchyBytes = 0;
}

const MeshHierarchy* HierarchyOf(int n) {
    if (RayHierarchyOff || n < 1 || static_cast<std::size_t>(n) >= Hierarchies.size()) return nullptr;
    const MeshHierarchy& h = Hierarchies[static_cast<std::size_t>(n)];
    return h.inUse ? &h : nullptr;
}
