#pragma once
// Rendering a frame range into the render window and the frame cache.
// Stand-in: the animation render is not built yet; both record their call (model/call_record.h).

// Renders AnimStartFrame .. AnimEndFrame as the render command prepared it.
void RenderAnimation();
// Renders CurrentFrame in full into ImageBuffer.
void RenderAnimationFrame();
