#pragma once
// The extrusion builder: the 2-D profile of the profile buffers becomes a mesh object whose rows
// follow one another along z (or a helix in spring mode), neighbouring rows joined by side
// facets, the first and last row closed by caps, with optional bevel rows, end scale and twist.
//
// Layout of the object, with T template points and R row gaps: row r = 0..R holds the T
// template points in template order, so template point k of row r is the object's point
// r x T + k. Facets: the front cap, the back cap, then per contour, row gap and contour point
// the two side facets (A, B, C) with edge flags 2 and (B, D, C) with edge flags 4, where
// A = (r - 1) T + k, B = r T + k and C, D the next point of the contour in the same rows.
#include <cstdint>

// Builds one object from the profile (or, under BulkCreation, appends the entity to the DXF
// reader's open object) and leaves the profile buffers as it found them. Refusals are queued
// messages (137 no room or the object limit, 140 a capped profile that crosses itself) or the
// bevel question.
void CreateExtrudedObject();

// Deletes every template point that lies on the straight line through its two neighbours
// (never taking a contour below 3 points), from the work contour too when it is the current
// contour's. True when a point was deleted.
bool RemoveCollinearPoints();
// Mode odd (-1): moves every template point by ExtrudeBevelDepth along the bisector of its
// corner, inwards on a clockwise contour, into the template, the work contour and
// BevelProfilePoints. Mode even (0): copies BevelProfilePoints into the template and the work
// contour.
void OffsetBevelProfile(int mode);
// The box accumulators of the straight extrusion: x and y of the template, z from -H/2 to H/2
// with H = steps x depth + bevels x bevel depth (untapered and untwisted).
void ComputeExtrusionBox();
// Writes the side facets and the points of the newest object.
void BuildExtrusionBody();
// The question shown when the bevelled profile crosses itself: true when the user builds with
// the plain caps (the first button), false for any other answer.
bool AskBevelQuestion();
