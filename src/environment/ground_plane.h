#pragma once
// The height of the grid planes that CreateGridPlane lays out: the ground-plane dialog, the
// landscape build and the background editor's previews set it before they make a plane.

inline double GroundPlaneHeight = 0;
