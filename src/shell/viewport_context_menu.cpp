// The viewport context menu.
#include "shell/viewport_context_menu.h"

#include <string>

#include "animation/track_services.h"
#include "desk/main_window.h"
#include "desk/viewport_mouse.h"
#include "generators/generator_settings.h"
#include "meshops/boolean_ops.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "platform/ui/events.h"
#include "platform/ui/menu.h"
#include "project/undo_stack.h"
#include "render/render_settings.h"
#include "shell/main_menu.h"
#include "tools/tool_state.h"
#include "tools/viewport_mouse_routing.h"
#include "ui/language_text.h"
#include "viewport/viewport_redraw.h"

namespace {

// What the selection allows.
struct SelectionState {
    bool anySelected = false;
    // Exactly two visible selected objects, and only while CurrentFrame is 0.
    bool twoSelected = false;
    bool isPatch = false;
    bool closedPatch = false;
    bool hasCurrent = false;
};

SelectionState ReadSelectionState() {
    SelectionState s;
    int count = 0;
    // Counting stops at 3, which is enough to tell none, one, two and more apart without walking a
    // long object list. Hidden objects don't count even when selected.
    for (int o = 1; o <= ObjectCount && count < 3; ++o)
        if (ObjectVisible(ObjectGroup, o) == 1 && ObjectSelected(ObjectGroup, o) == 1) ++count;
    s.anySelected = count >= 1;
    s.twoSelected = count == 2 && CurrentFrame == 0;
    const int current = CurrentObject[ObjectGroup];
    s.hasCurrent = current != 0;
    // Object 0 means no current object, so hasCurrent is tested before the tables are indexed;
    // isPatch guards the NURBS record the same way.
    s.isPatch = s.hasCurrent && ObjectKind[current] == KindPatch;
    s.closedPatch = s.isPatch && NurbsRecordTable[current].Closed == 1;
    return s;
}

// Items 200..210: whether each is enabled and whether a separator follows it.
void AppendMainItems(plat::MenuId menu, const SelectionState& s) {
    for (int id = 200; id <= 210; ++id) {
        bool enabled = true;
        // Items 200 and 207 match none of these conditions and stay enabled.
        if (id >= 201 && id <= 206) enabled = s.anySelected;
        if (id == 208) enabled = s.isPatch;
        if (id == 209) enabled = s.twoSelected;
        if (id == 210) enabled = s.hasCurrent;
        plat::AppendMenuItem(menu, enabled ? 0u : plat::kMenuGrayed, id,
                             LanguageLine[static_cast<std::size_t>(id - 199)]);
        if (id == 200 || id == 202 || id == 204 || id == 207 || id == 208 || id == 209) plat::AppendSeparator(menu);
    }
}

plat::MenuId DuplicateMenu() {
    const plat::MenuId menu = plat::CreatePopupMenu();
    for (int k = 0; k < 3; ++k) plat::AppendMenuItem(menu, 0, 211 + k, LanguageLine[static_cast<std::size_t>(12 + k)]);
    return menu;
}

// The row pictures (entries 20..23: left, right, up, down) as items first..first+3; a patch
// closed around y keeps only the rows up and down.
plat::MenuId RowPictureMenu(int first, bool closed) {
    const plat::MenuId menu = plat::CreatePopupMenu();
    // A closed patch starts at k = 2: with first = 240 only items 242 and 243 appear, with
    // pictures 22 and 23. Identifiers don't shift, so a command means the same direction for
    // either kind of patch.
    for (int k = closed ? 2 : 0; k < 4; ++k) plat::AppendPictureItem(menu, first + k, PrimitivePicture(20 + k));
    return menu;
}

plat::MenuId SubdivisionMenu(int current) {
    const plat::MenuId menu = plat::CreatePopupMenu();
    for (int k = 0; k <= NurbsMaxSubdivision; ++k) {
        // The ampersand makes the digit a keyboard mnemonic; two-digit values get none. The item
        // for value k is 252 + k, and the current value is checked.
        const std::string text = k < 10 ? "&" + std::to_string(k) : std::to_string(k);
        plat::AppendMenuItem(menu, k == current ? plat::kMenuChecked : 0u, 252 + k, text);
    }
    return menu;
}

// Call only when isPatch is set: the current object indexes NurbsRecordTable without a further
// test.
plat::MenuId PatchMenu(const SelectionState& s) {
    const plat::MenuId menu = plat::CreatePopupMenu();
    const int current = CurrentObject[ObjectGroup];
    plat::AppendSubmenu(menu, RowPictureMenu(240, s.closedPatch), LanguageLine[15]);
    plat::AppendSubmenu(menu, RowPictureMenu(244, s.closedPatch), LanguageLine[16]);
    plat::AppendSubmenu(menu, SubdivisionMenu(NurbsRecordTable[current].Resolution), LanguageLine[17]);
    plat::AppendMenuItem(menu, 0, 233, LanguageLine[18]);
    return menu;
}

}  // namespace

void ShowViewportContextMenu(plat::WindowId) {
    // The release that ends a two-button pan opens no menu; the pan is recorded when the
    // pointer moved.
    if (!EndTwoButtonPan() && !ContextMenuBlocked && !RenderRunning) {
        // Fills the shared LanguageLine array that the menu builders below read, so it has to
        // precede them.
        ReadLanguageSection(197, 1, 18);
        const SelectionState s = ReadSelectionState();
        PopupMenuHandle = plat::CreatePopupMenu();
        AppendMainItems(PopupMenuHandle, s);
        // Sub-menus are built only when their item is enabled; otherwise the greyed item stays a
        // plain one.
        if (s.anySelected) plat::SetItemSubmenu(PopupMenuHandle, 203, DuplicateMenu());
        if (s.isPatch) plat::SetItemSubmenu(PopupMenuHandle, 208, PatchMenu(s));
        if (s.twoSelected) {
            // Leaves its menu in BooleanMenuHandle, which is tested before it is attached to item
            // 209.
            ShowBooleanMenu(0, 0, true);
            if (BooleanMenuHandle) plat::SetItemSubmenu(PopupMenuHandle, 209, BooleanMenuHandle);
        }
        const plat::Point at = plat::CursorPos();
        plat::TrackPopupMenu(PopupMenuHandle, at.x, at.y, MainWindow, 0, true);
        // The sub-menus go with the menu they hang in.
        plat::DestroyMenu(PopupMenuHandle);
        PopupMenuHandle = 0;
        // This menu was destroyed along with its parent, so the handle must not be kept or
        // destroyed again.
        BooleanMenuHandle = 0;
    }
    // Reached on every path, also when no menu was shown. A set ContextMenuBlocked therefore
    // suppresses the menu for one release only.
    ResetViewportGesture();
    ContextMenuBlocked = 0;
}
