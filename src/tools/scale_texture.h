#pragma once
// The scale tool's texture-layer face: scaling the current object's procedural texture
// (TextureScale) or one of its bitmap layers (ScaleX, ScaleY) instead of the objects, by typed
// values and by dragging in a plane viewport. Both scales stay within 0.01..9999.99.
// SwitchScaleToObjects, which leaves the face, is in tools/scale_tool.h.
#include <cstdint>

#include "platform/ui/ui_types.h"

// The drag's constraint on a bitmap layer: 0 ScaleX only, 1 ScaleY only, 3 both by one factor.
inline std::int16_t TextureScaleLock = 3;
// The TextureLayerIndex the controls were built for (0 the procedural texture's single field,
// a bitmap layer's two fields with the lock buttons and "1:1").
inline std::int16_t TextureScalePanelLayer = 0;
// The face's layer list (0 while it does not exist).
inline plat::WindowId d7h10Combo = 0;

// Given 1 creates, given 0 removes the texture-layer controls of the panel.
void LayoutTextureScaleButtons(int create);
// The click of the layer list: another layer becomes the edited one.
void d7h10Combo_Click();
// Command 2 of the objects face: the texture-layer face in place of the objects controls.
void SwitchScaleToTexture();
// A command of the panel while the texture-layer face is in use (31, 34, 40, 41, 43, 61).
void RunScaleTextureCommand(int id);
// The face after outside changes, and on the loop's first turn: the layer kept within the
// current object's layers, the controls rebuilt when the kind of layer changed, list, size and
// fields brought up to date.
void RefreshScaleTexturePanel();
// One mouse step of a drag: the scales grow or shrink by the dominant mouse step measured
// against the picture's size (100 x 100 for the procedural texture).
void DragTextureScale();
// The scale fields ("1.00" with nothing selected), and field 31's enabled state.
void ShowTextureScale();
void EnableTextureScaleField();
// TextureLayerIndex within 0..the current object's bitmap layers; 0 when the current object
// cannot have its texture edited.
void ClampTextureLayerIndex();
