#pragma once
// The program's identity: the splash window shown at start-up (ShowSplashWindow, declared with
// the start-up steps in shell/startup_services.h) and the About window with its walking figure.
#include <cstdint>
#include <vector>

#include "platform/ui/ui_types.h"

inline plat::WindowId SplashForm = 0;    // frm2 while it is shown
inline std::uint32_t SplashPicture = 0;  // bitmap handle
inline std::uint8_t SplashPictureLoaded = 0;
inline std::vector<std::uint32_t> AboutFrames;  // [1..AboutFrameCount] while the About window is open; 0 = missing
inline std::int32_t AboutFrameIndex = 1;        // the picture shown last, 1..12
inline double AboutFrameTick = 0;               // tick of the last picture change

// The paint procedure of the splash form.
void frm2_Paint();
// origin is passed on and not used (the Help menu gives 1, the profile editor too).
void RunAboutWindow(int origin);
// 1 loads the twelve pictures of the walking figure, 0 frees them.
void LoadAboutFrames(int mode);
void BuildAboutWindow(int origin);
// The next picture of the figure once 90 ms have passed since the last one.
void AnimateAboutFigure();
