#include "shell/dialog_window_events.h"

#include <string>

#include "platform/gfx/dc.h"
#include "platform/gfx/region.h"
#include "platform/ui/events.h"
#include "shell/dialog_windows.h"
#include "ui/control_paint.h"
#include "ui/dialog_loop.h"

namespace {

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

}  // namespace

void BindDialogWindowEvents(plat::WindowId window, int number) {
    plat::Bind(window, plat::EventKind::Paint, [window](plat::Event& e) {
        plat::Dc& dc = plat::WindowDC(window);
        const plat::Region clip(e.area);
        dc.SelectClipRegion(&clip);
        DrawControls(window);
        dc.SelectClipRegion(nullptr);
    });
    if (number != 5)
        plat::Bind(window, plat::EventKind::Close, [](plat::Event& e) {
            e.cancel = true;
            DialogCloseRequested = 255;
        });
    plat::Bind(window, plat::EventKind::MouseMove, [window](plat::Event&) { UpdateControlPointer(window); });
}

plat::WindowId OpenSharedDialogWindow(int number, plat::WindowParams params) {
    plat::WindowId* handle = HandleOf(number);
    if (!handle) return 0;
    params.name = "Win_" + std::to_string(number);
    const plat::WindowId w = plat::CreateWindow(params);
    if (!w) return 0;
    *handle = w;
    BindDialogWindowEvents(w, number);
    return w;
}

void CloseSharedDialogWindow(int number) {
    plat::WindowId* handle = HandleOf(number);
    if (!handle) return;
    if (*handle && plat::WindowExists(*handle)) {
        DestroyWindowControls(*handle);
        plat::DestroyWindow(*handle);
    }
    *handle = 0;
    if (number == 4) Win4DialogId = 0;
    if (number == 8) Win8DialogId = 0;
}
