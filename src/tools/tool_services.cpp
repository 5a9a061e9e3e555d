/*
 * Drops point and facet selections across the objects, and takes the tools back from an animated
 * frame to frame 0. Both set ToolStateDirty so that the panel follows.
 */
#include "tools/tool_services.h"

#include "animation/frame_navigation.h"
#include "animation/track_services.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "project/undo_stack.h"
#include "ui/language_text.h"
#include "viewport/viewport_redraw.h"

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

void ReturnToModelling(void (*updatePanel)()) {
    if (CurrentFrame == 0) return;
    RunFrameCommand(1195);
    SetAllViewportsDirty(true);
    ToolStateDirty = 255;
    updatePanel();
    RedrawAllViewports();
    // Entry 71 needs a list of at least 72 texts; with a shorter one the step gets an empty name.
    PushUndoStep(CommonText.size() > 71 ? CommonText[71] : std::string());
}
