#pragma once
// The static controls: labels, group boxes (panels, frames, text blocks), separators and
// pictures; the caption setters and the shortening of captions that do not fit.
#include <cstdint>
#include <string>

#include "platform/gfx/geometry.h"
#include "platform/ui/ui_types.h"

namespace plat { class Dc; }

// Group-box styles (ControlFlags of a group box; the first set bit wins).
enum GroupBoxStyle : int {
    GroupBoxPanel = 1,      // double 3-D border, title inside
    GroupBoxFrame = 2,      // edge through the middle of the first text line, title in a gap
    GroupBoxTextBlock = 4,  // face-coloured block with wrapped text
};

int CreateGroupBox(plat::WindowId window, int x, int y, int width, int height, const std::string& title,
                   int alignment, int style);
void DrawGroupBox(plat::Dc& dc, int slot);
// Two pixels high: an etched line.
int CreateSeparator(plat::WindowId window, int x, int y, int width);
void DrawSeparator(plat::Dc& dc, int slot);
// A picture from the ICONS folder stretched to the rectangle, with an optional mask.
int CreatePicture(plat::WindowId window, int x, int y, int width, int height, const std::string& picture,
                  const std::string& mask);
void DrawPicture(plat::Dc& dc, int slot);
// A label as wide and high as its text (measured with the "&").
int CreateLabel(plat::WindowId window, int x, int y, const std::string& text);
// The same in the dim colours (face background, text in three quarters of the shadow colour).
int CreateDimLabel(plat::WindowId window, int x, int y, const std::string& text);
// New text; the label grows but never shrinks in width, and is painted at once.
void SetLabelText(int slot, const std::string& text);
void DrawLabel(plat::Dc& dc, int slot);
// Caption of any control that is not hidden, repainted with the next paint.
void SetControlCaption(int slot, const std::string& text);
// Shortens a text that is too wide for the control to its first three characters, "..." and
// as many of its last characters as fit (never below 7 characters). FitFieldText also makes it
// the caption of a control that is not hidden; FitFieldTextCopy leaves the control alone.
void FitFieldText(int slot, std::string& text);
std::string FitFieldTextCopy(int slot, std::string& text);

// Size of a text in the font of the window's device context ("&" counted as a character).
plat::Size ControlTextExtent(plat::WindowId window, const std::string& text);

void InstallLabelProcedures();
