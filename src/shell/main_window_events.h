#pragma once
// The event procedures of the main window Win_1 and the program-wide key preview. They record
// what happened for the running loop and keep the main window drawn and laid out.
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

namespace plat { class Dc; }

// Every key message of the program before its window gets it (msg: 256 key down, 257 key up,
// 258 character, 260/261 system keys; code: virtual key or character). Records it for the
// loops, or, while an edit box is open, filters its characters and takes Enter.
void Screen_KeyPreview(int msg, int code, bool& cancel);

void Win_1_MenuEvent(int id);
// Pumps the events while a mouse button is held (short sleeps between the pumps).
void Win_1_Activate();
void Win_1_Deactivate();
// Paints the rectangle of the event: the frame, then the drawn controls.
void Win_1_Paint(const plat::Rect& area);
void Win_1_SysColorChange();
// The display mode changed; RunMenuCommand also calls it for the OpenGL switch.
void Win_1_DisplayChange();
// The close box: never closes at once; posts the exit command unless a render runs.
void Win_1_Close(bool& cancel);
void Win_1_EndSession();
void Win_1_MouseUp();
void Win_1_MouseMove();
// The client area changed size: lays the viewport area and the bottom bar out again.
void Win_1_Resize();
// Files dropped on the main window: the first is opened like the open command.
void Win_1_DropFiles(const std::vector<std::string>& files);

// The static frame of the main window: the tool bar's bands and separators, the tool panel's
// edge and the bottom bar (the compact form in the profile editor). Nothing before the layout.
void DrawMainWindowFrame(plat::Dc& dc);

// Binds the procedures above to the main window and installs the key preview.
void BindMainWindowEvents();
