#pragma once
// Colour-map bars: a colour range shown as a horizontal ramp inside a sunken border. They take
// no input and keep only a pointer to the caller's colour map.
#include "platform/ui/ui_types.h"

namespace plat { class Dc; }
struct ColorMapRecord;

// The bar registers no command; map may be null (the bar then shows the face colour).
int CreateColorMapBar(plat::WindowId window, int left, int top, int width, int height, const ColorMapRecord* map);
// Paints the bar; the colour-range editor calls it after every change of its map.
void DrawColorMapBar(plat::Dc& dc, int slot);

void InstallColorMapBarProcedures();
