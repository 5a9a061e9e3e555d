/*
 * Carries out the commands that act on the selection of the current object group. They work on
 * shared state: the selection and visibility tables, CurrentObject and the tool settings. Some
 * commands borrow the tool settings, run a tool routine and put the user's values back. Changes
 * end in RedrawAfterEdit, and commands that record an undo step do so after it.
 */
#include "shell/edit_commands.h"

#include "desk/dialog_windows.h"
#include "desk/tool_mode.h"
#include "desk/tree_frame.h"
#include "desk/tree_scroll.h"
#include "meshops/skin_services.h"
#include "model/object_columns.h"
#include "model/object_copy.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "project/undo_stack.h"
#include "render/render_window.h"
#include "shell/tree_drawing.h"
#include "shell/tree_window.h"
#include "tools/selection_box.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/tree_selection.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/standard_texts.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr int TreeWindowDialogId = 3;

bool Visible(int o) { return ObjectVisible(ObjectGroup, o) == 1; }
bool Selected(int o) { return ObjectSelected(ObjectGroup, o) == 1; }

bool AnyVisibleSelected() {
    for (int o = 1; o <= ObjectCount; ++o)
        if (Visible(o) && Selected(o)) return true;
    return false;
}

}  // namespace

void DuplicateSelection(int command) {
    SetMousePointer(2);
    const int16_t kept = DuplicateMode;
    // Command 212 gives mode 1, 213 gives mode 2 and any other number 0. The previous mode is put
    // back once the copies are made.
    DuplicateMode = static_cast<int16_t>(command == 212 ? 1 : command == 213 ? 2 : 0);
    DuplicateOrDeleteSelection(1);
    SetMousePointer(0);
    UpdateSubSelectionFlag();
    DuplicateMode = kept;
    RedrawAfterEdit();
}

void DeleteSelection() {
    SetMousePointer(2);
    DuplicateOrDeleteSelection(0);
    SetMousePointer(0);
    UpdateSubSelectionFlag();
    if (ToolMode == 6) SelectionExists = 0;
    RedrawAfterEdit();
}

void DeleteSelectionConfirmed() {
    // Selected objects that are hidden do not count, so with nothing else selected no question
    // appears.
    if (!AnyVisibleSelected()) return;
    ReadLanguageSection(199, 1, 1);
    const std::string question = LanguageLine[1];
    MoveRenderWindowAside();
    MessageState = static_cast<uint32_t>(ShowAlertBox(question, AlertOkText + "|" + StandardButtonText2));
    // Any answer but 1 leaves the objects and the undo stack as they are.
    if (MessageState == 1) {
        DeleteSelection();
        PushUndoStep(CommonText[46]);
    }
    MessageState = 0;
}

void MoveObjectsToWorkPlane() {
    // The move tool does the work under borrowed settings, so all five values are saved first. The
    // selection box is updated after they are set, because the move is applied to that box.
    const int16_t kind = MoveToolKind, level = SelectionLevel, sub = HasSubSelection, mode = ToolMode,
                  relative = MoveRelativeOn;
    ToolMode = 1;
    MoveToolKind = 2;
    SelectionLevel = 0;
    HasSubSelection = 0;
    MoveRelativeOn = 0;
    MovePanelRefreshSuppressed = true;
    UpdateSelectionBox();
    ApplyMoveToSelectionBox();
    MovePanelRefreshSuppressed = false;
    // The user's settings return before the redraw, which refreshes the panel of the running tool.
    MoveToolKind = kind;
    SelectionLevel = level;
    HasSubSelection = sub;
    ToolMode = mode;
    MoveRelativeOn = relative;
    RedrawAfterEdit();
    PushUndoStep(CommonText[4]);
}

void MoveSelectionToWorkPlane() {
    const int16_t kind = MoveToolKind, level = SelectionLevel, mode = ToolMode;
    MoveToolKind = 1;
    ToolMode = 2;
    // A sub-selection keeps its level; without one the level falls back to 0 for the move.
    // HasSubSelection itself is not changed, so it needs no saving.
    if (!HasSubSelection && SelectionLevel != 0) SelectionLevel = 0;
    UpdateSelectionBox();
    ApplyMoveToSelectionBox();
    MoveToolKind = kind;
    SelectionLevel = level;
    ToolMode = mode;
    RedrawAfterEdit();
    PushUndoStep(CommonText[3]);
}

void ClearSelection() {
    bool changed = false;
    if (CurrentObject[ObjectGroup] != 0) {
        CurrentObject[ObjectGroup] = 0;
        changed = true;
    }
    for (int o = 1; o <= ObjectCount; ++o)
        if (Selected(o)) {
            ObjectSelected(ObjectGroup, o) = 0;
            changed = true;
        }
    // Read before the sub-selections are cleared, so that clearing them alone also leads to a
    // redraw.
    if (HasSubSelection) changed = true;
    ClearSubSelections(false);
    if (changed) RedrawAfterEdit();
}

void SelectAllObjects() {
    bool any = false;
    for (int o = 1; o <= ObjectCount; ++o) {
        if (ObjectKind[o] > KindLight) continue;  // cameras and the background stay as they are
        any = true;
        ObjectVisible(ObjectGroup, o) = 1;
        const bool ambient = ObjectKind[o] == KindLight && LightKind[o] == 0;
        // An ambient light is made visible above but is not selected here.
        if (!Selected(o) && !ambient && HasSelectedAncestor(o)) ObjectSelected(ObjectGroup, o) = 1;
    }
    if (any) RedrawAfterEdit();
}

void HideSelectedObjects() {
    bool any = false;
    for (int o = 1; o <= ObjectCount; ++o)
        if (Selected(o)) {
            ObjectVisible(ObjectGroup, o) = 0;
            ObjectSelected(ObjectGroup, o) = 0;
            any = true;
        }
    if (!any) return;
    // The current object is dropped even if it was not among the hidden ones. With nothing
    // selected the function has returned before this.
    CurrentObject[ObjectGroup] = 0;
    UpdateSubSelectionFlag();
    RedrawAfterEdit();
}

void RedrawAfterEdit() {
    // While the tree window is the owner of Win_4, just the tree is brought up to date and the
    // change is noted in two flags; the views are not redrawn in this branch.
    if (Win4DialogId == TreeWindowDialogId) {
        UpdateTreeScrollBar(TreeVisibleRows, 0);
        MeasureTreeWidth();
        DrawObjectTree();
        UpdateTreeWindowButtons();
        DialogModified = 255;
        TreeChanged = 255;
        return;
    }
    SetAllViewportsDirty(true);
    RefreshToolPanel();
    RedrawAllViewports();
}

bool AnyObjectVisible() {
    for (int n = 1; n <= ObjectCount; ++n)
        if (ObjectVisible(ObjectGroup, n) & 1) return true;
    return false;
}
