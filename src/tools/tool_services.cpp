#include "tools/tool_services.h"

#include <algorithm>

#include "model/object_bounds.h"
#include "model/scene_tables.h"
#include "shell/viewport_redraw.h"

void ClearObjectSubSelection(int n) {
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointSelectionBits[p] = 0;
    for (int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) FacetSelectionBits[f] = 0;
    ObjectSubSelectionBits[n] = 0;
}

void ClearObjectSubSelectionInGroup(int n) {
    const uint8_t keep = static_cast<uint8_t>(~(1u << (ObjectGroup - 1)));
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointSelectionBits[p] &= keep;
    for (int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) FacetSelectionBits[f] &= keep;
    ObjectSubSelectionBits[n] &= keep;
}

void ClearSubSelections(bool markViews) {
    if (HasSubSelection) {
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectSubSelectionBits[n] != 0) ClearObjectSubSelection(n);
        if (markViews) SetPlaneViewportsDirty(true);  // the plane views showed the marked points
    }
    HasSubSelection = 0;
    LastPickedPoint = 0;
    LastPickedFacet = 0;
}

void ResetBoxAccumulators() {
    BoxMinX = BoxMinY = BoxMinZ = FarDistance;
    BoxMaxX = BoxMaxY = BoxMaxZ = -static_cast<double>(FarDistance);
}

void GrowBoxAccumulators(double x, double y, double z) {
    BoxMinX = std::min(BoxMinX, x);
    BoxMaxX = std::max(BoxMaxX, x);
    BoxMinY = std::min(BoxMinY, y);
    BoxMaxY = std::max(BoxMaxY, y);
    BoxMinZ = std::min(BoxMinZ, z);
    BoxMaxZ = std::max(BoxMaxZ, z);
}

void SelectSingleObject(int n) {
    for (int i = 1; i < n; ++i) {
        ObjectSelected(ObjectGroup, i) = 0;
        ObjectSubSelectionBits[i] &= static_cast<uint8_t>(~(1u << (ObjectGroup - 1)));
    }
    HasSubSelection = 0;
    LastPickedPoint = 0;
    LastPickedFacet = 0;
    ObjectSelected(ObjectGroup, n) = 1;
    CurrentObject[ObjectGroup] = n;
}

void UpdateObjectBounds(int n, bool rest) {
    RemoveDegenerateFacets(n, rest);
    auto& box = rest ? ObjectRestBox : ObjectBox;
    auto& oriented = rest ? ObjectRestOrientedBox : ObjectOrientedBox;
    auto& center = rest ? ObjectRestCenter : ObjectCenter;
    const double lo[3] = {BoxMinX, BoxMinY, BoxMinZ};
    const double hi[3] = {BoxMaxX, BoxMaxY, BoxMaxZ};
    for (int a = 0; a < 3; ++a) {
        box(2 * a, n) = lo[a];
        box(2 * a + 1, n) = hi[a];
        center(n, a) = lo[a] + (hi[a] - lo[a]) / 2;
        oriented(n, 0, a) = lo[a];
        for (int e = 1; e <= 3; ++e) oriented(n, e, a) = e - 1 == a ? hi[a] - lo[a] : 0.0;
    }
}
