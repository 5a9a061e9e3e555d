// The render state the editors' previews set aside before their render and put back after it.
#include <algorithm>
#include <cstdint>
#include <numbers>
#include <vector>

#include "environment/sky_values.h"
#include "materials/material_preview.h"
#include "model/matrix.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_services.h"
#include "render/render_settings.h"
#include "shading/shading_tables.h"
#include "tools/camera_services.h"
#include "tools/tool_services.h"

namespace {

// The 26 values: the image size and 24 render switches and depths.
struct RenderState {
    std::int32_t width = 0, height = 0;
    // The switches are held as plain numbers, some wider than the variable they come from; PutBack
    // narrows focusAnim again.
    std::int16_t flag0 = 0, focus = 0, focusAnim = 0, shadow = 0, reflection = 0, transparent = 0, antialias = 0,
                 sparkle = 0, lens = 0, particles = 0, stars = 0, halo = 0, interpolation = 0, shine = 0, texture = 0,
                 shade = 0, reflectionDepth = 0, transparentDepth = 0, antialiasDepth = 0, constReal = 0, photons = 0;
    std::uint8_t volumetric = 0, softShadow = 0;
    std::int32_t precipitation = 0;
    double cameraFocus = 0, angles[3] = {}, position[3] = {};
    // Element 0 is unused. A default-made state has an empty vector, and PutBack then touches no
    // object's visibility.
    std::vector<std::uint8_t> visible;  // objects 1..ObjectCount
};

// There is one slot, so saves do not nest: a second save before the restore replaces the first.
RenderState Kept;

// The camera's rotation matrices are left out because they can be rebuilt from the three angles.
RenderState Capture() {
    RenderState s;
    s.width = ImageWidth, s.height = ImageHeight;
    s.flag0 = RenderFlags[0], s.focus = DepthOfFocusOn, s.focusAnim = DepthOfFocusAnimOn;
    s.shadow = ShadowOn, s.reflection = ReflectionOn, s.transparent = TransparentOn, s.antialias = AntialiasOn;
    s.sparkle = SparkleOn, s.lens = LensReflectionOn, s.particles = ParticleSystemOn, s.stars = StarFieldOn;
    s.halo = ObjectHaloOn, s.volumetric = VolumetricSpotlightOn, s.interpolation = ObjectInterpolationOn;
    s.shine = ObjectShineOn, s.texture = ObjectTextureOn, s.shade = ShadeMode, s.softShadow = SoftShadowOn;
    s.reflectionDepth = ReflectionDepth, s.transparentDepth = TransparentDepth, s.antialiasDepth = AntialiasDepth;
    s.constReal = ShadeConstReal, s.photons = PhotonMapOn, s.precipitation = PrecipitationOn;
    s.cameraFocus = CameraFocus;
    s.angles[0] = CameraAngleX, s.angles[1] = CameraAngleY, s.angles[2] = CameraAngleZ;
    s.position[0] = CameraPositionX, s.position[1] = CameraPositionY, s.position[2] = CameraPositionZ;
    s.visible.resize(static_cast<std::size_t>(ObjectCount) + 1);
    for (int n = 1; n <= ObjectCount; ++n) s.visible[static_cast<std::size_t>(n)] = ObjectVisible(ObjectGroup, n);
    return s;
}

// Writes the camera angles but not the matrices made from them; the caller has to rebuild those
// afterwards.
void PutBack(const RenderState& s) {
    ImageWidth = s.width, ImageHeight = s.height;
    RenderFlags[0] = s.flag0, DepthOfFocusOn = s.focus, DepthOfFocusAnimOn = static_cast<std::uint8_t>(s.focusAnim);
    ShadowOn = s.shadow, ReflectionOn = s.reflection, TransparentOn = s.transparent, AntialiasOn = s.antialias;
    SparkleOn = s.sparkle, LensReflectionOn = s.lens, ParticleSystemOn = s.particles, StarFieldOn = s.stars;
    ObjectHaloOn = s.halo, VolumetricSpotlightOn = s.volumetric, ObjectInterpolationOn = s.interpolation;
    ObjectShineOn = s.shine, ObjectTextureOn = s.texture, ShadeMode = s.shade, SoftShadowOn = s.softShadow;
    ReflectionDepth = s.reflectionDepth, TransparentDepth = s.transparentDepth, AntialiasDepth = s.antialiasDepth;
    ShadeConstReal = s.constReal, PhotonMapOn = s.photons, PrecipitationOn = s.precipitation;
    CameraFocus = s.cameraFocus;
    CameraAngleX = s.angles[0], CameraAngleY = s.angles[1], CameraAngleZ = s.angles[2];
    CameraPositionX = s.position[0], CameraPositionY = s.position[1], CameraPositionZ = s.position[2];
    // Objects may have come or gone since the save. With 5 saved and 7 present, objects 1 to 5 are
    // restored and 6 and 7 keep their visibility; with 3 present, only 1 to 3 are written.
    const int last = std::min<int>(ObjectCount, static_cast<int>(s.visible.size()) - 1);
    for (int n = 1; n <= last; ++n) ObjectVisible(ObjectGroup, n) = s.visible[static_cast<std::size_t>(n)];
}

}  // namespace

// Must be called after each change of the camera angles that the render is to see, as the matrices
// do not follow by themselves.
void RebuildPreviewCameraRotations() {
    constexpr double degree = std::numbers::pi / 180.0;
    // The angles are in degrees and the matrices take radians. X and Y are negated while Z keeps
    // its sign: 90 in CameraAngleX gives -pi/2.
    BuildAxisRotationMatrix(1, -CameraAngleX * degree, CameraRotationX);
    BuildAxisRotationMatrix(2, -CameraAngleY * degree, CameraRotationY);
    BuildAxisRotationMatrix(3, CameraAngleZ * degree, CameraRotationZ);
}

// Mode 0 saves and any other mode restores. A save must come first, since an unfilled slot holds
// zeros, the image size included.
void SavePreviewRenderState(int mode) {
    if (mode == 0) {
        Kept = Capture();
        return;
    }
    PutBack(Kept);
    // Has to follow PutBack, because it reads the restored angles.
    RebuildPreviewCameraRotations();
    // Frees the visibility list; the slot holds nothing usable until the next save.
    Kept = RenderState{};
}
