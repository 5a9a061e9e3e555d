/*
 * Drives playback as a small set of states: StartPlayback sets it up, repeated calls of
 * AdvancePlaybackFrame move it on, and the button commands and the slider change its state. Every
 * path keeps two frame numbers in step, the one shown and the one read, which are equal unless a
 * frame has been read ahead. PlaybackFilePosition outlives the closing of the cache, so a pause
 * can close the file and Play can later go on from the same place. A cache that cannot be opened
 * on starting, resuming or scrolling ends playback and removes its controls.
 */
#include "render/playback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "desk/main_window.h"
#include "platform/gfx/dc.h"
#include "platform/sys/clock.h"
#include "platform/sys/paths.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "project/file_channels.h"
#include "render/frame_cache.h"
#include "render/render_progress.h"
#include "render/render_run_state.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/draw_primitives.h"
#include "ui/language_text.h"
#include "ui/ui_palette.h"

namespace {

constexpr int kButtonSize = 19;
// Leaves 2 pixels between buttons; three steps make the 63 that CreatePlaybackControls adds when
// it places the slider.
constexpr int kButtonStep = 21;
const char* const kButtonPictures[3] = {"avipl.bmp", "avipa.bmp", "avist.bmp"};

bool WindowIsOpen() { return RenderWindowOpen && plat::WindowExists(RenderWindowHandle); }

double Now() { return static_cast<double>(plat::TickCount()) / 1000.0; }

bool CacheExists() { return !FrameCacheFile.empty() && plat::FileExists(FrameCacheFile); }

// The top row of the status line.
int StatusTop() { return plat::GetClientRect(RenderWindowHandle).Height() - RenderBarHeight; }

// Keeps a reader that is already open, with its position; a newly opened one stands at the start
// of the file.
bool OpenCache() {
    std::FILE*& reader = FrameCacheReader();
    if (!reader) reader = std::fopen(plat::ResolvePath(FrameCacheFile).c_str(), "rb");
    return reader != nullptr;
}

void CloseCache() {
    std::FILE*& reader = FrameCacheReader();
    if (reader) std::fclose(reader);
    // Cleared so that a second close does nothing and OpenCache knows to open the file again.
    reader = nullptr;
}

// Reads frame k into ImageBuffer from the open cache, seeking only when the reader is not
// already there; PlaybackFilePosition ends behind the frame.
void ReadFrame(std::int32_t k) {
    const std::int64_t bytes = CachedFrameBytes();
    // Frames count from 1 and lie end to end: with 1000 bytes a frame, frame 3 starts at 2000 and
    // the position ends at 3000.
    PlaybackFilePosition = (k - 1) * bytes;
    std::FILE* reader = FrameCacheReader();
    if (reader && ftello(reader) != PlaybackFilePosition) fseeko(reader, static_cast<off_t>(PlaybackFilePosition), SEEK_SET);
    ReadNextCachedFrame();
    PlaybackFilePosition += bytes;
}

// Wraps from the last frame to 1; the 0 left by Stop also leads to 1.
std::int32_t FrameAfter(std::int32_t k) { return k >= FrameCacheFrameCount ? 1 : k + 1; }

// Commands 1 to 3 map to array places 0 to 2; a slot of 0 means the button does not exist and is
// passed over.
void SwitchOn(int command, int repaint) {
    const int slot = PlaybackButtonSlot[static_cast<std::size_t>(command - 1)];
    if (slot > 0) SetOptionButton(slot, repaint);
}

bool ButtonOn(int command) {
    const int slot = PlaybackButtonSlot[static_cast<std::size_t>(command - 1)];
    return slot > 0 && slot < static_cast<int>(ControlValue.size()) && ControlValue[slot] == 1;
}

void ShowFrame() {
    DrawRenderImage(-1);
    DrawPlaybackFrameNumber();
}

// The cache file is gone: playback ends and its controls go.
void EndPlayback() {
    StopPlaybackReading();
    PlaybackOpen = 0;
    // With the name cleared CacheExists fails, so StartPlayback does nothing until a new cache
    // file is named.
    FrameCacheFile.clear();
    if (WindowIsOpen()) {
        RemovePlaybackControls();
        plat::InvalidateRect(RenderWindowHandle, nullptr, true);
    }
}

// Opens the cache for playing on from PlaybackFilePosition; ends playback when it is gone.
bool ResumeReading() {
    if (!CacheExists() || !OpenCache()) {
        EndPlayback();
        return false;
    }
    // The file was closed by the pause or stop, so a reopened reader must be moved from the start
    // to the saved place.
    fseeko(FrameCacheReader(), static_cast<off_t>(PlaybackFilePosition), SEEK_SET);
    PlaybackPlaying = 255;
    return true;
}

void Play() {
    if (PlaybackPlaying) return;
    ResumeReading();
}

void Pause() {
    if (!PlaybackPlaying) return;
    PlaybackPlaying = 0;
    // If frame 8 was read ahead while 7 is shown, 8 becomes the frame shown. Picture, number and
    // file position then agree, and Play continues with 9.
    if (PlaybackFrame != PlaybackLoadedFrame) {
        PlaybackFrame = PlaybackLoadedFrame;
        ShowFrame();
        if (plat::WindowExists(PlaybackFrameSlider)) plat::SetSliderValue(PlaybackFrameSlider, PlaybackFrame);
    }
    CloseCache();
}

void Stop() {
    // A paused playback is resumed for a moment, which reopens the cache for the read below. If
    // that fails, PlaybackPlaying stays 0 and the next line leaves; a playback already stopped has
    // frame 0 and leaves there too.
    if (!PlaybackPlaying && PlaybackFrame != 0) ResumeReading();
    if (!PlaybackPlaying) return;
    PlaybackPlaying = 0;
    PlaybackFrame = PlaybackLoadedFrame = 0;
    PlaybackFilePosition = 0;
    if (plat::WindowExists(PlaybackFrameSlider)) plat::SetSliderValue(PlaybackFrameSlider, 1);
    ReadFrame(1);
    // ReadFrame moved the position behind frame 1; back at 0, Play starts with frame 1 again.
    PlaybackFilePosition = 0;
    ShowFrame();
    CloseCache();
}

// Pauses a playback whose window was minimised: the frame read ahead counts as shown.
void PauseMinimised() {
    if (!PlaybackPlaying) return;
    PlaybackPlaying = 0;
    SwitchOn(2, 0);
    if (PlaybackFrame != PlaybackLoadedFrame) PlaybackFrame = PlaybackLoadedFrame;
    // The slider stands on the frame the restored window will show.
    if (plat::WindowExists(PlaybackFrameSlider)) plat::SetSliderValue(PlaybackFrameSlider, PlaybackFrame);
    CloseCache();
    UpdateRenderWindowMenu();
}

}  // namespace

void StartPlayback() {
    if (!CacheExists() || !FrameCacheUsable()) return;
    if (WindowIsOpen() && plat::IsMinimized(RenderWindowHandle))
        plat::SetShowState(RenderWindowHandle, plat::ShowState::Normal);
    PlaybackFrame = PlaybackLoadedFrame = 0;
    PlaybackLastFrameTime = Now();
    PlaybackOpen = 255;
    if (!WindowIsOpen()) return;
    plat::SetTitle(RenderWindowHandle, PlaybackCaption);
    DrawPlaybackStatus();
    // Closing first drops any reader left from before, so OpenCache opens the file currently
    // named.
    CloseCache();
    if (!OpenCache()) {
        EndPlayback();
        return;
    }
    ReadFrame(1);
    PlaybackFrame = PlaybackLoadedFrame = 1;
    // A running playback keeps the cache open for AdvancePlaybackFrame; the stopped one closes it,
    // with the position left behind frame 1.
    if (FrameCacheFrameCount > 5) {
        PlaybackPlaying = 255;
        CreatePlaybackControls(1);
    } else {
        CloseCache();
        PlaybackPlaying = 0;
        CreatePlaybackControls(3);
    }
    ShowFrame();
    DrawControls(RenderWindowHandle);
}

void CreatePlaybackControls(int pressed) {
    RemovePlaybackControls();
    if (!WindowIsOpen()) return;
    const plat::WindowId window = RenderWindowHandle;
    ReadLanguageSection(249, 1, 3);
    const int y0 = StatusTop();
    const int group = NextOptionGroup(window);
    for (int i = 0; i < 3; ++i) {
        const int command = i + 1;
        const int flags = ButtonImage | ButtonOption | (command == pressed ? ButtonCreatedOn : 0);
        const std::string picture = kButtonPictures[i];
        const int slot = CreateButton(window, command, CharWidth + i * kButtonStep, y0 + (RenderBarHeight - kButtonSize) / 2,
                                      kButtonSize, kButtonSize, "", flags, group, picture, "d" + picture);
        PlaybackButtonSlot[static_cast<std::size_t>(i)] = slot;
        if (slot > 0) ControlTooltip[static_cast<std::size_t>(slot)] = LanguageLine[static_cast<std::size_t>(command)];
    }
    const int clientWidth = plat::GetClientRect(window).Width();
    // Leaves room for the buttons and six characters of frame number: with CharWidth 8, 8 + 63 +
    // 48 + 4 = 123, just right of the number's edge at 121.
    const int left = static_cast<int>(std::lround(CharWidth + 63 + 6.0 * CharWidth + 4));
    // With CharWidth 8 the width stays within 80 to 480: a client 400 wide gives 400 - 123 - 8 =
    // 269, one 640 wide is held to 480.
    const int width = std::clamp(clientWidth - left - CharWidth, 10 * CharWidth, 60 * CharWidth);
    plat::ControlSpec spec;
    spec.parent = window;
    spec.rect = {left, y0 + 2, left + width, y0 + RenderBarHeight - 2};
    spec.name = "AVI_FrameSlider";
    PlaybackFrameSlider = plat::CreateSlider(spec);
    // At least 1, so that the range never ends below its start.
    const int frames = std::max(FrameCacheFrameCount, 1);
    plat::SetSliderRange(PlaybackFrameSlider, 1, frames);
    plat::SetSliderSteps(PlaybackFrameSlider, 1, std::min(frames - 1, 5));
    // One tick for each second of animation: at 25 frames a second, every 25 frames.
    plat::SetSliderTickFrequency(PlaybackFrameSlider, static_cast<int>(std::lround(CachedFramesPerSecond)));
    plat::SetSliderValue(PlaybackFrameSlider, 1);
    plat::Bind(PlaybackFrameSlider, plat::EventKind::Scroll, [](plat::Event&) { AVI_FrameSlider_Scroll(); });
}

void DrawPlaybackFrameNumber() {
    if (!WindowIsOpen() || plat::IsMinimized(RenderWindowHandle)) return;
    const int y0 = StatusTop();
    const int left = CharWidth + 65;
    const int right = static_cast<int>(std::lround(CharWidth + 65 + 6.0 * CharWidth));
    const int bottom = plat::GetClientRect(RenderWindowHandle).Height() - 4;
    char text[16];
    std::snprintf(text, sizeof text, "F:%04d", static_cast<int>(PlaybackFrame));
    plat::Dc& dc = plat::WindowDC(RenderWindowHandle);
    const std::uint32_t face = UiColor(UiFaceRgb);
    // The old number is wiped first, because the text is drawn with a transparent background.
    FillRectColor(dc, face, left, y0 + 5, right, bottom);
    dc.SetBkMode(plat::BkTransparent);
    DrawTextInRect(dc, left, y0 + 5, right + 1, bottom + 1, UiColor(UiButtonTextRgb), face, text,
                   plat::DtCenter | plat::DtVCenter | plat::DtSingleLine | plat::DtNoPrefix);
}

void DrawPlaybackStatus() {
    if (!WindowIsOpen()) return;
    const plat::Rect client = plat::GetClientRect(RenderWindowHandle);
    const int y0 = client.Height() - RenderBarHeight;
    plat::Dc& dc = plat::WindowDC(RenderWindowHandle);
    DrawLineColor(dc, 0, UiColor(UiHighlightRgb), 0, y0, client.Width(), y0);
    FillRectColor(dc, UiColor(UiFaceRgb), 0, y0 + 1, client.Width() - 1, y0 + RenderBarHeight - 1);
    DrawPlaybackFrameNumber();
}

// Each call reads at most one frame. With 7 shown, an early call reads 8 into ImageBuffer, further
// calls return without reading, and the first call after the interval shows 8.
void AdvancePlaybackFrame() {
    if (!WindowIsOpen()) return;
    if (plat::IsMinimized(RenderWindowHandle)) {
        PauseMinimised();
        return;
    }
    if (ImageBuffer.empty() || !PlaybackPlaying) return;
    const double t = Now();
    // Tick counts in seconds: a hair below the interval is the interval.
    if (t - PlaybackLastFrameTime >= CachedFrameInterval - 1e-9) {
        // The next interval counts from this moment, not from when the frame was due, so a late
        // call delays the frames after it and skips none.
        PlaybackLastFrameTime = t;
        // Nothing was read ahead during the wait, so the frame is read now, just before it is
        // shown.
        if (PlaybackFrame == PlaybackLoadedFrame) {
            const std::int32_t next = FrameAfter(PlaybackFrame);
            ReadFrame(next);
            PlaybackLoadedFrame = next;
        }
        PlaybackFrame = PlaybackLoadedFrame;
        ShowFrame();
        if (plat::WindowExists(PlaybackFrameSlider)) plat::SetSliderValue(PlaybackFrameSlider, PlaybackFrame);
        return;
    }
    const std::int32_t next = FrameAfter(PlaybackFrame);
    // Already read ahead; a cache of one frame also ends here, since frame 1 follows itself.
    if (next == PlaybackLoadedFrame) return;
    ReadFrame(next);
    PlaybackLoadedFrame = next;
}

void RunPlaybackCommand(int command) {
    switch (command) {
        case 1: Play(); break;
        case 2: Pause(); break;
        case 3: Stop(); break;
        default: break;
    }
}

void AVI_FrameSlider_Scroll() {
    if (!plat::WindowExists(PlaybackFrameSlider)) return;
    PlaybackFrame = std::clamp(plat::GetSliderValue(PlaybackFrameSlider), 1, std::max(FrameCacheFrameCount, 1));
    // Drops any frame read ahead, since the chosen frame replaces it in ImageBuffer below.
    PlaybackLoadedFrame = PlaybackFrame;
    PlaybackFilePosition = (PlaybackFrame - 1) * CachedFrameBytes();
    // While playing the cache is already open; otherwise it is opened in the other branch, just
    // for this one read.
    if (PlaybackPlaying) {
        PlaybackPlaying = 0;
        SwitchOn(2, 1);
        UpdateRenderWindowMenu();
    } else {
        // Choosing a frame turns a stop into a pause, as Play will now go on behind that frame and
        // not from the first.
        if (ButtonOn(3)) SwitchOn(2, 1);
        if (!CacheExists() || !OpenCache()) {
            EndPlayback();
            UpdateRenderWindowMenu();
        }
    }
    // EndPlayback clears PlaybackOpen, so a lost cache leaves here before anything is read.
    if (!PlaybackOpen) return;
    ReadFrame(PlaybackFrame);
    CloseCache();
    ShowFrame();
}

// Leaves PlaybackOpen, the frame numbers and the controls as they are; EndPlayback builds on it to
// clear the rest.
void StopPlaybackReading() {
    PlaybackPlaying = 0;
    CloseCache();
}

void RemovePlaybackControls() {
    for (int& slot : PlaybackButtonSlot) {
        if (slot > 0) DestroyControl(slot);
        // A zeroed slot keeps SwitchOn and ButtonOn away from the destroyed control and makes a
        // repeated removal harmless.
        slot = 0;
    }
    if (plat::WindowExists(PlaybackFrameSlider)) plat::DestroyWindow(PlaybackFrameSlider);
    PlaybackFrameSlider = 0;
}
