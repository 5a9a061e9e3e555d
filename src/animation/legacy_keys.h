#pragma once
// Keys of project files older than 10.05: the object frame each key was stored with, their
// conversion into the newest form, and the merging of keys that change nothing.
#include <cstdint>
#include <vector>

#include "model/table.h"

// [key 0..KeyCapacity, object - 1, row 0..3, 0..2] (LoadedKeyObjectFrame): the object frame an
// older file stored with each key (">KEY_OBJECT_DATA"): row 0 the origin (the object's centre),
// rows 1..3 the X, Y and Z axis vectors, all in world coordinates. Meaningful only while the
// file is read.
inline Table<double, 4> LegacyKeyFrames;

// [object - 1]: the last key that an older file gave the object, as read (track 0's count before
// the conversion shifted and merged its keys); -1 for an object not converted in this read.
// A child looks up its parent's stored frames only up to that key.
inline std::vector<std::int32_t> LegacyLastKey;

// Makes LegacyKeyFrames hold key k of object slot r, keeping what it holds; false when memory
// is short.
bool EnsureLegacyKeyFrameRoom(int k, int r);

// Lets go of the stored frames and last keys of the previous read; the project reader calls it
// before and after reading a file, so that no object sees another file's frames.
void ForgetLegacyKeyFrames();

// Converts the keys an older file gave the objects of tree rows first..last (while a file is
// read, an object's row is its number) into the newest form: position, rotation and scale keys
// relative to the parent's stored frame at the same key (the world frame at the top level), the
// object placed at its rest key, the tracks its kind may not key emptied, every key one frame
// later with a copy of the rest key at frame 1 (FrameShiftedOnLoad set, the animation
// lengthened to the last key), the rest key on, without ease or spline, and keys that change
// nothing merged away. An object whose full track cannot get the slot of the shift (the key
// tables cannot grow, message 156) keeps its frames; one whose rest key has no stored frame (a
// damaged file) keeps its keys and reference frame as read.
void ConvertLoadedKeys(int first, int last);

// Removes the keys of track t of object n that change nothing, moving the later keys down.
// Position, scale and deformation (tracks 0, 2, 5): a run of keys with equal values (within
// 1e-9) keeps its first and last key, and only its first key when it ends the track. Rotation
// (track 1): the same, a key counting as equal when it turns by an angle within 1e-9 of 0.
// On/off (track 4): a key that repeats the state before it goes. Tracks 3 and 6 stay as they are.
void MergeEqualKeys(int n, int t);
