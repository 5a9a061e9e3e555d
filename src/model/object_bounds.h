#pragma once
// Bounds of an object's points, fitting imported objects to the views, repair of
// degenerate facets and consistent facet winding.

#include <cstdint>

// Importers' option: make the winding of imported facets consistent (1 = on).
inline int16_t AdjustNormalsOn = 0;
// The shared edge under examination, in the reference facet's direction.
inline int32_t OrientEdge[3] = {0, 0, 0};
// Meshes with more facets than this are not oriented (the search is quadratic).
inline constexpr int32_t OrientFacetLimit = 50000;

// Minimum and maximum x, y, z of n's current points (rest = false) or rest points
// into the box accumulators.
void ComputeObjectBounds(int n, bool rest);
// Moves and scales the current points of objects a..b so that together they are
// centred on the origin and fill the smallest plane viewport.
void ScaleObjectsToViewports(int a, int b);
// Bounds, stored box and frame, repair, orientation and sub-selection reset of a
// freshly imported object.
void FinishImportedObject(int n);
// Deletes n's facets that name a point twice and separates corners that coincide.
void RemoveDegenerateFacets(int n, bool rest);
// Makes the winding of n's facets consistent across shared edges.
void OrientImportedFacets(int n);
// Gives facet f the winding that agrees with the first facet of n sharing an edge.
void OrientFacetsFrom(int n, int32_t f);
// Writes facet k into slot p, reversed when it runs along OrientEdge like the reference
// facet, and moves the facet that was in slot p to slot k.
void PlaceOrientedFacet(int32_t p, int32_t k);
// Edge flags of slot p = those of facet k with bits 0 and 1 exchanged.
void FlipEdgeFlags(int32_t p, int32_t k);
