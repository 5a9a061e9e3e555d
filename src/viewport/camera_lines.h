#pragma once
// Lines and points of the camera view, from camera-space coordinates: a segment clipped against
// the view pyramid, point and key markers, drawn through OpenGL (OpenGLOn) or into the
// viewport's picture with the own rasteriser. ViewportOutputOn, ShadedCameraDrawing,
// RasterColor / the GL colour and RasterLineStyle / the GL stipple are set by the caller.
//
// The segment is given in the line work points: first end S in EdgeAB*, second end E in EdgeAC*.
// Both are left as given. With ShadedCameraDrawing a line end carries the depth -round(z - 1),
// a point or marker 1 - round(z).

#include "model/facet_fetch.h"   // EdgeABX.., EdgeACX..: the line work points, shared with the facet clipper
#include "raytrace/ray_state.h"  // RayParam

inline thread_local double BoxAxis3X = 0, BoxAxis3Y = 0, BoxAxis3Z = 0;  // intersection with a clip plane
// The object whose ObjectFrustumCode the wire and box edges set.
inline int ClipLineObject = 0;

// The segment clipped to the pyramid and drawn (always); the frustum code is left alone.
void DrawClippedLine();
// An edge of ClipLineObject crossing the view border: sets its code to 1 or 16, draws with
// ViewportOutputOn.
void DrawClippedWireEdge();
// Box edge between corners i and j of the current box: sets the code like a wire edge, draws
// with ViewportOutputOn and without depth, and keeps the corners' screen positions.
void DrawClippedBoxEdge(int i, int j);
// Forgets the projected corners of the last box.
void ClearBoxCornerCache();
// An edge known to lie inside the view: projected and drawn without tests.
void DrawWireEdge();
// D = E - S into PivotX/Y/Z; the line's parameter t at plane p into RayParam and S + t D into
// BoxAxis3*; a denominator of 0 leaves them unchanged.
void ComputeLineDirection(int p);

// A 3 x 3 point mark when z > 1.
void DrawCameraPoint(double x, double y, double z);
// The same, and only inside the pyramid.
void DrawClippedPoint(double x, double y, double z);
// A square key marker of half-size s inside the pyramid whose pixel lies in slot 0's area.
void DrawKeyMarker(int s, double x, double y, double z);

// OpenGL set-up of the camera view for an area of w x h: flat shading, the orthographic box
// (-1, w - 1, -(h - 1), 1, 0, FarDistance) and the viewport.
void SetCameraViewProjectionGL(int w, int h);
