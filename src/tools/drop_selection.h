#pragma once
// The move tool's drop command: the selection falls straight down (along -y) until it rests
// 0.001 above the unselected objects below it, as one block (DropSelectionIndex 0) or each
// top-level hierarchy by itself (1). Contacts come from vertical rays through the ray tracer's
// hit routines in world space: from the falling points down onto the objects below and, without
// a point or facet selection, from the points below up onto the falling objects.
// The drop leaves world-space values in the ray tracer's per-object tables and in
// ObjectBoxCorners; the renderer and the camera view prepare their own again.

// Set while the drop runs: its moves keep the selection box (refreshed once at the end).
inline bool DropInProgress = false;
// "No contact": the starting drop distance.
constexpr double kNoDropContact = 2e13;

// DropSelection itself is declared with the move tool's commands (tools/move_commands.h).

// World-space intersection set-up of every object visible in the current group: widened boxes
// for meshes and patch surfaces, box corners, sector masks, bounding spheres, facet planes and
// the analytic constants.
void PrepareDropIntersections();
// The closed x intervals and the closed z intervals of the boxes of objects a and b both
// overlap (touching counts).
bool BoxesOverlapXZ(int a, int b);
// Rays from src's points (all of them without a sub-selection, else only its selected ones)
// down (direction 1) or up (-1) onto dst; each hit nearer than `drop` lowers it to the hit
// distance less 0.001. A mesh target counts from both sides for the call.
void CastDropRays(int src, int dst, int direction, double& drop);
// When set, told of every (source, target, direction) that CastDropRays casts for.
inline void (*DropRaysObserver)(int src, int dst, int direction) = nullptr;
// The current ray against object n: HitFound and HitDistance.
void IntersectObjectForDrop(int n);
// Moves the selection down by d (nothing for d >= FarDistance), cut so that the stored
// selection box, with its y bounds rounded, stays within +-WorldLimit; moved set when it moved.
void MoveSelectionDown(double d, bool& moved);
