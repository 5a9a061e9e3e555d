/*
 * Joins one mesh into another inside the shared point and facet pools. The mesh to be absorbed is
 * copied out and its object deleted, which closes its gap; then room of the same size is opened
 * behind the receiving mesh and filled from the copy. The totals stay the same, so the pools need
 * not grow. Facet corners are pool point numbers and are rebased whenever points move.
 */
#include "model/object_join.h"

#include <algorithm>
#include <vector>

#include "model/model_hooks.h"
#include "model/object_bounds.h"
#include "model/object_delete.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"

namespace {

void GrowBox(int n) {
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
        GrowBoxAccumulators(PointX[p], PointY[p], PointZ[p]);
}

// The three point sets of the pool; all of them move together so that the current, base
// and rest geometry of every object stay aligned.
std::vector<PoolColumn<double>*> PointSets() {
    return {&PointX, &PointY, &PointZ, &BasePointX, &BasePointY, &BasePointZ, &RestPointX, &RestPointY, &RestPointZ};
}

}  // namespace

void AppendObjectMesh(int& a, int b) {
    // Both meshes are measured first, while a and b still have their own numbers and ranges.
    ResetBoxAccumulators();
    GrowBox(a);
    GrowBox(b);

    // Keep b's mesh: its points in every set, its facets with corners relative to b.
    const int32_t pb = ObjectPointCount[b];
    const int32_t fb = ObjectFacetCount[b];
    const auto sets = PointSets();
    std::vector<std::vector<double>> kept(sets.size());
    for (size_t s = 0; s < sets.size(); ++s)
        kept[s].assign(sets[s]->begin() + ObjectFirstPoint[b], sets[s]->begin() + ObjectFirstPoint[b] + pb);
    // Corners are kept counted from 1 within b, since its place in the pool is about to go: with
    // b's first point at 9, relative is 8 and corner 9 is kept as 1.
    const int32_t relative = ObjectFirstPoint[b] - 1;
    struct KeptFacet {
        int32_t a, b, c;
        uint8_t edges, flat;
    };
    std::vector<KeptFacet> facets;
    for (int32_t f = ObjectFirstFacet[b]; f <= ObjectLastFacet[b]; ++f)
        facets.push_back({FacetCornerA[f] - relative, FacetCornerB[f] - relative, FacetCornerC[f] - relative,
                          FacetEdgeFlags[f], FacetFlatFlag[f]});

    // b's flags are read before its slot goes. Convex is cleared because two convex meshes
    // together need not be convex.
    if (ObjectTwoSided[b]) ObjectTwoSided[a] = true;
    ObjectRecordTable[a].Convex = 0;
    if (ObjectRecordTable[b].Smooth) ObjectRecordTable[a].Smooth = 1;

    // The row is looked up by object number, so it goes first: after the deletion b may number
    // another object.
    RemoveTreeRow(TreeRowOfObject(b));
    DeleteObject(b);
    if (ModelHooks.MarkSkinnedObjects) ModelHooks.MarkSkinnedObjects();
    DialogModified = 1;
    TreeChanged = 1;
    if (b < a) a -= 1;

    const int32_t oldLastPoint = ObjectLastPoint[a];
    ObjectPointCount[a] += pb;
    ObjectFacetCount[a] += fb;
    if (a < ObjectCount) {
        // Room behind a: the later objects' points move up, from the last one down.
        for (int32_t p = ObjectLastPoint[ObjectCount]; p >= ObjectFirstPoint[a + 1]; --p) {
            for (auto* set : sets) (*set)[p + pb] = (*set)[p];
            PointSelectionBits[p + pb] = PointSelectionBits[p];
        }
        // The ranges rise only now, because the loop above still needed the old ones.
        for (int o = a + 1; o <= ObjectCount; ++o) {
            ObjectFirstPoint[o] += pb;
            ObjectLastPoint[o] += pb;
        }
    }
    for (int32_t i = 0; i < pb; ++i) {
        for (size_t s = 0; s < sets.size(); ++s) (*sets[s])[oldLastPoint + 1 + i] = kept[s][i];
        PointSelectionBits[oldLastPoint + 1 + i] = 0;
    }
    const int32_t oldLastFacet = ObjectLastFacet[a];
    if (a < ObjectCount) {
        // Going from the last facet down, none is overwritten before it is copied. The corners
        // rise by pb because their points have already moved.
        for (int32_t f = ObjectLastFacet[ObjectCount]; f >= ObjectFirstFacet[a + 1]; --f) {
            FacetCornerA[f + fb] = FacetCornerA[f] + pb;
            FacetCornerB[f + fb] = FacetCornerB[f] + pb;
            FacetCornerC[f + fb] = FacetCornerC[f] + pb;
            FacetEdgeFlags[f + fb] = FacetEdgeFlags[f];
            FacetFlatFlag[f + fb] = FacetFlatFlag[f];
            FacetSelectionBits[f + fb] = FacetSelectionBits[f];
        }
        for (int o = a + 1; o <= ObjectCount; ++o) {
            ObjectFirstFacet[o] += fb;
            ObjectLastFacet[o] += fb;
        }
    }
    // With a ending at point 4, b's kept corner 1 becomes 5, the first appended point.
    for (int32_t j = 0; j < fb; ++j) {
        const int32_t f = oldLastFacet + 1 + j;
        FacetCornerA[f] = oldLastPoint + facets[j].a;
        FacetCornerB[f] = oldLastPoint + facets[j].b;
        FacetCornerC[f] = oldLastPoint + facets[j].c;
        FacetEdgeFlags[f] = facets[j].edges;
        FacetFlatFlag[f] = facets[j].flat;
        FacetSelectionBits[f] = 0;
    }
    ObjectLastPoint[a] += pb;
    ObjectLastFacet[a] += fb;
}
