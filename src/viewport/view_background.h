#pragma once
// The first layer of every own-drawn view: a vertical gradient made from the raster colour
// (the callers set it to the viewport background colour), the viewport's background picture
// centred over it, the grid lines of a plane view, and the cleared depth buffer of a shaded pass.
// All work on the picture of CurrentViewport and do nothing when it has none.
#include <array>
#include <cstdint>

// The gradient's colour of row `row` in a picture `height` rows high: each channel c runs from
// max(c, e) down by 60 over the height (e = c + 60 when c <= 195, else c - 60), floored.
std::array<std::uint8_t, 3> GradientRowColor(std::array<std::uint8_t, 3> base, int row, int height);
// A grid line's colour over a gradient colour: + 30 per channel up to 225, else - 30.
std::array<std::uint8_t, 3> GridLineColor(std::array<std::uint8_t, 3> gradient);

// The background picture (when shown) over the gradient, and the grid when GridOn.
void DrawViewBackground();
// The gradient over the whole picture, then the grid when GridOn.
void DrawViewGradient();
// The grid lines of the current plane view at every multiple of GridStep (none in a camera
// view, none when lines would be closer than 5 pixels).
void DrawViewGridRaster();
// Every depth of the viewport's depth buffer to the far value.
void ClearDepthBuffer();
