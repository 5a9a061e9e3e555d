#pragma once
// The shell's values at start-up, one routine for each step of the start-up that sets some of
// them (app/startup_defaults.h calls them in order).

// No undo or redo asked for.
void InitShellGlobalState();
// Saving the viewports and the about box's animation.
void InitShellSessionState();
// ScreenWidth and ScreenHeight from the primary screen.
void ReadScreenSize();
// The default viewport colours and their stored copy.
void InitViewportColors();
// The first tool mode: the move tool.
void SetShellClosingDefaults();
