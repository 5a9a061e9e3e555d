#pragma once
// The edit commands on the selected objects as a whole: duplicate, delete (with and without the
// question), the moves between the selection and the work plane, deselect, show all and hide
// (the join and boolean commands are meshops/mesh_join.h). "Selected" and "visible" are the
// current object group's; the copies and deletions themselves are the scene model's
// (model/object_copy.h).

// 211, 212, 213: duplicates the selection in place, mirrored in y, mirrored in x.
void DuplicateSelection(int command);
void DeleteSelection();
// Asks, then deletes the selection and records an undo step (the Del key of the tool loops).
void DeleteSelectionConfirmed();
// Moves the selected objects to the pan position of the views; records an undo step.
void MoveObjectsToWorkPlane();
// Moves the pan position of the views onto the selection; records an undo step.
void MoveSelectionToWorkPlane();
void ClearSelection();
// Shows every geometric object and light; a shown object with a selected ancestor is selected.
void SelectAllObjects();
void HideSelectedObjects();
// After an edit: the object tree while its window is open, otherwise every view and the
// running tool's panel.
void RedrawAfterEdit();
// True when at least one object is visible in the current object group.
bool AnyObjectVisible();
