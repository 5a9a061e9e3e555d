#pragma once
// The choices of the transform tools that live between their visits: each tool's saved axes
// choice and the locks it keeps for world and for object axes (RestoreToolState puts them back
// into ObjectAxesMode and AxisLockMode), the change a typed value or a button left for the
// loop's undo step, and the view tool's remembered texture mode.
#include <cstdint>

// The move tool, for objects and for texture layers.
inline std::int32_t MoveSavedAxesMode = 0;
inline std::int16_t MoveSavedWorldLock = 0, MoveSavedObjectLock = 0;
inline std::int32_t MoveTextureSavedAxesMode = 0;
inline std::int16_t MoveTextureSavedWorldLock = 0, MoveTextureSavedObjectLock = 0;
// The view tool keeps only its world lock.
inline std::int16_t ViewSavedLock = 0;
// The scale tool: its world lock starts at the uniform lock (its object lock is ScaleAxisChoice,
// tools/tool_state.h).
inline std::int32_t ScaleSavedAxesMode = 0;
inline std::int16_t ScaleSavedWorldLock = 3;
// The rotate tool, for objects and for texture layers.
inline std::int32_t RotateSavedAxesMode = 0;
// (Its object lock is RotateAxisChoice, tools/tool_state.h, which the views draw from.)
inline std::int16_t RotateSavedWorldLock = 0;
inline std::int32_t RotateTextureSavedAxesMode = 0;
inline std::int16_t RotateTextureSavedWorldLock = 0, RotateTextureSavedObjectLock = 0;
// The mesh editor and the bones tool keep one lock each.
inline std::int16_t MeshEditSavedLock = 0, BonesSavedLock = 0;

// A typed value or a panel button changed something: the loop records the step at its next
// turn without a mouse button down.
inline std::uint8_t PendingPreviewUpdate = 0;
// The entry chosen in the move panel's drop list (0 the selection as a whole, 1 by hierarchy).
inline std::int32_t DropSelectionIndex = 0;
// The texture mode the view tool put aside while it runs.
inline std::int16_t ViewToolSavedTextureMode = 0;
// The first axis move of an animated object is stopped once with a warning.
inline std::uint8_t AxisMoveAnimatedWarning = 255;

// Copies the current tool mode's saved axes choice and lock into ObjectAxesMode and
// AxisLockMode (modes 1, 3 and 4 by TextureMode); the camera, the profile editor, the deformer
// and the scale tool's texture face change nothing.
void RestoreToolState();
