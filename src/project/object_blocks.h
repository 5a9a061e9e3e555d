#pragma once
// The frame of every object's block in a project file: head and tail by kind, name, tree
// place and selection; and references between objects, which a file holds as positions of
// object blocks counted from 1 in writing order.
#include <cstdint>

// The tree state of a partial save: each run of consecutive saved rows starts at the top.
inline std::int16_t GroupSaveKey = -1;
inline std::int16_t GroupSavePreviousRow = -1;
inline std::int16_t GroupSaveDepth = 0;

// Writes the block of object n: mode 1 a whole-scene file, mode 2 part of the scene (the
// objects listed in ObjectMark[1..CounterD]).
void WriteSceneObject(int mode, int n);
void WriteObjectTreePosition(int mode, int n);
void WriteObjectSelection(int n);
// Stores a tree place read from a file in row n (merging: the key after MergeTreeKeyBase).
void SetObjectTreePosition(int n, int depth, int key);
// Reads the eight group values after ">OBJECT_SELECTION" for object n.
void ReadObjectSelection(int n);
// The file position written for a reference to object n; 0 when none.
std::int16_t MapObjectReference(int mode, int n);
// The object number of a file position read; 0 for none, for a position outside the file's
// objects and for a singleton the merge did not take.
std::int16_t RenumberFileReference(int k);

// The objects a partial save writes, in tree order: ObjectMark[1..CounterD].
inline std::int32_t CounterD = 0;
