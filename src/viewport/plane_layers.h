#pragma once
// The layers of a plane view that DrawViewport draws in their fixed order: the scene as wires or
// as object boxes (with the background and grid beneath), the light gizmos, the shading beyond
// the world limit, the axis tripod, and the camera gizmo drawn on the window after the copy.
// Each works on CurrentViewport and CurrentViewType after the view origin has been computed.
#include <cstdint>
#include <vector>

// The picture's background (the background colour, or the backdrop picture) and the grid of a
// plane view, with which every own-drawn pass begins.
void DrawViewBackground();
// The scene as wires, points and normals (shading 0 and 1) after ProjectPlaneViewPoints: into the
// viewport's picture with the own rasteriser, or with OpenGL into its GL bitmap.
void DrawPlaneWireframe();
void DrawPlaneWireframeGL();
// The own rasteriser's wires of objects `from`..ObjectCount over the picture as it stands (with
// `from` 1 the background layers first); with `keep`, the picture as it stood just before
// object `keepAt` is copied there.
void DrawPlaneWireframeFrom(int from, int keepAt, std::vector<std::uint8_t>* keep);
// Every object as its box while the view tool pans.
void DrawObjectBoxes();
// Light halos, radius circles and spot cones.
void DrawLightGizmos();
// The shading outside the world limit and the limit lines.
void DrawWorldLimitShading();
// The axis tripod in the lower left corner.
void DrawAxisTripod();
// The camera's pyramid, drawn on DrawDC (the window) after the back buffer is shown.
void DrawCameraGizmo();
