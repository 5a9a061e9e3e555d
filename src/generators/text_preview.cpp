// Stand-in until the 3-D text dialog exists.
#include "generators/text_preview.h"

void FontRenderFrame_Paint() {}
