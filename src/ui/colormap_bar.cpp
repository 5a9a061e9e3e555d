// Colour-map bars.
#include "ui/colormap_bar.h"

#include "ui/buttons.h"
#include "ui/buttons_pixels.h"
#include "ui/colormap_record.h"
#include "ui/control_paint.h"
#include "ui/control_paint_hooks.h"
#include "ui/control_tables.h"

using namespace ctlpix;

void InstallColorMapBarProcedures() { ControlKindProcs.DrawColorMapBar = &DrawColorMapBar; }

namespace {
// Sets the paint hook during static initialisation, and the creator sets it again. PaintControl
// skips bars as long as the hook is null.
const bool kBarInstalled = (InstallColorMapBarProcedures(), true);
}

int CreateColorMapBar(plat::WindowId window, int left, int top, int width, int height, const ColorMapRecord* map) {
    InstallColorMapBarProcedures();
    const int slot = ClaimControlSlot(window, 0, KindColorMapBar, false);
    if (slot == 0) return 0;
    // Control rectangles include their right and bottom pixels: left 10 and width 100 give right
    // 109.
    SetControlRect(slot, left, top, left + width - 1, top + height - 1);
    // The pointer is read again at each paint, so the map has to outlive the bar.
    ControlDetailTable[slot].ColorMap = map;
    InvalidateControl(window, slot);
    return slot;
}

void DrawColorMapBar(plat::Dc& dc, int slot) {
    if (ControlDetailTable[slot].Hidden) return;
    const int L = ControlLeft[slot], T = ControlTop[slot], Rt = ControlRight[slot], Bt = ControlBottom[slot];
    DrawSunkenBorder(dc, L, T, Rt, Bt);
    DrawColorMapRange(dc, slot, 0, L + 1, T + 1, Rt - 1, Bt - 1);  // inside the border
}
