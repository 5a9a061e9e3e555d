/*
 * Loads one facet's corner numbers and positions into the shared working state and derives its
 * plane from them, reading either the current or the rest points.
 */
#include "viewport/facet_fetch.h"

#include <vector>

#include "model/scene_tables.h"

namespace {

void Fetch(int32_t facet, const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z) {
    FetchedCornerA = FacetCornerA[facet];
    FetchedCornerB = FacetCornerB[facet];
    FetchedCornerC = FacetCornerC[facet];
    FetchedAX = x[FetchedCornerA], FetchedAY = y[FetchedCornerA], FetchedAZ = z[FetchedCornerA];
    FetchedBX = x[FetchedCornerB], FetchedBY = y[FetchedCornerB], FetchedBZ = z[FetchedCornerB];
    FetchedCX = x[FetchedCornerC], FetchedCY = y[FetchedCornerC], FetchedCZ = z[FetchedCornerC];
    const double ux = FetchedBX - FetchedAX, uy = FetchedBY - FetchedAY, uz = FetchedBZ - FetchedAZ;
    const double vx = FetchedCX - FetchedAX, vy = FetchedCY - FetchedAY, vz = FetchedCZ - FetchedAZ;
    // Swapping two corners flips the normal; corners in one line give a zero normal. A (0,0,2), B
    // (1,0,2), C (0,1,2) give (0,0,1) and plane constant 2.
    SurfaceNormalX = uy * vz - uz * vy;
    SurfaceNormalY = uz * vx - ux * vz;
    SurfaceNormalZ = ux * vy - uy * vx;
    // Scales with the normal's length, so normalising the normal alone would break the pair.
    SurfacePlaneD = FetchedAX * SurfaceNormalX + FetchedAY * SurfaceNormalY + FetchedAZ * SurfaceNormalZ;
}

}  // namespace

void FetchFacetVertices(int32_t facet) { Fetch(facet, PointX, PointY, PointZ); }

void FetchRestFacetVertices(int32_t facet) { Fetch(facet, RestPointX, RestPointY, RestPointZ); }
