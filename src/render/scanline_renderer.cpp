#include "render/scanline_renderer.h"

void RenderScanlines() {}
void RenderScanlinesPerPixel() {}
