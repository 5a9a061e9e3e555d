/*
 * Opens a shared dialog window at its remembered or centred position and stores that position
 * again on closing. The table DialogPosition links the two: the same slot has to be passed both
 * times. Opening disables the main window, and ReleaseMainWindow is the counterpart that enables
 * and activates it.
 */
#include "shell/dialog_window_open.h"

#include <cmath>

#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "shell/dialog_window_events.h"
#include "shell/dialog_windows.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "shell/viewport_layout.h"

namespace {

// Marks a slot without a stored position; just the left value is compared with it.
constexpr int kNoPosition = -1111;

plat::WindowId HandleOf(int number) { return number == Win8Number ? Win8Handle : DialogWindowHandle; }

bool SlotInTable(int slot) { return !DialogPosition.Empty() && slot >= 0 && slot <= DialogPosition.Upper(0); }

}  // namespace

int DialogOuterHeight(int clientHeight) {
    // With a caption of 20, frames of 3 and 400 inside, the result is 20 + 2 * 3 + 400 = 426.
    return plat::GetSystemMetric(plat::Metric::CaptionHeight) +
           2 * plat::GetSystemMetric(plat::Metric::FixedFrameHeight) + clientHeight;
}

plat::WindowId OpenDialogWindow(int number, const std::string& title, int outerWidth, int clientHeight,
                                int positionSlot) {
    const int height = DialogOuterHeight(clientHeight);
    // A screen of 1280 and a width of 400 give 440.
    int left = static_cast<int>(std::lround((ScreenWidth - outerWidth) / 2.0));
    int top = static_cast<int>(std::lround((ScreenHeight - height) / 2.0));
    if (SlotInTable(positionSlot) && DialogPosition(positionSlot, 0) != kNoPosition) {
        left = DialogPosition(positionSlot, 0);
        top = DialogPosition(positionSlot, 1);
    }
    plat::WindowParams p;
    p.owner = MainWindow;
    p.style = plat::kStyleDialog;
    p.rect = {left, top, left + outerWidth, top + height};
    p.title = title;
    p.visible = false;
    p.background = plat::GetSysColor(plat::SysColor::ButtonFace);
    const plat::WindowId window = OpenSharedDialogWindow(number, p);
    // If opening fails, the main window stays usable.
    if (window != 0 && plat::WindowExists(MainWindow)) plat::EnableWindow(MainWindow, false);
    return window;
}

void ReleaseMainWindow() {
    if (!plat::WindowExists(MainWindow)) return;
    plat::EnableWindow(MainWindow, true);
    plat::ActivateWindow(MainWindow);
}

void CloseDialogWindow(int number, int positionSlot) {
    const plat::WindowId handle = HandleOf(number);
    if (plat::WindowExists(handle) && SlotInTable(positionSlot)) {
        // The rectangle must be read while the window still exists.
        const plat::Rect r = plat::GetWindowRect(handle);
        DialogPosition(positionSlot, 0) = r.left;
        DialogPosition(positionSlot, 1) = r.top;
    }
    CloseSharedDialogWindow(number);
}
