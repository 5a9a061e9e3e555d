#pragma once
// The facets of one object made ready for shading from its current point positions: plane
// normals and constants, and for a smooth object the smoothed corner normals.

// For each facet of object n: FacetNormalX..Z = (B - A) x (C - A) (not normalised) and FacetPlaneD
// = A . N. For a smooth object also FacetCornerNormalAX..CZ: at each corner the facet's own unit
// normal plus the unit normals of the other facets on that point that meet it within the
// object's smoothing angle (not normalised; 0 where the corner has no such neighbour), and
// FacetFlatFlag set on a facet that finds no neighbour at any corner, cleared otherwise.
void PrepareObjectFacets(int n);
