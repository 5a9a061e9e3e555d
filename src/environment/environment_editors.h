#pragma once
// The light and background editors as the menus reach them.
#include <cstdint>

// Set while the light editor draws its lens-effect preview: the star-ray fills then report no
// render progress.
inline std::uint8_t LightEffectPreviewMode = 0;

// The light editor (environment/light_editor.cpp).
void RunLightEditor();
// The background editor (environment/background_editor.cpp).
void RunBackgroundEditor();
// Makes recent folder k of the background library current (environment/background_library.cpp).
void SelectRecentBackgroundFolder(int k);
