#include "viewport/plane_facet_preparation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "platform/sys/memory.h"
#include "render/facet_preparation.h"
#include "render/render_settings.h"

namespace {

// The columns the preparation writes for a smooth object: the planes of every facet, then the
// unit normals and corner normals of the facets taking part in the smoothing.
constexpr int PlaneColumns = 4, Columns = 16;

double* Column(int k) {
    double* const planes[PlaneColumns] = {FacetNormalX.data(), FacetNormalY.data(), FacetNormalZ.data(),
                                          FacetPlaneD.data()};
    if (k < PlaneColumns) return planes[k];
    double* const smoothed[Columns - PlaneColumns] = {
        MeshWorkX.data(),           MeshWorkY.data(),           MeshWorkZ.data(),
        FacetCornerNormalAX.data(), FacetCornerNormalAY.data(), FacetCornerNormalAZ.data(),
        FacetCornerNormalBX.data(), FacetCornerNormalBY.data(), FacetCornerNormalBZ.data(),
        FacetCornerNormalCX.data(), FacetCornerNormalCY.data(), FacetCornerNormalCZ.data()};
    return smoothed[k - PlaneColumns];
}

// A facet took part in the smoothing when the preparation left it no flag but bit 1.
bool TookPart(std::uint8_t flag) { return (flag & ~2u) == 0; }

// What one smooth object's preparation read and what it left.
struct Kept {
    std::int32_t firstFacet = 0, lastFacet = -1, firstPoint = 0, lastPoint = -1;
    float angle = 0;
    std::vector<double> x, y, z;
    std::vector<std::int32_t> a, b, c;
    std::vector<std::uint8_t> flags;  // as the preparation left them
    bool allTookPart = false;
    std::vector<double> columns[Columns];

    std::size_t Facets() const { return static_cast<std::size_t>(lastFacet - firstFacet + 1); }
    std::size_t Points() const { return static_cast<std::size_t>(lastPoint - firstPoint + 1); }
};

std::vector<Kept> KeptObjects;

bool Smoothing(int n) {
    return ObjectRecordTable[n].Smooth != 0 && ObjectInterpolationOn != 0 && ObjectKind[n] <= KindLastGeometric;
}

template <class T, class Column>
bool SameAs(const std::vector<T>& kept, const Column& now, std::int32_t first) {
    return std::memcmp(kept.data(), now.data() + first, kept.size() * sizeof(T)) == 0;
}

template <class T, class Column>
void Copy(std::vector<T>& kept, const Column& now, std::int32_t first, std::size_t count) {
    kept.assign(now.data() + first, now.data() + first + count);
}

// Whether the kept result was made from the object's facets and points as they stand.
bool StillFits(const Kept& k, int n) {
    if (k.firstFacet != ObjectFirstFacet[n] || k.lastFacet != ObjectLastFacet[n] || k.lastFacet < k.firstFacet ||
        k.firstPoint != ObjectFirstPoint[n] || k.lastPoint != ObjectLastPoint[n] ||
        k.angle != ObjectRecordTable[n].SmoothingAngle)
        return false;
    if (!SameAs(k.x, PointX, k.firstPoint) || !SameAs(k.y, PointY, k.firstPoint) || !SameAs(k.z, PointZ, k.firstPoint))
        return false;
    if (!SameAs(k.a, FacetCornerA, k.firstFacet) || !SameAs(k.b, FacetCornerB, k.firstFacet) ||
        !SameAs(k.c, FacetCornerC, k.firstFacet))
        return false;
    const std::uint8_t* flags = FacetFlatFlag.data() + k.firstFacet;
    for (std::size_t i = 0; i < k.Facets(); ++i)
        if ((flags[i] & ~2u) != (k.flags[i] & ~2u)) return false;
    return true;
}

// Whether a kept copy of the object takes little of the memory free now: a very large mesh is
// prepared afresh for every view rather than held twice.
bool WorthKeeping(int n) {
    const auto facets = static_cast<std::uint64_t>(ObjectLastFacet[n] - ObjectFirstFacet[n] + 1);
    const auto points = static_cast<std::uint64_t>(std::max(0, ObjectLastPoint[n] - ObjectFirstPoint[n] + 1));
    const std::uint64_t bytes = facets * (Columns * sizeof(double) + 3 * sizeof(std::int32_t) + 1) +
                                points * 3 * sizeof(double);
    return bytes < plat::FreePhysicalMemory() / 8;
}

// Whether every corner of the object's facets is one of its points: only then do its points
// hold all the preparation reads.
bool CornersWithin(int n) {
    const std::int32_t lo = ObjectFirstPoint[n], hi = ObjectLastPoint[n];
    auto within = [lo, hi](std::int32_t p) { return p >= lo && p <= hi; };
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        if (!within(FacetCornerA[f]) || !within(FacetCornerB[f]) || !within(FacetCornerC[f])) return false;
    return true;
}

void Keep(Kept& k, int n) {
    k.firstFacet = ObjectFirstFacet[n], k.lastFacet = ObjectLastFacet[n];
    k.firstPoint = ObjectFirstPoint[n], k.lastPoint = ObjectLastPoint[n];
    k.angle = ObjectRecordTable[n].SmoothingAngle;
    Copy(k.x, PointX, k.firstPoint, k.Points()), Copy(k.y, PointY, k.firstPoint, k.Points());
    Copy(k.z, PointZ, k.firstPoint, k.Points());
    Copy(k.a, FacetCornerA, k.firstFacet, k.Facets()), Copy(k.b, FacetCornerB, k.firstFacet, k.Facets());
    Copy(k.c, FacetCornerC, k.firstFacet, k.Facets());
    Copy(k.flags, FacetFlatFlag, k.firstFacet, k.Facets());
    k.allTookPart = std::all_of(k.flags.begin(), k.flags.end(), TookPart);
    for (int c = 0; c < Columns; ++c) {
        const double* from = Column(c) + k.firstFacet;
        k.columns[c].assign(from, from + k.Facets());
    }
}

// The kept result back in the tables: the planes of every facet, the normals of the facets that
// took part (the others' the preparation leaves alone), and the flags.
void PutBack(const Kept& k) {
    const std::size_t facets = k.Facets();
    for (int c = 0; c < PlaneColumns; ++c) std::copy_n(k.columns[c].data(), facets, Column(c) + k.firstFacet);
    for (int c = PlaneColumns; c < Columns; ++c) {
        const double* from = k.columns[c].data();
        double* to = Column(c) + k.firstFacet;
        if (k.allTookPart) {
            std::copy_n(from, facets, to);
            continue;
        }
        for (std::size_t i = 0; i < facets; ++i)
            if (TookPart(k.flags[i])) to[i] = from[i];
    }
    std::copy_n(k.flags.data(), facets, FacetFlatFlag.data() + k.firstFacet);
    MarkCornerNormalsWritten();
}

}  // namespace

void PrepareObjectFacetsForPlaneViews(int n) {
    const auto slot = static_cast<std::size_t>(n);
    const bool keeps = Smoothing(n) && ObjectLastFacet[n] >= ObjectFirstFacet[n];
    if (keeps && slot < KeptObjects.size() && StillFits(KeptObjects[slot], n)) return PutBack(KeptObjects[slot]);
    PrepareObjectFacets(n);
    if (slot >= KeptObjects.size()) {
        if (!keeps) return;
        KeptObjects.resize(slot + 1);
    }
    Kept& k = KeptObjects[slot];
    if (keeps && WorthKeeping(n) && CornersWithin(n))
        Keep(k, n);
    else
        k = Kept{};
}
