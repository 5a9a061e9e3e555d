/*
 * Replaces the zero initial values of five shared tracer settings with nonzero start-up ones.
 */
#include "raytrace/raytrace_defaults.h"

#include "raytrace/raytrace_settings.h"

void SetRaytraceEditorDefaults() {
    AntialiasThreshold = 0.08;
    VolumetricSpotlightOn = 1;
    VolumetricSpotlightReflection = 0.5;
    VolumetricSpotlightIteration = 30;
    SoftShadowOn = 1;
}
