// Stand-in: the solid plane views, motion paths and the camera view are not drawn yet; a camera
// view's picture gets the background colour. Lacks all of their drawing and the camera-space moves.
#include "viewport/viewport_later.h"

#include "shell/viewport_layout.h"
#include "viewport/raster.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"

namespace {

void FillBackground() {
    SetRasterColor(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue);
    const ViewportRecord& r = ViewportRecordTable[CurrentViewport];
    FillRect2D(0, 0, r.ClientWidth - 1, r.ClientHeight - 1);
}

}  // namespace

void DrawPlaneSolid() { FillBackground(); }
void DrawPlaneSolidGL() {}
void DrawMotionPaths(int) {}
void UpdateProjectionConstants() {}
void DrawCameraViewports(plat::WindowId) {}
void DrawObjectsWireframe() { FillBackground(); }
void TransformWireframeSceneToWorld() {}
void DrawObjectsShaded() { FillBackground(); }
void DrawObjectsShadedGL() {}
void TransformSceneToWorld() {}
