#pragma once
// The rotate tool's panel at the left edge of the main window: the mode frame with its objects
// and texture-layer buttons, the controls for objects (level, children or keys, centre kind,
// axes with the drag choices, centre, angles, the key angle and the align button), the controls
// for a texture layer, and the rules by which they follow the frame, the selection and the
// tool's options. (The mode frame's globals ToolPanelFrame, ObjectsModeButton and
// TextureModeButton are in tools/move_panel.h.)
#include <array>

#include "platform/ui/ui_types.h"

// The control slot of each command number of the rotate panel (0: none).
inline std::array<int, 100> RotatePanelSlot{};
// The texture-layer list of the texture face (0 while it does not exist).
inline plat::WindowId d6h10Combo = 0;

// Given 1 builds the mode frame and the controls of the variant in use, given 0 removes them.
void BuildRotateToolPanel(int build);
// Given 1 creates, given 0 removes the controls for objects, or for a texture layer.
void BuildRotateObjectControls(int build);
void BuildRotateTextureControls(int build);
// Brings visibility, enabled and pressed states, pictures and places of the controls up to
// date, forcing the options the state does not allow; at an animation frame it looks up the
// current object's rotation key there (RotationKeyIndex).
void UpdateRotateToolButtons();
