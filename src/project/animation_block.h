#pragma once
// The animation block of every object block: the object's seven key tracks with all their keys.

// Writes object n's block at the current place of the output file.
void WriteAnimationData(int n);
// Reads from the line after the block's first key to ">END_ANIMATION_DATA" (or the end of the
// file) into object n's tracks, which the caller has reset. n 0 passes over the block.
void ReadAnimationData(int n);
