// Stand-in: the motion paths and the ray tracer's cell masks are not built yet. Lacks all of
// their drawing and masks.
#include "viewport/viewport_later.h"

#include "viewport/plane_layers.h"

void DrawMotionPaths(int) {}
void BuildCellMasks() {}
void DrawObjectKeyPath(int) {}
