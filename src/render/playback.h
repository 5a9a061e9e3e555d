#pragma once
// Playing the rendered animation back in the render window from the frame cache.
// Stand-in: playback is not built yet; StartPlayback, AdvancePlaybackFrame, DrawPlaybackStatus and
// RunPlaybackCommand only record their call (model/call_record.h).
#include <array>

#include "platform/ui/ui_types.h"

// The three playback buttons (control slots; 0 none) and the frame slider in the status line.
inline std::array<int, 3> PlaybackButtonSlot{};
inline plat::WindowId PlaybackFrameSlider = 0;

// Starts playback from the first frame.
void StartPlayback();
// Shows the next frame when its time has come.
void AdvancePlaybackFrame();
// Draws the status line of playback.
void DrawPlaybackStatus();
// Command 1 play, 2 pause, 3 stop.
void RunPlaybackCommand(int command);
// Stops a running playback and closes the frame cache it reads (file channel 6).
void StopPlaybackReading();
// Removes the playback buttons and the frame slider from the render window.
void RemovePlaybackControls();
