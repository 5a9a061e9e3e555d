// The move and view tools: their entry, their loop, their refresh after outside changes, and
// the restoring of each tool's saved axes choice and lock.
#include <cstdint>

#include "animation/track_services.h"
#include "desk/main_window.h"
#include "desk/tool_mode.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/events.h"
#include "project/undo_stack.h"
#include "tools/move_commands.h"
#include "tools/move_panel.h"
#include "tools/selection_box.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_loop.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/tree_selection.h"
#include "ui/common_text.h"
#include "ui/language_text.h"
#include "viewport/viewport_redraw.h"

namespace {

void ClearPendingOffset() { MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0; }

void FirstTurn() {
    if (MoveToolKind == 1) {
        ShowViewCenterCoordinates(3);
    } else {
        if (TextureMode == 0)
            OffsetSelectionBox();
        else
            FillTextureLayerCombo(d2h10Combo);
        ShowSelectionCoordinates(3);
    }
    UpdateMoveToolButtons();
}

// A typed value or a button left a change: once no mouse button is down it is applied and
// recorded as one step.
void ReleaseStep() {
    // While a button is still down the flag stays set, so a later call takes the step.
    if (!PendingPreviewUpdate || plat::MouseButtons() != 0) return;
    PendingPreviewUpdate = 0;
    if (TextureMode != 0) {
        ApplyPendingOffset();
    } else if (ObjectAxisEdit != 1) {
        SetAllViewportsDirty(true);
        RedrawAllViewports();
    }
    // The tests go from tool to texture to axes: outside ToolMode 1 the line is 8 whatever else is
    // set, and within it a texture edit gives 7 even while ObjectAxisEdit is 1.
    int text = 6;
    if (ToolMode != 1)
        text = 8;
    else if (TextureMode != 0)
        text = 7;
    else if (ObjectAxisEdit == 1)
        text = 11;
    PushUndoStep(CommonTextLine(text));
}

bool MovePointer() { return SelectionExists == 1 || HasSubSelection == 1; }

}  // namespace

// The callbacks look at MoveToolKind anew rather than at view, so it has to keep its value while
// the loop runs.
void RunMoveToolLoop() {
    ToolLoopSpec spec;
    const bool view = MoveToolKind == 1;
    spec.helpTopic = view ? 15 : 18;
    spec.endCommand = 111;
    spec.opensPendingFile = !view;
    spec.texturePanel = !view;
    spec.crossPointer = view ? std::function<bool()>([] { return true; }) : std::function<bool()>(MovePointer);
    spec.firstTurn = FirstTurn;
    spec.release = ReleaseStep;
    spec.refresh = UpdateMoveTool;
    spec.handler = HandleMoveToolCommand;
    RunToolLoop(spec);
}

// TextureMode must be settled before RestoreToolState and the panel builder, which both choose by
// it. The local view keeps the removal matched to the panel that was built, even if MoveToolKind
// changes during the loop.
void RunMoveTool() {
    const bool view = MoveToolKind == 1;
    if (SelectionLevel != 0 && KinematicsMode != 0) KinematicsMode = 0;
    if (view) {
        ViewToolSavedTextureMode = TextureMode;
        TextureMode = 0;
    }
    RestoreToolState();
    if (view)
        BuildViewToolPanel(1);
    else
        BuildMoveToolPanel(1);
    ClearPendingOffset();
    if (TextureMode == 0)
        UpdateSelectionBox();
    else
        PrepareTextureLayerEdit(0);
    // The suspension can stem from the end of an earlier run of this function. The viewports are
    // marked first, because the paint is posted only to dirty ones.
    if (ViewportRedrawSuspended) {
        ViewportRedrawSuspended = false;
        SetAllViewportsDirty(true);
        PostPaintToDirtyViewports();
    }
    RunMoveToolLoop();
    const int current = CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)];
    // ToolMode is read after the loop, when it can already differ from the mode this run began
    // with. EnsureCurrentObject stands last, so it is called only if the other conditions hold.
    if (KinematicsMode == 2 && ToolMode != 5 && ToolMode != 8 && current != 0 && EnsureCurrentObject(0)) {
        ViewportRedrawSuspended = true;
        SkipFirstRedraw = 255;
    }
    if (view) {
        BuildViewToolPanel(0);
        // The saved face comes back at frame 0 only; at another frame TextureMode stays as the
        // loop left it.
        if (CurrentFrame == 0) TextureMode = ViewToolSavedTextureMode;
    } else {
        BuildMoveToolPanel(0);
    }
    ClearPendingOffset();
}

void UpdateMoveTool() {
    if (!ToolStateDirty) return;
    if (MoveToolKind == 1) {
        UpdateSelectionBox();
        ShowViewCenterCoordinates(3);
        UpdateMoveToolButtons();
    } else {
        ClearPendingOffset();
        if (TextureMode == 0) {
            UpdateSelectionBox();
            OffsetSelectionBox();
        } else {
            FillTextureLayerCombo(d2h10Combo);
            // The -1 also reads the picture size, which the 0 in RunMoveTool leaves out.
            PrepareTextureLayerEdit(-1);
        }
        ShowSelectionCoordinates(3);
        UpdateMoveToolButtons();
        RedrawCleanPlaneViewports();
    }
    ToolStateDirty = 0;
}

void RestoreToolState() {
    struct Row {
        int mode, texture;  // texture -1: either face
        std::int32_t* axes;
        std::int16_t *worldLock, *objectLock;
    };
    // The first row that fits wins, and without one both settings stay as they are, as with
    // ToolMode 3 and TextureMode 1.
    const Row rows[] = {
        {1, 0, &MoveSavedAxesMode, &MoveSavedWorldLock, &MoveSavedObjectLock},
        {1, 1, &MoveTextureSavedAxesMode, &MoveTextureSavedWorldLock, &MoveTextureSavedObjectLock},
        {2, -1, nullptr, &ViewSavedLock, nullptr},
        {3, 0, &ScaleSavedAxesMode, &ScaleSavedWorldLock, &ScaleAxisChoice},
        {4, 0, &RotateSavedAxesMode, &RotateSavedWorldLock, &RotateAxisChoice},
        {4, 1, &RotateTextureSavedAxesMode, &RotateTextureSavedWorldLock, &RotateTextureSavedObjectLock},
        {7, -1, nullptr, &MeshEditSavedLock, nullptr},
        {10, -1, nullptr, &BonesSavedLock, nullptr},
    };
    for (const Row& r : rows) {
        if (r.mode != ToolMode || (r.texture >= 0 && r.texture != TextureMode)) continue;
        if (r.axes) ObjectAxesMode = static_cast<std::int16_t>(*r.axes);
        // A row without axes takes worldLock, so its null objectLock is never read. With ToolMode
        // 4, TextureMode 1 and a saved axes mode of 1, the lock comes from
        // RotateTextureSavedObjectLock.
        AxisLockMode = r.axes && ObjectAxesMode == 1 ? *r.objectLock : *r.worldLock;
        return;
    }
}
