#pragma once
// Stand-in: the flag of the animation played in the viewports; lacks the play loop.
#include <cstdint>

inline std::uint8_t AnimPlaying = 0;
