#pragma once
// The light and background editors as the menus reach them.
// Stand-in: each records its call (model/call_record.h); lacks the editors.
#include <cstdint>

// Set while the light editor draws its lens-effect preview: the star-ray fills then report no
// render progress.
inline std::uint8_t LightEffectPreviewMode = 0;

void RunLightEditor();
void RunBackgroundEditor();
// Makes recent folder k of the background library current. Stand-in: records its call.
void SelectRecentBackgroundFolder(int k);
