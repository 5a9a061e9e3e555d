#include "shading/light_effects.h"

void DrawLightEffects() {}
