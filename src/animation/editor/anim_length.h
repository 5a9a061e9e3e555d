#pragma once
// The animation length dialog of the animation editor (window 8): the new length in frames or as
// minutes, seconds and tenths at the frame rate; confirming it rescales the whole animation in
// time. Frames are removed from or inserted into every track at evenly spread places so every
// key keeps its place relative to the length; the editor's frames and the frame values of every
// particle system are scaled likewise.
#include <cstdint>

inline std::int32_t NewAnimLength = 0;  // 1..9999
inline std::int32_t LengthMinutes = 0;  // 0..99
inline std::int32_t LengthSeconds = 0;  // 0..59
inline double LengthTenths = 0;         // 0..1, shown as a tenths digit

// Opens the dialog over the editor's window (disabled meanwhile), runs it and closes it.
void RunAnimationLengthDialog();
// Fills the fields from NewAnimLength; keepTenths keeps LengthTenths as entered.
void ShowAnimLengthFields(bool keepTenths);
// Carries out DialogCommand of the dialog; clears the loop state to close it.
void HandleAnimLengthCommand();
// Rescale from AnimFrameCount to NewAnimLength (shorter, longer). The stretch is refused with the
// frame-limit message, changing nothing, when a key behind the old length would pass 9999;
// returns false then.
void ShrinkAnimation();
bool StretchAnimation();
// The consistency rules of particle system n after a rescale.
void MakeParticleFramesConsistent(int n);
