#pragma once
// Hiding what a render does not show (lights, camera, background, helpers, bones) around the
// renders and the camera view drawing.

// Mode 1 hides, in the current group: the lights of LightList (LightOn and ObjectVisibleSaved
// take their visibility), the camera (saved in CameraVisibleSaved), the background object
// (RenderFlags[0] and ObjectVisibleSaved take its visibility) and, unless a quick render runs,
// helper objects and, while bones are not rendered, bones (saved in ObjectVisibleSaved).
// Mode 0 gives them their visibility back in the same order and clears what held it (LightOn,
// CameraVisibleSaved, RenderFlags[0], ObjectVisibleSaved). Other modes do nothing.
void HideNonRenderObjects(int mode);
