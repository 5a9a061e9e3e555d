#pragma once
// Extruding the selected facets by FacetExtrudeDepth and FacetExtrudeInset, by command or by a
// drag in a plane viewport.
// Stand-in: both only record their call; lack the extrusion.
#include "platform/ui/ui_types.h"

void ExtrudeSelectedFacets();
// One step of the extrusion drag in the window's view.
void ExtrudeByDrag(plat::WindowId window);
