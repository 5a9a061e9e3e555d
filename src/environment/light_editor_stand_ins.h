#pragma once
// Parts of the light editor that are not built yet: the lens-effect page, the fire lamp with its
// fire section, and the rendered light preview.

// Stand-in: enables the lens frame, or disables it for an ambient light or an area light; lacks
// the page's controls.
void BuildLensEffectPage();
// Stand-in: never handles a command (handled false); lacks the fire section of a fire lamp.
void HandleFirePageCommand(bool& handled);
// Stand-in: records its call; lacks the fire object and its lamp.
void CreateFireLamp();
// Stand-in: clears the preview to black and records its call; lacks the light's test scene and
// its lens effects.
void UpdateLightPreview();
