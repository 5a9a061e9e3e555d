#pragma once
// The animation editor, the particle-system editor and the bottom tool bar's frame commands.
// Stand-in: the editors record their call (model/call_record.h); they lack the editors and
// playback.
#include <cstdint>

#include "platform/ui/ui_types.h"

// The key sheet must be drawn again (the tree frame's rows changed).
inline std::uint8_t DopeSheetChanged = 0;
// Anchor row of the editor's Shift ranges in its object column; 0 = none.
inline int AnimAnchorRow = 0;

void RunAnimationEditor();
void RunParticleSystemEditor();
// The bottom bar's buttons 1100..1119, the frame field 1150 and the mode buttons 1195, 1196.
// The steps (1100, 1102..1105, 1107, 1150) move the frame within 1..9999, bring the running tool
// to it and record their own undo step; 1195 goes to frame 0 remembering the frame it left, 1196
// goes back to it; both leave the undo step to the tool.
// Stand-in part: the key steps (1101, 1106), playback and the forced tracks (1108..1119) record
// their call (model/call_record.h); the frame is brought about through the EvaluateAnimation
// stand-in.
void RunFrameCommand(int id);
// Sets range, page and tick step of the bottom bar's frame slider for AnimFrameCount and shows
// CurrentFrame on it.
void UpdateFrameSlider();
// Redraws the animation editor's key sheet after the tree frame scrolled or its rows changed.
void DrawDopeSheet();
// The animation editor's panels and borders in its window, a press in its window outside its
// frames (button: 1 left), and an item of its pop-up menu. Stand-in: each records its call.
void DrawAnimEditorPanels(plat::WindowId window);
void HandleAnimEditorClick(int button);
void HandleAnimEditorPopup(int id);
// The pointer shape over a dialog window outside its controls (client point x, y): the sizing
// arrows (4) over the animation editor's time line, panel 2; otherwise the arrow (0).
int AnimEditorPointerShape(plat::WindowId window, int x, int y);
// A click on tree row `row` of the editor's object column; the rows the selection rectangle
// marked (ObjectMark) become the editor's chosen objects. Stand-in: each records its call.
void SelectAnimObjectRow(int row);
void SelectAnimObjectsFromScene();
