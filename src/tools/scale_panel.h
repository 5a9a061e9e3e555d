#pragma once
// The scale tool's panel at the left edge of the main window: the mode frame with its objects
// and texture-layer buttons, the controls for objects (level, children or keys, centre kind,
// axes with their locks, centre, size and factors) and the rules by which they follow the
// tool's state. (The mode frame's globals ToolPanelFrame, ObjectsModeButton, TextureModeButton,
// ToolPanelRowY and ObjectLockButtonsShown are in tools/move_panel.h.)
#include <array>

// The x of the panel's image buttons (CharWidth / 2 + CharWidth; the scale panel sets it).
inline int ToolPanelButtonX = 0;
// The control slot of each command number of the scale panel (0: none).
inline std::array<int, 100> ScalePanelSlot{};
// The centre-kind indicator shown in object axes (each object about its own centre). It has a
// command of its own that nothing acts on.
inline constexpr int CentreKindIndicator = 90;

// Given 1 builds the mode frame and the controls of the variant in use, given 0 removes them.
void BuildScaleToolPanel(int create);
// Given 1 creates, given 0 destroys the controls for objects.
void LayoutScaleToolButtons(int create);
// Recomputes the selection box and brings visibility, enabled and pressed states and places of
// the controls for objects up to date.
void UpdateScaleToolButtons();
// Shows the lock buttons of the axes in use (object axes 40..46, world axes 50..54).
void ShowScaleLockButtons();
