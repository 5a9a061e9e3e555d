/*
 * Clears selection bits over an object's consecutive point and facet ranges, and makes one object
 * current. The object's summary bits are cleared along with its pool bits, so the two keep
 * agreeing.
 */
#include "model/sub_selection.h"

#include "model/scene_tables.h"

void ClearObjectSubSelection(int n) {
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointSelectionBits[p] = 0;
    for (int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) FacetSelectionBits[f] = 0;
    ObjectSubSelectionBits[n] = 0;
}

void ClearObjectSubSelectionInGroup(int n) {
    // With group 3 current, 1 << 2 is 4 and keep is 0xFB, which leaves the other seven groups'
    // bits alone.
    const uint8_t keep = static_cast<uint8_t>(~(1u << (ObjectGroup - 1)));
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointSelectionBits[p] &= keep;
    for (int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) FacetSelectionBits[f] &= keep;
    ObjectSubSelectionBits[n] &= keep;
}

void SelectSingleObject(int n) {
    for (int i = 1; i < n; ++i) {
        ObjectSelected(ObjectGroup, i) = 0;
        ClearObjectSubSelectionInGroup(i);
    }
    HasSubSelection = 0;
    LastPickedPoint = 0;
    LastPickedFacet = 0;
    ObjectSelected(ObjectGroup, n) = 1;
    CurrentObject[ObjectGroup] = n;
}
