// The hover highlight of dials, image buttons and text buttons, and the pointer over controls.
#include <cstdint>

#include "platform/gfx/dc.h"
#include "ui/control_paint.h"
#include "ui/control_paint_hooks.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_pointer.h"
#include "ui/draw_primitives.h"
#include "ui/ui_hooks.h"
#include "ui/ui_palette.h"

namespace {

// A slot can carry several of these ControlFlags bits at once. PaintHover tests the image bit
// before the text button bit, so a button with both is painted as an image.
constexpr int kFlagImage = 2, kFlagOption = 4, kFlagCaptionColors = 0x80, kFlagTextButton = 0x100;

// A dial always qualifies, a button only with one of three flag bits, and an option button that is
// switched on does not. Flags 6 (image and option) with value 1 pass the first test because bit 2
// is set, then fail the second.
bool Hoverable(int slot, int kind) {
    if (kind == KindDial) return true;
    if (kind != KindButton) return false;
    const int flags = ControlFlags[slot];
    if (!(flags & (kFlagImage | kFlagCaptionColors | kFlagTextButton))) return false;
    return !((flags & kFlagOption) && ControlValue[slot] != 0);
}

std::uint32_t Rgb(const UiRgb& c) { return UiColor(c); }

// Draws (on) or removes (off) the highlight of a slot in its window.
void PaintHover(plat::WindowId window, int slot, bool on) {
    const int kind = ControlKind[slot];
    const int flags = ControlFlags[slot];
    const ControlDetailRecord& d = ControlDetailTable[slot];
    const int l = ControlLeft[slot], t = ControlTop[slot], r = ControlRight[slot], b = ControlBottom[slot];
    if (plat::Dc* dcp = ControlDc(window)) {
        plat::Dc& dc = *dcp;
        // The highlight replaces the raised border on the same ring of pixels, so removing it
        // needs only that border again and no repaint of the face.
        if (kind == KindDial) {
            if (on)
                DrawRectColor(dc, 0, Rgb(UiFaceRgb), l + 1, t + 1, r - 1, b - 1);
            else
                DrawRaisedBorder(dc, l + 1, t + 1, r - 1, b - 1);
        } else if (flags & kFlagImage) {
            if (ControlKindProcs.DrawImageButton)
                ControlKindProcs.DrawImageButton(slot, dc, ControlValue[slot] != 0 ? 0 : 1, false, on);
        } else if (flags & kFlagTextButton) {
            std::uint32_t colour;
            if (on)
                colour = d.TextColor == -1 ? Rgb(UiButtonTextRgb) : static_cast<std::uint32_t>(d.TextColor);
            else
                colour = d.BackColor == 0xFFFFFFFFu ? Rgb(UiFaceRgb) : d.BackColor;
            // The line runs to r + 1 because the end pixel of a line is not drawn. Removal draws
            // over the same row in the button's background colour.
            DrawLineColor(dc, 0, colour, l, b, r + 1, b);
        }
    }
}

}  // namespace

// At most one highlight exists at a time, recorded in HoverSlot and HoverWindow. When the pointer
// goes from one control straight to another, this call removes the old highlight and only the next
// call can draw the new one.
void HighlightHoveredControl(plat::WindowId window, int slot, int kind, int buttons) {
    if (!HoverShown) {
        if (slot != 0 && !PressedDrawn && !ControlPressActive && ControlEnabled[slot] && Hoverable(slot, kind)) {
            HoverSlot = slot;
            HoverWindow = window;
            PaintHover(window, slot, true);
            HoverShown = 1;
        }
        return;
    }
    if (slot == HoverSlot && window == HoverWindow && (ButtonHeldOutside || buttons == 0) && !ControlPressActive)
        return;
    // The control may have been released since it was highlighted, so its slot is checked before
    // anything is painted; the record is cleared either way.
    if (HoverSlot > 0 && HoverSlot <= ControlSlotLast && ControlSlotUsed[HoverSlot])
        PaintHover(HoverWindow, HoverSlot, false);
    HoverShown = 0;
}

void UpdateControlPointer(plat::WindowId window) {
    if ((UiHooks.AnimationPlaying && UiHooks.AnimationPlaying()) || ControlPressActive) return;
    std::int16_t x = 0, y = 0;
    CursorInWindow(window, x, y);
    int shape = -1;
    // Registry entries count from 1, and the first control that yields a shape ends the search.
    for (int e = 1; e <= ControlCount && shape < 0; ++e) {
        const auto& entry = ControlRegistry[e];
        const int s = entry[RegistrySlot];
        const int k = entry[RegistryKind];
        if (entry[RegistryWindow] != window || !ControlEnabled[s]) continue;
        const bool valueBox = (k == KindSpinField && !ControlValueText[s].empty()) || k == KindNumericField ||
                              k == KindTextField;
        if (valueBox && x >= ControlValueLeft[s] && x <= ControlValueRight[s] && y >= ControlTop[s] + 1 &&
            y <= ControlBottom[s] - 1)
            shape = 1;
        else if (k == KindSlider) {
            const int knob = ControlDetailTable[s].KnobX;
            if (x >= knob && x <= knob + SliderKnobWidth - 1 && y >= ControlTop[s] && y <= ControlBottom[s])
                shape = 4;
        }
    }
    if (shape < 0) shape = UiHooks.DialogAreaPointer ? UiHooks.DialogAreaPointer(window, x, y) : 0;
    // SetMousePointer stores the shape only once it has given it to the windows, so a change it
    // could not apply is tried again on the next call.
    if (shape != MousePointerShape) SetMousePointer(shape);
}
