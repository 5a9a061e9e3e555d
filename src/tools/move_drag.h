#pragma once
// The move tool's drag in a plane viewport: the selection (objects, points or facets) or the
// current texture layer moved along the view plane or the current object's axes, cut at the
// world limit and snapped while snapping is on. DragInMoveTool (tools/tool_drag.h) dispatches
// to it; the axis frame's drag is MoveObjectAxes (tools/object_axes.h).
//
// A mouse step becomes a world step by dividing by Zoom: dx = (MouseX - DragPreviousX) / Zoom,
// dy = (DragPreviousY - MouseY) / Zoom, so moving the mouse up gives a positive dy.
#include <cstdint>

#include "platform/ui/ui_types.h"

// The view type (1..6) of the viewport the running drag started in.
inline std::int16_t DragViewType = 0;

// One step of a selection or texture-layer drag; the drag's first call (DragInProgress clear)
// only takes its start. Objects move at once through MoveSelection; a texture layer's offset
// stays pending in MoveDeltaX.. until the release applies it.
void DragMoveSelection(plat::WindowId window);

// The world offset of a mouse step (dx, dy in world units) in the drag's view type: along the
// current object's axes (or a texture layer's stored axes) when `alongAxes`, else along the view
// plane; AxisLockMode picks the axes (object axes 0..5; view plane 1 horizontal only, 2 vertical
// only). `c` is the current object.
void MoveStepOffset(int viewType, double dx, double dy, bool alongAxes, bool textureLayer, int c, double* offset);
