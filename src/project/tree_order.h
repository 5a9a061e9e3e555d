#pragma once
// The tree order of a scene just read, and the camera's axis matrices.

// Set by the object reader when the file gave fold states (in memory's meaning: 1 open,
// 2 closed) for the current load.
inline bool FoldStatesRead = false;

// Puts the rows read from a file into tree order: by chain key, rows of one key by depth.
// Outside the undo form the keys are then renumbered and the fold states set: a row with
// children keeps a fold state the file gave it, else it opens.
void SortTreeAfterLoad();
// CameraRotationX/Y/Z from CameraAngleX/Y/Z (degrees): Rx(angle x), Ry(angle y), Rz(-angle z).
void BuildCameraAxisMatrices();
