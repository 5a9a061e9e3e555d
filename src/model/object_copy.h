#pragma once
// Copying objects: one object with its mesh and every per-object column, its keys, and
// the duplication of the selection with its hierarchy.

#include <cstdint>

// 0 the copy lies on its source; 1 mirrored in y; 2 mirrored in x.
inline int16_t DuplicateMode = 0;

// Appends the copy of object src as object ObjectCount + 1. firstBefore and count describe
// the duplication in progress (object count before it and length of the ObjectMark list)
// and rebind copied bones; cx, cy is the centre the mirror modes mirror across; base true
// copies the animation base state and the keys, false the current state without keys.
// Failure is reported through MessageState.
void CopyObject(int firstBefore, int count, int src, double cx, double cy, bool base);
// Copies the seven animation tracks of object src to object dst.
void CopyTrackKeys(int dst, int src);
// 1 duplicates the selection of the current object group, 0 deletes it.
void DuplicateOrDeleteSelection(int mode);
