// Creating buttons, their pictures, option groups, check boxes and the keyboard flash.
#include "ui/buttons.h"

#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/sys/clock.h"
#include "platform/ui/screen.h"
#include "ui/control_paint.h"
#include "ui/control_paint_hooks.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_bitmap.h"
#include "ui/labels.h"

namespace {

// The caption without its first "&".
std::string WithoutFirstAmpersand(const std::string& text) {
    std::string s = text;
    const auto pos = s.find('&');
    if (pos != std::string::npos) s.erase(pos, 1);
    return s;
}

// Overwrites both handles without releasing them, so the slot must hold no bitmaps on entry;
// SetButtonImages deletes the old ones first. An empty mask leaves the second handle 0.
void LoadButtonImages(int slot, const std::string& image, const std::string& mask) {
    ControlBitmaps[slot] = {0, 0};
    ControlBitmaps[slot][0] = LoadIconBitmap(image);
    if (!mask.empty()) ControlBitmaps[slot][1] = LoadIconBitmap(mask);
}

bool IsOptionButtonOf(int entry, plat::WindowId window) {
    const auto& e = ControlRegistry[entry];
    return e[RegistryWindow] == window && e[RegistryKind] == KindButton &&
           (ControlFlags[e[RegistrySlot]] & ButtonOption);
}

}  // namespace

// Repeating the call is harmless, as it only stores the same pointers again.
void InstallButtonProcedures() {
    auto& p = ControlKindProcs;
    p.DrawButton = &DrawButton;
    p.DrawImageButton = &DrawImageButton;
    // The table passes repaint as a bool while the functions test bit 0 of an int, so these
    // entries convert true to 1.
    p.SetOptionButton = [](int slot, bool repaint) { SetOptionButton(slot, repaint ? 1 : 0); };
    p.ToggleButton = [](int slot, bool repaint) { ToggleButton(slot, repaint ? 1 : 0); };
    p.FlashButton = &FlashButton;
}

namespace {
const bool kButtonsInstalled = (InstallButtonProcedures(), true);
}

int CreateButton(plat::WindowId window, int command, int x, int y, int width, int height,
                 const std::string& caption, int flags, int group, const std::string& image,
                 const std::string& mask) {
    // The order of static initialisation between source files is not fixed; installing again here
    // fills the table before the button exists.
    InstallButtonProcedures();
    const int slot = ClaimControlSlot(window, command, KindButton);
    if (slot == 0) return 0;
    ControlDetailRecord& d = ControlDetailTable[slot];
    d.BackColor = 0xFFFFFFFFu;
    d.TextColor = -1;
    ControlCaption[slot] = caption;
    // Right and bottom are inclusive: x = 10 with width 80 ends at 89.
    SetControlRect(slot, x, y, x + width - 1, y + height - 1);
    const bool ownLook = flags & (ButtonCaptionColors | ButtonPageTab | ButtonImage);
    const bool sizedByCaption = flags & (ButtonText | ButtonCheckBox | ButtonOption);
    // These kinds take their right edge from the caption, not from width. With x = 10, height 13
    // and a caption 50 wide, a text button ends at 60 and a check box at 10 + 50 + 16 = 76.
    if (!ownLook && sizedByCaption) {
        const std::string text = WithoutFirstAmpersand(caption);
        int right = x + (text.empty() ? 0 : ControlTextExtent(window, text).cx);
        if (!(flags & ButtonText)) right += height + 3;  // the square mark and a gap
        ControlRight[slot] = static_cast<std::int16_t>(right);
    }
    // Only the low 16 bits are stored, so a higher flag can act only within this function.
    ControlFlags[slot] = static_cast<std::int16_t>(flags & 0xFFFF);
    d.OptionGroup = static_cast<std::int16_t>(group);
    ControlValue[slot] = (flags & ButtonCreatedOn) ? 1 : 0;
    ControlBitmaps[slot] = {0, 0};
    if (flags & ButtonImage) LoadButtonImages(slot, image, mask);
    InvalidateControl(window, slot);
    return slot;
}

void SetButtonImages(int slot, const std::string& image, const std::string& mask) {
    if (!ValidControlSlot(slot)) return;
    for (auto& h : ControlBitmaps[slot]) {
        if (h != 0) plat::DeleteObject(static_cast<plat::GdiHandle>(h));
        h = 0;
    }
    LoadButtonImages(slot, image, mask);
    InvalidateControl(ControlWindow(slot), slot);
}

// Finds the lowest group number that no option button of the window uses: with groups 1, 2 and 4
// taken it returns 3. Each hit raises g and restarts the walk, since an earlier entry may hold the
// new number.
int NextOptionGroup(plat::WindowId window) {
    int g = 1;
    for (int e = 1; e <= ControlCount; ++e) {
        if (IsOptionButtonOf(e, window) && ControlDetailTable[ControlRegistry[e][RegistrySlot]].OptionGroup == g) {
            ++g;
            e = 0;  // walk again from the first entry
        }
    }
    return g;
}

// Turns off the group's button that was on, then turns this one on. The search stops at the first
// match, so it relies on at most one other button of the group being on.
void SetOptionButton(int slot, int repaint) {
    if (!ValidControlSlot(slot)) return;
    const plat::WindowId window = ControlWindow(slot);
    const int group = ControlDetailTable[slot].OptionGroup;
    for (int e = 1; e <= ControlCount; ++e) {
        const int other = ControlRegistry[e][RegistrySlot];
        if (other == slot || !IsOptionButtonOf(e, window)) continue;
        if (ControlDetailTable[other].OptionGroup != group || ControlValue[other] != 1) continue;
        ControlValue[other] = 0;
        InvalidateControl(window, other);
        break;
    }
    ControlValue[slot] = 1;
    if (repaint & 1) {
        if (HoverShown) HighlightHoveredControl(window, 0, 0, 0);
        InvalidateControl(window, slot);
    }
}

void ToggleButton(int slot, int repaint) {
    if (!ValidControlSlot(slot)) return;
    ControlValue[slot] = ControlValue[slot] == 0 ? 1 : 0;
    if (repaint & 1) InvalidateCheckBox(ControlWindow(slot), slot);
}

// Stores the value as given and leaves the other buttons of an option group alone, unlike
// SetOptionButton.
void SetButtonState(int slot, int value, int repaint) {
    if (!ValidControlSlot(slot)) return;
    ControlValue[slot] = static_cast<std::int16_t>(value);
    if (repaint & 1) InvalidateCheckBox(ControlWindow(slot), slot);
}

// Blocks the calling thread for 110 ms between the two looks, and does not itself change the
// button's stored value.
void FlashButton(int slot) {
    if (!ValidControlSlot(slot)) return;
    plat::Dc* dc = ControlDc(ControlWindow(slot));
    if (!dc) return;
    DrawButton(*dc, slot, 0);
    // Show the pressed look now: no loop pumps while we wait.
    plat::ScreenBitmap();
    if (plat::Host* host = plat::GetHost()) host->Present();
    plat::Sleep(110);
    DrawButton(*dc, slot, 1);
}
