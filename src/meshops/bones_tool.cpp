// The bones tool: entry, loop, skeleton choice, command switch, drag and refresh.
#include "meshops/bones_tool.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "animation/frame_navigation.h"
#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "meshops/bone_objects.h"
#include "meshops/bones_panel.h"
#include "meshops/bones_tool_state.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/mesh_tools.h"
#include "meshops/skin_editing.h"
#include "meshops/skin_services.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "project/undo_stack.h"
#include "tools/rubber_band.h"
#include "tools/selection_box.h"
#include "tools/snapping.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_loop.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "tools/tree_selection.h"
#include "tools/view_plane.h"
#include "ui/buttons.h"
#include "ui/common_text.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/language_text.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

bool Valid(int n) { return n >= 1 && n <= ObjectCount; }
bool IsBone(int n) { return Valid(n) && ObjectRecordTable[n].BoneKind != 0; }
// Helper objects count as part of a skeleton when the tree is walked, though SelectSkeletonBones
// does not select them.
bool IsBoneOrHelper(int n) { return IsBone(n) || (Valid(n) && ObjectRecordTable[n].HelperObject != 0); }

// Returns a reference because SelectBoneSkeleton writes through it. ObjectGroup must be a valid
// index here; it is not checked.
int& CurrentOfGroup() { return CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }

int BonesSlot(int id) { return id > 0 && id < static_cast<int>(BonesPanelSlot.size()) ? BonesPanelSlot[id] : 0; }

void ShowValue(int id, double value, int decimals) {
    if (BonesSlot(id) <= 0) return;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    SetFieldText(BonesSlot(id), text);
}

// Drops the point marks and weights kept for the display and clears their flags with them, so that
// no flag stands for an empty table.
void ReleaseSkinWork() {
    BonePointMarks.clear();
    BonePointMarksOn = 0;
    SkinPointWeights.clear();
    SkinPointWeightsOn = 0;
}

// ---- skeleton ----------------------------------------------------------------------------

int ChooseCandidate() {
    const int g = ObjectGroup;
    const int current = CurrentOfGroup();
    int candidate = 0;
    // Walks the tree rows from the top, so the first selected bone wins unless the current object
    // is a selected bone too. With bones selected in rows 3 and 5, row 5 is taken if it is
    // current, otherwise row 3.
    for (int r = 1; r <= ObjectCount; ++r) {
        const int o = TreeObjectAt[static_cast<std::size_t>(r)];
        if (IsBone(o) && ObjectSelected(g, o) == 1) {
            if (candidate == 0 || o == current) candidate = o;
        } else if (o == current && Valid(o) && ObjectRecordTable[o].CarriesBones) {
            // When the current object is one that carries bones, its first bone below, if visible,
            // replaces a candidate found earlier.
            const int b = FirstBoneBelow(o);
            if (Valid(b) && ObjectVisible(g, b) == 1) candidate = b;
        }
        // The old selection is cleared on the way, after the row was tested; SelectBoneSkeleton
        // then builds the new one.
        if (Valid(o)) ObjectSelected(g, o) = 0;
    }
    return candidate;
}

void SelectSkeletonBones() {
    const int last = std::min(SkeletonLastRow, ObjectCount);
    for (int r = std::max(SkeletonFirstRow, 1); r <= last; ++r) {
        const int o = TreeObjectAt[static_cast<std::size_t>(r)];
        if (!IsBoneOrHelper(o)) {
            // An object that is neither bone nor helper ends its branch: the walk jumps to the
            // last row of its subtree and the loop goes on behind it, so bones below it stay
            // unselected.
            r = LastRowOfSubtree(r);
            continue;
        }
        // Hidden bones are left out of the selection.
        if (IsBone(o) && ObjectVisible(ObjectGroup, o) == 1) ObjectSelected(ObjectGroup, o) = 1;
    }
}

// ---- commands ----------------------------------------------------------------------------

void ToBoneMode() {
    if (SkinMode != 1) return;
    // Noted before the clearing, because the views need a full repaint only if selected points
    // were showing.
    const bool hadSubSelection = HasSubSelection != 0;
    ClearSubSelections(false);
    SelectionLevel = 0;
    // The old panel goes while SkinMode still has its old value, and the new one is built after
    // the switch.
    BuildSkinModePanel(0);
    SkinMode = 0;
    BuildBoneModePanel(1);
    PointSelectionActive = 0;
    if (hadSubSelection) {
        SetPlaneViewportsDirty(true);
        PostPaintToDirtyViewports();
    }
    // A changed mode counts as a changed state, so UpdateBonesTool must run through its whole
    // refresh.
    ToolStateDirty = 255;
    UpdateBonesTool();
}

void ToSkinMode() {
    if (SkinMode != 0) return;
    // Set before UpdateBonesTool, because SelectBoneSkeleton turns point selection on only at a
    // level other than 0.
    SelectionLevel = 1;
    BuildBoneModePanel(0);
    SkinMode = 1;
    BuildSkinModePanel(1);
    ToolStateDirty = 255;
    UpdateBonesTool();
    // Tested after the update, which has just loaded the current bone's points as the selection.
    if (HasSubSelection) {
        SetPlaneViewportsDirty(true);
        PostPaintToDirtyViewports();
    } else {
        RedrawCleanPlaneViewports();
    }
}

void TakeStartPoint() {
    BoneStartSet = 1;
    BoneStartX = Cursor3dX, BoneStartY = Cursor3dY, BoneStartZ = Cursor3dZ;
    // The refresh enables the create button, which needs a start point or a current bone.
    RefreshBonesPanel();
    RedrawCleanPlaneViewports();
}

void NoEditKind() {
    if (SkinMode != 1 || SkinEditKind == 0) return;
    // The kind is remembered for the captions and so that choosing the same kind again need not
    // reload the points.
    LastSkinEditKind = SkinEditKind;
    SkinEditKind = 0;
    PointSelectionActive = 0;
    RefreshBonesPanel();
}

// Button 11 (kind 1, assign) or 64 (kind 2, paint).
void ChooseEditKind(int kind) {
    if (SkinEditKind == kind) return;
    SkinEditKind = static_cast<std::int16_t>(kind);
    // Points can be picked only when the skeleton has a skin.
    if (ToolSkinObject != 0) PointSelectionActive = 1;
    // Going from one kind to the other needs new marks, and assigning also starts from the bone's
    // own points. Returning to the same kind by way of button 10 skips this.
    if (LastSkinEditKind != kind) {
        LastSkinEditKind = static_cast<std::int16_t>(kind);
        if (kind == 1) LoadBonePointsAsSelection();
        MarkBoundSkinPoints();
        SetPlaneViewportsDirty(true);
        PostPaintToDirtyViewports();
    }
    ShowSkinKindCaptions();
    RefreshBonesPanel();
}

// Fields 13 (inner) and 14 (outer): the other radius follows so that inner <= outer.
void TypedRadius(int id) {
    const int b = CurrentOfGroup();
    if (!IsBone(b)) return;
    // The lower bound keeps both radii above zero.
    const double r = std::clamp<double>(FieldValue, 0.1, WorldLimit);
    FieldValue = r;
    ObjectRecord& rec = ObjectRecordTable[b];
    if (id == 13) {
        rec.BoneRadius1 = static_cast<float>(r);
        ShowValue(13, rec.BoneRadius1, 1);
        // With radii 15 and 20, typing 30 here makes both 30. In the other branch, typing 10 as
        // the outer radius pulls the inner one down to 10.
        if (r > rec.BoneRadius2) rec.BoneRadius2 = rec.BoneRadius1, ShowValue(14, rec.BoneRadius2, 1);
    } else {
        rec.BoneRadius2 = static_cast<float>(r);
        ShowValue(14, rec.BoneRadius2, 1);
        if (r < rec.BoneRadius1) rec.BoneRadius1 = rec.BoneRadius2, ShowValue(13, rec.BoneRadius1, 1);
    }
    // A bone's envelope is part of the scene: closing without saving must ask.
    SceneModified = 1;
    RedrawCleanPlaneViewports();
}

void ChooseFalloff(int id) {
    const int b = CurrentOfGroup();
    if (!IsBone(b)) return;
    // Buttons 16 to 19 give the falloff values 0 to 3.
    ObjectRecordTable[b].BoneFalloff = static_cast<std::uint8_t>(id - 16);
    SceneModified = 1;
}

void TypedCursor(int id) {
    const double v = std::clamp<double>(FieldValue, -WorldLimit, WorldLimit);
    const int axis = id - 20;
    (axis == 0 ? Cursor3dX : axis == 1 ? Cursor3dY : Cursor3dZ) = v;
    // Writes the field again, so that a value beyond the world limit is shown as clamped.
    ShowBoneCursorFields(axis);
    RedrawCleanPlaneViewports();
}

void TypedWeight() {
    const double typed = std::clamp(FieldValue, 0.01, 1.0);
    // Scales the fraction to the stored integer: 0.5 gives 16383.5, rounded to 16384, and the
    // smallest weight 0.01 gives 328.
    const auto w = static_cast<std::int16_t>(std::lround(32767 * typed));
    FieldValue = w;
    if (w != CurrentSkinWeight) {
        // In paint mode the new weight also goes to the selected points, but only marked here;
        // ReleaseStep does the work.
        if (SkinEditKind == 2 && HasSubSelection == 1) PendingPreviewUpdate = 1;
        CurrentSkinWeight = w;
    }
    ShowValue(56, CurrentSkinWeight / 32767.0, 2);
}


// ---- loop --------------------------------------------------------------------------------

void FirstTurn() {
    RefreshBonesPanel();
    SkipFirstRedraw = 1;  // the loop clears it without redrawing
}

void ReleaseStep() {
    // While a mouse button is down the flag stays set, so a weight that changes several times
    // during one press is applied once, after the release.
    if (!PendingPreviewUpdate || plat::MouseButtons() != 0) return;
    PendingPreviewUpdate = 0;
    ApplyWeightToSelection();
    // The sums depend on the weights just written, so they come second.
    SumSkinWeights(ToolSkinObject);
}

// ---- drag --------------------------------------------------------------------------------

void DragCursor(plat::WindowId window) {
    std::int16_t viewType = 0;
    // Writes straight into the 3-D cursor, with the drag lock applied; viewType comes back for the
    // snapping below.
    MouseToViewPlane(window, AxisLockMode, viewType, Cursor3dX, Cursor3dY, Cursor3dZ);
    if (SnapOn) {
        CurrentViewport = ViewportIndexOfWindow(window);
        // The offsets are measured from the snap reference to the unsnapped cursor, so they must
        // be set before SnapDraggedPoint changes it.
        SnapDragOffsetX = Cursor3dX - SnapReferenceX;
        SnapDragOffsetY = Cursor3dY - SnapReferenceY;
        SnapDragOffsetZ = Cursor3dZ - SnapReferenceZ;
        SnapReferenceKind = 3;
        SnapDraggedPoint(viewType, Cursor3dX, Cursor3dY, Cursor3dZ);
    }
    ShowBoneCursorFields(3);
    RedrawPlaneViewports();
}

void PickSkinPoints(plat::WindowId window) {
    // The views are redrawn without their overlay before the rectangle is dragged; the flag is put
    // back at once, so later redraws show it again.
    SuppressViewOverlay = 1;
    RedrawPlaneViewports();
    SuppressViewOverlay = 0;
    // Cleared first, so that afterwards it tells whether the rectangle changed the selection.
    DialogModified = 0;
    DragSelectionRect(window, SelectionLevel);
    if (DialogModified) {
        if (SkinEditKind == 2) {
            // Painting works on points the bone already has, so other points are dropped from the
            // selection. Assigning, in the other branch, takes in new points and then renews the
            // weight sums.
            KeepOnlyBonePointsSelected();
        } else {
            SyncNewPointWeights();
            AssignSelectedSkinPoints();
            SumSkinWeights(ToolSkinObject);
        }
        MarkBoundSkinPoints();
        // Painting leaves the bindings alone, so the counts need renewing only after assigning.
        if (SkinEditKind == 1) ShowSkinPointCounts();
    }
    if (AnyViewportDirty())
        MarkAndRedrawPlaneViewports();
    else
        RedrawPlaneViewports();
}

}  // namespace

void RunBonesTool() {
    // The level to put back when the tool ends; this must be read before it is overwritten below.
    const std::int16_t level = PreviousToolMode == 10 ? 0 : SelectionLevel;
    SelectionExists = 0;
    PointSelectionActive = 0;
    if (SkinMode == 1) {
        // The level must be right before SelectBoneSkeleton, which reads it.
        SelectionLevel = 1;
    } else {
        SelectionLevel = 0;
        ClearSubSelections(false);
    }
    SelectBoneSkeleton();
    if (SkinMode == 1) LoadBonePointsAsSelection();
    if (PreviousToolMode != 10) ReturnToolMode = PreviousToolMode;
    // The tool starts from frame 0. At another frame the frame command runs first and gets an undo
    // step of its own.
    if (CurrentFrame != 0) {
        RunFrameCommand(1195);
        SetAllViewportsDirty(true);
        PostPaintToDirtyViewports();
        SkipFirstRedraw = 1;
        PushUndoStep(CommonTextLine(71));
    }
    RestoreToolState();
    BuildBonesPanel(1);
    if (SkinMode == 0) {
        // The 3-D cursor starts at the current bone's reference point, and a start point left from
        // an earlier run is dropped.
        BoneReferencePoint(Cursor3dX, Cursor3dY, Cursor3dZ);
        BoneStartSet = 0;
    } else {
        MarkBoundSkinPoints();
    }
    ViewportRedrawSuspended = false;
    SetAllViewportsDirty(true);
    PostPaintToDirtyViewports();
    SkipFirstRedraw = 1;
    RunBonesToolLoop();
    ReleaseSkinWork();
    BuildBonesPanel(0);
    // For these two modes the selection and the selection level stay as the tool left them.
    if (ToolMode == 5 || ToolMode == 8) return;
    if (ToolSkinObject != 0) {
        const int last = std::min(SkeletonLastRow, ObjectCount);
        for (int r = std::max(SkeletonFirstRow, 1); r <= last; ++r) {
            const int o = TreeObjectAt[static_cast<std::size_t>(r)];
            // On leaving a skinned skeleton, every visible object in its rows is selected,
            // including those SelectSkeletonBones would skip.
            if (ObjectVisible(ObjectGroup, o) == 1) ObjectSelected(ObjectGroup, o) = 1;
        }
    }
    EnsureCurrentObject(0);
    ViewportRedrawSuspended = true;
    SkipFirstRedraw = 1;
    if (CurrentFrame == 0) {
        // Points selected in skin mode must not remain when the earlier level was 0.
        if (SelectionLevel == 1 && level == 0) ClearSubSelections(false);
        SelectionLevel = level;
    }
}

void RunBonesToolLoop() {
    PendingPreviewUpdate = 0;
    ToolLoopSpec spec;
    spec.helpTopic = 630;
    // The same number as the command that HandleBonesCommand answers by clearing the event.
    spec.endCommand = 111;
    spec.dragGate = false;
    spec.plusMinus = false;
    spec.crossPointer = [] { return true; };
    spec.firstTurn = FirstTurn;
    spec.release = ReleaseStep;
    spec.refresh = UpdateBonesTool;
    spec.handler = HandleBonesCommand;
    RunToolLoop(spec);
}

void UpdateBonesTool() {
    // The skeleton is chosen anew on each call, even when nothing else needs refreshing.
    SelectBoneSkeleton();
    if (!ToolStateDirty) return;
    // A changed state moves the 3-D cursor back to the current bone's reference point and forgets
    // the start point. After CreateBone this lets the next bone start from the one just made.
    BoneReferencePoint(Cursor3dX, Cursor3dY, Cursor3dZ);
    BoneStartSet = 0;
    if (SkinMode == 1) {
        LoadBonePointsAsSelection();
        MarkBoundSkinPoints();
    }
    RefreshBonesPanel();
    RedrawCleanPlaneViewports();
    // Cleared last, after all that depends on the changed state has been renewed.
    ToolStateDirty = 0;
}

void SelectBoneSkeleton() {
    SelectionExists = 0;
    PointSelectionActive = 0;
    ToolSkinObject = 0;
    // Must come before the current object is reset, because the choice depends on it.
    const int b = ChooseCandidate();
    CurrentOfGroup() = 0;
    SkeletonFirstRow = SkeletonLastRow = 0;
    // Without a bone the row range stays 0 to 0 and no skin is set.
    if (b == 0) return;
    CurrentOfGroup() = b;
    ObjectSelected(ObjectGroup, b) = 1;
    const int s = SkinOwnerOfBone(b);
    ToolSkinObject = s;
    if (Valid(s)) {
        ObjectSelected(ObjectGroup, s) = 1;
        if (SelectionLevel != 0) PointSelectionActive = 1;
        const int row = TreeRowOfObject(s);
        // The skeleton is the part of the tree below the skin: a skin in row 4 whose subtree ends
        // in row 9 gives rows 5 to 9.
        SkeletonFirstRow = row + 1;
        SkeletonLastRow = LastRowOfSubtree(row);
    } else {
        int top = b;
        // Without a skin, climbs through bones and helpers to the topmost one, whose own row is
        // then part of the range.
        for (int p = ParentObjectOf(top); IsBoneOrHelper(p); p = ParentObjectOf(p)) top = p;
        SkeletonFirstRow = TreeRowOfObject(top);
        SkeletonLastRow = LastRowOfSubtree(SkeletonFirstRow);
    }
    SelectSkeletonBones();
}

void HandleBonesCommand(int id) {
    // Acts on a pending command only; other loop events pass untouched.
    if (ToolLoopEvent != DialogCommandPending) return;
    switch (id) {
        case 1:
            ToBoneMode();
            break;
        case 2:
            ToSkinMode();
            break;
        case 7:
            TakeStartPoint();
            break;
        case 8:
            CreateBone();
            break;
        case 10:
            NoEditKind();
            break;
        case 11:
            ChooseEditKind(1);
            break;
        case 64:
            ChooseEditKind(2);
            break;
        case 13:
        case 14:
            TypedRadius(id);
            break;
        case 16:
        case 17:
        case 18:
        case 19:
            ChooseFalloff(id);
            break;
        case 20:
        case 21:
        case 22:
            TypedCursor(id);
            break;
        case 24:
            AssignPointsByEnvelope();
            // The envelope may have changed which points are bound, so the counts are shown again.
            ShowSkinPointCounts();
            break;
        case 40:
        case 41:
        case 42:
            // The lock is also kept in BonesSavedLock; buttons 40 to 42 give 0 to 2.
            AxisLockMode = BonesSavedLock = static_cast<std::int16_t>(id - 40);
            break;
        case 56:
            TypedWeight();
            break;
        case 111:
            ToolLoopEvent = 0;
            break;
        case 1196:
            LeaveMeshToolForAnimation(7);
            break;
        default:
            break;
    }
}

void DragInBonesTool(plat::WindowId window) {
    if (ObjectDragPending) {
        // In bone mode an object drag moves the 3-D cursor, not the object, and only without a
        // selection modifier.
        if (SkinMode == 0 && SelectionModifier == 0 && RubberBoxDrawn) DragCursor(window);
        DragInProgress = 255;
        return;
    }
    if (!SubObjectDragPending && !ClickInMode) return;
    // With edit kind 0 a drag in skin mode picks no points, but it is still marked as handled
    // below.
    if (SkinMode == 1 && SkinEditKind > 0) PickSkinPoints(window);
    DragInProgress = 255;
}
