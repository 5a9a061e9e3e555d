#include "raytrace/antialiasing.h"

void InterpolateSkippedPixels() {}

void AdaptiveAntialiasPixel() {}
