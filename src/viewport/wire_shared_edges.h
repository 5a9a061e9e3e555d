#pragma once
// Edges that two facets of one mesh share, so that the plane views' wires draw such an edge once
// where its two lines would put the same pixels. A facet's edges are numbered 0 (a to b), 1 (b to
// c) and 2 (c to a); facet edge k of the object's facet i (counted from its first facet) is
// 4 * i + k.
#include <cstdint>
#include <vector>

// For each facet edge of a mesh, the first facet edge of the same mesh joining the same two
// points (either way round), or -1 when it is the first.
struct SharedEdgeTable {
    int firstFacet = 0;
    std::vector<std::int32_t> cornerA, cornerB, cornerC;  // the facets the table was made for
    std::vector<std::int32_t> first;                      // 3 entries a facet
    // Per walk: bit k of drawn[i] set when facet i's edge k was drawn as an unclipped line.
    std::vector<std::uint8_t> drawn;
};

// The table of the facets firstFacet..lastFacet with the given corners (a facet's corners at
// the same index of the three lists), its points among firstPoint..lastPoint.
void BuildSharedEdgeTable(SharedEdgeTable& table, int firstFacet, int lastFacet, int firstPoint, int lastPoint,
                          const std::int32_t* cornerA, const std::int32_t* cornerB, const std::int32_t* cornerC);

// Object n's table, made anew when its facets' corners changed since it was made; null when the
// object is small or the few tables kept serve other objects. For the drawing thread only.
SharedEdgeTable* SharedEdgesOfObject(int n);
