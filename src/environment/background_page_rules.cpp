// The shared rules of the background editor's pages.
#include "environment/background_page_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/custom_colour_dialog.h"
#include "desk/dialog_windows.h"
#include "materials/material_editor_state.h"
#include "model/scene_objects.h"
#include "platform/gfx/color.h"
#include "platform/ui/controls_list.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dials.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/sliders.h"
#include "ui/vector_angles.h"

namespace {

constexpr int BackgroundTrackMask = 8;

// Prints with `decimals` places, then keeps the first `width` characters, so the right end is what
// gets lost: 12.5 with 2 decimals and width 4 becomes "12.50" and then "12.5".
std::string Fixed(double x, int decimals, std::size_t width) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, x);
    std::string s = text;
    if (s == "-0" || s.rfind("-0.", 0) == 0) {
        // No "-0.00" for a value that rounds to zero.
        const bool zero = s.find_first_not_of("-0.") == std::string::npos;
        // -0.004 prints as "-0.00" and becomes "0.00", while -0.25 has other digits and keeps its
        // sign.
        if (zero) s.erase(0, 1);
    }
    return s.size() > width ? s.substr(0, width) : s;
}

// The comparison is exact, so an unchanged value costs no key. False means either that nothing
// differed or that a keyed value found no key room; in both cases *s.value is untouched.
bool Store(const SliderFieldValue& s, double v) {
    if (v == *s.value) return false;
    if (s.keyed) return ChangeBackgroundKeyed([&] { *s.value = v; });
    *s.value = v;
    return true;
}

}  // namespace

bool ChangeBackgroundKeyed(const std::function<void()>& store) {
    EnsureKeyRoomForObject(BackgroundObject, BackgroundTrackMask);
    // Tested before store() runs, so a background value cannot change without its key.
    if (!KeyCapacityOk) return false;
    store();
    // Recorded after store(), when the new value is already in place.
    SetKeyAtCurrentFrame(BackgroundObject, BackgroundTrackMask, true);
    return true;
}

std::string TwoDecimalsText(double x) { return Fixed(x, 2, 4); }
std::string OneDecimalText(double x) { return Fixed(x, 1, 6); }
std::string ThreeDecimalsText(double x) { return Fixed(x, 3, 5); }

bool SliderMoved(const SliderFieldValue& s, double v) {
    if (!Store(s, v)) return false;
    // Reached only after a store; an unchanged or refused move leaves the knob and the field as
    // they are. Unlike FieldTyped, v is taken without clamping.
    if (s.sliderSlot) SetSliderValue(s.sliderSlot, *s.value);
    if (s.fieldSlot) SetFieldText(s.fieldSlot, s.format(*s.value));
    return true;
}

bool FieldTyped(const SliderFieldValue& s, double v) {
    const bool stored = Store(s, std::clamp(v, s.low, s.high));
    if (stored && s.sliderSlot) SetSliderValue(s.sliderSlot, *s.value);
    // Rewritten even when nothing was stored, so the typed text never outlives the real value: 1.7
    // in a 0..1 field is stored as 1 and shown as "1.00", and a change refused for key room brings
    // the old value back.
    if (s.fieldSlot) SetFieldText(s.fieldSlot, s.format(*s.value));
    return stored;
}

bool AngleChanged(double& value, double typed, int dialSlot, int fieldSlot, int partHit) {
    // Wrapped before the comparison, so typing 190 while the value is -170 counts as no change and
    // records no key.
    const double a = WrapAngleDegrees(typed);
    bool stored = false;
    if (a != value) {
        stored = ChangeBackgroundKeyed([&] { value = a; });
        if (stored && dialSlot) SetDialText(dialSlot, OneDecimalText(value));
    }
    // After a store a equals value, so `a != value` here means the change found no key room and
    // the field must return to the old angle.
    if (fieldSlot && (stored || a != value || partHit == 3)) SetFieldText(fieldSlot, OneDecimalText(value));
    return stored;
}

bool ComboClickRefused(plat::WindowId list, int storedEntry) {
    if (!EditorPreviewRender) return false;
    // The list already shows the clicked entry when the event arrives, so it is set back to the
    // stored one.
    if (list) plat::SetListIndex(list, storedEntry);
    return true;
}

// With CharHeight 16 this is 112 + 8 + 10 = 130. BuildSkyPanel computes the same top for its group
// box, so the two must change together.
int SkyPageGroupTop() { return 7 * CharHeight + CharHeight / 2 + 10; }
int SkyPageGroupRight() { return 28 * CharWidth; }

// Halves round away from zero: 2.5 gives "3" and -2.5 gives "-3".
std::string WholeNumberText(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }

int CreateRightAlignedDimLabel(plat::WindowId w, int y, const std::string& text) {
    const int slot = CreateDimLabel(w, 2 * CharWidth, y, text);
    if (!slot) return 0;
    // The label is first made at a provisional left edge, because its width is known only once it
    // exists; then it is shifted to end at the right edge.
    const int width = ControlRight[slot] - ControlLeft[slot];
    const int right = SkyPageGroupRight() - CharWidth - 1;
    SetControlRect(slot, right - width, ControlTop[slot], right, ControlBottom[slot]);
    return slot;
}

SliderFieldRowSlots CreateSliderFieldRow(plat::WindowId w, int y, const std::string& caption, int slider, int field,
                                         double low, double high, double value, double step, std::uint32_t style,
                                         const std::string& text, int maxLength, int sliderLeft) {
    const int cw = CharWidth, ch = CharHeight;
    const int fieldRight = SkyPageGroupRight() - cw;
    // One character more than maxLength is reserved. With CharWidth 8 and maxLength 4 the field
    // runs from 176 to 216, and a slider at the default left of 72 gets 176 - 8 - 72 = 96 pixels.
    const int fieldLeft = fieldRight - (maxLength + 1) * cw;
    const int left = sliderLeft ? sliderLeft : 9 * cw;
    SliderFieldRowSlots row;
    row.label = CreateLabel(w, 2 * cw, y + 2, caption);
    row.slider = CreateSlider(w, slider, left, y, fieldLeft - cw - left, ch + 2, low, high, value, step, style);
    if (row.slider) SetSliderValue(row.slider, value);
    row.field =
        CreateEditField(w, field, 0, 0, maxLength, maxLength, fieldLeft, 0, y, "", text, KindNumericField, 1);
    return row;
}

plat::ColorRef ColourOfComponents(double r, double g, double b) {
    // Clamped first, so components outside 0..1 still give a valid byte; 0.5 gives floor(128.0) =
    // 128.
    const auto byte = [](double c) { return static_cast<int>(std::floor(std::clamp(c, 0.0, 1.0) * 255 + 0.5)); };
    return plat::Rgb(byte(r), byte(g), byte(b));
}

bool ChooseBackgroundColourKeyed(int swatchSlot, double& r, double& g, double& b) {
    EnsureKeyRoomForObject(BackgroundObject, BackgroundTrackMask);
    if (!KeyCapacityOk) return false;
    plat::ColorRef chosen = 0;
    // A dialog that returns false leaves the three components as they were and records no key.
    if (!ChooseColourKeepingCustoms(DialogWindowHandle, ColourOfComponents(r, g, b), chosen)) return false;
    // The components come back in steps of 1/255: a 0.5 shown as 128 is stored as 128/255, about
    // 0.502, even if the same colour is confirmed.
    r = plat::RedOf(chosen) / 255.0;
    g = plat::GreenOf(chosen) / 255.0;
    b = plat::BlueOf(chosen) / 255.0;
    if (swatchSlot) SetControlColors(swatchSlot, chosen, 0, true);
    SetKeyAtCurrentFrame(BackgroundObject, BackgroundTrackMask, true);
    return true;
}

void PageControls::DestroyAll() {
    for (int slot : slots_)
        if (ValidControlSlot(slot) && ControlSlotUsed[slot]) DestroyControl(slot);
    slots_.clear();
}
