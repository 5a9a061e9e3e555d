#pragma once
// Gizmos of the objects without a mesh in the plane views: each positioned light's cross with
// its halo circle (dashed) and radius circle, a spot light's cone, the camera's pyramid, and
// the shading of the part of a view beyond the world limit.
#include <array>

#include "viewport/plane_layers.h"  // DrawLightGizmos, DrawWorldLimitShading, DrawCameraGizmo

// The twelve rim points of a spot light's cone and a point on its axis, in world space.
inline std::array<std::array<double, 3>, 13> SpotConePoints{};

// DrawLightGizmos: every light of the scene with a position (kind 2 and above), dimmed when
// hidden at the frame.
// The cross and circles of light n in the colour (reals 0..1).
void DrawLightCircles(int n, double r, double g, double b);
// Fills SpotConePoints for spot light n.
void BuildSpotConePoints(int n);
void DrawSpotCone(int n, double r, double g, double b);
// DrawWorldLimitShading: shadow strips beyond the world limit and face-coloured lines along it.
// DrawCameraGizmo: sets FocalFactor; for a camera visible in the group draws its pyramid.
// The pyramid with GDI pens on DrawDC, from the corners DrawCameraGizmo turned into place.
void DrawCameraPyramid();
