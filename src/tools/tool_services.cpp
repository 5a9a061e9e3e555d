#include "tools/tool_services.h"

#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "shell/viewport_redraw.h"

void ClearSubSelections(bool markViews) {
    if (HasSubSelection != 1) return;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectSubSelectionBits[n] == 0) continue;
        ClearObjectSubSelection(n);
        if (markViews) SetPlaneViewportsDirty(true);  // the plane views showed the marked points
        ToolStateDirty = 255;
    }
    HasSubSelection = 0;
    LastPickedPoint = 0;
    LastPickedFacet = 0;
}
