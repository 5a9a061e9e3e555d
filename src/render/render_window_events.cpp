// The render window's event procedures: closing, activation, the menu, painting, scrolling and
// the layout of the scroll bars after a resize.
#include "render/render_window_events.h"

#include <algorithm>
#include <cmath>

#include "desk/main_window.h"
#include "materials/material_editor_state.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/message_box.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "render/playback.h"
#include "render/render_menu_texts.h"
#include "render/render_output.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

constexpr int kScrollStep = 5;       // wheel and arrow keys, pixels
constexpr int kScrollLineStep = 20;  // the bars' arrows

bool WindowIsOpen() { return RenderWindowOpen && plat::WindowExists(RenderWindowHandle); }

// The highest position of a bar (its maximum).
int BarTop(plat::WindowId bar) {
    // Undoes the sum ShowBar puts into the range: the control's maximum is the top position plus
    // the page less 1.
    return plat::GetScrollMax(bar) - plat::GetScrollLargeChange(bar) + 1;
}

void RemoveBar(plat::WindowId& bar) {
    if (bar && plat::WindowExists(bar)) plat::DestroyWindow(bar);
    // The id is the caller's own variable; 0 there tells RenderPictureArea and the scroll
    // functions that no bar takes up room.
    bar = 0;
}

// Shows a bar at rect with positions 0..maximum for a page of `page` pixels: a bar already
// shown keeps its position, cut to the new maximum; a new bar starts at 0.
void ShowBar(plat::WindowId& bar, bool vertical, const plat::Rect& rect, int maximum, int page) {
    // In a very low or narrow window the page can come out at 0 or less, for example 1 - 17 = -16,
    // so it is raised to 1.
    page = std::max(page, 1);
    if (!bar || !plat::WindowExists(bar)) {
        plat::ControlSpec spec;
        spec.parent = RenderWindowHandle;
        spec.rect = rect;
        bar = plat::CreateScrollBar(spec, vertical);
        // Bound only when the bar is created; a bar that is merely moved keeps its handlers.
        plat::Bind(bar, plat::EventKind::Scrolling, [](plat::Event&) { Win_6_Scrolling(); });
        plat::Bind(bar, plat::EventKind::Scroll, [](plat::Event&) { Win_6_Scroll(); });
        plat::SetScrollValue(bar, 0);
    } else {
        plat::MoveWindow(bar, rect.left, rect.top, rect.Width(), rect.Height(), true);
    }
    // Read before the range changes, as a narrower range could alter the value. A position of 350
    // with a new maximum of 200 becomes 200.
    const int kept = std::min(plat::GetScrollValue(bar), maximum);
    plat::SetScrollSteps(bar, kScrollLineStep, page);
    // A scroll bar's thumb stops at its maximum less the page plus 1, so the page less 1 is added
    // here. With 1000 rows and 600 of them visible, maximum is 400 and the range ends at 999;
    // BarTop gives 999 - 600 + 1 = 400 again.
    plat::SetScrollRange(bar, 0, maximum + page - 1);
    plat::SetScrollValue(bar, std::max(kept, 0));
}

// Moves a bar's position by delta within 0..its maximum; true when it moved.
bool StepBar(plat::WindowId bar, int delta) {
    const int before = plat::GetScrollValue(bar);
    // With a top position of 400, a step of 5 from 398 ends at 400. The next step changes nothing
    // and returns false, which spares the callers a redraw.
    const int after = std::clamp(before + delta, 0, std::max(BarTop(bar), 0));
    if (after == before) return false;
    plat::SetScrollValue(bar, after);
    return true;
}

// The playback buttons centred in the status line and the frame slider beside them.
void LayOutPlaybackControls(const plat::Rect& client, int pictureHeight) {
    // The buttons are 19 pixels high, from top to top + 18 inclusive, and the space left in the
    // status line is split evenly above and below.
    const int top = client.Height() - RenderBarHeight + (RenderBarHeight - 19) / 2;
    for (int slot : PlaybackButtonSlot) {
        // Slots that are not positive or lie past the table name no control and are skipped.
        if (slot <= 0 || slot >= static_cast<int>(ControlTop.size())) continue;
        ControlTop[slot] = static_cast<std::int16_t>(top);
        ControlBottom[slot] = static_cast<std::int16_t>(top + 18);
    }
    // The layout can run without a slider; the buttons are placed regardless.
    if (!plat::WindowExists(PlaybackFrameSlider)) return;
    const int left = static_cast<int>(std::lround(CharWidth + 65 + 6.0 * CharWidth + 2));
    // The slider takes the rest of the line, but at least 10 and at most 60 character widths. With
    // CharWidth 8 it starts at 123; a client area 800 wide leaves 669, which is cut to 480.
    const int width = std::clamp(client.Width() - left - CharWidth, 10 * CharWidth, 60 * CharWidth);
    plat::MoveWindow(PlaybackFrameSlider, left, pictureHeight + 2, width, RenderBarHeight - 4, true);
}

}  // namespace

void Win_6_Close(bool& cancel) {
    cancel = false;
    if (WindowIsOpen()) {
        // For a minimised or maximised window the normal rectangle is remembered, so that a
        // reopened window does not take the size or place of the icon or the full screen.
        const bool restored = plat::IsMinimized(RenderWindowHandle) || plat::IsMaximized(RenderWindowHandle);
        LastRenderWindowRect = restored ? plat::GetRestoredRect(RenderWindowHandle)
                                        : plat::GetWindowRect(RenderWindowHandle);
    }
    if (RenderRunning) {
        if (!AskStopQuestion()) {
            // Refusing leaves before any state is reset, so the window and the render go on as
            // they were.
            cancel = true;
            return;
        }
        EnableMainWindowForRender(true);
    }
    if (PlaybackPlaying) StopPlaybackReading();
    // PlaybackOpen stays, so that the window reopens in playback.
    if (PlaybackOpen) RemovePlaybackControls();
    // From here WindowIsOpen is false, so painting, layout and fitting do nothing while the window
    // goes away. Destroying it is left to whoever called: the menu's close command does so itself.
    RenderWindowOpen = 0;
    RenderWindowActive = 0;
    RenderWindowHandle = 0;
    RenderHScrollBar = RenderVScrollBar = 0;
}

void Win_6_Activate() { RenderWindowActive = 255; }

void Win_6_Deactivate() { RenderWindowActive = 0; }

void Win_6_MenuEvent(int item) {
    switch (item) {
        case RenderMenuSavePicture: SaveRenderedPicture(); break;
        case RenderMenuPlay: {
            ReadLanguageSection(250, 1, 1);
            const int answer = plat::MessageBox(RenderWindowHandle, LanguageLine[1], ProgramTitle,
                                                plat::BoxButtons::YesNoCancel, plat::BoxIcon::Question, 1);
            // Cancel neither saves nor plays, No plays at once, and Yes saves the picture first.
            if (answer == plat::kIdCancel) break;
            if (answer == plat::kIdYes) SaveRenderedPicture();
            StartPlayback();
            UpdateRenderWindowMenu();
            break;
        }
        case RenderMenuSaveAvi: SaveFramesAsAvi(); break;
        case RenderMenuSaveFrames: SaveFramesAsPictures(); break;
        case RenderMenuStop: AskStopQuestion(); break;
        case RenderMenuClose: {
            // Win_6_Close sets RenderWindowHandle to 0, so the id is kept here for destroying the
            // window afterwards.
            const plat::WindowId window = RenderWindowHandle;
            bool cancel = false;
            Win_6_Close(cancel);
            if (!cancel && plat::WindowExists(window)) plat::DestroyWindow(window);
            break;
        }
        case RenderMenuFit: FitRenderWindow(); break;
        default: break;
    }
}

void Win_6_Paint() {
    if (!WindowIsOpen()) return;
    // The render window's picture, not an editor's preview, is drawn here.
    const auto preview = EditorPreviewRender;
    EditorPreviewRender = 0;
    if (PlaybackOpen) {
        DrawPlaybackStatus();
        DrawControls(RenderWindowHandle);
    } else {
        DrawRenderStatusFrames();
    }
    DrawRenderImage(-1);
    // Put back, since a paint can arrive while an editor's preview is still under way.
    EditorPreviewRender = preview;
}

void Win_6_Scrolling() {
    DrawRenderImage(-1);
    // Tells the Scroll event that ends the movement that its position is already on the screen.
    ScrollRedrawDone = 255;
}

void Win_6_Scroll() {
    if (!ScrollRedrawDone) DrawRenderImage(-1);
    // The mark holds for one Scroll event only; the next one draws again unless another step has
    // drawn first.
    ScrollRedrawDone = 0;
}

void Win_6_MouseWheel(int delta) {
    if (!RenderVScrollBar) return;
    // Only the sign of delta counts: 120 and 360 both move the view up by 5 pixels. At either end
    // nothing moves and nothing is drawn.
    if (!StepBar(RenderVScrollBar, delta > 0 ? -kScrollStep : kScrollStep)) return;
    DrawRenderImage(-1);
    ScrollRedrawDone = 255;
}

void Win_6_KeyDown(int key) {
    if (key == plat::vk::Left || key == plat::vk::Right) {
        if (!RenderHScrollBar) return;
        if (!StepBar(RenderHScrollBar, key == plat::vk::Left ? -kScrollStep : kScrollStep)) return;
        DrawRenderImage(-1);
        ScrollRedrawDone = 255;
    } else if (key == plat::vk::Up) {
        // The arrow keys borrow the wheel's path; 120 is one wheel notch, of which only the sign
        // matters.
        Win_6_MouseWheel(120);
    } else if (key == plat::vk::Down) {
        Win_6_MouseWheel(-120);
    }
}

void Win_6_ReSize() {
    if (!WindowIsOpen()) return;
    const plat::Rect client = plat::GetClientRect(RenderWindowHandle);
    // The scroll bars lie inside the client area: W x H is the area without them.
    int W = client.Width();
    int H = client.Height() - RenderBarHeight;
    // Placed with the true height, before H is raised to at least 1 for the scroll bar sums.
    if (PlaybackOpen) LayOutPlaybackControls(client, H);
    W = std::max(W, 1);
    H = std::max(H, 1);
    const int pw = RenderWindowImageWidth, ph = RenderWindowImageHeight;
    const int vw = plat::GetSystemMetric(plat::Metric::VScrollWidth);
    const int hh = plat::GetSystemMetric(plat::Metric::HScrollHeight);
    // A bar takes room from the other direction, so one bar can force the second. For a picture of
    // 800 x 600 and bars 17 thick, an area of 820 x 500 leaves 803 beside the vertical bar, which
    // is enough. An area of 810 x 500 leaves only 793, so both bars are shown.
    if (W >= pw && H >= ph) {
        RemoveBar(RenderVScrollBar);
        RemoveBar(RenderHScrollBar);
    } else if (H < ph && W - vw >= pw) {
        RemoveBar(RenderHScrollBar);
        ShowBar(RenderVScrollBar, true, {W - vw, 0, W, H}, ph - H, H);
    } else if (W < pw && H - hh >= ph) {
        RemoveBar(RenderVScrollBar);
        ShowBar(RenderHScrollBar, false, {0, H - hh, W, H}, pw - W, W);
    } else {
        // Each bar stops short of the corner where they meet, and each range counts the room the
        // other takes. In the 810 x 500 example the view is 793 x 483, so the positions run to 117
        // down and 7 across.
        ShowBar(RenderVScrollBar, true, {W - vw, 0, W, H - hh}, ph - (H - hh), H - hh);
        ShowBar(RenderHScrollBar, false, {0, H - hh, W - vw, H}, pw - (W - vw), W - vw);
    }
    // The background is erased too, because a centred picture moves with the size and would leave
    // its old edges behind.
    plat::InvalidateRect(RenderWindowHandle, nullptr, true);
}

// Must run for each new window once RenderWindowHandle is set, as the handlers are bound to that
// handle.
void BindRenderWindowEvents() {
    using plat::EventKind;
    const plat::WindowId w = RenderWindowHandle;
    // The event's cancel field is passed by reference, so Win_6_Close can keep the window open.
    plat::Bind(w, EventKind::Close, [](plat::Event& e) { Win_6_Close(e.cancel); });
    plat::Bind(w, EventKind::Activate, [](plat::Event&) { Win_6_Activate(); });
    plat::Bind(w, EventKind::Deactivate, [](plat::Event&) { Win_6_Deactivate(); });
    plat::Bind(w, EventKind::MenuCommand, [](plat::Event& e) { Win_6_MenuEvent(e.command); });
    plat::Bind(w, EventKind::Paint, [](plat::Event&) { Win_6_Paint(); });
    plat::Bind(w, EventKind::MouseWheel, [](plat::Event& e) { Win_6_MouseWheel(e.delta); });
    plat::Bind(w, EventKind::KeyDown, [](plat::Event& e) { Win_6_KeyDown(e.key); });
    plat::Bind(w, EventKind::Resize, [](plat::Event&) { Win_6_ReSize(); });
}
