#pragma once
// The mesh editor, the deformer and the bones tool as the viewport mouse routing reaches them:
// their drag handlers (the contract of tools/tool_drag.h) and the state the routing reads (the
// bones tool's point assignment is meshops/skin_editing.h).
// Stand-in: each routine records its call (model/call_record.h) and keeps only the drag
// contract; lacks the tools.
#include <cstdint>

#include "meshops/mesh_edit_settings.h"
#include "platform/ui/ui_types.h"

// (DeformerObject, the deformer's object, is in meshops/mesh_edit_settings.h.)
inline std::int16_t DeformDragKind = 0;  // 0 bend, 1 twist, 2 curve

// moving false: the start of a point drag at the press; true: a move or a click.
void DragInMeshEditTool(plat::WindowId window, bool moving);
void DragInDeformerTool(plat::WindowId window);
void DragInBonesTool(plat::WindowId window);
