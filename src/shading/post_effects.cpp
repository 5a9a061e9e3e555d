#include "shading/post_effects.h"

void ApplyObjectHalos() {}
void ApplyDepthOfField() {}
void ApplySparkle() {}
