// Stand-in: the motion paths and the shaded camera view are not built yet; a shaded camera view's
// picture gets the background colour. Lacks all of their drawing.
#include "viewport/viewport_later.h"

#include "viewport/plane_layers.h"

void DrawMotionPaths(int) {}
void DrawObjectsShaded() { DrawViewBackground(); }
void DrawObjectsShadedGL() {}
void DrawObjectKeyPath(int) {}
