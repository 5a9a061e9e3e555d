#include "tools/camera_services.h"

#include <cmath>

#include "animation/track_services.h"
#include "desk/tool_mode.h"
#include "environment/gizmo_profile.h"
#include "generators/extrusion_builder.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "project/tree_order.h"
#include "render/render_settings.h"
#include "tools/camera_tool.h"
#include "tools/tool_state.h"
#include "ui/vector_angles.h"
#include "viewport/viewport_settings.h"

void ResetCamera() {
    CameraPositionX = 0;
    CameraPositionY = 100;
    CameraPositionZ = -1000;
    // A file that brings its own camera brings its own focus as well.
    if (!CreatingFromFile) {
        DepthOfFocus = std::fabs(CameraPositionZ);
        DepthOfFocusRange = 2.5;
    }
    // Tilted down so that the camera at height 100 looks at the origin.
    CameraAngleX = WrapAngleDegrees(-(AngleOfVector(1000, 100) * RadiansToDegrees));
    CameraAngleY = CameraAngleZ = 0;
    CameraZoom = 2000;
    CameraFocus = 100;
    FocalFactor = 2000;
    LatheMode = 0;
    // The gizmo: a closed cube of side 30 about the origin, extruded from the square the work
    // profile is left holding.
    const KeptExtrusionSettings kept = KeepExtrusionSettings();
    LoadGizmoProfile(1, 30);
    const int before = ObjectCount;
    NewObjectKind = KindCamera;
    CreateExtrudedObject();
    NewObjectKind = 0;
    PutBackExtrusionSettings(kept);
    if (ObjectCount == before) return;
    const int n = ObjectCount;
    ObjectName[n] = "CAMERA";
    CameraObject = static_cast<std::int16_t>(n);
    SetCameraFrameFromAngles();
    for (int p = 0; p <= 6; ++p)
        for (int a = 0; a < 3; ++a) ObjectReferenceFrame(n, p, a) = ObjectFrame(n, p, a);
    if (CreatingFromFile) return;
    MoveObjectAtFrameZero(n, CameraPositionX, CameraPositionY, CameraPositionZ);
    ResetObjectTracks(n);
    StoreAnimationBase(n);
    BuildCameraAxisMatrices();
}

std::string CameraFocusText(double focus) { return CameraPanelNumber(focus, 0); }
