#pragma once
// The profile editor (tool modes 5 extrusion and 8 lathe) as the main mode loop runs it: Win_3
// in the place of the viewport windows, the panel in the main window's left column, the editor's
// own loop with its menu and tool-bar commands, and the viewports given back afterwards.
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/ui_types.h"

inline plat::WindowId ProfileWindowHandle = 0;    // Win_3 while open
inline plat::GdiHandle ProfileEditorBitmap = 0;   // back buffer of Win_3 at its client size, 0 when none
inline plat::GdiHandle ProfileTracingBitmap = 0;  // the loaded tracing picture, 0 when none

// Stores each viewport window's placement and state in its record, closes the windows without
// freeing their buffers, opens Win_3 over the viewport area and makes its back buffer.
void EnterProfileEditorWindow();
// Runs the editor until it is left ("Back to the scene", command 105) or the program ends (107):
// the profile stored for the mode loaded and stored again, the panel built and removed, the
// bitmaps freed, the bevels off; an object created makes it selected with its undo step.
void RunProfileEditor();
// The editor's loop: panel controls, menu and tool-bar commands, the pointer, Delete, F1 and
// accelerators, until command 101 ends it.
void RunProfileEditorLoop();
// The cross pointer over the profile window (in the lathe editor only right of the axis), the
// arrow elsewhere; MouseX, MouseY take the cursor in the profile window's client coordinates
// while it is over it, else in screen coordinates.
void UpdateProfileCursor();
// Re-creates the viewport windows from their stored layout, keeping slot order and numbers,
// their states and the viewport that was active, and has them painted.
void RestoreViewportWindows();
// Makes the back buffer again at Win_3's client size (after a resize or a display change).
void RemakeProfileBackBuffer();
// Frees the tracing picture; the next redraw that shows it loads it again.
void FreeProfileTracingPicture();
// Frees the back buffer and the tracing picture.
void FreeProfileBitmaps();
