// Stand-in: the viewport mouse routing, the wheel and the context menu land with their own work.
#include "shell/viewport_mouse.h"

void ViewportMouseDown(plat::WindowId, int, int, int, int) {}
void ViewportMouseMove(plat::WindowId, int, int, int) {}
void ViewportMouseUp(plat::WindowId) {}
void ViewportMouseWheel(plat::WindowId, int, int) {}
