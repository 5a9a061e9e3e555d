// The render window's status line: elapsed and remaining time, the frame counter and the
// progress cells.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "desk/main_window.h"
#include "platform/gfx/dc.h"
#include "platform/ui/window.h"
#include "render/frame_cache.h"
#include "render/render_progress.h"
#include "render/render_run_state.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "ui/draw_primitives.h"
#include "ui/ui_palette.h"

namespace {

struct Field {
    int left = 0;
    int right = 0;  // the border's right column
    bool shown = false;
};

// The status line's rows: its top, the fields' border rows and their text band.
struct StatusRows {
    int top = 0;
    int frameTop = 0, frameBottom = 0;
    int textTop = 0, textBottom = 0;
};

struct StatusLayout {
    int clientWidth = 0;
    StatusRows rows;
    Field elapsed, remaining, frames, progress;
};

bool StatusVisible() {
    return RenderWindowOpen && plat::WindowExists(RenderWindowHandle) && !plat::IsMinimized(RenderWindowHandle);
}

// Fields from the left, each 2 pixels right of the one before; the later three only while a
// render runs that is not a still quick preview, the frames only for an animation, the progress
// bar only when the window leaves it more than a cell.
StatusLayout LayOutStatus() {
    StatusLayout s;
    const plat::Rect c = plat::GetClientRect(RenderWindowHandle);
    s.clientWidth = c.Width();
    s.rows.top = c.Height() - RenderBarHeight;
    s.rows.frameTop = s.rows.top + 4;
    s.rows.frameBottom = s.rows.top + RenderBarHeight - 3;
    s.rows.textTop = s.rows.top + 5;
    s.rows.textBottom = c.Height() - 4;
    const int cw = CharWidth;
    s.elapsed = {1, 1 + 8 * cw, true};
    const bool running = RenderRunning && !(QuickRenderMode && !AnimationRenderActive);
    int next = s.elapsed.right + 2;
    if (running) {
        s.remaining = {next, next + 8 * cw, true};
        next = s.remaining.right + 2;
    }
    if (running && AnimationRenderActive) {
        const int width = (MotionBlurActive || FieldRenderingActive ? 11 : 9) * cw;
        s.frames = {next, next + width, true};
        next = s.frames.right + 2;
    }
    const int width = std::min(25 * cw + 52, s.clientWidth - next - 4);
    if (running && width > cw + 6) s.progress = {next, next + width, true};
    return s;
}

void DrawFieldText(plat::Dc& dc, const StatusRows& rows, const Field& f, const std::string& text) {
    if (!f.shown) return;
    const std::uint32_t face = UiColor(UiFaceRgb);
    FillRectColor(dc, face, f.left + 2, rows.textTop, f.right - 2, rows.textBottom);
    dc.SetBkMode(plat::BkTransparent);
    DrawTextInRect(dc, f.left + 2, rows.textTop, f.right - 1, rows.textBottom + 1, UiColor(UiButtonTextRgb), face,
                   text, plat::DtCenter | plat::DtVCenter | plat::DtSingleLine | plat::DtNoPrefix);
}

// The part of the picture done: the frames of a quick preview's animation, else the rows; a
// picture one row high counts as done.
double ProgressFraction() {
    if (QuickRenderMode && AnimationRenderActive && !PrecalculationActive) {
        const int frames = AnimEndFrame - AnimStartFrame + 1;
        return frames > 0 ? double(CurrentFrame - AnimStartFrame + 1) / frames : 1.0;
    }
    if (RenderWindowImageHeight <= 1) return 1.0;
    return double(ProgressRow) / double(RenderWindowImageHeight - 1);
}

// Only the cells not drawn yet are filled; when the count falls (a new frame) the bar is
// cleared first.
void DrawProgressCells(plat::Dc& dc, const StatusRows& rows, const Field& f) {
    if (!f.shown || RenderWindowBlank) return;
    const int cw = CharWidth;
    const int cells = (f.right - f.left - 2) / (cw + 2);
    const double fraction = std::clamp(ProgressFraction(), 0.0, 1.0);
    const int count = static_cast<int>(std::lround(fraction * cells));
    const std::uint32_t face = UiColor(UiFaceRgb);
    if (count < ProgressCellsDrawn) {
        FillRectColor(dc, face, f.left + 2, rows.textTop, f.right - 2, rows.textBottom);
        ProgressCellsDrawn = 0;
    }
    int top = rows.textTop + 1, bottom = rows.textBottom - 1;
    if (cw < CharHeight) {
        top = rows.textTop + (rows.textBottom - rows.textTop + 1 - cw) / 2;
        bottom = top + cw - 1;
    }
    const std::uint32_t caption = UiColor(UiCaptionRgb);
    for (int i = ProgressCellsDrawn; i < count; ++i) {
        const int x = f.left + 3 + i * (cw + 2);
        FillRectColor(dc, caption, x, top, x + cw - 1, bottom);
    }
    ProgressCellsDrawn = std::max(ProgressCellsDrawn, count);
}

std::string FourDigits(long n) {
    char text[24];
    std::snprintf(text, sizeof text, "%04ld", n);
    return text;
}

}  // namespace

std::string FormatRenderTime(std::int64_t ms) {
    if (ms < 0) ms = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>((ms / 3600000) % 100),
                  static_cast<int>(((ms / 1000) % 3600) / 60), static_cast<int>((ms / 1000) % 60));
    return text;
}

std::string RemainingTimeText() {
    // The hours wrap at 100: an estimate held at the limit would read 00:00:00, as if done.
    if (RenderRemaining >= RemainingTimeLimit) return "99:59:59+";
    return FormatRenderTime(RenderRemaining);
}

std::string RenderFrameCounterText() {
    const long k = MotionBlurInbetweens, f = CurrentFrame;
    const bool blur = MotionBlurActive, fields = FieldRenderingActive;
    const long blurFrame = (f + k - 1) / (k + 1);
    if (PrecalculationActive) {
        long n = f;
        if (blur && fields) n = blurFrame / 2 + 1;
        else if (blur) n = blurFrame + 1;
        else if (fields) n = (f - 1) / 2 + 1;
        return "Prec." + FourDigits(n);
    }
    if (!FrameLoopActive) return "";
    long s = MotionBlurSubframe % (k + 1);
    if (s != 0) s = k - s + 1;
    const std::string side = FrameCachePassCount % 2 != 0 ? "> " : "< ";
    const std::string end = " / " + FourDigits(DisplayEndFrame);
    if (blur && fields) return side + FourDigits(blurFrame / 2 + 1) + "-" + std::to_string(s) + end;
    if (blur) return FourDigits(blurFrame + 1) + "-" + std::to_string(s) + end;
    if (fields) return side + FourDigits((f - 1) / 2 + 1) + end;
    return FourDigits(f) + " / " + FourDigits(AnimEndFrame);
}

void DrawRenderStatus() {
    if (!StatusVisible()) return;
    const StatusLayout s = LayOutStatus();
    plat::Dc& dc = plat::WindowDC(RenderWindowHandle);
    DrawFieldText(dc, s.rows, s.elapsed, FormatRenderTime(RenderElapsed));
    DrawFieldText(dc, s.rows, s.remaining, RemainingTimeText());
    DrawFieldText(dc, s.rows, s.frames, RenderFrameCounterText());
    DrawProgressCells(dc, s.rows, s.progress);
}

void DrawRenderStatusFrames() {
    if (!StatusVisible()) return;
    const StatusLayout s = LayOutStatus();
    plat::Dc& dc = plat::WindowDC(RenderWindowHandle);
    const plat::Rect c = plat::GetClientRect(RenderWindowHandle);
    DrawLineColor(dc, 0, UiColor(UiHighlightRgb), 0, s.rows.top, c.Width(), s.rows.top);
    FillRectColor(dc, UiColor(UiFaceRgb), 0, s.rows.top + 1, c.Width() - 1, c.Height() - 1);
    for (const Field* f : {&s.elapsed, &s.remaining, &s.frames, &s.progress})
        if (f->shown) DrawSunkenBorder(dc, f->left, s.rows.frameTop, f->right, s.rows.frameBottom);
    ProgressCellsDrawn = 0;
    DrawRenderStatus();
}
