// Stand-in: measures the interface font as the main window measures its dialog font.
#include "platform/gfx/dc.h"
#include "shell/main_window.h"

void MeasureDialogFont() {
    plat::Dc* dc = plat::CreateMemoryDc();
    const plat::TextMetrics tm = dc->GetTextMetrics();
    const plat::Size zero = dc->TextExtent("0");
    plat::DeleteDc(dc);
    if (tm.height <= 0) return;
    CharWidth = tm.aveCharWidth + 3;
    CharHeight = tm.height + 2;
    DigitWidth = zero.cx;
}
