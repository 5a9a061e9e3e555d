// The measures of the main window's font, which lay out the tool bars and the drawn controls.
#include <algorithm>

#include "platform/gfx/dc.h"
#include "platform/ui/window.h"
#include "shell/main_window.h"

namespace {

void MeasureWith(plat::Dc& dc) {
    const plat::TextMetrics tm = dc.GetTextMetrics();
    if (tm.height <= 0) return;
    const plat::Size zero = dc.TextExtent("0");
    CharWidth = tm.aveCharWidth + 3;
    CharHeight = tm.height + 2;
    RenderBarHeight = std::max(tm.height + 9, 21);
    DigitWidth = zero.cx;
}

}  // namespace

void MeasureMainWindowFont() {
    if (plat::WindowExists(MainWindow)) {
        MeasureWith(plat::WindowDC(MainWindow));
        return;
    }
    // Before the main window exists the interface font measures the same way.
    plat::Dc* dc = plat::CreateMemoryDc();
    MeasureWith(*dc);
    plat::DeleteDc(dc);
}
