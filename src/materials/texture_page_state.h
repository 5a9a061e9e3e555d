#pragma once
// What the texture page and its pattern block share while the page exists: the slots of their
// drawn controls by command number, the two drop-down lists, the page's layout and the small
// routines through which both show values and mark changes.
#include <array>
#include <cstddef>
#include <string>

#include "platform/ui/ui_types.h"

// Builds of the page since start (for the editor's checks of a rebuild).
inline long long TexturePageBuildCount = 0;

// The pattern list and the bump-source list of the texture page (0 while the page is not built).
inline plat::WindowId d13h121Combo = 0;
inline plat::WindowId d13h191Combo = 0;

// Slots of the page's drawn controls by command number (0: not built).
struct TexturePageSlotTable {
    std::array<int, 400> byCommand{};
    int& operator[](int command) { return byCommand[static_cast<std::size_t>(command)]; }
};
inline TexturePageSlotTable TexturePageSlots;

// The page's left edge x0 and the right edge of its group box, in pixels.
int TexturePageLeft();
int TexturePageGroupRight();
// Row pitch of the page.
int TexturePageRowPitch();

// The control of the command exists now.
bool TexturePageHas(int command);
// Remembers the slot of a control the page or its block made; returns it.
int TexturePageRemember(int command, int slot);
// Shows a text in the field of the command, or a value in its slider, when it exists.
void TexturePageShowText(int command, const std::string& text);
void TexturePageMoveSlider(int command, double value);
// A check box, option or swatch state shown, when it exists.
void TexturePageShowState(int command, int state);
// The state a click left in a check box of the page (0 when it does not exist).
int TexturePageClickedState(int command);

// Numbers as the page shows them (trimmed).
std::string TextureOneDecimal(double v);
std::string TextureTwoDecimals(double v);

// The edited object; marks the scene changed and asks for the preview when `preview` holds.
int TextureEdited();
void TextureMarkChanged(bool preview);

// Rebuilds the whole page: destroyed, built and refreshed.
void RebuildTexturePage();
