// The rotate tool's commands: options, typed centre and angles, apply and align, the key angle
// at an animation frame, the level and face switches and the frame commands.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "animation/frame_navigation.h"
#include "animation/track_services.h"
#include "desk/viewport_mouse.h"
#include "model/frame.h"
#include "model/key_tables.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "project/undo_stack.h"
#include "tools/move_panel.h"
#include "tools/rotate_drag.h"
#include "tools/rotate_panel.h"
#include "tools/rotate_tool.h"
#include "tools/rotation_apply.h"
#include "tools/scale_texture.h"  // ClampTextureLayerIndex
#include "tools/selection_box.h"
#include "tools/tool_center_fields.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_loop.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/buttons.h"
#include "ui/common_text.h"
#include "ui/control_tables.h"
#include "ui/draw_pointer.h"
#include "ui/fields.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/vector_angles.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;
constexpr double FullTurn = 6.283185307179586;
// In degrees, a little under 278 full turns either way.
constexpr double KeyAngleLimit = 99999.99;
// Undo step names.
constexpr int ObjectsTurnedText = 13, LayerTurnedText = 14, AxesTurnedText = 15, ToAnimationText = 72,
              KeyReversedText = 74;
// Tracks for the key room of a turn: rotation, and position too at frame 0.
constexpr std::int32_t RotationTrack = 2, PositionAndRotationTracks = 3;

// Gives 0 when the group has no current object or the table is still empty; callers must test for
// it before using it as an object number.
int CurrentOfGroup() { return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }

// An id outside the table gives 0, and the helpers below do nothing for slot 0, so a command may
// run while its control is not on the panel.
int Slot(int id) { return id >= 0 && id < static_cast<int>(RotatePanelSlot.size()) ? RotatePanelSlot[id] : 0; }

std::string Decimals(double v, int places) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    std::string s = text;
    // Rounding can leave a bare minus sign: -0.04 with one place prints as "-0.0" and becomes
    // "0.0". "-0.5" holds another digit and keeps its sign.
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

void ShowField(int id, const std::string& text) {
    if (const int slot = Slot(id); slot > 0) SetFieldText(slot, text);
}

void PressOption(int id) {
    if (const int slot = Slot(id); slot > 0) SetOptionButton(slot, 1);
}

void RedrawEverything() {
    SetAllViewportsDirty(true);
    RedrawAllViewports();
}

// The choice is stored in the saved value of the current mode before RestoreToolState runs, so
// texture and object mode each keep their own axes.
void ChooseAxes(int id) {
    ObjectAxesMode = static_cast<std::int16_t>(id == 13 ? 1 : 0);
    if (TextureMode == 1) {
        RotateTextureSavedAxesMode = ObjectAxesMode;
        RestoreToolState();
        UpdateRotateToolButtons();
        return;
    }
    RotateSavedAxesMode = ObjectAxesMode;
    RestoreToolState();
    UpdateSelectionBox();
    UpdateRotateToolButtons();
    ShowToolCenterFields();
    RedrawPlaneViewports();
}

void TypedCentre(int id) {
    if (SelectionExists != 1) {
        ShowField(id, "0.0");
        return;
    }
    // With own axes and a current object a typed centre is ignored.
    if (ObjectAxesMode == 1 && CurrentOfGroup() != 0) return;
    const double v = std::clamp<double>(FieldValue, -WorldLimit, WorldLimit);
    (id == 18 ? ToolCenterX : id == 20 ? ToolCenterY : ToolCenterZ) = v;
    // Shows the clamped value, so an entry beyond WorldLimit is corrected in the field as well.
    ShowField(id, Decimals(v, 1));
    RedrawPlaneViewports();
}

// Stores the angle and turns nothing; the turn comes with command 63. The field shows the wrapped
// value.
void TypedAngle(int id) {
    double& angle = id == 31 ? RotateAngleX : id == 34 ? RotateAngleY : RotateAngleZ;
    angle = WrapAngleDegrees(FieldValue);
    ShowField(id, Decimals(angle, 2));
}

// Here the lock is the number of the axis, 0 for X, 1 for Y, 2 for Z. It goes into the live lock
// and into the saved one of the current mode, kept apart from the world lock.
void ChooseObjectLock(int lock) {
    AxisLockMode = static_cast<std::int16_t>(lock);
    (TextureMode == 1 ? RotateTextureSavedObjectLock : RotateAxisChoice) = AxisLockMode;
    RedrawPlaneViewports();
}

// For world axes 0 lets both mouse directions turn, 1 the horizontal one, 2 the vertical one, and
// 3 turns about the axis across the view.
void ChooseWorldLock(int lock) {
    AxisLockMode = static_cast<std::int16_t>(lock);
    (TextureMode == 1 ? RotateTextureSavedWorldLock : RotateSavedWorldLock) = AxisLockMode;
}

void ChooseCentreKind(int id) {
    OwnCenters = static_cast<std::int16_t>(id == 47 ? 1 : 0);
    UpdateRotateToolButtons();
    ShowToolCenterFields();
    RedrawPlaneViewports();
}

// The key angle as typed or stepped: the turn follows at once, its undo step at the release.
void TypedKeyAngle() {
    FieldValue = std::clamp(FieldValue, -KeyAngleLimit, KeyAngleLimit);
    InteractiveRedraw = 255;
    // InteractiveRedraw is set just for this call, which turns the object through ApplyRotation,
    // and must be back at 0 for ordinary redraws.
    SetRotationKeyAngle(FieldValue);
    InteractiveRedraw = 0;
    ShowRotationKeyTurns();
    PendingPreviewUpdate = 255;
}

void ReverseKey() {
    ReverseRotationKeyTurn();
    ShowRotationKeyTurns();
    PushUndoStep(CommonTextLine(KeyReversedText));
}

// Axis editing turns only the current object's frame, in its own axes.
bool AxisEditReady() { return ObjectAxesMode == 1 && CurrentOfGroup() != 0; }

void RecordAxisTurn() {
    // TurnObjectAxes sets this flag when it refuses the turn. Nothing has moved then, so no undo
    // step is stored, and the flag is used up.
    if (AxisMoveRefused) {
        AxisMoveRefused = false;
        return;
    }
    PushUndoStep(CommonTextLine(AxesTurnedText));
}

void ApplyButton() {
    if (TextureMode == 1 || ObjectAxisEdit == 0) {
        ApplyTypedRotation();
        if (TextureMode == 1) {
            PushUndoStep(CommonTextLine(LayerTurnedText));
            return;
        }
        if (ShowAsBox == 1) RedrawEverything();
        ShowRotationKeyTurns();
        PushUndoStep(CommonTextLine(ObjectsTurnedText));
        return;
    }
    // Axis editing with all three angles at 0 ends here, without an empty undo step.
    if (!AxisEditReady() || (RotateAngleX == 0 && RotateAngleY == 0 && RotateAngleZ == 0)) return;
    // 63 turns the axes by the typed angles, 60 in AlignButton aligns them.
    TurnObjectAxes(63);
    RecordAxisTurn();
}

// False, with message 153 naming it, when a plane object is selected and no points or facets.
bool NoPlaneInTheWay() {
    // At point or facet level a selected plane object does not block the turn.
    if (HasSubSelection != 0 || !FirstSelectedPlane()) return true;
    QueueObjectNameMessage153(ObjectName[static_cast<std::size_t>(SelectedPlaneObject)], 1);
    return false;
}

void AlignButton() {
    if (TextureMode == 1) {
        AlignToWorldAxes();
        PushUndoStep(CommonTextLine(LayerTurnedText));
        return;
    }
    if (ObjectAxisEdit != 0) {
        if (!AxisEditReady()) return;
        TurnObjectAxes(60);
        RecordAxisTurn();
        return;
    }
    // Key room is secured before anything turns; without it, or with a plane selected, the objects
    // stay as they are and no undo step is stored.
    EnsureKeyRoomForSelection(RotationTrack, false);
    if (!KeyCapacityOk || !NoPlaneInTheWay()) return;
    AlignToWorldAxes();
    PushUndoStep(CommonTextLine(ObjectsTurnedText));
}

// Entering animation (or a scene read anew) brings the tool to objects, object level and own
// centres.
void ToAnimation() {
    // At a later frame, with no scene read anew, there is nothing to convert and just the two
    // reload flags are cleared.
    if (CurrentFrame == 0 || SceneReloaded) {
        if (!SceneReloaded) RunFrameCommand(1196);
        if (TextureMode == 1) {
            if (ObjectsModeButton > 0) SetOptionButton(ObjectsModeButton, 1);
            // The switches here and below run without refresh, since UpdateRotateTool and the
            // redraw at the end bring the panel and the views up to date once for all changes.
            SwitchRotateToObjects(false);
        }
        if (SelectionLevel != 0 || ObjectAxisEdit != 0) {
            PressOption(7);
            SetRotateSelectionLevel(7, false);
        }
        OwnCenters = 1;
        PressOption(47);
        SetAllViewportsDirty(true);
        ToolStateDirty = 255;
        UpdateRotateTool();
        RedrawAllViewports();
        // A scene read anew is no action of the user, so it gets neither the frame command above
        // nor an undo step.
        if (!SceneReloaded) PushUndoStep(CommonTextLine(ToAnimationText));
    }
    SceneReloaded = 0;
    SceneReloadedTool = 0;
}

// Shared test of both key angle routines: a frame after 0, a current object and a key chosen. A
// negative RotationKeyIndex means no key, while 0 is a valid one.
bool KeyEditable() { return CurrentFrame > 0 && CurrentOfGroup() != 0 && RotationKeyIndex >= 0; }

}  // namespace

// Each id is one control of the panel; 1100 to 1150 go on to the frame commands and unknown ids
// are ignored. The commands for typed values read FieldValue, which must be filled before the
// call.
void RunRotateToolCommand(int id) {
    if (id >= 1100 && id <= 1150) {
        RunFrameCommand(id);
        return;
    }
    switch (id) {
        case 1:
            // Pressing the mode that is already active does nothing, so its controls are not built
            // twice.
            if (TextureMode == 1) SwitchRotateToObjects(true);
            break;
        case 2:
            if (TextureMode == 0) SwitchRotateToTexture();
            break;
        case 4:
        case 7:
        case 8:
        case 17:
            SetRotateSelectionLevel(id, true);
            break;
        case 12:
        case 13:
            ChooseAxes(id);
            break;
        case 18:
        case 20:
        case 22:
            TypedCentre(id);
            break;
        case 31:
        case 34:
        case 37:
            TypedAngle(id);
            break;
        case 40:
        case 41:
        case 42:
            ChooseObjectLock(id - 40);
            break;
        case 43:
            ChooseWorldLock(3);
            break;
        case 50:
        case 51:
        case 52:
            ChooseWorldLock(id - 50);
            break;
        case 46:
        case 47:
            ChooseCentreKind(id);
            break;
        case 54:
            TypedKeyAngle();
            break;
        case 55:
            ReverseKey();
            break;
        case 60:
            AlignButton();
            break;
        case 61:
            ResetRotateAngles();
            break;
        case 63:
            ApplyButton();
            break;
        case 66:
        case 67:
            RotateWithoutChildren = id == 67;
            break;
        case 69:
        case 70:
            RotateRelativeKeys = id == 70;
            break;
        case 101:
            ToolLoopEvent = 0;
            break;
        case 1195:
            ReturnToModelling(UpdateRotateTool);
            break;
        case 1196:
            ToAnimation();
            break;
        default:
            break;
    }
}

void SetRotateSelectionLevel(int id, bool refresh) {
    const bool axisEdit = id == 17;
    const int level = id == 7 || id == 17 ? 0 : id == 4 ? 2 : id == 8 ? 1 : -1;
    if (level < 0) return;
    // Objects (7) and axes (17) are both level 0 and differ by ObjectAxisEdit alone, so both
    // values are compared.
    if (level == SelectionLevel && axisEdit == (ObjectAxisEdit != 0)) return;
    // Leaving the point or facet level drops its selection, also when going from one of them
    // straight to the other.
    if (SelectionLevel != 0) ClearSubSelections(true);
    SelectionLevel = static_cast<std::int16_t>(level);
    ObjectAxisEdit = axisEdit ? 1 : 0;
    // Axis editing works in own axes alone: AxisEditReady and the drag both demand it. The mode is
    // therefore switched here, together with its saved value, the lock and the button.
    if (axisEdit && ObjectAxesMode == 0) {
        ObjectAxesMode = 1;
        RotateSavedAxesMode = 1;
        AxisLockMode = RotateAxisChoice;
        PressOption(13);
    }
    ToolStateDirty = 255;
    if (!refresh) return;
    MarkNormalsViewportsDirty();
    UpdateRotateTool();
    if (AnyViewportDirty()) MarkAndRedrawPlaneViewports();
}

void SwitchRotateToTexture() {
    // The object controls go before the texture controls come, and TextureMode is set before
    // RestoreToolState, which has to work for the new mode.
    BuildRotateObjectControls(0);
    TextureMode = 1;
    RestoreToolState();
    ClampTextureLayerIndex();
    BuildRotateTextureControls(1);
    FillTextureLayerCombo(d6h10Combo);
    PrepareTextureLayerEdit(-1);
    // Points and facets are not turned in texture mode, so their selection is dropped; that shows
    // in all views, while otherwise the plane views are enough.
    if (SelectionExists == 1 && HasSubSelection) {
        ClearSubSelections(true);
        RedrawEverything();
    } else {
        RedrawPlaneViewports();
    }
    UpdateRotateToolButtons();
    ShowRotationAngleFields();
}

void SwitchRotateToObjects(bool refresh) {
    BuildRotateTextureControls(0);
    TextureMode = 0;
    RestoreToolState();
    BuildRotateObjectControls(1);
    if (!refresh) return;
    UpdateSelectionBox();
    UpdateRotateToolButtons();
    ShowToolCenterFields();
    ShowRotationKeyTurns();
    RedrawPlaneViewports();
}

// Returns true when a turn was carried out. ApplyDragRotation takes false on its first step as the
// order to refuse the whole drag.
bool ApplyTypedRotation() {
    if (SelectionExists != 1) return false;
    if (TextureMode == 1) {
        // Makes RotateTextureLayerFrame treat this as the first step of a drag, so in world axes
        // it applies the whole rotation and not the difference from an earlier step.
        DragFirstStep = 255;
        RotateTextureLayerFrame();
        ShowRotationAngleFields();
        RedrawPlaneViewports();
        return true;
    }
    // At frame 0 the turn needs room in the position track too.
    EnsureKeyRoomForSelection(CurrentFrame == 0 ? PositionAndRotationTracks : RotationTrack, false);
    if (!KeyCapacityOk || !NoPlaneInTheWay()) return false;
    ApplyRotation();
    return true;
}

void AlignToWorldAxes() {
    if (SelectionExists != 1) return;
    const std::int16_t axes = ObjectAxesMode;
    SavedObjectAxesMode = ObjectAxesMode;
    // Alignment runs as a turn in own axes whatever the user has chosen. Both switches are put
    // back at the end, so no return may be added in between.
    ObjectAxesMode = 1;
    AlignAxesMode = true;
    if (TextureMode == 1) {
        DragFirstStep = 255;
        RotateTextureLayerFrame();
        RedrawPlaneViewports();
    } else {
        ApplyRotation();
        ShowRotationKeyTurns();
        if (ShowAsBox == 1) RedrawEverything();
    }
    AlignAxesMode = false;
    ObjectAxesMode = axes;
}

void ResetRotateAngles() {
    RotateAngleX = RotateAngleY = RotateAngleZ = 0;
    for (int id : {31, 34, 37}) ShowField(id, "0.00");
}

// Turns the object by the difference between the wanted and the stored angle: with a key at 30
// degrees and 90 typed, it turns 60 about the key's axis. Does nothing when no key can be edited.
void SetRotationKeyAngle(double degrees) {
    if (!KeyEditable()) return;
    const int c = CurrentOfGroup();
    // The key tables count objects from 0, the frame tables from 1.
    const int k = RotationKeyIndex, r = c - 1;
    // The key's axis is kept in the coordinates of the object's reference frame.
    FrameRecord frame;
    for (int a = 0; a < 3; ++a) {
        // Differences of two reference points give directions, so the position of the object drops
        // out.
        frame.e[3 + a] = ObjectReferenceFrame(c, 1, a) - ObjectReferenceFrame(c, 0, a);
        frame.e[9 + a] = ObjectReferenceFrame(c, 5, a) - ObjectReferenceFrame(c, 4, a);
    }
    double x = KeyRotationFrame(k, r, 3, 0), y = KeyRotationFrame(k, r, 3, 1), z = KeyRotationFrame(k, r, 3, 2);
    TransformPointFromFrame(frame, x, y, z);
    const double wanted = degrees * RadiansPerDegree;
    BuildDirectionRotationMatrix(x, y, z, wanted - KeyRotationAngle(k, r), CurrentRotation);
    PivotX = ObjectFrame(c, 6, 0);
    PivotY = ObjectFrame(c, 6, 1);
    PivotZ = ObjectFrame(c, 6, 2);
    // The rows from the object to the end of its subtree, so that its descendants are covered by
    // the turn.
    KeyAxisFirstRow = TreeRowOfObject(c);
    KeyAxisLastRow = LastRowOfSubtree(KeyAxisFirstRow);
    // Cleared before ApplyRotation, which may set it; an old value would make a good turn look
    // undone.
    KeyAxisTurnUndone = false;
    RotationKeyAxisEdited = true;
    ApplyRotation();
    RotationKeyAxisEdited = false;
    if (KeyAxisTurnUndone) {
        KeyAxisTurnUndone = false;  // the turn was taken back at the world limit: the key stays
        return;
    }
    // Stored after the turn, since the step above was worked out from the old angle.
    KeyRotationAngle(k, r) = wanted;
}

// Gives the turn that ends in the same orientation the other way round, keeping the number of full
// turns. In degrees, 90 becomes -270, and 450 (one full turn and 90) becomes 90 - 360 - 360 =
// -630.
double ReversedKeyTurn(double a) {
    if (a > 0) {
        const double c = std::floor(a / FullTurn) * FullTurn;
        return (a - c) - FullTurn - c;
    }
    // The way back: -630 has one full turn and 270 left, so it becomes 360 + (360 - 270) = 450. An
    // angle of 0 also comes here and becomes one full positive turn.
    const double b = std::fabs(a);
    const double c = std::floor(b / FullTurn) * FullTurn;
    return c + (FullTurn - (b - c));
}

void ReverseRotationKeyTurn() {
    if (!KeyEditable()) return;
    double& a = KeyRotationAngle(RotationKeyIndex, CurrentOfGroup() - 1);
    // The object is not turned, because its orientation at the key stays the same; what changes is
    // the way it turns to get there.
    a = ReversedKeyTurn(a);
}
