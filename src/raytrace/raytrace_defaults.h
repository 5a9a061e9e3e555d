#pragma once
// The ray tracer's values at start-up (app/startup_defaults.h calls it in order).

// The anti-aliasing threshold, the volumetric spotlights and the soft shadows.
void SetRaytraceEditorDefaults();
