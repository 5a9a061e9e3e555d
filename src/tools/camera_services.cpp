#include "tools/camera_services.h"

#include <cmath>

#include "animation/track_services.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "project/tree_order.h"
#include "render/render_settings.h"
#include "shell/tool_bars.h"
#include "tools/tool_state.h"
#include "ui/vector_angles.h"
#include "viewport/viewport_settings.h"

void ResetCamera() {
    const int n = AppendObjectWithoutGeometry(KindCamera, "CAMERA");
    if (n == 0) return;
    CameraObject = static_cast<std::int16_t>(n);
    CameraPositionX = 0;
    CameraPositionY = 100;
    CameraPositionZ = -1000;
    // A file that brings its own camera brings its own focus as well.
    if (!CreatingFromFile) {
        DepthOfFocus = std::fabs(CameraPositionZ);
        DepthOfFocusRange = 2.5;
    }
    // Tilted down so that the camera at height 100 looks at the origin.
    CameraAngleX = WrapAngleDegrees(-(AngleOfVector(-CameraPositionZ, CameraPositionY) * RadiansToDegrees));
    CameraAngleY = CameraAngleZ = 0;
    CameraZoom = 2000;
    CameraFocus = 100;
    FocalFactor = CameraZoom * 0.01 * CameraFocus;
    for (int a = 0; a < 3; ++a) ObjectCenter(n, a) = ObjectFrame(n, 6, a) = 0;
    SetCameraFrameFromAngles();
    for (int p = 0; p <= 6; ++p)
        for (int a = 0; a < 3; ++a) ObjectReferenceFrame(n, p, a) = ObjectFrame(n, p, a);
    if (CreatingFromFile) return;
    MoveObjectAtFrameZero(n, CameraPositionX, CameraPositionY, CameraPositionZ);
    ResetObjectTracks(n);
    StoreAnimationBase(n);
    BuildCameraAxisMatrices();
}

std::string CameraFocusText(double focus) { return GridStepText(focus); }

void ShowCameraValues() {}  // the camera tool's bar is not built yet
