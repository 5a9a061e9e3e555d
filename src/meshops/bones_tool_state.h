#pragma once
// What the mesh editor and the bones tool leave for the viewport overlays: the point the mesh
// editor drags its selected points by, the start of a bone chain being begun, and the current
// bone's end point.
// Stand-in: the mesh editor's drag and the bones tool's chain building are not built yet; only
// their state is here.
#include <cstdint>

// The cursor position in the view plane while the mesh editor drags points (world units).
inline double MeshDragPointX = 0, MeshDragPointY = 0, MeshDragPointZ = 0;
// A new bone chain is being begun at the 3-D cursor; its first point.
inline std::uint8_t BoneChainPending = 0;
inline double BoneChainStartX = 0, BoneChainStartY = 0, BoneChainStartZ = 0;

// The current bone's end point: the tip (its third point) of a bone, the centre of a bone end
// point; the view centre when the current object is no bone.
void BoneReferencePoint(double& x, double& y, double& z);
