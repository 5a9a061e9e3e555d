// The render window's life: sizing, opening, preparing it for a render, showing, fitting and its
// menu's states.
#include "render/render_window.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "model/program_paths.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/events.h"
#include "platform/ui/menu.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "render/frame_cache.h"
#include "render/playback.h"
#include "render/render_menu_texts.h"
#include "render/render_run_state.h"
#include "render/render_settings.h"
#include "render/render_window_events.h"
#include "viewport/viewport_settings.h"

namespace {

int Metric(plat::Metric m) { return plat::GetSystemMetric(m); }

// The flag counts only while the handle still names an existing window, so both are tested.
bool WindowIsOpen() { return RenderWindowOpen && plat::WindowExists(RenderWindowHandle); }

// A minimised window is restored, and comes to the front either way.
void RestoreOrRaise() {
    if (plat::IsMinimized(RenderWindowHandle)) plat::SetShowState(RenderWindowHandle, plat::ShowState::Normal);
    plat::BringToTop(RenderWindowHandle);
}

// A buffer of w x h x 3 zero bytes; false (buffer empty) when the size is not positive or the
// memory is not there.
bool AllocateImageBuffer(int w, int h) {
    ImageBuffer.clear();
    // clear alone keeps the capacity; this asks for the old memory back before the new picture is
    // allocated, so that the two need not fit side by side.
    ImageBuffer.shrink_to_fit();
    if (w <= 0 || h <= 0) return false;
    try {
        // The factors are widened before multiplying: 40000 x 20000 x 3 is 2,400,000,000, more
        // than a 32-bit int holds.
        ImageBuffer.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 0);
    } catch (const std::bad_alloc&) {
        ImageBuffer.clear();
        return false;
    }
    return true;
}

// Resets the same window state as Win_6_Close, but itself neither asks a question nor stores
// LastRenderWindowRect. The bars' ids go to 0 so that the next window gets new ones.
void CloseRenderWindowNow() {
    if (plat::WindowExists(RenderWindowHandle)) plat::DestroyWindow(RenderWindowHandle);
    RenderWindowHandle = 0;
    RenderWindowOpen = 0;
    RenderWindowActive = 0;
    RenderHScrollBar = RenderVScrollBar = 0;
}

}  // namespace

void RenderWindowSize(int pictureWidth, int pictureHeight, int& width, int& height, bool fit) {
    const int frameHeight = 2 * Metric(plat::Metric::SizingFrameHeight) + Metric(plat::Metric::CaptionHeight) +
                            Metric(plat::Metric::MenuHeight) + RenderBarHeight;
    const int frameWidth = 2 * Metric(plat::Metric::SizingFrameWidth);
    const int sw = Metric(plat::Metric::ScreenWidth), sh = Metric(plat::Metric::ScreenHeight);
    width = pictureWidth + frameWidth;
    height = pictureHeight + frameHeight;
    if (fit) {
        // The outer size is compared, and each direction on its own, so a wide, low picture
        // shrinks only in width. On a screen 1920 wide with 8-pixel frames and a 17-pixel scroll
        // bar the limit is 1728: a 1700-pixel picture gives 1716 and is kept, a 1900-pixel one
        // gives 1916 and becomes 1500 + 16 + 17 = 1533.
        if (width > static_cast<int>(std::floor(sw * 0.9)))
            width = static_cast<int>(std::lround(sw * 0.78125 + frameWidth + Metric(plat::Metric::VScrollWidth)));
        if (height > static_cast<int>(std::floor(sh * 0.9)))
            height = static_cast<int>(std::floor(sh * 0.78125)) + frameHeight + Metric(plat::Metric::HScrollHeight);
    } else {
        if (width > sw) width = sw;
        if (height > sh) height = sh;
    }
}

void OpenRenderWindow(bool sizeChanged, const std::string& caption) {
    int w = 0, h = 0;
    RenderWindowSize(RenderWindowImageWidth, RenderWindowImageHeight, w, h, true);
    int x = (Metric(plat::Metric::ScreenWidth) - w) / 2;
    int y = (Metric(plat::Metric::ScreenHeight) - h) / 2;
    // The old place is reused only for an identical outer size. A window resized by hand before it
    // was closed differs from the computed size and is centred again.
    if (!sizeChanged && LastRenderWindowRect.Width() == w && LastRenderWindowRect.Height() == h) {
        x = LastRenderWindowRect.left;
        y = LastRenderWindowRect.top;
    }
    plat::WindowParams p;
    p.style = plat::kStyleOverlapped;
    p.rect = {x, y, x + w, y + h};
    p.title = caption;
    p.name = "Win_6";
    // Created hidden, so that the menu, the event bindings and the scroll bars are in place before
    // the window appears.
    p.visible = false;
    p.background = plat::GetSysColor(plat::SysColor::ButtonShadow);
    RenderWindowHandle = plat::CreateWindow(p);
    if (RenderWindowHandle == 0) return;
    // Has to be set before Win_6_ReSize below, which returns at once while WindowIsOpen is false.
    RenderWindowOpen = 255;
    RenderHScrollBar = RenderVScrollBar = 0;
    plat::SetWindowMenu(RenderWindowHandle, BuildRenderWindowMenu());
    BindRenderWindowEvents();
    Win_6_ReSize();
    plat::ShowWindow(RenderWindowHandle, true);
    plat::DoEvents();
}

void PrepareRenderWindow() {
    if (PlaybackOpen) {
        StopPlaybackReading();
        // Cleared before the layout and painting further down, since Win_6_ReSize and Win_6_Paint
        // would otherwise still place and draw the playback controls.
        PlaybackOpen = 0;
        if (WindowIsOpen()) RemovePlaybackControls();
    }
    bool sizeChanged = false;
    bool haveBuffer = true;
    // Negative sizes count as 0 before the cast, which would turn them into huge unsigned values.
    const std::size_t bytes = static_cast<std::size_t>(ImageWidth > 0 ? ImageWidth : 0) *
                              static_cast<std::size_t>(ImageHeight > 0 ? ImageHeight : 0) * 3;
    // The byte count alone does not prove that the size is unchanged: 640 x 480 and 480 x 640 both
    // take 921,600 bytes. So the dimensions are compared too, and bytes > 0 keeps an empty buffer
    // from passing as a match.
    if (RenderWindowImageWidth == ImageWidth && RenderWindowImageHeight == ImageHeight && bytes > 0 &&
        ImageBuffer.size() == bytes) {
        ClearImageBuffer(ImageBuffer, ImageWidth, ImageHeight);
    } else {
        haveBuffer = AllocateImageBuffer(ImageWidth, ImageHeight);
        sizeChanged = true;
    }
    // Stored before the window is opened or laid out, because OpenRenderWindow and Win_6_ReSize
    // read these and not ImageWidth and ImageHeight.
    RenderWindowImageWidth = ImageWidth;
    RenderWindowImageHeight = ImageHeight;
    if (haveBuffer) {
        RenderCaption = "Render - " + ProjectName;
        RenderWindowBlank = 255;
        if (WindowIsOpen()) {
            RestoreOrRaise();
            if (sizeChanged) Win_6_ReSize();
            plat::SetTitle(RenderWindowHandle, RenderCaption);
            plat::ShowWindow(RenderWindowHandle, true);
            // The last picture goes: the pending paint draws the cleared picture and status line.
            plat::InvalidateRect(RenderWindowHandle, nullptr, false);
            plat::DoEvents();
            plat::SetFocus(RenderWindowHandle);
        } else {
            OpenRenderWindow(sizeChanged, RenderCaption);
        }
        // Cleared only after DoEvents, here or in OpenRenderWindow, had its chance to handle the
        // first paint while the picture area was still to be black.
        RenderWindowBlank = 0;
        if (QuickRenderMode && OpenGLOn && MainWindowDC) {
            PreviewBitmap = plat::CreateCompatibleBitmap(ImageWidth, ImageHeight);
            // DrawDC is redirected only once the bitmap exists; if it cannot be created, drawing
            // keeps its former target. Select returns the bitmap that was in the DC before, which
            // is kept so that it can be selected again.
            if (PreviewBitmap) {
                PreviewBitmapReplaced = MainWindowDC->Select(PreviewBitmap);
                DrawDC = MainWindowDC;
            }
        }
    } else if (WindowIsOpen()) {
        CloseRenderWindowNow();
    }
    // The main window stays usable only when QuickRenderMode is set and AnimationRenderActive is
    // not; a quick render of an animation takes the menus away like a full render.
    if (!(QuickRenderMode && !AnimationRenderActive)) EnableMainWindowForRender(false);
}

void ShowRenderWindow() {
    if (WindowIsOpen()) {
        RestoreOrRaise();
        return;
    }
    if (RenderCaption.empty()) RenderCaption = "Render - " + ProjectName;
    if (PlaybackOpen) {
        // Win_6_Close leaves PlaybackOpen set to remember the mode, but has removed the controls.
        // It is cleared while the window opens so that the first layout and paint do not reach for
        // them; StartPlayback follows once the window is there.
        PlaybackOpen = 0;
        RenderWindowBlank = 255;
        OpenRenderWindow(false, PlaybackCaption);
        StartPlayback();
        RenderWindowBlank = 0;
    } else {
        OpenRenderWindow(false, RenderCaption);
    }
    UpdateRenderWindowMenu();
}

void FitRenderWindow() {
    if (!WindowIsOpen()) return;
    int w = 0, h = 0;
    RenderWindowSize(RenderWindowImageWidth, RenderWindowImageHeight, w, h, false);
    plat::Rect r = plat::GetWindowRect(RenderWindowHandle);
    if (r.Width() == w && r.Height() == h) return;
    const int sw = Metric(plat::Metric::ScreenWidth), sh = Metric(plat::Metric::ScreenHeight);
    if (plat::IsMaximized(RenderWindowHandle)) {
        // A maximised window is restored only for a picture smaller than the screen in both
        // directions; otherwise it stays as it is.
        if (!(RenderWindowImageWidth < sw && RenderWindowImageHeight < sh)) return;
        plat::SetShowState(RenderWindowHandle, plat::ShowState::Normal);
        // The rectangle read above was that of the maximised window, so size and position are read
        // again for the restored one.
        r = plat::GetWindowRect(RenderWindowHandle);
        if (r.Width() == w && r.Height() == h) return;
    }
    int x = r.left, y = r.top;
    // The top left corner stays unless the new size would cross the right or bottom edge. On a
    // screen 1920 wide, a window at 1500 that becomes 656 wide would end at 2156 and moves to
    // 1264. As RenderWindowSize cut w and h to the screen, this shift does not go below 0.
    if (x + w > sw) x = sw - w;
    if (y + h > sh) y = sh - h;
    plat::MoveWindow(RenderWindowHandle, x, y, w, h, true);
    plat::InvalidateRect(RenderWindowHandle, nullptr, true);
}

void UpdateRenderWindowMenu() {
    if (!WindowIsOpen()) return;
    const plat::MenuId menu = plat::GetWindowMenu(RenderWindowHandle);
    auto set = [menu](int item, bool on) { plat::EnableMenuItem(menu, item, on); };
    if (RenderRunning) {
        for (int item : {RenderMenuSavePicture, RenderMenuPlay, RenderMenuSaveAvi, RenderMenuSaveFrames})
            set(item, false);
        set(RenderMenuStop, true);
    } else if (!ImageBuffer.empty()) {
        // A single cached frame is no animation, so a count of 1 leaves playing and both frame
        // exports grey.
        const bool frames = !FrameCacheFile.empty() && FrameCacheFrameCount > 1;
        set(RenderMenuSavePicture, !PlaybackPlaying);
        set(RenderMenuPlay, !PlaybackOpen && frames);
        set(RenderMenuSaveAvi, PlaybackOpen && frames);
        set(RenderMenuSaveFrames, PlaybackOpen && frames);
        set(RenderMenuStop, false);
    } else {
        for (int item : {RenderMenuSavePicture, RenderMenuPlay, RenderMenuSaveAvi, RenderMenuSaveFrames, RenderMenuStop})
            set(item, false);
    }
    set(RenderMenuClose, true);
    set(RenderMenuFit, true);
    plat::DrawMenuBar(RenderWindowHandle);
}

void ClearImageBuffer(std::vector<std::uint8_t>& pixels, int width, int height) {
    if (pixels.empty() || width <= 0 || height <= 0) return;
    std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    if (n > pixels.size()) n = pixels.size();
    std::fill(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(n), std::uint8_t{0});
}

void EnableMainWindowForRender(bool on) {
    if (plat::MenuExists(MainMenuBar)) {
        // The entries are addressed by their position on the bar, 0 to 7, not by command number.
        // The bar is redrawn afterwards because changing an entry's state does not repaint it.
        for (int position = 0; position < 8; ++position) plat::EnableMenuItemAt(MainMenuBar, position, on);
        if (plat::WindowExists(MainWindow)) plat::DrawMenuBar(MainWindow);
    }
    for (plat::WindowId list : {ZoomCombo, SetCombo, VPSnapCombo})
        if (list != 0 && plat::WindowExists(list)) plat::EnableWindow(list, on);
}

plat::Rect RenderPictureArea() {
    if (!WindowIsOpen()) return {};
    const plat::Rect c = plat::GetClientRect(RenderWindowHandle);
    int w = c.Width(), h = c.Height() - RenderBarHeight;
    // The bars lie along the right and bottom edges, so they take away width and height while the
    // area still starts at 0, 0.
    if (RenderVScrollBar) w -= Metric(plat::Metric::VScrollWidth);
    if (RenderHScrollBar) h -= Metric(plat::Metric::HScrollHeight);
    return {0, 0, w, h};
}

// Without a bar the picture fits in that direction, so its offset is 0.
int RenderScrollX() { return RenderHScrollBar ? plat::GetScrollValue(RenderHScrollBar) : 0; }

int RenderScrollY() { return RenderVScrollBar ? plat::GetScrollValue(RenderVScrollBar) : 0; }

void MoveRenderWindowAside() {
    if (!WindowIsOpen()) return;
    // A window already minimised is left alone; RestoreOrRaise brings it back later.
    if (!plat::IsMinimized(RenderWindowHandle)) plat::SetShowState(RenderWindowHandle, plat::ShowState::Minimized);
}
