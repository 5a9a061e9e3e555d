#pragma once
// Editing the profile with the mouse and the panel: picking, inserting and dragging points,
// deleting and stepping them, starting contours and clearing. Each works on the work contour
// (ProfileX ..., generators/profile_buffers.h) and redraws the profile window.
//
// Refusals queue their message and change nothing; those that can happen at a press clear
// ObjectDragPending so that no drag follows.

// A left press in the profile window at MouseX, MouseY (client pixels): selects the first point
// within 3.1 pixels (of the snapped position too while snapping is on), else inserts one.
void PickProfilePoint();
// A mouse move of that press: the current point follows the mouse, kept inside the window and
// snapped; on a closed profile never onto the exact place of a point.
void DragProfilePoint();
// Makes template point i current, switching the work contour when i lies in another contour
// (refused while the work contour has 1 or 2 points).
void SelectProfilePoint(int i);
// Inserts a point at the mouse after the current point and makes it current (refused when the
// expanded profile would pass TemplateWorkPointLimit).
void InsertProfilePoint();
// Removes the current point; a contour that becomes empty leaves the template and an empty work
// contour opens at the end (refused below 3 points in contour 0 of several).
void DeleteProfilePoint();
// The next (forward) or the previous point becomes current, round the contour.
void StepCurrentPoint(bool forward);
// Opens an empty contour after the last one as the work contour (refused while the work
// contour has 1 or 2 points, and when the contour tables are full).
void StartNewContour();
// Empties the profile.
void ClearProfile();
