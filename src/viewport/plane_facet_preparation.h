#pragma once
// The facets of an object made ready for the lit plane views, which all read the same world-space
// preparation: one plane view after another (the camera view, which prepares in camera space,
// drawn between them or not) makes it once.

// PrepareObjectFacets(n) in world space for every facet, as a lit plane view needs it. For a
// smooth object the result is kept: while the object's points, corners, flags and smoothing are
// what they were, the next call puts the kept planes, unit normals, corner normals and flags back
// into the tables instead of working them out again. The tables then hold, bit for bit, what the
// preparation leaves.
void PrepareObjectFacetsForPlaneViews(int n);
