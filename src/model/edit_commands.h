#pragma once
// The edit commands on the selected objects as a whole, as the menu command dispatcher runs them.
// Stand-in: each records its call (model/call_record.h); lacks the commands themselves except
// AnyObjectVisible.

// 211, 212, 213: duplicates the selection plainly, mirrored in y, mirrored in x.
void DuplicateSelection(int command);
void DeleteSelection();
// Asks, then deletes the selection and records an undo step (the Del key of the tool loops).
void DeleteSelectionConfirmed();
void MoveObjectsToWorkPlane();
void MoveSelectionToWorkPlane();
void ClearSelection();
void SelectAllObjects();
void HideSelectedObjects();
// True when at least one object is visible in the current object group.
bool AnyObjectVisible();
