#include "render/render_visibility.h"

void HideNonRenderObjects(int) {}
