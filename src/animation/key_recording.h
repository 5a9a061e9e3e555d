#pragma once
// Recording keys at the current frame and bringing the scene to it.

#include <cstdint>

// For the position (bit 0) and rotation (bit 1) tracks of trackMask, updates
// n's key at CurrentFrame or inserts one there (later keys move up one slot)
// and captures n's state into it; at frame 0 this updates key 0.
// Stand-in: captures the position and the three axes of the rotation track
// only, and only while the key tables have room; lacks the other tracks, the
// forced tracks, the rotation axis and angle and the capture options.
void SetKeyAtCurrentFrame(int32_t n, int32_t trackMask, bool frameOnly);
// Brings the scene to CurrentFrame.
// Stand-in: does nothing yet; lacks the evaluation of the tracks.
void EvaluateAnimation();
