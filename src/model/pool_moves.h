#pragma once
// Moving points and facets inside the pools with every column they own, and the two moves every
// mesh edit makes: the later objects' ranges shifted by the change of one object, and the marked
// points or facets of one object squeezed out. A point carries its current, rest and base
// position and its selection byte; a facet its corners, edge flags, flat flag and selection byte.
#include <cstdint>

// Copies every column of point `from` into slot `to`.
void MovePoolPoint(std::int32_t from, std::int32_t to);
// Copies every column of facet `from` into slot `to`.
void MovePoolFacet(std::int32_t from, std::int32_t to);

// Moves the points of objects n + 1..ObjectCount by k places (k > 0 up, k < 0 down), with their
// ranges and every corner of their facets. The room above must exist when k > 0.
void ShiftLaterPoints(int n, std::int32_t k);
// Moves the facets of objects n + 1..ObjectCount by k places, with their ranges.
void ShiftLaterFacets(int n, std::int32_t k);

// Removes n's facets whose MeshMarkByte is set, keeping the order of the others, and moves the
// later objects' facets down over them once. Returns the number removed.
std::int32_t RemoveMarkedFacets(int n);
// Removes n's points whose MeshMarkByte is set, keeping the order of the others, moves the later
// objects' points down once, and renumbers every corner from n's first facet to the scene's last
// facet through one table of removed points (a corner c loses the removed points at or below c).
// The facets of n must no longer use a removed point. Returns the number removed.
std::int32_t RemoveMarkedPoints(int n);
