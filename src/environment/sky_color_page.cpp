// The sky colour page: the mode of the colour map, the map itself and the suns' glow distortion.
#include "environment/sky_color_page.h"

#include <string>
#include <vector>

#include "desk/dialog_windows.h"
#include "environment/background_editor.h"
#include "environment/background_page_rules.h"
#include "environment/background_type_panel.h"
#include "environment/sky_values.h"
#include "materials/material_editor_state.h"
#include "model/scene_tables.h"
#include "tools/tool_choices.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/sliders.h"
#include "ui/standard_texts.h"

namespace {

// Builds the sky colour page, answers its commands and removes it. Its content depends on
// ColorRangeMode: mode 1 shows one caption above the colour map and has no distortion rows, while
// the other mode has both. Choosing a mode therefore rebuilds the page instead of updating single
// controls. The other edits write straight to the global sky values and mark the scene and, where
// it would look different, the preview.
constexpr int ModeHeight = 177, ModeSuns = 178, ColorMapButton = 33, DistortionCheck = 103;
constexpr int AngleSlider = 105, AngleField = 106, FilterSlider = 108, FilterField = 109;

// Remembers the created slots so that RemoveSkyColorPage can destroy them together.
PageControls PageSlots;
bool Built = false;

int Keep(int slot) { return PageSlots.Keep(slot); }

int Slot(int command) { return BackgroundEditorSlot(command); }

// The sky page's group box: left edge and top (the type panel's layout).
int GroupLeft() { return CharWidth; }

int RightAlignedLabel(plat::WindowId w, int y, const std::string& text) {
    return Keep(CreateRightAlignedDimLabel(w, y, text));
}

void SliderRow(plat::WindowId w, int y, const std::string& caption, int slider, int field, double value) {
    const int cw = CharWidth, ch = CharHeight;
    const int fieldLeft = GroupLeft() + 21 * cw;
    const int sliderLeft = GroupLeft() + 8 * cw;
    Keep(CreateLabel(w, 2 * cw, y + 2, caption));
    // The slider fills the space between caption and field, less one character. With a CharWidth
    // of 8 the field starts at 176 and the slider at 72, which leaves a width of 96.
    const int s =
        Keep(CreateSlider(w, slider, sliderLeft, y, fieldLeft - cw - sliderLeft, ch + 2, 0.01, 1, value, 0.01, 1));
    if (s) SetSliderValue(s, value);
    Keep(CreateEditField(w, field, 0, 0, 4, 4, fieldLeft, 0, y, "", TwoDecimalsText(value), KindNumericField, 1));
}

SliderFieldValue Distortion(double& value, int slider, int field) {
    SliderFieldValue s;
    // Holds the address of the caller's value, so the edit lands there directly; it must outlive
    // the returned struct, as the two globals passed do.
    s.value = &value;
    s.low = 0.01;
    s.high = 1;
    s.sliderSlot = Slot(slider);
    s.fieldSlot = Slot(field);
    return s;
}

void ModeChosen(int mode) {
    // Choosing the active mode again would rebuild the page for nothing and mark the scene as
    // modified.
    if (mode == ColorRangeMode) return;
    ShowSkyEditorPage(0);
    // Set before the page is shown again, because BuildSkyColorPage picks its captions and rows by
    // this value.
    ColorRangeMode = static_cast<std::int16_t>(mode);
    ShowSkyEditorPage(1);
    SceneModified = 1;
    PendingPreviewUpdate = 1;
}

void DistortionEdited(int command) {
    // Two independent questions are settled here: which value is meant, and below, whether it came
    // from a slider or a field. AngleField, for instance, selects the angle and the typed path.
    const bool angle = command == AngleSlider || command == AngleField;
    const SliderFieldValue s = angle ? Distortion(SunDistortionAngle, AngleSlider, AngleField)
                                     : Distortion(SunDistortionFilter, FilterSlider, FilterField);
    const bool slider = command == AngleSlider || command == FilterSlider;
    // Nothing is marked when the edit did not change the value.
    if (!(slider ? SliderMoved(s, FieldValue) : FieldTyped(s, FieldValue))) return;
    SceneModified = 1;
    // With the distortion off its values do not show, so the change waits without a new preview.
    if (SunDistortionOn) PendingPreviewUpdate = 1;
}

}  // namespace

bool SkyColorPageBuilt() { return Built; }

void BuildSkyColorPage() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight, h = CharHeight / 2;
    PageSlots.Forget();
    Built = true;
    std::string line[10];
    for (int i = 1; i <= 3; ++i) line[i] = LanguageLineText(ReadLanguageLine());
    const int last = ColorRangeMode == 1 ? 4 : 9;
    for (int i = 4; i <= last; ++i) line[i] = LanguageLineText(ReadLanguageLine());

    int y = SkyPageGroupTop() + ch;
    Keep(CreateDimLabel(w, 2 * cw, y, line[1]));
    y += ch + 4;
    // Both options share this group, which makes them exclude each other.
    const int group = NextOptionGroup(w);
    const auto option = [&](int command, int mode, const std::string& caption) {
        const int flags = ButtonOption | (ColorRangeMode == mode ? ButtonCreatedOn : 0);
        Keep(CreateButton(w, command, 2 * cw, y, 0, ch + 2, caption, flags, group, "", ""));
    };
    option(ModeHeight, 0, line[2]);
    y += ch + 4;
    option(ModeSuns, 1, line[3]);
    y += ch + 4 + h;
    if (ColorRangeMode == 1) {
        RightAlignedLabel(w, y, line[4]);
    } else {
        Keep(CreateDimLabel(w, 2 * cw, y, line[5]));
        RightAlignedLabel(w, y, line[6]);
    }
    y += ch + 2;
    const int bar = Keep(CreateButton(w, ColorMapButton, 2 * cw, y, 25 * cw, ch + 10, "", ButtonColorMap, 0, "", ""));
    if (bar) {
        // The button gets the address of the map and not a copy, so it works on the sky's own
        // colours.
        ControlDetailTable[bar].ColorMap = &BackgroundColorMap;
        ControlTooltip[bar] = StandardButtonText5;
    }
    y += ch + 10 + h;
    // In mode 1 these controls are not created, and the separator moves up accordingly.
    if (ColorRangeMode != 1) {
        Keep(CreateButton(w, DistortionCheck, 2 * cw, y, 0, ch + 2, line[7],
                          ButtonCheckBox | (SunDistortionOn ? ButtonCreatedOn : 0), 0, "", ""));
        y += ch + 4;
        SliderRow(w, y, line[8], AngleSlider, AngleField, SunDistortionAngle);
        y += ch + 4;
        SliderRow(w, y, line[9], FilterSlider, FilterField, SunDistortionFilter);
        y += ch + 4;
    }
    Keep(CreateSeparator(w, 2 * cw, y + h / 2, 25 * cw));
}

bool RemoveSkyColorPage() {
    // The result tells the caller whether there was a page to remove; a second call does nothing.
    if (!Built) return false;
    PageSlots.DestroyAll();
    Built = false;
    return true;
}

bool HandleSkyColorPageCommand(int command) {
    if (!Built) return false;
    switch (command) {
        case ModeHeight:
        case ModeSuns:
            // Depends on the two command numbers being consecutive: 177 gives mode 0 and 178 gives
            // mode 1.
            ModeChosen(command - ModeHeight);
            return true;
        case DistortionCheck: {
            const int slot = Slot(DistortionCheck);
            // A missing control counts as off; otherwise the switch follows the check box.
            SunDistortionOn = slot && ControlValue[slot] ? 1 : 0;
            SceneModified = 1;
            PendingPreviewUpdate = 1;
            return true;
        }
        case AngleSlider:
        case AngleField:
        case FilterSlider:
        case FilterField:
            DistortionEdited(command);
            return true;
        default:
            return false;
    }
}
