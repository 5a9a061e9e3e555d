#pragma once
// The 3-D text dialog's preview frame: the text's outlines over a grid, drawn from
// TextObjectString in the chosen font, and the point count beside the steps slider.
#include <string>

#include "platform/ui/ui_types.h"

// The frame control of the open 3-D text dialog (0 while it is closed), and the slot of the
// label that shows the point count with its caption.
inline plat::WindowId FontRenderFrame = 0;
inline int TextPointLabel = 0;
inline std::string TextPointCaption;

// Draws the preview: the viewport background, a 20-pixel grid through the centre, and the
// outlines of the text read afresh into the glyph tables (with the font at an em height of 250
// pixels). Then refreshes the point count. Nothing happens while the frame does not exist.
void FontRenderFrame_Paint();
// The count label: its caption up to the first ":", a blank, and the outline points times the
// rings of the extrusion (front, back and one per bevel).
void ShowTextPointCount();
// The text typed so far into a text field of the dialog that owns Win_4: in the 3-D text dialog
// it becomes TextObjectString and the preview is drawn again; other dialogs are left alone.
void FollowTypedText(const std::string& text);
