#pragma once
// Stand-in: the render window's part of every loop turn; lacks the render window itself.
#include <cstdint>
#include <vector>

#include "platform/ui/ui_types.h"

inline constexpr int RenderWindowNumber = 6;     // the render window is Win_6
inline plat::WindowId RenderWindowHandle = 0;  // Win_6 while open
inline std::uint8_t PlaybackPlaying = 0;       // a rendered animation is played back
// The last rendered picture: three bytes per pixel, red, green, blue, rows from the top.
inline std::vector<std::uint8_t> ImageBuffer;
inline std::int32_t RenderWindowImageWidth = 0, RenderWindowImageHeight = 0;

// Called once per turn by every dialog and tool loop after its wait for events.
void HandleRenderWindowEvents();
// The open render window would hide a question box: it goes out of the way first (minimised).
void MoveRenderWindowAside();
