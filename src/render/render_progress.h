#pragma once
// What long render loops call to keep the program answering and to show what is done: the stop
// request, the progress and time estimate in the render window's status line, and the drawing
// of finished rows.
#include <cstdint>
#include <string>

namespace plat { class Dc; }

// "Q" once a stop of the render was asked for; the render drivers empty it when a render starts.
inline std::string CancelMark;

// Times of the render in milliseconds: its start (tick count), the time since, the estimate of
// what is left and the elapsed time at the last estimate.
inline std::int64_t RenderStartTick = 0;
inline std::int64_t RenderElapsed = 0;
inline std::int64_t RenderRemaining = 0;
inline std::int64_t LastEstimateTime = 0;
// Milliseconds of the elapsed time that the estimate leaves out: the photon pass of the picture
// whose rows are being traced, which those rows do not repeat. 0 outside such a picture.
inline std::int64_t EstimateSkippedTime = 0;
inline std::int32_t ProgressRow = 0;         // the row last shown
inline std::int32_t ProgressCellsDrawn = 0;  // cells of the progress bar drawn
// The estimate is held at 100 hours.
inline constexpr std::int64_t RemainingTimeLimit = 360000000;

// Pumps the window events and asks the stop question on Esc; then, once the row has moved by 6
// or a second has passed (a quick preview: every call), estimates the time left and redraws the
// status line. Called after every facet of every row: when nothing is due it costs the event
// check only.
void UpdateRenderProgress(int row);
// The same for a loop that calls it many thousand times a second (the pixels of a row): the
// events are pumped only when input waits (plat::InputWaiting) or OftenPumpInterval
// milliseconds have passed since its last pump; the status line as above.
inline constexpr std::int64_t OftenPumpInterval = 10;
void UpdateRenderProgressOften(int row);
// A render starts: the counters at 0, the start tick now.
void ResetRenderProgress();
// The question whether to stop the render; its second answer sets CancelMark to "Q" and
// returns true.
bool AskStopQuestion();

// Draws row `row` of the picture (-1: the whole picture) into the render window, or into the
// editor's preview while EditorPreviewRender is set; nothing when there is nowhere to draw.
void DrawRenderImage(int row);
// A render ended: a quick preview's picture is taken in and shown, the picture counts as
// rendered, and the main window's menus and lists come back.
void FinishRenderDisplay();
// Copies the picture's size from (0, 0) of the device context into ImageBuffer; on failure the
// picture stays and message 203 is queued. True on success.
bool CaptureDCToImage(const plat::Dc* dc);

// The status line: its frame and empty fields, then their contents; or only the contents (the
// progress bar draws only the cells not drawn yet).
void DrawRenderStatusFrames();
void DrawRenderStatus();
// hh:mm:ss of a time in milliseconds (hours taken mod 100).
std::string FormatRenderTime(std::int64_t milliseconds);
// The remaining time as the status line shows it: marked "99:59:59+" when held at the limit.
std::string RemainingTimeText();
// The frame field's text for the render state (empty outside an animation's loops).
std::string RenderFrameCounterText();
