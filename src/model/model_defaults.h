#pragma once
// The scene model's values at start-up, one routine for each step of the start-up that sets
// some of them (app/startup_defaults.h calls them in order).

// The default material colours and the scene's first flags.
void InitModelGlobalState();
// Where temporary files go.
void InitModelSessionState();
// The frame-matching matrix.
void InitModelEarlyTables();
// The indexed colours and the noise tables, sized.
void DimModelWorkTables();
// The first object group.
void SetModelClosingDefaults();
// The far distance and the world limit, and the built-in tables filled.
void SetModelEditorDefaults();
