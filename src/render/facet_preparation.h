#pragma once
#include <cstdint>

// The facets of one object made ready for shading from its current point positions: plane
// normals and constants, and for a smooth object the smoothed corner normals.

// For each facet of object n: FacetNormalX..Z = (B - A) x (C - A) (not normalised) and FacetPlaneD
// = A . N. For a smooth object also FacetCornerNormalAX..CZ: at each corner the facet's own unit
// normal plus the unit normals of the other facets on that point that meet it within the
// object's smoothing angle (not normalised; 0 where the corner has no such neighbour), and
// FacetFlatFlag set on a facet that finds no neighbour at any corner, cleared otherwise.
void PrepareObjectFacets(int n);

// ---- The facets facing the camera (one step of the scene preparation for a render) ----

// Entries 0..VisibleFacetCount - 1 of VisibleFacetList are in use.
inline std::int32_t VisibleFacetCount = 0;

// Lists in VisibleFacetList, in pool order, the facets of the objects in view (not traced
// analytically) that face the camera (every facet of a two-sided object) and have a corner
// beyond z = 1, with FacetObject and MeshMarkByte (1: the facet must be clipped to the view).
// Needs the scene in camera space, the facet planes and ObjectFrustumCode.
void BuildVisibleFacetList();
