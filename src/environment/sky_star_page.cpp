// The star-field page. The brightness and the velocity are animated (keyed); the star kinds,
// the switches and the seed have one value for the whole animation. The kinds' controls store
// what they are given without comparing it with the stored value.
#include "environment/sky_star_page.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "desk/custom_colour_dialog.h"
#include "desk/dialog_windows.h"
#include "environment/background_editor.h"
#include "environment/background_model.h"
#include "environment/background_page_rules.h"
#include "environment/sky_page_layout.h"
#include "environment/sky_pages.h"
#include "environment/sky_tables.h"
#include "materials/material_editor_state.h"
#include "model/scene_tables.h"
#include "platform/gfx/color.h"
#include "tools/tool_choices.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/standard_texts.h"

namespace {

constexpr int OnCheck = 216, BlackSky = 274, MoveCheck = 264;
// Four kinds with four controls each take commands 244 to 259, which ends below the first value
// row's 262.
constexpr int FirstTypeCommand = 244, TypeCount = 4;
constexpr int MaxStars = 99999;

// The commands of star kind k: toggle, count, colour and deviation at 244 + 4k + 0..3.
enum TypeControl { Toggle = 0, Count = 1, Colour = 2, Deviation = 3 };
// The colour of kind 2 is 244 + 8 + 2 = 254. KindCommand does the reverse.
int TypeCommand(int k, TypeControl c) { return FirstTypeCommand + 4 * k + c; }

// A value row: slider and field, caption line, value, lowest value, keyed, and whether a change
// asks for a preview while the star field is on.
struct StarRow {
    // There is no highest value here: RowCommand and the build both use 1.
    int slider, field, line;
    double* value;
    double low;
    bool keyed, preview;
};
// BuildStarFieldPage picks these rows by index 0, 1 and 2, so a new order here would attach the
// wrong commands to its captions. It also repeats the lowest values, which must be changed in both
// places.
const StarRow Rows[] = {
    {262, 263, 7, &StarFieldIntensity, 0, true, true},
    {266, 267, 9, &StarFieldVelocity, 0, true, false},
    {270, 271, 10, &StarFieldRandom, 0.01, false, true},
};

PageControls Page;
// True while the page's controls exist; the removal and the command switch depend on it.
bool Built = false;

int Slot(int command) { return BackgroundEditorSlot(command); }
// Grows the table to four kinds on first use, so k from 0 to 3 can be indexed even when the scene
// brought fewer records. Once it has grown, further calls do not resize it, so a reference taken
// here stays good across them.
StarTypeRecord& Kind(int k) {
    if (StarTypeTable.size() < TypeCount) StarTypeTable.resize(TypeCount);
    return StarTypeTable[static_cast<std::size_t>(k)];
}

// Every change marks the scene; the picture changes only while the star field is on.
void Changed(bool preview) {
    SceneModified = 1;
    if (preview && StarFieldOn) PendingPreviewUpdate = 1;
}

plat::ColorRef KindColour(const StarTypeRecord& r) {
    // Clamped and rounded to the nearest step: 0.5 gives 127.5 + 0.5, so 128.
    const auto byte = [](double c) { return static_cast<int>(std::floor(std::clamp(c, 0.0, 1.0) * 255 + 0.5)); };
    return plat::Rgb(byte(r.ColorR), byte(r.ColorG), byte(r.ColorB));
}

// The kind's button turns itself on when clicked (it is alone in its group): a kind that was on
// goes off and its button shows it off again.
void ToggleKind(int k) {
    StarTypeRecord& r = Kind(k);
    if (r.On) {
        r.On = 0;
        // Without this the button would still show the kind as on, because the click has just
        // turned it on.
        if (const int s = Slot(TypeCommand(k, Toggle))) SetButtonState(s, 0, 1);
    } else {
        // The button needs no change here, as the click already shows it on.
        r.On = 1;
    }
    Changed(true);
}

void CountEntered(int k) {
    // At least one star: a typed 0 becomes 1, and a kind is emptied by its toggle instead.
    // Clamping before the conversion keeps the number within the integer's range.
    const double v = std::clamp(std::floor(FieldValue + 0.5), 1.0, static_cast<double>(MaxStars));
    Kind(k).Count = static_cast<std::int32_t>(v);
    // Written back from the record, so the field shows the rounded and clamped count instead of
    // the text typed.
    if (const int s = Slot(TypeCommand(k, Count))) SetFieldText(s, WholeNumberText(Kind(k).Count));
    Changed(true);
}

void DeviationEntered(int k) {
    // Clamped but not rounded: 0.256 is stored as it is, while the field gets the text of
    // TwoDecimalsText.
    Kind(k).ColorDeviation = std::clamp(FieldValue, 0.0, 1.0);
    if (const int s = Slot(TypeCommand(k, Deviation))) SetFieldText(s, TwoDecimalsText(Kind(k).ColorDeviation));
    Changed(true);
}

void ColourChosen(int k) {
    StarTypeRecord& r = Kind(k);
    plat::ColorRef chosen = 0;
    // A false answer leaves the colour, the swatch and the scene mark as they were.
    if (!ChooseColourKeepingCustoms(DialogWindowHandle, KindColour(r), chosen)) return;
    // Whole steps of 1/255 survive the way back through KindColour: 128 is stored as about 0.502,
    // which gives 128 again.
    r.ColorR = plat::RedOf(chosen) / 255.0;
    r.ColorG = plat::GreenOf(chosen) / 255.0;
    r.ColorB = plat::BlueOf(chosen) / 255.0;
    if (const int s = Slot(TypeCommand(k, Colour))) SetControlColors(s, chosen, 0, true);
    Changed(true);
}

// Splits the command into kind and control: 250 has offset 6, so kind 1 and control 2, its colour.
// False passes the command on to RowCommand.
bool KindCommand(int command) {
    const int offset = command - FirstTypeCommand;
    // Tested before the division, since a command outside 244 to 259 would give a kind that does
    // not exist.
    if (offset < 0 || offset >= 4 * TypeCount) return false;
    const int k = offset / 4;
    switch (offset % 4) {
        case Toggle:
            ToggleKind(k);
            break;
        case Count:
            CountEntered(k);
            break;
        case Colour:
            ColourChosen(k);
            break;
        // The remaining case is 3, the deviation.
        default:
            DeviationEntered(k);
            break;
    }
    return true;
}

bool RowCommand(int command) {
    for (const StarRow& r : Rows) {
        if (command != r.slider && command != r.field) continue;
        SliderFieldValue s;
        s.value = r.value;
        s.low = r.low;
        s.high = 1;
        s.sliderSlot = Slot(r.slider);
        s.fieldSlot = Slot(r.field);
        s.keyed = r.keyed;
        // The row's flag is only half the condition: Changed also wants the star field on. The
        // velocity row never asks for a preview.
        if (command == r.slider ? SliderMoved(s, FieldValue) : FieldTyped(s, FieldValue)) Changed(r.preview);
        return true;
    }
    return false;
}

// The four kinds' rows from y, each centred on its row; the x of the four columns comes back
// for the headings above them.
void KindRows(plat::WindowId w, int y, int columns[4]) {
    const int cw = CharWidth, ch = CharHeight;
    // At least 28, so that the 24 pixel toggles of neighbouring rows keep a gap.
    // BuildStarFieldPage repeats this formula to find where the rows end; change both together.
    const int pitch = std::max(ch + 12, 28);
    const char* images[TypeCount] = {"startyp1.bmp", "startyp2.bmp", "startyp3.bmp", "startyp4.bmp"};
    for (int k = 0; k < TypeCount; ++k) {
        const StarTypeRecord& r = Kind(k);
        // With ch 16 the pitch is 28, so row 1 has its middle at y + 42 and its fields, 20 high,
        // start at y + 32.
        const int middle = y + k * pitch + pitch / 2;
        const int fieldTop = middle - (ch + 4) / 2;
        int x = 2 * cw;
        columns[0] = x;
        // Each toggle gets an option group of its own, so switching one kind on does not switch
        // another off.
        Page.Keep(CreateButton(w, TypeCommand(k, Toggle), x, middle - 12, 24, 24, "",
                               ButtonImage | ButtonOption | (r.On ? ButtonCreatedOn : 0), NextOptionGroup(w), images[k],
                               "dstartyp.bmp"));
        x += 24 + cw;
        columns[1] = x;
        const int count = Page.Keep(
            CreateSpinField(w, TypeCommand(k, Count), 0, 0, 5, x, 0, fieldTop, "", WholeNumberText(r.Count), 1));
        // The next column starts from the real right edge of the count field, or from an assumed
        // width of eight characters when there is no control.
        x = (count ? ControlRight[count] + 1 : x + 8 * cw) + cw;
        columns[2] = x;
        const int swatch = Page.Keep(CreateButton(w, TypeCommand(k, Colour), x, middle - (ch + 8) / 2, 4 * cw, ch + 8,
                                                  "", ButtonColorSwatch, 0, "", ""));
        if (swatch) {
            ControlTooltip[swatch] = StandardButtonText4;
            SetControlColors(swatch, KindColour(r), 0, true);
        }
        x += 4 * cw + cw;
        columns[3] = x;
        Page.Keep(CreateSpinField(w, TypeCommand(k, Deviation), 0, 0, 4, x, 0, fieldTop, "",
                                  TwoDecimalsText(r.ColorDeviation), 0.01));
    }
}

}  // namespace

void BuildStarFieldPage() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight, h = CharHeight / 2;
    Page.Forget();
    Built = true;
    std::string line[11];
    for (int i = 1; i <= 6; ++i) line[i] = LanguageLineText(ReadLanguageLine());

    int y = SkyPageGroupTop() + ch;
    const int check = SkyCheckButton(Page, w, OnCheck, 2 * cw, y, line[1], StarFieldOn != 0);
    // The black sky button fills what the check button leaves of the group's width, but never gets
    // narrower than two characters.
    const int blackLeft = (check ? ControlRight[check] + 1 : 12 * cw) + cw + cw / 2;
    const int blackRight = SkyPageGroupRight() - cw - cw / 2;
    Page.Keep(CreateButton(w, BlackSky, blackLeft, y - 1, std::max(blackRight - blackLeft, 2 * cw), ch + 4, line[2], 0,
                           0, "", ""));
    y += ch + h + 4;

    // The headings' place is kept for later: their x positions are known only after KindRows has
    // laid out the columns below them.
    const int headingsTop = y;
    y += ch + 2;
    int columns[4] = {};
    KindRows(w, y, columns);
    for (int c = 0; c < 4; ++c) Page.Keep(CreateDimLabel(w, columns[c], headingsTop, line[3 + c]));
    y += TypeCount * std::max(ch + 12, 28);

    line[7] = LanguageLineText(ReadLanguageLine());
    for (int i = 8; i <= 10; ++i) line[i] = LanguageLineText(ReadLanguageLine());
    const int sliderLeft = SkySliderLeft(w, {line[7], line[9], line[10]});
    SkySeparator(Page, w, y);
    y += h + 2;
    SkyValueRow(Page, w, y, sliderLeft, line[7], Rows[0].slider, Rows[0].field, 0, 1, StarFieldIntensity,
                TwoDecimalsText);
    y += ch + 4;

    SkySeparator(Page, w, y);
    y += h + 2;
    SkyCheckButton(Page, w, MoveCheck, 2 * cw, y, line[8], StarFieldMoveOn != 0);
    y += ch + h;
    SkyValueRow(Page, w, y, sliderLeft, line[9], Rows[1].slider, Rows[1].field, 0, 1, StarFieldVelocity,
                TwoDecimalsText);
    y += ch + 4;
    SkySeparator(Page, w, y);
    y += h + 2;
    SkyValueRow(Page, w, y, sliderLeft, line[10], Rows[2].slider, Rows[2].field, 0.01, 1, StarFieldRandom,
                TwoDecimalsText);
    y += ch + 4;
    SkySeparator(Page, w, y);
}

// False when the page is not standing, so the caller can try another page.
bool RemoveStarFieldPage() {
    if (!Built) return false;
    Page.DestroyAll();
    Built = false;
    return true;
}

void HandleStarFieldCommands() {
    if (BackgroundEditorEvent != DialogCommandPending || !Built) return;
    const int command = DialogCommand;
    switch (command) {
        case OnCheck:
            // Changed is not used here: it asks for a preview only while the star field is on, and
            // switching it off must show too.
            StarFieldOn = SkyButtonChecked(OnCheck) ? 1 : 0;
            SceneModified = 1;
            PendingPreviewUpdate = 1;
            return;
        case BlackSky:
            // The page stays: none of its values changes.
            ResetBackgroundEffects();
            // Marked directly for the same reason: the background has changed even if the star
            // field is off.
            SceneModified = 1;
            PendingPreviewUpdate = 1;
            return;
        case MoveCheck:
            // Movement, like the velocity, marks the scene without asking for a preview.
            StarFieldMoveOn = SkyButtonChecked(MoveCheck) ? 1 : 0;
            SceneModified = 1;
            return;
        default:
            // The kinds' block of commands is tried first; what lies outside it goes to the value
            // rows.
            if (!KindCommand(command)) RowCommand(command);
            return;
    }
}
