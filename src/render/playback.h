#pragma once
// Playing the rendered animation back in the render window from the frame cache: the frames one
// after another at the animation's frame rate, in a loop, with play, pause and stop buttons, a
// frame slider and the number of the frame shown in the status line. Frame k of the cache is read
// into ImageBuffer; while playing, the next frame is read ahead during the wait before its time.
// The cache is open on its file channel (6) only while playback plays.
#include <array>
#include <cstdint>

#include "platform/ui/ui_types.h"

// The three playback buttons (control slots, commands 1 play, 2 pause, 3 stop; 0 none) and the
// frame slider "AVI_FrameSlider" in the status line.
inline std::array<int, 3> PlaybackButtonSlot{};
inline plat::WindowId PlaybackFrameSlider = 0;
// The frame whose pixels are in ImageBuffer: one ahead of PlaybackFrame when the next frame was
// read before its time. PlaybackFrame and PlaybackFilePosition are in render/frame_cache.h.
inline std::int32_t PlaybackLoadedFrame = 0;
// The timer (seconds) when the last frame was shown.
inline double PlaybackLastFrameTime = 0;

// Starts playback from the first frame: more than five frames play at once, fewer open stopped
// on frame 1. Nothing when the cache file is gone; only PlaybackOpen while the window is closed.
void StartPlayback();
// The buttons (the one whose command is `pressed` switched on) and the slider.
void CreatePlaybackControls(int pressed);
// Shows the next frame when its time has come, else reads it ahead; a minimised window pauses.
void AdvancePlaybackFrame();
// The status line of playback: its line, face and the frame number.
void DrawPlaybackStatus();
// "F:" and the frame shown with four digits, between the buttons and the slider.
void DrawPlaybackFrameNumber();
// Command 1 play, 2 pause, 3 stop.
void RunPlaybackCommand(int command);
// The slider moved: shows the chosen frame and pauses.
void AVI_FrameSlider_Scroll();
// Stops a running playback and closes the frame cache it reads (file channel 6).
void StopPlaybackReading();
// Removes the playback buttons and the frame slider from the render window.
void RemovePlaybackControls();
