#pragma once
// Orientation aids of the plane views: the grid lines of the OpenGL views (the own rasteriser
// draws its grid with the background) and the axis tripod in the lower left corner.
#include <cstdint>

#include "viewport/plane_layers.h"  // DrawAxisTripod: GDI on DrawDC in OpenGL mode, else the picture

// The grid colour of the OpenGL views: each background byte + 30 below 226, else - 30.
std::uint32_t ViewportGridColor();
// Grid lines with GDI on DrawDC at every multiple of GridStep, none on the last row or column.
void DrawViewportGrid();
