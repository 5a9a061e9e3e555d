#include "viewport/viewport_draw.h"

#include <cstddef>

#include "platform/image/image_dc.h"
#include "platform/ui/window.h"
#include "shell/viewport_layout.h"
#include "shell/viewport_redraw.h"

namespace {

// Stand-in for drawing the scene: the back buffer shows the background colour.
void RenderIntoBackBuffer(ViewportRecord& r) {
    std::vector<std::uint8_t>& rgb = r.ColorBuffer;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        rgb[i] = ViewportBackgroundRed;
        rgb[i + 1] = ViewportBackgroundGreen;
        rgb[i + 2] = ViewportBackgroundBlue;
    }
    ++ViewportRenderCount;
}

}  // namespace

void DrawViewport(plat::WindowId window) {
    const int slot = ViewportIndexOfWindow(window);
    if (slot == 0 || !plat::WindowExists(window)) return;
    ViewportRecord& r = ViewportRecordTable[slot];
    if (plat::IsMinimized(window)) {
        ViewportDirty[slot] = false;
        return;
    }
    const std::size_t size = static_cast<std::size_t>(r.ClientWidth) * static_cast<std::size_t>(r.ClientHeight) * 3;
    if (r.ColorBuffer.size() != size) r.ColorBuffer.assign(size, 0);
    if (ViewportDirty[slot]) {
        RenderIntoBackBuffer(r);
        ViewportDirty[slot] = false;
    }
    if (size == 0) return;
    plat::ISDrawRGBCrop(&plat::WindowDC(window), r.ColorBuffer.data(), r.ClientWidth, r.ClientHeight, 0, 0, 0, 0,
                        r.ClientWidth, r.ClientHeight, 0);
}
