// The rows and the bookkeeping the sky pages share.
#include "environment/sky_page_layout.h"

#include <algorithm>
#include <cmath>

#include "environment/background_editor.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/sliders.h"

int SkyPageGroupTop() { return 7 * CharHeight + CharHeight / 2 + 10; }
int SkyPageGroupRight() { return 28 * CharWidth; }

int SkyPageControls::Keep(int slot) {
    if (slot) slots.push_back(slot);
    return slot;
}

bool SkyPageControls::Remove() {
    if (!built) return false;
    for (int slot : slots)
        if (ValidControlSlot(slot) && ControlSlotUsed[slot]) DestroyControl(slot);
    slots.clear();
    built = false;
    return true;
}

int SkySliderLeft(plat::WindowId w, const std::vector<std::string>& captions) {
    int widest = 0;
    for (const std::string& c : captions) widest = std::max(widest, static_cast<int>(ControlTextExtent(w, c).cx));
    return std::max(9 * CharWidth, 2 * CharWidth + widest + CharWidth / 2);
}

void SkyValueRow(SkyPageControls& page, plat::WindowId w, int y, int sliderLeft, const std::string& caption, int slider,
                 int field, double low, double high, double value, std::string (*format)(double)) {
    const int cw = CharWidth, ch = CharHeight;
    const int fieldRight = SkyPageGroupRight() - cw;
    const int fieldLeft = fieldRight - 5 * cw;
    page.Keep(CreateLabel(w, 2 * cw, y + 2, caption));
    const int s = page.Keep(
        CreateSlider(w, slider, sliderLeft, y, fieldLeft - cw - sliderLeft, ch + 4, low, high, value, 0.01, 1));
    if (s) SetSliderValue(s, value);
    page.Keep(CreateEditField(w, field, 0, 0, 4, 4, fieldLeft, 0, y, "", format(value), KindNumericField, 1));
}

int SkyCheckButton(SkyPageControls& page, plat::WindowId w, int command, int x, int y, const std::string& caption,
                   bool on) {
    return page.Keep(CreateButton(w, command, x, y, 0, CharHeight + 2, caption,
                                  ButtonCheckBox | (on ? ButtonCreatedOn : 0), 0, "", ""));
}

void SkySeparator(SkyPageControls& page, plat::WindowId w, int y) {
    page.Keep(CreateSeparator(w, 2 * CharWidth, y + CharHeight / 4, SkyPageGroupRight() - 3 * CharWidth));
}

bool SkyButtonChecked(int command) {
    const int s = BackgroundEditorSlot(command);
    return s && ControlValue[s] != 0;
}

std::string WholeNumberText(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }
