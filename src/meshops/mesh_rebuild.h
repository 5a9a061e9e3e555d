#pragma once
// The work lists a facet command rebuilds one mesh in, and their write-back into the pools: the
// object's old points keep their places and the new points follow them, the later objects'
// points and facets move once by the growth, and the selection is rewritten from the marks.
#include <cstdint>
#include <vector>

#include "meshops/point_lookup.h"

struct WorkFacet {
    std::int32_t a = 0, b = 0, c = 0;  // local point numbers
    std::uint8_t edges = 0, flat = 0;
    std::uint8_t mark = 0;  // the group's bit when the facet is to be selected
};

struct MeshWorkList {
    std::vector<double> x, y, z;  // local points 0.., the object's own first
    std::vector<WorkFacet> facets;
    PointLookup lookup;
    std::int32_t oldPoints = 0;

    // Fills the points with object n's current points and empties the facets.
    void Load(int n);
    std::int32_t Append(double px, double py, double pz);
};

// Writes the work lists over object n (which had w.oldPoints points): the later objects move
// by the growth, new points take their position into the current, rest and base columns, every
// point and facet selection byte of n is rewritten from the marks (the facet bits only at the
// facet level), and n's sub-selection summary follows what stays selected. The pools must hold
// the growth.
void WriteBackWorkList(int n, const MeshWorkList& w);

// Room in the pools for a more points and b more facets: nothing is done when they already
// have it, else they grow (EnsureMeshCapacity); false when memory is short.
bool MakeRoom(std::int32_t a, std::int32_t b);
// Fits the pools to what is in use unless they fit already.
void FitPools();

// The facets a facet command acts on, one MeshMarkByte per facet of n (1 marked): at the points
// level those whose three corners are selected in the group, at the facet level those whose own
// bit is set, at the object level none. Returns their number.
std::int32_t MarkSelectedFacets(int n);

// The group's bit of the current object group.
std::uint8_t CurrentGroupBit();

// HasSubSelection from the objects' summaries in the current group.
void RecountSubSelection();
