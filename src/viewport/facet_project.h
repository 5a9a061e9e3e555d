#pragma once
// Facets of the point pool in camera space turned into screen polygons: projection of a facet in
// front of the camera, and the clip against the five planes of the view pyramid (1 top, 2 right,
// 3 bottom, 4 left, 5 near; Sutherland-Hodgman in that order). The clip works in ClipListX..Z
// (entering a step) and ClipListX2..Z2 (written by it), carries three values per vertex in
// ClipVertexValuesA / B when asked, and the projections write PolyPointListA (columns),
// PolyPointListB (rows) and, while ShadedCameraDrawing is set, PolyPointListC (minus the rounded
// z). The clip is deterministic: a second pass with values pairs vertex for vertex with the first.
// Columns, rows and depths round to the nearest integer, halves to even.
#include <cstdint>

#include "model/facet_fetch.h"

// Both belong to the thread that projects (each thread has its own).
// Edge-hide bits of the polygon being clipped by ProjectFacetClippedForView (bit i: the edge from
// vertex i to vertex i + 1, the last closing to vertex 0); the caller sets the facet's
// FacetEdgeFlags before the call, and after it the bits belong to the clipped polygon.
inline thread_local std::uint8_t ClipEdgeMask = 0;
// Vertices of the last projected polygon, as the projections return it (0: nothing left).
inline thread_local std::int16_t PolygonVertexCount = 0;

// Between these two the projections take what they learn of each pool point (inside every
// plane, its screen vertex) as lasting: the caller changes no point, nor the
// camera's projection, between them. Each Begin starts afresh.
void BeginKnownPoints();
void EndKnownPoints();

// Corners and vertices of facet f, its three screen vertices; count 3. Only for facets whose
// corners all lie in front of the near plane.
void ProjectFacet(std::int32_t facet, int& count);
// Corners and vertices of f, clipped against the five planes and projected; count 3..8 or 0.
// Carries the values of ClipVertexValuesA while ClipCarriesValues is set.
void ProjectFacetClipped(std::int32_t facet, int& count);
// The same, also carrying ClipEdgeMask; the edges made by a cut are hidden.
void ProjectFacetClippedForView(std::int32_t facet, int& count);
// The facet of CurrentFacetCornerA..C clipped with its values (ClipVertexValuesA, vertices
// 0..2 = corners A, B, C); the polygon is left in ClipListX..Z and ClipOutCount, the values in
// ClipVertexValuesA. Nothing is projected.
void ClipFacetToView();

// One clip step for the edge from vertex i to vertex j of the first lists against plane p,
// appending to the second lists. Values are carried while ClipCarriesValues is set.
void ClipEdgeForBox(int p, int i, int j);
// The same, also building the edge-hide bits of the clipped polygon.
void ClipEdgeWithEdgeMask(int p, int i, int j);
// The same, always carrying the values.
void ClipEdgeWithValues(int p, int i, int j);
