// The drag of the mesh editor in a plane viewport (the deformer's is meshops/deformer_drag.cpp,
// the bones tool's meshops/bones_tool.cpp).
#include "meshops/mesh_drag.h"

#include "desk/tool_bars.h"
#include "desk/viewport_mouse.h"
#include "meshops/bones_tool_state.h"
#include "meshops/facet_extrude.h"
#include "meshops/magnet.h"
#include "meshops/mesh_edit_panel.h"
#include "meshops/mesh_edit_tool.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "platform/ui/events.h"
#include "project/undo_stack.h"
#include "tools/rubber_band.h"
#include "tools/selection_box.h"
#include "tools/snapping.h"
#include "tools/tool_drag.h"
#include "tools/tool_state.h"
#include "tools/view_plane.h"
#include "ui/control_tables.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

// The magnet centre follows the mouse in the view plane (by the drag lock), snapped from where
// the drag began.
void DragMagnetCentre(plat::WindowId window) {
    std::int16_t viewType = 0;
    MouseToViewPlane(window, AxisLockMode, viewType, MeshDragPointX, MeshDragPointY, MeshDragPointZ);
    if (SnapOn) {
        // The first step of the drag sets the reference and leaves the centre unsnapped;
        // MovingDrag sets DragInProgress after this call, so later steps take the other branch.
        if (!DragInProgress) {
            SnapReferenceX = MeshDragPointX, SnapReferenceY = MeshDragPointY, SnapReferenceZ = MeshDragPointZ;
            SnapDragOffsetX = SnapDragOffsetY = SnapDragOffsetZ = 0;
            SnapReferenceKind = 3;
        } else {
            CurrentViewport = ViewportIndexOfWindow(window);
            // The offset comes from the unsnapped mouse position just stored: with the reference
            // at 100 and the mouse at 130 it is 30. It must be taken before SnapDraggedPoint
            // receives the coordinates.
            SnapDragOffsetX = MeshDragPointX - SnapReferenceX;
            SnapDragOffsetY = MeshDragPointY - SnapReferenceY;
            SnapDragOffsetZ = MeshDragPointZ - SnapReferenceZ;
            SnapDraggedPoint(viewType, MeshDragPointX, MeshDragPointY, MeshDragPointZ);
        }
    }
    RedrawPlaneViewports();
}

// The 3-D cursor grabbed at the press follows the mouse, snapped from the press.
void DragCursor(plat::WindowId window) {
    std::int16_t viewType = 0;
    MouseToViewPlane(window, AxisLockMode, viewType, Cursor3dX, Cursor3dY, Cursor3dZ);
    if (SnapOn) {
        CurrentViewport = ViewportIndexOfWindow(window);
        SnapDragOffsetX = Cursor3dX - SnapReferenceX;
        SnapDragOffsetY = Cursor3dY - SnapReferenceY;
        SnapDragOffsetZ = Cursor3dZ - SnapReferenceZ;
        SnapDraggedPoint(viewType, Cursor3dX, Cursor3dY, Cursor3dZ);
    }
    ShowCursorFields(3);
    RedrawPlaneViewports();
}

// Slot 8 is the depth field of the extrusion page. It is 0 while that page is not built, hence the
// test before indexing; UpdateMeshEditButtons enables the field when facets are selected at frame
// 0.
bool DepthFieldEnabled() {
    const int slot = MeshEditPanelSlot[8];
    return slot > 0 && ControlEnabled[static_cast<std::size_t>(slot)] != 0;
}

// A plain drag ignores the press and acts on moves. The magnet and cursor flags it tests belong to
// different pages and are kept by UpdateMeshEditButtons, so that routine has to run after a change
// of page or selection.
void MovingDrag(plat::WindowId window, bool moving) {
    if (SelectionModifier == 0) {
        if (!moving) return;
        if (MeshPointDragAllowed)
            DragMagnetCentre(window);
        else if (CurrentObjectOnly && RubberBoxDrawn)
            DragCursor(window);
        else if (MeshEditPick == 0 && DepthFieldEnabled())
            ExtrudeByDrag(window);
        // Set after the handlers, because DragMagnetCentre recognises its first step by the value
        // 0.
        DragInProgress = 255;
        return;
    }
    // Alt held at the press: the magnet acts under the mouse, at the press itself too.
    if (SelectionModifier == 6 && MeshPointDragAllowed) {
        if (plat::MouseButtons() != 0) {
            std::int16_t viewType = 0;
            // Passes 0 instead of AxisLockMode, so the lock buttons do not affect this action.
            // Each step with a button down applies the magnet once more, and the displacements add
            // up.
            MouseToViewPlane(window, 0, viewType, MeshDragPointX, MeshDragPointY, MeshDragPointZ);
            ApplyMagnet();
            DragInProgress = 255;
            SceneModified = 1;
        } else {
            // With no button down the Alt action is over; clearing the modifier stops further
            // moves from being treated as part of it.
            SelectionModifier = 0;
        }
    }
}

void PickByBandOrClick(plat::WindowId window) {
    SuppressViewOverlay = 1;
    RedrawPlaneViewports();
    SuppressViewOverlay = 0;
    // Cleared first because its value after DragSelectionRect tells whether the selection changed;
    // without a change no undo step is recorded.
    DialogModified = 0;
    DragSelectionRect(window, SelectionLevel);
    if (DialogModified) {
        // A shorter text list gives the step an empty name instead of reading past the end.
        PushUndoStep(CommonText.size() > 77 ? CommonText[77] : std::string());
        RecomputeSelectionBox();
        UpdateMeshEditButtons();
    }
    SetMousePointer(3);
    if (AnyViewportDirty())
        MarkAndRedrawPlaneViewports();
    else
        RedrawPlaneViewports();
    DragInProgress = 255;
}

}  // namespace

// A pending object drag at the points or facets level goes to MovingDrag and returns there, so the
// same step cannot also start a band. At level 0 that path is closed and only the selection test
// below remains.
void DragInMeshEditTool(plat::WindowId window, bool moving) {
    if (ObjectDragPending && SelectionLevel != 0 && (SelectionExists != 0 || CurrentObjectOnly != 0)) {
        MovingDrag(window, moving);
        return;
    }
    if (ClickInMode || (SubObjectDragPending && moving)) PickByBandOrClick(window);
}
