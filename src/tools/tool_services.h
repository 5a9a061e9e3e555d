#pragma once
// State of the interactive tools that the shell, the project reader and the other subsystems
// share: the camera position, the kinematics and texture modes, the flags that make the tool
// loops refresh or reset, and the clearing of every sub-selection. (The sub-selection itself is
// the scene model's, model/sub_selection.h.)
#include <cstdint>

// Camera position in world space; kept equal to the camera object's centre.
inline double CameraPositionX = 0, CameraPositionY = 0, CameraPositionZ = 0;
inline int16_t KinematicsMode = 0;  // 0 none, 1 and 2 the move tool's kinematics modes
inline int16_t TextureMode = 0;     // 1: the transform tools act on a texture layer
// The scene or the selection changed under the tools; their loops refresh their panels.
inline uint8_t ToolStateDirty = 0;
inline uint8_t SceneChanged = 0;
// The material pages changed the texture layers of an object; the animation editor closed. The
// tool loops refresh their panels and clear them.
inline uint8_t TextureLayersChanged = 0;
inline uint8_t AnimationEditorClosed = 0;
// The scene was read anew at another frame; the tool loops reset instead of refreshing.
inline uint8_t SceneReloaded = 0;
inline uint8_t SceneReloadedTool = 0;

// While HasSubSelection is 1: clears the points and facets of every object that holds some (in
// every group), each such object setting ToolStateDirty and, with `markViews`, marking the plane
// views dirty; then forgets the flag and the last picks. Otherwise nothing at all happens.
void ClearSubSelections(bool markViews);

// The transform tools' "to modelling" command: back to frame 0 with its undo step (common text
// 71), every viewport marked and redrawn, the tool's panel refreshed by `updatePanel` after
// ToolStateDirty is set. Nothing at frame 0.
void ReturnToModelling(void (*updatePanel)());
