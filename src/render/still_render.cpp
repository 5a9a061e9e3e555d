/*
 * Renders the current frame once, either as a quick preview drawn by the viewport routines or as a
 * full picture from the scan-line renderer or the ray tracer. RenderStillImage adjusts a few
 * global settings, loads bitmaps, stars and precipitation, hands over to RenderPicture and then
 * puts the settings back. RenderPicture fills view slot 0, projects the scene into it and goes on
 * to RenderQuick or RenderFull, each of which moves the scene back to world space before it
 * returns. The steps talk to each other through globals such as CurrentViewport, RenderRunning and
 * the record of slot 0, so their order matters.
 */
#include "render/still_render.h"

#include <cstddef>
#include <cstdint>
#include <new>

#include "environment/active_lights.h"
#include "environment/volumetric_spot_meshes.h"
#include "materials/material_editor_state.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "platform/ui/window.h"
#include "raytrace/image_pass.h"
#include "raytrace/photon_maps.h"
#include "raytrace/ray_hierarchy.h"
#include "render/fire_flicker.h"
#include "render/object_random_tables.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "render/scanline_renderer.h"
#include "render/scene_preparation.h"
#include "render/sky_preparation.h"
#include "shading/precipitation.h"
#include "shading/render_bitmaps.h"
#include "shading/star_field.h"
#include "shell/shell_state.h"  // OpenGLOn
#include "shell/viewport_layout.h"
#include "ui/dialog_loop.h"
#include "ui/messages.h"
#include "viewport/camera_shaded.h"
#include "viewport/camera_space.h"
#include "viewport/camera_view.h"
#include "viewport/viewport_settings.h"

namespace {

// Creates record 0 when the table is still empty, so callers can use the reference without a
// check. Don't hold on to it across a resize of the table.
ViewportRecord& RenderSlot() {
    if (ViewportRecordTable.empty()) ViewportRecordTable.resize(1);
    return ViewportRecordTable[0];
}

// The scan starts at 1 because slot 0 belongs to the render itself, which lets 0 stand for "no
// camera viewport". The second bound keeps it inside the table when ViewportCount runs ahead of
// the table's size.
int FirstCameraViewport() {
    for (int slot = 1; slot <= ViewportCount && slot < static_cast<int>(ViewportRecordTable.size()); ++slot)
        if (ViewportRecordTable[slot].ViewType == 0) return slot;
    return 0;
}

void DrawQuickPreview(int shading) {
    if (shading <= 1) {
        DrawObjectsWireframe();
        return;
    }
    // PreviewDepthOn is still set on return and RenderQuick clears it after the scene is back in
    // world space, whereas ShadedCameraDrawing covers just the draw call.
    PreviewDepthOn = 255;
    ShadedCameraDrawing = 255;
    if (OpenGLOn)
        DrawObjectsShadedGL();
    else
        DrawObjectsShaded();
    ShadedCameraDrawing = 0;
}


// The full render in camera space, from the cleared shadow caches to the scene back in world
// space with the lamps and spot meshes restored.
void RenderFull() {
    ShadowCacheFacet.Fill(0);
    ShadowCacheObject.Fill(0);
    const bool lamps = !AutostereoRender;
    // Spot meshes and flickering lamps are changed while the scene is in world space, and undone
    // in the reverse order once it is back there.
    if (lamps) {
        PrepareVolumetricSpotMeshes(0);
        FlickerFireLamps(1);
    }
    TransformSceneToCamera();
    // Has to follow TransformSceneToCamera, because the sky values are worked out from the scene
    // in camera space.
    if (lamps) PrepareSkyForRender();
    PrepareSceneForRender();
    RunRenderer();
    TransformSceneToWorld();
    if (lamps) {
        FlickerFireLamps(0);
        PrepareVolumetricSpotMeshes(1);
    }
}

void RenderQuick(int shading) {
    DrawQuickPreview(shading);
    // The same split as in DrawQuickPreview: shading 0 and 1 drew lines, which have their own way
    // back to world space and leave no depth state to clear.
    if (shading < 2) {
        TransformWireframeSceneToWorld();
        return;
    }
    TransformSceneToWorld();
    PreviewDepthOn = 0;
    // Swapping with an empty vector gives the memory back, which clear() would not do. With OpenGL
    // on, SetUpPreviewView allocated no buffer.
    if (!OpenGLOn) std::vector<std::int32_t>().swap(RenderSlot().DepthBuffer);
}

void PostPaintToViewports() {
    for (int slot = 1; slot <= ViewportCount && slot < static_cast<int>(ViewportRecordTable.size()); ++slot) {
        const plat::WindowId w = ViewportRecordTable[slot].Window;
        if (w != 0 && plat::WindowExists(w)) plat::InvalidateRect(w, nullptr, false);
    }
}

// The render proper, once the bitmaps, stars and precipitation are in place.
void RenderPicture() {
    SetUpRenderViewSlot();
    const bool quick = QuickRenderMode != 0;
    if (quick) {
        bool failed = false;
        SetUpPreviewView(failed);
        // Nothing was moved into camera space: there is nothing to move back.
        if (failed) return;
    }
    // Repeats for the full render what SetUpPreviewView has already done for a quick one.
    CurrentViewport = 0;
    RenderSlot().ClientWidth = ImageWidth;
    RenderSlot().ClientHeight = ImageHeight;
    // Read after the set-up, since a quick preview takes its shading from the first camera
    // viewport.
    const int shading = RenderSlot().Shading;
    // A quick preview with shading 0 to 2 goes without the light list; a full render collects it
    // whatever the shading.
    if (!(quick && shading < 3)) CollectActiveLights();

    RenderRunning = 255;
    if (!EditorPreviewRender) {
        ResetRenderProgress();
        PrepareRenderWindow();
        UpdateRenderWindowMenu();
    }
    // The editor preview passes without an ImageBuffer; a normal render needs one.
    if (EditorPreviewRender || !ImageBuffer.empty()) {
        ProjectIntoRenderSlot();
        if (quick)
            RenderQuick(shading);
        else
            RenderFull();
        if (EditorPreviewRender) {
            RenderRunning = 0;
        } else {
            // The display is finished while RenderRunning is still 255; the status frames are
            // drawn after it has dropped to 0.
            FinishRenderDisplay();
            RenderRunning = 0;
            DrawRenderStatusFrames();
        }
    } else {
        // No picture to render into: the menus and lists the preparation took come back.
        RenderRunning = 0;
        EnableMainWindowForRender(true);
    }
    // The flag is cleared before the paints are posted, so a request raised in the meantime stays
    // pending instead of being lost.
    if (ViewportRepaintPending) {
        ViewportRepaintPending = 0;
        PostPaintToViewports();
    }
}

}  // namespace

// The camera pass over view slot 0: the camera matrix, ObjectFrustumCode and the projected
// points, nothing drawn.
void ProjectIntoRenderSlot() {
    UpdateProjectionConstants();
    // Output is switched off so that the pass computes without drawing. Both flags end at fixed
    // values, not at the ones found on entry.
    ViewportOutputOn = 0;
    ImageViewPass = 255;
    DrawCameraViewports(0);
    ImageViewPass = 0;
    ViewportOutputOn = 255;
}

void RunRenderer() {
    // Tested first, so an autostereogram goes to the ray tracer whatever ShadeMode says.
    if (AutostereoRender) {
        PrepareRayTraceImage();
    } else if (ShadeMode == 1) {
        if (ShadeConstReal == 0)
            RenderScanlines();
        else
            RenderScanlinesPerPixel();
    } else if (ShadeMode == 2) {
        PrepareRayTraceImage();
    }
}

void SetUpPreviewView(bool& failed) {
    failed = false;
    ViewportRecord& v = RenderSlot();
    const int cam = FirstCameraViewport();
    if (cam != 0) {
        const ViewportRecord& c = ViewportRecordTable[cam];
        v.Lines = c.Lines, v.Normals = c.Normals, v.Shading = c.Shading;
        v.BackdropOn = c.BackdropOn, v.BackdropPixels = c.BackdropPixels;
        v.BackdropWidth = c.BackdropWidth, v.BackdropHeight = c.BackdropHeight;
        v.SkinSeeThrough = c.SkinSeeThrough, v.SkinHidden = c.SkinHidden, v.BonesHidden = c.BonesHidden;
    } else {
        // Shading 0 means lines, so this fallback returns below without asking for a depth buffer.
        v.Lines = 2, v.Normals = 0, v.Shading = 0;
        v.BackdropOn = 0;
        std::vector<std::uint8_t>().swap(v.BackdropPixels);
        v.SkinSeeThrough = v.SkinHidden = v.BonesHidden = 0;
    }
    CurrentViewport = 0;
    v.ClientWidth = ImageWidth;
    v.ClientHeight = ImageHeight;
    if (OpenGLOn || v.Shading <= 1) return;
    const std::size_t pixels = static_cast<std::size_t>(ImageWidth > 0 ? ImageWidth : 0) *
                               static_cast<std::size_t>(ImageHeight > 0 ? ImageHeight : 0);
    // Four bytes per pixel: 1920 x 1080 needs 8,294,400 bytes, and the estimate must be larger
    // than that. The catch below covers an estimate that was too hopeful.
    bool fits = static_cast<std::uint64_t>(FreeMemoryEstimate()) > pixels * 4;
    if (fits) {
        try {
            v.DepthBuffer.assign(pixels, 0);
        } catch (const std::bad_alloc&) {
            fits = false;
        }
    }
    if (!fits) {
        std::vector<std::int32_t>().swap(v.DepthBuffer);
        failed = true;
        QueueOutOfMemoryMessage();
    }
}

void RenderStillImage() {
    const std::int16_t shadow = ShadowOn, texture = ObjectTextureOn;
    // Both settings are changed for this render alone, and the saved values go back at the end on
    // every path.
    if (ShadeConstReal == 0) ObjectTextureOn = 0;
    if (ShadowOn == 1 && ShadeMode != 2) ShadowOn = 0;  // only the ray tracer casts shadows
    if (HoverShown) HighlightHoveredControl(HoverWindow, 0, 0, 0);
    CancelMark.clear();
    LoadRenderBitmaps();
    if (!QuickRenderMode && !AutostereoRender) {
        FillObjectRandomTables(1, ObjectCount);
        UpdateStarField(0);
        UpdatePrecipitation(0);
    }
    // Loading problems are reported in bit 0 of these flags. A set bit skips the picture, but the
    // clean-up below still runs.
    if (!(BitmapLoadError[0] & 1) && !(StarFieldTooLarge & 1) && !(PrecipitationOutOfMemory & 1)) RenderPicture();
    if (PhotonMapsBuilt) {
        PhotonMapsBuilt = 0;
        ReleasePhotonMaps();
    }
    // The meshes' hierarchies stay for the next render, which checks them against its meshes.
    ShadowOn = shadow;
    ObjectTextureOn = texture;
    UpdateStarField(2);
    UpdatePrecipitation(2);
    FreeRenderBitmaps();
    if (!EditorPreviewRender) UpdateRenderWindowMenu();
}
