// The bottom tool bar: the animation editor button, the frame slider, the navigation buttons
// with the frame field, the playback buttons and the key option buttons, in four framed groups.
#include <algorithm>
#include <cmath>
#include <string>

#include "animation/animation_commands.h"
#include "animation/animation_settings.h"
#include "animation/animation_state.h"
#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/tool_bars.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "shell/tool_bar_building.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/language_text.h"

namespace {

constexpr int kFirstRowButton = 1100;  // rows 1..20 are buttons 1100..1119

// Where the bar's parts go for the main window's client size now.
struct BottomLayout {
    int itemHeight = 0;   // h
    int sliderWidth = 0;  // sw
    int buttonTop = 0;    // bt
    int fieldTop = 0;     // ft
    std::array<plat::Rect, 4> frames{};
};

BottomLayout ComputeLayout() {
    const plat::Rect client = plat::GetClientRect(MainWindow);
    // Here cw and ch are the size of the client area, while CW and CH are the size of a character.
    const int cw = client.Width();
    const int ch = client.Height();
    const int CW = CharWidth;
    const int CH = CharHeight;
    const int L = ToolPanelWidth;
    BottomLayout b;
    // Tall enough for the 22 pixel buttons or for the field, whichever needs more: a character
    // height of 16 gives 24, and 20 gives 26.
    b.itemHeight = CH + 4 > 22 ? CH + 6 : 24;
    // The slider takes all spare width and never falls below 100. With a tool panel of 100,
    // characters 8 wide and a client width of 1000, it gets 100 + (1000 - 743) = 357. The last
    // frame then ends at 991, one character and one pixel before the right edge. In a narrower
    // window the groups run past that edge.
    b.sliderWidth = 100 + std::max(0, cw - (L + 9 * CW + 571));
    const int c = ch - BottomBarHeight + 2;
    // The lower of the two kinds of control is centred against the higher. With CH 16 the field
    // moves down by (18 - 16) / 2 = 1; with CH 24 the buttons move down by (24 - 18) / 2 = 3.
    if (CH + 4 < 22) {
        b.buttonTop = c + 4;
        b.fieldTop = (18 - CH) / 2 + c + 4;
    } else {
        b.fieldTop = c + 4;
        b.buttonTop = (CH - 18) / 2 + c + 4;
    }
    const int d = std::min(b.buttonTop, b.fieldTop) - 1;
    auto frame = [&](int left, int right) { return plat::Rect{left, d, right, d + b.itemHeight - 1}; };
    // Each later frame is placed from the right edge of the one before, so a wider slider pushes
    // all of them to the right by the same amount.
    b.frames[0] = frame(L + 26, L + b.sliderWidth + 25);
    const int r0 = b.frames[0].right;
    b.frames[1] = frame(r0 + CW + 1, r0 + CW + 5 * CW + 184);
    const int r1 = b.frames[1].right;
    b.frames[2] = frame(r1 + CW + 1, r1 + CW + 74);
    const int r2 = b.frames[2].right;
    b.frames[3] = frame(r2 + CW + 1, r2 + CW + 187);
    return b;
}

// Left edge of row 1..20 relative to its frame's left edge + 1.
int RowX(const BottomLayout& b, int row) {
    const int CW = CharWidth;
    // From row 5 on, the buttons jump over the frame field, which starts at offset 88. With
    // characters 8 wide, row 4 is at 66 and row 5 at 88 + 46 = 134.
    if (row <= 8) return b.frames[1].left + 1 + (row - 1) * 22 + (row >= 5 ? 5 * CW + 6 : 0);
    if (row <= 10) return b.frames[2].left + 1 + (row - 9) * 22;
    // Rows 11 and 12 are only 14 wide and follow two full buttons, so they stand at 44 and 58.
    if (row <= 12) return b.frames[2].left + 1 + 44 + (row - 11) * 14;
    // Row 13 is a plain button and is set apart by 9 pixels from the options: row 14 is at 31.
    return b.frames[3].left + 1 + (row - 13) * 22 + (row >= 14 ? 9 : 0);
}

int CreateBarButton(int n, int x, int y, int width, int flags, int group, bool on, const std::string& tooltip) {
    // The picture names come from the command number less 1000: 1100 uses B100.BMP and DB100.BMP,
    // and 1011 uses B11.BMP and DB11.BMP.
    const std::string number = std::to_string(n - 1000);
    const int slot = CreateButton(MainWindow, n, x, y, width, 22, "", flags | (on ? ButtonCreatedOn : 0), group,
                                  "B" + number + ".BMP", "DB" + number + ".BMP");
    ToolButtonControl[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(slot);
    if (slot > 0) ControlTooltip[static_cast<std::size_t>(slot)] = tooltip;
    return slot;
}

// Whether the key option button of row 14..20 starts pressed.
bool KeyOptionOn(int row) {
    // The bits do not follow the order of the buttons: row 15 tests 4 and row 16 tests 2. Rows 19
    // and 20 read variables of their own, and row 20 is the default case.
    switch (row) {
        case 14: return (ForceTracks & 1) != 0;
        case 15: return (ForceTracks & 4) != 0;
        case 16: return (ForceTracks & 2) != 0;
        case 17: return (ForceTracks & 32) != 0;
        case 18: return (ForceTracks & 8) != 0;
        case 19: return (ForceTrackChildren & 1) != 0;
        default: return (ForceTrackTree & 1) != 0;
    }
}

void CreateBottomBar(const BottomLayout& b) {
    ReadLanguageSection(26, 1, 21);
    const int option = ButtonImage | ButtonOption;
    AnimEditorButtonControl = CreateBarButton(1011, ToolPanelWidth + 2, b.buttonTop, 22, ButtonImage, 0, false,
                                              LanguageLine[1]);

    plat::ControlSpec spec;
    spec.parent = MainWindow;
    spec.rect = {b.frames[0].left + 1, b.frames[0].top + 1, b.frames[0].left + 1 + b.sliderWidth - 2,
                 b.frames[0].top + 1 + b.itemHeight - 3};
    spec.name = "NaviFrameSlider";
    NaviFrameSlider = plat::CreateSlider(spec);
    // The slider spans at least 100 frames, even when the animation is shorter.
    plat::SetSliderRange(NaviFrameSlider, 1, std::max<int>(AnimFrameCount, 100));
    plat::Bind(NaviFrameSlider, plat::EventKind::Scroll, [](plat::Event&) { NaviFrameSlider_Scroll(); });

    for (int row = 1; row <= 8; ++row)
        CreateBarButton(kFirstRowButton + row - 1, RowX(b, row), b.buttonTop, 22, ButtonImage, 0, false,
                        LanguageLine[static_cast<std::size_t>(row + 1)]);
    FrameFieldControl = CreateEditField(MainWindow, FrameFieldId, 0, 0, 5, 5, b.frames[1].left + 1 + 88, 0,
                                        b.fieldTop, "", std::to_string(CurrentFrame), KindNumericField, 1);
    for (int row = 9; row <= 10; ++row)
        CreateBarButton(kFirstRowButton + row - 1, RowX(b, row), b.buttonTop, 22, option, NextOptionGroup(MainWindow),
                        false, LanguageLine[static_cast<std::size_t>(row + 1)]);
    // Rows 11 and 12 share one option group because the loop modes exclude each other: mode 1
    // presses row 11 and mode 2 row 12. The other option buttons ask for a new group each, which
    // keeps them independent.
    const int loopGroup = NextOptionGroup(MainWindow);
    for (int row = 11; row <= 12; ++row)
        CreateBarButton(kFirstRowButton + row - 1, RowX(b, row), b.buttonTop, 14, option, loopGroup,
                        PlaybackLoopMode == row - 10, LanguageLine[static_cast<std::size_t>(row + 1)]);
    CreateBarButton(kFirstRowButton + 12, RowX(b, 13), b.buttonTop, 22, ButtonImage, 0, false, LanguageLine[14]);
    for (int row = 14; row <= 20; ++row)
        CreateBarButton(kFirstRowButton + row - 1, RowX(b, row), b.buttonTop, 22, option, NextOptionGroup(MainWindow),
                        KeyOptionOn(row), LanguageLine[static_cast<std::size_t>(row + 1)]);
    UpdateFrameSlider();
}

// Moves a drawn control with every box it keeps by dx, dy.
void MoveControlBy(int slot, int dx, int dy) {
    // Buttons that were not created have no valid slot and are passed over, so callers need not
    // check.
    if (slot <= 0 || !ValidControlSlot(slot) || !ControlSlotUsed[static_cast<std::size_t>(slot)]) return;
    const std::size_t s = static_cast<std::size_t>(slot);
    const plat::WindowId window = ControlWindow(slot);
    // The control is invalidated here at its old place and again at the end at its new one, so
    // that both areas are repainted.
    InvalidateControl(window, slot);
    ControlLeft[s] = static_cast<std::int16_t>(ControlLeft[s] + dx);
    ControlRight[s] = static_cast<std::int16_t>(ControlRight[s] + dx);
    ControlTop[s] = static_cast<std::int16_t>(ControlTop[s] + dy);
    ControlBottom[s] = static_cast<std::int16_t>(ControlBottom[s] + dy);
    ControlCaptionLeft[s] = static_cast<std::int16_t>(ControlCaptionLeft[s] + dx);
    ControlCaptionRight[s] = static_cast<std::int16_t>(ControlCaptionRight[s] + dx);
    ControlValueLeft[s] = static_cast<std::int16_t>(ControlValueLeft[s] + dx);
    ControlValueRight[s] = static_cast<std::int16_t>(ControlValueRight[s] + dx);
    // The spinner's left and right edges and the arrows' top and bottom edges are stored apart
    // from the control's box and must move with it.
    ControlDetailRecord& d = ControlDetailTable[s];
    d.SpinnerLeft += dx;
    d.SpinnerRight += dx;
    d.UpArrowTop += dy;
    d.UpArrowBottom += dy;
    d.DownArrowTop += dy;
    d.DownArrowBottom += dy;
    InvalidateControl(window, slot);
}

void MoveBottomBar(const BottomLayout& b) {
    // The shift is measured against the stored frames, which must therefore still describe where
    // the controls stand now. Frame 1 gives dx because frame 0 keeps its left edge and only grows
    // with the slider.
    const int dx = b.frames[1].left - BottomBarFrames[1].left;
    const int dy = b.frames[0].top - BottomBarFrames[0].top;
    // The editor button stands left of the slider, so it moves only up or down.
    MoveControlBy(AnimEditorButtonControl, 0, dy);
    if (NaviFrameSlider)
        plat::MoveWindow(NaviFrameSlider, b.frames[0].left + 1, b.frames[0].top + 1, b.sliderWidth - 2,
                         b.itemHeight - 3);
    for (int n = kFirstRowButton; n <= kFirstRowButton + 19; ++n)
        MoveControlBy(ToolButtonControl[static_cast<std::size_t>(n)], dx, dy);
    MoveControlBy(FrameFieldControl, dx, dy);
}

void DestroyBottomBar() {
    auto destroy = [](int& slot) {
        if (slot > 0) DestroyControl(slot);
        slot = 0;
    };
    destroy(AnimEditorButtonControl);
    // The editor button's slot is kept in two places, and both must be cleared, or a later move
    // could reach a slot that is used by another control.
    ToolButtonControl[1011] = 0;
    if (NaviFrameSlider) plat::DestroyWindow(NaviFrameSlider);
    NaviFrameSlider = 0;
    for (int n = kFirstRowButton; n <= kFirstRowButton + 19; ++n) {
        // The table holds 16-bit values, which the int reference of destroy cannot bind to, so a
        // copy is passed and the entry is cleared separately.
        int slot = ToolButtonControl[static_cast<std::size_t>(n)];
        destroy(slot);
        ToolButtonControl[static_cast<std::size_t>(n)] = 0;
    }
    destroy(FrameFieldControl);
}

}  // namespace

void LayoutBottomToolBar(int kind) {
    if (!MainWindow) return;
    // Kind 0 removes the bar, 1 creates it and 2 moves it to fit the window. Removal leaves the
    // stored frames as they were.
    if (kind == 0) {
        DestroyBottomBar();
        return;
    }
    const BottomLayout b = ComputeLayout();
    if (kind == 1)
        CreateBottomBar(b);
    else if (kind == 2)
        MoveBottomBar(b);
    // Stored only after the move, because MoveBottomBar needs the previous frames to work out the
    // shift.
    BottomBarFrames = b.frames;
}
