#pragma once
// Drawing one viewport window into its back buffer and showing it.
// Stand-in: the back buffer is filled with the viewport background colour; lacks the scene.
#include <cstdint>

#include "platform/ui/ui_types.h"

// Background colour of the views (viewport colour 4 as bytes; the settings file sets it).
inline std::uint8_t ViewportBackgroundRed = 64;
inline std::uint8_t ViewportBackgroundGreen = 64;
inline std::uint8_t ViewportBackgroundBlue = 64;

// A minimised window only has its dirty bit cleared. A dirty window is drawn into its back
// buffer and its bit cleared; the back buffer is then shown in the window.
void DrawViewport(plat::WindowId window);
// How many times a back buffer was rendered (dirty window drawn) since start.
inline long ViewportRenderCount = 0;
