#pragma once
// The ray tests the camera-space passes need of the ray tracer: a ray against an object's bounding
// sphere, and against the object's facets. The ray starts at CurrentPointX/Y/Z (ray_state.h).
// Stand-in: the facet test walks every facet; it lacks the sector lists and the nearest-hit record.
#include <cstdint>

inline std::uint8_t NearestHitMode = 0;   // 1: look for the nearest hit
inline std::uint8_t MeshSectorsOn = 255;  // 0: facets are tested without the sector lists
inline std::uint8_t IntersectFlagA = 0;   // 1 when the last test hit
inline std::uint8_t IntersectFlagB = 0;
inline std::uint8_t IntersectFlagC = 0;
inline std::uint8_t BoundSphereHit = 0;   // 1 when the sphere is hit or the ray starts inside it

// Ray along (dx, dy, dz) against object n's sphere: centre ObjectCenter, squared radius
// ObjectBoundRadius2. Clears IntersectFlagA, sets BoundSphereHit.
void RayHitsBoundingSphere(int n, double dx, double dy, double dz);
// Ray along (dx, dy, dz) against every facet of n as its points stand; IntersectFlagA = 1 when
// one is crossed in front of the start (either side of the facet counts).
void IntersectMeshFacets(int n, double dx, double dy, double dz);
