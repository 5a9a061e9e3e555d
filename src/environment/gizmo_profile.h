#pragma once
// The gizmo meshes of lights and the background: a closed square profile 30 units wide,
// extruded with caps at both ends, and the extrusion settings kept around the build.
#include <cstdint>

inline constexpr double GizmoSize = 30;

// The extrusion settings a gizmo build changes and puts back afterwards.
struct KeptExtrusionSettings {
    std::int16_t steps = 0;
    double depth = 0;
    double twist = 0;
    std::int16_t bevelFront = 0, bevelBack = 0, spring = 0;
};

KeptExtrusionSettings KeepExtrusionSettings();
void PutBackExtrusionSettings(const KeptExtrusionSettings& kept);
// Loads the square (-15, 15), (15, 15), (15, -15), (-15, -15) as the one closed contour of the
// profile, capped at both ends, not a lathe, untwisted, `steps` rows of `depth` each.
void LoadGizmoProfile(int steps, double depth);
