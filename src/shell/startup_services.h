#pragma once
// The shell's steps of the program's start-up and its main loop.
#include <string>

#include "ui/ui_palette.h"  // ReadSystemColors, the first step of the start-up

// Shows the start-up window with the first picture of the walking figure for three quarters of
// a second, before the main window opens (shell/splash_about.cpp).
void ShowSplashWindow();
// 0: the main window with its menus, the tool-tip form and the device contexts; 1: the layout
// of the main window and the viewport windows from the saved or the default layout.
void CreateMainWindows(int mode);
// Runs the tool modes until the program ends; never returns.
[[noreturn]] void RunMainModeLoop();

// The steps of the main mode loop, one by one (RunMainModeLoop runs them; tests drive them):
// the preparation before the first mode, one run of the current mode's loop, and the profile
// editor's sequence around its loop.
void PrepareMainModeLoop();
void RunOneModeTurn();
void RunProfileEditorSequence();
