#pragma once
// The font dialog: the system's TrueType families (platform/font), the styles a family offers
// and a size in points within a range, with a sample of the choice.
//
// The face field chooses the family as the user types (the first family starting with the
// text); the list chooses it by mouse or keys. Only an existing family and a size within the
// range are accepted; otherwise a message box says so and the dialog stays. Controls by name
// (CommonDialogControl): "Face", "Families", "Styles", "Size", "Sizes", "OK", "Cancel".
#include <string>

#include "platform/font/font.h"
#include "platform/ui/ui_types.h"

namespace plat {

struct FontDialogSpec {
    WindowId owner = 0;     // 0: the active window
    std::string title;      // "" gives "Font"
    FontDesc font;          // the face, weight and italic chosen at the start
    int pointSize = 12;     // the size chosen at the start
    int minSize = 1;        // the range of sizes that can be chosen, in points
    int maxSize = 999;
};

struct FontDialogResult {
    bool ok = false;
    FontDesc font;          // face, weight, italic; height = the em height in pixels, negative
    int pointSize = 0;
    std::string styleName;  // the style as the family names it ("Bold Oblique")
};

FontDialogResult RunFontDialog(const FontDialogSpec& spec);

}  // namespace plat
