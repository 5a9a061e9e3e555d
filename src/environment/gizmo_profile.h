#pragma once
// The gizmo meshes of lights and the background: a closed square profile 30 units wide,
// extruded with caps at both ends, and the extrusion settings kept around the build. A light's
// gizmo is then laid out as rings of four points from the top down, the layout in which a spot
// light gets its gizmo back after its volumetric cone.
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

// Lays the mesh of light n (N points, N a multiple of 4 and at least 4, and 2N - 4 facets) out
// as the axis-aligned box of half size r about its centre: N / 4 rings of four points from
// y = cy + r down to cy - r in equal steps, each ring (cx - r, cz - r), (cx - r, cz + r),
// (cx + r, cz + r), (cx + r, cz - r) in x and z; the facets two per quad, facing out: the top,
// the sides ring by ring, the bottom. Points and facet corners only; a range of another form
// is left alone.
void LayLightGizmoBox(int n, double r);
// The edge flags of that layout: the diagonal of every quad hidden, its sides shown, no facet
// flat.
void SetLightGizmoEdgeFlags(int n);
// Light n's mesh has the form of a gizmo: at least one ring of four and 2N - 4 facets.
bool HasLightGizmoRange(int n);
