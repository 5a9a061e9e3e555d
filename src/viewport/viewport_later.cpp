// Stand-in: the ray tracer's cell masks are not built yet. Lacks all of their masks.
#include "viewport/viewport_later.h"

void BuildCellMasks() {}
