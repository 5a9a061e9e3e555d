#pragma once
// What the mesh editor and the bones tool leave for the viewport overlays: the mesh editor's
// magnet centre, the start point of the next bone, and the current bone's end point.
#include <cstdint>

// The magnet centre of the mesh editor (world units): on the view centre at entry, at every
// refresh and when the magnet page opens; a plain drag on that page moves it.
inline double MeshDragPointX = 0, MeshDragPointY = 0, MeshDragPointZ = 0;
// The start point of the next bone (world units); BoneStartSet is 1 when it was taken from the
// 3-D cursor with the start-point button, 0 when the next bone starts at the current bone's end.
inline std::int32_t BoneStartSet = 0;
inline double BoneStartX = 0, BoneStartY = 0, BoneStartZ = 0;

// The current bone's end point: the tip (its third point) of a bone, the centre of a bone end
// point, both from the rest shape while the bone is deformed; the view centre when the current
// object is no bone.
void BoneReferencePoint(double& x, double& y, double& z);
