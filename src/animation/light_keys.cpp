/*
 * Sets a light's colours, range, sizes, flare values and, by its kind, its direction or spot angle
 * to a state between two keys of its light track. The bounds of the tables are checked first, and
 * a light that fails leaves everything untouched. One fraction is then taken from the track and
 * shared by all values, so they move in step. Results go straight into the light's record and
 * columns, with whole-number fields stepped and stored as whole numbers.
 */
#include "animation/light_keys.h"

#include <cmath>
#include <cstdint>

#include "animation/key_capture.h"
#include "animation/key_ease.h"
#include "model/key_tables.h"
#include "model/light_direction.h"
#include "model/object_columns.h"
#include "render/angle_difference.h"
#include "ui/vector_angles.h"

namespace {

constexpr int LightTrack = 3;
constexpr int Parallel = 1, Spot = 3;

// Whether the key tables and the light columns hold both keys of light n.
bool HeldLight(int n, int a, int b) {
    // Only the larger key slot needs testing against the upper bounds, as both are known not to be
    // negative.
    const int r = n - 1, k = a > b ? a : b;
    return n >= 1 && a >= 0 && b >= 0 && n < static_cast<int>(LightRecordTable.size()) &&
           n < static_cast<int>(LightKind.size()) && n < static_cast<int>(LightDirectionAngle1.size()) &&
           n < static_cast<int>(LightDirectionAngle2.size()) && n < static_cast<int>(SpotAngle.size()) &&
           n <= LightSpots.Upper(0) && n <= LightDirectionVector.Upper(0) && k <= KeyLightColors.Upper(0) &&
           r <= KeyLightColors.Upper(1) && k <= KeyLightValues.Upper(0) && r <= KeyLightValues.Upper(1) &&
           k <= KeyLightShape.Upper(0) && r <= KeyLightShape.Upper(1) && k <= KeyLightFlags.Upper(0) &&
           r <= KeyLightFlags.Upper(1);
}

// The three channels of a packed key colour, each 0..1, moved by f into red, green and blue.
void BlendColor(std::uint32_t x, std::uint32_t y, double f, float& red, float& green, float& blue) {
    float* out[3] = {&red, &green, &blue};
    for (int c = 0; c < 3; ++c)
        *out[c] = static_cast<float>(LinearStep(KeyColorChannel(x, c) / 255.0, KeyColorChannel(y, c) / 255.0, f));
}

}  // namespace

void InterpolateLightKeys(int n, int earlier, int later) {
    if (!HeldLight(n, earlier, later)) return;
    // Taken after the check, because the slots must be known to lie in the tables before anything
    // is read through them.
    const double f = TrackSpanFraction(n, LightTrack, earlier, later);
    const int r = n - 1, a = earlier, b = later;
    LightRecord& l = LightRecordTable[n];
    BlendColor(KeyLightColors(a, r, 0), KeyLightColors(b, r, 0), f, l.ColorR, l.ColorG, l.ColorB);
    BlendColor(KeyLightColors(a, r, 1), KeyLightColors(b, r, 1), f, l.HaloColorR, l.HaloColorG, l.HaloColorB);
    // The range is kept in the key as the bits of the whole number.
    auto range = [&](int k) { return static_cast<double>(static_cast<std::int32_t>(KeyLightColors(k, r, 2))); };
    l.MaxDistance = StoreWhole<std::int32_t>(WholeStep(range(a), range(b), f));
    l.GlobalScale = LinearStep(KeyLightValues(a, r, 3), KeyLightValues(b, r, 3), f);

    auto shape = [&](int i) {
        return StoreWhole<std::int16_t>(WholeStep(KeyLightShape(a, r, i), KeyLightShape(b, r, i), f));
    };
    l.HaloRadius = shape(0);
    l.StarSize = shape(1);
    l.RingRadius = shape(2);
    l.RingWidth = shape(3);
    l.SpotsSize = shape(4);
    // The star angle turns the shorter way in whole degrees, then comes into (-180, 180].
    const double star = KeyLightShape(a, r, 5);
    // From 170 to -170 the difference is 20, not -340. At f = 0.75 the turn is 15, giving 185,
    // which wraps to -175. Stepping it like the other shape values would swing the star back
    // through 0.
    const double turn = std::nearbyint(f * AngleDifference(KeyLightShape(b, r, 5), star));
    l.StarAngle = StoreWhole<std::int16_t>(WrapAngleDegrees(star + turn));
    l.Radius = shape(6);

    auto flag = [&](int i) {
        return StoreWhole<std::uint8_t>(WholeStep(KeyLightFlags(a, r, i), KeyLightFlags(b, r, i), f));
    };
    l.StarWidth = flag(0);
    l.LensFlareIntensity = flag(1);
    LightSpots(n, 3) = flag(2);

    // Angles are written only for the kind that uses them; a light of another kind keeps what its
    // columns hold.
    if (LightKind[n] == Parallel) {
        LightDirectionAngle1[n] = AngularStep(KeyLightValues(a, r, 0), KeyLightValues(b, r, 0), f);
        LightDirectionAngle2[n] = AngularStep(KeyLightValues(a, r, 1), KeyLightValues(b, r, 1), f);
        // Both angles must be stored before this call, since the direction is set from the pair.
        SetLightDirection(n, LightDirectionAngle1[n], LightDirectionAngle2[n]);
    } else if (LightKind[n] == Spot) {
        SpotAngle[n] = AngularStep(KeyLightValues(a, r, 2), KeyLightValues(b, r, 2), f);
    }
}
