#pragma once
// The profile editor (tool modes 5 extrusion and 8 lathe) as the main mode loop runs it.
// Stand-in: Win_3 over the viewport area, drawn and edited with the mouse, and a loop that
// carries out its menu's exit, help and back-to-the-scene commands; lacks the panel and the tools.
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/ui_types.h"

inline plat::WindowId ProfileWindowHandle = 0;    // Win_3 while open
inline plat::GdiHandle ProfileEditorBitmap = 0;   // back buffer of Win_3 at its client size, 0 when none
inline plat::GdiHandle ProfileTracingBitmap = 0;  // the loaded tracing picture, 0 when none

// Stores each viewport window's placement and state in its record, closes the windows without
// freeing their buffers, opens Win_3 over the viewport area and makes its back buffer.
void EnterProfileEditorWindow();
// Runs the editor until it is left ("Back to the scene", command 105) or the program ends (107);
// frees the back buffer and the tracing picture at its end.
void RunProfileEditor();
// Re-creates the viewport windows from their stored layout, keeping slot order and numbers.
void RestoreViewportWindows();
// Makes the back buffer again at Win_3's client size (after a resize or a display change).
void RemakeProfileBackBuffer();
// Frees the tracing picture; the next redraw that shows it loads it again.
void FreeProfileTracingPicture();
// Frees the back buffer and the tracing picture.
void FreeProfileBitmaps();
// Deletes every landscape undo file (the end of the program).
void DeleteLandscapeUndoFiles();
