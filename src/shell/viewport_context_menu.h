#pragma once
// The pop-up menu of a right-button release in a viewport window: the commands on the current
// selection, built anew from the language text each time and shown at the cursor with the main
// window as owner, so that a chosen item reaches the main window as an ordinary menu command.
#include "platform/ui/ui_types.h"

// The menu while it is shown; 0 otherwise.
inline plat::MenuId PopupMenuHandle = 0;

// The right-button menu of a viewport window.
void ShowViewportContextMenu(plat::WindowId window);
