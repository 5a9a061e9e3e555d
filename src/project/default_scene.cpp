/*
 * Fills an empty scene by creating its objects in a fixed order, then resets the state this leaves
 * behind.
 */
#include "project/default_scene.h"

#include "environment/background_model.h"
#include "environment/light_objects.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "tools/camera_services.h"
#include "tools/tool_state.h"

void CreateDefaultSceneObjects() {
    ResetCamera();
    CreateBackgroundObject();
    CreateLightObject(0);
    const int before = ObjectCount;
    CreateLightObject(1);
    // Without a new object, ObjectCount would still index an earlier one, and the sun's values
    // would land in its record.
    if (ObjectCount > before) {
        LightRecord& sun = LightRecordTable[ObjectCount];
        sun.IsSun = 1;
        sun.Visible = 1;
        sun.Radius = 50;
        sun.HaloRadius = 500;
        sun.LensFlareIntensity = 33;
    }
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
    SceneModified = 0;
}
