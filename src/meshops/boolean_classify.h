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
// The class of (x, y, z) against `other`, whose facet planes must be computed: on the surface
// when some facet holds it; else inside when a ray from it leaves `other` more often than it
// enters, outside otherwise. A ray that passes too near an edge, a corner or a plane for its
// crossings to be sure is given up for another direction. The verdict hangs neither on the order
// of the facets nor on how far the facets lie, and a sliver decides only where a ray truly
// passes through it.
std::uint8_t ClassifyPointAgainstMesh(double x, double y, double z, int other);
// Whether facet f of the mesh classed against runs along a plane of normal n: the angle between
// their planes is under about half a degree (a sine of 0.01), more than the split and the weld
// tilt a piece of one plane.
bool FacetAlongPlane(std::int32_t f, const double n[3]);
// Whether the current point lies in facet f (within 0.000001 of its edges), taken in f's plane.
bool PointInFacetPlane(std::int32_t f, double x, double y, double z);
// How the ray from c along d meets facet f: it misses, leaves through its front (the side its
// normal points to), enters through it, or passes so near one of its edges, or starts so near its
// plane inside it, that rounding could turn the answer. The edge tests of two facets sharing an
// edge are exact opposites, so a ray that slips between them is counted once; a facet without
// area is never crossed.
enum class RayCrossing { Misses, Leaves, Enters, Unsure };
RayCrossing FacetRayCrossing(std::int32_t f, const double c[3], const double d[3]);

// The number of facet crossing tests the last classification made (for the benchmark).
inline std::int64_t ClassifyCrossingTests = 0;
