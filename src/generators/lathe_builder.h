#pragma once
// The lathe builder: the 2-D profile of the profile buffers turned about the y axis. Every
// template point sweeps a ring of points; neighbouring rings are joined by side facets, facets
// touching the axis become single triangles sharing ring 0's axis point, a sweep of less than
// a full turn can be closed by caps at its start and end, and the axis copies are welded.
//
// Layout before welding, with T template points, steps s and angle L: rings i = 0..G - 1
// (G = s for a full turn, s + 1 below 360 degrees) of the T template points in template order,
// template point k of ring i being the object's point i x T + k at (x cos iΔ, y, x sin iΔ),
// Δ = L / s. Facets: the front cap, its turned copy on the last ring, then the side facets.
#include <cstdint>

// ---- Inputs, kept for the whole run ----
inline std::uint8_t LatheDepthScaleOn = 0;  // z of every point is multiplied by LatheDepthScale
inline double LatheDepthScale = 1;
// Wave mode: ring radii follow a wave (the wave lathe tool sets it for one build).
inline std::int16_t LatheWaveMode = 0;
inline std::int16_t LatheWaveKind = 0;  // 0 outward half waves, 1 inward half waves, 2 full sine
inline double LatheWaveAmplitude = 10;
inline std::int16_t LatheWaveRings = 3;                               // rings per half wave
inline std::int16_t LatheWaveFirstPoint = 0, LatheWaveLastPoint = 0;  // template points that follow it

// ---- One build ----
inline std::int16_t LatheAxisPointCount = 0;  // template points on the axis

// Builds one object from the profile and leaves the profile buffers as it found them; leaves
// ObjectCount unchanged when it cannot build. Refusals are queued messages: 137 (no room, or
// the object limit) and 140 (a capped profile, or a closed one turned by exactly 360 degrees,
// that crosses itself, or whose holes cannot be bridged) and 147 (every point of the profile
// on the axis). On a full turn the caps are taken as off for the build.
void CreateLatheObject();
// Counts the template points on the axis into LatheAxisPointCount; when there are more than
// two, every one but the lowest and the highest moves to x = 0.0001 (template and saved copy).
void MoveInnerAxisPoints();
// Writes the side facets and the points of the newest object and grows the box accumulators.
void BuildLatheBody();
// The front cap's CapFacetCount facets turned round onto the last ring: copied when both caps
// are on, moved when only the back cap is.
void BuildLatheBackCap();
// Removes the later copies of every point on the axis of the newest object (keeping the
// first), renumbering the facet corners; also used by the planet mesh.
void WeldLatheAxisPoints();
