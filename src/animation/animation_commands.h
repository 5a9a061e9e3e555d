#pragma once
// The animation editor and the particle-system editor. (The bottom tool bar's frame commands are
// in animation/frame_navigation.h.)
// The particle-system editor is animation/particles/particle_editor.cpp, the animation editor
// animation/editor/anim_editor_window.cpp.
#include <cstdint>

#include "animation/editor/dope_sheet.h"  // DrawDopeSheet, DrawAnimEditorPanels
#include "animation/frame_navigation.h"

#include "platform/ui/ui_types.h"

// The key sheet must be drawn again (the tree frame's rows changed).
inline std::uint8_t DopeSheetChanged = 0;
// Anchor row of the editor's Shift ranges in its object column; 0 = none.
inline int AnimAnchorRow = 0;

void RunAnimationEditor();
void RunParticleSystemEditor();
// A press in the animation editor's window outside its frames (button: 1 left): on the splitter
// it drags it, on the ruler it selects a frame (animation/editor/sheet_mouse.cpp); and an item of
// the editor's pop-up menu (animation/editor/key_operations.cpp).
void HandleAnimEditorClick(int button);
void HandleAnimEditorPopup(int id);
// The pointer shape over a dialog window outside its controls (client point x, y): the sizing
// arrows (4) over the animation editor's time line, panel 2; otherwise the arrow (0).
int AnimEditorPointerShape(plat::WindowId window, int x, int y);
// A click on tree row `row` of the editor's object column (alone: the row's object with its
// subtree; Ctrl toggles it; Shift the rows from the anchor row); the rows the selection
// rectangle marked (ObjectMark, by row) become the editor's chosen objects, added with Ctrl
// (animation/editor/anim_editor_selection.cpp).
void SelectAnimObjectRow(int row);
void SelectAnimObjectsFromScene();
