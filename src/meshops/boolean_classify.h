#pragma once
// Classing the facets of two cut and welded meshes against each other, and keeping the facets a
// union, difference or intersection needs. ClassifyBooleanFacets and the three keeping steps
// are declared in meshops/boolean_ops.h; these are the tests they are made of.
#include <cstdint>

// Point classes against the other mesh, kept per point in ScratchByteA.
enum : std::uint8_t { ClassOutside = 0, ClassInside = 1, ClassOnSurface = 2 };

// Classes the points of `mesh`, and its facets lying wholly on the surface, against `other`,
// reporting progress every five items; returns early when Cancel was pressed.
void ClassifyMeshAgainst(int mesh, int other);
// Computes the facet planes of `other` into FacetNormalX..FacetPlaneD.
void ComputeFacetPlanes(int other);
// The class of (x, y, z) against `other`, whose facet planes must be computed: on the surface
// when some facet holds it; else outside when some front facet of `other` is seen from it
// unblocked, inside when none is. The verdict does not depend on the order of the facets.
std::uint8_t ClassifyPointAgainstMesh(double x, double y, double z, int other);
// Whether the current point lies in facet f (within 0.000001 of its edges), taken in f's plane.
bool PointInFacetPlane(std::int32_t f, double x, double y, double z);
// Whether the segment from (x, y, z) along (dx, dy, dz) crosses facet f between 0.00001 and
// 0.99999 of its length.
bool SegmentCrossesFacet(std::int32_t f, double x, double y, double z, double dx, double dy, double dz);

// The number of segment tests the last classification made (for the benchmark).
inline std::int64_t ClassifySegmentQueries = 0;
