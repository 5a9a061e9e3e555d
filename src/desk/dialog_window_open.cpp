/*
 * Opens and closes the dialog windows that share a few numbered handles. OpenDialogWindow works
 * out the place, creates the window through OpenSharedDialogWindow and disables the main window;
 * CloseDialogWindow stores the place and destroys the window. Closing does not enable the main
 * window again: that takes a separate call of ReleaseMainWindow.
 */
#include "desk/dialog_window_open.h"

#include <cmath>

#include "desk/desk_hooks.h"
#include "desk/desk_state.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/viewport_layout.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "ui/control_paint.h"

namespace {

constexpr int kNoPosition = -1111;

plat::WindowId OpenedHandle(int number) { return number == Win8Number ? Win8Handle : DialogWindowHandle; }

// The handle kept for a shared window number.
plat::WindowId* HandleOf(int number) {
    switch (number) {
        case 4:
            return &DialogWindowHandle;
        case 5:
            return &Win5Handle;
        case 8:
            return &Win8Handle;
        default:
            return nullptr;
    }
}

// A slot outside the table is no error: the window then opens centred and its position is not
// stored on closing.
bool SlotInTable(int slot) { return !DialogPosition.Empty() && slot >= 0 && slot <= DialogPosition.Upper(0); }

}  // namespace

int DialogOuterHeight(int clientHeight) {
    return plat::GetSystemMetric(plat::Metric::CaptionHeight) +
           2 * plat::GetSystemMetric(plat::Metric::FixedFrameHeight) + clientHeight;
}

plat::WindowId OpenDialogWindow(int number, const std::string& title, int outerWidth, int clientHeight,
                                int positionSlot) {
    const int height = DialogOuterHeight(clientHeight);
    // Halves round away from zero: 1521 spare pixels give 760.5, so left becomes 761.
    int left = static_cast<int>(std::lround((ScreenWidth - outerWidth) / 2.0));
    int top = static_cast<int>(std::lround((ScreenHeight - height) / 2.0));
    // Column 0 alone tells whether a position was saved; column 1 is not tested.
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
    // Disabled only once the dialog window exists, so a failed opening leaves the main window
    // usable.
    if (window != 0 && plat::WindowExists(MainWindow)) plat::EnableWindow(MainWindow, false);
    return window;
}

void ReleaseMainWindow() {
    if (!plat::WindowExists(MainWindow)) return;
    plat::EnableWindow(MainWindow, true);
    plat::ActivateWindow(MainWindow);
}

void CloseDialogWindow(int number, int positionSlot) {
    const plat::WindowId handle = OpenedHandle(number);
    // The rectangle has to be read here, because CloseSharedDialogWindow destroys the window and
    // clears the handle.
    if (plat::WindowExists(handle) && SlotInTable(positionSlot)) {
        const plat::Rect r = plat::GetWindowRect(handle);
        DialogPosition(positionSlot, 0) = r.left;
        DialogPosition(positionSlot, 1) = r.top;
    }
    CloseSharedDialogWindow(number);
}

plat::WindowId OpenSharedDialogWindow(int number, plat::WindowParams params) {
    plat::WindowId* handle = HandleOf(number);
    if (!handle) return 0;
    params.name = "Win_" + std::to_string(number);
    const plat::WindowId w = plat::CreateWindow(params);
    if (!w) return 0;
    *handle = w;
    // The handle is stored before this call, so the hook already finds it set.
    if (DeskHooks.BindDialogWindowEvents) DeskHooks.BindDialogWindowEvents(w, number);
    return w;
}

void CloseSharedDialogWindow(int number) {
    plat::WindowId* handle = HandleOf(number);
    if (!handle) return;
    // A window that is already gone skips the destruction, but its handle and owner id are still
    // cleared below.
    if (*handle && plat::WindowExists(*handle)) {
        DestroyWindowControls(*handle);
        plat::DestroyWindow(*handle);
    }
    *handle = 0;
    if (number == 4) Win4DialogId = 0;
    if (number == 8) Win8DialogId = 0;
}
