/*
 * Turns geometry read by an importer into finished mesh objects, working directly on the global
 * object, point and facet tables. A reader opens an object with BeginImportedMeshObject, appends
 * points and facets at the end of the pools, and calls FinishImportedObject once the object is
 * complete, which may hand it on to OrientImportedFacets. ScaleObjectsToViewports moves points
 * without touching stored bounds, so it belongs before that finishing call.
 */
#include "exchange/import_objects.h"

#include <algorithm>

#include "desk/viewport_layout.h"
#include "exchange/import_services.h"
#include "generators/generator_services.h"
#include "model/capacity.h"
#include "model/object_bounds.h"
#include "model/object_defaults.h"
#include "model/pool_tables.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/window.h"

// Treats the points of objects a..b as one unbroken run from a's first to b's last; an invalid
// range or an empty run changes nothing.
void ScaleObjectsToViewports(int a, int b) {
    if (a < 1 || b > ObjectCount || a > b) return;
    const int32_t first = ObjectFirstPoint[a];
    const int32_t last = ObjectLastPoint[b];
    if (last < first) return;
    double minX = PointX[first], maxX = minX;
    double minY = PointY[first], maxY = minY;
    double minZ = PointZ[first], maxZ = minZ;
    for (int32_t i = first + 1; i <= last; ++i) {
        minX = std::min(minX, PointX[i]);
        maxX = std::max(maxX, PointX[i]);
        minY = std::min(minY, PointY[i]);
        maxY = std::max(maxY, PointY[i]);
        minZ = std::min(minZ, PointZ[i]);
        maxZ = std::max(maxZ, PointZ[i]);
    }
    // A flat extent counts as 1, so a sheet lying in one plane does not cause a division by zero
    // below.
    auto extent = [](double lo, double hi) { return hi - lo < 0.001 ? 1.0 : hi - lo; };
    const double dx = extent(minX, maxX), dy = extent(minY, maxY), dz = extent(minZ, maxZ);

    double s = std::min(ScreenWidth, ScreenHeight);
    for (int v = 1; v <= ViewportCount; ++v) {
        const ViewportRecord& view = ViewportRecordTable[v];
        if (view.ViewType == 0 || plat::IsMinimized(view.Window)) continue;
        s = std::min<double>(s, ViewRectRight[v] - ViewRectLeft[v] + 1);
        s = std::min<double>(s, ViewRectBottom[v] - ViewRectTop[v] + 1);
    }
    // The tightest axis decides, which keeps proportions: extents 200, 100 and 50 with s = 400
    // give min(2, 4, 8) = 2.
    const double k = std::min({s / dx, s / dy, s / dz});
    const double ox = -(minX + (maxX - minX) / 2);
    const double oy = -(minY + (maxY - minY) / 2);
    const double oz = -(minZ + (maxZ - minZ) / 2);
    for (int32_t i = first; i <= last; ++i) {
        PointX[i] = (PointX[i] + ox) * k;
        PointY[i] = (PointY[i] + oy) * k;
        PointZ[i] = (PointZ[i] + oz) * k;
    }
}

bool ReserveImportRoom(int32_t points, int32_t facets) {
    const int32_t usedPoints = ObjectCount > 0 ? ObjectLastPoint[ObjectCount] : 0;
    const int32_t usedFacets = ObjectCount > 0 ? ObjectLastFacet[ObjectCount] : 0;
    // The sums are made in 64 bits, since pool use plus request could overflow 32.
    const bool room = int64_t{usedPoints} + points <= PointPoolBound() && int64_t{usedFacets} + facets <= FacetPoolBound();
    if (room) return true;
    // With 10000 points in use, a request for 30 asks for 5030.
    const int64_t aheadPoints = std::max<int64_t>(points, int64_t{points} + usedPoints / 2);
    const int64_t aheadFacets = std::max<int64_t>(facets, int64_t{facets} + usedFacets / 2);
    if (aheadPoints <= INT32_MAX / 8 && aheadFacets <= INT32_MAX / 8 &&
        EnsureMeshCapacity(static_cast<int32_t>(aheadPoints), static_cast<int32_t>(aheadFacets)))
        return true;
    return EnsureMeshCapacity(points, facets);
}

int BeginImportedMeshObject(const std::string& name) {
    const int n = ++ObjectCount;
    ObjectName[n] = name;
    // An empty range has its last index one below its first: after an object ending at facet 120
    // this gives first 121, last 120. The caller must have checked the object limit, as nothing
    // here does.
    ObjectFirstFacet[n] = n == 1 ? 1 : ObjectLastFacet[n - 1] + 1;
    ObjectLastFacet[n] = ObjectFirstFacet[n] - 1;
    ObjectFacetCount[n] = 0;
    ObjectFirstPoint[n] = n == 1 ? 1 : ObjectLastPoint[n - 1] + 1;
    ObjectLastPoint[n] = ObjectFirstPoint[n] - 1;
    ObjectPointCount[n] = 0;
    ObjectTwoSided[n] = true;
    ObjectRowCount[n] = 0;
    NewObjectKind = KindMesh;
    InitNewObject(NewObjectByImporter);
    return n;
}

void FinishImportedObject(int n, bool orientFacets) {
    ComputeObjectBounds(n, false);
    const int count = ObjectCount;
    ObjectCount = n;  // the box routine stores into the newest object
    StoreObjectBoundingBox();
    ObjectCount = count;
    RemoveDegenerateFacets(n, false);
    // Comes after the facet removal, so that it works on the range and count left by it.
    if (orientFacets) OrientImportedFacets(n);
    ClearObjectSubSelection(n);
}

void OrientImportedFacets(int n) {
    if (AdjustNormalsOn != 1 || ObjectFacetCount[n] > OrientFacetLimit) return;
    ShowImportStatus(LanguageCode == "D" ? "Normalen angleichen" : "Adjusting Normals");
    const int32_t first = ObjectFirstFacet[n];
    const int32_t last = ObjectLastFacet[n];
    for (int32_t f = first; f <= last; ++f) MeshMarkByte[f] = 0;
    if (last <= first) return;

    // The region of consistently wound facets occupies the slots first..r-1.
    int32_t r = first + 1;
    // j walks through the region while matching facets from behind it are brought to slot r, so
    // the region grows ahead of j until no neighbour is left.
    for (int32_t j = first; j < last && r <= last; ++j) {
        if (j >= r) r = j + 1;  // a part not connected to the region: it starts its own
        for (int32_t k = j + 1; k <= last; ++k) {
            if (!SharedEdge(j, k)) continue;
            MeshMarkByte[j] += 1;
            // A nonzero mark means k already matched an earlier facet; the shared edge is counted,
            // but k is not placed again.
            if (MeshMarkByte[k] != 0) {
                MeshMarkByte[k] += 1;
            } else {
                PlaceOrientedFacet(r, k);
                ++r;
            }
            // A triangle has three edges, so after three matches the search for j can stop.
            if (MeshMarkByte[j] >= 3 || r > last) break;
        }
    }
}
