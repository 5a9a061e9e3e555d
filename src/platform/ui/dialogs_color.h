#pragma once
// The colour dialog: 48 basic colours, the caller's 16 custom colours and, opened fully, a
// hue / saturation field, a luminosity bar and fields for hue, saturation, luminosity (0..240)
// and red, green, blue (0..255).
//
// "Add to custom colours" puts the current colour into the custom box chosen last (the first
// one at the start, then the following ones in turn). The custom colours are written back into
// the caller's table whether the dialog ends with OK or Cancel, so the table is kept from one
// opening to the next. Controls by name (CommonDialogControl): "Basic", "Custom" (swatch grids,
// arrow keys move in them), "Define", "Spectrum", "Luminosity", "Hue", "Sat", "Lum", "Red",
// "Green", "Blue", "Add", "OK", "Cancel".
#include <array>
#include <string>

#include "platform/ui/ui_types.h"

namespace plat {

struct ColorDialogSpec {
    WindowId owner = 0;                            // 0: the active window
    std::string title;                             // "" gives "Colour"
    ColorRef initial = 0;                          // the colour chosen at the start
    bool fullOpen = false;                         // the custom-colour part shown at once
    std::array<ColorRef, 16>* customColors = nullptr;  // the caller's table, read and written
};

struct ColorDialogResult {
    bool ok = false;
    ColorRef color = 0;
};

ColorDialogResult RunColorDialog(const ColorDialogSpec& spec);

// Hue, saturation and luminosity on the 0..240 scale of the dialog, and back.
void ColorToHsl(ColorRef color, int& hue, int& sat, int& lum);
ColorRef HslToColor(int hue, int sat, int lum);

}  // namespace plat
