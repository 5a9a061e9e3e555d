#pragma once
// The mesh editor's operations on single points and facets: a point inserted at the 3-D cursor,
// a facet made from three selected points, the points no facet uses selected, and selected
// points or facets deleted. Every one keeps each object's points and facets in one consecutive
// range in object order, moving the later objects' data once (model/pool_moves.h).

// Adds the 3-D cursor as a new, unselected last point of the current object; message 137 and
// no change when the pools cannot grow.
void InsertPointAtCursor();
// Adds the facet through the exactly three selected points of the current object, wound and
// placed to agree with a neighbour sharing an edge, and records its undo step (common text 42).
// With any other number nothing changes and nothing is recorded. Clears every sub-selection.
void MakeFacetFromSelectedPoints();
// In every selected mesh and patch of the group: selects exactly the points no facet uses.
void SelectUnusedPoints();
// Removes the selected points of the selected meshes with every facet that uses one of them; a
// mesh left without facets is deleted whole; a patch with selected points queues message 241
// and stays.
void DeleteSelectedPoints();
// Removes the selected facets of the selected meshes (at the points level those with three
// selected corners) and the selected points no remaining facet uses; a mesh that loses every
// facet is deleted whole. Two-sided afterwards unless a boolean command runs.
void DeleteSelectedFacets();
