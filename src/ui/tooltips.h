#pragma once
// Tool tips of the drawn controls: after the pointer rests on a control that carries a tool-tip
// text, a small window without border shows the text next to the cursor.
#include <cstdint>

#include "platform/ui/ui_types.h"

namespace plat { class Dc; }

inline std::uint8_t TooltipPending = 0;   // waiting for a tip; loops poll without waiting meanwhile
inline std::uint8_t TooltipShown = 0;
inline std::int32_t TooltipSlot = 0;      // the control whose tip is pending or shown
inline double TooltipTime = 0;            // tick from which the rest counts, or when the tip appeared
inline double TooltipHideTime = -1e9;     // tick at which the last tip was hidden
inline std::int32_t TooltipLastSlot = 0;  // no new tip for it until the cursor is on no tip-bearing control
inline std::int32_t TooltipBox = 0;       // slot of the group box holding the shown text
// The tool-tip form: a hidden window that shows without taking the activation; 0 while not loaded.
inline plat::WindowId TooltipWindow = 0;

// Runs on every poll: slot is the control under the cursor (0 = none), x and y the cursor in
// screen coordinates, buttons the mouse buttons held.
void UpdateTooltip(plat::WindowId window, int slot, int x, int y, int buttons);
// The paint event of the tool-tip form: draws its controls with DrawTooltipBox.
void frm1_Paint();
void DrawTooltipBox(plat::Dc& dc, int slot);

// Loads the tool-tip form hidden (start-up) and unloads it (shutdown).
void LoadTooltipForm();
void UnloadTooltipForm();
