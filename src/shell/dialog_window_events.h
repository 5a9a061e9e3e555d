#pragma once
// The event procedures of the shared dialog windows Win_4, Win_5 and Win_8. They paint the
// invalid part of the window by its owner (Win4DialogId, Win8DialogId), turn the close box into
// a close request for the running dialog loop, keep the pointer shape over the controls, and
// hand menu commands and presses to the owner. Opening and closing the windows is
// desk/dialog_window_open.h.
#include <cstdint>
#include <string>

#include "platform/ui/window.h"

// The preview of the light, material and background editors is 160 x 120 (PreviewSmall) and
// lies at this offset inside their preview frame.
inline constexpr int SmallPreviewOffsetX = 40;
inline constexpr int SmallPreviewOffsetY = 30;

void Win_4_Paint(const plat::Rect& area);
// The close box of Win_4 and Win_8: the window stays; the dialog loop closes on its next turn.
void DialogWindow_Close(bool& cancel);
void Win_4_MouseDown(int button, int shift, int x, int y);
void Win_4_MouseMove();
void Win_4_MenuEvent(int id);
void Win_5_Paint();
void Win_5_MouseMove();
void Win_8_Paint(const plat::Rect& area);
void Win_8_MouseMove();
void Win_8_MenuEvent(int id);

// Binds the procedures of window number 4, 5 or 8 to the window.
void BindDialogWindowEvents(plat::WindowId window, int number);
