#pragma once
// The menu command dispatcher: carries out one command id of a menu item, a tool-bar button, a
// shortcut key or a pop-up menu. Render, undo, redo and mode changes are left as requests that
// the calling loop acts on after the dispatcher returns (desk/main_window.h).
#include "desk/main_window.h"  // RenderRequested, RenderCommandKind, ModeSwitchRequested

// Carries out one command id; any id it does not know does nothing.
void RunMenuCommand(int id);
