#pragma once
// What both renderers read after the scene has moved into camera space (camera at the origin,
// looking along +z): facet planes and smoothing, the facets that face the camera, bounding
// spheres of facets and of the scene, texture and light-map frames, and the depth range of an
// autostereogram.
//
// Terms: a render is ray-traced when ShadeMode is 2 or AutostereoRender is set; an object is
// traced analytically when the render is ray-traced and the object is neither a mesh nor a
// patch, or draws its points as spheres; some ray effect is on when reflection, transparency,
// shadows, lens effects or the photon map is.
#include <cstdint>

// The facets facing the camera, VisibleFacetList[0..VisibleFacetCount - 1], with FacetObject and
// the clip mark MeshMarkByte (1: must be clipped against the view) of each listed facet.
inline std::int32_t VisibleFacetCount = 0;

// The box of the scene's geometric objects, its centre and half diagonal.
inline double SceneBoxMinX = 0, SceneBoxMinY = 0, SceneBoxMinZ = 0;
inline double SceneBoxMaxX = 0, SceneBoxMaxY = 0, SceneBoxMaxZ = 0;
inline double SceneCenterX = 0, SceneCenterY = 0, SceneCenterZ = 0;
inline double SceneRadius = 0;

// An autostereogram's depth range: a hit at camera depth z has the depth byte
// 255 - round((z - AutostereoDepthMin) x AutostereoDepthScale).
inline double AutostereoDepthMin = 0, AutostereoDepthMax = 0, AutostereoDepthScale = 0;

bool RenderIsRayTraced();
bool TracedAnalytically(int n);
bool SomeRayEffectOn();

// Prepares the scene in camera space for the renderer; needs ObjectFrustumCode from the
// projection pass.
void PrepareSceneForRender();

// The facets of the objects in view that face the camera (two-sided objects: all of them; the
// back faces of textured transparent objects too in the per-pixel scan-line render), skipping
// facets with every corner at z <= 1, in one pass over the facet pool (a large object's facets in
// pieces on the render threads, listed in facet order all the same). PrepareSceneForRender also
// works the planes, smoothing and spheres of large objects on those threads.
void BuildVisibleFacetList();

// Widens the scene box over the objects visible in the current group that are geometric and not
// planes (with the flag, only those that take part in the photon map); false when none counts.
bool ComputeSceneBoundingSphere(bool photonObjectsOnly);

// Planes reach from 0 to FarDistance; other objects widen the range by the depths of their
// camera-space box corner and its three neighbours (a negative depth makes the minimum 0).
void UpdateAutostereoDepthRange(int n);
