/*
 * Connects two drop lists, zoom and object group, with the global state they stand for.
 * ZoomCombo_Click turns the chosen percentage into the factor Zoom, and ShowZoom goes the other
 * way, fitting Zoom to a list entry. SetCombo_Click changes ObjectGroup and then renews what
 * depends on it before it redraws and records an undo step.
 */
#include "tools/tool_combos.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "desk/main_window.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/tree_selection.h"
#include "ui/language_text.h"
#include "viewport/viewport_redraw.h"

void ZoomCombo_Click() {
    const std::string text = plat::GetListText(ZoomCombo);
    if (text.empty()) return;
    // atof stops at the percent sign, so "75%" gives 0.75.
    Zoom = std::atof(text.c_str()) / 100.0;
    if (ActiveViewportWindow) plat::SetFocus(ActiveViewportWindow);
    MarkAndRedrawPlaneViewports();
}

void SetCombo_Click() {
    const int index = plat::GetListIndex(SetCombo);
    if (index < 0) return;
    // List entries count from 0 and groups from 1. The group is set first so that the calls below
    // work on the new one.
    ObjectGroup = index + 1;
    EnsureCurrentObject(0);
    UpdateSubSelectionFlag();
    SetAllViewportsDirty(true);
    RefreshToolPanel();
    if (ActiveViewportWindow) plat::SetFocus(ActiveViewportWindow);
    RedrawAllViewports();
    PushUndoStep(CommonText.size() > 77 ? CommonText[77] : std::string());
}

const std::vector<std::string> ZoomEntries = {"1%",   "2%",   "3%",   "4%",   "5%",    "10%",   "25%",
                                              "50%",  "75%",  "100%", "200%", "300%",  "400%",  "600%",
                                              "800%", "1000%", "2000%", "3000%", "4000%"};

void ShowZoom() {
    // The list's own entries when it exists, so that the zoom always lands on one of them.
    std::vector<std::string> entries = ZoomEntries;
    if (ZoomCombo && plat::ListCount(ZoomCombo) > 0) {
        entries.clear();
        for (int k = 0; k < plat::ListCount(ZoomCombo); ++k) entries.push_back(plat::ListItem(ZoomCombo, k));
    }
    const int count = static_cast<int>(entries.size());
    // The last entry serves when Zoom is above them all.
    int index = count - 1;
    double value = std::atof(entries.back().c_str()) / 100.0;
    for (int k = 0; k < count; ++k) {
        const double v = std::atof(entries[static_cast<std::size_t>(k)].c_str()) / 100.0;
        // Takes the first entry not below Zoom, so the entries must ascend: 0.6 goes to "75%".
        if (v >= Zoom) {
            index = k;
            value = v;
            break;
        }
    }
    // Showing the zoom also changes it: 0.6 becomes 0.75 here.
    Zoom = value;
    if (ZoomCombo) plat::SetListIndex(ZoomCombo, index);
}
