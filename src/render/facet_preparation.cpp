#include "render/facet_preparation.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <emmintrin.h>  // SSE2, part of every x86-64 processor
#include <functional>
#include <map>
#include <vector>

#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "platform/sys/memory.h"
#include "raytrace/ray_hierarchy_team.h"
#include "render/render_settings.h"

namespace {

constexpr std::int64_t ThreadedFacets = 16384;

// [0, count) cut into runs for a team; alone, or under ThreadedFacets items, one run on this thread.
EvenRuns RunsOver(std::int64_t count, const HierarchyTeam* team) {
    if (team == nullptr || count < ThreadedFacets) return {count, 1};
    return team->RunsOver(count);
}

// job(k) for each piece, on the team when there is one.
void RunPieces(HierarchyTeam* team, const EvenRuns& runs, const std::function<void(int)>& job) {
    if (team != nullptr) return team->Run(runs.pieces, job);
    for (int k = 0; k < runs.pieces; ++k) job(k);
}

constexpr double RadiansPerDegree = 0.017453292519943295;
constexpr double ShareAlwaysAngle = 179.9;

using plat::UnsetVector;

// Room for n elements in v, whose contents are about to be written whole: a large table is taken
// afresh and mapped ahead of its first use rather than faulted in page by page.
template <class Vector>
void RoomFor(Vector& v, std::size_t n) {
    if (v.capacity() >= n) return;
    Vector().swap(v);
    v.reserve(n);
    plat::MapLargeBufferAhead(v.data(), n * sizeof(typename Vector::value_type));
}

// Whether f's corner normals are made: all facets', or only those of facets facing the camera.
bool CornersWanted(std::int32_t f, CornerNormalsFor which) {
    return which == CornerNormalsFor::AllFacets || FacetPlaneD[f] < 0;
}

// Facet f's unit normal into its three corner normals.
void UnitNormalIntoCorners(std::int32_t f) {
    const double x = MeshWorkX[f], y = MeshWorkY[f], z = MeshWorkZ[f];
    FacetCornerNormalAX[f] = FacetCornerNormalBX[f] = FacetCornerNormalCX[f] = x;
    FacetCornerNormalAY[f] = FacetCornerNormalBY[f] = FacetCornerNormalCY[f] = y;
    FacetCornerNormalAZ[f] = FacetCornerNormalBZ[f] = FacetCornerNormalCZ[f] = z;
}

// Sorts the corner list 0..count - 1 (points in MeshWorkIndex, facets in VisibleFacetList) by
// point, then by facet.
void SortCornerList(std::size_t count) {
    static UnsetVector<std::uint64_t> keys;
    RoomFor(keys, count);
    keys.resize(count);
    for (std::size_t k = 0; k < count; ++k)
        keys[k] = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(MeshWorkIndex[k])) << 32) |
                  static_cast<std::uint32_t>(VisibleFacetList[k]);
    std::sort(keys.begin(), keys.end());
    for (std::size_t k = 0; k < count; ++k) {
        MeshWorkIndex[k] = static_cast<std::int32_t>(keys[k] >> 32);
        VisibleFacetList[k] = static_cast<std::int32_t>(keys[k] & 0xFFFFFFFFu);
    }
}

// The same order for a list made by ListTakingCorners (in facet order, each facet's corners A, B,
// C in a row) whose points span a range not much wider than the list: counted per point and
// placed in list order, so that the facets of one point stay in their order. The sorted facets go
// straight into toFacets[] and each corner's slot (SlotOf, found among the three corners listed
// with it) into slots[] at its place, the points into a table of their own, which the result
// names (made). Wider or negative ranges take the general sort, whose list stays where it was,
// and make neither facets nor slots.
// With a team of several threads the list is cut into one piece per thread: each counts its
// points, the places of each point's corners go to the pieces in list order, and each piece
// places its corners from there, so the order is the one the counting on one thread makes.
struct SortedCorners {
    const std::int32_t* points;  // per corner of the sorted list
    bool made;                   // its facets and slots written into the tables given
};
SortedCorners SortCornerListInFacetOrder(std::size_t count, HierarchyTeam* team, std::int32_t* toFacets,
                                         std::uint8_t* slots) {
    const int threads = team != nullptr && static_cast<std::int64_t>(count) >= ThreadedFacets ? team->Threads() : 1;
    const EvenRuns list{static_cast<std::int64_t>(count), std::max(threads, 1)};
    const auto piecesOf = static_cast<std::size_t>(list.pieces);
    std::vector<std::int32_t> pieceLo(piecesOf), pieceHi(piecesOf);
    RunPieces(threads > 1 ? team : nullptr, list, [&](int piece) {
        const auto begin = static_cast<std::size_t>(list.Cut(piece)), end = static_cast<std::size_t>(list.Cut(piece + 1));
        std::int32_t lo = MeshWorkIndex[begin], hi = MeshWorkIndex[begin];
        for (std::size_t k = begin + 1; k < end; ++k) lo = std::min(lo, MeshWorkIndex[k]), hi = std::max(hi, MeshWorkIndex[k]);
        pieceLo[static_cast<std::size_t>(piece)] = lo, pieceHi[static_cast<std::size_t>(piece)] = hi;
    });
    const std::int32_t lo = *std::min_element(pieceLo.begin(), pieceLo.end());
    const std::int32_t hi = *std::max_element(pieceHi.begin(), pieceHi.end());
    const std::int64_t span = static_cast<std::int64_t>(hi) - lo + 1;
    if (lo < 0 || span > 4 * static_cast<std::int64_t>(count) + 1024) {
        SortCornerList(count);
        return {MeshWorkIndex.data(), false};
    }
    const auto points = static_cast<std::size_t>(span);
    // place[piece * points + i]: first the count of point lo + i in the piece, then where the
    // piece's next corner at that point goes.
    static UnsetVector<std::uint32_t> place;
    static UnsetVector<std::int32_t> sortedPoints;
    RoomFor(place, piecesOf * points), RoomFor(sortedPoints, count);
    place.resize(piecesOf * points), sortedPoints.resize(count);
    RunPieces(threads > 1 ? team : nullptr, list, [&](int piece) {
        std::uint32_t* const counts = place.data() + static_cast<std::size_t>(piece) * points;
        std::fill(counts, counts + points, 0u);
        const auto end = static_cast<std::size_t>(list.Cut(piece + 1));
        for (auto k = static_cast<std::size_t>(list.Cut(piece)); k < end; ++k)
            ++counts[static_cast<std::size_t>(MeshWorkIndex[k] - lo)];
    });
    // The points cut into one range per piece: each range's corners are counted, the ranges'
    // starts summed in order, then each range hands out its places point by point, piece by piece.
    const EvenRuns ranges{span, list.pieces};
    std::vector<std::uint32_t> rangeStart(piecesOf + 1, 0);
    RunPieces(threads > 1 ? team : nullptr, ranges, [&](int range) {
        std::uint32_t total = 0;
        for (auto i = static_cast<std::size_t>(ranges.Cut(range)); i < static_cast<std::size_t>(ranges.Cut(range + 1)); ++i)
            for (std::size_t piece = 0; piece < piecesOf; ++piece) total += place[piece * points + i];
        rangeStart[static_cast<std::size_t>(range) + 1] = total;
    });
    for (std::size_t range = 1; range < rangeStart.size(); ++range) rangeStart[range] += rangeStart[range - 1];
    RunPieces(threads > 1 ? team : nullptr, ranges, [&](int range) {
        std::uint32_t at = rangeStart[static_cast<std::size_t>(range)];
        for (auto i = static_cast<std::size_t>(ranges.Cut(range)); i < static_cast<std::size_t>(ranges.Cut(range + 1)); ++i)
            for (std::size_t piece = 0; piece < piecesOf; ++piece) {
                const std::uint32_t here = place[piece * points + i];
                place[piece * points + i] = at;
                at += here;
            }
    });
    RunPieces(threads > 1 ? team : nullptr, list, [&](int piece) {
        std::uint32_t* const next = place.data() + static_cast<std::size_t>(piece) * points;
        const auto end = static_cast<std::size_t>(list.Cut(piece + 1));
        // Read and written through plain pointers: the byte stores could otherwise stand for any
        // table and make every table's place be read again.
        const std::int32_t *const listPoints = MeshWorkIndex.data(), *const listFacets = VisibleFacetList.data();
        std::int32_t* const toPoints = sortedPoints.data();
        auto k = static_cast<std::size_t>(list.Cut(piece));
        std::size_t corner = k % 3;  // k's slot among the corners listed with it
        for (; k < end; ++k, corner = corner == 2 ? 0 : corner + 1) {
            const std::int32_t p = listPoints[k];
            const std::uint32_t to = next[static_cast<std::size_t>(p - lo)]++;
            toFacets[to] = listFacets[k];
            toPoints[to] = p;
            const std::int32_t* const listed = listPoints + (k - corner);
            slots[to] = p == listed[0] ? 0 : p == listed[1] ? 1 : 2;
        }
    });
    return {sortedPoints.data(), true};
}

// What the sharing of one object needs from its facets alone, kept from its last preparation:
// the facets and corner slots (0 A, 1 B, 2 C) of the corner list grouped by point (the runs, in
// the order of the sorted list), and the facets' corners and whether each took part, to see
// whether the facets are still the ones it was made from.
struct CornerRuns {
    std::int32_t first = 0, last = -1;
    std::vector<std::int32_t> a, b, c;
    UnsetVector<std::uint8_t> takesPart;
    UnsetVector<std::int32_t> facet;  // per corner of the list
    UnsetVector<std::uint8_t> slot;   // per corner of the list
    std::vector<std::uint32_t> runStart;  // per run, then the list's length
    std::vector<std::uint8_t> local;      // per run: whether it is shared locally (LocalRun)
    std::vector<std::uint8_t> allLocal;   // per facet: every corner of it lies in a local run
};

// The result of an object's last sharing, kept when asked for, with what it was made from: the
// facets' unit normals (those of the taking-part facets count), per facet a state byte (Takes
// and Wanted bits and the flag it was left with), the angle, the kind of preparation, and the
// count of other writers' writes to the corner normal tables (CornerNormalWrites) when it was
// made. A later preparation whose inputs are the same to the bit, with no write to the tables
// since (the count the same, and no preparation over these facets, which lets go of the kept
// sharings it writes over), would write what they hold: it only puts the flags back.
struct KeptSharing {
    static constexpr std::uint8_t Takes = 0x80, Wanted = 0x40, FlagBits = 0x3F;
    bool valid = false;
    std::int32_t first = 0, last = -1;
    std::uint64_t angleBits = 0;
    CornerNormalsFor which = CornerNormalsFor::AllFacets;
    UnsetVector<double> ux, uy, uz;
    UnsetVector<std::uint8_t> state;
    std::uint64_t writes = 0;
};

struct KeptObject {
    CornerRuns runs;
    KeptSharing sharing;
};

std::vector<KeptObject> Kept;  // by object
// The objects whose kept sharings are valid, by the first facet of each. Their facets never
// overlap: keeping a sharing follows letting go of those over its facets.
std::map<std::int32_t, int> ValidSharings;

// The slot of f's first corner at point p (AddToCornerAt's choice); 3 when none.
std::uint8_t SlotOf(std::int32_t f, std::int32_t p) {
    if (FacetCornerA[f] == p) return 0;
    if (FacetCornerB[f] == p) return 1;
    return FacetCornerC[f] == p ? 2 : 3;
}

// Whether run [begin, end) can be shared locally: its facets distinct (sorted, so a repeated one
// stands next to itself) and each with a corner slot at the point.
bool LocalRun(const CornerRuns& r, std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
        if (r.slot[k] > 2) return false;
        if (k > begin && r.facet[k] == r.facet[k - 1]) return false;
    }
    return true;
}

// Builds the runs from the sorted corner list 0..count - 1 and the facets first..last, the
// facets by the pieces of `facets` and the corners by even pieces of the list, on the team when
// there is one: each piece writes its own part, so the tables are those one thread makes. The
// corners' facets (from VisibleFacetList) and slots are set here unless the sort made them
// (r.facet and r.slot hold count).
void KeepRuns(CornerRuns& r, std::int32_t first, std::int32_t last, std::size_t count, const EvenRuns& facets,
              HierarchyTeam* team, const SortedCorners& sorted) {
    r.first = first, r.last = last;
    const auto n = static_cast<std::size_t>(last - first + 1);
    for (auto* corners : {&r.a, &r.b, &r.c}) RoomFor(*corners, n);
    RoomFor(r.takesPart, n);
    r.a.assign(FacetCornerA.begin() + first, FacetCornerA.begin() + first + static_cast<std::ptrdiff_t>(n));
    r.b.assign(FacetCornerB.begin() + first, FacetCornerB.begin() + first + static_cast<std::ptrdiff_t>(n));
    r.c.assign(FacetCornerC.begin() + first, FacetCornerC.begin() + first + static_cast<std::ptrdiff_t>(n));
    r.takesPart.resize(n);
    RunPieces(team, facets, [&](int piece) {
        const auto end = static_cast<std::size_t>(facets.Cut(piece + 1));
        const std::uint8_t* const flags = FacetFlatFlag.data() + first;
        std::uint8_t* const takesPart = r.takesPart.data();
        for (auto k = static_cast<std::size_t>(facets.Cut(piece)); k < end; ++k) takesPart[k] = flags[k] == 2;
    });
    // A run starts at k when k is 0 or its point differs from the one before.
    const std::int32_t* const points = sorted.points;
    const auto starts = [points](std::size_t k) { return k == 0 || points[k] != points[k - 1]; };
    const EvenRuns list = RunsOver(static_cast<std::int64_t>(count), team);
    std::vector<std::uint32_t> startsBefore(static_cast<std::size_t>(list.pieces) + 1, 0);
    RunPieces(team, list, [&](int piece) {
        std::uint32_t found = 0;
        const auto end = static_cast<std::size_t>(list.Cut(piece + 1));
        for (auto k = static_cast<std::size_t>(list.Cut(piece)); k < end; ++k) {
            found += starts(k) ? 1u : 0u;
            if (sorted.made) continue;
            r.facet[k] = VisibleFacetList[k];
            r.slot[k] = SlotOf(VisibleFacetList[k], points[k]);
        }
        startsBefore[static_cast<std::size_t>(piece) + 1] = found;
    });
    for (std::size_t piece = 1; piece < startsBefore.size(); ++piece) startsBefore[piece] += startsBefore[piece - 1];
    // Room for the runs found (a point's corners make one run, some six corners as a rule), not
    // for a run of each corner: the pages of a table mapped ahead are cleared whether used or not.
    RoomFor(r.runStart, static_cast<std::size_t>(startsBefore.back()) + 1);
    r.runStart.resize(static_cast<std::size_t>(startsBefore.back()) + 1);
    RunPieces(team, list, [&](int piece) {
        std::uint32_t* at = r.runStart.data() + startsBefore[static_cast<std::size_t>(piece)];
        const auto end = static_cast<std::size_t>(list.Cut(piece + 1));
        for (auto k = static_cast<std::size_t>(list.Cut(piece)); k < end; ++k)
            if (starts(k)) *at++ = static_cast<std::uint32_t>(k);
    });
    r.runStart.back() = static_cast<std::uint32_t>(count);
    RoomFor(r.local, r.runStart.size());
    r.local.resize(r.runStart.size() - 1);
    const EvenRuns runs = RunsOver(static_cast<std::int64_t>(r.local.size()), team);
    RunPieces(team, runs, [&](int piece) {
        const auto end = static_cast<std::size_t>(runs.Cut(piece + 1));
        for (auto run = static_cast<std::size_t>(runs.Cut(piece)); run < end; ++run)
            r.local[run] = LocalRun(r, r.runStart[run], r.runStart[run + 1]);
    });
    RoomFor(r.allLocal, n);
    r.allLocal.assign(n, 1);
    std::uint8_t* const allLocal = r.allLocal.data();
    const std::uint32_t* const runStart = r.runStart.data();
    const std::int32_t* const facet = r.facet.data();
    for (std::size_t run = 0; run < r.local.size(); ++run)
        if (!r.local[run])
            for (std::size_t k = runStart[run]; k < runStart[run + 1]; ++k)
                allLocal[static_cast<std::size_t>(facet[k] - first)] = 0;
}

// The corners of the facets taking part among first..last as the corner list (points in
// MeshWorkIndex, facets in VisibleFacetList), in facet order and A, B, C within a facet; the
// count. The pieces of `facets` count their corners, then each writes from its place.
std::size_t ListTakingCorners(std::int32_t first, const EvenRuns& facets, HierarchyTeam* team) {
    std::vector<std::size_t> before(static_cast<std::size_t>(facets.pieces) + 1, 0);
    const auto each = [&](int piece, auto&& corner) {
        const std::int32_t end = first + static_cast<std::int32_t>(facets.Cut(piece + 1));
        for (std::int32_t f = first + static_cast<std::int32_t>(facets.Cut(piece)); f < end; ++f) {
            if (FacetFlatFlag[f] != 2) continue;
            for (const std::int32_t p : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) corner(f, p);
        }
    };
    RunPieces(team, facets, [&](int piece) {
        std::size_t found = 0;
        each(piece, [&](std::int32_t, std::int32_t) { ++found; });
        before[static_cast<std::size_t>(piece) + 1] = found;
    });
    for (std::size_t piece = 1; piece < before.size(); ++piece) before[piece] += before[piece - 1];
    RunPieces(team, facets, [&](int piece) {
        std::size_t at = before[static_cast<std::size_t>(piece)];
        each(piece, [&](std::int32_t f, std::int32_t p) {
            MeshWorkIndex[at] = p;
            VisibleFacetList[at] = f;
            ++at;
        });
    });
    return before.back();
}

// The corner normals of the facets by slot (0 A, 1 B, 2 C) and their unit normals.
struct SharingTables {
    double* cornerX[3] = {FacetCornerNormalAX.data(), FacetCornerNormalBX.data(), FacetCornerNormalCX.data()};
    double* cornerY[3] = {FacetCornerNormalAY.data(), FacetCornerNormalBY.data(), FacetCornerNormalCY.data()};
    double* cornerZ[3] = {FacetCornerNormalAZ.data(), FacetCornerNormalBZ.data(), FacetCornerNormalCZ.data()};
    const double* ux = MeshWorkX.data();
    const double* uy = MeshWorkY.data();
    const double* uz = MeshWorkZ.data();
    CornerNormalsFor which = CornerNormalsFor::AllFacets;
};

// Marks facet f shared (byte 0). Runs worked side by side may mark one facet at once.
void Unflag(std::int32_t f) { std::atomic_ref<std::uint8_t>(FacetFlatFlag[f]).store(0, std::memory_order_relaxed); }

// The pairs of run [begin, end) one by one, adding straight into the tables.
void ShareRunInPlace(const CornerRuns& r, std::size_t begin, std::size_t end, const SharingTables& t, bool always,
                     double c) {
    auto add = [&](std::int32_t f, std::uint8_t slot, std::int32_t g) {
        if (slot > 2 || !CornersWanted(f, t.which)) return;
        t.cornerX[slot][f] += t.ux[g], t.cornerY[slot][f] += t.uy[g], t.cornerZ[slot][f] += t.uz[g];
    };
    for (std::size_t i = begin; i < end; ++i)
        for (std::size_t j = i + 1; j < end; ++j) {
            const std::int32_t f = r.facet[i], g = r.facet[j];
            if (f == g) continue;  // a facet without area may name a point twice
            const double dot = t.ux[f] * t.ux[g] + t.uy[f] * t.uy[g] + t.uz[f] * t.uz[g];
            if (!always && dot < c) continue;
            Unflag(f), Unflag(g);
            add(f, r.slot[i], g);
            add(g, r.slot[j], f);
        }
}

// What one thread works a local run in: per facet of the run its unit normal and its corner
// normal at the point as summed so far (x and y side by side in the halves of an SSE2 register,
// z apart), and whether it shares.
struct RunScratch {
    struct alignas(16) XY {
        double v[2];
    };
    std::vector<XY> unitXY, sumXY;
    std::vector<double> unitZ, sumZ;
    std::vector<std::uint8_t> shares;

    void Fit(std::size_t n) {
        if (shares.size() >= n) return;
        unitXY.resize(n), sumXY.resize(n), unitZ.resize(n), sumZ.resize(n), shares.resize(n);
    }
};
thread_local RunScratch Scratch;

// The same for a run of distinct facets, each with a corner at the point, summed apart from the
// tables: each facet's corner normal at the point starts as its unit normal, and each pair (in
// list order) within the angle adds each one's unit normal to the other's sum, as the walk in
// place does, so every sum takes the same additions in the same order. The dot is x x' + y y'
// first, then z z', as written out. Each shared facet is unflagged and, when its corners are
// wanted, gets its sum. This run is the only one to hold the facet's corner at the point, so it
// writes that corner normal whole: a facet whose corners all lie in local runs gets its corner
// normals from them alone.
void ShareRunLocally(const CornerRuns& r, std::size_t begin, std::size_t end, const SharingTables& t, bool always,
                     double c) {
    const std::size_t n = end - begin;
    RunScratch& s = Scratch;
    s.Fit(n);
    double *const unitXY = s.unitXY.data()->v, *const sumXY = s.sumXY.data()->v;  // x and y of facet k at 2k
    double *const unitZ = s.unitZ.data(), *const sumZ = s.sumZ.data();
    std::uint8_t* const shares = s.shares.data();
    // The tables taken into locals: the byte stores could otherwise stand for any of them and make
    // every place be read again at each element.
    const std::int32_t* const facet = r.facet.data() + begin;
    const std::uint8_t* const slot = r.slot.data() + begin;
    const double *const ux = t.ux, *const uy = t.uy, *const uz = t.uz;
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t f = facet[k];
        const __m128d u = _mm_set_pd(uy[f], ux[f]);
        _mm_store_pd(unitXY + 2 * k, u), _mm_store_pd(sumXY + 2 * k, u);
        sumZ[k] = unitZ[k] = uz[f];
    }
    std::memset(shares, 0, n);
    for (std::size_t i = 0; i < n; ++i) {
        const __m128d ui = _mm_load_pd(unitXY + 2 * i);
        const double zi = unitZ[i];
        __m128d si = _mm_load_pd(sumXY + 2 * i);
        double szi = sumZ[i];
        bool sharesHere = false;
        for (std::size_t j = i + 1; j < n; ++j) {
            const __m128d uj = _mm_load_pd(unitXY + 2 * j);
            if (!always) {
                const __m128d products = _mm_mul_pd(ui, uj);
                const double dot =
                    _mm_cvtsd_f64(_mm_add_sd(products, _mm_unpackhi_pd(products, products))) + zi * unitZ[j];
                if (dot < c) continue;
            }
            sharesHere = true, shares[j] = 1;
            si = _mm_add_pd(si, uj), szi += unitZ[j];
            _mm_store_pd(sumXY + 2 * j, _mm_add_pd(_mm_load_pd(sumXY + 2 * j), ui)), sumZ[j] += zi;
        }
        _mm_store_pd(sumXY + 2 * i, si), sumZ[i] = szi;
        shares[i] |= sharesHere ? 1 : 0;
    }
    double* const cornerX[3] = {t.cornerX[0], t.cornerX[1], t.cornerX[2]};
    double* const cornerY[3] = {t.cornerY[0], t.cornerY[1], t.cornerY[2]};
    double* const cornerZ[3] = {t.cornerZ[0], t.cornerZ[1], t.cornerZ[2]};
    std::uint8_t* const flags = FacetFlatFlag.data();
    const bool all = t.which == CornerNormalsFor::AllFacets;
    const double* const planeD = FacetPlaneD.data();
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t f = facet[k];
        if (shares[k] != 0) std::atomic_ref<std::uint8_t>(flags[f]).store(0, std::memory_order_relaxed);
        if (!all && !(planeD[f] < 0)) continue;  // CornersWanted
        const std::uint8_t at = slot[k];
        cornerX[at][f] = sumXY[2 * k], cornerY[at][f] = sumXY[2 * k + 1], cornerZ[at][f] = sumZ[k];
    }
}

// The corner normals of the taking-part facets that the local runs do not write whole, as their
// unit normals: the runs shared in place add to them.
void StartCornerNormals(const CornerRuns& r, CornerNormalsFor which, const EvenRuns& facets, HierarchyTeam* team) {
    RunPieces(team, facets, [&](int k) {
        for (auto i = static_cast<std::size_t>(facets.Cut(k)); i < static_cast<std::size_t>(facets.Cut(k + 1)); ++i) {
            const std::int32_t f = r.first + static_cast<std::int32_t>(i);
            if (FacetFlatFlag[f] == 2 && !r.allLocal[i] && CornersWanted(f, which)) UnitNormalIntoCorners(f);
        }
    });
}

// Within each run every pair of facets (in list order) whose unit normals lie within the angle
// adds each one's unit normal to the other's corner normal there and marks both shared. A
// facet's corner at one point lies in one run only, so pieces of whole runs work side by side;
// the runs are cut where the corner list is cut into even pieces.
void ShareWithinRuns(const CornerRuns& r, double angle, CornerNormalsFor which, HierarchyTeam* team) {
    const bool always = angle >= ShareAlwaysAngle;
    const double c = std::cos(angle * RadiansPerDegree);
    SharingTables t;
    t.which = which;
    const std::size_t runCount = r.runStart.size() - 1;
    const EvenRuns corners = RunsOver(static_cast<std::int64_t>(r.runStart.back()), team);
    // The first run of piece k: the first run starting at or after the piece's first corner.
    const auto firstRun = [&](int k) {
        const auto at = static_cast<std::uint32_t>(corners.Cut(k));
        return static_cast<std::size_t>(std::lower_bound(r.runStart.begin(), r.runStart.end() - 1, at) -
                                        r.runStart.begin());
    };
    RunPieces(team, corners, [&](int k) {
        const std::size_t end = k + 1 == corners.pieces ? runCount : firstRun(k + 1);
        for (std::size_t run = firstRun(k); run < end; ++run) {
            const std::size_t begin = r.runStart[run], stop = r.runStart[run + 1];
            if (r.local[run])
                ShareRunLocally(r, begin, stop, t, always, c);
            else
                ShareRunInPlace(r, begin, stop, t, always, c);
        }
    });
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// A facet's state byte once it is shared, from its flag and whether its corners are wanted (flag
// 0 or 2: it took part; the flag goes into the byte with the Takes bit and, when its corners are
// wanted, the Wanted bit).
std::uint8_t StateAfterSharing(std::uint8_t flag, bool wanted) {
    if (flag != 0 && flag != 2) return 0;
    return KeptSharing::Takes | (wanted ? KeptSharing::Wanted : 0) | flag;
}

// Whether the kept sharing was made for facets first..last with this angle and preparation.
bool MadeFor(const KeptSharing& k, std::int32_t first, std::int32_t last, double angle, CornerNormalsFor which) {
    return k.valid && k.first == first && k.last == last && k.angleBits == std::bit_cast<std::uint64_t>(angle) &&
           k.which == which;
}

struct PlanesMade {
    bool anyTakesPart = false;
    bool asKept = true;    // every facet as `kept` was made from (with one)
    bool runsFit = false;  // the facets as the runs were made from (with runs over them)
};

// What one pass over an object's facets reads and writes, held by value: its byte stores (the
// flags) could otherwise stand for any table and make every column's place be read again.
struct FacetPass {
    const std::int32_t *cornerA = FacetCornerA.data(), *cornerB = FacetCornerB.data(), *cornerC = FacetCornerC.data();
    const double *x = PointX.data(), *y = PointY.data(), *z = PointZ.data();
    double *normalX = FacetNormalX.data(), *normalY = FacetNormalY.data(), *normalZ = FacetNormalZ.data();
    double* planeD = FacetPlaneD.data();
    double *unitX = MeshWorkX.data(), *unitY = MeshWorkY.data(), *unitZ = MeshWorkZ.data();
    std::uint8_t* flags = FacetFlatFlag.data();
    // The bounding spheres, when the pass makes them too.
    double *sphereX = nullptr, *sphereY = nullptr, *sphereZ = nullptr, *sphereRadius2 = nullptr;
};

// Facet f's plane, (B - A) x (C - A) and N . A, and, when asked, its sphere (ComputeFacetSphere)
// from one reading of its corners, with the same operations in the same order.
void PlaneAndSphere(const FacetPass& p, std::int32_t f, std::int32_t a, std::int32_t b, std::int32_t c) {
    const double ax = p.x[a], ay = p.y[a], az = p.z[a];
    const double bx = p.x[b], by = p.y[b], bz = p.z[b];
    const double cx = p.x[c], cy = p.y[c], cz = p.z[c];
    const double ux = bx - ax, uy = by - ay, uz = bz - az;
    const double vx = cx - ax, vy = cy - ay, vz = cz - az;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    p.normalX[f] = nx, p.normalY[f] = ny, p.normalZ[f] = nz;
    p.planeD[f] = ax * nx + ay * ny + az * nz;
    if (p.sphereX == nullptr) return;
    double mx = 0, my = 0, mz = 0;
    mx += ax, my += ay, mz += az;
    mx += bx, my += by, mz += bz;
    mx += cx, my += cy, mz += cz;
    mx /= 3, my /= 3, mz /= 3;
    double r2 = 0;
    const auto reach = [&](double qx, double qy, double qz) {
        const double dx = qx - mx, dy = qy - my, dz = qz - mz;
        r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
    };
    reach(ax, ay, az), reach(bx, by, bz), reach(cx, cy, cz);
    p.sphereX[f] = mx, p.sphereY[f] = my, p.sphereZ[f] = mz;
    p.sphereRadius2[f] = r2;
}

// Facets f and f + 1 side by side, f in the low half of each SSE2 register: their planes and,
// when asked, spheres as PlaneAndSphere makes them, each half with the same operations in the
// same order (so rounded alike), and each normal's length |n| with n / |n| into `unit`.
struct PairUnits {
    alignas(16) double x[2], y[2], z[2], length[2];
};
void PlanesAndSpheresOfPair(const FacetPass& p, std::int32_t f, PairUnits& unit) {
    const std::int32_t a0 = p.cornerA[f], b0 = p.cornerB[f], c0 = p.cornerC[f];
    const std::int32_t a1 = p.cornerA[f + 1], b1 = p.cornerB[f + 1], c1 = p.cornerC[f + 1];
    const auto two = [](const double* t, std::int32_t low, std::int32_t high) { return _mm_set_pd(t[high], t[low]); };
    const __m128d ax = two(p.x, a0, a1), ay = two(p.y, a0, a1), az = two(p.z, a0, a1);
    const __m128d bx = two(p.x, b0, b1), by = two(p.y, b0, b1), bz = two(p.z, b0, b1);
    const __m128d cx = two(p.x, c0, c1), cy = two(p.y, c0, c1), cz = two(p.z, c0, c1);
    const __m128d ux = _mm_sub_pd(bx, ax), uy = _mm_sub_pd(by, ay), uz = _mm_sub_pd(bz, az);
    const __m128d vx = _mm_sub_pd(cx, ax), vy = _mm_sub_pd(cy, ay), vz = _mm_sub_pd(cz, az);
    const __m128d nx = _mm_sub_pd(_mm_mul_pd(uy, vz), _mm_mul_pd(uz, vy));
    const __m128d ny = _mm_sub_pd(_mm_mul_pd(uz, vx), _mm_mul_pd(ux, vz));
    const __m128d nz = _mm_sub_pd(_mm_mul_pd(ux, vy), _mm_mul_pd(uy, vx));
    _mm_storeu_pd(p.normalX + f, nx), _mm_storeu_pd(p.normalY + f, ny), _mm_storeu_pd(p.normalZ + f, nz);
    _mm_storeu_pd(p.planeD + f,
                  _mm_add_pd(_mm_add_pd(_mm_mul_pd(ax, nx), _mm_mul_pd(ay, ny)), _mm_mul_pd(az, nz)));
    const __m128d length =
        _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(nx, nx), _mm_mul_pd(ny, ny)), _mm_mul_pd(nz, nz)));
    _mm_store_pd(unit.length, length);
    _mm_store_pd(unit.x, _mm_div_pd(nx, length)), _mm_store_pd(unit.y, _mm_div_pd(ny, length));
    _mm_store_pd(unit.z, _mm_div_pd(nz, length));
    if (p.sphereX == nullptr) return;
    const __m128d zero = _mm_setzero_pd(), three = _mm_set1_pd(3);
    const __m128d mx = _mm_div_pd(_mm_add_pd(_mm_add_pd(_mm_add_pd(zero, ax), bx), cx), three);
    const __m128d my = _mm_div_pd(_mm_add_pd(_mm_add_pd(_mm_add_pd(zero, ay), by), cy), three);
    const __m128d mz = _mm_div_pd(_mm_add_pd(_mm_add_pd(_mm_add_pd(zero, az), bz), cz), three);
    __m128d r2 = zero;
    const auto reach = [&](__m128d qx, __m128d qy, __m128d qz) {
        const __m128d dx = _mm_sub_pd(qx, mx), dy = _mm_sub_pd(qy, my), dz = _mm_sub_pd(qz, mz);
        const __m128d d2 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz));
        r2 = _mm_max_pd(d2, r2);  // d2 > r2 ? d2 : r2, as std::max (r2, d2) picks
    };
    reach(ax, ay, az), reach(bx, by, bz), reach(cx, cy, cz);
    _mm_storeu_pd(p.sphereX + f, mx), _mm_storeu_pd(p.sphereY + f, my), _mm_storeu_pd(p.sphereZ + f, mz);
    _mm_storeu_pd(p.sphereRadius2 + f, r2);
}

// Whether the facets first..last, their planes and flags made, are still those the runs were
// made from: the same corners, and taking part exactly where they did.
bool RunsFit(const FacetPass& p, const CornerRuns& runs, std::int32_t first, std::int32_t last) {
    const auto from = static_cast<std::size_t>(first - runs.first), count = static_cast<std::size_t>(last - first + 1);
    const std::size_t bytes = count * sizeof(std::int32_t);
    if (std::memcmp(runs.a.data() + from, p.cornerA + first, bytes) != 0 ||
        std::memcmp(runs.b.data() + from, p.cornerB + first, bytes) != 0 ||
        std::memcmp(runs.c.data() + from, p.cornerC + first, bytes) != 0)
        return false;
    const std::uint8_t* const takesPart = runs.takesPart.data() + from;
    const std::uint8_t* const flags = p.flags + first;
    std::uint8_t differ = 0;  // bytes compared whole, so that the loop runs on many at once
    for (std::size_t i = 0; i < count; ++i) differ |= takesPart[i] ^ (flags[i] == 2 ? 1 : 0);
    return differ == 0;
}

// Whether the facets first..last, their planes, flags and unit normals made, are as the kept
// sharing was made from: each facet's state byte (the Takes and Wanted bits for a facet taking
// part) and, for a facet taking part, its unit normal to the bit.
bool AsKept(const FacetPass& p, const KeptSharing& kept, std::int32_t first, std::int32_t last, bool allWanted) {
    const auto from = static_cast<std::size_t>(first - kept.first), count = static_cast<std::size_t>(last - first + 1);
    const std::uint8_t* const state = kept.state.data() + from;
    const std::uint8_t* const flags = p.flags + first;
    const double* const planeD = p.planeD + first;
    // Bytes compared whole, so that the loops run on many at once.
    std::uint8_t differ = 0, allTake = 1;
    constexpr std::uint8_t Bits = static_cast<std::uint8_t>(~KeptSharing::FlagBits);
    if (allWanted) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t takes = flags[i] == 2 ? 1 : 0;
            differ |= (state[i] & Bits) ^ (takes ? KeptSharing::Takes | KeptSharing::Wanted : 0);
            allTake &= takes;
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const bool takes = flags[i] == 2;
            const std::uint8_t now = takes ? KeptSharing::Takes | (planeD[i] < 0 ? KeptSharing::Wanted : 0) : 0;
            differ |= (state[i] & Bits) ^ now;
            allTake &= takes ? 1 : 0;
        }
    }
    if (differ != 0) return false;
    const double* const made[3] = {p.unitX + first, p.unitY + first, p.unitZ + first};
    const double* const keptUnit[3] = {kept.ux.data() + from, kept.uy.data() + from, kept.uz.data() + from};
    if (allTake) {
        for (int k = 0; k < 3; ++k)
            if (std::memcmp(made[k], keptUnit[k], count * sizeof(double)) != 0) return false;
        return true;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (flags[i] != 2) continue;
        for (int k = 0; k < 3; ++k)
            if (!SameBits(made[k][i], keptUnit[k][i])) return false;
    }
    return true;
}

// Planes (and, with `pass` holding them, spheres) of facets first..last and, when smoothing,
// their flags and unit normals (n / |n|, or n itself when it is no longer than 1e-9), compared
// with a kept sharing and with kept runs over the object when there are: every facet as the
// kept sharing was made from (its state and, when it takes part, its unit normal to the bit), and
// its corners and whether it takes part as the runs were made from. The comparisons run over
// the tables once the pass has made them.
PlanesMade PlanesOfFacets(const FacetPass& pass, std::int32_t first, std::int32_t last, bool smoothing,
                          const KeptSharing* kept, const CornerRuns* runs, CornerNormalsFor which) {
    const FacetPass p = pass;
    PlanesMade made;
    // Facet f's flag and, when it takes part, its unit normal: n / |n| given, or n itself.
    const auto flagAndUnit = [&](std::int32_t f, double length, double ux, double uy, double uz) {
        std::uint8_t flag = p.flags[f] & static_cast<std::uint8_t>(~2u);
        if (flag == 0) {
            flag = 2;
            const bool scaled = length > 1e-9;
            p.unitX[f] = scaled ? ux : p.normalX[f], p.unitY[f] = scaled ? uy : p.normalY[f];
            p.unitZ[f] = scaled ? uz : p.normalZ[f];
            made.anyTakesPart = true;
        }
        p.flags[f] = flag;
    };
    std::int32_t f = first;
    PairUnits unit;
    for (; f < last; f += 2) {
        PlanesAndSpheresOfPair(p, f, unit);
        if (!smoothing) continue;
        for (int k = 0; k < 2; ++k) flagAndUnit(f + k, unit.length[k], unit.x[k], unit.y[k], unit.z[k]);
    }
    if (f == last) {
        PlaneAndSphere(p, f, p.cornerA[f], p.cornerB[f], p.cornerC[f]);
        const double x = p.normalX[f], y = p.normalY[f], z = p.normalZ[f];
        const double length = std::sqrt(x * x + y * y + z * z);
        if (smoothing) flagAndUnit(f, length, x / length, y / length, z / length);
    }
    made.runsFit = runs != nullptr && (!smoothing || first > last || RunsFit(p, *runs, first, last));
    if (kept != nullptr && smoothing && first <= last)
        made.asKept = AsKept(p, *kept, first, last, which == CornerNormalsFor::AllFacets);
    return made;
}

// Whether the corner normal tables over the kept facets still hold what the kept sharing left:
// no other writer wrote them since (a preparation over them lets the sharing go).
bool TablesAsKept(const KeptSharing& k) { return k.writes == CornerNormalWrites.load(std::memory_order_relaxed); }

// The flags the kept sharing left on the facets that take part.
void PutKeptFlagsBack(const KeptSharing& k, const EvenRuns& facets, HierarchyTeam* team) {
    RunPieces(team, facets, [&](int piece) {
        const std::uint8_t* const state = k.state.data();
        std::uint8_t* const flags = FacetFlatFlag.data() + k.first;
        const auto end = static_cast<std::size_t>(facets.Cut(piece + 1));
        for (auto i = static_cast<std::size_t>(facets.Cut(piece)); i < end; ++i)
            flags[i] = (state[i] & KeptSharing::Takes) != 0 ? state[i] & KeptSharing::FlagBits : flags[i];
    });
}

// Keeps the sharing just made over facets first..last: the unit normals, the state bytes and
// the count of the other writers' writes.
void KeepSharing(KeptSharing& k, std::int32_t first, std::int32_t last, double angle, CornerNormalsFor which,
                 const EvenRuns& facets, HierarchyTeam* team) {
    const auto n = static_cast<std::size_t>(last - first + 1);
    for (auto* v : {&k.ux, &k.uy, &k.uz}) RoomFor(*v, n), v->resize(n);
    RoomFor(k.state, n), k.state.resize(n);
    RunPieces(team, facets, [&](int piece) {
        const auto begin = static_cast<std::size_t>(facets.Cut(piece)),
                   end = static_cast<std::size_t>(facets.Cut(piece + 1));
        const std::size_t bytes = (end - begin) * sizeof(double);
        std::memcpy(k.ux.data() + begin, MeshWorkX.data() + first + begin, bytes);
        std::memcpy(k.uy.data() + begin, MeshWorkY.data() + first + begin, bytes);
        std::memcpy(k.uz.data() + begin, MeshWorkZ.data() + first + begin, bytes);
        std::uint8_t* const state = k.state.data();
        const std::uint8_t* const flags = FacetFlatFlag.data() + first;
        const double* const planeD = FacetPlaneD.data() + first;
        const bool all = which == CornerNormalsFor::AllFacets;
        for (std::size_t i = begin; i < end; ++i) state[i] = StateAfterSharing(flags[i], all || planeD[i] < 0);
    });
    k.valid = true;
    k.writes = CornerNormalWrites.load(std::memory_order_relaxed);
    k.first = first, k.last = last;
    k.angleBits = std::bit_cast<std::uint64_t>(angle);
    k.which = which;
}

// Lets go of every kept sharing over any of the facets first..last: the tables there are about
// to be written.
void ForgetSharingsOver(std::int32_t first, std::int32_t last) {
    // Apart and in order, the sharings starting at or before `last` end in that order too: those
    // ending at or after `first` are the last ones among them.
    for (auto at = ValidSharings.upper_bound(last); at != ValidSharings.begin();) {
        --at;
        KeptSharing& k = Kept[static_cast<std::size_t>(at->second)].sharing;
        if (k.last < first) break;
        k.valid = false;
        at = ValidSharings.erase(at);
    }
}

KeptObject& KeptOf(int o) {
    // Objects beyond the scene's count keep nothing.
    const auto kept = static_cast<std::size_t>(std::max(ObjectCount, o)) + 1;
    if (Kept.size() > kept) {
        std::erase_if(ValidSharings,
                      [kept](const auto& entry) { return static_cast<std::size_t>(entry.second) >= kept; });
        Kept.resize(kept);
    }
    if (Kept.size() <= static_cast<std::size_t>(o)) Kept.resize(static_cast<std::size_t>(o) + 1);
    return Kept[static_cast<std::size_t>(o)];
}

}  // namespace

void PrepareObjectFacets(int o, CornerNormalsFor which, HierarchyTeam* team, KeepSharedNormals keep,
                         FacetSpheres spheres) {
    const std::int32_t first = ObjectFirstFacet[o], last = ObjectLastFacet[o];
    const bool smoothing =
        ObjectRecordTable[o].Smooth != 0 && ObjectInterpolationOn != 0 && ObjectKind[o] <= KindLastGeometric;
    const double angle = ObjectRecordTable[o].SmoothingAngle;
    const EvenRuns facets = RunsOver(std::max<std::int64_t>(std::int64_t{last} - first + 1, 0), team);
    KeptObject& kept = KeptOf(o);
    const bool keeping = keep == KeepSharedNormals::Yes && smoothing;
    const KeptSharing* before = keeping && MadeFor(kept.sharing, first, last, angle, which) ? &kept.sharing : nullptr;
    CornerRuns& runs = kept.runs;
    const CornerRuns* runsOver = smoothing && runs.first == first && runs.last == last ? &runs : nullptr;
    FacetPass pass;
    if (spheres == FacetSpheres::Yes)
        pass.sphereX = FacetSphereX.data(), pass.sphereY = FacetSphereY.data(), pass.sphereZ = FacetSphereZ.data(),
        pass.sphereRadius2 = FacetSphereRadius2.data();
    std::vector<PlanesMade> made(static_cast<std::size_t>(facets.pieces));
    RunPieces(team, facets, [&](int k) {
        made[static_cast<std::size_t>(k)] = PlanesOfFacets(
            pass, first + static_cast<std::int32_t>(facets.Cut(k)),
            first + static_cast<std::int32_t>(facets.Cut(k + 1)) - 1, smoothing, before, runsOver, which);
    });
    if (std::none_of(made.begin(), made.end(), [](const PlanesMade& m) { return m.anyTakesPart; })) return;
    const bool runsFit = std::all_of(made.begin(), made.end(), [](const PlanesMade& m) { return m.runsFit; });
    if (runsFit && before != nullptr &&
        std::all_of(made.begin(), made.end(), [](const PlanesMade& m) { return m.asKept; }) && TablesAsKept(*before))
        return PutKeptFlagsBack(*before, facets, team);
    ForgetSharingsOver(first, last);
    if (!runsFit) {
        const std::size_t corners = ListTakingCorners(first, facets, team);
        RoomFor(runs.slot, corners), runs.slot.resize(corners);
        RoomFor(runs.facet, corners), runs.facet.resize(corners);
        const SortedCorners sorted = SortCornerListInFacetOrder(corners, team, runs.facet.data(), runs.slot.data());
        KeepRuns(runs, first, last, corners, facets, team, sorted);
    }
    StartCornerNormals(runs, which, facets, team);
    ShareWithinRuns(runs, angle, which, team);
    if (!keeping) return;
    if (kept.sharing.valid) ValidSharings.erase(kept.sharing.first);  // kept over other facets before
    KeepSharing(kept.sharing, first, last, angle, which, facets, team);
    ValidSharings[first] = o;
}

void ForgetPreparedFacets() {
    std::vector<KeptObject>().swap(Kept);
    ValidSharings.clear();
}

void ComputeFacetSphere(std::int32_t f) {
    const std::int32_t corners[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
    double cx = 0, cy = 0, cz = 0;
    for (const std::int32_t p : corners) cx += PointX[p], cy += PointY[p], cz += PointZ[p];
    cx /= 3, cy /= 3, cz /= 3;
    double r2 = 0;
    for (const std::int32_t p : corners) {
        const double dx = PointX[p] - cx, dy = PointY[p] - cy, dz = PointZ[p] - cz;
        r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
    }
    FacetSphereX[f] = cx, FacetSphereY[f] = cy, FacetSphereZ[f] = cz;
    FacetSphereRadius2[f] = r2;
}

void ComputeObjectFacetSpheres(int n, HierarchyTeam* team) {
    const std::int32_t first = ObjectFirstFacet[n];
    const EvenRuns facets = RunsOver(std::max<std::int64_t>(std::int64_t{ObjectLastFacet[n]} - first + 1, 0), team);
    RunPieces(team, facets, [&](int k) {
        for (auto f = first + static_cast<std::int32_t>(facets.Cut(k)); f < first + facets.Cut(k + 1); ++f)
            ComputeFacetSphere(f);
    });
}
