#pragma once
// Set while the bottom bar's play loop shows frames in a viewport (animation/playback_loop.cpp).
#include <cstdint>

inline std::uint8_t AnimPlaying = 0;
