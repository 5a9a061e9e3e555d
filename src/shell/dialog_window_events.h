#pragma once
// The event procedures of the shared dialog windows Win_4, Win_5 and Win_8.
// Stand-in: paints the controls only (lacks the owners' panels, previews and icons) and has no
// menu or mouse-press routing; the close box and the pointer work.
#include "platform/ui/window.h"

// Opens a shared dialog window (number 4, 5 or 8) with the outer rectangle, title and owner of
// the parameters, names it "Win_n", binds its procedures and keeps its handle
// (DialogWindowHandle, Win5Handle or Win8Handle). 0 when it cannot be made.
plat::WindowId OpenSharedDialogWindow(int number, plat::WindowParams params);
// Removes the controls of shared dialog window number 4, 5 or 8, closes it and clears its handle
// and its owner id.
void CloseSharedDialogWindow(int number);
// Binds the procedures of window number 4, 5 or 8 to the window.
void BindDialogWindowEvents(plat::WindowId window, int number);
