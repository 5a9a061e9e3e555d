#pragma once
// The interactive tools as the viewport mouse routing reaches them: the drag handlers of the
// move (and view), scale and rotate tools (the camera's is tools/camera_drag.h), and the tools'
// state that the routing reads (ObjectAxisEdit and RubberBoxDrawn are in tools/tool_state.h). The gesture
// flags the handlers read and set are the routing's (desk/viewport_mouse.h). The picks of
// objects, points and facets are tools/object_pick.h and tools/sub_element_pick.h.
// The move and view tools' handler is tools/move_drag.cpp, the scale tool's with the centre
// marker's grab tools/scale_drag.cpp, the rotate tool's tools/rotate_drag.cpp.
#include <cstdint>

#include "platform/ui/ui_types.h"
#include "tools/selection_box.h"  // PointSelectionActive, ShowSelectionCoordinates

inline std::int16_t AxisLockMode = 0;  // 1 horizontal only, 2 vertical only, else both
// The mouse position of a drag's previous step (client pixels of its viewport window).
inline std::int16_t DragPreviousX = 0, DragPreviousY = 0;

// Drag handlers: called on every move of a drag in a plane view (and once with ClickInMode for
// a click at point or facet level), MouseX and MouseY set to the cursor.
// The view tool's drag pans the plane views (tools/view_pan.h); the move tool's picks points or
// facets by a click or a band (no object drag pending, or nothing selected) and otherwise runs
// the kinematics drags, moves the selection or texture layer (tools/move_drag.h) or the axis
// frame (tools/object_axes.h). Sets DragInProgress on every call that does something, the
// first included; DragFirstStep stays set until the first real step clears it.
void DragInMoveTool(plat::WindowId window);  // also the view tool
void DragInScaleTool(plat::WindowId window);
void DragInRotateTool(plat::WindowId window);

// At a press without keys in a plane view of the scale, rotate, mesh edit or bones tool: sets
// RubberBoxDrawn when the press is within 16 pixels of the transform centre's marker (or the
// 3-D cursor), which the drag then moves; while snapping, the marker is the snap reference.
void DrawScaleRubberBox(plat::WindowId window);
