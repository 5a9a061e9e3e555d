#pragma once
// Hiding what a render does not show (lights, camera, background, helpers, bones) around the
// renders and the camera view drawing.

// Mode 1 hides those objects in the current group and saves their visibility; mode 0 restores it.
// Stand-in: does nothing yet; lacks the hiding and restoring.
void HideNonRenderObjects(int mode);
