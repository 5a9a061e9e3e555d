// Stand-ins of the tools' drag handlers (see tools/tool_drag.h).
#include "tools/tool_drag.h"

#include "model/call_record.h"
#include "model/object_naming.h"
#include "project/undo_stack.h"
#include "shell/viewport_mouse.h"
#include "shell/viewport_redraw.h"
#include "tools/move_panel.h"
#include "tools/rubber_band.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/view_pan.h"
#include "ui/language_text.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr int kSelectionStepText = 77;

// The move tool's click or band at point or facet level: the points or facets picked, one undo
// step when the selection changed, the selection box and the panel following it.
void PickInMoveTool(plat::WindowId window) {
    SuppressViewOverlay = 255;
    RedrawPlaneViewports();
    SuppressViewOverlay = 0;
    DragSelectionRect(window, SelectionLevel);
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
    if (DialogModified) {
        PushUndoStep(CommonText.size() > kSelectionStepText ? CommonText[kSelectionStepText] : std::string());
        UpdateSelectionBox();
        OffsetSelectionBox();
        ShowSelectionCoordinates(3);
        UpdateMoveToolButtons();
    }
    if (AnyViewportDirty())
        MarkAndRedrawPlaneViewports();
    else
        RedrawPlaneViewports();
    // A band has been dragged: its release is no click.
    if (!ClickInMode) DragInProgress = 255;
}

}  // namespace

void FollowDragContract() {
    if (DragFirstStep) {
        DragFirstStep = 0;
        return;
    }
    DragInProgress = 255;
}

void DragInMoveTool(plat::WindowId window) {
    if (MoveToolKind == 1) {
        PanViewByMouse(window);
        DragInProgress = 255;
        return;
    }
    RecordStandInCall("DragInMoveTool");
    if ((!ObjectDragPending || !SelectionExists) && (ClickInMode || SubObjectDragPending) && TextureMode == 0) {
        PickInMoveTool(window);
        return;
    }
    if (!ClickInMode) FollowDragContract();
}

void DragInScaleTool(plat::WindowId) {
    RecordStandInCall("DragInScaleTool");
    if (!ClickInMode) FollowDragContract();
}

void DragInRotateTool(plat::WindowId) {
    RecordStandInCall("DragInRotateTool");
    if (!ClickInMode) FollowDragContract();
}

void DrawScaleRubberBox(plat::WindowId) { RecordStandInCall("DrawScaleRubberBox"); }
