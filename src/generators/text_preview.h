#pragma once
// The 3-D text dialog's preview frame. Stand-in: FontRenderFrame_Paint lacks the dialog and
// its drawing of the glyph outlines, so repainting it does nothing yet.

#include <string>

// Redraws the text preview from TextObjectString.
void FontRenderFrame_Paint();
// The text typed so far into a text field of the dialog that owns Win_4: in the 3-D text dialog
// it becomes TextObjectString and the preview is drawn again; other dialogs are left alone.
void FollowTypedText(const std::string& text);
