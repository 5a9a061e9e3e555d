#include "render/render_progress.h"

#include "platform/ui/events.h"

void UpdateRenderProgress(int row) { plat::DoEvents(); }

void DrawRenderImage(int row) {}
