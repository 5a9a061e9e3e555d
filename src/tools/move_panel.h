#pragma once
// The panel of the move and view tools at the left edge of the main window: the mode frame with
// its objects and texture-layer faces, the view panel, the rules by which the buttons follow the
// tool state, and the texture-layer list and size that the scale and rotate panels use too.
#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"

// The top of the panel's controls (every builder sets it).
inline int ToolPanelRowY = 0;
// Slots of the frame and the two mode buttons (0 while they do not exist).
inline int ToolPanelFrame = 0;
inline int ObjectsModeButton = 0;
inline int TextureModeButton = 0;
inline std::string ObjectsModeTooltip, ObjectsModeTooltipAnimated;
// The text of entry 0 of the texture-layer list (the material texture's own frame).
inline std::string TextureLayerFirstEntry;
// The six object-axis lock buttons are the ones shown (else the three world ones).
inline std::uint8_t ObjectLockButtonsShown = 0;
// The drop lists of the panel (0 while they do not exist).
inline plat::WindowId DropSelectionCombo = 0;
inline plat::WindowId d2h10Combo = 0;
// The control slot of each command number of the panel's face in use (0: none).
inline std::array<int, 64> MovePanelSlot{};

// Given 1 create, given 0 remove; other values do nothing. BuildMoveToolPanel makes the mode
// frame and then the objects or the texture-layer controls by TextureMode.
void BuildMoveToolPanel(int create);
void BuildMoveToolControls(int create);
void BuildTextureLayerControls(int create);
void BuildViewToolPanel(int create);
// Shows, hides, enables and switches the panel's controls by the tool state.
void UpdateMoveToolButtons();
// Fills a texture-layer list with the material texture and the current object's bitmap layers,
// or leaves it disabled with the first entry when the current object has no texture to edit.
void FillTextureLayerCombo(plat::WindowId list);
// SelectionExists for texture editing; with readSize also the size of the current bitmap
// layer's picture (100 x 100 for the material texture or a picture that cannot be read).
void PrepareTextureLayerEdit(int readSize);
// The group boxes of the coordinates and the centre button, captioned by ObjectAxisEdit, and
// the nine reference buttons enabled unless the axes are edited.
void ShowAxisEditCaptions(bool axisEdit);
