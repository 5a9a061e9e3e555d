#pragma once
// Exact intersection of the analytic kinds (sphere, disc, closed and open cylinder, plane, tube)
// with camera rays (from the camera at the origin, using the per-image constants) and secondary
// rays (from CurrentPoint*), shadow rays (from the point being lit towards the light), and the
// crossings of fire cylinders, which render as volumes.
//
// Every shape comes from the object's camera-space box (ObjectBoxCorners: corner P0, edges E1,
// E2, E3) and ObjectCenter:
//   sphere   centre C, radius |E1| / 2
//   disc     centre C, normal N = E1 x E2 (not normalised), radius |E1| / 2
//   cylinder bottom cap centre Cb = P0 + (E2 + E3) / 2, axis A = E1 (top cap Cb + A), radius
//            |E2| / 2; a tube's inner radius is that less the distance of its first two points
//   plane    the unbounded plane of the box face through P0: BoxPlaneNormal*[n, 0], BoxPlaneD[n, 0]
// The ray direction RayDirX.. is a unit vector. A hit is taken only when strictly nearer than
// HitDistance; it sets HitFound, HitDistance, HitPoint* and HitNormal* (not normalised), and
// HitObject (camera rays) or NearestHitObject with the hit cache of RayDepth (secondary rays).
#include <cstdint>

// AnalyticConstants[n, 0..10] for the image: sphere r^2, r, C . C; disc N, r^2; cylinders Cb,
// r^2, A . A, A . Cb, q (from the nearest axis point to the camera), q . q, inner radius^2.
// Other kinds are left alone.
void PrepareAnalyticObject(int n);

void IntersectSpherePrimary(int n);
void IntersectSphereSecondary(int n);
// HitFacing := N . C (camera) or N . (C - O): its sign is that of N . D.
void IntersectDiscPrimary(int n);
void IntersectDiscSecondary(int n);
// Kinds 3, 4 and 6. Wall hits set HitFacing to -1, cap hits leave it. The secondary test skips
// the outer wall of the object the ray leaves (HitObject) and takes the inner wall only beyond
// 0.0001.
void IntersectCylinderPrimary(int n);
void IntersectCylinderSecondary(int n);
// HitFacing := the plane constant (camera) or N . D (secondary).
void IntersectPlanePrimary(int n);
void IntersectPlaneSecondary(int n);

// Shadow rays from CurrentPoint* (O): every surface crossed before the light (anywhere ahead
// while NearestHitMode is 1) goes to ShadowCrossing with the viewing distance t + |O|, which
// passes it to the shadow transmission or records the occluder. The sphere runs along the unit
// direction SunDirX.. (t a length, compared with LightDistance), the others along the vector to
// the light ShadowRayX.. (the light at t = 1).
// Sphere: entry O + t1 Ld and exit O + t2 Ld (normals from the centre), the entry even when it
// lies behind O; once 10 filters are stored, the exit blocks.
void ShadowSphere(int n);
// Disc (inside strictly within the rim) and plane: one crossing at 0 < t, normal N as stored.
void ShadowDisc(int n);
void ShadowPlane(int n);
// Kinds 3, 4 and 6, counting the crossings found: the outer wall (0.00001 < t); the far root of
// the inner radius (kind 3: the exit through the wall, normal outward) when the object lets
// light through or, for an open cylinder or tube, nothing was crossed yet; then the caps (t > 0)
// while nothing was crossed or, letting light through, fewer than two: the bottom one when
// the ray runs along the axis, the top one against it, either when letting light through.
void ShadowCylinder(int n);

// The stretch where the ray from S along RayDirX.. runs inside fire cylinder n, into
// VolumeHitList[entry]: entry and exit points with their ray parameters, the nearer first. The
// stretch begins at S when S lies inside; with clip set it ends at the solid hit E (parameter
// limit), and a volume wholly beyond that hit or behind S is no crossing. A ray that meets the
// surface only once gets a stretch of length 0 there. True when a crossing was recorded.
bool CrossFireVolume(int n, int entry, double sx, double sy, double sz, double limit, double ex, double ey,
                     double ez, int clip);
// Stores crossing number count (1 or 2) at (x, y, z), parameter t, into VolumeHitList[entry];
// the second crossing becomes the exit, or the entry when it lies nearer.
void RecordVolumeCrossing(int n, int entry, double x, double y, double z, double t, int count);
