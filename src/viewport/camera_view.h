#pragma once
// The camera view (view type 0): the pass that projects every object's box into the view and
// records in ObjectFrustumCode whether it lies outside (0), inside (1) or across the border (16)
// of the view, drawing the boxes when output is on; the light symbols and key paths; and the
// view drawn as wires.
#include "platform/ui/ui_types.h"

// Builds the camera rotation, then: with ProjectionPassOnly or ImageViewPass one pass over the
// current slot and no window; with a window one pass into it; else one pass into every camera
// viewport that is not minimised (slot 0 from its client rectangle), marking viewports dirty
// when output is on.
void DrawCameraViewports(plat::WindowId window);
// One pass over the objects for CurrentViewport into the window.
void CameraViewPass(plat::WindowId window);
// The twelve edges of object n's box from the corners the pass worked out.
void DrawCameraBox(int n);
// Point and spot lights: mode -1 those visible in the group; mode 0 those the drawing shows
// (switched on, or, shaded with lights, visible before the hiding).
void DrawLightSymbols(int mode);
// A spot light's cone about its camera-space position (x, y, z) in the colour (reals 0..1).
void DrawSpotSymbol(int light, double x, double y, double z, double r, double g, double b);
// The key paths of the camera view (while CurrentFrame is above 0).
void DrawObjectOverlays();
// The camera view as wires and points (shading 0 and 1); leaves the scene in camera space.
void DrawObjectsWireframe();
