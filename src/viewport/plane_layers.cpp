// Stand-in: the plane views' layers; the picture only gets the background colour, and lacks the
// gradient, grid, wires, boxes, gizmos, world-limit shading and tripod.
#include "viewport/plane_layers.h"

#include "shell/viewport_layout.h"
#include "viewport/raster.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"

void DrawViewBackground() {
    SetRasterColor(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue);
    const ViewportRecord& r = ViewportRecordTable[CurrentViewport];
    FillRect2D(0, 0, r.ClientWidth - 1, r.ClientHeight - 1);
}

void DrawPlaneWireframe() { DrawViewBackground(); }
void DrawPlaneWireframeGL() {}
void DrawObjectBoxes() { DrawViewBackground(); }
void DrawLightGizmos() {}
void DrawWorldLimitShading() {}
void DrawAxisTripod() {}
void DrawCameraGizmo() {}
