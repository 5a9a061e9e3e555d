#pragma once
// Camera space: the camera at the origin, x right, y up, z forward (depth). A world point p
// becomes R (p - C), C the camera position and R the camera rotation (CurrentRotation after
// BuildCameraMatrix, cached); the way back is p = R' q + C.
//
// Before the camera view is drawn or a frame rendered, TransformSceneToCamera rewrites the
// visible objects' points, frames and centres in place; TransformSceneToWorld (or, after a quick
// wireframe pass, TransformWireframeSceneToWorld) brings them back, equal up to rounding.
// Nothing else may read those tables in between.
//
// Projection of the area in slot 0 of the rectangle tables: (x, y, z) with z above 1 lands on
// column round(x (f / z)) + ProjCenterX and row ProjCenterY - round(y (f / z)), f = FocalFactor.
// The view pyramid: |y| <= ky z, |x| <= kx z, z >= 1.001 (ky = ViewHalfHeightRatio, kx =
// ViewHalfWidthRatio); planes 1 top, 2 right, 3 bottom, 4 left, 5 near.
#include <cstdint>

#include "viewport/viewport_settings.h"  // FocalFactor, ProjCenterX/Y, the pyramid slopes

// The projection constants of the area being drawn or rendered.
inline double ImagePlaneWidth = 0, ImagePlaneHeight = 0;
// Half-size of a stretched plane: 2^30.
inline constexpr double StretchedPlaneHalfSize = 1073741824.0;

// f = CameraZoom / 100 x CameraFocus x s, s the smaller of w / 800 and h / 600.
double ComputeFocalFactor(std::int16_t w, std::int16_t h);
// The constants above, FocalFactor and the two pyramid slopes from slot 0's rectangle.
void UpdateProjectionConstants();
// Screen column and row of a camera-space point (z above 1).
void ProjectCameraPoint(double x, double y, double z, int& sx, int& sy);

// The screen rows and columns a facet's three corners project to, as ProjectFacet followed by
// PolygonScreenExtent leave them in FacetFirstRow, FacetLastRow, SpanLeft and SpanRight (the
// 32-bit extremes cut to 16 bits the same way), read from the pool without the projection's
// per-thread lists and corner globals.
struct FacetScreenBox {
    std::int16_t firstRow, lastRow, left, right;
};
FacetScreenBox FacetScreenExtent(std::int32_t facet);

// 1 when |y| > ky z + 0.001, else 2 when |x| > kx z + 0.001, else 5 when z < 1.001, else 0.
int ViewClipCode(double x, double y, double z);
// p when the point lies outside plane p (no tolerance; a point on a side plane is inside), else 0.
int TestViewClipPlane(int p, double x, double y, double z);

void TransformSceneToCamera();
void TransformSceneToWorld();
void TransformWireframeSceneToWorld();
// The photons of both maps kept from the last frame, into the new frame's camera space with the
// rotation R in the rotation cache, and back to world space with R' from CameraMatrix (the cache
// then reloaded from CurrentRotation). Packed vectors are turned and rounded, not renormalised.
void TransformPhotonsToCamera();
void TransformPhotonsToWorld();
// The points of n into camera space when it is in view (ObjectFrustumCode not 0).
void TransformWirePointsToCamera(int n);
// Points (when needed), frame and rest centre of n into camera space.
void TransformObjectToCamera(int n);
// Whether n's points are moved by TransformObjectToCamera (and back by TransformSceneToWorld).
bool ObjectPointsNeeded(int n);
// A plane object stretched to a square of half-size 2^30 (mode 0) or brought to +-WorldLimit
// (mode 1); other objects, and planes without x extent, are left alone.
void TransformObjectPoints(int n, int mode);
// Bounding sphere, box planes and sector planes of n from its camera-space box (ObjectBoxCorners).
void ComputeObjectBoundingSphere(int n, double cx, double cy, double cz);
