#pragma once
// The colours of the post effect being drawn (a sparkle, or the lens effects
// of one light) as bytes; fog and transparent occluders change them before
// the effect is drawn.
#include <cstdint>

inline std::uint8_t EffectColorR = 0, EffectColorG = 0, EffectColorB = 0;
inline std::uint8_t EffectHaloColorR = 0, EffectHaloColorG = 0, EffectHaloColorB = 0;
// Size factor of the effect's star rays (1 for a sparkle).
inline double EffectScale = 1;
