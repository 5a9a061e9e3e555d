// Tool tips: the rest timing, placing and showing the tip, and its painting.
#include "ui/tooltips.h"

#include <algorithm>

#include "platform/gfx/dc.h"
#include "platform/sys/clock.h"
#include "platform/ui/events.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "ui/control_paint.h"
#include "ui/control_paint_hooks.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_primitives.h"

namespace {

// Decides on each poll whether a tool tip should wait, appear or go, and builds and paints the
// small window that shows it. UpdateTooltip drives the Tooltip variables through idle, pending and
// shown, with ShowTip and HideTip making the last two changes. The text is held by a group box
// created in the tip window for each showing and destroyed on hiding. LoadTooltipForm has to run
// before a tip can be seen; without the window the timing still runs but nothing is displayed.
// Times are in milliseconds.
constexpr double kRestTime = 750, kFollowOnWindow = 150, kHeadStart = 600, kDisplayTime = 2500;
constexpr int kCursorGap = 20, kMarginWidth = 8, kMarginHeight = 4;
constexpr std::uint32_t kTipFill = RgbColor(255, 255, 225), kTipInk = RgbColor(0, 0, 0);
constexpr std::uint32_t kCentre = 1;  // text format: centred

double Now() { return static_cast<double>(plat::TickCount()); }

// A handle alone is not enough, since the window may already be gone while TooltipWindow still
// holds its number.
bool FormLoaded() { return TooltipWindow > 0 && plat::WindowExists(TooltipWindow); }

bool TipBearing(int slot) {
    // The range test comes first because the remaining tests index the tables with slot.
    return slot > 0 && slot <= ControlSlotLast && ControlSlotUsed[slot] && !ControlDetailTable[slot].Hidden &&
           !ControlTooltip[slot].empty();
}

// The group box that carries the text; made directly when the group-box kind is not installed.
int CreateTipBox(int width, int height, const std::string& text) {
    if (ControlKindProcs.CreateGroupBox)
        return ControlKindProcs.CreateGroupBox(TooltipWindow, 0, 0, width, height, text, 0, 1);
    const int slot = ClaimControlSlot(TooltipWindow, 0, KindGroupBox);
    if (!slot) return 0;
    ControlLeft[slot] = 0;
    ControlTop[slot] = 0;
    ControlRight[slot] = static_cast<std::int16_t>(width - 1);
    ControlBottom[slot] = static_cast<std::int16_t>(height - 1);
    ControlCaption[slot] = text;
    ControlFlags[slot] = 1;
    ControlDetailTable[slot].Alignment = 0;
    InvalidateControl(TooltipWindow, slot);
    return slot;
}

void ShowTip(int x, int y) {
    // Set before the window test, so the display time runs out normally even without a form.
    // TooltipPending stays set until HideTip.
    TooltipShown = 1;
    TooltipTime = Now();
    if (!FormLoaded()) return;
    const std::string& text = ControlTooltip[TooltipSlot];
    const plat::Size extent = plat::WindowDC(TooltipWindow).TextExtent(text);
    const int w = extent.cx + kMarginWidth, h = extent.cy + kMarginHeight;
    const int screenHeight = plat::GetSystemMetric(plat::Metric::FullScreenClientHeight);
    const int screenWidth = plat::GetSystemMetric(plat::Metric::ScreenWidth);
    // Below the cursor if it fits, otherwise above: with y 750, a tip 17 high and a screen height
    // of 768, 787 is too far down and the tip starts at 730.
    const int top = (y + h + kCursorGap > screenHeight) ? y - kCursorGap : y + kCursorGap;
    // Shifts the tip left so that its right edge stays on the screen.
    const int left = std::min(x, screenWidth - w);
    plat::MoveWindow(TooltipWindow, left, top, w, h);
    TooltipBox = CreateTipBox(w - 2, h - 2, text);
    plat::ShowWindowNoActivate(TooltipWindow);
}

void HideTip() {
    TooltipPending = 0;
    TooltipShown = 0;
    TooltipHideTime = Now();
    // Keeps the same control from showing its tip again at once when the display time has run out.
    TooltipLastSlot = TooltipSlot;
    if (FormLoaded()) plat::ShowWindow(TooltipWindow, false);
    if (TooltipBox) DestroyControl(TooltipBox);
    TooltipBox = 0;
}

}  // namespace

void UpdateTooltip(plat::WindowId window, int slot, int x, int y, int buttons) {
    if (buttons == 0 && KeyMessage == 0 && !ControlPressActive) {
        if (TipBearing(slot)) {
            const double now = Now();
            if (TooltipShown) {
                if (slot != TooltipSlot || now - TooltipTime > kDisplayTime) HideTip();
            } else if (slot != TooltipLastSlot) {
                if (!TooltipPending) {
                    TooltipPending = 1;
                    TooltipSlot = slot;
                    // A rest begun at tick 1000 shows the tip at 1750. Within 150 ms of the last
                    // hiding the start is set back by 600, so a neighbouring control's tip needs
                    // only 150 ms more.
                    TooltipTime = (now - TooltipHideTime < kFollowOnWindow) ? now - kHeadStart : now;
                } else if (TooltipSlot == slot) {
                    if (now - TooltipTime >= kRestTime) ShowTip(x, y);
                } else {
                    // The pointer moved to another control before the tip came up; the next poll
                    // starts a new rest for that one.
                    TooltipPending = 0;
                }
            }
            return;
        }
        // If a tip is still up, HideTip below sets this again, and the next poll away from
        // tip-bearing controls clears it.
        TooltipLastSlot = 0;
    }
    if (TooltipShown)
        HideTip();
    else
        TooltipPending = 0;
}

void DrawTooltipBox(plat::Dc& dc, int slot) {
    const int l = ControlLeft[slot], t = ControlTop[slot], r = ControlRight[slot], b = ControlBottom[slot];
    // The box is two pixels smaller than the window each way, so r + 2 and b + 2 are the window's
    // last column and row: a window 58 wide has r 55 and its frame at 57.
    DrawRectColor(dc, 0, kTipInk, 0, 0, r + 2, b + 2);
    FillRectColor(dc, kTipFill, l + 1, t + 1, r + 1, b + 1);
    if (!ControlCaption[slot].empty())
        DrawTextInRect(dc, l + 1, t + 2, r + 1, b + 1, kTipInk, kTipFill, ControlCaption[slot], kCentre);
}

void frm1_Paint() {
    if (!FormLoaded()) return;
    plat::Dc& dc = plat::WindowDC(TooltipWindow);
    // Registry entries count from 1 and cover the controls of all windows, hence the test for the
    // tip window.
    for (int e = 1; e <= ControlCount; ++e)
        if (ControlRegistry[e][RegistryWindow] == TooltipWindow) DrawTooltipBox(dc, ControlRegistry[e][RegistrySlot]);
}

void LoadTooltipForm() {
    if (FormLoaded()) return;
    plat::WindowParams p;
    p.style = plat::kStyleNoActivate | plat::kStyleTopmost | plat::kStyleNoFocus;
    // A placeholder size; ShowTip moves and sizes the window to its text each time.
    p.rect = {0, 0, 16, 16};
    p.visible = false;
    p.name = "frm1";
    p.background = kTipFill;
    TooltipWindow = plat::CreateWindow(p);
    if (TooltipWindow) plat::Bind(TooltipWindow, plat::EventKind::Paint, [](plat::Event&) { frm1_Paint(); });
}

void UnloadTooltipForm() {
    // The controls go before the window they belong to, and also when the window itself no longer
    // exists.
    if (TooltipWindow) DestroyWindowControls(TooltipWindow);
    if (FormLoaded()) plat::DestroyWindow(TooltipWindow);
    TooltipWindow = 0;
    TooltipPending = 0;
    TooltipShown = 0;
    TooltipBox = 0;
}
