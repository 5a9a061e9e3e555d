#include "model/capacity.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <new>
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
    template <class T>
    void Vector(std::vector<T>& live, std::int32_t upper, std::int32_t keep) {
        auto fresh = std::make_shared<std::vector<T>>(static_cast<std::size_t>(upper) + 1);
        keep = std::min({keep, upper, BoundOf(live)});
        for (std::int32_t i = 1; i <= keep; ++i) (*fresh)[i] = live[i];
        commits_.push_back([&live, fresh] { live.swap(*fresh); });
    }

    // Key table with the key as first index and, when hasObject, the object
    // slot as second; keys 0..keepKeys of slots 0..keepObjects are kept.
    // `upper` holds the bounds of the further indices; its key (and object)
    // entries are replaced by the new capacities.
    template <class T, int N>
    void Keys(Table<T, N>& live, std::array<int, N> upper, int newKeys, int newObjects, int keepKeys,
              int keepObjects, bool hasObject) {
        upper[0] = newKeys;
        if (hasObject) upper[1] = newObjects;
        auto fresh = std::make_shared<Table<T, N>>();
        fresh->DimArray(upper);
        if (!live.Empty()) {
            const std::size_t oldK = live.Upper(0) + 1, newK = newKeys + 1;
            const std::size_t oldR = hasObject ? live.Upper(1) + 1 : 1;
            const std::size_t newR = hasObject ? newObjects + 1 : 1;
            const std::size_t rest = live.Size() / (oldK * oldR);
            const int kk = std::min({keepKeys, live.Upper(0), newKeys});
            const int rr = hasObject ? std::min({keepObjects, live.Upper(1), newObjects}) : 0;
            const T* src = live.Data();
            T* dst = fresh->Data();
            for (std::size_t o = 0; o < rest; ++o)
                for (int r = 0; r <= rr; ++r)
                    for (int k = 0; k <= kk; ++k) dst[k + newK * (r + newR * o)] = src[k + oldK * (r + oldR * o)];
        }
        commits_.push_back([&live, fresh] { live.swap(*fresh); });
    }

    void Commit() {
        for (auto& c : commits_) c();
        commits_.clear();
    }

private:
    std::vector<std::function<void()>> commits_;
};

struct KeyResize {
    int newKeys;      // new last key index
    int newObjects;   // new last object slot
    int keepKeys;     // keys 0..keepKeys are kept
    int keepObjects;  // object slots 0..keepObjects are kept
};

void StageRealKeyTables(Staging& s, const KeyResize& z) {
    s.Keys(KeyPosition, {0, 0, 2}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
    s.Keys(KeyRotationFrame, {0, 0, 3, 2}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
    s.Keys(KeyRotationAngle, {0, 0}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
    s.Keys(KeyScale, {0, 0, 2}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
    s.Keys(KeyLightValues, {0, 0, 3}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
    s.Keys(KeyDeformData, {0, 0, 2}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
    s.Keys(KeyKinematicData, {0, 0, 2}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
    s.Keys(KeyCameraFocus, {0}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, false);
    s.Keys(KeyBackgroundValues, {0, 35}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, false);
    s.Keys(KeyCloudLayers, {0, 9, 11}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, false);
    s.Keys(KeyPathPoint, {0, 2}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, false);
}

void StageWordKeyTables(Staging& s, const KeyResize& z) {
    s.Keys(KeyFrame, {0, 0, 6}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
    s.Keys(KeyMaterialPercents, {0, 0, 7}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
    s.Keys(KeyLightColors, {0, 0, 2}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
    s.Keys(KeyLightShape, {0, 0, 6}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
    s.Keys(KeyAcceleration, {0, 0, 6, 1}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
}

void StageByteKeyTables(Staging& s, const KeyResize& z) {
    s.Keys(KeyMaterialBytes, {0, 0, 51}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
    s.Keys(KeyLightFlags, {0, 0, 2}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
    s.Keys(KeyBsplineOn, {0, 0}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
    s.Keys(KeyOff, {0, 0}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, true);
    s.Keys(KeyBackgroundColorMap, {0, 119}, z.newKeys, z.newObjects, z.keepKeys, z.keepObjects, false);
}

// Dimensions the tables that grow with the pools but keep no contents.
void StageDerivedPoolTables(Staging& s, std::int32_t p, std::int32_t f) {
    for (auto* v : {&FacetCornerNormalAX, &FacetCornerNormalAY, &FacetCornerNormalAZ, &FacetCornerNormalBX,
                    &FacetCornerNormalBY, &FacetCornerNormalBZ, &FacetCornerNormalCX, &FacetCornerNormalCY,
                    &FacetCornerNormalCZ, &FacetSphereRadius2, &FacetSphereX, &FacetSphereY, &FacetSphereZ,
                    &FacetNormalX, &FacetNormalY, &FacetNormalZ, &FacetPlaneD})
        s.Vector(*v, f, 0);
    for (auto* v : {&FacetFlatRed, &FacetFlatGreen, &FacetFlatBlue}) s.Vector(*v, f, 0);
    s.Vector(FacetObject, f, 0);
    s.Vector(ScanlineFacetTable, f, 0);
    s.Vector(RaytraceFacetTable, f, 0);
    s.Vector(VisibleFacetList, 3 * f, 0);
    s.Vector(ScanlineFacetEdges, 7 * f, 0);

    const std::int32_t m = std::max(p, f);
    s.Vector(MeshMarkByte, m, 0);
    s.Vector(ScratchByteA, m, 0);
    s.Vector(ScratchIntA, m, 0);
    s.Vector(ScratchIntB, m, 0);
    s.Vector(ScratchIntC, m, 0);
    s.Vector(FacetSectorMask, m, 0);
    s.Vector(MeshWorkX, m, 0);
    s.Vector(MeshWorkY, m, 0);
    s.Vector(MeshWorkZ, m, 0);
    s.Vector(MeshWorkIndex, std::max(m, 3 * f), 0);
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

bool EnsureMeshCapacity(std::int32_t a, std::int32_t b) {
    const bool reset = (a == -1);
    const std::int32_t usedP = PointsInUse();
    const std::int32_t usedF = FacetsInUse();

    if (!reset && (BulkCreation || PointByPointEdit || PreviewSceneBuild)) {
        const bool room = std::int64_t{usedP} + a <= PointPoolBound() && std::int64_t{usedF} + b <= FacetPoolBound();
        if (room) return true;
        if (BulkCreation) {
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
        const std::int64_t m = std::max(a, b);
        const std::int64_t needed = 73 * std::int64_t{a} + 190 * std::int64_t{b} + 58 * m;
        const std::int64_t available = std::int64_t{FreeMemoryEstimate()} - MemoryReserve;
        if (needed >= available) return false;
        const std::int64_t p = std::int64_t{a} + usedP;
        const std::int64_t f = std::int64_t{b} + usedF;
        if (p > INT32_MAX / 8 || f > INT32_MAX / 8) return false;
        newP = static_cast<std::int32_t>(p);
        newF = static_cast<std::int32_t>(f);
    }
    const std::int32_t keepP = reset ? 0 : usedP;
    const std::int32_t keepF = reset ? 0 : usedF;

    try {
        Staging s;
        for (auto* v : {&PointX, &PointY, &PointZ, &RestPointX, &RestPointY, &RestPointZ, &BasePointX, &BasePointY,
                        &BasePointZ})
            s.Vector(*v, newP, keepP);
        s.Vector(PointSelectionBits, newP, keepP);
        for (auto* v : {&FacetCornerA, &FacetCornerB, &FacetCornerC}) s.Vector(*v, newF, keepF);
        for (auto* v : {&FacetEdgeFlags, &FacetFlatFlag, &FacetSelectionBits}) s.Vector(*v, newF, keepF);
        StageDerivedPoolTables(s, newP, newF);
        s.Commit();
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool ResizeRealKeyTables(std::int32_t delta, std::int32_t copyObjects, std::int32_t newObjectCapacity) {
    const int newKeys = KeyCapacity + delta;
    try {
        Staging s;
        StageRealKeyTables(s, {newKeys, newObjectCapacity, std::min<int>(KeyCapacity, newKeys), copyObjects});
        s.Commit();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool ResizeWordKeyTables(std::int32_t delta, std::int32_t copyObjects, std::int32_t newObjectCapacity) {
    const int newKeys = KeyCapacity + delta;
    try {
        Staging s;
        StageWordKeyTables(s, {newKeys, newObjectCapacity, std::min<int>(KeyCapacity, newKeys), copyObjects});
        s.Commit();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool ResizeByteKeyTables(std::int32_t delta, std::int32_t copyObjects, std::int32_t newObjectCapacity) {
    const int newKeys = KeyCapacity + delta;
    try {
        Staging s;
        StageByteKeyTables(s, {newKeys, newObjectCapacity, std::min<int>(KeyCapacity, newKeys), copyObjects});
        s.Commit();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool EnsureAnimationKeyCapacity(std::int32_t objects, std::int32_t keys, std::int32_t messageMode,
                                bool allowShrink) {
    if (keys == -1) {
        // First creation: keys 0..20 for object slots 0..objects - 1.
        const std::int32_t objectCapacity = std::clamp(objects - 1, 0, MaxObjects - 1);
        try {
            Staging s;
            const KeyResize z{20, objectCapacity, -1, -1};
            StageRealKeyTables(s, z);
            StageWordKeyTables(s, z);
            StageByteKeyTables(s, z);
            s.Commit();
        } catch (const std::bad_alloc&) {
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

    const std::int32_t oldObjects = KeyObjectCapacity;
    std::int32_t objectCapacity = oldObjects;
    if (objects - 1 > oldObjects || objects + 49 < oldObjects) {
        objectCapacity = std::min(objects + 49, MaxObjects - 1);
        fits = fits && objectCapacity == oldObjects;
    }
    const std::int32_t copyObjects = std::min(oldObjects, objectCapacity);
    if (fits) return true;

    SetMousePointer(2);  // hourglass while the tables are rebuilt
    // The estimate of the original resize through copy buffers, in 64 bits.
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
    bool done = false;
    if (std::int64_t{FreeMemoryEstimate()} - MemoryReserve > needed) {
        try {
            Staging s;
            const KeyResize z{static_cast<int>(newCapacity), objectCapacity, static_cast<int>(kept), copyObjects};
            StageRealKeyTables(s, z);
            StageWordKeyTables(s, z);
            StageByteKeyTables(s, z);
            s.Commit();
            done = true;
        } catch (const std::bad_alloc&) {
            done = false;
        }
    }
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
