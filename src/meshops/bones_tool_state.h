#pragma once
// What the mesh editor and the bones tool leave for the viewport overlays: the mesh editor's
// magnet centre, the start of a bone chain being begun, and the current bone's end point.
// Stand-in: the bones tool's chain building is not built yet; only its state is here.
#include <cstdint>

// The magnet centre of the mesh editor (world units): on the view centre at entry, at every
// refresh and when the magnet page opens; a plain drag on that page moves it.
inline double MeshDragPointX = 0, MeshDragPointY = 0, MeshDragPointZ = 0;
// A new bone chain is being begun at the 3-D cursor; its first point.
inline std::uint8_t BoneChainPending = 0;
inline double BoneChainStartX = 0, BoneChainStartY = 0, BoneChainStartZ = 0;

// The current bone's end point: the tip (its third point) of a bone, the centre of a bone end
// point; the view centre when the current object is no bone.
void BoneReferencePoint(double& x, double& y, double& z);
