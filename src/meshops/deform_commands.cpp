#include "meshops/deform_commands.h"

#include "meshops/skin_services.h"
#include "model/call_record.h"
#include "shell/shell_state.h"
#include "shell/viewport_redraw.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"

void ToggleDeformations(bool redraw) {
    ShowDeformations = ShowDeformations ? 0 : 255;
    if (ShowDeformations) {
        const int slot = ToolButtonControl.size() > 1039 ? ToolButtonControl[1039] : 0;
        if (slot > 0 && ValidControlSlot(slot) && ControlSlotUsed[static_cast<std::size_t>(slot)]) {
            ControlValue[static_cast<std::size_t>(slot)] = 0;
            InvalidateControl(ControlWindow(slot), slot);
        }
    }
    if (redraw) {
        SetAllViewportsDirty(true);
        RedrawAllViewports();
    }
}

void RunBooleanCommand(int command) { RecordStandInCall("RunBooleanCommand", command); }
