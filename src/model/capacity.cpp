#include "model/capacity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "model/key_tables.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "platform/sys/memory.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"

namespace {

// Points and facets in use (the ranges of objects 1..ObjectCount).
std::int32_t PointsInUse() { return ObjectCount > 0 ? ObjectLastPoint[ObjectCount] : 0; }
std::int32_t FacetsInUse() { return ObjectCount > 0 ? ObjectLastFacet[ObjectCount] : 0; }

std::int32_t BoundOf(const auto& v) { return static_cast<std::int32_t>(v.size()) - 1; }

// A growth is built completely beside the live tables and swapped in only when
// every allocation succeeded, so that a failure leaves all tables as they were.
class Staging {
public:
    // A fresh table of `upper` + 1 zero elements; elements 1..keep copied from `live`.
    template <class Column>
    void Vector(Column& live, std::int32_t upper, std::int32_t keep) {
        auto fresh = std::make_shared<Column>(static_cast<std::size_t>(upper) + 1);
        keep = std::min({keep, upper, BoundOf(live)});
        for (std::int32_t i = 1; i <= keep; ++i) (*fresh)[i] = live[i];
        commits_.push_back([&live, fresh] { live.swap(*fresh); });
    }

    // Key table with the key as first index and, when hasObject, the object
    // slot as second; keys 0..keepKeys of slots 0..keepObjects are kept.
    // `upper` holds the bounds of the further indices; its key (and object)
    // entries are replaced by the new capacities.
    //
    // A growth of the object slots alone that keeps every key fills room the table holds, or
    // gets the table room for half as many slots again: appending objects one at a time then
    // moves each key a few times in all rather than once every 50 objects.
    template <class T, int N, TableOrder O>
    void Keys(Table<T, N, O>& live, std::type_identity_t<std::array<int, N>> upper, int newKeys, int newObjects,
              int keepKeys, int keepObjects, bool hasObject) {
        upper[0] = newKeys;
        if (hasObject) upper[1] = newObjects;
        const bool slotsAlone = hasObject && !live.Empty() && newKeys == live.Upper(0) && keepKeys >= newKeys &&
                                newObjects > live.Upper(1) && keepObjects >= live.Upper(1);
        if (slotsAlone && newObjects <= live.Room(1)) {
            commits_.push_back([&live, newObjects] { live.GrowWithinRoom(1, newObjects); });
            return;
        }
        auto fresh = std::make_shared<Table<T, N, O>>();
        if (slotsAlone)
            DimWithSlotRoom(*fresh, upper, std::min(newObjects + newObjects / 2, MaxObjects - 1));
        else
            fresh->DimArray(upper);
        if (!live.Empty()) {
            const int kk = std::min({keepKeys, live.Upper(0), newKeys});
            const int rr = hasObject ? std::min({keepObjects, live.Upper(1), newObjects}) : 0;
            CopyKeptKeys(live, *fresh, hasObject ? 2 : 1, kk, rr);
        }
        commits_.push_back([&live, fresh] { live.swap(*fresh); });
    }

    void Commit() {
        for (auto& c : commits_) c();
        commits_.clear();
    }

private:
    // Dimensions `table` with room for object slots 0..room, or without room where memory
    // cannot be had for it.
    template <class T, int N, TableOrder O>
    static void DimWithSlotRoom(Table<T, N, O>& table, const std::type_identity_t<std::array<int, N>>& upper,
                                int room) {
        if constexpr (N >= 2) {
            try {
                table.DimArray(upper, 1, std::max(room, upper[1]));
                return;
            } catch (const std::bad_alloc&) {
            }
        }
        table.DimArray(upper);
    }

    // Copies keys 0..kk of object slots 0..rr (when the table has them) from one key table to
    // another whose further indices, from index `further` on, have the same bounds.
    template <class T, int N, TableOrder O>
    static void CopyKeptKeys(const Table<T, N, O>& src, Table<T, N, O>& dst, int further, int kk, int rr) {
        const auto at = [further](auto& t, int k, int r) {
            return t.Data() + k * t.Stride(0) + (further == 2 ? r * t.Stride(1) : 0);
        };
        if constexpr (O == TableOrder::LastFastest) {
            // The further indices of one key (and slot) lie together, alike in both tables.
            const std::size_t run = src.Stride(further - 1);
            for (int k = 0; k <= kk; ++k)
                for (int r = 0; r <= rr; ++r) std::copy_n(at(src, k, r), run, at(dst, k, r));
        } else {
            std::array<int, N> i{};  // the further indices, counted up like an odometer
            for (;;) {
                std::size_t s = 0, d = 0;
                for (int a = further; a < N; ++a) s += i[a] * src.Stride(a), d += i[a] * dst.Stride(a);
                for (int r = 0; r <= rr; ++r)
                    for (int k = 0; k <= kk; ++k) at(dst, k, r)[d] = at(src, k, r)[s];
                int a = further;
                while (a < N && ++i[a] > src.Upper(a)) i[a++] = 0;
                if (a == N) return;
            }
        }
    }

    std::vector<std::function<void()>> commits_;
};

// The largest key index KeyCapacity can hold.
constexpr std::int32_t KeyCapacityLimit = std::numeric_limits<decltype(KeyCapacity)>::max();

struct KeyResize {
    int newKeys;      // new last key index
    int newObjects;   // new last object slot
    int keepKeys;     // keys 0..keepKeys are kept
    int keepObjects;  // object slot 0..keepObjects are kept
};

// The key tables by element width, in the order they are resized.
enum class KeyGroup { Reals, Words, Bytes };
constexpr KeyGroup KeyGroups[] = {KeyGroup::Reals, KeyGroup::Words, KeyGroup::Bytes};

// Calls f(table, bounds, hasObject) for every table of the group: bounds holds
// the upper bounds of the further indices after the key (and object) index,
// whose own entries are placeholders; hasObject says whether the second index
// is the object slot.
template <class F>
void ForEachKeyTable(KeyGroup group, F&& f) {
    switch (group) {
        case KeyGroup::Reals:
            f(KeyPosition, std::array<int, 3>{0, 0, 2}, true);
            f(KeyRotationFrame, std::array<int, 4>{0, 0, 3, 2}, true);
            f(KeyRotationAngle, std::array<int, 2>{0, 0}, true);
            f(KeyScale, std::array<int, 3>{0, 0, 2}, true);
            f(KeyLightValues, std::array<int, 3>{0, 0, 3}, true);
            f(KeyDeformData, std::array<int, 3>{0, 0, 2}, true);
            f(KeyKinematicData, std::array<int, 3>{0, 0, 2}, true);
            f(KeyCameraFocus, std::array<int, 1>{0}, false);
            f(KeyBackgroundValues, std::array<int, 2>{0, 35}, false);
            f(KeyCloudLayers, std::array<int, 3>{0, 9, 11}, false);
            f(KeyPathPoint, std::array<int, 2>{0, 2}, false);
            break;
        case KeyGroup::Words:
            f(KeyFrame, std::array<int, 3>{0, 0, 6}, true);
            f(KeyMaterialPercents, std::array<int, 3>{0, 0, 7}, true);
            f(KeyLightColors, std::array<int, 3>{0, 0, 2}, true);
            f(KeyLightShape, std::array<int, 3>{0, 0, 6}, true);
            f(KeyAcceleration, std::array<int, 4>{0, 0, 6, 1}, true);
            break;
        case KeyGroup::Bytes:
            f(KeyMaterialBytes, std::array<int, 3>{0, 0, 51}, true);
            f(KeyLightFlags, std::array<int, 3>{0, 0, 2}, true);
            f(KeyBsplineOn, std::array<int, 2>{0, 0}, true);
            f(KeyOff, std::array<int, 2>{0, 0}, true);
            f(KeyBackgroundColorMap, std::array<int, 2>{0, 119}, false);
            break;
    }
}

void StageKeyTables(Staging& s, KeyGroup group, const KeyResize& z) {
    ForEachKeyTable(group, [&](auto& table, auto bounds, bool hasObject) {
        s.Keys(table, bounds, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, hasObject);
    });
}

// Rebuilds the tables of the groups to the new bounds; on a failed allocation
// every table stays as it was and the result is false.
template <class Groups>
bool ResizeKeyTableGroups(const Groups& groups, const KeyResize& z) {
    try {
        Staging s;
        for (KeyGroup g : groups) StageKeyTables(s, g, z);
        s.Commit();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool ResizeKeyTableGroup(KeyGroup group, std::int32_t delta, std::int32_t copyObjects,
                         std::int32_t newObjectCapacity) {
    const int newKeys = KeyCapacity + delta;
    const KeyGroup groups[] = {group};
    return ResizeKeyTableGroups(groups, {newKeys, newObjectCapacity, std::min<int>(KeyCapacity, newKeys), copyObjects});
}

// The pools and the tables that grow with them, each with the part kept by a growth: the point
// and facet columns keep what is in use, the derived tables keep nothing.
template <class F>
void ForEachPoolTable(std::int32_t keepP, std::int32_t keepF, F&& f) {
    for (auto* v : {&PointX, &PointY, &PointZ, &RestPointX, &RestPointY, &RestPointZ, &BasePointX, &BasePointY,
                    &BasePointZ})
        f(*v, 'p', keepP);
    f(PointSelectionBits, 'p', keepP);
    for (auto* v : {&FacetCornerA, &FacetCornerB, &FacetCornerC}) f(*v, 'f', keepF);
    for (auto* v : {&FacetEdgeFlags, &FacetFlatFlag, &FacetSelectionBits}) f(*v, 'f', keepF);
    for (auto* v : {&FacetCornerNormalAX, &FacetCornerNormalAY, &FacetCornerNormalAZ, &FacetCornerNormalBX,
                    &FacetCornerNormalBY, &FacetCornerNormalBZ, &FacetCornerNormalCX, &FacetCornerNormalCY,
                    &FacetCornerNormalCZ})
        f(*v, 'f', 0);
    MarkCornerNormalsWritten();  // a growth empties them (a walk that only reads them counts alike)
    for (auto* v : {&FacetSphereRadius2, &FacetSphereX, &FacetSphereY, &FacetSphereZ, &FacetNormalX, &FacetNormalY,
                    &FacetNormalZ, &FacetPlaneD})
        f(*v, 'f', 0);
    for (auto* v : {&FacetFlatRed, &FacetFlatGreen, &FacetFlatBlue}) f(*v, 'f', 0);
    f(FacetObject, 'f', 0);
    f(ScanlineFacetTable, 'f', 0);
    f(RaytraceFacetTable, 'f', 0);
    f(MeshSectorFacetOrder, 'f', 0);
    f(VisibleFacetList, '3', 0);
    f(ScanlineFacetEdges, '7', 0);
    f(MeshMarkByte, 'm', 0);
    f(ScratchByteA, 'm', 0);
    f(ScratchIntA, 'm', 0);
    f(ScratchIntB, 'm', 0);
    f(ScratchIntC, 'm', 0);
    f(FacetSectorMask, 'm', 0);
    f(MeshWorkX, 'm', 0);
    f(MeshWorkY, 'm', 0);
    f(MeshWorkZ, 'm', 0);
    f(MeshWorkIndex, 'w', 0);
}

// The length of a table of the given kind for pools of p points and f facets.
std::size_t PoolTableLength(char kind, std::int32_t p, std::int32_t f) {
    const std::int64_t m = std::max(p, f);
    switch (kind) {
        case 'p': return static_cast<std::size_t>(p) + 1;
        case 'f': return static_cast<std::size_t>(f) + 1;
        case '3': return static_cast<std::size_t>(3 * std::int64_t{f}) + 1;
        case '7': return static_cast<std::size_t>(7 * std::int64_t{f}) + 1;
        case 'm': return static_cast<std::size_t>(m) + 1;
        default: return static_cast<std::size_t>(std::max<std::int64_t>(m, 3 * std::int64_t{f})) + 1;
    }
}

template <class C>
constexpr bool IsPoolColumn = false;
template <class T>
constexpr bool IsPoolColumn<PoolColumn<T>> = true;

// Elements 0..keep of a table of the given length, as a growth keeps them (none for keep 0).
std::size_t KeptLength(std::int32_t keep, std::size_t length) {
    return keep > 0 ? std::min<std::size_t>(static_cast<std::size_t>(keep) + 1, length) : 0;
}

// Gives every table short of it the room for pools of rp points and rf facets, keeping its
// length and contents: a pool column extends its mapping where it is, a vector gets a fresh
// buffer that `moves` fills later with the part the growth keeps (nothing is copied twice). False
// when the room cannot be had: lengths and contents are then unchanged (columns may keep the
// extra room, which holds nothing).
bool MakeRoom(std::int32_t rp, std::int32_t rf, std::int32_t keepP, std::int32_t keepF,
              std::vector<std::function<void()>>& moves) {
    try {
        ForEachPoolTable(keepP, keepF, [&](auto& v, char kind, std::int32_t keep) {
            using Column = std::decay_t<decltype(v)>;
            const std::size_t room = PoolTableLength(kind, rp, rf);
            if (v.capacity() >= room) return;
            if constexpr (IsPoolColumn<Column>) {
                v.reserve(room);
            } else {
                using T = typename Column::value_type;
                auto fresh = std::make_shared<Column>();
                fresh->reserve(room);
                // Large pages for all the room, so that this growth and the later ones within it
                // fill it a large page at a time. The part this growth fills is mapped when it is
                // filled, once the old buffers are given back and their pages can serve again.
                plat::AdviseLargePages(fresh->data(), room * sizeof(T));
                moves.push_back([&v, fresh, keep]() mutable {
                    fresh->assign(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(KeptLength(keep, v.size())));
                    v.swap(*fresh);
                    fresh.reset();
                });
            }
        });
    } catch (const std::bad_alloc&) {
        moves.clear();
        return false;
    } catch (const std::length_error&) {
        moves.clear();
        return false;
    }
    return true;
}

// Room ahead a particle run's growth asks for, in multiples of the new pools, the largest first:
// every growth at least doubles the pools (a little more with the requests on top), so 32 times
// holds about the next four growths, ten times the next three, three times the next one. Room
// never written is only address space; where free memory would not cover all of a multiple, the
// next smaller one is tried.
constexpr std::int64_t RoomAheadFactors[] = {32, 10, 3};

// Gives every table room ahead for the first of RoomAheadFactors that free memory allows, else
// for the new pools of p points and f facets alone (see MakeRoom).
bool MakeRoomAhead(std::int32_t p, std::int32_t f, std::int32_t keepP, std::int32_t keepF,
                   std::vector<std::function<void()>>& moves) {
    for (const std::int64_t factor : RoomAheadFactors) {
        const std::int64_t aheadP = std::min<std::int64_t>(factor * p, INT32_MAX / 8);
        const std::int64_t aheadF = std::min<std::int64_t>(factor * f, INT32_MAX / 8);
        if (MeshGrowthFits(static_cast<std::int32_t>(aheadP - PointsInUse()),
                           static_cast<std::int32_t>(aheadF - FacetsInUse())) &&
            MakeRoom(static_cast<std::int32_t>(aheadP), static_cast<std::int32_t>(aheadF), keepP, keepF, moves))
            return true;
    }
    return MakeRoom(p, f, keepP, keepF, moves);
}

// A particle run's growth without moving the pools: every table gets room ahead (MakeRoomAhead),
// then all take exactly what a staged growth gives: the kept part as it was, everything else
// zero. The pool columns grow where they are and clear what the growth drops by handing its pages
// back, so a growth writes next to nothing; the vectors among the derived tables are cleared.
// False, with every table's contents and length unchanged, when not even the room for the new
// pools can be had.
bool GrowPoolsInPlace(std::int32_t p, std::int32_t f, std::int32_t keepP, std::int32_t keepF) {
    bool roomy = true;
    ForEachPoolTable(keepP, keepF, [&](auto& v, char kind, std::int32_t) {
        roomy = roomy && v.capacity() >= PoolTableLength(kind, p, f);
    });
    std::vector<std::function<void()>> moves;
    if (!roomy && !MakeRoomAhead(p, f, keepP, keepF, moves)) return false;
    for (auto& move : moves) move();
    ForEachPoolTable(keepP, keepF, [&](auto& v, char kind, std::int32_t keep) {
        using Column = std::decay_t<decltype(v)>;
        using T = typename Column::value_type;
        const std::size_t length = PoolTableLength(kind, p, f);
        const std::size_t kept = std::max<std::size_t>(KeptLength(keep, length), 1);
        if (!v.empty()) v[0] = T{};
        if constexpr (IsPoolColumn<Column>) {
            if (v.size() > kept) v.resize(kept);
        } else {
            if (v.size() > kept) std::fill(v.begin() + static_cast<std::ptrdiff_t>(kept), v.end(), T{});
            // The part the resize writes, in the room reserved ahead, mapped in one request.
            if (length > v.size() && length <= v.capacity())
                plat::MapAhead(v.data() + v.size(), (length - v.size()) * sizeof(T));
        }
        v.resize(length);
    });
    return true;
}

// How far MapParticleRunRoomAhead has mapped each vector among the pool tables (in the order of
// ForEachPoolTable), for the buffer and length it had then.
struct MappedAhead {
    const void* data = nullptr;
    std::size_t length = 0;
    std::size_t mapped = 0;  // elements 0..mapped - 1 are mapped
};
std::vector<MappedAhead> mappedAhead;

// The share of the next growth's room worth mapping ahead: none while at most 60 % of a pool is
// in use (a run that levels off below its pools then maps nothing more), all of it once a pool
// is full.
double ShareAhead(std::int32_t used, std::int32_t bound) {
    if (bound <= 0) return 0;
    return std::clamp((static_cast<double>(used) / bound - 0.6) / 0.4, 0.0, 1.0);
}

// The growth of a pool in a particle run: the pool's use after the request, doubled (a step of at
// least 1000), within the pools' limit.
std::int32_t ParticleRunStep(std::int32_t request, std::int32_t used) {
    request = std::max(request, 0);
    const std::int64_t step = std::max<std::int64_t>(request + (std::int64_t{used} + request), 1000);
    const std::int64_t limit = INT32_MAX / 8 - std::int64_t{used};
    return static_cast<std::int32_t>(std::max<std::int64_t>(std::min(step, limit), request));
}

void QueueKeyMemoryMessage(std::int32_t messageMode) {
    if (messageMode == 0)
        QueueMessage157();
    else if (messageMode == 29)
        QueueMessage156();
}

}  // namespace

std::int32_t PointPoolBound() { return BoundOf(PointX); }
std::int32_t FacetPoolBound() { return BoundOf(FacetCornerA); }

std::int32_t FreeMemoryEstimate() {
    // Saturates instead of wrapping: a machine with more free memory than the
    // cap simply reports the cap.
    const std::uint64_t free = plat::FreePhysicalMemory();
    const std::uint64_t cap = static_cast<std::uint64_t>(std::max<std::int32_t>(FreeMemoryCap, 0));
    return static_cast<std::int32_t>(std::min(free, cap));
}

bool MeshGrowthFits(std::int32_t a, std::int32_t b) {
    a = std::max(a, 0);
    b = std::max(b, 0);
    const std::int64_t m = std::max(a, b);
    const std::int64_t needed = 73 * std::int64_t{a} + 190 * std::int64_t{b} + 58 * m;
    const std::int64_t available = std::int64_t{FreeMemoryEstimate()} - MemoryReserve;
    return needed < available;
}

void MapParticleRunRoomAhead(std::size_t budget) {
    const std::int32_t boundP = PointPoolBound(), boundF = FacetPoolBound();
    const std::int32_t usedP = PointsInUse(), usedF = FacetsInUse();
    if (!ParticleRunGrowth || boundP <= 0 || boundF <= 0) return;
    // The next growth at least doubles both pools.
    const double share = std::max(ShareAhead(usedP, boundP), ShareAhead(usedF, boundF));
    const auto ahead = [share](std::int32_t bound) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(bound + std::llround(share * bound), INT32_MAX / 8));
    };
    const std::int32_t p = ahead(boundP), f = ahead(boundF);
    if ((p == boundP && f == boundF) || !MeshGrowthFits(p - usedP, f - usedF)) return;
    std::size_t table = 0;
    ForEachPoolTable(0, 0, [&](auto& v, char kind, std::int32_t) {
        using Column = std::decay_t<decltype(v)>;
        if constexpr (!IsPoolColumn<Column>) {
            using T = typename Column::value_type;
            if (mappedAhead.size() <= table) mappedAhead.resize(table + 1);
            MappedAhead& m = mappedAhead[table++];
            if (m.data != v.data() || m.length != v.size()) m = {v.data(), v.size(), v.size()};
            const std::size_t target = std::min(v.capacity(), PoolTableLength(kind, p, f));
            if (target <= m.mapped || budget < sizeof(T)) return;
            const std::size_t n = std::min(target - m.mapped, budget / sizeof(T));
            plat::MapAhead(v.data() + m.mapped, n * sizeof(T));
            m.mapped += n;
            budget -= n * sizeof(T);
        }
    });
}

bool EnsureMeshCapacity(std::int32_t a, std::int32_t b) {
    const bool reset = (a == -1);
    if (reset) ParticleRunGrowth = 0;
    const std::int32_t usedP = PointsInUse();
    const std::int32_t usedF = FacetsInUse();

    if (!reset && (BulkCreation || PointByPointEdit || PreviewSceneBuild || ParticleRunGrowth)) {
        const bool room = std::int64_t{usedP} + a <= PointPoolBound() && std::int64_t{usedF} + b <= FacetPoolBound();
        if (room) return true;
        if (ParticleRunGrowth) {
            // The large step where memory allows it, else the request alone.
            const std::int32_t stepP = ParticleRunStep(a, usedP), stepF = ParticleRunStep(b, usedF);
            if (MeshGrowthFits(stepP, stepF)) a = stepP, b = stepF;
        } else if (BulkCreation) {
            a = std::max(a, 1000);
            b = std::max(b, 2000);
        } else if (PointByPointEdit) {
            a = std::max(a, 100);
            b = std::max(b, 200);
        }
    }

    std::int32_t newP = 100;
    std::int32_t newF = 200;
    if (!reset) {
        a = std::max(a, 0);
        b = std::max(b, 0);
        if (!MeshGrowthFits(a, b)) return false;
        const std::int64_t p = std::int64_t{a} + usedP;
        const std::int64_t f = std::int64_t{b} + usedF;
        if (p > INT32_MAX / 8 || f > INT32_MAX / 8) return false;
        newP = static_cast<std::int32_t>(p);
        newF = static_cast<std::int32_t>(f);
    }
    const std::int32_t keepP = reset ? 0 : usedP;
    const std::int32_t keepF = reset ? 0 : usedF;
    if (!reset && ParticleRunGrowth && GrowPoolsInPlace(newP, newF, keepP, keepF)) return true;

    try {
        Staging s;
        ForEachPoolTable(keepP, keepF, [&](auto& v, char kind, std::int32_t keep) {
            s.Vector(v, static_cast<std::int32_t>(PoolTableLength(kind, newP, newF) - 1), keep);
        });
        s.Commit();
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool ResizeRealKeyTables(std::int32_t delta, std::int32_t copyObjects, std::int32_t newObjectCapacity) {
    return ResizeKeyTableGroup(KeyGroup::Reals, delta, copyObjects, newObjectCapacity);
}

bool ResizeWordKeyTables(std::int32_t delta, std::int32_t copyObjects, std::int32_t newObjectCapacity) {
    return ResizeKeyTableGroup(KeyGroup::Words, delta, copyObjects, newObjectCapacity);
}

bool ResizeByteKeyTables(std::int32_t delta, std::int32_t copyObjects, std::int32_t newObjectCapacity) {
    return ResizeKeyTableGroup(KeyGroup::Bytes, delta, copyObjects, newObjectCapacity);
}

void ClearObjectKeys(std::int32_t slot) {
    if (slot < 0) return;
    if (slot <= TrackKeyCount.Upper(0)) TrackKeyCount.ResetSlot(0, slot);
    for (KeyGroup g : KeyGroups)
        ForEachKeyTable(g, [slot](auto& table, auto, bool hasObject) {
            if (hasObject && slot <= table.Upper(1)) table.ResetSlot(1, slot);
        });
}

bool EnsureAnimationKeyCapacity(std::int32_t objects, std::int32_t keys, std::int32_t messageMode,
                                bool allowShrink) {
    if (keys == -1) {
        // First creation: keys 0..20 for object slots 0..objects - 1.
        const std::int32_t objectCapacity = std::clamp(objects - 1, 0, MaxObjects - 1);
        if (!ResizeKeyTableGroups(KeyGroups, {20, objectCapacity, -1, -1})) {
            QueueKeyMemoryMessage(messageMode);
            return false;
        }
        KeyCapacity = 20;
        KeyObjectCapacity = objectCapacity;
        return true;
    }

    const std::int32_t capacity = KeyCapacity;
    std::int32_t delta = 0;
    bool fits = true;
    if (!allowShrink && keys > capacity) {
        delta = std::max(keys - capacity, 20);
        fits = false;
    } else if (allowShrink && capacity - keys >= 20) {
        delta = std::max(keys - capacity, 20 - capacity);
        fits = (delta == 0);
    }

    // The capacity is stored in 16 bits: a growth stops at the largest key index
    // the type holds, and a request beyond it is refused, like one that memory
    // cannot meet, before anything changes.
    if (delta > 0) {
        if (keys > KeyCapacityLimit) {
            QueueKeyMemoryMessage(messageMode);
            return false;
        }
        delta = std::min(delta, KeyCapacityLimit - capacity);
    }

    const std::int32_t oldObjects = KeyObjectCapacity;
    std::int32_t objectCapacity = oldObjects;
    if (objects - 1 > oldObjects || objects + 49 < oldObjects) {
        objectCapacity = std::min(objects + 49, MaxObjects - 1);
        fits = fits && objectCapacity == oldObjects;
    }
    const std::int32_t copyObjects = std::min(oldObjects, objectCapacity);
    if (fits) return true;

    SetMousePointer(2);  // hourglass while the tables are rebuilt
    // The estimate counts the growth and the largest of the three copy buffers
    // a resize through buffers would hold at once; in 64 bits, so that large
    // tables cannot wrap it.
    const std::int64_t newCapacity = std::int64_t{capacity} + delta;
    const std::int64_t before = std::int64_t{capacity} * KeyBytes + std::int64_t{copyObjects} * capacity * KeyObjectBytes;
    const std::int64_t after = newCapacity * KeyBytes + std::int64_t{objectCapacity} * newCapacity * KeyObjectBytes;
    const std::int64_t growth = after - before;
    const std::int64_t kept = std::min<std::int64_t>(capacity, newCapacity);
    const std::int64_t l = (std::int64_t{copyObjects} + 1) * (kept + 1);
    const std::int64_t k = kept + 1;
    const std::int64_t bufferA = std::max({12 * l, 120 * k, 36 * k});
    const std::int64_t bufferB = std::max(8 * l, 14 * l);
    const std::int64_t bufferC = std::max(52 * l, 120 * k);
    const std::int64_t needed = growth + std::max({8 * bufferA, 4 * bufferB, bufferC});

    // New capacities are committed only once every table has been rebuilt, so a
    // refusal leaves the tables and the capacities as they were.
    const bool done = std::int64_t{FreeMemoryEstimate()} - MemoryReserve > needed &&
                      ResizeKeyTableGroups(KeyGroups, {static_cast<int>(newCapacity), objectCapacity,
                                                       static_cast<int>(kept), copyObjects});
    SetMousePointer(0);
    if (!done) {
        QueueKeyMemoryMessage(messageMode);
        return false;
    }
    KeyCapacity = static_cast<std::int16_t>(newCapacity);
    KeyObjectCapacity = objectCapacity;
    return true;
}

void FitAnimationKeyCapacity() {
    std::int32_t n = 0;
    for (std::int32_t obj = 1; obj <= ObjectCount; ++obj)
        for (int t = 0; t <= 6; ++t) n = std::max<std::int32_t>(n, TrackKeyCount(obj - 1, t));
    EnsureAnimationKeyCapacity(ObjectCount, n + 1, 0, true);
}
