#pragma once
// The facet working state: one facet's corners, its two edges from corner A and its plane, the
// unnormalised normal N = (B - A) x (C - A) in SurfaceNormalX..Z and the plane constant A . N.
// Every operation that names these overwrites them; a caller copies what it must keep.

#include <cstdint>

inline thread_local std::int32_t CurrentFacetCornerA = 0, CurrentFacetCornerB = 0, CurrentFacetCornerC = 0;
inline thread_local double VertexAX = 0, VertexAY = 0, VertexAZ = 0;
inline thread_local double VertexBX = 0, VertexBY = 0, VertexBZ = 0;
inline thread_local double VertexCX = 0, VertexCY = 0, VertexCZ = 0;
// EdgeABX.. hold B - A and EdgeACX.. C - A after a fetch; the camera view's line clipper uses them
// as its line work points, and during a clip step they are the two ends of the edge being clipped.
inline thread_local double EdgeABX = 0, EdgeABY = 0, EdgeABZ = 0;
inline thread_local double EdgeACX = 0, EdgeACY = 0, EdgeACZ = 0;
// The facet's normal; the ray tracer keeps its shading normal in the same values.
inline thread_local double SurfaceNormalX = 0, SurfaceNormalY = 0, SurfaceNormalZ = 0;
inline thread_local double SurfacePlaneD = 0;

// From the current points (PointX..PointZ).
void FetchFacetVertices(std::int32_t facet);
// From the rest points of a deformed object (RestPointX..RestPointZ).
void FetchRestFacetVertices(std::int32_t facet);
