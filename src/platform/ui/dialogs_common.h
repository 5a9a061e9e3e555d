#pragma once
// What the common dialogs (file, folder, colour, font) share: finding a running dialog and its
// controls, so that tests and automation can drive it by mouse and keys.
//
// Every common dialog is a modal top-level window owned by the given owner (0: the active
// window): the owner is disabled while it runs, the dialog's loop pumps the window system
// (WaitEvents) and the owner is enabled and activated again afterwards, the focus back on the
// control that had it. Keys: Tab and Shift+Tab move the focus between the controls, Enter gives
// the default button's action, Esc and the close box cancel.
#include <string>

#include "platform/ui/ui_types.h"

namespace plat {

// The window of the innermost common dialog running now, 0 when none.
WindowId ActiveCommonDialog();
// A control of that dialog by its name (the names each dialog's header lists), 0 when none.
WindowId CommonDialogControl(const std::string& name);

}  // namespace plat
