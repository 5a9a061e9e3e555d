/*
 * Translates the component numbers of background and cloud keys into the scene variables and
 * record fields they stand for, through two constant tables indexed by component. Reading a
 * present value and finding the target to animate go through the same table, so both agree on what
 * a number means. PrecipitationCount is an integer and cannot sit in a table of double pointers,
 * so it is handled apart.
 */
#include "environment/background_keys.h"

#include "environment/sky_values.h"
#include "model/key_tables.h"

namespace {

// The position is the component number, so moving an entry changes the meaning of keys already
// stored.
double* const kBackgroundKeyValues[BackgroundKeyComponents] = {
    nullptr, nullptr, nullptr,                                                    // 0..2 old fog colour
    &HazeColorR, &HazeColorG, &HazeColorB,                                        // 3..5
    &ColorRangeAngle, &AtmosphereDensity, &AtmosphereFogDensity,                  // 6..8
    nullptr,                                                                      // 9 old fog density
    &SunDistortionAngle, &SunDistortionFilter,                                    // 10, 11
    &AtmosphereRedColorR, &AtmosphereRedColorG, &AtmosphereRedColorB,             // 12..14
    &AtmosphereFogHeight, &GroundFogHeight, &GroundFogGroundHeight,               // 15..17
    &GroundFogDensity, &AtmosphereFogGroundHeight, &GroundFogVelocity,            // 18..20
    &GroundFogVolTurbulence, &AtmosphereFb,                                       // 21, 22
    &AtmosphereBlueColorR, &AtmosphereBlueColorG, &AtmosphereBlueColorB,          // 23..25
    nullptr,                                                                      // 26 PrecipitationCount, an integer
    &PrecipitationVelocity, &PrecipitationWindFactor, &PrecipitationTurbulence,   // 27..29
    &RainbowIntensity, &Rainbow2Intensity, &RainbowCaustic, &RainbowHeight,       // 30..33
    &StarFieldVelocity, &StarFieldIntensity,                                      // 34, 35
};

double CloudLayerRecord::* const kCloudKeyFields[CloudKeyComponents] = {
    &CloudLayerRecord::Height,    &CloudLayerRecord::Transparency, &CloudLayerRecord::ColorR,
    &CloudLayerRecord::ColorG,    &CloudLayerRecord::ColorB,       &CloudLayerRecord::Ambient,
    &CloudLayerRecord::Density,   &CloudLayerRecord::Crispness,    &CloudLayerRecord::Turbulence,
    &CloudLayerRecord::Velocity,  &CloudLayerRecord::Step,         &CloudLayerRecord::Vsc,
};

// Runs parallel to kCloudKeyFields: Height 0.5, Transparency 0, white, Ambient 0.35 and so on to
// Vsc 0.3.
constexpr double kDefaultCloudKey[CloudKeyComponents] = {0.5, 0, 1, 1, 1, 0.35, 1.3, 0.2, 0.2, 0.15, 0.14, 0.3};

}  // namespace

double* BackgroundKeyTarget(int c) { return c >= 0 && c < BackgroundKeyComponents ? kBackgroundKeyValues[c] : nullptr; }

// Component 26 is tested first because its table entry is null and would read as 0.
double CurrentBackgroundKeyValue(int c) {
    if (c == 26) return PrecipitationCount;
    const double* v = BackgroundKeyTarget(c);
    return v ? *v : 0.0;
}

// There is no range check; c must be 0..11.
double CloudLayerRecord::*CloudKeyField(int c) { return kCloudKeyFields[c]; }

void SetDefaultCloudKey(int k) {
    if (k < 0 || k > KeyCloudLayers.Upper(0)) return;
    for (int c = 0; c < CloudKeyComponents; ++c) KeyCloudLayers(k, 0, c) = kDefaultCloudKey[c];
}
