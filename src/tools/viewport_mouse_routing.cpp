// The viewport mouse routing: presses, moves and releases in the viewport windows and Win_3.
#include "tools/viewport_mouse_routing.h"

#include <string>

#include "animation/playback_state.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "generators/profile_editor.h"
#include "generators/profile_points.h"
#include "meshops/bones_tool.h"
#include "meshops/mesh_drag.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/skin_services.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "project/undo_stack.h"
#include "render/render_settings.h"
#include "tools/camera_drag.h"
#include "tools/move_commands.h"
#include "tools/object_pick.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "tools/view_pan.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

const std::string& Common(int n) {
    static const std::string none;
    return n >= 0 && n < static_cast<int>(CommonText.size()) ? CommonText[static_cast<std::size_t>(n)] : none;
}

bool InCameraView(int slot) { return slot >= 1 && !IsPlaneView(slot); }

void CaptureMouse(plat::WindowId window) {
    plat::SetCapture(window);
    MouseCaptured = 255;
}

void TakeCursor(plat::WindowId window) { CursorInWindow(window, MouseX, MouseY); }

// The drag handler of the mode in a plane view; false for a mode without one.
bool CallModeDragHandler(plat::WindowId window) {
    switch (ToolMode) {
        case 1:
        case 2:
            DragInMoveTool(window);
            return true;
        case 3:
            DragInScaleTool(window);
            return true;
        case 4:
            DragInRotateTool(window);
            return true;
        case 7:
            DragInMeshEditTool(window, true);
            return true;
        case 9:
            DragInDeformerTool(window);
            return true;
        case 10:
            DragInBonesTool(window);
            return true;
        default:
            return false;
    }
}

// The selection level the press works at: object level unless the mode works on points or
// facets and has a point or facet selection to work on.
int PressLevel() {
    int level = SelectionLevel;
    if (ToolMode == 10 && SkinMode == 1 && SkinEditKind == 0) level = 0;
    if (level == 0) return 0;
    const bool pointMode = ToolMode == 1 || ToolMode == 3 || ToolMode == 4 || ToolMode == 7 || ToolMode == 10;
    const bool textureTool = (ToolMode == 1 || ToolMode == 3 || ToolMode == 4) && TextureMode == 1;
    if (!pointMode || textureTool || PointSelectionActive == 0) return 0;
    return level;
}

// The modifier and the pending flag of a left press; false when the keys start nothing.
bool StartGesture(int level, int shift, bool cameraView) {
    struct Row {
        int shift, modifier;
        bool subObject;
    };
    static constexpr Row objectLevel[] = {{0, 0, false}, {1, 1, false}, {2, 4, false}, {3, 2, false}, {4, 6, false}};
    static constexpr Row pointLevel[] = {{0, 0, true}, {1, 1, true}, {2, 4, true}, {4, 6, false}, {6, 2, false}};
    for (const Row& r : level == 0 ? objectLevel : pointLevel) {
        if (r.shift != shift) continue;
        if (level == 0 && shift == 4 && !cameraView) return false;  // Alt in a plane view
        SelectionModifier = static_cast<std::int16_t>(r.modifier);
        (r.subObject ? SubObjectDragPending : ObjectDragPending) = 255;
        return true;
    }
    return false;
}

// The full drawing after a drag with modifier 0, for what the tools drew as boxes meanwhile.
void RedrawAfterDrag() {
    auto all = [] {
        SetAllViewportsDirty(true);
        RedrawAllViewports();
    };
    const bool box = ShowAsBox == 1;
    if (box && ((ToolMode == 1 && KinematicsMode == 0 && ObjectAxisEdit == 0) || ToolMode == 2)) {
        if (ToolMode == 1 && TextureMode == 0)
            all();
        else
            ApplyPendingOffset();
    } else if (ToolMode == 1 && KinematicsMode != 0 && box && TextureMode == 0) {
        all();
        ShowSelectionCoordinates(3);
    } else if (ToolMode == 1 && TextureMode == 1) {
        ApplyPendingOffset();
    } else if (ToolMode == 3 && box && TextureMode == 0) {
        if (RubberBoxDrawn == 0) all();
    } else if (ToolMode == 4 && box && TextureMode == 0) {
        const int current = CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)];
        const bool deformed = current > 0 && current < static_cast<int>(ObjectDeformed.size()) &&
                              ObjectDeformed[static_cast<std::size_t>(current)];
        if ((ObjectAxisEdit == 0 && RubberBoxDrawn == 0) || (ObjectAxisEdit == 1 && ShowDeformations && deformed))
            all();
    }
}

// The common text naming the undo step of a drag with modifier 0; 0 for none.
int DragCaption() {
    const int current = CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)];
    switch (ToolMode) {
        case 2:
            return 8;
        case 1:
            if (TextureMode != 0) return 7;
            if (KinematicsMode == 0) return ObjectAxisEdit == 1 ? 11 : 6;
            return KinematicsMode == 1 ? 69 : KinematicsMode == 2 ? 70 : 0;
        case 3:
            if (RubberBoxDrawn != 0) return 0;
            return TextureMode == 0 ? 9 : 10;
        case 4:
            if (RubberBoxDrawn != 0) return 0;
            if (TextureMode != 0) return 14;
            return ObjectAxisEdit == 1 && current != 0 ? 15 : 13;
        case 9:
            if (DeformerObject == 0) return 0;
            return DeformDragKind == 0 ? 26 : DeformDragKind == 1 ? 28 : DeformDragKind == 2 ? 30 : 0;
        case 7:
            return MeshEditPick == 0 && SelectionExists == 1 && SelectionLevel != 0 ? 39 : 0;
        default:
            return 0;
    }
}

// A press and release without movement on whole objects picks them.
void ClickOnObjects(plat::WindowId window) {
    const bool picks = SelectionLevel == 0 || SelectionModifier == 2 || ToolMode == 2 || ToolMode == 6 ||
                       ToolMode == 10 || ((ToolMode == 1 || ToolMode == 3 || ToolMode == 4) && TextureMode == 1) ||
                       (SelectionLevel != 0 && PointSelectionActive == 0);
    if (!picks) return;
    TakeCursor(window);
    PickObjectsAtCursor(window);
}

void FinishObjectDrag() {
    std::string caption;
    bool record = false;
    if (SelectionModifier == 0) {
        RedrawAfterDrag();
        if (const int text = DragCaption(); text != 0) {
            caption = Common(text);
            record = true;
        }
    }
    if (UndoCaptionPending) {
        caption = UndoCaption;
        record = true;
        UndoCaptionPending = 0;
    }
    if (RedrawDirtyOnRelease) {
        for (int s = 1; s <= ViewportCount; ++s)
            if (ViewportDirty[static_cast<std::size_t>(s)])
                RedrawViewport(ViewportRecordTable[static_cast<std::size_t>(s)].Window);
        RedrawDirtyOnRelease = 0;
    }
    if (ToolMode == 7 && MagnetDragDone) {
        MagnetDragDone = 0;
        caption = Common(41);
        record = true;
    }
    // A drag of the centre marker changed no geometry: no step, in every tool.
    if (record && !DragRefused && RubberBoxDrawn == 0) PushUndoStep(caption);
}

}  // namespace

void ViewportMouseDown(plat::WindowId window, int button, int shift, float x, float y) {
    const int slot = ViewportIndexOfWindow(window);
    DragRefused = 0;
    if (button != plat::kLeftButton && button != plat::kRightButton) return;
    PressPositionX = x;
    PressPositionY = y;
    FirstMoveAfterPress = 255;
    TwoButtonPan = 0;
    ContextMenuBlocked = 0;
    LastPickedFacet = 0;
    LastPickedPoint = 0;

    // The second button pressed while the first is held starts a pan, in every mode; the
    // gesture the first one began is dropped.
    if (plat::MouseButtons() == (plat::kLeftButton | plat::kRightButton)) {
        ObjectDragPending = 0;
        SubObjectDragPending = 0;
        SelectionModifier = 0;
        TwoButtonPan = 255;
        ContextMenuBlocked = 255;
        CaptureMouse(window);
        DragInProgress = 0;
        return;
    }
    if (IsProfileEditorMode(ToolMode)) {
        DragInProgress = 0;
        if (button != plat::kLeftButton || shift != 0) return;
        ObjectDragPending = 255;
        CaptureMouse(window);
        TakeCursor(window);
        PickProfilePoint();
        return;
    }
    // The right button acts at its release; the left one starts nothing during a render.
    if (button != plat::kLeftButton || RenderRunning) return;
    CaptureMouse(window);
    DragInProgress = 0;
    StartGesture(PressLevel(), shift, InCameraView(slot));
    if (ObjectDragPending) BeginViewportDrag(window);
    // Only a plane view draws the centre marker that a press can grab.
    const bool markerTool = ToolMode == 3 || ToolMode == 4 || ToolMode == 7 || ToolMode == 10;
    if (shift == 0 && markerTool && IsPlaneView(slot)) DrawScaleRubberBox(window);
}

void BeginViewportDrag(plat::WindowId window) {
    DragFirstStep = 255;
    if (ToolMode == 7 && MeshPointDragAllowed != 0 && IsPlaneView(ViewportIndexOfWindow(window))) {
        TakeCursor(window);
        DragInMeshEditTool(window, false);
    }
}

void ViewportMouseMove(plat::WindowId window, int, float x, float y) {
    const int slot = ViewportIndexOfWindow(window);
    if (FirstMoveAfterPress) {
        FirstMoveAfterPress = 0;
        // The window system reports a move at the press position right after a press.
        if (x == PressPositionX && y == PressPositionY) return;
    }
    if (IsProfileEditorMode(ToolMode)) {
        if (QueuedMessageCount == 0 && ObjectDragPending) {
            TakeCursor(window);
            DragProfilePoint();
        }
        return;
    }
    // Nothing moves while a message waits to be shown, during playback or a render.
    if (AnimPlaying || RenderRunning || QueuedMessageCount != 0) return;
    const bool planeView = IsPlaneView(slot);
    if (TwoButtonPan) {
        if (!planeView) return;
        TakeCursor(window);
        const std::int16_t lock = AxisLockMode;
        AxisLockMode = 3;
        PanViewByMouse(window);
        AxisLockMode = lock;
        DragInProgress = 255;
        return;
    }
    // A plain drag at point or facet level moves the points or facets: an object gesture.
    if (SelectionModifier == 0 && SubObjectDragPending) {
        SubObjectDragPending = 0;
        ObjectDragPending = 255;
    }
    const bool drag = (ObjectDragPending && SelectionModifier == 0) || (SubObjectDragPending && !DragInProgress) ||
                      (ObjectDragPending && SelectionModifier == 6 && ToolMode == 7 && planeView) ||
                      (ObjectDragPending && SelectionModifier == 6 && !planeView);
    if (drag) {
        const bool noSubSelection = planeView && (ToolMode == 1 || ToolMode == 3 || ToolMode == 4) &&
                                    TextureMode == 0 && SelectionLevel != 0 && HasSubSelection == 0 &&
                                    ObjectDragPending;
        if (noSubSelection) return;
        TakeCursor(window);
        if (planeView)
            CallModeDragHandler(window);
        else
            DragCamera(window);
        return;
    }
    const bool bandMode = ToolMode != 5 && ToolMode != 8 && ToolMode >= 1 && ToolMode <= 10;
    if (ObjectDragPending && !DragInProgress && (SelectionModifier == 4 || SelectionModifier == 1) && bandMode) {
        // With DragInProgress set the pick runs its rubber band until the release.
        DragInProgress = 255;
        TakeCursor(window);
        PickObjectsAtCursor(window);
    }
}

bool EndTwoButtonPan() {
    if (!TwoButtonPan) return false;
    TwoButtonPan = 0;
    if (DragInProgress) {
        if (ShowAsBox == 1) MarkAndRedrawPlaneViewports();
        PushUndoStep(Common(8));
    }
    return true;
}

void ResetViewportGesture() {
    DragInProgress = 0;
    ObjectDragPending = 0;
    SubObjectDragPending = 0;
    DragRefused = 0;
    DragFirstStep = 255;
    SelectionModifier = 0;
    RubberBoxDrawn = 0;
}

void ViewportMouseUp(plat::WindowId window) {
    if (!EndTwoButtonPan()) {
        if (ObjectDragPending) {
            if (!IsProfileEditorMode(ToolMode)) {
                if (!DragInProgress)
                    ClickOnObjects(window);
                else
                    FinishObjectDrag();
            }
        } else if (SubObjectDragPending) {
            ClickInToolMode(window);
        }
    }
    ResetViewportGesture();
}

void ClickInToolMode(plat::WindowId window) {
    if (IsProfileEditorMode(ToolMode) || DragInProgress) return;
    const int slot = ViewportIndexOfWindow(window);
    CurrentViewport = slot;
    if (!IsPlaneView(slot)) return;
    ClickInMode = 255;
    TakeCursor(window);
    CallModeDragHandler(window);
    ClickInMode = 0;
}
