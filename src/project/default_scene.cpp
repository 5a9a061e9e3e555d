#include "project/default_scene.h"

#include <string>

#include "environment/light_defaults.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "tools/tool_services.h"

namespace {

// Appends an object without points or facets and registers it.
int AppendEmptyObject(std::int16_t kind, const std::string& name) {
    if (ObjectCount >= MaxObjects) return 0;
    const int n = ++ObjectCount;
    ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
    ObjectLastPoint[n] = ObjectFirstPoint[n] - 1;
    ObjectPointCount[n] = 0;
    ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
    ObjectLastFacet[n] = ObjectFirstFacet[n] - 1;
    ObjectFacetCount[n] = 0;
    NewObjectKind = kind;
    FinishNewObject();
    NewObjectKind = 0;
    ObjectName[n] = UniqueObjectName(name);
    return n;
}

int AppendLight(std::int16_t lightKind, const std::string& name) {
    NewLightKind = lightKind;
    const int n = AppendEmptyObject(KindLight, name);
    if (n == 0) return 0;
    LightKind[n] = lightKind;
    ++LightCount;
    LightList[LightCount] = static_cast<std::int16_t>(n);
    return n;
}

}  // namespace

void CreateDefaultSceneObjects() {
    const int camera = AppendEmptyObject(KindCamera, "CAMERA");
    if (camera) CameraObject = static_cast<std::int16_t>(camera);
    const int background = AppendEmptyObject(KindBackground, "BACKGRND");
    if (background) BackgroundObject = static_cast<std::int16_t>(background);
    AppendLight(0, "AMBIENT");
    const int sun = AppendLight(1, "PARALLEL");
    if (sun) {
        LightRecord& r = LightRecordTable[sun];
        r.IsSun = 1;
        r.Visible = 1;
        r.Radius = 50;
        r.HaloRadius = 500;
        r.LensFlareIntensity = 33;
    }
    SceneModified = 0;
}
