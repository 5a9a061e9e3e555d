#pragma once
// The facet working state: one facet's corners, its two edges from corner A and its plane, the
// unnormalised normal N = (B - A) x (C - A) in SurfaceNormalX..Z and the plane constant A . N.
// Every operation that names these overwrites them; a caller copies what it must keep.

#include <cstdint>

#include "raytrace/ray_state.h"     // SurfaceNormalX.. receive the facet's normal
#include "viewport/camera_lines.h"  // EdgeABX.., EdgeACX..: the edges, shared with the line clipper

inline std::int32_t CurrentFacetCornerA = 0, CurrentFacetCornerB = 0, CurrentFacetCornerC = 0;
inline double VertexAX = 0, VertexAY = 0, VertexAZ = 0;
inline double VertexBX = 0, VertexBY = 0, VertexBZ = 0;
inline double VertexCX = 0, VertexCY = 0, VertexCZ = 0;
// EdgeABX.. hold B - A and EdgeACX.. C - A after a fetch; during a clip step the first and the
// second end of the edge being clipped.
inline double SurfacePlaneD = 0;

// From the current points (PointX..PointZ).
void FetchFacetVertices(std::int32_t facet);
// From the rest points of a deformed object (RestPointX..RestPointZ).
void FetchRestFacetVertices(std::int32_t facet);
