// The precipitation page: the switch, the three presets, rain or snow, the count and the value
// rows. The count, the velocity, the wind and the turbulence are animated (keyed); the rest has
// one value for the whole animation.
#include "environment/sky_precipitation_page.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "desk/dialog_windows.h"
#include "environment/background_editor.h"
#include "environment/background_page_rules.h"
#include "environment/background_type_panel.h"
#include "environment/sky_page_layout.h"
#include "environment/sky_pages.h"
#include "environment/sky_values.h"
#include "materials/material_editor_state.h"
#include "model/scene_tables.h"
#include "tools/tool_choices.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"

namespace {

// BuildPrecipitationPage and TypeChosen take the type from command - RainOption, so 228 stands for
// type 0 and 229 for type 1; the two must stay consecutive and in this order.
constexpr int OnCheck = 206, RainOption = 228, SnowOption = 229, CountField = 207;
// Consecutive for the same reason: command - PresetRain is the index into Presets, and the build
// creates the buttons as PresetRain + i.
constexpr int PresetRain = 230, PresetSnow = 231, PresetFewFlakes = 232;
constexpr int MaxCount = 100000;

// A value row: slider and field commands, its caption line, the value, its range, whether it is
// keyed, and whether the preview needs the new value above 0 (the wind).
struct PrecipitationRow {
    // `line` is an index into the language lines that BuildPrecipitationPage reads, so it must lie
    // within 72..80.
    int slider, field, line;
    double* value;
    double low, high;
    bool keyed, onlyAboveZero;
};
// One table serves both the build and RowCommand, so a slider is drawn with the same range its
// commands are held to. The order here is the order from top to bottom on the page.
const PrecipitationRow Rows[] = {
    {210, 211, 76, &PrecipitationIntensity, 0.01, 1, false, false},
    {223, 224, 77, &PrecipitationTransparency, 0.01, 1, false, false},
    {213, 214, 78, &PrecipitationVelocity, 0, 1, true, false},
    {217, 218, 79, &PrecipitationWindFactor, 0, 1, true, true},
    {226, 227, 80, &PrecipitationTurbulence, 0.01, 1, true, false},
};

// The ready-made settings of buttons 230, 231 and 232.
struct Preset {
    int type, count;
    double velocity, intensity, transparency, wind, turbulence;
};
const Preset Presets[] = {
    {0, 30000, 0.35, 0.7, 0.6, 0.2, 0.1},
    {1, 25000, 0.1, 1, 0.2, 0.1, 0.2},
    {1, 1000, 0, 1, 0.5, 0.1, 0.2},
};

PageControls Page;
// True from the build to the removal. It guards both the removal and the command switch.
bool Built = false;

int Slot(int command) { return BackgroundEditorSlot(command); }

// The scene is marked in either case; the argument decides only whether the preview is drawn
// again.
void Changed(bool preview) {
    SceneModified = 1;
    if (preview) PendingPreviewUpdate = 1;
}

void PresetChosen(int command) {
    // Command 231 gives index 1, the 25000 flakes of type 1.
    const Preset& p = Presets[command - PresetRain];
    // The seven values go in as one keyed change, including those that have no keys of their own.
    // When it answers false, the page is not built again and no preview is asked for.
    const bool stored = ChangeBackgroundKeyed([&] {
        PrecipitationType = p.type;
        PrecipitationCount = p.count;
        PrecipitationVelocity = p.velocity;
        PrecipitationIntensity = p.intensity;
        PrecipitationTransparency = p.transparency;
        PrecipitationWindFactor = p.wind;
        PrecipitationTurbulence = p.turbulence;
        SceneModified = 1;
    });
    if (!stored) return;
    // Built again, so that every control shows the preset.
    ShowSkyEditorPage(0);
    ShowSkyEditorPage(1);
    if (PrecipitationOn) PendingPreviewUpdate = 1;
}

void TypeChosen(int type) {
    // Choosing the option that already holds neither marks the scene nor asks for a preview.
    if (type == PrecipitationType) return;
    PrecipitationType = type;
    Changed(PrecipitationOn != 0);
}

// The count typed or stepped: rounded, clamped, stored as a keyed change when it differs; the
// field shows the stored count in every case.
void CountEntered() {
    // Halves round away from zero, so 12.5 becomes 13. The clamp comes before the conversion to an
    // integer, so a large entry cannot overflow it: 250000 becomes 100000 and -3 becomes 0.
    const double v = std::clamp(std::round(FieldValue), 0.0, static_cast<double>(MaxCount));
    const auto count = static_cast<std::int32_t>(v);
    // The comparison comes first, so an unchanged count starts no keyed change.
    if (count != PrecipitationCount && ChangeBackgroundKeyed([&] { PrecipitationCount = count; }))
        Changed(PrecipitationOn != 0);
    if (Slot(CountField)) SetFieldText(Slot(CountField), WholeNumberText(PrecipitationCount));
}

// True means the command belongs to a row, even when its value was not stored.
bool RowCommand(int command) {
    for (const PrecipitationRow& r : Rows) {
        if (command != r.slider && command != r.field) continue;
        SliderFieldValue s;
        s.value = r.value;
        s.low = r.low;
        s.high = r.high;
        s.sliderSlot = Slot(r.slider);
        s.fieldSlot = Slot(r.field);
        s.keyed = r.keyed;
        const bool stored = command == r.slider ? SliderMoved(s, FieldValue) : FieldTyped(s, FieldValue);
        // The value is read after the store, so the test sees the new one. Wind moved from 0.2 to
        // 0 marks the scene without a preview; moved to 0.3 it asks for one if precipitation is
        // on.
        if (stored) Changed(PrecipitationOn && (!r.onlyAboveZero || *r.value > 0));
        return true;
    }
    return false;
}

}  // namespace

// ReadLanguageLine takes the lines one after another, so the reads must stay in the order 67, 68
// to 71, 72 to 80, whatever order the controls are created in.
void BuildPrecipitationPage() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight, h = CharHeight / 2;
    Page.Forget();
    Built = true;
    // Indexed by the number of the language line, hence 81 entries; those below 67 stay empty.
    std::string line[81];
    line[67] = ReadLanguageLine();
    int y = SkyPageGroupTop() + ch;
    SkyCheckButton(Page, w, OnCheck, 2 * cw, y, LanguageLineText(line[67]), PrecipitationOn != 0);

    for (int i = 68; i <= 71; ++i) line[i] = ReadLanguageLine();
    y += ch + h + 4;
    const int presetsLabel = Page.Keep(CreateLabel(w, 2 * cw, y, LanguageLineText(line[68])));
    // A label slot of 0 means there is no control to measure, so one character height stands in
    // for its bottom edge.
    y = (presetsLabel ? ControlBottom[presetsLabel] : y + ch) + 3;
    const char* presetImages[] = {"srain.bmp", "sflake.bmp", "sflake2.bmp"};
    for (int i = 0; i < 3; ++i) {
        // A step of 31 leaves 2 pixels between buttons 29 wide; i picks the command, the image and
        // the tooltip together.
        const int b = Page.Keep(CreateButton(w, PresetRain + i, 2 * cw + i * 31, y, 29, 29, "", ButtonImage, 0,
                                             presetImages[i], "dsrain.bmp"));
        if (b) ControlTooltip[b] = LanguageLineText(line[69 + i]);
    }
    y += 29 + h;

    for (int i = 72; i <= 80; ++i) line[i] = ReadLanguageLine();
    const int typeLabel = Page.Keep(CreateLabel(w, 2 * cw, y, LanguageLineText(line[72])));
    y = (typeLabel ? ControlBottom[typeLabel] : y + ch) + 3;
    // Rain and snow share one option group, as they exclude each other.
    const int group = NextOptionGroup(w);
    const auto option = [&](int command, int x, const char* image, const char* disabled, int tip) {
        const int flags =
            ButtonImage | ButtonOption | (PrecipitationType == command - RainOption ? ButtonCreatedOn : 0);
        const int b = Page.Keep(CreateButton(w, command, x, y, 24, 24, "", flags, group, image, disabled));
        if (b) ControlTooltip[b] = LanguageLineText(line[tip]);
    };
    option(RainOption, 2 * cw, "rain.bmp", "drain.bmp", 73);
    option(SnowOption, 2 * cw + 26, "snow.bmp", "dsnow.bmp", 74);
    y += 24 + h;

    Page.Keep(CreateSpinFieldAt(w, CountField, 0, 6, 2 * cw, y, SkyPageGroupRight() - 3 * cw,
                                LanguageLineText(line[75]), WholeNumberText(PrecipitationCount), 100));
    y += ch + 4 + h;
    // The captions are gathered before a row is built, because one left edge is worked out from
    // the five of them and the sliders line up on it.
    std::vector<std::string> captions;
    for (const PrecipitationRow& r : Rows) captions.push_back(LanguageLineText(line[r.line]));
    const int sliderLeft = SkySliderLeft(w, captions);
    for (const PrecipitationRow& r : Rows) {
        SkyValueRow(Page, w, y, sliderLeft, LanguageLineText(line[r.line]), r.slider, r.field, r.low, r.high, *r.value,
                    TwoDecimalsText);
        y += ch + 4;
    }
    SkySeparator(Page, w, y);
}

bool RemovePrecipitationPage() {
    // The false answer lets RemoveSkyEditorPage go on to the next page's removal.
    if (!Built) return false;
    Page.DestroyAll();
    Built = false;
    return true;
}

void HandlePrecipitationCommands() {
    // The switches of several pages run for the same command, so this one must stay out while its
    // page is not built.
    if (BackgroundEditorEvent != DialogCommandPending || !Built) return;
    const int command = DialogCommand;
    switch (command) {
        case OnCheck:
            // Taken from the button instead of flipping the stored value, so the two cannot drift
            // apart.
            PrecipitationOn = SkyButtonChecked(OnCheck) ? 1 : 0;
            // The preview is asked for when switching off as well, since the drops or flakes must
            // then vanish from it.
            Changed(true);
            return;
        case RainOption:
        case SnowOption:
            TypeChosen(command - RainOption);
            return;
        case PresetRain:
        case PresetSnow:
        case PresetFewFlakes:
            PresetChosen(command);
            return;
        case CountField:
            CountEntered();
            return;
        default:
            RowCommand(command);
            return;
    }
}
