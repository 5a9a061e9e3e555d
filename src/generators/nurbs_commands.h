#pragma once
// The patch submenu's commands on the current object when it is a patch surface (kind 7):
// subdivision, inserting and deleting a border row or column of control points, and turning
// the patch into a plain mesh. All but the conversion rebuild the patch's points and facets in
// place, shift the later objects and record an undo step.

// Command 252 + k: k in-between points per span (0..NurbsMaxSubdivision); the control points
// keep their places.
void SetNurbsSubdivision(int k);
// Command 233: after the question of section 243 the patch becomes a mesh (kind 0) with the
// same points and facets.
void ConvertNurbsToMesh();
// Commands 240 (column before the first), 241 (after the last), 242 (row after the last),
// 243 (before the first): the new control points continue the patch outward by the mean step
// between the border and its neighbour. Column commands act on open patches only.
void InsertNurbsRowOrColumn(int command);
// Commands 244 (first column), 245 (last column), 246 (last row), 247 (first row); refused
// with message 242 when fewer than 3 control points would remain in a direction.
void DeleteNurbsRowOrColumn(int command);
