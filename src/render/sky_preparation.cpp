#include "render/sky_preparation.h"

void PrepareSkyForRender() {}
