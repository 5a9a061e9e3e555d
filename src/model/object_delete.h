#pragma once
// Deleting objects: object numbers have no gaps, so every later object moves down one
// slot and every stored object number is renumbered.

// Removes object n (1..ObjectCount). The caller has removed n's tree row first with
// RemoveTreeRow(TreeRowOfObject(n)). The bones bound to n and the tracks of the objects above
// it follow through ModelHooks.ObjectDeleted (model/model_hooks.h).
void DeleteObject(int n);
// Deletes every selected object of the current group except cameras and the background.
void DeleteSelectedObjects();
