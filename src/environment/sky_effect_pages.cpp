// The atmosphere, fog and rainbow pages of the sky editor: their layout inside the sky page's
// group box and their removal.
#include "environment/sky_effect_pages.h"

#include <algorithm>
#include <string>

#include "desk/dialog_windows.h"
#include "desk/tool_bars.h"
#include "environment/background_editor.h"
#include "environment/background_page_rules.h"
#include "environment/sky_effect_rows.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/window.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/standard_texts.h"

using namespace sky_effects;

namespace {

constexpr int FogAnimList = 158;
constexpr int HeightButtonSize = 20;

// Filled through Keep while a page is built, so that removal takes down exactly those controls.
// The fog page's drop-down list is not in it, because it is held as a window in ComboFogAnim and
// needs its own removal.
PageControls PageSlots;
// Also the key for the table lookups: Check, Swatch and ValueRow search the rows of this page, so
// it has to be set before the first control is made.
int BuiltPage = -1;
// The captions of section 36 by line number, as the builder has read them.
std::string Line[67];

int Keep(int slot) { return PageSlots.Keep(slot); }

// The sky page's group box (the type panel's layout).

void ReadLines(int first, int last) {
    // Each call takes the next line of the open language text, so the ranges must follow one
    // another without a gap: the fog page reads 36 to 41, 42 to 46, 47 to 54, then 55 to 59. A
    // skipped or repeated range would shift every later caption.
    for (int i = first; i <= last; ++i) Line[i] = LanguageLineText(ReadLanguageLine());
}

// A check button of the table at (x, y); returns its slot.
int Check(plat::WindowId w, int command, int x, int y) {
    const SwitchRow* r = SwitchRowOf(BuiltPage, command);
    // A command without a row on the built page still gets a button, unchecked and without a
    // caption.
    const bool on = r && *r->value;
    return Keep(CreateButton(w, command, x, y, 0, CharHeight + 2, r ? Line[r->line] : "",
                             ButtonCheckBox | (on ? ButtonCreatedOn : 0), 0, "", ""));
}

// A colour swatch of the table, `chars` characters wide, right of the control `after` (at least
// at 9 characters), centred on a check button's row at y.
int Swatch(plat::WindowId w, int command, int after, int chars, int y, int atLeast = 0) {
    const SwatchRow* r = SwatchRowOf(BuiltPage, command);
    // With CharWidth 8 and the check button ending at 100, the swatch starts at max(108, 72,
    // atLeast) = 108. A missing left neighbour (slot 0) counts as ending at 0, so the 9-character
    // minimum takes over.
    const int left = std::max({(after ? ControlRight[after] : 0) + CharWidth, 9 * CharWidth, atLeast});
    const int slot = Keep(CreateButton(w, command, left, y - 3, chars * CharWidth, CharHeight + 8, "",
                                       ButtonColorSwatch, 0, "", ""));
    // Slot 0 means that no control was made, so the control tables are left alone.
    if (slot && r) {
        ControlTooltip[slot] = StandardButtonText4;
        SetControlColors(slot, ColourOfComponents(*r->r, *r->g, *r->b), 0, true);
    }
    return slot;
}

void ValueRow(plat::WindowId w, int slider, int y) {
    const SliderRow* r = SliderRowOf(BuiltPage, slider);
    if (!r) return;
    // The iterations row has no double to point at. Its 16-bit value is widened here just for
    // display, and the row's format then shows it as a whole number.
    const double value = r->value ? *r->value : GroundFogVolIterate;
    const SliderFieldRowSlots row = CreateSliderFieldRow(w, y, Line[r->line], r->slider, r->field, r->low, r->high,
                                                         value, r->step, r->value ? 1u : 0u, r->format(value),
                                                         r->maxLength);
    Keep(row.label);
    Keep(row.slider);
    Keep(row.field);
}

int RightAlignedDimLabel(plat::WindowId w, int y, const std::string& text) {
    return Keep(CreateRightAlignedDimLabel(w, y, text));
}

// The row of a base height, its scene button and its top height under the right-aligned label
// of the top; returns the row's height.
int HeightRowControls(plat::WindowId w, int y, int baseField, int button, int topField, int rightLabel,
                      const std::string& tip) {
    const int ch = CharHeight, cw = CharWidth;
    // The taller of field and button sets the row height and the other is centred in it. With
    // CharHeight 13 the field is 17 high and the button 20, so the row is 20 and the field starts
    // 1 below y.
    const int rowHeight = std::max(ch + 4, HeightButtonSize);
    const int fieldTop = y + (rowHeight - (ch + 4)) / 2;
    const HeightRow* base = HeightRowOf(baseField);
    const HeightRow* top = HeightRowOf(topField);
    const int b = Keep(CreateSpinField(w, baseField, 0, 0, 9, 2 * cw, 0, fieldTop, "",
                                       HeightText(base ? *base->value : 0), 1));
    const int left = (b ? ControlRight[b] : 2 * cw) + cw / 2;
    const int image = Keep(CreateButton(w, button, left, y + (rowHeight - HeightButtonSize) / 2, HeightButtonSize,
                                        HeightButtonSize, "", ButtonImage, 0, "fogh.bmp", "dfogh.bmp"));
    if (image) ControlTooltip[image] = tip;
    // The top height's right edge meets the right-aligned label above it.
    Keep(CreateSpinField(w, topField, 0, rightLabel, 9, 2, 0, fieldTop, "", HeightText(top ? *top->value : 0), 1));
    return rowHeight;
}

// Draws the line within a gap of half a text line and returns the height used, which the builders
// add to y. With CharHeight 13, h is 6, the line lies at y + 3 and the result is 8.
int Separator(plat::WindowId w, int y) {
    const int h = CharHeight / 2;
    Keep(CreateSeparator(w, 2 * CharWidth, y + h / 2, 25 * CharWidth));
    return h + 2;
}

// An information box: a frameless block of wrapped dim text.
void InformationBox(plat::WindowId w, int y, int heightLines, const std::string& text) {
    Keep(CreateGroupBox(w, 2 * CharWidth, y, 25 * CharWidth, heightLines * CharHeight, text, 0, GroupBoxTextBlock));
}

void FogAnimationList(plat::WindowId w, int after, int y) {
    const int left = (after ? ControlRight[after] : 12 * CharWidth) + CharWidth;
    // The list fills the group up to one character before its right edge, but is never narrower
    // than 6 characters, even when a long caption leaves less room.
    const int width = std::max(SkyPageGroupRight() - CharWidth - left, 6 * CharWidth);
    ComboFogAnim = CreateDropDownList(w, left, y - 2, width, "ComboFogAnim", 3);
    if (!ComboFogAnim) return;
    for (int i = 56; i <= 58; ++i) plat::ListAddItem(ComboFogAnim, Line[i]);
    // The list has exactly three entries, so a stored mode outside 0 to 2 is shown as the nearest
    // one; GroundFogAnimMode itself is not changed here.
    plat::SetListIndex(ComboFogAnim, std::clamp<int>(GroundFogAnimMode, 0, 2));
    // Bound after the entries and the starting index are set, so filling the list does not run the
    // click handler as if the user had chosen a mode.
    plat::Bind(ComboFogAnim, plat::EventKind::Click, [](plat::Event&) { ComboFogAnim_Click(); });
}

// Has to come first in each builder, since the slot list and the page number are used by every
// control made afterwards. It does not touch ComboFogAnim, so a standing page is to be removed
// before another is built.
void Begin(int page) {
    PageSlots.Forget();
    BuiltPage = page;
}

}  // namespace

int SkyEffectPageBuilt() { return BuiltPage; }

void BuildAtmospherePage() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight;
    Begin(AtmospherePage);
    // These lines were read before the build, so they are copied instead of read again:
    // LanguageLine[1] becomes Line[25] and LanguageLine[11] becomes Line[35].
    for (int i = 25; i <= 35; ++i) Line[i] = LanguageLine[static_cast<std::size_t>(i - 24)];

    int y = SkyPageGroupTop() + ch;
    const int blueCheck = Check(w, 43, 2 * cw, y);
    const int blue = Swatch(w, 118, blueCheck, 8, y);
    y += ch + ch / 2 + 8;
    ValueRow(w, 87, y);
    y += 2 * ch + 4;
    const int redCheck = Check(w, 171, 2 * cw, y);
    // Passing the blue swatch's left edge as the minimum lines the two swatches up when the red
    // caption is the shorter one.
    Swatch(w, 172, redCheck, 8, y, blue ? ControlLeft[blue] : 0);
    y += ch + ch / 2 + 8;
    ValueRow(w, 174, y);
    y += ch + 4;
    y += Separator(w, y) + ch / 2;
    std::string text;
    for (int i = 25; i <= 31; ++i) {
        if (Line[i].empty()) continue;
        if (!text.empty()) text += ' ';
        text += Line[i];
    }
    InformationBox(w, y, 8, text);
}

void BuildFogPage() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight;
    Begin(FogPage);

    ReadLines(36, 41);
    int y = SkyPageGroupTop() + ch;
    const int fogCheck = Check(w, 129, 2 * cw, y);
    const int haze = Swatch(w, 73, fogCheck, 6, y);
    Check(w, 152, (haze ? ControlRight[haze] : 15 * cw) + 2 * cw, y);
    y += ch + 8;
    ValueRow(w, 89, y);
    y += ch + 4;
    Keep(CreateDimLabel(w, 2 * cw, y, Line[39]));
    // The label's slot is handed on to HeightRowControls, which sets the top height's field
    // against the label's right edge.
    const int topLabel = RightAlignedDimLabel(w, y, Line[40]);
    y += ch + 2;
    y += HeightRowControls(w, y, 134, 92, 135, topLabel, Line[41]) + 2;

    ReadLines(42, 46);
    y += Separator(w, y);
    Check(w, 137, 2 * cw, y);
    y += ch + 4;
    ValueRow(w, 154, y);
    y += ch + 4;
    Check(w, 139, 2 * cw, y);
    const int groundTopLabel = RightAlignedDimLabel(w, y + 2, Line[45]);
    y += ch + 4;
    y += HeightRowControls(w, y, 138, 121, 136, groundTopLabel, Line[46]) + 2;

    ReadLines(47, 54);
    y += Separator(w, y);
    Check(w, 120, 2 * cw, y);
    y += ch + 4;
    for (int slider : {166, 141, 144, 147, 150, 164, 169}) {
        ValueRow(w, slider, y);
        y += ch + 4;
    }

    ReadLines(55, 59);
    y += Separator(w, y);
    const int animCheck = Check(w, 156, 2 * cw, y + 2);
    FogAnimationList(w, animCheck, y + 2);
    y += ch + 10;
    ValueRow(w, 161, y);
}

void BuildRainbowPage() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight;
    Begin(RainbowPage);

    ReadLines(60, 66);
    int y = SkyPageGroupTop() + ch;
    Check(w, 117, 2 * cw, y);
    y += ch + 6;
    for (int slider : {184, 187, 196}) {
        ValueRow(w, slider, y);
        y += ch + 4;
    }
    y += 2;
    Check(w, 190, 2 * cw, y);
    y += ch + 6;
    ValueRow(w, 192, y);
    y += ch + 4;
    y += Separator(w, y) + ch / 2;
    InformationBox(w, y, 17, Line[66]);
}

bool RemoveSkyEffectPage() {
    if (BuiltPage < 0) return false;
    PageSlots.DestroyAll();
    // The list may already be gone, so its window is checked before it is destroyed. Clearing the
    // handle and BuiltPage makes a second call return false.
    if (ComboFogAnim && plat::WindowExists(ComboFogAnim)) plat::DestroyWindow(ComboFogAnim);
    ComboFogAnim = 0;
    BuiltPage = -1;
    return true;
}
