// The deformer tool: entry, loop, command switch, typed values and refresh.
#include "meshops/deformer_tool.h"

#include <algorithm>
#include <cstdint>

#include "animation/frame_navigation.h"
#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/tool_mode.h"
#include "desk/viewport_mouse.h"
#include "meshops/deform_pipeline.h"
#include "meshops/deformer_panel.h"
#include "meshops/mesh_drag.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/mesh_tools.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/events.h"
#include "project/undo_stack.h"
#include "tools/selection_box.h"
#include "tools/tool_choices.h"
#include "tools/tool_loop.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/common_text.h"
#include "ui/control_tables.h"
#include "ui/draw_pointer.h"
#include "ui/vector_angles.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr std::int32_t DeformTrack = 32;
constexpr float BendLimit = 1.0f, CurveMin = 0.01f, CurveMax = 99.99f;

DeformerRecord& Record() { return DeformerRecordTable[static_cast<std::size_t>(DeformerObject)]; }

// A change of a button: the deformations shown, the record kept, the change, the hierarchy
// deformed again without keys and the step recorded.
template <class Change>
void ButtonChange(int text, Change change) {
    if (DeformerObject == 0) return;
    ShowDeformationsAgain();
    // Has to come before the change: if the new shape passes the world limit, the redeformation
    // puts this copy back.
    SaveDeformerValues();
    change(Record());
    RedeformCurrentHierarchy(false);
    PushUndoStep(CommonTextLine(text));
}

// The bend direction may not lie along the axis: X goes to Y, Y and Z to X.
void ChooseAxis(int axis) {
    ButtonChange(23, [axis](DeformerRecord& d) {
        d.Axis = static_cast<std::uint8_t>(axis);
        const int direction = d.BendMode & 7;
        // The mask 56 is 8 + 16 + 32 and keeps the end bits. With BendMode 10 (8 + 2) and axis 1,
        // the direction 2 lies along the axis, so the result is 8 + 1 = 9.
        if (direction == (1 << axis)) d.BendMode = static_cast<std::uint8_t>((d.BendMode & 56) | (axis == 0 ? 2 : 1));
        // The direction buttons exist only on the bend page; on other pages the changed record is
        // enough, as the page reads it when built.
        if (DeformDragKind == 0) {
            EnableBendDirectionButtons();
            SetBendDirectionButtons();
        }
    });
}

void ChoosePage(int page) {
    if (page == DeformDragKind) return;
    BuildDeformerPage(0);
    // Set between removing and building, because the builder picks the page by this number. The
    // new controls then still need their enabled state and value.
    DeformDragKind = static_cast<std::int16_t>(page);
    BuildDeformerPage(1);
    UpdateDeformerButtons();
    ShowDeformerValue();
}

// Commands 5 (bend), 22 (twist) and 24 (curve): the value of FieldValue, held in its range.
void TypedValue(int id) {
    if (DeformerObject == 0) return;
    EnsureKeyRoomForObject(DeformerObject, DeformTrack);
    // Without room for a key the function leaves before the record is touched.
    if (!KeyCapacityOk) return;
    ShowDeformationsAgain();
    const int kind = id == 5 ? 0 : id == 22 ? 1 : 2;
    // The copy and the undo caption are taken only for the first value of a series. Further values
    // before ReleaseStep keep that copy, so the whole series can be taken back and becomes one
    // undo step.
    if (!PendingPreviewUpdate) {
        SaveDeformerValues();
        PendingPreviewUpdate = 1;
        UndoCaption = CommonTextLine(kind == 0 ? 26 : kind == 1 ? 28 : 30);
    }
    DeformerRecord& d = Record();
    if (kind == 0) d.BendScale = static_cast<float>(std::clamp<double>(FieldValue, -BendLimit, BendLimit));
    // An angle is wrapped round, while bend and curve stop at their limits.
    if (kind == 1) d.TwistAngle = static_cast<float>(WrapAngleDegrees(FieldValue));
    if (kind == 2) d.CurveScale = static_cast<float>(std::clamp<double>(FieldValue, CurveMin, CurveMax));
    // Shows the value after limiting, which can differ from the one typed.
    ShowDeformerValue();
    // With boxes shown, deforming and keying are left to ReleaseStep.
    if (ShowAsBox) return;
    InteractiveRedraw = 1;
    RedeformCurrentHierarchy(true);
    InteractiveRedraw = 0;
}

void ToAnimation() {
    if (CurrentFrame == 0 || SceneReloaded) {
        // After a scene reload neither the frame command nor an undo step is issued; only the
        // display is refreshed.
        if (!SceneReloaded) RunFrameCommand(1196);
        SetAllViewportsDirty(true);
        // UpdateDeformerTool returns at once unless this is set.
        ToolStateDirty = 255;
        UpdateDeformerTool();
        RedrawAllViewports();
        if (!SceneReloaded) PushUndoStep(CommonTextLine(72));
    }
    SceneReloaded = 0;
    SceneReloadedTool = 0;
}

// ---- loop --------------------------------------------------------------------------------

void FirstTurn() {
    UpdateDeformerButtons();
    ShowDeformerValue();
}

// A typed change becomes one step once no mouse button is down; with boxes shown while
// transforming, the hierarchy is deformed only now.
void ReleaseStep() {
    if (!PendingPreviewUpdate || plat::MouseButtons() != 0) return;
    // Cleared first, so the next typed value starts a new series with its own saved record.
    PendingPreviewUpdate = 0;
    if (ShowAsBox) RedeformCurrentHierarchy(true);
    PushUndoStep(UndoCaption);
}

}  // namespace

void RunDeformerTool() {
    const bool fromOtherMode = PreviousToolMode != 9;
    std::int16_t textureMode = 0, axesMode = 0, axisEdit = 0;
    // Display settings are kept and replaced only on entry from another tool mode.
    if (fromOtherMode) {
        textureMode = TextureMode, axesMode = ObjectAxesMode, axisEdit = ObjectAxisEdit;
        TextureMode = 0, ObjectAxesMode = 1, ObjectAxisEdit = 0;
    }
    SelectionExists = 0;
    SpecialCursorShown = 0;
    SelectionLevel = 0;
    if (HasSubSelection) {
        ClearSubSelections(true);
        PostPaintToDirtyViewports();
        SkipFirstRedraw = 1;
    }
    // Chosen before the panel is built, because the builders read its record to decide which
    // buttons start pressed.
    DeformerObject = PickDeformerObject();
    BuildDeformerPanel(1);
    UpdateSelectionBox();
    if (ViewportRedrawSuspended) {
        ViewportRedrawSuspended = false;
        SetAllViewportsDirty(true);
        PostPaintToDirtyViewports();
    }
    RunDeformerToolLoop();
    BuildDeformerPanel(0);
    // When the next mode is 5 or 8, the display settings stay as this tool set them.
    if (ToolMode == 5 || ToolMode == 8) return;
    TextureMode = textureMode, ObjectAxesMode = axesMode, ObjectAxisEdit = axisEdit;
}

void RunDeformerToolLoop() {
    PendingPreviewUpdate = 0;
    ToolLoopSpec spec;
    spec.helpTopic = 80;
    // HandleDeformerCommand answers this same number by setting ToolLoopEvent to 0.
    spec.endCommand = 111;
    spec.dragGate = false;
    spec.plusMinus = false;
    spec.crossPointer = [] { return DeformerObject != 0; };
    spec.firstTurn = FirstTurn;
    spec.release = ReleaseStep;
    spec.refresh = UpdateDeformerTool;
    spec.handler = HandleDeformerCommand;
    RunToolLoop(spec);
}

void HandleDeformerCommand(int id) {
    // Handled ahead of the switch; 1195 and 1196 lie outside this range and still reach their own
    // cases.
    if (id >= 1100 && id <= 1150) {
        RunFrameCommand(id);
        return;
    }
    switch (id) {
        case 2:
        case 3:
        case 4:
            ChooseAxis(id - 2);
            break;
        case 7:
        case 8:
        case 9:
            ButtonChange(24, [id](DeformerRecord& d) {
                // Replaces the end bits and keeps the direction: button 8 gives 8 << 1 = 16.
                d.BendMode = static_cast<std::uint8_t>((d.BendMode & 7) | (8 << (id - 7)));
            });
            break;
        case 12:
        case 13:
        case 14:
            ButtonChange(25, [id](DeformerRecord& d) {
                // The reverse: keeps the end bits and sets one direction, so button 13 gives 1 <<
                // 1 = 2.
                d.BendMode = static_cast<std::uint8_t>((d.BendMode & 56) | (1 << (id - 12)));
            });
            break;
        case 5:
        case 22:
        case 24:
            TypedValue(id);
            break;
        case 15:
        case 21:
        case 23:
            ChoosePage(id == 15 ? 0 : id == 21 ? 1 : 2);
            break;
        case 25:
        case 26:
        case 27:
        case 28:
        case 29:
            // Replaces the whole mode with one value: button 27 gives 1 << 2 = 4.
            ButtonChange(29, [id](DeformerRecord& d) { d.CurveMode = static_cast<std::uint8_t>(1 << (id - 25)); });
            break;
        case 30:
        case 31:
        case 32:
            ButtonChange(27, [id](DeformerRecord& d) { d.TwistMode = static_cast<std::uint8_t>(1 << (id - 30)); });
            break;
        case 34:
            if (DeformerObject == 0) break;
            SubdivideForDeformer();
            PushUndoStep(CommonTextLine(31));
            break;
        case 111:
            ToolLoopEvent = 0;
            break;
        case 1195:
            ReturnToModelling(UpdateDeformerTool);
            break;
        case 1196:
            ToAnimation();
            break;
        default:
            break;
    }
}

void UpdateDeformerTool() {
    if (!ToolStateDirty) return;
    UpdateSelectionBox();
    // Must precede the next two calls, since it chooses the DeformerObject whose value and options
    // they show.
    UpdateDeformerButtons();
    ShowDeformerValue();
    SetDeformerOptionButtons();
    RedrawCleanPlaneViewports();
    ToolStateDirty = 0;
}
