#pragma once
// The animation editor and the particle-system editor. (The bottom tool bar's frame commands are
// in animation/frame_navigation.h.)
// Stand-in: the editors record their call (model/call_record.h); they lack the editors.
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
// A press in the animation editor's window outside its frames (button: 1 left), and an item of
// its pop-up menu. Stand-in: each records its call.
void HandleAnimEditorClick(int button);
void HandleAnimEditorPopup(int id);
// The pointer shape over a dialog window outside its controls (client point x, y): the sizing
// arrows (4) over the animation editor's time line, panel 2; otherwise the arrow (0).
int AnimEditorPointerShape(plat::WindowId window, int x, int y);
// A click on tree row `row` of the editor's object column; the rows the selection rectangle
// marked (ObjectMark) become the editor's chosen objects. Stand-in: each records its call.
void SelectAnimObjectRow(int row);
void SelectAnimObjectsFromScene();
