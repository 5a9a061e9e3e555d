#pragma once
// Extruding the selected facets by FacetExtrudeDepth and FacetExtrudeInset, by command or by a
// drag in a plane viewport.
#include <cstdint>
#include <vector>

#include "platform/ui/ui_types.h"

// Lifts every selected facet of the selected meshes to a cap of new points along the normals of
// the selected region, joins the region's border to the cap by walls and insets the cap. Only the
// caps stay selected. No depth and no inset queue message 231; refused room 137; a point beyond
// WorldLimit 141, leaving that object and the lower-numbered ones as they were.
void ExtrudeSelectedFacets();
// One step of the extrusion drag in the window's view: the first extrudes by 1, the later ones
// move the cap by the mouse step along its normals.
void ExtrudeByDrag(plat::WindowId window);
// Moves every selected point of the selected meshes by `distance` along the unit sum of the
// normals of its marked facets (the rest point of a deformed object).
void OffsetExtrudedPoints(double distance);
// The sum of the unit normals of object n's marked facets at each of its points, by local number.
std::vector<double> SumPointNormals(int n);
