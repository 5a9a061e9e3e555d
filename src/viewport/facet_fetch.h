#pragma once
// Loading one facet's corners and its plane: the unnormalised normal
// N = (B - A) x (C - A) and the plane constant A . N.

#include <cstdint>

#include "raytrace/ray_state.h"  // SurfaceNormalX.. receive the facet's normal

inline int32_t FetchedCornerA = 0, FetchedCornerB = 0, FetchedCornerC = 0;
inline double FetchedAX = 0, FetchedAY = 0, FetchedAZ = 0;
inline double FetchedBX = 0, FetchedBY = 0, FetchedBZ = 0;
inline double FetchedCX = 0, FetchedCY = 0, FetchedCZ = 0;
inline double SurfacePlaneD = 0;

// From the current points (PointX..PointZ).
void FetchFacetVertices(int32_t facet);
// From the rest points of a deformed object (RestPointX..RestPointZ).
void FetchRestFacetVertices(int32_t facet);
