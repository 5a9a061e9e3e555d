#pragma once
#include <cstdint>
#include <vector>

// Deleting objects: object numbers have no gaps, so every later object moves down one
// slot and every stored object number is renumbered.

// Removes object n (1..ObjectCount). The caller has removed n's tree row first with
// RemoveTreeRow(TreeRowOfObject(n)). The bones bound to n and the tracks of the objects above
// it follow through ModelHooks.ObjectDeleted (model/model_hooks.h).
void DeleteObject(int n);
// Removes every object n with doomed[n] set (n in 1..ObjectCount; the vector may be shorter) as
// DeleteObject would one after another from the highest down, moving the pools and the slots of
// the later objects once. The caller has removed their tree rows (RemoveTreeRowsOfObjects).
void DeleteObjects(const std::vector<std::uint8_t>& doomed);
// Deletes every selected object of the current group except cameras and the background.
void DeleteSelectedObjects();
