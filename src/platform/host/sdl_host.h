#pragma once
// The SDL2 host: shows the window system's screen in a real window, resizes the screen with it,
// and turns the user's mouse, wheel, keyboard (with the character of the key layout), window
// close and file drops into input for the window system. The only code that uses SDL.
#include <string>

namespace plat {

// Opens the real window of the given size and installs the host (the window system is started
// on a screen of that size). Returns false with a one-line message in error, naming the display
// it tried, when there is no display. A video driver that shows nothing (offscreen, dummy) is
// taken only when SDL_VIDEODRIVER names it, never as SDL's fallback.
bool StartSdlHost(int width, int height, const std::string& title, std::string* error);
// The program's start: StartSdlHost, or, without a display, the message as one line on standard
// error and the end of the program with exit code 1.
void StartSdlHostOrExit(int width, int height, const std::string& title);
// Closes the window, uninstalls the host and shuts the window system down.
void StopSdlHost();
bool SdlHostRunning();
// Shows the composed screen now (the host also does so while loops pump, at most every 15 ms).
void PresentSdlHost();
// How many frames the host has shown.
int SdlHostPresentCount();
// The virtual key (platform/ui/keys.h) of an SDL key code, 0 for keys the program does not know.
int VirtualKeyFromSdl(int sdlKeycode);

}  // namespace plat
