#pragma once
// Per-facet marks of the mesh editor on the selected facets of the selected meshes: flat or
// smooth shading, and turning facets over. A facet counts as selected when its three corners are
// selected in the current group (its own facet bit is not consulted); both do nothing unless
// HasSubSelection is 1, and never touch other kinds than meshes.
#include <cstdint>

// FacetFlatFlag of every selected facet = flag (1 flat, 0 smooth).
void SetSelectedFacetsFlat(std::uint8_t flag);
// Reverses every selected facet (corners A and C exchanged), its edge flags staying with their
// edges: bits 0 (A-B) and 1 (B-C) exchange, bit 2 (C-A) stays, higher bits are dropped.
void FlipSelectedFacets();
