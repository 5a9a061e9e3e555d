#pragma once
// What the scene model asks of the light editor: the defaults of a new light (the scene's
// background object is in model/scene_objects.h).
// Stand-in: the lens-flare spots keep their slot values until the light editor exists.
#include <cstdint>

inline int16_t NewLightKind = 2;  // kind of the light being made: 0 ambient .. 3 spot

// Every light default of the newest object n (kind from NewLightKind).
void SetDefaultLightValues(int n);
