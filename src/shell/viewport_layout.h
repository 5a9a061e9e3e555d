#pragma once
// The screen and the viewport windows' layout as the scene model reads it.
// Stand-in: the shell's viewport windows fill these tables once they exist.
#include <cstdint>
#include <vector>

inline int32_t ScreenWidth = 1280;   // primary screen, pixels
inline int32_t ScreenHeight = 1024;
inline int32_t ViewportCount = 0;    // viewport slots in use, 1..10
// Per viewport slot 0..10: its view type (0 the camera view, others plane views), whether
// its window is minimised, and its drawing area.
inline std::vector<int16_t> ViewportViewType = std::vector<int16_t>(11);
inline std::vector<uint8_t> ViewportMinimised = std::vector<uint8_t>(11);
inline std::vector<int32_t> ViewRectLeft = std::vector<int32_t>(11);
inline std::vector<int32_t> ViewRectRight = std::vector<int32_t>(11);
inline std::vector<int32_t> ViewRectTop = std::vector<int32_t>(11);
inline std::vector<int32_t> ViewRectBottom = std::vector<int32_t>(11);
