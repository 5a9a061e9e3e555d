#pragma once
// The plane views as the tools see them: a pixel of a viewport to view-plane coordinates, a pool
// point to (u, v, depth) of the pick's view, and the inside test of a projected triangle.
//
// View types 1 and 4 show x right and y up (depth z), 2 and 5 x and z (depth y), 3 and 6 z and
// y (depth x); 4, 5 and 6 are mirrored horizontally. s x depth grows towards the viewer, with
// the depth sign s of ViewDepthSign.
#include <cstdint>

#include "platform/ui/ui_types.h"

// The world axes (0 x, 1 y, 2 z) of a plane view's u, v and depth; all 0 for another type.
struct PlaneViewAxes {
    int u, v, depth;
};
PlaneViewAxes ViewAxesOf(int viewType);
// -1 for views 1, 5 and 6, +1 for 2, 3 and 4; 0 for another view type.
int ViewDepthSign(int viewType);

// (MouseX, MouseY) of the window's viewport in view coordinates, written into the outputs of
// their world axes: u = (px - cx) / Zoom + pan (mirrored views (cx - px) / Zoom + pan), v =
// (cy - py) / Zoom + pan. part 1 writes only u, 2 only v, any other value both. The view type is
// always written; for the camera view (0) nothing else is.
void MouseToViewPlane(plat::WindowId window, int part, std::int16_t& viewType, double& x, double& y, double& z);

// ScratchX = u, ScratchY = v, ScratchZ = depth of pool point p for PickViewType (u not
// mirrored); another view type leaves them unchanged.
void ProjectedPointCoords(std::int32_t p);

// The sign of (bx - ax)(py - by) - (px - bx)(by - ay): 1, -1, or 0 when exactly 0.
int EdgeSide(double ax, double ay, double bx, double by, double px, double py);
// (px, py) strictly inside the triangle: EdgeSide gives the same non-zero value on all three
// edges, so a point on an edge is outside.
bool InsideTriangle(const double* u, const double* v, double px, double py);
