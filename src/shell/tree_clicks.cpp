// Clicks in the tree frame: visibility, selection, the current object, folding and renaming.
#include "shell/tree_clicks.h"

#include <algorithm>
#include <string>

#include "animation/animation_commands.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/tree_frame.h"
#include "desk/tree_scroll.h"
#include "desk/viewport_mouse.h"
#include "materials/material_editor_state.h"
#include "materials/material_editors.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "shell/tree_drag.h"
#include "shell/tree_drawing.h"
#include "shell/tree_window.h"
#include "tools/tool_services.h"
#include "tools/tree_selection.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/messages.h"

namespace {

// The picker takes precedence: while it is open the three tests below are false, even though
// Win4DialogId may still name the window underneath.
bool InPicker() { return Win8DialogId == OwnerObjectPicker; }
bool InTreeWindow() { return Win4DialogId == OwnerTreeWindow && !InPicker(); }
bool InAnimationEditor() { return Win4DialogId == OwnerAnimationEditor && !InPicker(); }
bool InMaterialEditor() { return Win4DialogId == OwnerMaterialEditor && !InPicker(); }

// Never below 16, even when the font is smaller.
int LineHeight() { return std::max(CharHeight, 16); }

// Visibility, selection and the current object are kept per group, so the helpers below act on the
// group that is active at the moment of the call.
int Group() { return ObjectGroup; }
bool Visible(int o) { return ObjectVisible(Group(), o) == 1; }
bool Selected(int o) { return ObjectSelected(Group(), o) == 1; }
bool IsAmbient(int o) { return ObjectKind[o] == KindLight && LightKind[o] == 0; }
bool IsAmbientOrParallel(int o) { return ObjectKind[o] == KindLight && LightKind[o] < 2; }
bool IsBackground(int o) { return ObjectKind[o] == KindBackground; }
bool IsFireLamp(int o) { return ObjectRecordTable[o].FireChild != 0; }

void SetVisible(int o, bool on) { ObjectVisible(Group(), o) = on ? 1 : 0; }
void SetSelected(int o, bool on) { ObjectSelected(Group(), o) = on ? 1 : 0; }
// 0 means the group has no current object; another object's place is left alone.
void StopBeingCurrent(int o) {
    if (CurrentObject[Group()] == o) CurrentObject[Group()] = 0;
}
// Hidden, deselected, not current, without a point or facet selection in the group.
void HideObject(int o) {
    SetVisible(o, false);
    SetSelected(o, false);
    StopBeingCurrent(o);
    ClearObjectSubSelectionInGroup(o);
}
// Shown; selected when an ancestor passes its selection down.
void ShowObject(int o) {
    SetVisible(o, true);
    // This keeps the rule that a visible object under a selected ancestor is itself selected.
    // ToggleSubtreeSelection relies on its reverse.
    if (HasSelectedAncestor(o)) SetSelected(o, true);
}
void Deselect(int o) {
    SetSelected(o, false);
    ClearObjectSubSelectionInGroup(o);
    StopBeingCurrent(o);
}
// Leaves CurrentObject as it is; the callers set it right afterwards.
void ClearAllSelections() {
    for (int o = 1; o <= ObjectCount; ++o) {
        SetSelected(o, false);
        ClearObjectSubSelectionInGroup(o);
    }
}

// Queues the message itself, so a caller only has to return on true. Parallel lights pass, but the
// callers do not make them current.
bool RefusedForSelection(int o) {
    if (IsAmbient(o)) {
        QueueLightNotAllowedMessage();
        return true;
    }
    if (IsBackground(o)) {
        QueueBackgroundNotAllowedMessage();
        return true;
    }
    return false;
}

void Changed() {
    DialogModified = 255;
    TreeChanged = 255;
}

// The anchor is the row of an earlier click and may be unset or lie beyond the present rows, so
// range operations test it before indexing.
bool AnchorValid() { return TreeAnchorRow >= 1 && TreeAnchorRow <= ObjectCount; }

void ToggleVisibilityOfRow(int r) {
    const int o = TreeObjectAt[r];
    if (Visible(o))
        HideObject(o);
    else
        ShowObject(o);
}

// The laid-out line under (x, y) and whether the fold cell or the name was hit.
struct TreeHit {
    // Stays -1 when no line is hit. A line can be hit with both flags false, for instance to the
    // right of the name.
    int line = -1;
    bool fold = false, name = false;
};

TreeHit HitTest(int x, int y) {
    TreeHit hit;
    if (x <= 0 || x >= TreeFrameWidth || y <= 0 || y >= TreeFrameHeight) return hit;
    for (int s = 0; s <= TreeLastScreenRow; ++s) {
        const auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
        // Only the text height counts: with a top of 40 and a CharHeight of 13, y from 40 to 52
        // hits, and anything between that and the next line hits nothing.
        if (y < e[TreeColTop] || y > e[TreeColTop] + CharHeight - 1) continue;
        hit.line = s;
        // The fold cell excludes both of its borders and the name begins exactly at the icon
        // column, so the two flags cannot both be set.
        hit.fold = x > e[TreeColFold] && x < e[TreeColIcon];
        hit.name = x >= e[TreeColIcon] && x < e[TreeColNameEnd] - 1;
        return hit;
    }
    return hit;
}

void PlainReleaseOnName(int h, int o) {
    if (InPicker()) {
        // The picker accepts only kinds below KindLight, and when it was opened over the particle
        // editor it also turns down bones and helper objects. The choice is left in ListIndexWork.
        const bool particle = Win4DialogId == OwnerParticleEditor;
        const ObjectRecord& rec = ObjectRecordTable[o];
        if (ObjectKind[o] < KindLight && !(particle && (rec.BoneKind != 0 || rec.HelperObject))) {
            ListIndexWork = o;
            DrawObjectTree();
        }
        return;
    }
    if (InTreeWindow()) {
        const auto& st = TreeRowState[static_cast<std::size_t>(h)];
        // The row is handed over as depth and key; HandleTreeRowToggle looks it up again from
        // these.
        HandleTreeRowToggle(SelectionModifier, TreeClickButton, st.depth, st.key);
        UpdateSubSelectionFlag();
        DrawObjectTree();
        UpdateTreeWindowButtons();
        DialogModified = 255;
        TreeChanged = 255;
        SceneModified = 255;
    } else if (InMaterialEditor()) {
        SelectMaterialObject(h);
        if (plat::WindowExists(TreeFrameWindow)) plat::SetFocus(TreeFrameWindow);
    } else if (InAnimationEditor()) {
        SelectAnimObjectRow(h);
    }
}

void ArmRowDrag(int line, int h, int o) {
    // A fire's lamp cannot be dragged by itself. HandleObjectTreeClick lets lamp names through in
    // the animation editor, so the test is needed here too.
    if (IsFireLamp(o)) return;
    TreeRowDragArmed = 1;
    TreeDragScreenRow = line;
    TreeDragRow = h;
    TreeDragDepth = TreeRowState[static_cast<std::size_t>(h)].depth;
    TreeDragKey = TreeRowState[static_cast<std::size_t>(h)].key;
}

void ClearDragFlags() {
    TreeRectDragActive = 0;
    TreeFoldPressed = 0;
    TreeDragMoved = 0;
    TreeRowDragArmed = 0;
    TreeDropLink = false;
    TreeDropInsert = 0;
}

}  // namespace

void RefreshTreeAfterRowChange() {
    // The scroll bar is brought up to date before the tree is drawn, because folding changes how
    // many rows there are to show.
    UpdateTreeScrollBar(TreeVisibleRows, 0);
    if (InAnimationEditor()) {
        DrawDopeSheet();
        DopeSheetChanged = 255;
    } else {
        MeasureTreeWidth();
    }
    DrawObjectTree();
}

// ---- Event procedures ------------------------------------------------------------------------

void AusBoxFrame_MouseDown(int button, int, int x, int y) {
    if (EditorPreviewRender) return;
    // Marks the following HandleObjectTreeClick as a press; it stays set until the release, for
    // any button.
    TreeMouseDown = 1;
    TreeDragMoved = 0;
    TreeRowDragArmed = 0;
    TreeDropLink = false;
    TreeDropInsert = 0;
    TreeFoldPressed = 0;
    TreeRectDragActive = 0;
    if (TreeFrameWindow && plat::WindowExists(TreeFrameWindow)) plat::SetFocus(TreeFrameWindow);
    // Other buttons only take the focus and reset the drag state; a right click acts on its
    // release.
    if (button != plat::kLeftButton) return;
    TreeClickButton = 1;
    TreeClickX = TreePressX = x;
    TreeClickY = TreePressY = y;
    HandleObjectTreeClick();
    // Remembers where a fold cell was pressed for a following double click; -1 says the press was
    // not on one.
    TreeFoldPressX = TreeFoldPressed ? x : -1;
    TreeFoldPressY = TreeFoldPressed ? y : -1;
    TreeClickButton = 0;
}

void AusBoxFrame_MouseUp(int button, int shift, int x, int y) {
    if (EditorPreviewRender) return;
    // While the drag loop runs, the release is only stored, and the drag state stays untouched.
    if (TreeDragLoopRunning) {
        TreeDeferredRelease = {true, button, shift, x, y};
        return;
    }
    // Must be cleared before the click is handled, otherwise HandleObjectTreeClick would take the
    // release for another press.
    TreeMouseDown = 0;
    // A fold press has already done its work, and a rectangle drag is not a click, so their
    // release must not reach the row.
    if (!TreeFoldPressed && !TreeRectDragActive) {
        const int b = button == plat::kRightButton ? 2 : button == plat::kLeftButton ? 1 : 0;
        if (InTreeWindow()) {
            const bool s = (shift & plat::kShiftBit) != 0, c = (shift & plat::kCtrlBit) != 0;
            // Shift and Ctrl together give 2, Shift alone 1, Ctrl alone 4, neither 0.
            // HandleTreeRowToggle reads these as make current, range, single row or addition, and
            // plain click.
            SelectionModifier = static_cast<std::int16_t>(s && c ? 2 : s ? 1 : c ? 4 : 0);
            TreeClickButton = b;
            TreeClickX = x;
            TreeClickY = y;
            HandleObjectTreeClick();
            SelectionModifier = 0;
        } else if (b == 1) {
            TreeClickButton = 1;
            TreeClickX = x;
            TreeClickY = y;
            HandleObjectTreeClick();
        }
        TreeClickButton = 0;
    }
    // Comes last because the drop test in HandleObjectTreeClick still needs these flags.
    ClearDragFlags();
}

void AusBoxFrame_DblClick() {
    if (EditorPreviewRender || (plat::MouseButtons() & plat::kRightButton)) return;
    // The event brings no position, so it is taken from the cursor and converted to the frame's
    // coordinates.
    const plat::Point at = plat::ScreenToClient(TreeFrameWindow, plat::CursorPos());
    const TreeHit hit = HitTest(at.x, at.y);
    if (hit.line >= 0 && hit.name) {
        // Only leaves a request with the screen line; the edit field is not opened here.
        TreeRenamePending = 1;
        TreeClickedRow = hit.line;
        return;
    }
    // No fold cell was pressed last, so there is nothing to open.
    if (TreeFoldPressX < 0) return;
    TreeDoubleClick = 1;
    TreeClickButton = 1;
    TreeClickX = TreeFoldPressX;
    TreeClickY = TreeFoldPressY;
    HandleObjectTreeClick();
    TreeDoubleClick = 0;
    TreeClickButton = 0;
}

// ---- The click ------------------------------------------------------------------------------

void HandleObjectTreeClick() {
    // The click arrives through the TreeClick variables, with TreeMouseDown telling press from
    // release and TreeDoubleClick marking the third case. Button 0 means no click is waiting.
    if (TreeClickButton == 0) return;
    const int x = TreeClickX, y = TreeClickY;
    if (x <= 0 || x >= TreeFrameWidth || y <= 0 || y >= TreeFrameHeight) return;
    const TreeHit hit = HitTest(x, y);
    const bool press = TreeMouseDown != 0 && !TreeDoubleClick;
    int h = 0, o = 0;
    if (hit.line >= 0) {
        h = TreeScreenRow[static_cast<std::size_t>(hit.line)][TreeColRow];
        o = TreeScreenRow[static_cast<std::size_t>(hit.line)][TreeColObject];
    }
    // A fire's lamp follows its fire, so its name does not react outside the animation editor; a
    // drag released over it just gets the tree redrawn.
    if (hit.name && IsFireLamp(o) && !InAnimationEditor()) {
        if (TreeDragMoved) DrawObjectTree();
        return;
    }
    // A release after a drag is handled here wherever it lands, even off any name, so that it is
    // never taken for a fold click.
    if ((hit.name && !TreeDoubleClick) || (!TreeMouseDown && TreeDragMoved)) {
        if (press) {
            ArmRowDrag(hit.line, h, o);
        } else if (TreeDragMoved) {
            // Needs both an armed row and a target; a drag that ends without one changes nothing.
            if (TreeRowDragArmed && (TreeDropLink || TreeDropInsert)) DropDraggedRow();
        } else {
            PlainReleaseOnName(h, o);
        }
        return;
    }
    if (hit.fold) {
        // A fold state of 0 means the row has nothing to fold; 1 and 2 are the two states the
        // press switches between.
        const bool hasChildren = TreeRowState[static_cast<std::size_t>(h)].fold != 0;
        if (TreeDoubleClick) {
            if (TreeRowState[static_cast<std::size_t>(h)].fold == 1) OpenSubtree(h);
        } else if (press && hasChildren) {
            auto& fold = TreeRowState[static_cast<std::size_t>(h)].fold;
            fold = static_cast<std::int16_t>(fold == 2 ? 1 : 2);
            // Tells MouseUp to skip its click and MouseDown to keep the position for a double
            // click.
            TreeFoldPressed = 1;
        } else {
            return;
        }
        RefreshTreeAfterRowChange();
        return;
    }
    if (!hit.fold && !hit.name && press && TreeClickButton == 1 && (InTreeWindow() || InAnimationEditor())) {
        TreeRectDragActive = 1;
        // The anchor is kept in coordinates of the whole tree by adding the scroll position: at
        // first row 10 and line height 16, y 20 becomes 180.
        TreeRectAnchor = {x + TreeScrollX, y + TreeFirstRow * LineHeight()};
    }
}

void HandleTreeRowToggle(int mode, int button, int depth, int key) {
    // Taken before anything changes, so that EnsureCurrentObject at the end knows which object was
    // current.
    const int e = CurrentObject[Group()];
    int r = 0;
    for (int j = 1; j <= ObjectCount && r == 0; ++j)
        if (TreeRowState[static_cast<std::size_t>(j)].depth == depth && TreeRowState[static_cast<std::size_t>(j)].key == key)
            r = j;
    // An unknown depth and key pair leaves the selection untouched.
    if (r == 0) return;
    TreeBlockFirst = TreeBlockLast = r;
    // Modes 8 and 32 only prepare a drag block, so they skip the steps that follow a changed
    // selection.
    if (mode == 8 || mode == 32) {
        PrepareDragBlock(mode, r);
        return;
    }
    // The left button changes visibility, apart from mode 2, and the right button changes
    // selection.
    if (button == 1) {
        switch (mode) {
            case 0: ToggleSubtreeVisibility(r); break;
            case 4: ToggleRowVisibility(r); break;
            case 1: SetRowRangeVisibility(r); break;
            case 2: MakeRowCurrent(r); break;
            default: break;
        }
    } else if (button == 2) {
        switch (mode) {
            case 0: SelectSubtreeOnly(r); break;
            case 4: ToggleSubtreeSelection(r); break;
            case 1: SelectRowRange(r); break;
            default: break;
        }
    }
    // Runs after the row routines because they may change a fire without its lamp.
    FireLampsFollowTheirFire();
    EnsureCurrentObject(e);
}

// ---- Row routines ---------------------------------------------------------------------------

void ToggleSubtreeVisibility(int r) {
    const int o = TreeObjectAt[r];
    const int last = LastRowOfSubtree(r);
    // The rows below first take over the clicked row's state, so the toggling afterwards leads
    // them all to the same result. A hidden child of a visible object is shown here and then
    // hidden together with it, instead of flipping to visible.
    for (int j = r + 1; j <= last; ++j) {
        SetVisible(TreeObjectAt[j], Visible(o));
        SetSelected(TreeObjectAt[j], Selected(o));
    }
    for (int j = r; j <= last; ++j) ToggleVisibilityOfRow(j);
    TreeAnchorRow = r;
    Changed();
}

void ToggleRowVisibility(int r) {
    ToggleVisibilityOfRow(r);
    TreeAnchorRow = r;
    Changed();
}

void SetRowRangeVisibility(int r) {
    if (!AnchorValid()) {
        ToggleSubtreeVisibility(r);
        return;
    }
    // The whole range takes the anchor row's visibility. The anchor does not move, so repeated
    // range clicks start from the same row.
    const bool shown = Visible(TreeObjectAt[TreeAnchorRow]);
    for (int j = std::min(r, TreeAnchorRow); j <= std::max(r, TreeAnchorRow); ++j) {
        const int o = TreeObjectAt[j];
        if (shown) {
            ShowObject(o);
        } else {
            SetVisible(o, false);
            SetSelected(o, false);
            StopBeingCurrent(o);
        }
    }
    Changed();
}

void MakeRowCurrent(int r) {
    const int o = TreeObjectAt[r];
    // Only a selected object can become current, and ambient and parallel lights never do.
    if (!Selected(o) || IsAmbientOrParallel(o)) return;
    // Within a selected hierarchy the topmost selected ancestor becomes current instead of the
    // clicked object.
    const int top = TopSelectedAncestor(o);
    CurrentObject[Group()] = static_cast<std::int16_t>(top != 0 ? top : o);
}

void SelectSubtreeOnly(int r) {
    const int o = TreeObjectAt[r];
    // Tested before anything is cleared, so a refused click keeps the old selection.
    if (RefusedForSelection(o)) return;
    ClearAllSelections();
    CurrentObject[Group()] = static_cast<std::int16_t>(IsAmbientOrParallel(o) ? 0 : o);
    // Read before the loop, whose first pass already shows this object. A hidden object brings its
    // whole subtree into view, while under a visible one the hidden children stay hidden and
    // unselected.
    const bool wasHidden = !Visible(o);
    for (int j = r; j <= LastRowOfSubtree(r); ++j) {
        const int c = TreeObjectAt[j];
        if (wasHidden) SetVisible(c, true);
        if (Visible(c)) SetSelected(c, true);
    }
    TreeAnchorRow = r;
    Changed();
}

void ToggleSubtreeSelection(int r) {
    const int o = TreeObjectAt[r];
    if (RefusedForSelection(o)) return;
    const int last = LastRowOfSubtree(r);
    if (Selected(o)) {
        StopBeingCurrent(o);
        // Under a selected ancestor a visible object counts as selected, so taking the subtree out
        // of the selection also has to hide it.
        const bool inherited = HasSelectedAncestor(o);
        for (int j = r; j <= last; ++j) {
            const int c = TreeObjectAt[j];
            SetSelected(c, false);
            ClearObjectSubSelectionInGroup(c);
            if (inherited) SetVisible(c, false);
        }
    } else {
        // Adds to the existing selection without clearing it, and the newcomer becomes current
        // unless it is such a light.
        CurrentObject[Group()] = static_cast<std::int16_t>(IsAmbientOrParallel(o) ? 0 : o);
        const bool wasHidden = !Visible(o);
        for (int j = r; j <= last; ++j) {
            const int c = TreeObjectAt[j];
            if (wasHidden) SetVisible(c, true);
            if (Visible(c)) SetSelected(c, true);
        }
    }
    TreeAnchorRow = r;
    Changed();
}

void SelectRowRange(int r) {
    if (!AnchorValid()) {
        SelectSubtreeOnly(r);
        return;
    }
    const bool select = Selected(TreeObjectAt[TreeAnchorRow]);
    int last = std::max(r, TreeAnchorRow);
    // Selecting downwards runs on to the end of the tree that holds the clicked row: with the
    // anchor at 3, a click on 6 and that tree covering rows 5 to 9, rows 3 to 9 are selected.
    // Upwards or when deselecting, the range ends at the two rows.
    if (r > TreeAnchorRow && select) last = LastRowOfSubtree(RootRowOf(r));
    for (int j = std::min(r, TreeAnchorRow); j <= last; ++j) {
        const int o = TreeObjectAt[j];
        // Skipped silently here, whereas a direct click on such an object queues a message.
        if (IsAmbient(o) || IsBackground(o)) continue;
        if (select) {
            if (Visible(o)) SetSelected(o, true);
        } else {
            Deselect(o);
        }
    }
    Changed();
}

void FireLampsFollowTheirFire() {
    const int g = Group();
    // Stops one row early because the loop also looks at row r + 1.
    for (int r = 1; r < ObjectCount; ++r) {
        const int f = TreeObjectAt[r], lamp = TreeObjectAt[r + 1];
        // A lamp is matched only directly below its fire and exactly one level deeper; it then
        // copies both visibility and selection.
        if (!ObjectRecordTable[f].IsFire || !IsFireLamp(lamp)) continue;
        if (TreeRowState[static_cast<std::size_t>(r + 1)].depth != TreeRowState[static_cast<std::size_t>(r)].depth + 1)
            continue;
        ObjectVisible(g, lamp) = ObjectVisible(g, f);
        ObjectSelected(g, lamp) = ObjectSelected(g, f);
    }
}

void SelectHierarchy(int kind, int mode, int a) {
    // Works on an object number instead of a row; kind 1 changes visibility and kind 2 selection.
    // Neither moves the anchor row or sets the change flags.
    if (a < 1 || a > ObjectCount) return;
    if (kind == 1) {
        if (mode == 0) {
            // Hiding also deselects, so this leaves the given object as the only visible one, with
            // an empty selection.
            for (int o = 1; o <= ObjectCount; ++o) HideObject(o);
            SetVisible(a, true);
            CurrentObject[Group()] = 0;
        } else if (mode == 1 || mode == 4) {
            ToggleVisibilityOfRow(TreeRowOfObject(a));
        } else if (mode == 2) {
            if (IsAmbientOrParallel(a)) {
                QueueMessage172();
                return;
            }
            if (IsBackground(a)) {
                QueueMessage173();
                return;
            }
            SetVisible(a, true);
            SetSelected(a, true);
            CurrentObject[Group()] = static_cast<std::int16_t>(a);
            const int r = TreeRowOfObject(a);
            for (int j = r + 1; j <= LastRowOfSubtree(r); ++j) {
                // Children that are hidden stay out of the selection, as do lights below kind 2
                // and backgrounds.
                const int c = TreeObjectAt[j];
                if (Visible(c) && !IsAmbientOrParallel(c) && !IsBackground(c)) SetSelected(c, true);
            }
        }
        return;
    }
    if (kind != 2 || RefusedForSelection(a)) return;
    if (mode == 0) {
        ClearAllSelections();
        SetVisible(a, true);
        SetSelected(a, true);
        CurrentObject[Group()] = static_cast<std::int16_t>(IsAmbientOrParallel(a) ? 0 : a);
    } else if (mode == 1 || mode == 4) {
        if (Visible(a) && Selected(a)) {
            SetSelected(a, false);
            StopBeingCurrent(a);
            // The same rule as in ToggleSubtreeSelection: below a selected ancestor, deselecting
            // means hiding.
            if (HasSelectedAncestor(a)) SetVisible(a, false);
            ClearObjectSubSelectionInGroup(a);
        } else {
            // Unlike mode 0, this adds the object without making it current.
            SetVisible(a, true);
            SetSelected(a, true);
        }
    }
}

// ---- Renaming -------------------------------------------------------------------------------

void RenameObjectFromTree(int line) {
    if (line < 0 || line > TreeLastScreenRow || !TreeFrameWindow || !plat::WindowExists(TreeFrameWindow)) return;
    const auto& e = TreeScreenRow[static_cast<std::size_t>(line)];
    const int o = e[TreeColObject];
    if (o < 1 || o > ObjectCount) return;
    // Kinds from KindCamera upwards and ambient lights keep their names.
    if (ObjectKind[o] >= KindCamera || IsAmbient(o)) {
        QueueRenameRefusedMessage();
        return;
    }
    // Guards the division below against a character width of 0.
    const int CW = std::max(CharWidth, 1);
    // The width in characters is the name plus 2, at least 10 and at most what the frame holds
    // less 4. With a frame of 200 and characters of 8, the limit is 21, so a name of 5 gets 10 and
    // one of 30 gets 21.
    const int w = std::min(TreeFrameWidth / CW - 4,
                           std::max(static_cast<int>(ObjectName[o].size()) + 2, 10));
    int x = e[TreeColName];
    // Moves the field left when it would reach past the frame's right edge, counting 2 spare
    // characters.
    if (x + (w + 2) * CW > TreeFrameWidth) x = TreeFrameWidth - (w + 2) * CW;
    const int y = e[TreeColTop] + (LineHeight() - CharHeight + 1) / 2;
    // A local copy, so the wait below keeps to the window in which the field was created.
    const plat::WindowId frame = TreeFrameWindow;
    const int field = CreateEditField(frame, 99, 0, 0, 255, w, x, 0, y, "", ObjectName[o], KindTextField, 0);
    if (field == 0) return;
    TreeRenameField = field;
    // The loop asks again for as long as the text is empty, so an empty name is never stored; it
    // ends without a name only when the frame is gone.
    std::string name;
    while (name.empty() && plat::WindowExists(frame)) name = EditFieldText(frame, field);
    TreeRenameField = 0;
    DestroyControl(field);
    // Empty here means the frame was closed during the wait, and the object keeps its old name.
    if (!name.empty()) ObjectName[o] = name;
    SceneModified = 255;
}
