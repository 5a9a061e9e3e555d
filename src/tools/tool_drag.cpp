// Stand-ins of the tools' drag handlers, and picks (see tools/tool_drag.h).
#include "tools/tool_drag.h"

#include "model/call_record.h"
#include "model/object_naming.h"
#include "shell/viewport_mouse.h"
#include "tools/tool_settings.h"
#include "tools/view_pan.h"
#include "ui/language_text.h"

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

void DragCamera(plat::WindowId) {
    RecordStandInCall("DragCamera", SelectionModifier);
    if (!ObjectDragPending) return;
    const bool moved = !DragFirstStep;
    FollowDragContract();
    if (!moved) return;
    UndoCaption = CommonText.size() > 19 ? CommonText[19] : std::string();
    UndoCaptionPending = 255;
}

void PickObjectsAtCursor(plat::WindowId) { RecordStandInCall("PickObjectsAtCursor", SelectionModifier); }

namespace {

// The picks record their step direction (0 for a pick at the cursor) and report a change.
void RecordPick(const char* name) {
    RecordStandInCall(name, PickStepByWheel ? PickStepDirection : 0);
    DialogModified = 255;
}

}  // namespace

void PickNearestPoint(bool, int, double, double) { RecordPick("PickNearestPoint"); }
void PickNearestPointAdd(int, double, double) { RecordPick("PickNearestPointAdd"); }
void PickNearestFacet(bool, int, double, double) { RecordPick("PickNearestFacet"); }
void PickNearestFacetAdd(int, double, double) { RecordPick("PickNearestFacetAdd"); }

void DrawScaleRubberBox(plat::WindowId) { RecordStandInCall("DrawScaleRubberBox"); }
void SetCameraKeys(int mask) { RecordStandInCall("SetCameraKeys", mask); }
void MoveCameraToPoint() { RecordStandInCall("MoveCameraToPoint"); }
