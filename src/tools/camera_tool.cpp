// The camera tool: its entry, its loop and its command switch.
#include "tools/camera_tool.h"

#include <algorithm>
#include <string>

#include "animation/animation_commands.h"
#include "animation/animation_state.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "model/matrix.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/events.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "render/render_progress.h"
#include "tools/camera_drag.h"
#include "tools/camera_services.h"
#include "tools/tool_choices.h"
#include "tools/tool_loop.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/common_text.h"
#include "ui/control_tables.h"
#include "ui/draw_pointer.h"
#include "ui/fields.h"
#include "ui/language_text.h"
#include "ui/vector_angles.h"
#include "viewport/camera_view.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

// Runs the camera panel: builds it, hands control to the shared tool loop and turns each command
// number into a change of the global camera values. A change of angle, position or focus first
// asks for key room, then names an undo step, alters the camera, sets keys and redraws; when there
// is no room the camera stays as it was. The undo step and the views left dirty wait for
// ReleaseStep, so a held spinner gives one step. The field handlers read what the controls left in
// FieldValue and ControlPartHit.
constexpr int kRotationTrack = 2, kMoveTracks = 3, kPositionTrack = 1, kCameraDataTrack = 8;
constexpr int kLowerArrow = 0, kUpperArrow = 2, kValueBox = 3;

// A number outside the table gives 0, the same as a control that does not exist, so callers need
// just one test, slot > 0.
int Slot(int id) { return id >= 0 && id < static_cast<int>(CameraPanelSlot.size()) ? CameraPanelSlot[id] : 0; }

void ShowField(int id, const std::string& text) {
    if (const int slot = Slot(id); slot > 0) SetFieldText(slot, text);
}

bool ArrowHit() { return ControlPartHit == kLowerArrow || ControlPartHit == kUpperArrow; }

// The change is recorded as one step once no mouse button is down.
void NameStep(int text) {
    // ReleaseStep returns at once while this is 0, so the caption set below would not become an
    // undo step without it.
    PendingPreviewUpdate = 255;
    SetPendingUndoCaption(CommonTextLine(text));
}

// Called before the camera or the undo caption is touched, so a refusal leaves neither half
// changed. The mask adds track bits: 3 is position (1) plus rotation (2).
bool RoomForKeys(int mask) {
    EnsureKeyRoomForHierarchy(CameraObject, mask);
    return KeyCapacityOk != 0;
}

// The redraw of a panel change: with ShowAsBox only the camera views while a spinner or dial
// is held, the others once it is let go.
void RedrawCameraChange() {
    InteractiveRedraw = 255;
    if (ShowAsBox == 1 && ControlPartHit != kValueBox) {
        DrawCameraViewports(0);
        // A visible camera object also shows in the plane views; they are marked here and drawn by
        // ReleaseStep, which keeps a held spinner quick.
        if (CameraObject > 0 && ObjectVisible(ObjectGroup, CameraObject) == 1) SetPlaneViewportsDirty(true);
        RedrawDirtyOnRelease = 255;
    } else {
        RedrawAfterCameraChange();
    }
    InteractiveRedraw = 0;
}

void KeyAndRedraw(int mask) {
    SetCameraKeys(mask);
    RedrawCameraChange();
}

double& AngleOf(int axis) { return axis == 0 ? CameraAngleX : axis == 1 ? CameraAngleY : CameraAngleZ; }

double& PositionOf(int axis) { return axis == 0 ? CameraPositionX : axis == 1 ? CameraPositionY : CameraPositionZ; }

// The camera's rotation about axis 1 by -X, axis 2 by -Y, axis 3 by +Z.
void RebuildCameraRotation(int axis) {
    const double sign = axis == 2 ? 1 : -1;
    Matrix3& m = axis == 0 ? CameraRotationX : axis == 1 ? CameraRotationY : CameraRotationZ;
    // Axes count from 0 here and from 1 in the matrix builder: 90 degrees on axis 0 goes in as
    // axis 1 with -pi/2.
    BuildAxisRotationMatrix(static_cast<std::int16_t>(axis + 1), sign * AngleOf(axis) * DegreesToRadians, m);
}

void ChangeAngle(int axis) {
    const double a = WrapAngleDegrees(FieldValue);
    if (a != AngleOf(axis)) {
        if (RoomForKeys(kRotationTrack)) {
            NameStep(16 + axis);
            AngleOf(axis) = a;
            // One matrix is enough, as the other two angles have not changed.
            RebuildCameraRotation(axis);
            SetCameraFrameFromAngles();
            KeyCaptureOptions = 0;
            KeyAndRedraw(kRotationTrack);
        }
    } else if (ControlPartHit != kValueBox) {
        // An unchanged angle from a dial or arrow needs nothing. A typed one still has its field
        // rewritten: with the angle at 10, an entry of 370 wraps to 10 and the text must follow.
        return;
    }
    ShowCameraAngle(axis);
}

void ChangeStep() {
    double step = WrapAngleDegrees(FieldValue);
    // A step of 0 would make the arrows do nothing, so it is passed over: the lower arrow goes on
    // to -1, the upper arrow or a typed 0 gives 1.
    if (step == 0) step = ControlPartHit == kLowerArrow ? -1 : 1;
    FocalWheelStep = step;
    ShowField(14, CameraPanelNumber(step));
    // The angle and focus spinners take the step from their control records; the position fields
    // are not listed because ChangePosition reads FocalWheelStep itself.
    for (int id : {5, 8, 11, 35})
        if (const int slot = Slot(id); slot > 0) ControlDetailTable[static_cast<std::size_t>(slot)].Step = step;
}

void ChangePosition(int axis) {
    // Moves along axes 0 and 1 may key rotation as well as position, so room for both is reserved
    // before the drag kind is looked at.
    const int mask = axis == 2 ? kPositionTrack : kMoveTracks;
    if (RoomForKeys(mask)) {
        NameStep(19);
        if (ArrowHit()) {
            // With a step of 5, the lower arrow of axis 1 calls MoveCamera(0, -5, 0). An arrow is
            // a relative move, whereas a typed value replaces the coordinate.
            const double d = ControlPartHit == kUpperArrow ? FocalWheelStep : -FocalWheelStep;
            MoveCamera(axis == 0 ? d : 0, axis == 1 ? d : 0, axis == 2 ? d : 0);
        } else if (ControlPartHit == kValueBox) {
            PositionOf(axis) = std::clamp<double>(FieldValue, -WorldLimit, WorldLimit);
        }
        // Rotation is keyed too just for an arrow move along axis 0 or 1 in drag kind 2; a typed
        // coordinate keys position alone.
        KeyTrackMask = axis != 2 && CameraDragMode == 2 && ArrowHit() ? kMoveTracks : kPositionTrack;
        MoveCameraToPoint();
        RedrawCameraChange();
    }
    // Outside the test, so that a refused or clamped entry is replaced by the real position.
    RefreshCameraPosition();
}

void ChangeFocus() {
    if (RoomForKeys(kCameraDataTrack)) {
        NameStep(20);
        // An entry of 0.2 becomes 1 and one of 9000 becomes 5000; the field is rewritten below
        // with the value kept.
        CameraFocus = std::clamp(FieldValue, 1.0, 5000.0);
        KeyAndRedraw(kCameraDataTrack);
    }
    ShowField(35, CameraPanelNumber(CameraFocus, 0));
}

void AimAtSelection() {
    double x, y, z;
    // The centre is asked for first, so without one no key room is requested and no step is named.
    if (!SelectionCenter(x, y, z) || !RoomForKeys(kRotationTrack)) return;
    NameStep(21);
    AimCameraAt(x, y, z);
    SetCameraFrameFromAngles();
    KeyCaptureOptions = 0;
    SetCameraKeys(kRotationTrack);
    RedrawAfterCameraChange();
}

void MoveToSelection() {
    double x, y, z;
    if (!SelectionCenter(x, y, z) || !RoomForKeys(kPositionTrack)) return;
    NameStep(22);
    CameraPositionX = x, CameraPositionY = y, CameraPositionZ = z;
    KeyTrackMask = kPositionTrack;
    MoveCameraToPoint();
    RedrawAfterCameraChange();
    RefreshCameraPosition();
}

void RefreshAll() {
    SetAllViewportsDirty(true);
    ToolStateDirty = 255;
    UpdateOrbitButtons();
    RedrawAllViewports();
}

void ToModelling() {
    // Frame 0 is the modelling state, so there is nothing to leave and no undo step to add.
    if (CurrentFrame == 0) return;
    RunFrameCommand(1195);
    RefreshAll();
    PushUndoStep(CommonTextLine(71));
}

void ToAnimation() {
    // After a scene reload the modes are still reset and the views redrawn, but the frame command
    // and the undo step are left out.
    if (CurrentFrame == 0 || SceneReloaded) {
        if (!SceneReloaded) RunFrameCommand(1196);
        TextureMode = 0;
        ObjectAxisEdit = 0;
        if (SelectionLevel != 0) {
            SelectionLevel = 0;
            ClearSubSelections(false);
        }
        RefreshAll();
        if (!SceneReloaded) PushUndoStep(CommonTextLine(72));
    }
    SceneReloaded = 0;
    SceneReloadedTool = 0;
}

// Once no mouse button is down: the step a panel change named, and the views that waited.
void ReleaseStep() {
    // While a button is down the flag stays set, so a later call finds the work still waiting.
    if (!PendingPreviewUpdate || plat::MouseButtons() != 0) return;
    PendingPreviewUpdate = 0;
    if (UndoCaptionPending) {
        UndoCaptionPending = 0;
        PushUndoStep(UndoCaption);
    }
    if (RedrawDirtyOnRelease) {
        for (int s = 1; s <= ViewportCount; ++s)
            if (ViewportDirty[static_cast<std::size_t>(s)])
                RedrawViewport(ViewportRecordTable[static_cast<std::size_t>(s)].Window);
        RedrawDirtyOnRelease = 0;
    }
}

}  // namespace

void RunCameraToolCommand(int command) {
    CancelMark.clear();
    // 1195 and 1196 lie outside this range and reach the switch, because they need the extra work
    // of ToModelling and ToAnimation.
    if (command >= 1100 && command <= 1150) {
        RunFrameCommand(command);
        return;
    }
    switch (command) {
        case 1:
        case 5:
            ChangeAngle(0);
            break;
        case 2:
        case 8:
            ChangeAngle(1);
            break;
        case 4:
        case 11:
            ChangeAngle(2);
            break;
        case 14:
            ChangeStep();
            break;
        case 18:
            ChangePosition(0);
            break;
        case 21:
            ChangePosition(1);
            break;
        case 24:
            ChangePosition(2);
            break;
        case 27:
        case 28:
        case 29:
            // Commands 27, 28 and 29 give drag kinds 0, 1 and 2; ChangePosition tests for 2.
            CameraDragMode = static_cast<std::int16_t>(command - 27);
            break;
        case 35:
            ChangeFocus();
            break;
        case 38:
            AimAtSelection();
            break;
        case 39:
            MoveToSelection();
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

void RunCameraToolLoop() {
    ToolLoopSpec spec;
    spec.helpTopic = 46;
    spec.endCommand = 111;
    spec.dragGate = false;  // the controls are polled while a drag runs too
    spec.plusMinus = false;
    spec.firstTurn = UpdateOrbitButtons;
    spec.release = ReleaseStep;
    spec.refresh = UpdateOrbitButtons;
    spec.handler = RunCameraToolCommand;
    RunToolLoop(spec);
}

void RunCameraTool() {
    // Painting held back before the tool started is made up for here, before the panel is built
    // and the loop takes over.
    if (ViewportRedrawSuspended) {
        ViewportRedrawSuspended = false;
        SetAllViewportsDirty(true);
        PostPaintToDirtyViewports();
    }
    BuildCameraToolPanel(1);
    RunCameraToolLoop();
    BuildCameraToolPanel(0);
}
