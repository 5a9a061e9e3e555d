#pragma once
// The animation's values at start-up, one routine for each step of the start-up that sets some
// of them (app/startup_defaults.h calls them in order).

// The anchor frame of the animation range.
void InitAnimationSessionState();
// The frames, the animation editor, its undo files and the particle systems with slot 0
// (reads language section 46, so the language index must exist).
void SetAnimationEditorDefaults();
