// The light editor's preview: lens effects or a rendered test scene.
#include "environment/light_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "desk/main_window.h"
#include "desk/viewport_layout.h"
#include "environment/environment_editors.h"
#include "environment/light_editor_state.h"
#include "environment/light_objects.h"
#include "materials/library_settings.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_buffers.h"
#include "render/render_command.h"
#include "render/render_progress.h"
#include "render/render_services.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "shading/light_effects.h"
#include "shading/shading_tables.h"
#include "tools/camera_services.h"
#include "ui/draw_pointer.h"
#include "ui/vector_angles.h"
#include "viewport/camera_space.h"
#include "viewport/viewport_settings.h"

namespace {

// Draws the light editor's preview along one of two paths. UpdateLightPreview picks the path from
// LightPreviewMode and EditedLight: lens effects are composed directly into the picture, while a
// fire lamp or a scene mode goes through a still render. Both paths end in PreviewBuffer, which
// DrawRenderImage shows while EditorPreviewRender is set. Both also borrow the renderer's global
// state (projection, image size, switches, visibility), so each follows the order save, change,
// draw, put back.
constexpr int StillPicture = 843;
// The aim drops 110 over the 500 units to the origin, so from height 100 the line of sight passes
// 10 below it, at a pitch of about 12.4 degrees.
constexpr double TestCameraY = 100, TestCameraZ = -500, TestAimDrop = 110;

struct QualityRow {
    std::int16_t shadeMode, shadow, antialias;
};
// By PreviewQuality 0..3: the scan-line renderer, then the ray tracer without shadows, with
// shadows, with shadows and anti-aliasing.
constexpr QualityRow Quality[4] = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 1, 1}};

// Object numbers start at 1 and run to ObjectCount inclusive, so 0 can stand for no object.
bool ValidObject(int n) { return n >= 1 && n <= ObjectCount; }
// Reads visibility in the current ObjectGroup without a range check, so callers test ValidObject
// first.
bool IsOn(int n) { return ObjectVisible(ObjectGroup, n) != 0; }
// The range test comes first, so a number such as 0 from a missing parent gives false instead of
// indexing the table.
bool IsFireObject(int n) { return ValidObject(n) && ObjectRecordTable[static_cast<std::size_t>(n)].IsFire != 0; }
bool IsFireLamp(int n) { return ValidObject(n) && ObjectRecordTable[static_cast<std::size_t>(n)].FireChild != 0; }

bool HasLensEffects(int n) {
    // Indexes the table unchecked; UpdateLightPreview reaches this only after its ValidObject test
    // has passed.
    const LightRecord& r = LightRecordTable[static_cast<std::size_t>(n)];
    return r.Visible == 1 || r.StarOn == 1 || r.RingOn == 1 || LightSpots(n, 0) == 1;
}

void ShowPreviewBuffer() {
    // The earlier flag is put back instead of cleared, so a caller that already has it set keeps
    // it.
    const std::uint8_t was = EditorPreviewRender;
    EditorPreviewRender = 1;
    DrawRenderImage(-1);
    EditorPreviewRender = was;
}

void ShowBlack() {
    if (PreviewBuffer.empty()) return;
    ClearImageBuffer(PreviewBuffer, PreviewWidth, PreviewHeight);
    ShowPreviewBuffer();
}

void SetRenderSwitches() {
    // These assignments overwrite the user's render settings, which is why
    // SavePreviewRenderState(0) has to run before this function.
    DepthOfFocusAnimOn = DepthOfFocusOn = 0;
    ObjectInterpolationOn = ObjectShineOn = ObjectHaloOn = TransparentOn = ReflectionOn = 1;
    ShadeConstReal = ObjectTextureOn = 1;
    SoftShadowOn = 0;
    ReflectionDepth = 1;
    TransparentDepth = 9;
    AntialiasDepth = 1;
    PhotonMapOn = 0;
    QuickRenderMode = 0;
    // The clamp keeps the index inside the table: a PreviewQuality of 7 uses row 3, which is shade
    // mode 2 with shadows and anti-aliasing.
    const QualityRow& q = Quality[std::clamp<int>(PreviewQuality, 0, 3)];
    ShadeMode = q.shadeMode;
    ShadowOn = q.shadow;
    AntialiasOn = q.antialias;
}

// The fire test scene's camera: 100 up and 500 back, looking down at the fire.
void SetTestCamera() {
    CameraPositionX = 0, CameraPositionY = TestCameraY, CameraPositionZ = TestCameraZ;
    CameraAngleX = WrapAngleDegrees(-AngleOfVector(-TestCameraZ, TestAimDrop) * RadiansToDegrees);
    CameraAngleY = CameraAngleZ = 0;
    // The rotations depend on the camera angles, so they are rebuilt after the angles are set.
    RebuildPreviewCameraRotations();
    CameraFocus = 100;
}

// Mode 1 keeps lights and fire objects; mode 2 also planes and the background object; mode 3
// every object; mode 0 only the lamp (its fire object is shown by the caller).
bool KeptByMode(int mode, int n) {
    const int kind = ObjectKind[static_cast<std::size_t>(n)];
    switch (mode) {
        case 1:
            return kind == KindLight || IsFireObject(n);
        case 2:
            return kind == KindLight || IsFireObject(n) || kind == KindPlane || kind == KindBackground;
        case 3:
            return true;
        default:
            // The fire object fails this test as well, so RenderLightTestScene has to switch it on
            // after HideByMode.
            return n == EditedLight;
    }
}

void HideByMode(int mode) {
    // Visibility is only ever cleared here, so an object that was already hidden stays hidden,
    // even in mode 3.
    for (int n = 1; n <= ObjectCount; ++n)
        if (!KeptByMode(mode, n)) ObjectVisible(ObjectGroup, n) = 0;
}

void RenderIntoPreviewBuffer() {
    EditorPreviewRender = 1;
    // The image size must match PreviewBuffer before the render, because the renderer is about to
    // write into that buffer.
    ImageWidth = PreviewWidth;
    ImageHeight = PreviewHeight;
    ClearImageBuffer(PreviewBuffer, PreviewWidth, PreviewHeight);
    // The renderer writes to ImageBuffer, so the two buffers trade places for the run. The user's
    // last picture waits in PreviewBuffer meanwhile and nothing is copied.
    std::swap(ImageBuffer, PreviewBuffer);
    RenderCommandKind = StillPicture;
    RunRenderCommand(StillPicture);
    // Swapping back before the drawing call returns the last picture to ImageBuffer and leaves the
    // new one in PreviewBuffer.
    std::swap(ImageBuffer, PreviewBuffer);
    DrawRenderImage(-1);
    EditorPreviewRender = 0;
    ++PreviewRenderCount;
}

// A fire object and its lamp fitted into the test scene, and put back exactly.
struct FireFit {
    // A fire number of 0 means that nothing was fitted, and RenderLightTestScene then skips both
    // the fitting and the putting back.
    int fire = 0, lamp = 0;
    std::uint8_t fireDeformed = 0, lampDeformed = 0;
    PreviewFitRecord fireRecord, lampRecord;
};

void FitFire(FireFit& f) {
    f.fireDeformed = ObjectDeformed[static_cast<std::size_t>(f.fire)];
    f.lampDeformed = ObjectDeformed[static_cast<std::size_t>(f.lamp)];
    // Both flags are cleared before the fit, after their values were saved, so the two objects are
    // fitted and rendered as undeformed.
    ObjectDeformed[static_cast<std::size_t>(f.fire)] = ObjectDeformed[static_cast<std::size_t>(f.lamp)] = 0;
    FitObjectForPreview(f.fire, 1, f.fireRecord);
    FitObjectForPreview(f.lamp, 1, f.lampRecord);
}

void PutFireBack(FireFit& f) {
    // Undoes FitFire in reverse order: lamp, then fire, and the deformation flags last, so both
    // fits are undone under the same cleared flags they were made with.
    FitObjectForPreview(f.lamp, 0, f.lampRecord);
    FitObjectForPreview(f.fire, 0, f.fireRecord);
    ObjectDeformed[static_cast<std::size_t>(f.fire)] = f.fireDeformed;
    ObjectDeformed[static_cast<std::size_t>(f.lamp)] = f.lampDeformed;
}

// Drawing area 0 and the projection built from it, set aside while the preview draws.
struct ProjectionState {
    std::int32_t left, top, right, bottom, centreX, centreY;
    std::int16_t projX, projY;
    double focal, halfWidth, halfHeight, planeWidth, planeHeight;
    std::int32_t imageWidth, imageHeight;
    double focus;
};

ProjectionState SaveProjection() {
    // The values are matched to the fields by position, so this list and the fields of
    // ProjectionState must keep the same order.
    return {ViewRectLeft[0],  ViewRectTop[0],     ViewRectRight[0],    ViewRectBottom[0],
            ViewCenterX[0],   ViewCenterY[0],     ProjCenterX,         ProjCenterY,
            FocalFactor,      ViewHalfWidthRatio, ViewHalfHeightRatio, ImagePlaneWidth,
            ImagePlaneHeight, ImageWidth,         ImageHeight,         CameraFocus};
}

void RestoreProjection(const ProjectionState& s) {
    ViewRectLeft[0] = s.left, ViewRectTop[0] = s.top, ViewRectRight[0] = s.right, ViewRectBottom[0] = s.bottom;
    ViewCenterX[0] = s.centreX, ViewCenterY[0] = s.centreY;
    ProjCenterX = s.projX, ProjCenterY = s.projY;
    // The derived factors are written back as saved, so no new call of UpdateProjectionConstants
    // is needed.
    FocalFactor = s.focal, ViewHalfWidthRatio = s.halfWidth, ViewHalfHeightRatio = s.halfHeight;
    ImagePlaneWidth = s.planeWidth, ImagePlaneHeight = s.planeHeight;
    ImageWidth = s.imageWidth, ImageHeight = s.imageHeight;
    CameraFocus = s.focus;
}

// Pixels per light unit: the largest effect reaches half the smaller side.
double PreviewScaleOf(int n, int w, int h) {
    // Takes the largest reach of the effects that are on. With radius 40, halo 60 and a ring of
    // radius 70 and width 20, the reach is 80; in a 200 x 150 picture the scale is 150 * 0.5 / 80
    // = 0.9375.
    const LightRecord& r = LightRecordTable[static_cast<std::size_t>(n)];
    double s = 0;
    if (r.Visible) s = std::max(r.Radius, r.HaloRadius);
    if (r.RingOn) s = std::max(s, r.RingRadius + r.RingWidth / 2.0);
    if (r.StarOn) s = std::max<double>(s, r.StarSize);
    // Spots have no reach of their own here, so a light with nothing but spots counts as 60 units.
    if (LightSpots(n, 0) && s == 0) s = 60;
    // With no effect on, the reach is 0 and the scale is returned as 0, which avoids the division.
    return s > 0 ? std::min(w, h) * 0.5 / s : 0;
}

}  // namespace

void UpdateLightPreview() {
    ++LightPreviewCount;
    const int n = EditedLight;
    // The later table lookups for n depend on this test through short-circuit evaluation, so it
    // has to stay first in each condition.
    const bool light = ValidObject(n) && IsLightEntry(n);
    // In mode 0 an ordinary light needs no render; a fire lamp falls through to the test scene.
    if (LightPreviewMode == 0 && !(light && IsFireLamp(n))) {
        const bool drawn = light && IsOn(n) && ObjectKind[static_cast<std::size_t>(n)] == KindLight &&
                           LightKind[static_cast<std::size_t>(n)] > 0 && HasLensEffects(n);
        if (drawn)
            DrawLensEffectPreview();
        else
            ShowBlack();
        return;
    }
    // Modes 1 to 3 render even when the edited light is off; mode 0 needs the lamp visible.
    const bool show = LightPreviewMode != 0 || (light && IsOn(n));
    const bool backgroundHidden = ValidObject(BackgroundObject) && !IsOn(BackgroundObject);
    // Blanks the frame where the old picture should not stay during the render, or where no render
    // follows. In modes 2 and 3 with a visible background the old picture stands until the new one
    // is ready.
    if (LightPreviewMode <= 1 || backgroundHidden || !show) ShowBlack();
    if (show) RenderLightTestScene();
}

void RenderLightTestScene() {
    if (PreviewBuffer.empty()) return;
    SetMousePointer(2);
    SavePreviewRenderState(0);
    SetRenderSwitches();
    const int mode = std::clamp<int>(LightPreviewMode, 0, 3);
    FireFit fit;
    if (mode == 0) {
        SetTestCamera();
        const int lamp = EditedLight, fire = ValidObject(lamp) ? ParentObjectOf(lamp) : 0;
        // Only a lamp still below its fire object is fitted with it; a lamp moved elsewhere in
        // the tree renders as it stands.
        if (IsFireObject(fire)) fit.fire = fire, fit.lamp = lamp;
    }
    // The fit is done before HideByMode, and the fire is shown after it, because mode 0 hides
    // everything except the lamp.
    if (fit.fire) FitFire(fit);
    HideByMode(mode);
    if (fit.fire) ObjectVisible(ObjectGroup, fit.fire) = 1;
    RenderIntoPreviewBuffer();
    // The objects are put back before the saved render state, the reverse of the order in which
    // they were changed.
    if (fit.fire) PutFireBack(fit);
    SavePreviewRenderState(1);
    SetMousePointer(0);
}

void DrawLensEffectPreview() {
    if (PreviewBuffer.empty()) return;
    LightEffectPreviewMode = 1;
    const int w = PreviewWidth, h = PreviewHeight;
    ClearImageBuffer(PreviewBuffer, w, h);
    const ProjectionState kept = SaveProjection();
    // Right and bottom are inclusive pixel positions, hence the minus 1.
    ViewRectLeft[0] = 0, ViewRectTop[0] = 0, ViewRectRight[0] = w - 1, ViewRectBottom[0] = h - 1;
    ViewCenterX[0] = w / 2, ViewCenterY[0] = h / 2;
    ImageWidth = w, ImageHeight = h;
    CameraFocus = 100;
    // Has to follow the new rectangle, centre, size and focus, since ComposeLensEffectPreview
    // reads the projection centre derived from them.
    UpdateProjectionConstants();
    ComposeLensEffectPreview();
    EditorPreviewRender = 1;
    DrawRenderImage(-1);
    EditorPreviewRender = 0;
    RestoreProjection(kept);
    LightEffectPreviewMode = 0;
}

void ComposeLensEffectPreview() {
    const int n = EditedLight;
    // Works in the image size and projection that DrawLensEffectPreview has just set, so it
    // depends on that setup.
    const int w = ImageWidth, h = ImageHeight;
    if (!ValidObject(n) || w <= 0 || h <= 0) return;
    const auto size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3;
    // Three bytes per pixel are needed; a smaller buffer is left untouched, since the copy at the
    // end would run past it.
    if (PreviewBuffer.size() < size) return;
    // The effect mask and the colour planes exist only while the preview draws.
    Table<std::uint8_t, 2> renderGlow;
    // The render's own mask is parked in the local table, and GlowLayer is then sized for the
    // preview with upper bounds, not counts.
    std::swap(renderGlow, GlowLayer);
    GlowLayer.Dim(w - 1, h - 1);
    std::vector<std::uint8_t> planes(size, 0);
    std::swap(ImageBuffer, planes);
    double ox = 0, oy = 0;
    int cx = ViewCenterX[0], cy = ViewCenterY[0];
    if (LightSpots(n, 0) != 0) {
        // A third of the way from the top left corner to the centre, so that the spots cross
        // the picture.
        ox = -2.0 / 3.0 * ProjCenterX, oy = 2.0 / 3.0 * ProjCenterY;
        // With ProjCenterX 150, ox is -100 and the light lands at column 50. The vertical offset
        // is counted upwards, so it is subtracted to get the row.
        cx = static_cast<int>(std::floor(ProjCenterX + ox));
        cy = static_cast<int>(std::floor(ProjCenterY - oy));
    }
    DrawLightEffectsAtScale(static_cast<std::int16_t>(n), cx, cy, ox, oy, PreviewScaleOf(n, w, h));
    // After this swap ImageBuffer has its former picture again and planes holds the drawn effects,
    // ready to be copied.
    std::swap(ImageBuffer, planes);
    std::copy(planes.begin(), planes.end(), PreviewBuffer.begin());
    std::swap(renderGlow, GlowLayer);
}
