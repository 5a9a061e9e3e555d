#pragma once
// Shared between the drawing-object table and the device contexts (not for other code).
#include "platform/gfx/gdi_objects.h"

namespace plat::gdi {

// A device context takes (+1) or gives back (-1) an object.
void AddSelection(GdiHandle h, int delta);
// Number of device contexts holding the object.
int SelectionCount(GdiHandle h);

}  // namespace plat::gdi
