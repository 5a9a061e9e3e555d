#pragma once
// The edit commands on the selected objects as a whole: duplicate, delete (with and without the
// question), the moves between the selection and the work plane, deselect, show all, hide, and
// the wrappers around the join and boolean operations on two meshes. "Selected" and "visible"
// are the current object group's.

// 211, 212, 213: duplicates the selection in place, mirrored in y, mirrored in x.
void DuplicateSelection(int command);
void DeleteSelection();
// Asks, then deletes the selection and records an undo step (the Del key of the tool loops).
void DeleteSelectionConfirmed();
// Moves the selected objects to the pan position of the views; records an undo step.
void MoveObjectsToWorkPlane();
// Moves the pan position of the views onto the selection; records an undo step.
void MoveSelectionToWorkPlane();
// Joins mesh b into mesh a and welds their coincident points.
void JoinObjects(int a, int b);
void ClearSelection();
// Shows every geometric object and light; a shown object with a selected ancestor is selected.
void SelectAllObjects();
void HideSelectedObjects();
// Splits meshes a and b along their intersection.
void SplitObjectsAtIntersection(int a, int b);
// The boolean operations on meshes a and b; each step is skipped once the progress form's
// Cancel was pressed, and the parts left are joined when no mesh disappeared.
void BooleanUnion(int a, int b);
void BooleanDifference(int a, int b);
void BooleanIntersection(int a, int b);
// After an edit: the object tree while its window is open, otherwise every view and the
// running tool's panel.
void RedrawAfterEdit();
// True when at least one object is visible in the current object group.
bool AnyObjectVisible();
