#pragma once
// Lines of the camera view, from camera-space coordinates: the line work points and the
// crossing of a segment with a plane of the view pyramid.
// Stand-in: only the crossing is here; the camera view's line drawing is not built yet.

// Line work points (shared with the facet clipper): first end S, second end E.
inline double EdgeABX = 0, EdgeABY = 0, EdgeABZ = 0;
inline double EdgeACX = 0, EdgeACY = 0, EdgeACZ = 0;
inline double BoxAxis3X = 0, BoxAxis3Y = 0, BoxAxis3Z = 0;  // intersection with a clip plane
inline double RayParam = 0;                                 // its line parameter

// The line's parameter t at plane p (1 top, 2 right, 3 bottom, 4 left, 5 near) into RayParam and
// S + t (E - S) into BoxAxis3*; a segment parallel to the plane leaves them unchanged.
void ComputeLineDirection(int p);
