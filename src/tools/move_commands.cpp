// The move and view tools' commands: levels, kinematics, axes and locks, typed coordinates,
// the centre button, the texture-layer face and the frame commands.
#include "tools/move_commands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "animation/animation_commands.h"
#include "animation/track_services.h"
#include "desk/main_window.h"
#include "desk/tool_mode.h"
#include "desk/viewport_mouse.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "tools/move_panel.h"
#include "tools/object_axes.h"
#include "tools/selection_box.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_loop.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/tree_selection.h"
#include "tools/view_pan.h"
#include "ui/buttons.h"
#include "ui/common_text.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

// Carries out the commands of the move and view tools by changing shared tool state and then
// refreshing the selection box, the coordinates and the viewports. HandleMoveToolCommand picks a
// handler by control id; the handlers for values and centring then branch on tool kind, texture
// mode and axis editing to decide whether the view, a texture layer frame, an object's axes or the
// selection is changed. Typed offsets gather in MoveDeltaX..Z until they are applied or cleared.
// Switching modes also resets state of the mode being left, so the order of those steps matters.
int CurrentOf() { return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }

void ClearPendingOffset() { MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0; }

// Returns a reference, so callers write straight into the shared offset. Any axis other than 0 or
// 1 means Z.
double& Pending(int axis) { return axis == 0 ? MoveDeltaX : axis == 1 ? MoveDeltaY : MoveDeltaZ; }

// Gives 0 for an id outside the table; callers treat slot 0 as no control and leave it alone.
int PanelSlot(int id) { return id >= 0 && id < static_cast<int>(MovePanelSlot.size()) ? MovePanelSlot[id] : 0; }

void SwitchOn(int id) {
    const int slot = PanelSlot(id);
    if (slot > 0) SetOptionButton(slot, 1);
}

void RedrawEverything() {
    SetAllViewportsDirty(true);
    RedrawAllViewports();
}

// The current object changed when inverse kinematics let it go.
bool CurrentObjectMoved() { return CurrentOf() != 0 && EnsureCurrentObject(0); }

// Must hold before TextureLayerFrames is indexed: an object, a filled table and a layer from 0 to
// 12.
bool TextureFrameExists(int n) {
    return n > 0 && !TextureLayerFrames.Empty() && TextureLayerIndex >= 0 && TextureLayerIndex <= 12;
}

double Clamped(double v) { return std::clamp<double>(v, -WorldLimit, WorldLimit); }

// Parts 0 and 2 let a typed value act along the object's own axes; with any other part the value
// is taken as a world coordinate.
bool SpinnerArrow() { return ControlPartHit == 0 || ControlPartHit == 2; }

// Id 21 selects object axes and id 20 world axes. The choice is also stored in the saved value of
// the present mode, before RestoreToolState is called.
void ChooseAxes(int id) {
    ObjectAxesMode = static_cast<std::int16_t>(id == 21 ? 1 : 0);
    (TextureMode == 1 ? MoveTextureSavedAxesMode : MoveSavedAxesMode) = ObjectAxesMode;
    RestoreToolState();
    UpdateMoveToolButtons();
    // In texture mode the selection box and views are left as they are.
    if (TextureMode == 1) return;
    UpdateSelectionBox();
    OffsetSelectionBox();
    ShowSelectionCoordinates(3);
    RedrawPlaneViewports();
}

void ChooseKinematics(int id) {
    // Id 13 gives mode 1, forward kinematics, and id 14 gives mode 2, inverse kinematics.
    const int mode = id - 12;
    if (KinematicsMode == mode) return;
    const int old = KinematicsMode;
    KinematicsMode = static_cast<std::int16_t>(mode);
    bool fullRedraw = false;
    // The current object is checked only when inverse kinematics is being left; a change there
    // calls for a full redraw instead of the plane views alone.
    if (old == 2 && CurrentObjectMoved()) {
        fullRedraw = true;
        SetAllViewportsDirty(true);
    }
    // Kinematics starts without an axis lock and with world axes, so both are reset and their
    // buttons switched to match.
    if (AxisLockMode != 0) {
        AxisLockMode = 0;
        SwitchOn(40);
    }
    if (ObjectAxesMode != 0) {
        ObjectAxesMode = 0;
        SwitchOn(20);
        // With a sub-selection level active this refresh is skipped, because the level is cleared
        // below and UpdateMoveTool runs then.
        if (SelectionLevel == 0) {
            UpdateMoveToolButtons();
            UpdateSelectionBox();
            OffsetSelectionBox();
            ShowSelectionCoordinates(3);
        }
    }
    MoveSavedAxesMode = ObjectAxesMode;
    MoveSavedWorldLock = AxisLockMode;
    if (ObjectAxisEdit == 1) ShowAxisEditCaptions(false);
    ObjectAxisEdit = 0;
    if (SelectionLevel != 0 || fullRedraw) {
        // Sub-selections are cleared while SelectionLevel still names their level, and only then
        // does the level go to 0.
        if (SelectionLevel != 0) ClearSubSelections(true);
        SelectionLevel = 0;
        ToolStateDirty = 255;
        UpdateMoveTool();
        RedrawEverything();
    } else {
        RedrawPlaneViewports();
    }
    // Object axes cannot be chosen during kinematics. SetMoveSelectionLevel enables the control
    // again when it ends the mode.
    const int slot = PanelSlot(21);
    if (slot > 0) EnableControl(slot, false);
}

void ChooseLock(int id) {
    // Three id ranges map to lock numbers: 40..42 and 50..52 both give 0..2, and 44..46 give 3..5.
    // For example, id 45 gives 45 - 41 = 4.
    const int lock = id >= 50 ? id - 50 : id >= 44 ? id - 41 : id - 40;
    AxisLockMode = static_cast<std::int16_t>(lock);
    if (id >= 50) {
        if (MoveToolKind == 1)
            ViewSavedLock = AxisLockMode;
        else
            (TextureMode == 1 ? MoveTextureSavedWorldLock : MoveSavedWorldLock) = AxisLockMode;
    } else {
        (TextureMode == 1 ? MoveTextureSavedObjectLock : MoveSavedObjectLock) = AxisLockMode;
    }
}

void ChooseReferencePoint(int id) {
    // Ids 32..39 give points 0..7, and id 43, which lies outside that run, gives point 8.
    BoxReferencePoint = static_cast<std::int16_t>(id == 43 ? 8 : id - 32);
    OffsetSelectionBox();
    RedrawPlaneViewports();
    ShowSelectionCoordinates(3);
}

// ---- typed values ------------------------------------------------------------------------

void TypedViewCentre(int axis, double value) {
    const double centre[3] = {ViewPanX, ViewPanY, ViewPanZ};
    // The offset still pending counts as part of the present centre. With a centre of 10, 2
    // pending and 15 typed, the difference passed on is 3.
    AddViewCenterOffset(axis, Clamped(value) - (centre[axis] + Pending(axis)));
    PendingPreviewUpdate = 255;
    if (ShowAsBox == 1) BoxesWhilePanning = 255;
    InteractiveRedraw = 255;
    ViewPanX += MoveDeltaX;
    ViewPanY += MoveDeltaY;
    ViewPanZ += MoveDeltaZ;
    // The offset is now part of the pan values; leaving it pending would count it twice.
    ClearPendingOffset();
    MarkAndRedrawPlaneViewports();
    InteractiveRedraw = 0;
    BoxesWhilePanning = 0;
}

void TypedTextureOrigin(int axis, double value) {
    const int c = CurrentOf();
    if (!TextureFrameExists(c)) return;
    const int l = TextureLayerIndex;
    const double origin = TextureLayerFrames(l, c, 0, axis);
    // A world coordinate replaces the pending offset on its axis, so typing the same value twice
    // does not add up.
    if (ObjectAxesMode == 0 || !SpinnerArrow()) {
        Pending(axis) = value - origin;
    } else {
        const double d = Clamped(value) - origin;
        const double sign = d > 0 ? 1 : d < 0 ? -1 : 0;
        // Only the sign of the change is used: each arrow press adds or subtracts one direction
        // vector of the layer frame, taken from row axis + 1, whatever the size of the value.
        for (int a = 0; a < 3; ++a) Pending(a) += TextureLayerFrames(l, c, axis + 1, a) * sign;
    }
    // Keeps the origin within WorldLimit of the object's base centre on every axis. With a limit
    // of 100, a base of 20, an origin of 30 and 95 pending, the distance would be 105, so the
    // offset becomes 20 + 100 - 30 = 90.
    for (int a = 0; a < 3; ++a) {
        const double o = TextureLayerFrames(l, c, 0, a), base = ObjectBaseCenter(c, a);
        if (o + Pending(a) - base > WorldLimit) Pending(a) = base + WorldLimit - o;
        if (o + Pending(a) - base < -WorldLimit) Pending(a) = base - WorldLimit - o;
    }
    PendingPreviewUpdate = 255;
    RedrawPlaneViewports();
    ShowSelectionCoordinates(3);
}

void TypedAxisFrame(int id, int axis, double value) {
    const int c = CurrentOf();
    if (c == 0) return;
    // MoveObjectAxes takes a whole point, so the two coordinates that were not typed are filled
    // from the present frame centre.
    double p[3] = {ObjectFrame(c, 6, 0), ObjectFrame(c, 6, 1), ObjectFrame(c, 6, 2)};
    p[axis] = Clamped(value);
    MoveObjectAxes(0, id, p[0], p[1], p[2]);
    // A refusal is consumed here by resetting the flag, so it does not carry over to the next
    // command; only an accepted move asks for a preview update.
    if (DragRefused)
        DragRefused = 0;
    else
        PendingPreviewUpdate = 255;
}

void TypedSelection(int axis, double value) {
    double r[3];
    SelectionReferencePoint(r[0], r[1], r[2]);
    // The typed value is an absolute position of the box's reference point, so the move is the
    // difference from where that point stands now.
    const double d = Clamped(value) - r[axis];
    const int c = CurrentOf();
    if (c != 0 && ObjectAxesMode == 1 && SpinnerArrow()) {
        // The direction runs from the frame centre, point 6, to axis end 2 * axis. The offset is
        // subtracted, so a positive difference moves away from that end.
        double dir[3], len = 0;
        for (int a = 0; a < 3; ++a) {
            dir[a] = ObjectFrame(c, 2 * axis, a) - ObjectFrame(c, 6, a);
            len += dir[a] * dir[a];
        }
        len = std::sqrt(len);
        // A zero-length axis has no direction and adds nothing, which also avoids dividing by
        // zero.
        for (int a = 0; a < 3; ++a)
            if (len > 0) Pending(a) -= dir[a] / len * d;
    } else {
        Pending(axis) += d;
    }
    // A slanted move can change all three coordinates, so every axis is limited. With a limit of
    // 100, a box maximum of 98 and 5 pending, the offset is cut to 2.
    for (int a = 0; a < 3; ++a) {
        if (SelectionBoxMax[a] + Pending(a) > WorldLimit) Pending(a) = WorldLimit - SelectionBoxMax[a];
        if (SelectionBoxMin[a] + Pending(a) < -WorldLimit) Pending(a) = -WorldLimit - SelectionBoxMin[a];
    }
    PendingPreviewUpdate = 255;
    MoveSelection();
    if (ShowAsBox) {
        RedrawPlaneViewports();
    } else {
        InteractiveRedraw = 255;
        RedrawEverything();
        InteractiveRedraw = 0;
    }
}

void TypedValue(int id) {
    // Id 23 is x, 25 is y and 31 is z.
    const int axis = id == 23 ? 0 : id == 25 ? 1 : 2;
    const double value = FieldValue;
    // The view tool is tested first because its centre can be typed without a selection. Texture
    // mode comes before axis editing, so it wins when both are set.
    if (MoveToolKind == 1) {
        TypedViewCentre(axis, value);
    } else if (SelectionExists == 0) {
        ShowSelectionCoordinates(3);
    } else if (TextureMode == 1) {
        TypedTextureOrigin(axis, value);
    } else if (ObjectAxisEdit == 1) {
        TypedAxisFrame(id, axis, value);
    } else {
        TypedSelection(axis, value);
    }
}

// ---- the centre button -------------------------------------------------------------------

void CentreButton() {
    if (SelectionExists != 1) return;
    const int c = CurrentOf();
    if (MoveToolKind == 1) {
        ApplyMoveToSelectionBox();
        ShowViewCenterCoordinates(3);
        MarkAndRedrawPlaneViewports();
        PushUndoStep(CommonTextLine(3));
    } else if (TextureMode == 1) {
        if (!TextureFrameExists(c)) return;
        for (int a = 0; a < 3; ++a) TextureLayerFrames(TextureLayerIndex, c, 0, a) = ObjectBaseCenter(c, a);
        ShowSelectionCoordinates(3);
        RedrawPlaneViewports();
        PushUndoStep(CommonTextLine(5));
    } else if (ObjectAxisEdit == 1) {
        if (c == 0) return;
        MoveObjectAxes(0, 27, ObjectCenter(c, 0), ObjectCenter(c, 1), ObjectCenter(c, 2));
        // A refused move changes nothing that should be undone, so it leaves before the undo step
        // is pushed.
        if (DragRefused) {
            DragRefused = 0;
            return;
        }
        PushUndoStep(CommonTextLine(12));
        // When a viewport is already marked dirty, the plane views are not redrawn here.
        if (!AnyViewportDirty()) RedrawPlaneViewports();
    } else {
        ApplyMoveToSelectionBox();
        OffsetSelectionBox();
        ShowSelectionCoordinates(3);
        RedrawEverything();
        PushUndoStep(CommonTextLine(4));
    }
}

// ---- frame commands ----------------------------------------------------------------------

void ToModelling() { ReturnToModelling(UpdateMoveTool); }

void ToAnimation() {
    // At a frame above 0 with no reloaded scene, the tool is already in animation and only the two
    // reload flags are cleared.
    if (CurrentFrame == 0 || SceneReloaded) {
        // After a reload the frame command is skipped, and so is the undo step at the end; the
        // tool state is still brought into line.
        if (!SceneReloaded) RunFrameCommand(1196);
        if (MoveToolKind == 2) {
            if (TextureMode == 1) {
                SwitchOn(1);
                // Neither this call nor the level change below redraws, since one full redraw
                // follows for both.
                LeaveTextureMode(false);
            }
            if (SelectionLevel != 0 || ObjectAxisEdit == 1) {
                SwitchOn(7);
                SetMoveSelectionLevel(7, false);
            }
        } else {
            // With another tool kind the flags are reset directly, without touching the move
            // panel's controls.
            TextureMode = 0;
            ViewToolSavedTextureMode = 0;
            ObjectAxisEdit = 0;
            if (SelectionLevel != 0) {
                SelectionLevel = 0;
                ClearSubSelections(false);
            }
        }
        SetAllViewportsDirty(true);
        ToolStateDirty = 255;
        UpdateMoveTool();
        RedrawAllViewports();
        if (!SceneReloaded) PushUndoStep(CommonTextLine(72));
    }
    SceneReloaded = 0;
    SceneReloadedTool = 0;
}

void ChooseTextureLayers() {
    if (TextureMode == 1) return;
    bool fullRedraw = false;
    // Only inverse kinematics is ended here, and its change of current object decides whether
    // entering texture mode needs a full redraw.
    if (KinematicsMode == 2) {
        KinematicsMode = 0;
        if (CurrentObjectMoved()) {
            SetAllViewportsDirty(true);
            fullRedraw = true;
        }
    }
    EnterTextureMode(fullRedraw);
}

}  // namespace

// Ids 1100..1150 go to RunFrameCommand as a block; 1195 and 1196 lie outside it and have handlers
// of their own. An unknown id does nothing.
void HandleMoveToolCommand(int id) {
    if (id >= 1100 && id <= 1150) {
        RunFrameCommand(id);
        return;
    }
    switch (id) {
        case 1:
            if (TextureMode == 1) LeaveTextureMode(true);
            break;
        case 2:
            ChooseTextureLayers();
            break;
        case 4:
        case 7:
        case 8:
        case 18:
            SetMoveSelectionLevel(id, true);
            break;
        case 13:
        case 14:
            ChooseKinematics(id);
            break;
        case 16:
            DropSelection();
            break;
        case 20:
        case 21:
            ChooseAxes(id);
            break;
        case 23:
        case 25:
        case 31:
            TypedValue(id);
            break;
        case 27:
            CentreButton();
            break;
        case 32:
        case 33:
        case 34:
        case 35:
        case 36:
        case 37:
        case 38:
        case 39:
        case 43:
            ChooseReferencePoint(id);
            break;
        case 40:
        case 41:
        case 42:
        case 44:
        case 45:
        case 46:
        case 50:
        case 51:
        case 52:
            ChooseLock(id);
            break;
        case 54:
        case 55:
            // Ids 54 and 55 store 0 and 1; the pair 57 and 58 below works the same way.
            MoveParentsAlone = static_cast<std::int16_t>(id - 54);
            break;
        case 57:
        case 58:
            MoveRelativeOn = static_cast<std::int16_t>(id - 57);
            break;
        case 111:
            ToolLoopEvent = 0;
            break;
        case 1195:
            ToModelling();
            break;
        case 1196:
            ToAnimation();
            break;
        default:
            break;
    }
}

void SetMoveSelectionLevel(int id, bool redraw) {
    struct Target {
        int id, level, axisEdit;
    };
    // Each row holds a control id, its selection level and whether axes are edited. Ids 7 and 18
    // share level 0 and differ only in axis editing.
    static constexpr Target targets[] = {{7, 0, 0}, {4, 2, 0}, {8, 1, 0}, {18, 0, 1}};
    const Target* t = nullptr;
    for (const Target& row : targets)
        if (row.id == id) t = &row;
    if (!t) return;
    // The same level is still worth applying while kinematics is on, because choosing it is what
    // ends that mode.
    if (KinematicsMode == 0 && SelectionLevel == t->level && ObjectAxisEdit == t->axisEdit) return;
    const int old = KinematicsMode;
    KinematicsMode = 0;
    if (old == 2 && CurrentObjectMoved()) SetAllViewportsDirty(true);
    const int slot21 = PanelSlot(21);
    if (slot21 > 0 && !ControlEnabled[static_cast<std::size_t>(slot21)]) EnableControl(slot21, true);
    // Runs before the new level is stored, so that the old level's sub-selection is the one being
    // cleared.
    if (SelectionLevel != 0) ClearSubSelections(true);
    const bool wasAxisEdit = ObjectAxisEdit == 1;
    SelectionLevel = static_cast<std::int16_t>(t->level);
    ObjectAxisEdit = static_cast<std::int16_t>(t->axisEdit);
    if (wasAxisEdit != (ObjectAxisEdit == 1)) ShowAxisEditCaptions(ObjectAxisEdit == 1);
    ToolStateDirty = 255;
    // Without redraw the caller must update the tool and the views itself, as ToAnimation does;
    // ToolStateDirty is already set for that.
    if (!redraw) return;
    MarkNormalsViewportsDirty();
    UpdateMoveTool();
    if (AnyViewportDirty()) RedrawAllViewports();
}

// The move controls are removed before the texture controls are built, and the mode is switched
// before RestoreToolState is called. LeaveTextureMode goes through the same sequence in the other
// direction.
void EnterTextureMode(bool fullRedraw) {
    BuildMoveToolControls(0);
    TextureMode = 1;
    RestoreToolState();
    BuildTextureLayerControls(1);
    FillTextureLayerCombo(d2h10Combo);
    PrepareTextureLayerEdit(-1);
    UpdateMoveToolButtons();
    bool cleared = false;
    if (SelectionExists == 1 && HasSubSelection == 1) {
        // Sub-selections do not survive into texture mode, and clearing them changes what the
        // views show, hence the full redraw below.
        ClearSubSelections(true);
        cleared = true;
    }
    if (fullRedraw || cleared)
        RedrawEverything();
    else
        RedrawPlaneViewports();
    ShowSelectionCoordinates(3);
}

void LeaveTextureMode(bool refresh) {
    BuildTextureLayerControls(0);
    TextureMode = 0;
    RestoreToolState();
    BuildMoveToolControls(1);
    // Without refresh the controls and the mode are already switched back; only the box, the views
    // and the buttons are left to the caller.
    if (!refresh) return;
    UpdateSelectionBox();
    OffsetSelectionBox();
    RedrawPlaneViewports();
    ShowSelectionCoordinates(3);
    UpdateMoveToolButtons();
}

// Outside texture mode the view tool redraws even with nothing pending, while the selection moves
// only for a nonzero offset. In texture mode the offset is added to the layer origin.
void ApplyPendingOffset() {
    const bool pending = MoveDeltaX != 0 || MoveDeltaY != 0 || MoveDeltaZ != 0;
    if (TextureMode == 0 || MoveToolKind == 1) {
        if (MoveToolKind == 1) {
            MarkAndRedrawPlaneViewports();
        } else if (pending) {
            MoveSelection();
            RedrawEverything();
        }
        return;
    }
    const int c = CurrentOf();
    if (pending && TextureFrameExists(c)) {
        TextureLayerFrames(TextureLayerIndex, c, 0, 0) += MoveDeltaX;
        TextureLayerFrames(TextureLayerIndex, c, 0, 1) += MoveDeltaY;
        TextureLayerFrames(TextureLayerIndex, c, 0, 2) += MoveDeltaZ;
    }
    // Cleared even if no texture frame could take it, so the offset cannot reach a layer or object
    // chosen later.
    ClearPendingOffset();
}

void DropSelectionCombo_Click() {
    if (DropSelectionCombo) DropSelectionIndex = plat::GetListIndex(DropSelectionCombo);
}

void d2h10Combo_Click() {
    const int index = d2h10Combo ? plat::GetListIndex(d2h10Combo) : -1;
    // Choosing nothing, or the layer already shown, leaves a pending offset untouched.
    if (index < 0 || index == TextureLayerIndex) return;
    TextureLayerIndex = static_cast<std::int16_t>(index);
    if (ActiveViewportWindow) plat::SetFocus(ActiveViewportWindow);
    // The pending offset was meant for the previous layer and must not be added to the new one.
    ClearPendingOffset();
    PrepareTextureLayerEdit(-1);
    ShowSelectionCoordinates(3);
    UpdateMoveToolButtons();
    RedrawPlaneViewports();
}
