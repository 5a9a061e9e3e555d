#pragma once
// The caps of an extruded or lathed object: the merged profile polygon cut into triangles by
// ear clipping, each corner mapped back to its point of the object's first or last row.
#include <functional>

// Writes the cap facets of the newest object from CurrentFacetIndex on and sets CapFacetCount:
// side odd (-1) the front cap on the first row, even (0) the back cap on the last row, facing
// the other way. A polygon left without an ear stays open.
void TriangulateProfileCap(int side);
// The first template index (1-based) whose saved point (the bevelled one when that side's
// bevel is in use) equals point k of the work contour; 0 when none does.
int CapPointTemplateIndex(int side, int k);
// Whether the edge between positions i and j of the remaining cap polygon (template indices
// ti and tj) is hidden: diagonals and bridges are, contour edges are not.
bool IsCapEdgeHidden(int i, int j, int ti, int tj);

// The ear-clipping walk over the polygon ProfileX / ProfileY [1..n]: corners a, b, c from the
// start on; b is an ear when the corner turns clockwise and no point after c lies inside the
// triangle (with `tolerance` on its far side; the points before a are not tested). Each ear is
// handed to onEar, then b is deleted from the polygon (and from PolyPointListA when `positions`
// is set) and the walk starts again. It ends when fewer than three points remain, when the
// walk reaches the end without an ear, or when onEar returns false. Returns the ears found.
int ClipProfileEars(int n, double tolerance, bool positions, const std::function<bool(int, int, int)>& onEar);
