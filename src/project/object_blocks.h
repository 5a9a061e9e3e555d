#pragma once
// The frame of every object's block in a project file: head and tail by kind, name, tree
// place and selection; and references between objects, which a file holds as positions of
// object blocks counted from 1 in writing order.
#include <cstdint>
#include <string>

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

// A camera, light or background block being read: its object and what it brought.
struct SingletonReading {
    int n = 0;
    bool treeRead = false;
    bool animationRead = false;
};
// The framing keys every object block shares (name, selection, tree place and fold state,
// animation) for object r.n; false for any other key.
bool ReadObjectFrameKey(SingletonReading& r, const std::string& key);
// The end of such a block, also when the file ended inside it: a tree row at the end when none
// was read, and key 0 when no animation was read.
void FinishSingletonBlock(const SingletonReading& r);
// Passes over a block that a merge does not take, to its end key or the end of the file,
// keeping the tree place it names in `depth` and `key` (left as they are when it names none).
void SkipObjectBlock(const char* endKey, std::int32_t& depth, std::int32_t& key);

// The objects a partial save writes, in tree order: ObjectMark[1..CounterD].
inline std::int32_t CounterD = 0;
