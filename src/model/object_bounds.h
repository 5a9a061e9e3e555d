#pragma once
// Bounds of an object's points and the box accumulators, repair of degenerate facets and
// consistent facet winding (the importers' use of them is exchange/import_objects.h).

#include <cstdint>

// The shared edge under examination, in the reference facet's direction.
inline int32_t OrientEdge[3] = {0, 0, 0};

// Box accumulators to +FarDistance (minima) and -FarDistance (maxima).
void ResetBoxAccumulators();
// Widens the box accumulators to take in the point (x, y, z).
void GrowBoxAccumulators(double x, double y, double z);
// Removes n's degenerate facets, then stores the box accumulators as n's box, oriented box
// and centre (rest = true: its rest box, rest oriented box and rest centre).
void UpdateObjectBounds(int n, bool rest);
// Minimum and maximum x, y, z of n's current points (rest = false) or rest points
// into the box accumulators.
void ComputeObjectBounds(int n, bool rest);
// Deletes n's facets that name a point twice and separates corners that coincide.
void RemoveDegenerateFacets(int n, bool rest);
// Whether facets j and k share an edge; if so its corners go into OrientEdge[1], OrientEdge[2]
// in j's own order.
bool SharedEdge(int32_t j, int32_t k);
// Gives facet f the winding that agrees with the first facet of n sharing an edge.
void OrientFacetsFrom(int n, int32_t f);
// Writes facet k into slot p, reversed when it runs along OrientEdge like the reference
// facet, and moves the facet that was in slot p to slot k.
void PlaceOrientedFacet(int32_t p, int32_t k);
// Edge flags of slot p = those of facet k with bits 0 and 1 exchanged.
void FlipEdgeFlags(int32_t p, int32_t k);
