#include "render/render_window.h"

void HandleRenderWindowEvents() {}
