/*
 * Makes lamps inside fire objects flicker during a render by sampling a noise gradient at a point
 * that drifts with the frame. FlickerFireLamps walks the light list; mode 1 passes the lamps that
 * FlickeringFire accepts to Flicker, mode 0 to Restore. No list of changed lamps is kept, so both
 * calls must get the same answer from FlickeringFire; ApplyOnOffKeys, which changes LightOn, must
 * not run between them.
 */
#include "render/fire_flicker.h"

#include <algorithm>
#include <cmath>

#include "animation/track_services.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "render/render_settings.h"
#include "shading/value_noise.h"

namespace {

// The fire object whose lamp light L is, when the lamp flickers in this render; 0 otherwise.
int FlickeringFire(int L) {
    if (L < 1 || L > ObjectCount) return 0;
    if (LightOn[L] == 0 || LightKind[L] != 2 || ObjectRecordTable[L].FireChild == 0) return 0;
    const int g = ParentObjectOf(L);
    if (g < 1 || g > ObjectCount) return 0;
    return SurfaceRecordTable[g].FireFlicker > 0.01f ? g : 0;
}

// The fire's time at the current frame; fields and motion blur renumber the frames, so the step
// per frame is divided to keep the user's frames.
double FireTime(const SurfaceRecord& fire) {
    const double velocity = fire.FireVelocity;
    // A velocity of 0.01 to 1 becomes a factor of 0.5 to 100, and the velocity is multiplied in
    // once more through s.
    const double o = (velocity - 0.01) / 0.99 * 99.5 + 0.5;
    double s = velocity;
    const bool blur = (MotionBlurActive & 1) != 0, fields = (FieldRenderingActive & 1) != 0;
    if (blur && fields)
        s /= 2.0 * (MotionBlurInbetweens + 1);
    else if (blur)
        s /= MotionBlurInbetweens + 1;
    else if (fields)
        s /= 2.0;
    // Motion blur with 3 in-betweens turns user frame 3 into frame 9, and 8 quarter steps equal
    // the 2 steps of an unblurred render. Frame 1 and below give time 0.
    return s * o * std::max(0, CurrentFrame - 1);
}

double EdgeLength(int g, int e) {
    const double x = ObjectOrientedBox(g, e, 0), y = ObjectOrientedBox(g, e, 1), z = ObjectOrientedBox(g, e, 2);
    return std::sqrt(x * x + y * y + z * z);
}

void Flicker(int L, int g) {
    LightRecord& lamp = LightRecordTable[L];
    // Saved before anything changes; a second mode 1 without a mode 0 between would store the
    // moved and dimmed values instead.
    for (int a = 0; a < 3; ++a) LightDirectionVector(L, a) = ObjectCenter(L, a);
    LightDirectionCamera(L, 0) = lamp.ColorR, LightDirectionCamera(L, 1) = lamp.ColorG;
    LightDirectionCamera(L, 2) = lamp.ColorB;

    const SurfaceRecord& fire = SurfaceRecordTable[g];
    const double q = 0.33 * FireTime(fire);
    const double scale = 0.1 * fire.FireScale;
    const double x = ObjectCenter(L, 0), y = ObjectCenter(L, 1), z = ObjectCenter(L, 2);
    double gx = 0, gy = 0, gz = 0;
    NoiseGradient3D(static_cast<std::int16_t>(g), false, x + q, y + q, z + q, scale, 1, 1.0, 1.0, 1.0, 1.0, 1000,
                    gx, gy, gz);

    const double u = 1 + 0.25 * fire.FireFlicker * gy;
    // Clamping can lose the original value, so Restore copies the saved colour and does not divide
    // by u. With FireFlicker 1 and gy -0.4, u is 0.9 and a channel of 0.5 becomes 0.45.
    auto dim = [u](float& c) { c = static_cast<float>(std::clamp(c * u, 0.0, 1.0)); };
    dim(lamp.ColorR), dim(lamp.ColorG), dim(lamp.ColorB);

    // With FireFlicker 0.8 and edges of 40 and 60, r is 8, so a gx of 0.5 shifts the lamp by 4.
    const double r = 0.25 * fire.FireFlicker * std::min(EdgeLength(g, 1), EdgeLength(g, 2));
    ObjectCenter(L, 0) = x + r * gx, ObjectCenter(L, 1) = y + r * gy, ObjectCenter(L, 2) = z + r * gz;
}

void Restore(int L) {
    for (int a = 0; a < 3; ++a) ObjectCenter(L, a) = LightDirectionVector(L, a);
    LightRecord& lamp = LightRecordTable[L];
    lamp.ColorR = static_cast<float>(LightDirectionCamera(L, 0));
    lamp.ColorG = static_cast<float>(LightDirectionCamera(L, 1));
    lamp.ColorB = static_cast<float>(LightDirectionCamera(L, 2));
}

}  // namespace

void FlickerFireLamps(int mode) {
    if (mode != 0 && mode != 1) return;
    for (int k = 1; k <= LightCount && k < static_cast<int>(LightList.size()); ++k) {
        const int L = LightList[k];
        const int g = FlickeringFire(L);
        if (g == 0) continue;
        if (mode == 1)
            Flicker(L, g);
        else
            Restore(L);
    }
}
