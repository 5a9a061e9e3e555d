#pragma once
// Subdividing the selected facets 1:4 and refining whole selected meshes, and the shift of the
// marked facets' points along their edges that the refinement and the extrusion's inset share.
#include <cstdint>

// Splits every selected facet of the selected plain meshes into four through its edge midpoints
// (a midpoint shared by two split facets, or lying on a point of the object, is made once).
// Afterwards exactly the new facets and their corners are selected in the group. Refused room
// queues message 139 and ends the walk; objects split before keep their change.
void SubdivideSelectedFacets();
// Subdivides every facet of the selected plain meshes, pulls each point towards its neighbours
// and switches smooth shading on; redraws and sets SceneModified itself.
void RefineSelectedObjects();
// Moves the corner points of n's marked facets (MeshMarkByte; marked here first when normalise
// is set) by FacetExtrudeInset along the sum of their corners' edge directions: with normalise
// the unit sum of the corners' unit bisectors, else the plain sum of the edge vectors.
void ShiftPointsAlongEdges(int n, bool normalise);
// Adds to (dx, dy, dz) the directions from `point` along the two edges of `facet` that meet
// there (each and their sum scaled to unit length when normalise is set).
void AddCornerEdgeDirection(std::int32_t facet, std::int32_t point, bool normalise, double& dx, double& dy, double& dz);
