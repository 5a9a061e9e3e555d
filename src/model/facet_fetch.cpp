/*
 * Loads one facet's corners, edges and plane into the per-thread working state, from either the
 * current or the rest points. Both fetches use the same corner indices, so they differ only in the
 * coordinates.
 */
#include "model/facet_fetch.h"

#include <vector>

#include "model/scene_tables.h"

namespace {

void Fetch(std::int32_t facet, const PoolColumn<double>& x, const PoolColumn<double>& y,
           const PoolColumn<double>& z) {
    CurrentFacetCornerA = FacetCornerA[facet];
    CurrentFacetCornerB = FacetCornerB[facet];
    CurrentFacetCornerC = FacetCornerC[facet];
    VertexAX = x[CurrentFacetCornerA], VertexAY = y[CurrentFacetCornerA], VertexAZ = z[CurrentFacetCornerA];
    VertexBX = x[CurrentFacetCornerB], VertexBY = y[CurrentFacetCornerB], VertexBZ = z[CurrentFacetCornerB];
    VertexCX = x[CurrentFacetCornerC], VertexCY = y[CurrentFacetCornerC], VertexCZ = z[CurrentFacetCornerC];
    EdgeABX = VertexBX - VertexAX, EdgeABY = VertexBY - VertexAY, EdgeABZ = VertexBZ - VertexAZ;
    EdgeACX = VertexCX - VertexAX, EdgeACY = VertexCY - VertexAY, EdgeACZ = VertexCZ - VertexAZ;
    // The normal's length is twice the facet's area, and zero for a degenerate facet. Corners
    // (0,0,2), (1,0,2), (0,1,2) give N = (0,0,1) and plane constant 2; a point P lies in the plane
    // when P . N equals it.
    SurfaceNormalX = EdgeABY * EdgeACZ - EdgeABZ * EdgeACY;
    SurfaceNormalY = EdgeABZ * EdgeACX - EdgeACZ * EdgeABX;
    SurfaceNormalZ = EdgeACY * EdgeABX - EdgeABY * EdgeACX;
    SurfacePlaneD = VertexAX * SurfaceNormalX + VertexAY * SurfaceNormalY + VertexAZ * SurfaceNormalZ;
}

}  // namespace

void FetchFacetVertices(std::int32_t facet) { Fetch(facet, PointX, PointY, PointZ); }

void FetchRestFacetVertices(std::int32_t facet) { Fetch(facet, RestPointX, RestPointY, RestPointZ); }
