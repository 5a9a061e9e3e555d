#pragma once
// The scale tool's drag in a plane viewport, and the grab of the transform centre's marker that
// the scale, rotate, mesh edit and bones tools share. DragInScaleTool and DrawScaleRubberBox
// (the grab at a press) are declared in tools/tool_drag.h; RubberBoxDrawn (tools/tool_state.h)
// tells that the press grabbed the marker, so that the drag moves it and the release records
// no step.
//
// A drag scales step by step: each mouse step gives step factors from the selection's extents
// (an extent below 0.1 counts as its running factor x 10 / Zoom), the step is applied at once,
// and ScaleFactorX, ScaleFactorY, ScaleFactorZ hold the running products (kept within
// 0.01..99.99) that the factor fields show. The press arms DragFirstStep; the drag's first call
// only takes its start, and the first scaling step is the one that makes key room. When that
// step finds no room, the drag scales nothing more and its release records no step.
#include "platform/ui/ui_types.h"

// One step of the geometry drag along the world axes (by AxisLockMode 0..4 and the view) or
// along the current object's own axes (by AxisLockMode 0..6).
void DragScaleInWorldAxes(plat::WindowId window);
void DragScaleInObjectAxes(plat::WindowId window);
// Applies the step factors as one scale step, keeping the running factors: the drag's first
// step through the key-room check, later ones directly.
void ApplyDragScaleStep(double fx, double fy, double fz);
// The marker's point of the running tool and whether a press can grab it: the tool centre in
// the scale and rotate tools' object faces with world axes and one common centre, the 3-D
// cursor in the mesh edit tool (current object only) and in the bones tool's bone mode.
bool CenterMarkerPoint(double& x, double& y, double& z);
// The centre marker's drag, shared with the rotate tool: the tool centre follows the mouse in
// the view's plane (part 1 only its horizontal, 2 only its vertical coordinate, else both),
// snapped while snapping is on; the centre fields and the plane views follow.
void DragCenterMarker(plat::WindowId window, int part);
// A band (or a click) at the selection level picks; a changed selection is one undo step
// (common text 77), after which refreshPanel brings the tool's panel along.
void PickAtSelectionLevel(plat::WindowId window, void (*refreshPanel)());
