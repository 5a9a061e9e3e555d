#pragma once
// The rows the rain-and-snow and star-field pages are built of, inside the sky page's group box
// (environment/background_page_rules.h keeps the box's edges and the list of a page's controls).
#include <string>
#include <vector>

#include "environment/background_page_rules.h"
#include "platform/ui/ui_types.h"

// Where a page's sliders start: at 9 CW, or further right when the widest of the page's row
// captions would reach it.
int SkySliderLeft(plat::WindowId w, const std::vector<std::string>& captions);
// A value row at y: the caption as a label at 2 CW, a slider from sliderLeft to one CW before
// the field, and a numeric field four characters wide whose right edge lies one CW inside the
// group.
void SkyValueRow(PageControls& page, plat::WindowId w, int y, int sliderLeft, const std::string& caption, int slider,
                 int field, double low, double high, double value, std::string (*format)(double));
// A check button at (x, y), on when `on`; returns its slot.
int SkyCheckButton(PageControls& page, plat::WindowId w, int command, int x, int y, const std::string& caption,
                   bool on);
// A separator across the group less 2 CW, half a line under y.
void SkySeparator(PageControls& page, plat::WindowId w, int y);
// Whether the editor's check button of the command is on.
bool SkyButtonChecked(int command);
