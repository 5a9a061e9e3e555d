// Stand-in: the solid plane views, motion paths, the ray tracer's cell masks and the camera view
// are not drawn yet; a camera view's picture gets the background colour. Lacks all of their
// drawing.
#include "viewport/viewport_later.h"

#include "viewport/plane_layers.h"

void DrawPlaneSolid() { DrawViewBackground(); }
void DrawPlaneSolidGL() {}
void DrawMotionPaths(int) {}
void DrawCameraViewports(plat::WindowId) {}
void DrawObjectsWireframe() { DrawViewBackground(); }
void DrawObjectsShaded() { DrawViewBackground(); }
void DrawObjectsShadedGL() {}
void BuildCellMasks() {}
void DrawObjectKeyPath(int) {}
