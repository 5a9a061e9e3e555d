// Build: the landscape editor's terrain into the scene, with a ground plane under a flat
// landscape, a water sphere inside a clipped planet and the camera looking at it.
#include <algorithm>
#include <cstdint>
#include <string>

#include "animation/animation_state.h"
#include "animation/track_services.h"
#include "desk/viewport_mouse.h"
#include "environment/ground_plane.h"
#include "environment/sky_values.h"
#include "generators/analytic_primitives.h"
#include "generators/generator_services.h"
#include "generators/landscape_mesh.h"
#include "generators/landscape_pages.h"
#include "generators/landscape_state.h"
#include "meshops/facet_detach.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/object_delete.h"
#include "model/object_naming.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "project/project_file.h"
#include "project/tree_order.h"
#include "tools/camera_drag.h"
#include "tools/camera_services.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/dialog_loop.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"

namespace {

constexpr int kCameraTracks = 11;  // position, rotation and the lens

void RefuseForMemory() {
    QueueOutOfMemoryMessage();
    MessageState = 0;
}

double GroundPlaneLevel() {
    const bool border = LandscapeFlatBorder & 1, clip = LandscapeClip & 1;
    if (border && clip) return std::max(0.0, LandscapeClipHeight);
    if (border) return 0;
    if (clip) return LandscapeClipHeight;
    return LandscapeMinY;
}

// A 7 x 7 grid plane under a flat landscape. Named, and named in the undo caption, only when
// it was made: at the object limit the grid plane refuses and the scene's last object keeps
// its name.
void AddGroundPlane() {
    if (LandscapeFormation != 0 || !(LandscapeAddPlane & 1)) return;
    ReservePointCount = 49;
    if (!EnsureMeshCapacity(49, 72)) {
        RefuseForMemory();
        return;
    }
    GroundPlaneHeight = GroundPlaneLevel();
    const int before = ObjectCount;
    SkipObjectNaming = 1;
    CreateGridPlane(7, 7);
    SkipObjectNaming = 0;
    if (ObjectCount == before) return;
    ObjectName[ObjectCount] = UniqueObjectName("PLANE");
    UndoCaption = ObjectName[ObjectCount] + "/";
}

// The sea of a planet clipped above its lowest point: a sphere at the clip height, one tree
// level below the object before it.
void AddWaterSphere() {
    if (LandscapeFormation != 1 || !(LandscapeClip & 1) || !(LandscapeMinY < LandscapeClipHeight)) return;
    if (ObjectCount >= MaxObjects - 1) return;
    const int before = ObjectCount;
    SkipObjectNaming = 1;
    CreateAnalyticSphere(LandscapeClipHeight + LandscapePlanetRadius);
    SkipObjectNaming = 0;
    if (ObjectCount == before) return;
    const int n = ObjectCount;
    ObjectName[n] = UniqueObjectName(ObjectName[n - 1] + "_CLIP");
    MaterialColor1R[n] = 0.3;
    MaterialColor1G[n] = 0.3;
    MaterialColor1B[n] = 1;
    ObjectSelected(ObjectGroup, n) = 1;
    TreeRowState[TreeRowOfObject(n)].depth = 1;
    TreeRowRecord& previous = TreeRowState[TreeRowOfObject(n - 1)];
    if (previous.depth == 0) previous.fold = 1;
}

// The camera south of the landscape, above it, looking slightly down; the sky behind it.
void PlaceCamera() {
    if (!(LandscapePlaceCamera & 1)) return;
    const std::int16_t forced = ForceTrackTree;
    ForceTrackTree = 0;
    EnsureKeyRoomForObject(CameraObject, kCameraTracks);
    if (KeyCapacityOk) {
        const double wl = WorldLimit, W = LandscapeWidth, D = LandscapeDepth, longer = std::max(W, D);
        CameraPositionX = 0;
        CameraPositionY = std::clamp(std::max({W / 6, 0.75 * LandscapeMaxY, D / 6}), -wl, wl);
        CameraPositionZ = std::max(-wl, -(longer / 2 + longer / 8));
        CameraAngleX = -2.5;
        CameraAngleY = CameraAngleZ = 0;
        CameraFocus = 35;
        BuildCameraAxisMatrices();
        SetCameraFrameFromAngles();
        KeyTrackMask = kCameraTracks;
        MoveCameraToPoint();
    }
    ForceTrackTree = forced;
    if (BackgroundObject > 0 && !ObjectVisible(ObjectGroup, BackgroundObject))
        ObjectVisible(ObjectGroup, BackgroundObject) = 1;
    if (BackgroundType != 1 && BackgroundType != 2) BackgroundType = 2;
}

}  // namespace

void BuildLandscapeIntoScene() {
    // A planet needs three columns round its axis and a row between its poles to have a volume.
    if (LandscapeFormation == 1 && !PlanetGridHasVolume()) {
        QueueNoSolidMessage(NoSolidPlanetGrid);
        return;
    }
    DetachSkipsCapacityRequests = 1;
    UndoCaption.clear();
    const std::uint8_t modified = DialogModified;
    const int before = ObjectCount;
    AddGroundPlane();
    const std::int64_t nx = LandscapeGridX, nz = LandscapeGridZ;
    const std::int64_t points = nx * nz + 1, facets = 2 * (nx - 1) * (nz - 1);
    ReservePointCount = static_cast<std::int32_t>(points);
    if (ObjectCount < MaxObjects &&
        EnsureMeshCapacity(static_cast<std::int32_t>(points), static_cast<std::int32_t>(facets))) {
        const int withPlane = ObjectCount;
        SetMousePointer(2);
        BuildLandscapeObject();
        SetMousePointer(0);
        if (ObjectCount > withPlane) {
            DialogLoopState = 0;
            UndoCaption += ObjectName[ObjectCount];
            AddWaterSphere();
            PlaceCamera();
        } else {
            // Nothing is left above the clip height: the scene stays as it was and the editor open.
            while (ObjectCount > before) {
                RemoveTreeRow(TreeRowOfObject(ObjectCount));
                DeleteObject(ObjectCount);
            }
            EnsureMeshCapacity(0, 0);
            UndoCaption.clear();
            DialogModified = modified;
            QueueNoSolidMessage(NoSolidLandscapeClipped);
        }
    } else {
        RefuseForMemory();
    }
    DetachSkipsCapacityRequests = 0;
}
