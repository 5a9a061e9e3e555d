// The rotate tool: entry, loop, refresh, the fields it shows and the texture-layer list.
#include "tools/rotate_tool.h"

#include <cstdio>
#include <string>

#include "animation/track_services.h"
#include "desk/tool_mode.h"
#include "model/key_tables.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "tools/move_panel.h"
#include "tools/rotate_panel.h"
#include "tools/selection_box.h"
#include "tools/tool_center_fields.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_loop.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
// Index in CommonText of the undo step's name; ReleaseStep falls back to an empty name when the
// text table is shorter.
constexpr int KeyAngleText = 73;

// Gives 0 while the table of current objects is still empty, the same value as for no current
// object, so callers need only one test.
int CurrentOfGroup() { return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }

// Goes from command number to control through RotatePanelSlot. A number outside the table or with
// slot 0 is ignored, so callers may show fields the present panel variant has not built.
void ShowField(int id, const std::string& text) {
    const int slot = id >= 0 && id < static_cast<int>(RotatePanelSlot.size()) ? RotatePanelSlot[id] : 0;
    if (slot > 0) SetFieldText(slot, text);
}

// A small negative angle such as -0.004 is printed as "-0.00"; the sign is dropped so that the
// field reads "0.00".
std::string TwoDecimals(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", v);
    std::string s = text;
    return s == "-0.00" ? "0.00" : s;
}

void FirstTurn() {
    if (TextureMode == 1) {
        FillTextureLayerCombo(d6h10Combo);
        ShowRotationAngleFields();
    } else {
        ShowToolCenterFields();
        ShowRotationAngleFields();
        ShowRotationKeyTurns();
    }
}

// Once no mouse button is down: the panel follows a key a turn has made, and a key angle
// changed with the spinner becomes one undo step.
void ReleaseStep() {
    // While a button is held both pending flags stay set, so their work is put off to a later turn
    // of the loop and done once.
    if (plat::MouseButtons() != 0) return;
    if (RotationGizmoRedrawPending) {
        RotationGizmoRedrawPending = false;
        UpdateRotateToolButtons();
    }
    // During a drag shown as a box only the plane views are redrawn (see ApplyRotation), so all
    // the views catch up here.
    if (PendingPreviewUpdate) {
        PendingPreviewUpdate = 0;
        SetAllViewportsDirty(true);
        if (ShowAsBox == 1) RedrawAllViewports();
        PushUndoStep(CommonText.size() > KeyAngleText ? CommonText[KeyAngleText] : std::string());
    }
}

bool SomethingToTurn() { return ObjectCount > 0 && (SelectionExists == 1 || HasSubSelection == 1); }

}  // namespace

void RunRotateTool() {
    RotateAngleX = SavedRotateAngleX;
    RotateAngleY = SavedRotateAngleY;
    RotateAngleZ = SavedRotateAngleZ;
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
    if (ObjectAxisEdit == 1 && RotateSavedAxesMode == 0) {
        // Axis frames are always turned in their own axes.
        RotateSavedAxesMode = 1;
        ObjectAxesMode = 1;
        AxisLockMode = RotateAxisChoice;
    }
    // At an animation frame each selected root turns about its own frame point, see
    // RotateSelection.
    if (CurrentFrame != 0) OwnCenters = 1;
    RestoreToolState();
    BuildRotateToolPanel(1);
    if (TextureMode == 1)
        PrepareTextureLayerEdit(0);
    else
        UpdateSelectionBox();
    UpdateRotateToolButtons();
    // The views are released only now, when the panel stands and the selection box or the layer is
    // prepared, so the first paint already shows the tool's state.
    if (ViewportRedrawSuspended) {
        ViewportRedrawSuspended = false;
        SetAllViewportsDirty(true);
        PostPaintToDirtyViewports();
    }
    RunRotateToolLoop();
    BuildRotateToolPanel(0);
    SavedRotateAngleX = RotateAngleX;
    SavedRotateAngleY = RotateAngleY;
    SavedRotateAngleZ = RotateAngleZ;
    // The next tool finds a lock it knows (0..2).
    AxisLockMode = static_cast<std::int16_t>(AxisLockMode % 3);
}

void RunRotateToolLoop() {
    PendingPreviewUpdate = 0;
    ToolLoopSpec spec;
    spec.helpTopic = 21;
    spec.endCommand = 101;
    spec.texturePanel = true;
    spec.crossPointer = SomethingToTurn;
    spec.firstTurn = FirstTurn;
    spec.release = ReleaseStep;
    spec.refresh = UpdateRotateTool;
    spec.handler = RunRotateToolCommand;
    RunToolLoop(spec);
}

void UpdateRotateTool() {
    // When another mode is current the flag is left set and nothing is refreshed.
    if (!ToolStateDirty || ToolMode != 4) return;
    if (TextureMode == 1) {
        MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
        FillTextureLayerCombo(d6h10Combo);
        PrepareTextureLayerEdit(-1);
        ShowRotationAngleFields();
        UpdateRotateToolButtons();
    } else {
        // The buttons come before the fields because their update looks up RotationKeyIndex, from
        // which ShowRotationKeyTurns takes the key angle.
        UpdateSelectionBox();
        UpdateRotateToolButtons();
        ShowToolCenterFields();
        ShowRotationAngleFields();
        ShowRotationKeyTurns();
    }
    RedrawCleanPlaneViewports();
    ToolStateDirty = 0;
}

void ShowRotationAngleFields() {
    const bool selected = SelectionExists == 1;
    ShowField(31, selected ? TwoDecimals(RotateAngleX) : "0.00");
    ShowField(34, selected ? TwoDecimals(RotateAngleY) : "0.00");
    ShowField(37, selected ? TwoDecimals(RotateAngleZ) : "0.00");
}

// The object index in the key tables is one less than the object number, while keys count from 1;
// track 1 holds the rotation keys. Keys must be in rising frame order, because the search stops at
// the first later one: with keys at 0, 10 and 25 and current frame 12 it ends at 25 and gives -1.
std::int32_t RotationKeyAtCurrentFrame() {
    const int c = CurrentOfGroup();
    if (c <= 0 || TrackKeyCount.Empty() || KeyFrame.Empty()) return -1;
    const int count = TrackKeyCount(c - 1, 1);
    for (int k = 1; k <= count; ++k) {
        const std::int32_t frame = KeyFrame(k, c - 1, 1);
        if (frame == CurrentFrame) return k;
        if (frame > CurrentFrame) break;
    }
    return -1;
}

void ShowRotationKeyTurns() {
    const int c = CurrentOfGroup();
    // The field keeps its old text at frame 0 or without a current object.
    if (CurrentFrame < 1 || c <= 0) return;
    // -1 also stands for "no key", so an object without a key here is searched again at each call;
    // the angle shown is then 0.
    if (RotationKeyIndex == -1) RotationKeyIndex = RotationKeyAtCurrentFrame();
    const double degrees = RotationKeyIndex >= 0 ? KeyRotationAngle(RotationKeyIndex, c - 1) * DegreesPerRadian : 0;
    ShowField(54, TwoDecimals(degrees));
}

void d6h10Combo_Click() {
    const int a = d6h10Combo ? plat::GetListIndex(d6h10Combo) : -1;
    // Choosing the layer already in use ends here, so neither the layer preparation nor the redraw
    // is repeated.
    if (a < 0 || a == TextureLayerIndex) return;
    TextureLayerIndex = static_cast<std::int16_t>(a);
    // The list took the keyboard focus with the click; it goes back to the active view.
    if (ActiveViewportWindow) plat::SetFocus(ActiveViewportWindow);
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
    PrepareTextureLayerEdit(-1);
    ShowRotationAngleFields();
    RedrawPlaneViewports();
}
