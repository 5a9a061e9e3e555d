#pragma once
// Bone objects: a new bone built from the bones tool's start point (or the current bone's far
// end) to the 3-D cursor, turned towards the cursor and linked into its skeleton. The reference
// point of the current bone, read by the tool and its overlays, is meshops/bones_tool_state.h.

// The create button of the bone panel: a bone (length at least 1) or an end point from the start
// point to the 3-D cursor, current and selected, bound to its skin, as one undo step. Without a
// start point and without a current bone nothing happens; at the object limit message 137 is
// queued and nothing else.
void CreateBone();
// Builds the mesh of a new bone of length L about the origin along the y axis: the lathe body of
// the profile (0, L/2), (L/12, L/3), (0, -L/2) for L >= 1, else (0, 10), (10, 0), (0, -10); named
// "BONE", its first point the joint end and its third the far end. Radii of a bone:
// max(L/6, 15) and max(L/4, 20). Leaves ObjectCount unchanged when no object could be made.
void NewBoneObject(double length);
// Turns new bone n (pointing from the start point along -y) about the start point so that it
// points at the 3-D cursor.
void OrientNewBone(int n);
