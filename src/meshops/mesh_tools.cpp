// The way out of the mesh editor and the bones tool to animation.
#include "meshops/mesh_tools.h"

#include <string>

#include "animation/frame_navigation.h"
#include "desk/desk_state.h"
#include "desk/tool_mode.h"
#include "meshops/mesh_edit_settings.h"
#include "project/undo_stack.h"
#include "tools/tool_loop.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/buttons.h"
#include "ui/common_text.h"
#include "viewport/viewport_redraw.h"

namespace {

// Presses the tool bar's button of a tool mode that has one.
void ShowToolButtonPressed(int mode) {
    struct Row {
        int mode, button;
    };
    static constexpr Row rows[] = {{1, 1003}, {2, 1006}, {3, 1004}, {4, 1005}, {6, 1002}, {9, 1038}};
    for (const Row& r : rows) {
        if (r.mode != mode) continue;
        // A button number past the end of ToolButtonControl counts as slot 0, and only a slot
        // above 0 is pressed, so a mode without a row or a control changes nothing.
        const int slot = r.button < static_cast<int>(ToolButtonControl.size()) ? ToolButtonControl[r.button] : 0;
        if (slot > 0) SetOptionButton(slot, 1);
    }
}

}  // namespace

void LeaveMeshToolForAnimation(int otherMeshTool) {
    if (!SceneReloaded) RunFrameCommand(1196);
    if (SelectionLevel != 0) {
        SelectionLevel = 0;
        ClearSubSelections(false);
    }
    ToolLoopEvent = 0;
    // Going back to the other mesh tool would not lead out to animation, so that case falls to
    // mode 1: with otherMeshTool 10, a ReturnToolMode of 10 gives 1, while 3 stays 3.
    if (SceneReloaded && !SceneReloadedTool)
        ToolMode = 1;
    else
        ToolMode = ReturnToolMode == otherMeshTool ? 1 : ReturnToolMode;
    ShowToolButtonPressed(ToolMode);
    SetAllViewportsDirty(true);
    ToolStateDirty = 255;
    PostPaintToDirtyViewports();
    SkipFirstRedraw = 1;
    // The reload flags are cleared only after this last test, since the steps above decide by them
    // too.
    if (!SceneReloaded) PushUndoStep(CommonTextLine(72));
    SceneReloaded = 0;
    SceneReloadedTool = 0;
}
