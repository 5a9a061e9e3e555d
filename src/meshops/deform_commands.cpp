/*
 * Switches the display of deformations on or off for the whole scene and, if asked, refreshes the
 * views and the tool panel. Switching changes the stored points themselves, so the data is brought
 * up to date even when no redraw is wanted.
 */
#include "meshops/deform_commands.h"

#include "desk/desk_state.h"
#include "meshops/deform_pipeline.h"
#include "model/scene_tables.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "viewport/viewport_redraw.h"

namespace {

// Releases the deformations button of the tool bar (command 1039).
void ReleaseDeformationsButton() {
    // The table may be too short to hold entry 1039; slot 0 then stands for no button.
    const int slot = ToolButtonControl.size() > 1039 ? ToolButtonControl[1039] : 0;
    if (slot > 0 && ValidControlSlot(slot) && ControlSlotUsed[static_cast<std::size_t>(slot)]) {
        ControlValue[static_cast<std::size_t>(slot)] = 0;
        InvalidateControl(ControlWindow(slot), slot);
    }
}

}  // namespace

void ToggleDeformations(bool redraw) {
    if (ShowDeformations) {
        RestoreUndeformedPoints();  // while the switch is still on
        ShowDeformations = 0;
    } else {
        ShowDeformations = 255;
        ReleaseDeformationsButton();
        // Marked before the deformations are applied, so that this pass finds every object
        // flagged.
        for (int n = 1; n <= ObjectCount; ++n) ObjectDirty[n] = 1;
        ApplyAllDeformations();
        MarkDeformedObjects();
    }
    if (!redraw) return;
    SetAllViewportsDirty(true);
    ToolStateDirty = 255;
    RefreshToolPanel();
    RedrawAllViewports();
}
