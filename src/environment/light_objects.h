#pragma once
// New light objects: their gizmo meshes, default names and fitted size, and the entries the
// light editor lists (light objects and geometric objects with an area light).
#include <cstdint>
#include <string>

inline std::int16_t EditedLight = 0;         // the light whose pages the light editor shows
inline std::int16_t LightEntryPosition = 0;  // 1-based position of EditedLight among the entries, 0 none
inline std::int32_t LightEntryCount = 0;     // the entries at the last count

// Light object ObjectCount + 1 of kind k (0 ambient, 1 parallel, 2 lamp, 3 spot): its gizmo
// box 30 units wide in rings of four points from the top down (a spot's LightGizmoSteps + 1
// rings, which its volumetric cone reshapes and gives back the same way), the default light
// values, its LightList entry and default name; it becomes EditedLight. Message 137 and
// nothing changes when the scene is full; callers test whether ObjectCount grew.
void CreateLightObject(int kind);
// "AMBIENT", "PARALLEL", "LAMP" ("FIRE_LAMP" while a fire lamp is made) or "SPOT" by the kind
// of light n, made unique among the other objects.
std::string DefaultLightName(int n);
// Scales the gizmo of light n about its centre to twice the larger of its light and halo
// radius (box, oriented box and points; the frame stays). A gizmo without width stays as it is.
void FitLightGizmoToHalo(int n);
// Object n is listed by the light editor: a light object or an area light.
bool IsLightEntry(int n);
