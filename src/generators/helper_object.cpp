// The helper object command: a small star of three perpendicular squares that other objects
// hang from, and that picking, the tools and rendering pass over.
#include <cstdint>
#include <string>

#include "generators/analytic_primitives.h"
#include "generators/generator_services.h"
#include "model/capacity.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "project/undo_stack.h"
#include "tools/tool_services.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr double kStarPoints[6][3] = {{10, 0, 0}, {0, -10, 0}, {-10, 0, 0}, {0, 10, 0}, {0, 0, -10}, {0, 0, 10}};
// One square in each coordinate plane, two triangles each (point numbers within the object).
constexpr int kStarFacets[6][3] = {{1, 2, 4}, {3, 4, 2}, {1, 5, 6}, {3, 6, 5}, {5, 4, 2}, {6, 2, 4}};
constexpr int kNewObjectText = 54;

}  // namespace

void CreateHelperObject() {
    if (ObjectCount >= MaxObjects || !EnsureMeshCapacity(6, 6)) {
        QueueOutOfMemoryMessage();
        return;
    }
    const int n = ++ObjectCount;
    NewObjectKind = KindMesh;
    ObjectTwoSided[n] = true;
    ObjectRowCount[n] = 0;
    ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
    ObjectPointCount[n] = 6;
    const int p0 = ObjectFirstPoint[n] - 1;
    for (int k = 0; k < 6; ++k) {
        PointX[p0 + k + 1] = kStarPoints[k][0];
        PointY[p0 + k + 1] = kStarPoints[k][1];
        PointZ[p0 + k + 1] = kStarPoints[k][2];
    }
    ObjectLastPoint[n] = p0 + 6;
    BoxMinX = BoxMinY = BoxMinZ = -10;
    BoxMaxX = BoxMaxY = BoxMaxZ = 10;
    StoreObjectBoundingBox();

    ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
    for (int k = 0; k < 6; ++k) {
        const int f = ObjectFirstFacet[n] + k;
        FacetCornerA[f] = p0 + kStarFacets[k][0];
        FacetCornerB[f] = p0 + kStarFacets[k][1];
        FacetCornerC[f] = p0 + kStarFacets[k][2];
        // Written, not left to what an earlier object kept there: every edge drawn, smoothing allowed.
        FacetEdgeFlags[f] = 0;
        FacetFlatFlag[f] = 0;
    }
    ObjectFacetCount[n] = 6;
    ObjectLastFacet[n] = ObjectFirstFacet[n] + 5;

    NewObjectName = LanguageCode == "D" ? "Hilfsobjekt" : "Group";
    HelperObjectBuild = 1;
    FinishNewObject();
    HelperObjectBuild = 0;
    NewObjectName.clear();
    ObjectRecordTable[n].HelperObject = 1;
    NewObjectKind = 0;

    SelectSingleObject(n);
    SetAllViewportsDirty(true);
    ToolStateDirty = 1;
    SceneChanged = 1;
    PostPaintToDirtyViewports();
    PushUndoStep(CommonText[kNewObjectText] + ObjectName[n]);
}
