#pragma once
// The defaults of a new light, which the scene model asks for while it registers the object
// (the scene's background object is in model/scene_objects.h).
#include <cstdint>

inline int16_t NewLightKind = 2;  // kind of the light being made: 0 ambient .. 3 spot

// Every light default of the newest object n (kind from NewLightKind).
void SetDefaultLightValues(int n);
