#pragma once
// Buttons drawn by the program itself: push and default buttons, check boxes, option buttons in
// numbered groups, page tabs, image buttons with their masks, colour swatches, colour-map
// buttons, text buttons and buttons in the window-caption colours; one creator for all of them,
// the switch routines of option groups and check boxes, the keyboard flash and the painters.
#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"

namespace plat { class Dc; }

// Flags of buttons (ControlFlags).
enum ButtonFlag : int {
    ButtonImage = 2,          // picture from ControlBitmaps; caption right of a square picture area
    ButtonOption = 4,         // option button: one of its group in the window is on
    ButtonDefault = 8,        // chosen by Enter; extra outline
    ButtonCreatedOn = 0x10,   // ControlValue starts at 1
    ButtonPageTab = 0x20,     // page tab (always with ButtonOption)
    ButtonCheckBox = 0x40,    // a click toggles ControlValue
    ButtonCaptionColors = 0x80,
    ButtonText = 0x100,       // looks like a label, underlined while hovered
    ButtonLabelBoxCaption = 0x400,  // check box / option caption in the field caption-box colours
    ButtonColorSwatch = 0x800,      // shows its BackColor
    ButtonColorMap = 0x1000,        // shows the ramp of its ColorMap
};

// Creates a button and returns its slot. Check boxes, option buttons and text buttons take
// their width from the caption (width is then not used). image and mask are file names in the
// ICONS folder (image buttons only); a missing file leaves that picture out.
int CreateButton(plat::WindowId window, int command, int x, int y, int width, int height,
                 const std::string& caption, int flags, int group, const std::string& image,
                 const std::string& mask);
// Replaces the picture and mask of an image button and repaints it.
void SetButtonImages(int slot, const std::string& image, const std::string& mask);
// The smallest group number that no option button of the window uses.
int NextOptionGroup(plat::WindowId window);
// repaint: bit 0 set = repaint now.
void SetOptionButton(int slot, int repaint);
void ToggleButton(int slot, int repaint);  // 0 -> 1, anything else -> 0
void SetButtonState(int slot, int value, int repaint);
// Draws the button pressed for 110 ms, then normal (a button chosen from the keyboard).
void FlashButton(int slot);

// state: 0 drawn pressed (down), 1 drawn normal (up).
void DrawButton(plat::Dc& dc, int slot, int state);
void DrawImageButton(int slot, plat::Dc& dc, int state, bool pressed, bool hovered);
void DrawCheckMark(plat::Dc& dc, int slot, int state, int left, int top, int right, int bottom);
void DrawOptionCircle(plat::Dc& dc, int slot, int state, int left, int top, int right, int bottom);
void DrawColorSwatch(plat::Dc& dc, int slot, int pressed, int left, int top, int right, int bottom);
void DrawColorMapRange(plat::Dc& dc, int slot, int ignored, int left, int top, int right, int bottom);

// Makes the painters and switch routines of buttons known to the painting and input code
// (the creator does it too).
void InstallButtonProcedures();
