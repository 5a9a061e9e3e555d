#pragma once
// Welding: the points of one mesh that lie at the same place (within 0.00001 on each axis) become
// one, the facets move onto the points that remain and the pool closes up.
#include <cstdint>
#include <vector>

// Points of different objects are never merged. For the points first..last of the pool, the
// merge target of each: 0 when the point stays, otherwise the lowest earlier point within the
// tolerance. Found through a hash grid; the result equals that of comparing every pair.
std::vector<std::int32_t> FindWeldTargets(std::int32_t first, std::int32_t last);
// The same by comparing every pair, in the plain loop order (for comparison in tests and bench).
std::vector<std::int32_t> FindWeldTargetsByPairs(std::int32_t first, std::int32_t last);

// Merges the coincident points of every mesh selected in the current group. a and b size the
// progress bar when `progress` is set: the form then shows the weld, and the scan of each mesh
// stops when Cancel is pressed, leaving that mesh and the later ones as they were.
void WeldSelectedMeshes(int a, int b, bool progress);
