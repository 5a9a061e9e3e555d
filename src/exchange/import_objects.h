#pragma once
// What the importers do with an object they have read: fitting it to the views, its bounds,
// frame and repair, and the consistent winding of its facets.
#include <cstdint>
#include <string>

// Importers' option: make the winding of imported facets consistent (1 = on).
inline int16_t AdjustNormalsOn = 0;
// Meshes with more facets than this are not oriented (the search is quadratic).
inline constexpr int32_t OrientFacetLimit = 50000;

// Moves and scales the current points of objects a..b so that together they are
// centred on the origin and fill the smallest plane viewport.
void ScaleObjectsToViewports(int a, int b);
// Room for `points` points and `facets` facets more, for an importer that makes room entity by
// entity: where the pools must grow, they grow by half the points and facets in use as well, so
// that a large file grows them a few times instead of every few thousand facets (each growth
// copies every pool); the request alone where memory allows no more. False when there is no room.
bool ReserveImportRoom(std::int32_t points, std::int32_t facets);
// Appends an empty mesh object named `name` after the last one, both its ranges empty after
// the previous object's, two-sided, with the importers' defaults; returns its number.
int BeginImportedMeshObject(const std::string& name);
// Bounds, stored box and frame, repair, orientation (unless the file's winding is kept) and
// sub-selection reset of a freshly imported object.
void FinishImportedObject(int n, bool orientFacets = true);
// Makes the winding of n's facets consistent across shared edges.
void OrientImportedFacets(int n);
