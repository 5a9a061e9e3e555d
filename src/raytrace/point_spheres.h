#pragma once
// Meshes drawn as one sphere of the object's PointSphereRadius around every point, met by camera,
// secondary and shadow rays. A mesh of 40 facets or more offers only the points whose sector mask
// (FacetSectorMask, indexed by the point) meets the sectors the ray passes through its box; a
// smaller one offers all its points in pool order. A hit sets HitPointSphere to the point and
// HitNormal* to the hit point minus the point (length r).

// Camera ray from the origin along RayDirX..; MeshWorkX holds each point's squared distance from
// the camera. A sphere holding the camera is not seen. Records HitObject.
void IntersectPointSpheresPrimary(int n);
// Secondary ray from CurrentPoint* along RayDirX..; records NearestHitObject and the hit cache.
// A convex mesh that the ray leaves (HitObject) is not tested again.
void IntersectMeshObject(int n);
// Shadow ray from CurrentPoint* towards the light (unit direction SunDirX.., vector ShadowRayX..,
// LightDistance): the first opaque sphere in pool order blocks the light; transparent ones are
// handed to the shadow transmission at their entry and exit, until 10 filters are stored.
void ShadowPointSpheres(int n);
