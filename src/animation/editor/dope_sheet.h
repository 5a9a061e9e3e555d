#pragma once
// The animation editor's dope sheet: one row per keyed track of each object in tree order, one
// column per frame from AnimEditorFirstFrame on, drawn into the sheet's off-screen bitmap and
// copied to its frame in one transfer; the frame ruler in the editor's top bar; the panels of
// the editor's window; and the horizontal bar that scrolls the frames.
#include "platform/ui/ui_types.h"

// Draws the ruler and the whole sheet from the editor's state.
void DrawDopeSheet();
// Draws the ruler into the editor window's top bar: the selected range's band, the frame
// numbers and the ticks.
void DrawFrameRange();
// Draws the title part and the ruler's background of the top bar and the splitter, with their
// borders, into the editor's window, and the ruler again over its background.
void DrawAnimEditorPanels(plat::WindowId window);
// The horizontal bar while its thumb is dragged and after a completed scroll: the first shown
// frame follows it and the ruler and sheet are drawn again when it changed.
void d35h51Scroll_HScrolling(int value);
void d35h51Scroll_HScroll(int value);
