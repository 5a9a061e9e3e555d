#pragma once
// The shell's steps of the program's start-up and its main loop.
// Stand-in: lacks the real windows, the settings file, the tool-bar bitmaps
// and the tool modes. The main mode loop returns at once so that the program
// ends after its start-up.
#include <string>

// Reads the system colours into the interface colours.
void ReadSystemColors();
// Reads the settings file over the defaults set before; queues message 151
// when it is missing.
void LoadSettingsFile();
// Loads the bitmaps of the tool bars and of the object-kind buttons.
void LoadPrimitiveBitmaps();
void LoadObjectSelectBitmaps();
// Shows the start-up window for a moment.
void ShowSplashWindow();
// 0: the main window with its menus; 1: the viewport windows.
void CreateMainWindows(int mode);
// Runs the tool modes until the program ends.
void RunMainModeLoop();
