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
// Computes the facet planes of `other` into FacetNormalX..FacetPlaneD and builds the hierarchy
// over its facets (meshops/boolean_bvh.h) that the point classes are found with.
void ComputeFacetPlanes(int other);
// The centroid of facet f.
void FacetCentroid(std::int32_t f, double g[3]);
// The distance in s = n . (G - C) below which C counts as in facet f's plane: 0.00001, scaled
// down by |n| for facets whose normal is shorter than 1, so that a point well away from a
// sliver's plane is not taken to lie in it.
double FacetPlaneTolerance(std::int32_t f);
// Whether facet f holds c: its centroid lies within 0.00001 of c on each axis, or c lies in its
// plane and inside it.
bool FacetHoldsPoint(std::int32_t f, const double c[3]);
// Whether c lies before facet f's plane beyond the tolerance, so that the facet shows c its
// front (a facet without area shows none); gives the segment d from c to the facet's centroid.
bool FacetFacesPoint(std::int32_t f, const double c[3], double d[3]);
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
