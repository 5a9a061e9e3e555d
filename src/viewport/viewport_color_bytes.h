#pragma once
// Byte copies (0..255) of the viewport colours (ViewportColors, desk/desk_state.h) that the
// drawing reads. The background colour's copy is ViewportBackgroundRed .. Blue
// (viewport/viewport_draw.h).
#include <cstdint>

inline std::uint8_t ObjectGridColorR = 255, ObjectGridColorG = 255, ObjectGridColorB = 255;  // colour 1
inline std::uint8_t SelectedObjectGridColorR = 255, SelectedObjectGridColorG = 0, SelectedObjectGridColorB = 0;  // 2
inline std::uint8_t AllFacetsColorR = 0, AllFacetsColorG = 255, AllFacetsColorB = 0;  // colour 3
inline std::uint8_t SelectedPointerGridColorR = 255, SelectedPointerGridColorG = 255,
                    SelectedPointerGridColorB = 0;                                                     // 6
inline std::uint8_t SelectedFacetsColorR = 255, SelectedFacetsColorG = 128, SelectedFacetsColorB = 0;  // colour 7

// Derives every byte copy from ViewportColors: each component x 255, rounded half up and kept
// within 0..255 (colours 1, 2, 3, 4, 6 and 7; colour 5 has no copy).
void DeriveViewportColorBytes();
