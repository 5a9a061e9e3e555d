#pragma once
// The project files' and the undo stack's values at start-up, one routine for each step of the
// start-up that sets some of them (app/startup_defaults.h calls them in order).

// Object blocks are written with their animation.
void InitProjectGlobalState();
// The undo stack's limits and its empty tables.
void InitProjectSessionState();
