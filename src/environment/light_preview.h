#pragma once
// The light editor's preview: the lens effects of the edited light drawn straight into the
// preview with the renderer's own formulas at a fixed place and scale, or a render of the fire
// lamp's test scene or of the scene with some objects hidden.
#include <cstdint>

// Previews made since start (the editor's checks and the benchmark count them).
inline std::int64_t LightPreviewCount = 0;

// Redraws the preview by LightPreviewMode and the edited light.
void UpdateLightPreview();
// Renders the fire lamp's test scene (mode 0) or the scene with the objects of the mode's row
// hidden (modes 1..3) into PreviewBuffer; puts back the render settings, camera, visibility and
// the fitted objects.
void RenderLightTestScene();
// The lens-effect picture of EditedLight in PreviewBuffer, shown in the frame; drawing area 0,
// the projection, the image size and the camera focus are as before afterwards.
void DrawLensEffectPreview();
// The effects on black into PreviewBuffer, with the light at its fixed pixel and the scale that
// lets the largest effect reach half the smaller side.
void ComposeLensEffectPreview();
