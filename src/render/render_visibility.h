#pragma once
// Hiding what a render does not show (lights, camera, background, helpers, bones) around the
// renders and the camera view drawing.

// Mode 1 hides those objects in the current group, saving their visibility in ObjectVisibleSaved
// (a light's LightOn becomes it too, the camera's also goes to CameraVisibleSaved); mode 0
// restores it.
void HideNonRenderObjects(int mode);
