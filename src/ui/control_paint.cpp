// Painting of the drawn controls and their life cycle.
#include "ui/control_paint.h"

#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/window.h"
#include "ui/control_paint_hooks.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_primitives.h"
#include "ui/ui_palette.h"

namespace {

// These have to equal ButtonImage and ButtonPageTab in ui/buttons.h, which is not included here.
constexpr int kFlagImage = 2, kFlagPageTab = 0x20;

// Calls the painter that the control's own code has put into the table. A kind whose entry is
// still null is skipped. Buttons get state 1, and DrawButton works out the pressed or on look.
void PaintControl(plat::Dc& dc, int slot, int kind) {
    const ControlKindProcedures& p = ControlKindProcs;
    switch (kind) {
    case KindSpinField: if (p.DrawSpinField) p.DrawSpinField(dc, slot); break;
    case KindNumericField:
    case KindTextField: if (p.DrawEditField) p.DrawEditField(dc, slot); break;
    case KindSlider: if (p.DrawSlider) p.DrawSlider(dc, slot); break;
    case KindGroupBox: if (p.DrawGroupBox) p.DrawGroupBox(dc, slot); break;
    case KindSeparator: if (p.DrawSeparator) p.DrawSeparator(dc, slot); break;
    case KindLabel: if (p.DrawLabel) p.DrawLabel(dc, slot); break;
    case KindPicture: if (p.DrawPicture) p.DrawPicture(dc, slot); break;
    case KindColorMapBar: if (p.DrawColorMapBar) p.DrawColorMapBar(dc, slot); break;
    case KindButton: if (p.DrawButton) p.DrawButton(dc, slot, 1); break;
    case KindDial: if (p.DrawDial) p.DrawDial(dc, slot); break;
    default: break;
    }
}

void InvalidateArea(plat::WindowId window, int left, int top, int right, int bottom) {
    if (window <= 0 || !plat::WindowExists(window)) return;
    const plat::Rect r{left, top, right, bottom};
    plat::InvalidateRect(window, &r, true);
}

// Frees the pictures of an image button or a picture and forgets their handles.
void FreeControlBitmaps(int slot, int kind) {
    // Whether the handles belong to the slot depends on its kind and, for buttons, on its flags,
    // so this has to run before the slot is given to another control. Setting them to 0 keeps a
    // second call from deleting them again.
    if (kind == KindPicture || (kind == KindButton && (ControlFlags[slot] & kFlagImage))) {
        for (auto& h : ControlBitmaps[slot]) {
            if (h != 0) plat::DeleteObject(static_cast<plat::GdiHandle>(h));
            h = 0;
        }
    } else {
        // Handles of another kind's earlier control in this slot are never freed twice.
        ControlBitmaps[slot] = {0, 0};
    }
}

}  // namespace

plat::Dc* ControlDc(plat::WindowId window) {
    if (window <= 0 || !plat::WindowExists(window)) return nullptr;
    return &plat::WindowDC(window);
}

// Paints the window's controls in registry order, whose entries count from 1. The selected tab is
// remembered and joined to its page after the loop, so that no control painted later covers the
// join.
void DrawControls(plat::WindowId window) {
    if (ControlCount == 0) return;
    plat::Dc* dc = ControlDc(window);
    if (!dc) return;
    int selectedTab = 0;
    for (int e = 1; e <= ControlCount; ++e) {
        const auto& entry = ControlRegistry[e];
        if (entry[RegistryWindow] != window) continue;
        const int slot = entry[RegistrySlot];
        const int kind = entry[RegistryKind];
        if (ControlDetailTable[slot].Hidden) continue;  // hidden controls are not drawn
        PaintControl(*dc, slot, kind);
        if (kind == KindButton && (ControlFlags[slot] & kFlagPageTab) && ControlValue[slot] != 0) selectedTab = slot;
    }
    if (selectedTab) {
        const int l = ControlLeft[selectedTab], r = ControlRight[selectedTab], b = ControlBottom[selectedTab];
        const std::uint32_t face = UiColor(UiFaceRgb);
        // Paints face colour over the two rows below the tab, which opens it towards the page. The
        // line leaves out its end point, so it reaches column r.
        DrawLineColor(*dc, 0, face, l + 2, b + 1, r + 1, b + 1);
        DrawLineColor(*dc, 0, face, l + 2, b + 2, r + 1, b + 2);
        dc->SetPixel(l + 1, b + 1, UiColor(UiHighlightRgb));
    }
    // The loop has painted the controls in their normal look, so the hover look has to be put back
    // last.
    if (HoverShown) HighlightHoveredControl(window, 0, 0, 0);
}

void InvalidateControl(plat::WindowId window, int slot) {
    if (!ValidControlSlot(slot)) return;
    // The control's right and bottom pixels belong to it, while the invalidated rectangle excludes
    // its own, hence the + 1.
    InvalidateArea(window, ControlLeft[slot], ControlTop[slot], ControlRight[slot] + 1, ControlBottom[slot] + 1);
}

void InvalidateCheckBox(plat::WindowId window, int slot) {
    if (!ValidControlSlot(slot)) return;
    // Covers exactly the inside that DrawCheckMark fills, leaving out frame and caption. With a
    // height of 15 it runs from L + 3 up to, not including, L + 13, and the fill ends at L + 12.
    InvalidateArea(window, ControlLeft[slot] + 3, ControlTop[slot] + 3,
                   ControlLeft[slot] + ControlBottom[slot] - ControlTop[slot] - 2, ControlBottom[slot] - 2);
}

plat::WindowId ControlWindow(int slot) {
    const int entry = ValidControlSlot(slot) ? ControlRegistryEntry(slot) : 0;
    return entry ? ControlRegistry[entry][RegistryWindow] : -1;
}

namespace {

// Repaints a control of a registered slot in its window.
void RepaintControl(int slot) {
    const plat::WindowId w = ControlWindow(slot);
    if (w != -1) InvalidateControl(w, slot);
}

// A hidden control is neither drawn nor enabled; a shown one is both.
void SetControlShown(int slot, bool shown) {
    if (!ValidControlSlot(slot)) return;
    // The earlier enabled state is not kept: a control that was disabled before it was hidden
    // comes back enabled.
    ControlEnabled[slot] = shown ? 1 : 0;
    ControlDetailTable[slot].Hidden = shown ? 0 : 1;
    RepaintControl(slot);
}

}  // namespace

void EnableControl(int slot, bool enabled) {
    if (!ValidControlSlot(slot)) return;
    ControlEnabled[slot] = enabled ? 1 : 0;
    RepaintControl(slot);
}

void HideControl(int slot) { SetControlShown(slot, false); }

void ShowControl(int slot) { SetControlShown(slot, true); }

void ShowControlIfChanged(int slot, bool show) {
    if (slot <= 0 || !ValidControlSlot(slot)) return;
    const bool hidden = ControlDetailTable[static_cast<std::size_t>(slot)].Hidden != 0;
    // Equal values mean a change is due, such as show = true on a hidden control. A visible
    // control that is disabled is left alone, whereas ShowControl would enable it.
    if (show == hidden) SetControlShown(slot, show);
}

void EnableControlIfChanged(int slot, bool enabled) {
    if (slot <= 0 || !ValidControlSlot(slot) || (ControlEnabled[static_cast<std::size_t>(slot)] != 0) == enabled) return;
    EnableControl(slot, enabled);
}

void SetControlColors(int slot, std::uint32_t backColor, std::int32_t textColor, bool repaint) {
    if (!ValidControlSlot(slot)) return;
    ControlDetailTable[slot].BackColor = backColor;
    ControlDetailTable[slot].TextColor = textColor;
    if (repaint) RepaintControl(slot);
}

// Window and kind are read from the registry before the slot is released. The repaint at the end
// uses the saved window, since RepaintControl would look for a registry entry of this slot.
void DestroyControl(int slot) {
    if (!ValidControlSlot(slot)) return;
    const int entry = ControlRegistryEntry(slot);
    if (!entry) return;
    const plat::WindowId window = ControlRegistry[entry][RegistryWindow];
    FreeControlBitmaps(slot, ControlRegistry[entry][RegistryKind]);
    // Otherwise DrawControls would go on highlighting a control that is gone.
    if (HoverShown && HoverSlot == slot) HoverShown = 0;
    ReleaseControlSlot(slot);
    InvalidateControl(window, slot);
}

// Removes the window's controls in one pass, closing the gaps in the registry as it goes. kept
// never passes e, so no unread entry is overwritten. If entries 1 to 3 belong to windows A, B and
// A, destroying A moves B to entry 1 and leaves a count of 1.
void DestroyWindowControls(plat::WindowId window) {
    int kept = 0;
    const int count = ControlCount;
    for (int e = 1; e <= count; ++e) {
        const auto entry = ControlRegistry[e];
        if (entry[RegistryWindow] != window) {
            ControlRegistry[++kept] = entry;
            continue;
        }
        const int slot = entry[RegistrySlot];
        if (HoverShown && HoverSlot == slot) HoverShown = 0;
        FreeControlBitmaps(slot, entry[RegistryKind]);
        // The slot is marked free directly because this loop rebuilds the registry itself.
        ControlSlotUsed[slot] = 0;
        InvalidateControl(window, slot);
    }
    ControlCount = kept;
}
