#pragma once
// The still render: the current frame rendered once as a full picture, a quick preview or an
// autostereogram (by QuickRenderMode and AutostereoRender), with the scene put back as it was
// afterwards, also after a stop or a failed set-up: points and centres in world space, lamps and
// spot meshes, ShadowOn and ObjectTextureOn; bitmaps, stars, precipitation and photon maps
// released. What remains is the picture in ImageBuffer and view slot 0 set to it, and the
// meshes' ray hierarchies, which the next render reuses where their meshes did not change.

void RenderStillImage();
// Prepares view slot 0 for a quick preview from the first camera viewport (lines without one);
// `failed` is set, and message 137 queued, when its depth buffer does not fit into memory.
void SetUpPreviewView(bool& failed);
// The camera pass over view slot 0: the camera matrix, ObjectFrustumCode and the projected
// points, nothing drawn.
void ProjectIntoRenderSlot();
// The renderer the settings choose: the ray tracer for autostereograms and ShadeMode 2, the
// scan-line renderer (flat or per pixel by ShadeConstReal) for ShadeMode 1; else nothing.
void RunRenderer();
