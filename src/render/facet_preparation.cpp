#include "render/facet_preparation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "render/render_settings.h"

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;
constexpr double ShareAlwaysAngle = 179.9;

void PlaneOfFacet(std::int32_t f) {
    const std::int32_t a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
    const double ux = PointX[b] - PointX[a], uy = PointY[b] - PointY[a], uz = PointZ[b] - PointZ[a];
    const double vx = PointX[c] - PointX[a], vy = PointY[c] - PointY[a], vz = PointZ[c] - PointZ[a];
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    FacetNormalX[f] = nx, FacetNormalY[f] = ny, FacetNormalZ[f] = nz;
    FacetPlaneD[f] = PointX[a] * nx + PointY[a] * ny + PointZ[a] * nz;
}

// n / |n|, or n itself when it is no longer than 1e-9.
void StoreUnitNormal(std::int32_t f) {
    double x = FacetNormalX[f], y = FacetNormalY[f], z = FacetNormalZ[f];
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length > 1e-9) x /= length, y /= length, z /= length;
    MeshWorkX[f] = x, MeshWorkY[f] = y, MeshWorkZ[f] = z;
    FacetCornerNormalAX[f] = FacetCornerNormalBX[f] = FacetCornerNormalCX[f] = x;
    FacetCornerNormalAY[f] = FacetCornerNormalBY[f] = FacetCornerNormalCY[f] = y;
    FacetCornerNormalAZ[f] = FacetCornerNormalBZ[f] = FacetCornerNormalCZ[f] = z;
}

// Adds g's unit normal to f's corner normal at point p (corner A, then B, then C).
void AddToCornerAt(std::int32_t f, std::int32_t p, std::int32_t g) {
    const double x = MeshWorkX[g], y = MeshWorkY[g], z = MeshWorkZ[g];
    if (FacetCornerA[f] == p) {
        FacetCornerNormalAX[f] += x, FacetCornerNormalAY[f] += y, FacetCornerNormalAZ[f] += z;
    } else if (FacetCornerB[f] == p) {
        FacetCornerNormalBX[f] += x, FacetCornerNormalBY[f] += y, FacetCornerNormalBZ[f] += z;
    } else if (FacetCornerC[f] == p) {
        FacetCornerNormalCX[f] += x, FacetCornerNormalCY[f] += y, FacetCornerNormalCZ[f] += z;
    }
}

// Sorts the corner list 0..count - 1 (points in MeshWorkIndex, facets in VisibleFacetList) by
// point, then by facet.
void SortCornerList(std::size_t count) {
    static std::vector<std::uint64_t> keys;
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

// The same order for a list made in facet order whose points span a range not much wider than
// the list: counted per point and placed in list order, so that the facets of one point stay in
// their order. Wider or negative ranges take the general sort.
void SortCornerListInFacetOrder(std::size_t count) {
    std::int32_t lo = MeshWorkIndex[0], hi = MeshWorkIndex[0];
    for (std::size_t k = 1; k < count; ++k) lo = std::min(lo, MeshWorkIndex[k]), hi = std::max(hi, MeshWorkIndex[k]);
    const std::int64_t span = static_cast<std::int64_t>(hi) - lo + 1;
    if (lo < 0 || span > 4 * static_cast<std::int64_t>(count) + 1024) return SortCornerList(count);
    static std::vector<std::uint32_t> start;
    static std::vector<std::int32_t> facets;
    start.assign(static_cast<std::size_t>(span) + 1, 0);
    for (std::size_t k = 0; k < count; ++k) ++start[static_cast<std::size_t>(MeshWorkIndex[k] - lo) + 1];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    facets.resize(count);
    for (std::size_t k = 0; k < count; ++k)
        facets[start[static_cast<std::size_t>(MeshWorkIndex[k] - lo)]++] = VisibleFacetList[k];
    // start[i] now ends point lo + i's run.
    std::size_t k = 0;
    for (std::size_t i = 0; i + 1 < start.size(); ++i)
        for (; k < start[i]; ++k) MeshWorkIndex[k] = static_cast<std::int32_t>(lo + static_cast<std::int64_t>(i));
    std::copy(facets.begin(), facets.end(), VisibleFacetList.begin());
}

void ShareWithinRuns(std::size_t count, double angle) {
    const bool always = angle >= ShareAlwaysAngle;
    const double c = std::cos(angle * RadiansPerDegree);
    for (std::size_t begin = 0; begin < count;) {
        const std::int32_t p = MeshWorkIndex[begin];
        std::size_t end = begin + 1;
        while (end < count && MeshWorkIndex[end] == p) ++end;
        for (std::size_t i = begin; i < end; ++i)
            for (std::size_t j = i + 1; j < end; ++j) {
                const std::int32_t f = VisibleFacetList[i], g = VisibleFacetList[j];
                if (f == g) continue;  // a facet without area may name a point twice
                const double dot =
                    MeshWorkX[f] * MeshWorkX[g] + MeshWorkY[f] * MeshWorkY[g] + MeshWorkZ[f] * MeshWorkZ[g];
                if (!always && dot < c) continue;
                FacetFlatFlag[f] = FacetFlatFlag[g] = 0;
                AddToCornerAt(f, p, g);
                AddToCornerAt(g, p, f);
            }
        begin = end;
    }
}

}  // namespace

void PrepareObjectFacets(int o) {
    const std::int32_t first = ObjectFirstFacet[o], last = ObjectLastFacet[o];
    const bool smoothing =
        ObjectRecordTable[o].Smooth != 0 && ObjectInterpolationOn != 0 && ObjectKind[o] <= KindLastGeometric;
    std::size_t corners = 0;
    for (std::int32_t f = first; f <= last; ++f) {
        PlaneOfFacet(f);
        if (!smoothing) continue;
        FacetFlatFlag[f] &= static_cast<std::uint8_t>(~2u);
        if (FacetFlatFlag[f] != 0) continue;
        FacetFlatFlag[f] = 2;
        StoreUnitNormal(f);
        for (const std::int32_t p : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) {
            MeshWorkIndex[corners] = p;
            VisibleFacetList[corners] = f;
            ++corners;
        }
    }
    if (corners == 0) return;
    SortCornerListInFacetOrder(corners);
    ShareWithinRuns(corners, ObjectRecordTable[o].SmoothingAngle);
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

void ComputeObjectFacetSpheres(int n) {
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) ComputeFacetSphere(f);
}
