#pragma once
// Page 4 of the material editor: the three landscape colour layers of the edited object's
// material, one at a time, each colouring the surface by height and slope with blends, a random
// mix of two colours, patches and a noise distortion of the borders. Changes of animated values
// make room for a material key first and record it at the current frame.
#include <cstdint>

#include "platform/ui/ui_types.h"

// The layer shown, 0..2; kept while the program runs.
inline std::int16_t LandscapeLayerIndex = 0;
// The drop-down list that chooses the layer while the page is shown (0 otherwise).
inline plat::WindowId d13LandScapeMixCol = 0;

// Creates the page's controls (texts of language section 66).
void BuildLandscapeLayersPage();
// Shows the values of the edited object and layer.
void RefreshLandscapeLayersPage();
// Acts on the pending command of the editor loop; other commands are left alone.
void HandleLandscapeLayerCommand();
// Removes the page's drop-down list (the editor removes its other controls).
void DestroyLandscapeLayersPageWindows();
// The layer list's click: another layer rebuilds the page for it (refused during a preview
// render).
void d13LandScapeMixCol_Click();
