// The rows the rain-and-snow and star-field pages share.
#include "environment/sky_page_layout.h"

#include <algorithm>

#include "environment/background_editor.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/labels.h"

// With CharWidth 8, a widest caption of 70 gives max(72, 16 + 70 + 4) = 90, while one of 50 stays
// at the minimum of 72. Without captions the minimum applies too.
int SkySliderLeft(plat::WindowId w, const std::vector<std::string>& captions) {
    int widest = 0;
    for (const std::string& c : captions) widest = std::max(widest, static_cast<int>(ControlTextExtent(w, c).cx));
    return std::max(9 * CharWidth, 2 * CharWidth + widest + CharWidth / 2);
}

void SkyValueRow(PageControls& page, plat::WindowId w, int y, int sliderLeft, const std::string& caption, int slider,
                 int field, double low, double high, double value, std::string (*format)(double)) {
    // Step 0.01 and four characters are fixed for these rows, so the format has to keep its text
    // that short.
    const SliderFieldRowSlots row =
        CreateSliderFieldRow(w, y, caption, slider, field, low, high, value, 0.01, 1, format(value), 4, sliderLeft);
    page.Keep(row.label);
    page.Keep(row.slider);
    page.Keep(row.field);
}

int SkyCheckButton(PageControls& page, plat::WindowId w, int command, int x, int y, const std::string& caption,
                   bool on) {
    return page.Keep(CreateButton(w, command, x, y, 0, CharHeight + 2, caption,
                                  ButtonCheckBox | (on ? ButtonCreatedOn : 0), 0, "", ""));
}

void SkySeparator(PageControls& page, plat::WindowId w, int y) {
    // Starting at 2 characters with this width, the line ends one character before the group's
    // right edge.
    page.Keep(CreateSeparator(w, 2 * CharWidth, y + CharHeight / 4, SkyPageGroupRight() - 3 * CharWidth));
}

bool SkyButtonChecked(int command) {
    // Slot 0 means the button does not exist at the moment, which counts as off.
    const int s = BackgroundEditorSlot(command);
    return s && ControlValue[s] != 0;
}
