#pragma once
// Picking whole objects by a click or by a band dragged with Shift or Ctrl in a viewport: the
// objects under the cursor (by their facets in a plane view, falling back to their boxes; by
// their boxes along the view ray in the camera view) or with their centres inside the band,
// ordered by depth, chosen from a pop-up list where several lie under a click, and the selection
// of the current group changed by SelectionModifier (0 replace, 1 Shift remove, 4 Ctrl add,
// 2 Shift and Ctrl the whole hierarchy). A changed selection is one undo step (common text 77).
#include <cstdint>
#include <vector>

#include "platform/ui/ui_types.h"

// The pick at (MouseX, MouseY) of the viewport window; with DragInProgress and modifier 1 or 4
// it drags a band first.
void PickObjectsAtCursor(plat::WindowId window);

// Plane view: whether the cursor at world (x, y, z) lies strictly inside a projected facet of n
// (in PickViewType); key = -(s x the mean corner depth) of the nearest such facet.
bool HitObjectFacets(int n, double x, double y, double z, double& key);
// Camera view, after BuildCameraMatrix: whether the ray through (MouseX, MouseY) crosses n's
// box in camera space; key = the ray parameter of the crossing.
bool PickObjectByRay(int slot, int n, double& key);
// Camera view: whether n's centre lies in front of the camera, in the view pyramid and inside
// WorkRectLeft .. WorkRectBottom.
bool ObjectCenterInCameraBand(int slot, int n);
// The pop-up list of the candidate objects (list order) at the cursor: first = last = the
// chosen entry (from 1), or first 1 and last 0 when it was dismissed.
void ShowDepthSortedMenu(plat::WindowId window, const std::vector<int>& objects, int& first, int& last);
// One selection change in the current group: mode 0 n alone, 1 add n, 2 remove n (with its
// ancestors); n's visible subtree follows a selection.
void ApplyObjectPick(int mode, int n);
