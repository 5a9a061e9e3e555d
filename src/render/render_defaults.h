#pragma once
// Render control's values at start-up, one routine for each step of the start-up that sets some
// of them (app/startup_defaults.h calls them in order).

// No render running, the render window and the playback closed.
void InitRenderGlobalState();
// The field rendering and the JPEG quality of the output.
void InitRenderSessionState();
// The viewport output and the sparkles.
void SetRenderClosingDefaults();
// Motion blur, the autostereogram and the render switches.
void SetRenderEditorDefaults();
