// Stand-in: the motion paths are not built yet. Lacks all of their drawing.
#include "viewport/viewport_later.h"

void DrawMotionPaths(int) {}
void DrawObjectKeyPath(int) {}
