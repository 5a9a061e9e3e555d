#pragma once
// Plane views in lines (shading 0 and 1): edges, points, selected facets and normals of every
// object in view, or each object as its box while the view tool pans (DrawPlaneWireframe,
// DrawPlaneWireframeGL and DrawObjectBoxes of plane_layers.h). Both drawing ways give the same
// picture; they work on CurrentViewport and the projection of the view.
#include <array>
#include <cstdint>

#include "viewport/plane_layers.h"

// The OpenGL views' layers under the objects: the background fill (left out when the backdrop
// covers the whole area), the grid and the backdrop.
void DrawGLViewBackground();
// The polygon stipple of selected facets: row 0 has bits 0, 8, 16 and 24, each next row the one
// before turned right by a bit.
const std::array<std::uint32_t, 32>& FacetSelectStipple();
// Cleared, the own rasteriser's wires draw each point square and each selected facet inside the
// picture through the general primitives, which look the picture up for every rectangle and row;
// set, they draw into the picture taken once a walk. The pictures are the same (tests compare).
inline bool WireFastPaths = true;
