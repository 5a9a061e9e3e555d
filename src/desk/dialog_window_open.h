#pragma once
// Opening and closing the shared dialog windows Win_4 and Win_8 for the modal dialogs: owned by
// the main window, placed where the dialog was last closed, the main window disabled meanwhile.
#include <string>

#include "platform/ui/ui_types.h"
#include "platform/ui/window.h"  // plat::WindowParams

// Opens window 4 or 8 hidden (the dialog's loop shows it on its first turn) with the outer
// width and the client height the dialog asks for, at the screen position kept in the slot of
// DialogPosition, or centred on the screen while the slot holds none; background the system's
// button face. Disables the main window and keeps the handle in DialogWindowHandle (window 4)
// or Win8Handle (window 8). Returns 0 when the window cannot be made.
plat::WindowId OpenDialogWindow(int number, const std::string& title, int outerWidth, int clientHeight,
                                int positionSlot);
// Enables and activates the main window again.
void ReleaseMainWindow();
// Stores the window's screen left and top in the slot, closes the window and clears its handle
// and its owner id.
void CloseDialogWindow(int number, int positionSlot);

// The outer height of a dialog window whose client area is clientHeight high.
int DialogOuterHeight(int clientHeight);

// Opens a shared dialog window (number 4, 5 or 8) with the outer rectangle, title and owner of
// the parameters, names it "Win_n", binds its procedures (DeskHooks.BindDialogWindowEvents) and
// keeps its handle (DialogWindowHandle, Win5Handle or Win8Handle). 0 when it cannot be made.
plat::WindowId OpenSharedDialogWindow(int number, plat::WindowParams params);
// Removes the controls of shared dialog window number 4, 5 or 8, closes it and clears its handle
// and its owner id.
void CloseSharedDialogWindow(int number);
