#pragma once
// Stand-in: the 3-D text dialog's preview frame; lacks the dialog and its drawing of the glyph
// outlines, so repainting it does nothing yet.

// Redraws the text preview from TextObjectString.
void FontRenderFrame_Paint();
