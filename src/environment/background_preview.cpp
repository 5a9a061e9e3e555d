// The background editor's preview: the background rendered through the sky camera or the
// scene camera with a few of the scene's objects, into the editor's preview buffer.
#include <algorithm>
#include <array>

#include "desk/main_window.h"
#include "environment/background_editor.h"
#include "environment/sky_values.h"
#include "materials/library_settings.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "platform/gfx/dc.h"
#include "platform/ui/window.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_command.h"
#include "render/render_progress.h"
#include "render/render_services.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "shading/shading_tables.h"
#include "tools/camera_services.h"
#include "tools/tool_services.h"
#include "ui/draw_pointer.h"
#include "ui/draw_primitives.h"

namespace {

constexpr int StillPicture = 843;

// Overwrites render settings shared with ordinary renders, so it belongs between the two
// SavePreviewRenderState calls of RenderBackgroundPreview.
void SetPreviewSwitches() {
    DepthOfFocusOn = 0;
    DepthOfFocusAnimOn = 0;
    ObjectInterpolationOn = ObjectShineOn = ObjectHaloOn = TransparentOn = ReflectionOn = 1;
    ShadeConstReal = ObjectTextureOn = 1;
    SoftShadowOn = 0;
    ReflectionDepth = 1;
    TransparentDepth = 9;
    AntialiasDepth = 1;
    PhotonMapOn = 0;
    QuickRenderMode = 0;
    const PreviewQualitySettings q = PreviewSettingsOfQuality(PreviewQuality);
    ShadeMode = q.shadeMode;
    ShadowOn = q.shadowOn;
    AntialiasOn = q.antialiasOn;
}

void SetSkyCamera() {
    CameraPositionX = SkyCameraPosition[0];
    CameraPositionY = SkyCameraPosition[1];
    CameraPositionZ = SkyCameraPosition[2];
    CameraAngleX = SkyCameraAngles[0];
    CameraAngleY = SkyCameraAngles[1];
    CameraAngleZ = SkyCameraAngles[2];
    // Comes after the three angles are set, so that the rotations are built from the sky camera's
    // angles.
    RebuildPreviewCameraRotations();
    CameraFocus = SkyCameraFocus;
}

void BlackenFrame() {
    if (!PreviewWindow || !plat::WindowExists(PreviewWindow)) return;
    const plat::Rect r = plat::GetClientRect(PreviewWindow);
    plat::Dc& dc = plat::WindowDC(PreviewWindow);
    FillRectColor(dc, 0, r.left, r.top, r.right - 1, r.bottom - 1);
}

}  // namespace

PreviewQualitySettings PreviewSettingsOfQuality(int quality) {
    static const PreviewQualitySettings table[4] = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 1, 1}};
    // Any quality outside 0..3 takes the nearest row: 7 uses {2, 1, 1}, and -1 uses {1, 0, 0}.
    return table[std::clamp(quality, 0, 3)];
}

// Modes 2 and 5 keep every object. The other modes keep the background and lights of LightKind 0
// or 1, and modes 1 and 4 add planes; a light of kind 2 is therefore dropped in mode 1 but kept in
// mode 2.
bool KeptInSkyPreview(int n, int mode) {
    if (mode == 2 || mode == 5) return true;
    const int kind = ObjectKind[n];
    if (kind == KindBackground) return true;
    if (kind == KindLight) return LightKind[n] == 0 || LightKind[n] == 1;
    return kind == KindPlane && (mode == 1 || mode == 4);
}

void RenderBackgroundPreview() {
    const int b = BackgroundObject;
    if (b >= 1 && b <= ObjectCount && !ObjectVisible(ObjectGroup, b)) BlackenFrame();
    const std::size_t need = static_cast<std::size_t>(PreviewWidth) * PreviewHeight * 3;
    // Leaves before any state is saved or changed, so there is nothing to restore on this path.
    if (PreviewBuffer.empty() || PreviewBuffer.size() < need) return;
    SetMousePointer(2);
    SavePreviewRenderState(0);
    SetPreviewSwitches();
    // Modes from 3 up keep the current scene camera. Mode 4 thus shows the same objects as mode 1,
    // but from the scene's viewpoint.
    if (SkyPreviewMode < 3) SetSkyCamera();
    for (int n = 1; n <= ObjectCount; ++n)
        if (!KeptInSkyPreview(n, SkyPreviewMode)) ObjectVisible(ObjectGroup, n) = 0;
    // From here until it is cleared, ComboClickRefused turns away clicks on the editor's drop-down
    // lists.
    EditorPreviewRender = 1;
    ImageWidth = PreviewWidth;
    ImageHeight = PreviewHeight;
    ClearImageBuffer(PreviewBuffer, PreviewWidth, PreviewHeight);
    // The renderer's ImageBuffer now holds the preview's storage, so the picture lands there
    // without a copy. The second swap must follow on every path, or the scene's image would stay
    // in PreviewBuffer.
    std::swap(ImageBuffer, PreviewBuffer);
    RenderCommandKind = StillPicture;
    BackgroundPreviewRender = 1;
    RunRenderCommand(StillPicture);
    BackgroundPreviewRender = 0;
    std::swap(ImageBuffer, PreviewBuffer);
    // Drawn after PreviewBuffer has its picture back and while EditorPreviewRender is still 1.
    DrawRenderImage(-1);
    EditorPreviewRender = 0;
    ++PreviewRenderCount;
    SavePreviewRenderState(1);
    SetMousePointer(0);
}
