#pragma once
// The layout shared by the sky pages that stand inside the sky page's group box: the group's
// edges, the controls a page made (so that its removal takes exactly those), and the rows the
// pages are built of.
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

// The sky page's group box in the editor's client area: its top and its right edge.
int SkyPageGroupTop();
int SkyPageGroupRight();

// The controls one build of a page made.
struct SkyPageControls {
    std::vector<int> slots;
    bool built = false;
    // Keeps a new control's slot and returns it.
    int Keep(int slot);
    // Destroys every kept control that still stands; false when the page was not built.
    bool Remove();
};

// Where a page's sliders start: at 9 CW, or further right when the widest of the page's row
// captions would reach it.
int SkySliderLeft(plat::WindowId w, const std::vector<std::string>& captions);
// A value row at y: the caption as a label at 2 CW, a slider from sliderLeft to one CW before
// the field, and a numeric field four characters wide whose right edge lies one CW inside the
// group.
void SkyValueRow(SkyPageControls& page, plat::WindowId w, int y, int sliderLeft, const std::string& caption, int slider,
                 int field, double low, double high, double value, std::string (*format)(double));
// A check button at (x, y), on when `on`; returns its slot.
int SkyCheckButton(SkyPageControls& page, plat::WindowId w, int command, int x, int y, const std::string& caption,
                   bool on);
// A separator across the group less 2 CW, half a line under y.
void SkySeparator(SkyPageControls& page, plat::WindowId w, int y);
// Whether the editor's check button of the command is on.
bool SkyButtonChecked(int command);
// A whole number as text.
std::string WholeNumberText(double v);
