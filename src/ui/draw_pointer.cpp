// The mouse pointer of the program's windows and the cursor in client coordinates.
#include "ui/draw_pointer.h"

#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "ui/dialog_loop.h"
#include "ui/program_windows.h"

namespace {

constexpr int kShapeArrow = 0, kShapeHourglass = 2, kShapeArrowHourglass = 5;

// Numbers outside 1 to 5 give the arrow.
plat::CursorShape ShapeOf(int shape) {
    switch (shape) {
    case 1: return plat::CursorShape::IBeam;
    case 2: return plat::CursorShape::Wait;
    case 3: return plat::CursorShape::Cross;
    case 4: return plat::CursorShape::SizeWE;
    case 5: return plat::CursorShape::AppStarting;
    default: return plat::CursorShape::Arrow;
    }
}

bool IsOpen(plat::WindowId w) { return w > 0 && plat::WindowExists(w); }

}  // namespace

void SetMousePointer(int shape) {
    if (shape < 0 || shape > 5) return;
    // The busy shapes leave before MousePointerShape is stored, so it keeps the last ordinary
    // shape.
    if (shape == kShapeHourglass || shape == kShapeArrowHourglass) {
        plat::SetBusyCursor(true, ShapeOf(shape));
        return;
    }
    // Done before the window checks, so the busy pointer ends even when none of the program's
    // windows is active.
    if (plat::BusyCursorOn()) plat::SetBusyCursor(false);
    if (!IsOpen(MainWindow)) return;
    const plat::WindowId windows[] = {MainWindow, DialogWindowHandle, Win5Handle, Win8Handle, RenderWindowHandle};
    const plat::WindowId active = plat::GetActiveWindow();
    bool ours = false;
    for (plat::WindowId w : windows)
        if (IsOpen(w) && w == active) ours = true;
    // With another window active nothing is stored either, so UpdateControlPointer still sees a
    // difference and asks again.
    if (!ours) return;
    for (plat::WindowId w : windows)
        if (IsOpen(w)) plat::SetWindowCursor(w, ShapeOf(shape));
    if (shape == kShapeArrow) SpecialCursorShown = 0;
    MousePointerShape = static_cast<std::int16_t>(shape);
}

void CursorInWindow(plat::WindowId window, std::int16_t& x, std::int16_t& y) {
    plat::Point p = plat::CursorPos();
    // If the window is gone, the position stays in screen coordinates.
    if (window > 0 && plat::WindowExists(window)) p = plat::ScreenToClient(window, p);
    x = static_cast<std::int16_t>(p.x);
    y = static_cast<std::int16_t>(p.y);
    CursorPos = {x, y};
}
