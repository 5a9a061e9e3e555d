#pragma once
// The viewport colours dialog: the grid, facet and background colours of the viewports through
// the colour dialog, and the switch that draws facets in the object's colour.
#include <cstdint>

inline std::int16_t EditedColorIndex = 1;  // the colour chosen last

void RunViewportColorsDialog();
void BuildInterfaceColorsDialog();
void RunInterfaceColorsLoop();
void HandleInterfaceColorsCommand();
// all 1: every swatch from ViewportColors; 0: only the swatch of EditedColorIndex.
void UpdateColorSwatches(int all);
