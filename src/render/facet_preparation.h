#pragma once
// The facets of one object made ready for shading from its current point positions (camera
// space during a render, world space for the viewports and the writers): plane normals and
// constants, smoothed corner normals, and bounding spheres of facets.
#include <cstdint>

class HierarchyTeam;

// For each facet f of object o: FacetNormalX..Z = (B - A) x (C - A), not normalised, and
// FacetPlaneD = N . A (negative in camera space when the facet faces the camera; 0 with a zero
// normal for a facet without area).
// Smoothing applies when the object's Smooth byte and ObjectInterpolationOn are on and it is a
// geometric kind: every facet whose FacetFlatFlag is 0 apart from bit 1 takes part; it gets the
// byte 2 and its unit normal (MeshWorkX..Z and all three corner normals). Two such facets
// meeting at a point share there when their unit normals lie within SmoothingAngle of each
// other (always from 179.9 degrees on): each adds the other's unit normal to its corner normal
// at that point, and both get the byte 0. Afterwards bit 1 marks a facet shaded flat; a facet
// with another bit set keeps its byte (bit 1 cleared) and its corner normals.
// Which facets share at which point depends on the facets alone: the grouping of an object's
// corners by point is kept from its last preparation and made again only when its facets'
// corners or the facets taking part have changed. Making it uses MeshWorkIndex and
// VisibleFacetList as the corner list (point, facet), so the visible facet list of a render is lost.
// With FacingCamera (camera space) only the facets with a negative FacetPlaneD get their corner
// normals; the others' are left as they were (everything else, the flags included, is the same):
// for a reader that skips the facets facing away.
// With a team, a large object's facets are worked on its threads in pieces that write apart; the
// tables come out the same to the bit.
// With KeepSharedNormals::Yes the result of the sharing is kept as well (25 bytes per facet: the
// unit normals and a state byte); a later preparation with the same angle and kind, the same
// facets taking part with the same unit normals to the bit (corner normals wanted of the same
// facets), and the corner normal tables not written since (no other preparation over these
// facets, CornerNormalWrites the same: model/pool_tables.h), puts back the flags instead of
// sharing again.
// With FacetSpheres::Yes the same pass over the facets also makes their bounding spheres, as
// ComputeObjectFacetSpheres does.
enum class CornerNormalsFor { AllFacets, FacingCamera };
enum class KeepSharedNormals { No, Yes };
enum class FacetSpheres { No, Yes };
void PrepareObjectFacets(int o, CornerNormalsFor which = CornerNormalsFor::AllFacets, HierarchyTeam* team = nullptr,
                         KeepSharedNormals keep = KeepSharedNormals::No, FacetSpheres spheres = FacetSpheres::No);
// Lets go of every object's kept grouping and sharing; the next preparation of each makes them afresh.
void ForgetPreparedFacets();

// FacetSphereX..Z = the centroid (A + B + C) / 3, FacetSphereRadius2 = the largest squared
// distance from it to a corner.
void ComputeFacetSphere(std::int32_t f);
void ComputeObjectFacetSpheres(int n, HierarchyTeam* team = nullptr);
