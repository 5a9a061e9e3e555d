#pragma once
// The sky's and the light editor's values at start-up, one routine for each step of the start-up
// that sets some of them (app/startup_defaults.h calls them in order).

// The star kinds of the sky.
void InitEnvironmentEarlyTables();
// The sun's distance and the steps of the light gizmo.
void SetEnvironmentEditorDefaults();
