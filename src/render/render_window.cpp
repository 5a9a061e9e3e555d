#include "render/render_window.h"

#include "platform/ui/window.h"
#include "render/render_settings.h"

void HandleRenderWindowEvents() {}

void MoveRenderWindowAside() {
    if (!RenderWindowOpen || !plat::WindowExists(RenderWindowHandle)) return;
    if (!plat::IsMinimized(RenderWindowHandle)) plat::SetShowState(RenderWindowHandle, plat::ShowState::Minimized);
}
