#pragma once
// The mesh editor, the deformer and the bones tool as the viewport mouse routing reaches them:
// their drag handlers (the contract of tools/tool_drag.h) and the state the routing reads (the
// bones tool's drag is meshops/bones_tool.h). The mesh editor's drag is meshops/mesh_drag.cpp,
// the deformer's meshops/deformer_drag.cpp.
#include <cstdint>

#include "meshops/mesh_edit_settings.h"
#include "platform/ui/ui_types.h"

// (DeformerObject, the deformer's object, is in meshops/mesh_edit_settings.h.)
inline std::int16_t DeformDragKind = 0;  // 0 bend, 1 twist, 2 curve

// One step of a mouse action in a plane viewport in mode 7; moving false: the press that starts
// a drag, true: a move or a click. With a drag pending at the points or facets level and a
// selection (or the cursor page active), a plain drag moves the magnet centre (magnet page), the
// grabbed 3-D cursor (cursor page) or extrudes (extrusion page); Alt applies the magnet under
// the mouse. Otherwise a band or a click selects points or facets, recording the selection's
// undo step when it changed.
void DragInMeshEditTool(plat::WindowId window, bool moving);
// One step of a drag in a plane viewport in mode 9: the mouse step (right and up positive, the
// larger of the two, the vertical one when equal) changes the value of the page, 0.01 per pixel
// (bend, curve) or one degree (twist); the hierarchy is deformed again and keyed on every step.
void DragInDeformerTool(plat::WindowId window);
