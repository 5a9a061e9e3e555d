// Stand-in: the solid plane views, motion paths and the camera view are not drawn yet; a camera
// view's picture gets the background colour. Lacks all of their drawing and the camera-space moves.
#include "viewport/viewport_later.h"

#include "viewport/plane_layers.h"

void DrawPlaneSolid() { DrawViewBackground(); }
void DrawPlaneSolidGL() {}
void DrawMotionPaths(int) {}
void UpdateProjectionConstants() {}
void DrawCameraViewports(plat::WindowId) {}
void DrawObjectsWireframe() { DrawViewBackground(); }
void TransformWireframeSceneToWorld() {}
void DrawObjectsShaded() { DrawViewBackground(); }
void DrawObjectsShadedGL() {}
void TransformSceneToWorld() {}
