#pragma once
// The progress form of the boolean commands, Boolprogress: a small window with the bar
// BP_Progress, the step label BP_Action and the button Bool_Cancel. While it shows, its owner (the
// object tree window when it runs, otherwise the main window) is disabled; the steps report their
// work through it and pump the pending events there, so a click on Cancel arrives.
#include <string>

#include "platform/ui/ui_types.h"

// Opens the form for command 221..225 over its owner, with the caption naming the two meshes,
// and disables the owner. Reads the step labels for the steps.
void ShowBooleanProgress(int command, int first, int second);
// Hides the form and enables its owner again; nothing when it is not shown.
void HideBooleanProgress();
bool BooleanProgressShown();
// The window the form disabled while it shows; 0 when none.
plat::WindowId BooleanProgressOwner();

// Step label k (1 split, 2 classification, 3 weld) as read when the form opened.
std::string BooleanStepLabel(int k);
void SetBooleanProgressAction(const std::string& text);
// Sets the bar's maximum (at least 1) and its value to 0.
void SetBooleanProgressMaximum(int maximum);
// Sets the bar's value and processes the pending window events (a progress point).
void SetBooleanProgressValue(int value);
