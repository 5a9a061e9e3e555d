#include "tools/tool_combos.h"

#include <cstdlib>
#include <string>

#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "shell/main_window.h"
#include "shell/tool_bars.h"
#include "shell/tool_mode.h"
#include "shell/tree_selection.h"
#include "shell/viewport_redraw.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/language_text.h"

void ZoomCombo_Click() {
    const std::string text = plat::GetListText(ZoomCombo);
    if (text.empty()) return;
    Zoom = std::atof(text.c_str()) / 100.0;
    if (ActiveViewportWindow) plat::SetFocus(ActiveViewportWindow);
    MarkAndRedrawPlaneViewports();
}

void SetCombo_Click() {
    const int index = plat::GetListIndex(SetCombo);
    if (index < 0) return;
    ObjectGroup = index + 1;
    EnsureCurrentObject(0);
    UpdateSubSelectionFlag();
    SetAllViewportsDirty(true);
    RefreshToolPanel();
    if (ActiveViewportWindow) plat::SetFocus(ActiveViewportWindow);
    RedrawAllViewports();
    PushUndoStep(CommonText.size() > 77 ? CommonText[77] : std::string());
}
