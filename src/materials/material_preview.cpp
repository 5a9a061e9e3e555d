// The preview render of the material editor: the preview scene, the preview's fixed render
// settings and camera, the still render into PreviewBuffer, and everything put back.
#include "materials/material_preview.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "desk/main_window.h"
#include "environment/sky_values.h"
#include "materials/library_settings.h"
#include "materials/material_copy.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_command.h"
#include "render/render_progress.h"
#include "render/render_services.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "shading/render_bitmaps.h"
#include "shading/shading_tables.h"
#include "tools/camera_services.h"
#include "tools/tool_services.h"
#include "ui/draw_pointer.h"
#include "ui/vector_angles.h"

namespace {

constexpr int StillPicture = 843;
constexpr double PreviewCamera[3] = {-250, 250, -500};
constexpr double AimHeight = 25;

struct QualityRow {
    std::int16_t shadeMode, shadow, antialias;
};
// By PreviewQuality 0..3: the scan-line renderer, then the ray tracer without shadows, with
// shadows, with shadows and anti-aliasing.
constexpr QualityRow Quality[4] = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 1, 1}};

bool SceneOnly() { return PreviewObjectMode == 4; }

void SetRenderSwitches() {
    if (!SceneOnly()) {
        ParticleSystemOn = 0;
        RenderFlags[0] = 0;
        VolumetricSpotlightOn = 0;
        SparkleOn = LensReflectionOn = 0;
        StarFieldOn = 0;
        PrecipitationOn = 0;
    }
    PhotonMapOn = 0;
    DepthOfFocusAnimOn = 0;
    DepthOfFocusOn = 0;
    SoftShadowOn = 0;
    ObjectInterpolationOn = ObjectShineOn = ObjectHaloOn = TransparentOn = ReflectionOn = 1;
    ShadeConstReal = ObjectTextureOn = 1;
    ReflectionDepth = 1;
    TransparentDepth = 9;
    AntialiasDepth = 1;
    QuickRenderMode = 0;
    const QualityRow& q = Quality[PreviewQuality >= 0 && PreviewQuality <= 3 ? PreviewQuality : 2];
    ShadeMode = q.shadeMode;
    ShadowOn = q.shadow;
    AntialiasOn = q.antialias;
}

// The camera looks from (-250, 250, -500) at the point 25 above the origin.
void SetPreviewCamera() {
    const double x = PreviewCamera[0], y = PreviewCamera[1], z = PreviewCamera[2];
    CameraPositionX = x, CameraPositionY = y, CameraPositionZ = z;
    CameraAngleX = WrapAngleDegrees(-AngleOfVector(-z, y - AimHeight) * RadiansToDegrees);
    CameraAngleY = WrapAngleDegrees(AngleOfVector(-z, x) * RadiansToDegrees);
    CameraAngleZ = 0;
    RebuildPreviewCameraRotations();
    CameraFocus = 100;
}

// The ambient lights, lit at a quarter grey for the preview, with their own colours.
struct AmbientColour {
    int object;
    float r, g, b;
};

std::vector<AmbientColour> ShowOnlyThePreview() {
    std::vector<AmbientColour> ambient;
    for (int n = 1; n <= ObjectCount; ++n) {
        const bool isAmbient = ObjectKind[n] == KindLight && LightKind[n] == 0;
        ObjectVisible(ObjectGroup, n) = isAmbient ? 1 : 0;
        if (!isAmbient) continue;
        LightRecord& light = LightRecordTable[n];
        ambient.push_back({n, light.ColorR, light.ColorG, light.ColorB});
        light.ColorR = light.ColorG = light.ColorB = 0.25f;
    }
    for (int n : {PreviewShapeObject, PreviewPlaneObject, PreviewLightObject})
        if (n > 0 && n <= ObjectCount) ObjectVisible(ObjectGroup, n) = 1;
    return ambient;
}

void PutAmbientBack(const std::vector<AmbientColour>& ambient) {
    for (const AmbientColour& a : ambient) {
        LightRecord& light = LightRecordTable[static_cast<std::size_t>(a.object)];
        light.ColorR = a.r, light.ColorG = a.g, light.ColorB = a.b;
    }
}

// A switched-on bitmap layer of the shape whose picture cannot be found sits out this render:
// a picture that is only missing for a while (a folder not yet copied, a drive not mounted)
// keeps the user's setting. The layers set aside are returned for putting back.
std::vector<int> SetMissingLayersAside(int shape) {
    std::vector<int> aside;
    if (shape <= 0 || shape > ObjectCount) return aside;
    const int count = SurfaceRecordTable[static_cast<std::size_t>(shape)].BitmapLayerCount;
    for (int k = 0; k < count && k <= BitmapLayerLast; ++k) {
        BitmapLayerRecord& layer = BitmapLayerTable(k, shape);
        std::string path;
        if (!layer.On || FindBitmapFile(static_cast<std::int16_t>(k), static_cast<std::int16_t>(shape), path)) continue;
        layer.On = 0;
        aside.push_back(k);
    }
    return aside;
}

void PutLayersBack(int shape, const std::vector<int>& aside) {
    for (int k : aside) BitmapLayerTable(k, shape).On = 1;
}

// The user's geometry as the render found it. A render moves the visible objects into camera
// space and back, which changes their coordinates by rounding; the whole scene's preview puts
// them back exactly, so that previewing leaves no trace.
struct SceneGeometry {
    std::vector<double> x, y, z, frames, centres;
};

SceneGeometry KeepSceneGeometry() {
    SceneGeometry g;
    const std::int32_t last = ObjectCount > 0 ? ObjectLastPoint[ObjectCount] : 0;
    if (last >= 1) {
        g.x.assign(PointX.begin() + 1, PointX.begin() + last + 1);
        g.y.assign(PointY.begin() + 1, PointY.begin() + last + 1);
        g.z.assign(PointZ.begin() + 1, PointZ.begin() + last + 1);
    }
    for (int n = 1; n <= ObjectCount; ++n) {
        for (int p = 0; p < 7; ++p)
            for (int a = 0; a < 3; ++a) g.frames.push_back(ObjectFrame(n, p, a));
        for (int a = 0; a < 3; ++a) g.centres.insert(g.centres.end(), {ObjectCenter(n, a), ObjectRestCenter(n, a)});
    }
    return g;
}

void PutSceneGeometryBack(const SceneGeometry& g) {
    std::copy(g.x.begin(), g.x.end(), PointX.begin() + 1);
    std::copy(g.y.begin(), g.y.end(), PointY.begin() + 1);
    std::copy(g.z.begin(), g.z.end(), PointZ.begin() + 1);
    std::size_t f = 0, c = 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        for (int p = 0; p < 7; ++p)
            for (int a = 0; a < 3; ++a) ObjectFrame(n, p, a) = g.frames[f++];
        for (int a = 0; a < 3; ++a) {
            ObjectCenter(n, a) = g.centres[c++];
            ObjectRestCenter(n, a) = g.centres[c++];
        }
    }
}

// The still render of the camera view into PreviewBuffer, its rows drawn into PreviewWindow.
void RenderIntoPreviewBuffer() {
    EditorPreviewRender = 1;
    ImageWidth = PreviewWidth;
    ImageHeight = PreviewHeight;
    ClearImageBuffer(PreviewBuffer, PreviewWidth, PreviewHeight);
    std::swap(ImageBuffer, PreviewBuffer);
    RenderCommandKind = StillPicture;
    RunRenderCommand(StillPicture);
    std::swap(ImageBuffer, PreviewBuffer);
    DrawRenderImage(-1);
    EditorPreviewRender = 0;
    ++PreviewRenderCount;
}

void ShowBlackFrame() {
    ClearImageBuffer(PreviewBuffer, PreviewWidth, PreviewHeight);
    const std::uint8_t was = EditorPreviewRender;
    EditorPreviewRender = 1;
    DrawRenderImage(-1);
    EditorPreviewRender = was;
}

}  // namespace

void RenderMaterialPreview() {
    if (!BuildPreviewScene()) {
        RemovePreviewScene();
        return;
    }
    if (SceneOnly()) {
        if (BackgroundObject > 0 && BackgroundObject <= ObjectCount && !ObjectVisible(ObjectGroup, BackgroundObject) &&
            !PreviewBuffer.empty())
            ShowBlackFrame();
        SyncReferencedMaterials();
    }
    if (PreviewBuffer.empty()) {
        RemovePreviewScene();
        return;
    }
    SetMousePointer(2);
    SavePreviewRenderState(0);
    SetRenderSwitches();
    const int edited = MaterialEditedObject();
    const bool fitted = PreviewObjectMode == 3 && edited > 0;
    PreviewFitRecord fit;
    std::vector<AmbientColour> ambient;
    std::vector<int> aside;
    if (!SceneOnly()) {
        SetPreviewCamera();
        if (fitted) FitObjectForPreview(edited, 1, fit);
        ambient = ShowOnlyThePreview();
        aside = SetMissingLayersAside(PreviewShapeObject);
    }
    if (SceneOnly()) {
        const SceneGeometry kept = KeepSceneGeometry();
        RenderIntoPreviewBuffer();
        PutSceneGeometryBack(kept);
    } else {
        RenderIntoPreviewBuffer();
    }
    PutLayersBack(PreviewShapeObject, aside);
    if (fitted) FitObjectForPreview(edited, 0, fit);
    SavePreviewRenderState(1);
    PutAmbientBack(ambient);
    SetMousePointer(0);
    RemovePreviewScene();
}
