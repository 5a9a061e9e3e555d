// The main window's measures: its font, which lays out the tool bars and the drawn controls, the
// layout of its bars and viewport area, and its memory device contexts.
#include "desk/main_window.h"

#include <algorithm>
#include <cmath>

#include "desk/viewport_layout.h"
#include "platform/gfx/color.h"
#include "platform/gfx/dc.h"
#include "platform/ui/window.h"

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

void MakeMainWindowDcs() {
    if (MainWindowDC) plat::DeleteDc(MainWindowDC);
    if (BitmapDc) plat::DeleteDc(BitmapDc);
    MainWindowDC = plat::CreateMemoryDc();
    MainWindowDC->SetBkColor(plat::Rgb(0, 0, 0));
    MainWindowDC->SetTextColor(plat::Rgb(255, 255, 0));
    if (plat::WindowExists(MainWindow)) {
        const plat::GdiHandle font = plat::WindowDC(MainWindow).Selected(plat::GdiKind::Font);
        if (font) MainWindowDC->Select(font);
    }
    BitmapDc = plat::CreateMemoryDc();
}

void LayOutMainWindow() {
    const plat::Rect client = plat::GetClientRect(MainWindow);
    const int cw = client.Width(), ch = client.Height();
    ToolRowHeight = std::max(CharHeight + 6, 32) + 1;
    ToolBarHeight[0] = 2 * ToolRowHeight;
    ToolBarHeight[1] = ToolBarHeight[0] + CharHeight + 2;
    ToolPanelWidth = static_cast<int>(std::lround(19.0 * CharWidth + 1));
    BottomBarHeight = std::max(CharHeight + 10, 28) + 4;
    plat::MoveWindow(MainClientWindow, ToolPanelWidth, ToolBarHeight[0], std::max(cw - ToolPanelWidth, 0),
                     std::max(ch - ToolBarHeight[0] - BottomBarHeight, 0), true);
    MainRedrawRect = {0, ToolBarHeight[0], ToolPanelWidth - 1, ch - 1};
    ViewportAreaWidth = cw - ToolPanelWidth;
    ViewportAreaHeight = ch - BottomBarHeight - ToolBarHeight[0];
}
