/*
 * Changes facets in place, setting their flat flag or reversing their corner order, without adding
 * or removing any. Both operations go through the selected meshes that hold a sub-selection in the
 * current group and leave everything else untouched.
 */
#include "meshops/facet_marks.h"

#include <utility>

#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "ui/draw_pointer.h"

namespace {

std::uint8_t GroupBit() { return static_cast<std::uint8_t>(1u << (ObjectGroup - 1)); }

bool Considered(int n, std::uint8_t bit) {
    return ObjectKind[n] == KindMesh && ObjectSelected(ObjectGroup, n) == 1 && (ObjectSubSelectionBits[n] & bit) != 0;
}

// Goes by the three corner points alone; the facet's own selection bits are not consulted.
bool CountsAsSelected(std::int32_t f, std::uint8_t bit) {
    return (PointSelectionBits[FacetCornerA[f]] & bit) && (PointSelectionBits[FacetCornerB[f]] & bit) &&
           (PointSelectionBits[FacetCornerC[f]] & bit);
}

}  // namespace

void SetSelectedFacetsFlat(std::uint8_t flag) {
    if (HasSubSelection != 1) return;
    SetMousePointer(2);
    const std::uint8_t bit = GroupBit();
    for (int n = ObjectCount; n >= 1; --n) {
        if (!Considered(n, bit)) continue;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            if (CountsAsSelected(f, bit)) FacetFlatFlag[f] = flag;
    }
    SetMousePointer(0);
}

void FlipSelectedFacets() {
    if (HasSubSelection != 1) return;
    SetMousePointer(2);
    const std::uint8_t bit = GroupBit();
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!Considered(n, bit)) continue;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            if (!CountsAsSelected(f, bit)) continue;
            std::swap(FacetCornerA[f], FacetCornerC[f]);
            // Exchanging A and C turns edge A-B into B-C and the reverse, so bits 0 and 1 trade
            // places while bit 2 (C-A) stays: flags 5 become 6.
            const std::uint8_t e = FacetEdgeFlags[f];
            FacetEdgeFlags[f] = static_cast<std::uint8_t>(((e & 1) << 1) | ((e & 2) >> 1) | (e & 4));
        }
    }
    SetMousePointer(0);
}
