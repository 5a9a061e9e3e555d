#pragma once
// The rotate tool's command, applying a rotation to the scene (the matrices are the scene
// model's arithmetic, model/rotation.h): the selected objects with the hidden
// children that hang from them, selected points of meshes and patch surfaces,
// the current object's axis frame alone, lights, the camera and the background.
// At a frame above 0 whole objects turn only in their frames; keys are
// recorded and the animation is evaluated again. A turn that carries a box
// coordinate beyond WorldLimit is turned back and reported once.

#include <cstdint>

// Points of a deformed object moved (its deformation has to be redone).
inline uint8_t GeometryMoved = 0;
// TurnLightDirection is calling ApplyRotation with its matrix in CurrentRotation.
inline bool TurningLightSubtree = false;
// A light subtree turn was undone at the world limit; the light editor reads
// and clears it.
inline bool LightTurnUndone = false;

// The entry point of the rotate tool, the align command, the key-angle field
// and the light editor.
void ApplyRotation();
// Turns everything the selection implies once; undo turns back with the
// inverse matrix.
void RotateSelection(bool undo);
// Turns object n about the pivot by the cached CurrentRotation; with
// keepReference its reference frame stays.
void RotateObject(int32_t n, bool keepReference);
// Turns the selected points of object n about the pivot.
void RotateSubSelection(int32_t n);
// Turns light n and everything that hangs from it by a step (degrees) of its
// azimuth (azimuth true) or of its elevation (the light editor's arrows).
void TurnLightDirection(int32_t n, bool azimuth, double step);
