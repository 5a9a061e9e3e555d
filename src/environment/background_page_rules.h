#pragma once
// The rules every page of the background editor follows: keyed changes of the background's
// animated values, sliders with numeric fields, angles with a dial and a spin field, the
// display formats of values, and the drop-down lists that refuse a change while the preview
// renders.
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/ui/ui_types.h"

// Makes room for a key of the background's data track, then stores the value with `store` and
// records the key at the current frame. False, with nothing stored, when there is no room.
bool ChangeBackgroundKeyed(const std::function<void()>& store);

// Display formats: fixed point with 2 decimals in at most 4 characters, 1 decimal in at most 6
// and 3 decimals in at most 5, without leading blanks.
std::string TwoDecimalsText(double x);
std::string OneDecimalText(double x);
std::string ThreeDecimalsText(double x);

// A value edited by a slider and a numeric field.
struct SliderFieldValue {
    double* value = nullptr;
    double low = 0, high = 1;
    int sliderSlot = 0, fieldSlot = 0;
    bool keyed = true;
    std::string (*format)(double) = TwoDecimalsText;
};
// The slider moved to v: stored when it differs (keyed when the value is), the knob and the
// field show it. True when stored.
bool SliderMoved(const SliderFieldValue& s, double v);
// The field typed v: clamped to the range, stored when it differs (the slider follows); the
// field always shows the stored value. True when stored.
bool FieldTyped(const SliderFieldValue& s, double v);

// An angle turned on the dial or typed into the spin field: brought into -180..180, stored as a
// keyed change when it differs, the dial shows it; the field shows the stored value with one
// decimal (when unchanged only after typing into the value box, partHit 3). True when stored.
bool AngleChanged(double& value, double typed, int dialSlot, int fieldSlot, int partHit);

// The sky page's group box in the editor's client area: its top and its right edge.
int SkyPageGroupTop();
int SkyPageGroupRight();
// A whole number as text.
std::string WholeNumberText(double v);
// A dim label at y whose right edge stands one character inside the sky page's right edge;
// returns its slot (0 when it could not be made).
int CreateRightAlignedDimLabel(plat::WindowId w, int y, const std::string& text);

// The row of a slider and its numeric field at y: the caption at the left, the slider from
// sliderLeft (0: 9 characters) to one character before the field, the field (maxLength
// characters) ending one character inside the sky page's right edge. style as CreateSlider's
// (0 whole numbers).
struct SliderFieldRowSlots {
    int label = 0, slider = 0, field = 0;
};
SliderFieldRowSlots CreateSliderFieldRow(plat::WindowId w, int y, const std::string& caption, int slider, int field,
                                         double low, double high, double value, double step, std::uint32_t style,
                                         const std::string& text, int maxLength, int sliderLeft = 0);

// The swatch colour of three 0..1 components (each x 255, rounded half up).
plat::ColorRef ColourOfComponents(double r, double g, double b);
// A colour swatch of a keyed background colour: makes key room (without it no dialog opens), asks
// the colour dialog, stores the chosen colour, repaints the swatch and records the key. True when
// a colour was stored.
bool ChooseBackgroundColourKeyed(int swatchSlot, double& r, double& g, double& b);

// The controls a page made, destroyed together when the page goes.
class PageControls {
public:
    int Keep(int slot) {
        slots_.push_back(slot);
        return slot;
    }
    void DestroyAll();
    // A new build starts its own list (the window may have dropped the old controls already).
    void Forget() { slots_.clear(); }

private:
    std::vector<int> slots_;
};

// While a preview renders a drop-down list's click puts its entry back and is refused (true).
bool ComboClickRefused(plat::WindowId list, int storedEntry);
