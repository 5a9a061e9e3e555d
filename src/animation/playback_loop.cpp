// The play loop of the bottom tool bar: frames shown one after another in the active viewport
// at the animation's rate, until the end or a key or mouse press.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "animation/animation_settings.h"
#include "animation/animation_state.h"
#include "animation/frame_navigation.h"
#include "animation/playback_state.h"
#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/viewport_layout.h"
#include "platform/sys/clock.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "render/playback.h"
#include "render/render_window.h"
#include "tools/tool_state.h"
#include "ui/dialog_loop.h"
#include "ui/draw_pointer.h"
#include "ui/mouse_state.h"
#include "viewport/viewport_redraw.h"

namespace {

// The frames a play command runs over, its mode and the direction of back and forth.
struct PlayRun {
    int first = 1;
    int last = 1;
    bool wholeLength = true;
    int mode = 0;
    int direction = 1;
};

// The frame step of one turn: forward, a jump back to the first frame, or back and forth.
int NextDelta(PlayRun& p) {
    const int f = CurrentFrame;
    if (p.last <= p.first) return p.first - f;
    if (p.mode != 2) return f < p.first || f >= p.last ? p.first - f : 1;
    if (f < p.first || f > p.last) {
        if (!p.wholeLength) return p.first - f;
        p.direction = f > p.last ? -1 : 1;
    }
    if (f >= p.last) p.direction = -1;
    if (f <= p.first) p.direction = 1;
    return p.direction;
}

bool KeyMessageSeen() {
    switch (KeyMessage) {
        case 256:
        case 257:
        case 258:
        case 260:
        case 261:
            return true;
        default:
            return false;
    }
}

// After the loop: every viewport but the played one is drawn afresh with the tool's panel.
void FinishPlaying(int v) {
    AnimPlaying = 0;
    InteractiveRedraw = 0;
    SetAllViewportsDirty(true);
    if (static_cast<std::size_t>(v) < ViewportDirty.size()) ViewportDirty[v] = false;
    RefreshToolPanel();
    RedrawAllViewports();
    plat::ReleaseCapture();
    MouseCaptured = 0;
}

}  // namespace

void PlayFrames(int command) {
    const std::int64_t period = std::lround(1000.0 / AnimationFrameRate());
    SetMousePointer(5);
    const plat::WindowId w = ActiveViewportWindow;
    const int v = w ? ViewportIndexOfWindow(w) : 0;
    if (v == 0 || plat::IsMinimized(w)) {
        SetMousePointer(0);
        return;
    }
    PlayRun p;
    p.wholeLength = command != 1109;
    p.first = p.wholeLength ? 1 : std::clamp(AnimStartFrame, 1, 9999);
    p.last = std::clamp(p.wholeLength ? int{AnimFrameCount} : AnimEndFrame, 1, 9999);
    p.mode = PlaybackLoopMode;
    plat::SetCapture(MainClientWindow);
    MouseCaptured = 255;
    AnimPlaying = 1;
    InteractiveRedraw = 255;
    KeyMessage = 0;
    const unsigned presses = plat::LastMousePress().count;
    bool stop = false;
    while (!stop) {
        const std::int64_t start = plat::TickCount();
        const int delta = NextDelta(p);
        plat::DoEvents();
        if (PlaybackPlaying) AdvancePlaybackFrame();
        if (KeyMessageSeen() || plat::MouseButtons() != 0 || plat::LastMousePress().count != presses) stop = true;
        if (MenuCommandWaiting && p.wholeLength && p.mode != 2) stop = true;
        ShowFrameByDelta(delta, v, w);
        if (p.mode == 0 && CurrentFrame >= p.last) stop = true;
        const std::int64_t left = period - (plat::TickCount() - start);
        if (left > 0) plat::Sleep(left);
    }
    KeyMessage = 0;
    FinishPlaying(v);
    SetMousePointer(0);
}
