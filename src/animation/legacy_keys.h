#pragma once
// Keys of project files older than 10.05: the object frame each key was stored with, and their
// conversion into the newest form.
#include "model/table.h"

// [key 0..KeyCapacity, object - 1, row 0..3, 0..2]: the three axes and the centre of the object
// as an older file stored them with each key (">KEY_OBJECT_DATA").
inline Table<double, 4> LegacyKeyFrames;

// Makes LegacyKeyFrames hold key k of object slot r, keeping what it holds; false when memory
// is short.
bool EnsureLegacyKeyFrameRoom(int k, int r);

// Re-expresses the loaded position and rotation keys of the objects at tree rows first..last
// with LegacyKeyFrames in the objects' rest frames, empties the tracks they may not key and
// makes sure there is a key at frame 1.
// Stand-in: records its call (model/call_record.h); lacks the conversion.
void ConvertLoadedKeys(int first, int last);
