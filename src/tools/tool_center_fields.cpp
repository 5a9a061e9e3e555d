// The centre fields of the scale and rotate panels (see tools/tool_center_fields.h).
#include "tools/tool_center_fields.h"

#include <cstdio>
#include <string>

#include "desk/main_window.h"
#include "desk/tool_mode.h"
#include "model/scene_tables.h"
#include "tools/selection_box.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
#include "ui/fields.h"

namespace {

std::string OneDecimal(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", v);
    const std::string s = text;
    // A small negative value such as -0.04 prints as "-0.0"; the sign is dropped so that the field
    // shows a plain zero.
    return s == "-0.0" ? "0.0" : s;
}

}  // namespace

int MainWindowControl(int command) {
    // Registry rows count from 1, and the first match wins. A row of another window with the same
    // command number is passed over.
    for (int e = 1; e <= ControlCount; ++e) {
        const auto& entry = ControlRegistry[static_cast<std::size_t>(e)];
        if (entry[RegistryWindow] == static_cast<std::int32_t>(MainWindow) && entry[RegistryCommand] == command)
            return entry[RegistrySlot];
    }
    return 0;
}

void ShowToolCenterFields() {
    // Mode 3 is the scale tool and 4 the rotate tool; in other modes the fields are left alone.
    if (ToolMode != 3 && ToolMode != 4) return;
    const int c = CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)];
    const bool selected = SelectionExists == 1;
    const bool ownCentres = (ToolMode == 3 ? ScaleOwnCenters : OwnCenters) == 1;
    double v[3] = {0, 0, 0};
    if (ObjectAxesMode == 1 || ownCentres) {
        // With a selection but no current object, world axes fall back to the tool centre, while
        // object axes leave the zeros.
        if (selected && c != 0)
            for (int a = 0; a < 3; ++a) v[a] = ObjectFrame(c, 6, a);
        else if (selected && ObjectAxesMode != 1)
            v[0] = ToolCenterX, v[1] = ToolCenterY, v[2] = ToolCenterZ;
    } else if (selected) {
        v[0] = ToolCenterX, v[1] = ToolCenterY, v[2] = ToolCenterZ;
    }
    const int ids[3] = {18, 20, 22};
    for (int a = 0; a < 3; ++a) {
        const int slot = MainWindowControl(ids[a]);
        // A field the main window does not have at the moment is skipped.
        if (slot > 0) SetFieldText(slot, OneDecimal(v[a]));
    }
}
