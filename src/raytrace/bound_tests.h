#pragma once
// The pre-tests of a ray against a mesh: its bounding sphere, then its oriented box, which for
// meshes of 40 facets or more also yields the 4 x 4 x 4 sectors of the box the ray passes
// (MeshSectorRayMask, bit s for sector s), so that only the facets and points of those sectors
// are tried.
//
// The ray starts at CurrentPointX/Y/Z; the flags and results are those of ray_state.h. A sector
// has quarter indices i1, i2, i3 along the box edges E1, E2, E3 counted from the corner P0, and
// is numbered 4 i1 + i2 + 16 i3: the same numbering and the same box (ObjectBoxCorners, cut from
// the widened box the cell masks are cut from) as FacetSectorMask and MeshSectorMask.
#include <cstdint>
#include <vector>

#include "model/object_columns.h"
#include "raytrace/ray_state.h"

// The sector masks this thread's box tests write: the column MeshSectorRayMask on the thread
// that runs a render, a copy of the thread's own on a worker that traces rows.
inline thread_local std::vector<std::uint64_t>* SectorRayMasks = &MeshSectorRayMask;

// 0 while the viewport transform, the lens effects' visibility test or the picking run their own
// box tests: the box is then tested without marking sectors. 255 otherwise.
inline std::uint8_t MeshSectorsOn = 255;

// Meshes of this many facets or more are searched by sectors.
constexpr int SectorFacetMinimum = 40;

// Ray along the unit direction (dx, dy, dz) against object n's sphere (centre ObjectCenter,
// squared radius ObjectBoundRadius2). Clears IntersectFlagA; sets BoundSphereHit (1: the ray
// meets the sphere ahead, or starts inside it) and IntersectFlagB (255: starts inside).
void RayHitsBoundingSphere(int n, double dx, double dy, double dz);

// Ray along (dx, dy, dz), of any length (t counts in units of it), against object n's box
// (ObjectBoxCorners, BoxPlaneNormal*, BoxPlaneD, SectorPlanes). Sets IntersectFlagA to 1 when
// the ray crosses a face within the limits (never clears it). With sectors marked (40 facets or
// more and MeshSectorsOn) it rebuilds (*SectorRayMasks)[n]; otherwise it stops at the first face
// crossed. Reads IntersectFlagB, IntersectFlagC, NearestHitMode and HitDistance.
void IntersectMeshFacets(int n, double dx, double dy, double dz);

// The pre-tests of a ray from CurrentPointX/Y/Z against mesh n before its facets (or points) are
// tried; true when they are (IntersectFlagA = 1). A ray that starts on n (n is HitObject) never
// meets a convex n again; it tries a small n whole and a large one through the box test from
// inside. Any other n must pass the bounding-sphere test along the unit direction (dx, dy, dz)
// and then the box test along (bx, by, bz) (the same direction, or a shadow ray's vector to the
// light). flagC is the box test's IntersectFlagC: 255 for hit searches, 0 for shadow rays.
bool MeshRayPretest(int n, double dx, double dy, double dz, double bx, double by, double bz, std::uint8_t flagC);
