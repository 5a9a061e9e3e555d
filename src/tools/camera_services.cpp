#include "tools/camera_services.h"

#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "project/tree_order.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"

void ResetCamera() {
    const int n = AppendObjectWithoutGeometry(KindCamera, "CAMERA");
    if (n == 0) return;
    CameraObject = static_cast<std::int16_t>(n);
    CameraPositionX = 0;
    CameraPositionY = 100;
    CameraPositionZ = -1000;
    CameraAngleX = CameraAngleY = CameraAngleZ = 0;
    CameraZoom = 2000;
    CameraFocus = 100;
    if (CreatingFromFile) return;
    BuildCameraAxisMatrices();
}

void ShowCameraValues() {}  // the camera tool's bar is not built yet
