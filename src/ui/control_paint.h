#pragma once
// Painting the drawn controls of a window and their life cycle: invalidating, enabling, hiding,
// showing, recolouring and destroying them one by one or per window.
#include <cstdint>

#include "platform/ui/ui_types.h"

namespace plat { class Dc; }

// The device context of a window's client area; nullptr when the window does not exist.
plat::Dc* ControlDc(plat::WindowId window);

// Paints every live control of the window in creation order, joins the selected page tab to
// its page and removes the hover highlight; called by the paint events of windows with controls.
void DrawControls(plat::WindowId window);
// Schedules the control's rectangle for repainting, background erased.
void InvalidateControl(plat::WindowId window, int slot);
// Schedules the square mark at the left end of a check box or option button for repainting.
void InvalidateCheckBox(plat::WindowId window, int slot);

void EnableControl(int slot, bool enabled);
void HideControl(int slot);
void ShowControl(int slot);
// The same, touching (and repainting) the control only when its state changes; nothing for a
// slot of 0 or less.
void ShowControlIfChanged(int slot, bool show);
void EnableControlIfChanged(int slot, bool enabled);
// Background and text colour of a control (-1, 0xFFFFFFFF, = the default colours).
void SetControlColors(int slot, std::uint32_t backColor, std::int32_t textColor, bool repaint);
// The window of a registered slot; -1 when the slot is not registered.
plat::WindowId ControlWindow(int slot);

// Removes one control: frees the bitmaps of image buttons and pictures, drops the registry
// entry and invalidates its rectangle. A slot that is not registered is left alone.
void DestroyControl(int slot);
// Removes every control of the window; every dialog calls it when it closes.
void DestroyWindowControls(plat::WindowId window);
