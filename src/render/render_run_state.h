#pragma once
// What the still and animation render drivers tell the render window's status line about the
// render in progress.
// PostEffectsRunning is in render/render_settings.h.
#include <cstdint>
#include <string>

#include "render/render_settings.h"  // PostEffectsRunning

inline std::uint8_t PrecalculationActive = 0;  // the animation's precalculation runs
inline std::uint8_t FrameLoopActive = 0;       // the animation's frame loop runs
// The last frame as the user numbers it (fields and motion blur renumber the time line).
inline std::int32_t DisplayEndFrame = 0;
inline std::int32_t MotionBlurSubframe = 0;   // counts the sub-frames of motion blur
// The render window's caption during playback, made by the animation render.
inline std::string PlaybackCaption;
