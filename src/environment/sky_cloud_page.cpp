// The cloud layers page: the clouds switch, the layer list with add, duplicate and delete, the
// layer's value rows, its movement with the direction dial, and its stripes.
#include "environment/sky_cloud_page.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/custom_colour_dialog.h"
#include "desk/dialog_windows.h"
#include "desk/tool_bars.h"
#include "environment/background_editor.h"
#include "environment/background_model.h"
#include "environment/background_page_rules.h"
#include "environment/background_type_panel.h"
#include "environment/sky_page_layout.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/window.h"
#include "tools/tool_choices.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dials.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/sliders.h"
#include "ui/standard_texts.h"

namespace {

// Builds the cloud layer page, answers its commands and removes it again. BuildCloudLayerPage
// reads the captions and creates the controls for the current layer, and
// HandleCloudLayerPageCommand passes each command to a handler that edits that layer's record. The
// handlers do not render: they set SceneModified, PendingPreviewUpdate and CloudTablesDirty to
// mark what has to be renewed. Adding or removing a layer changes the table first and then
// rebuilds the whole panel, so controls are looked up by command number each time and not
// remembered.
constexpr int CloudsCheck = 123, Swatch = 23, AddLayer = 55, DuplicateLayer = 200, DeleteLayer = 56;
constexpr int DirectionField = 41, DirectionDial = 58, MovementCheck = 47, MoveTurbulenceCheck = 48;
constexpr int StripesCheck = 199, VelocitySlider = 85, VelocityField = 86;
// CloudLayerLast is the last index and not a count, so a full table has CloudLayerLast at 9.
constexpr int MaxLayers = 10;

// A value row: slider and field commands, the caption line, the field, the range, whether it
// is keyed or rebuilds the cloud tables.
struct CloudRow {
    // The line member is an index into the captions read by BuildCloudLayerPage, so a row can move
    // in the table without changing its text.
    int slider, field, line;
    double CloudLayerRecord::*value;
    // The low end of both the slider and the typed value, in the shown form; the high end is 1 for
    // these rows.
    double low;
    bool keyed;
};
// Random and Frequency are the two unkeyed rows; a change to either marks the cloud tables dirty
// in RowCommand.
const CloudRow Rows[] = {
    {29, 59, 6, &CloudLayerRecord::Random, 0.01, false},    {60, 61, 7, &CloudLayerRecord::Height, 0.01, true},
    {64, 74, 8, &CloudLayerRecord::Frequency, 0.01, false}, {75, 76, 9, &CloudLayerRecord::Density, 0.01, true},
    {77, 78, 10, &CloudLayerRecord::Transparency, 0, true}, {79, 80, 11, &CloudLayerRecord::Turbulence, 0, true},
    {81, 82, 12, &CloudLayerRecord::Crispness, 0, true},    {94, 95, 13, &CloudLayerRecord::Step, 0.01, true},
    {97, 98, 14, &CloudLayerRecord::Vsc, 0.01, true},       {83, 84, 15, &CloudLayerRecord::Ambient, 0.01, true},
};
// The stripe fields: command, caption line, value, step, lowest value (the highest WorldLimit).
struct StripeRow {
    int field, line;
    double CloudLayerRecord::*value;
    double step;
    // False limits the value to 1 up to WorldLimit; true allows the negative side down to
    // -WorldLimit, as the two positions need.
    bool signedRange;
};
const StripeRow Stripes[] = {
    {201, 21, &CloudLayerRecord::StripeWidth, 10, false},
    {202, 22, &CloudLayerRecord::StripeLength, 100, false},
    {203, 23, &CloudLayerRecord::StripeX, 100, true},
    {204, 24, &CloudLayerRecord::StripeZ, 100, true},
};

// Collects the slots of the created controls so that they can be destroyed together. The layer
// list is a window and not a slot, so RemoveCloudLayerPage destroys it separately.
PageControls PageSlots;
bool Built = false;

int Keep(int slot) { return PageSlots.Keep(slot); }
int Slot(int command) { return BackgroundEditorSlot(command); }
bool Checked(int command) {
    const int s = Slot(command);
    // Slot 0 means the control does not exist, which counts as unchecked.
    return s && ControlValue[s] != 0;
}
// Keeps a stale CurrentCloudLayer inside the table: 5 with CloudLayerLast at 2 gives 2. The inner
// max keeps the upper bound from falling below 0.
int LayerIndex() { return std::clamp<int>(CurrentCloudLayer, 0, std::max<int>(0, CloudLayerLast)); }
// Fetch this reference anew after NewLayer, which can resize the table.
CloudLayerRecord& Layer() { return CloudLayerTable[static_cast<std::size_t>(LayerIndex())]; }


plat::ColorRef LayerColour(const CloudLayerRecord& r) { return ColourOfComponents(r.ColorR, r.ColorG, r.ColorB); }

// The value a row shows (the density as its 0.01..1 form).
double Shown(const CloudRow& r) {
    const double v = Layer().*r.value;
    return r.value == &CloudLayerRecord::Density ? CloudDensityShown(v) : v;
}

void Touched(bool preview) {
    // The scene counts as modified even with the clouds off, but a new preview is requested only
    // when the clouds can be seen in it.
    SceneModified = 1;
    if (preview && SkyCloudsOn) PendingPreviewUpdate = 1;
}

// The panel built again, so that the page and the layer list show the current layer.
void RebuildPanel() {
    BuildBackgroundTypePanel(0);
    BuildBackgroundTypePanel(1);
}

void FillLayerList() {
    // The list is 0 while the page does not stand, so there is nothing to fill.
    if (!ComboCloudLayer) return;
    plat::ListClear(ComboCloudLayer);
    // The entries count from 1 while the indexes count from 0: index 0 is shown as "Layer 1".
    for (int n = 0; n <= CloudLayerLast; ++n) plat::ListAddItem(ComboCloudLayer, "Layer " + std::to_string(n + 1));
    plat::SetListIndex(ComboCloudLayer, LayerIndex());
}

void LayerButtons() {
    // Add and duplicate go dead at ten layers, and delete goes dead at one. NewLayer and
    // RemoveLayer test the same limits again.
    EnableControl(Slot(AddLayer), CloudLayerLast < MaxLayers - 1);
    EnableControl(Slot(DuplicateLayer), CloudLayerLast < MaxLayers - 1);
    EnableControl(Slot(DeleteLayer), CloudLayerLast > 0);
}

// The sliders start right of the widest row caption (at least 9 CW), set as the page is built.
int SliderLeft = 0;

void ValueRow(plat::WindowId w, int y, const std::string& caption, int slider, int field, double low, double high,
              double value, std::string (*format)(double), int maxLength) {
    const SliderFieldRowSlots row = CreateSliderFieldRow(w, y, caption, slider, field, low, high, value, 0.01, 1,
                                                         format(value), maxLength, SliderLeft);
    // All three slots are kept, so the caption disappears with its slider and field.
    Keep(row.label);
    Keep(row.slider);
    Keep(row.field);
}

// A layer added (duplicate: the current one copied over it), then the common end.
void NewLayer(bool duplicate) {
    if (CloudLayerLast >= MaxLayers - 1) return;  // ten layers: a late command makes no eleventh
    // Taken before CurrentCloudLayer moves to the new layer; otherwise a duplicate would copy the
    // new layer onto itself.
    const int from = LayerIndex();
    ++CloudLayerLast;
    const int n = CloudLayerLast;
    // The table grows before the defaults are written, because index n may lie one past its end.
    if (static_cast<int>(CloudLayerTable.size()) <= n) CloudLayerTable.resize(static_cast<std::size_t>(n) + 1);
    SetDefaultCloudLayer(n);
    // Overwrites the defaults just set; the source is indexed again here because the resize may
    // have moved the records.
    if (duplicate) CloudLayerTable[static_cast<std::size_t>(n)] = CloudLayerTable[static_cast<std::size_t>(from)];
    CurrentCloudLayer = static_cast<std::int16_t>(n);
    // The keys are filled once the record has its final values, so this stays after the copy.
    FillCloudLayerKeys(n);
    RebuildPanel();
    // Comes after the rebuild so that the lookup finds the new buttons.
    LayerButtons();
    CloudTablesDirty = 1;
    Touched(true);
}

void RemoveLayer() {
    if (CloudLayerLast <= 0) return;  // the only layer stays
    // The index is clamped by CloudLayerLast, so the layer is deleted before that count drops;
    // otherwise the last layer could not be addressed.
    DeleteCloudLayer(LayerIndex());
    --CloudLayerLast;
    // The layer before the deleted one becomes current: 4 gives 3, while 1 and 0 both give 0.
    CurrentCloudLayer = static_cast<std::int16_t>(CurrentCloudLayer <= 1 ? 0 : CurrentCloudLayer - 1);
    FillLayerList();
    RebuildPanel();
    LayerButtons();
    CloudTablesDirty = 1;
    Touched(true);
}

void CloudsSwitched() {
    // Toggles from the stored switch and not from the check box, and keeps BackgroundType in step:
    // 2 with clouds, 1 without.
    if (SkyCloudsOn) {
        BackgroundType = 1;
        SkyCloudsOn = 0;
    } else {
        BackgroundType = 2;
        SkyCloudsOn = 1;
    }
    SceneModified = 1;
    PendingPreviewUpdate = 1;
}

void ColourCommand() {
    CloudLayerRecord& r = Layer();
    // The colour components are passed by reference for the dialog to change; a false result
    // leaves the scene unmarked.
    if (ChooseBackgroundColourKeyed(Slot(Swatch), r.ColorR, r.ColorG, r.ColorB)) Touched(true);
}

bool RowCommand(int command) {
    for (const CloudRow& r : Rows) {
        if (command != r.slider && command != r.field) continue;
        const bool density = r.value == &CloudLayerRecord::Density;
        // Comparison, limits and display work in the shown form, which differs from the stored one
        // for the density.
        double shown = Shown(r);
        SliderFieldValue s;
        s.value = &shown;
        s.low = r.low;
        s.high = 1;
        s.sliderSlot = Slot(r.slider);
        s.fieldSlot = Slot(r.field);
        s.keyed = false;
        double v = FieldValue;
        // The Random slider moves in hundredths, so 0.237 becomes 0.24.
        if (command == r.slider && r.value == &CloudLayerRecord::Random) v = std::round(v * 100) / 100;
        const double before = shown;
        const bool typed = command == r.field;
        // Typed values are limited to the row's range, so 1.7 becomes 1; slider values are taken
        // as they come.
        const double candidate = typed ? std::clamp(v, r.low, 1.0) : v;
        bool stored = false;
        // An unchanged value is not stored, so it neither records a key nor marks the scene.
        if (candidate != before) {
            // Density is converted back as it is stored: a shown 0.505 becomes 2.75.
            const auto store = [&] { Layer().*r.value = density ? CloudDensityStored(candidate) : candidate; };
            // A keyed row stores through ChangeBackgroundKeyed and takes its answer; an unkeyed
            // one stores directly, and the comma expression yields true.
            stored = r.keyed ? ChangeBackgroundKeyed(store) : (store(), true);
        }
        // Read again from the record, so the controls show what was really kept.
        shown = Shown(r);
        if (stored && s.sliderSlot) SetSliderValue(s.sliderSlot, shown);
        // A typed field is rewritten even when nothing was stored: with the value at 1, typing 1.7
        // is limited to 1 and the text must still be corrected.
        if (s.fieldSlot && (stored || typed)) SetFieldText(s.fieldSlot, TwoDecimalsText(shown));
        if (stored) {
            if (!r.keyed) CloudTablesDirty = 1;
            Touched(true);
        }
        return true;
    }
    return false;
}

bool VelocityCommand(int command) {
    if (command != VelocitySlider && command != VelocityField) return false;
    SliderFieldValue s;
    s.value = &Layer().Velocity;
    s.low = 0;
    s.high = 1;
    s.sliderSlot = Slot(VelocitySlider);
    s.fieldSlot = Slot(VelocityField);
    s.format = ThreeDecimalsText;
    const bool stored = command == VelocitySlider ? SliderMoved(s, FieldValue) : FieldTyped(s, FieldValue);
    if (stored) {
        SceneModified = 1;
        // The velocity has no visible effect on a layer that stands still, so the preview is left
        // alone then.
        if (Layer().MovementOn && SkyCloudsOn) PendingPreviewUpdate = 1;
    }
    // The command is this row's own even if the value did not change, so it is reported as
    // handled.
    return true;
}

bool StripeCommand(int command) {
    for (const StripeRow& r : Stripes) {
        if (command != r.field) continue;
        const double limit = WorldLimit;
        // Rounds first and limits afterwards: 0.4 becomes 0, which is raised to 1 for the width
        // and length but stays 0 for the two positions.
        const double v = std::clamp(std::round(FieldValue), r.signedRange ? -limit : 1.0, limit);
        if (v != Layer().*r.value) {
            Layer().*r.value = v;
            SceneModified = 1;
            if (Layer().StripesOn && SkyCloudsOn) PendingPreviewUpdate = 1;
        }
        // Rewritten each time, so the field shows the rounded and limited value instead of the
        // typed one.
        if (Slot(r.field)) SetFieldText(Slot(r.field), WholeNumberText(Layer().*r.value));
        return true;
    }
    return false;
}

void DirectionCommand() {
    CloudLayerRecord& r = Layer();
    if (!AngleChanged(r.Direction, FieldValue, Slot(DirectionDial), Slot(DirectionField), ControlPartHit)) return;
    SceneModified = 1;
    const bool drifting = (r.MovementOn || r.StripesOn) && SkyCloudsOn;
    // The layer's direction also matters to precipitation driven by wind, so the preview may need
    // renewing even with the clouds off.
    if (drifting || (PrecipitationOn && PrecipitationWindFactor > 0)) PendingPreviewUpdate = 1;
}

void SwitchCommand(int command) {
    CloudLayerRecord& r = Layer();
    // The state is read from the check box instead of being toggled, so the record follows what
    // the page shows.
    const std::int16_t state = Checked(command) ? 1 : 0;
    SceneModified = 1;
    if (command == MovementCheck) {
        r.MovementOn = state;
        if (SkyCloudsOn) PendingPreviewUpdate = 1;
    } else if (command == MoveTurbulenceCheck) {
        r.MoveTurbulenceOn = state;
        // Moving turbulence needs the movement itself, so switching it on a still layer requests
        // no preview.
        if (r.MovementOn && SkyCloudsOn) PendingPreviewUpdate = 1;
    } else {
        // HandleCloudLayerPageCommand passes three commands here, so this branch is the stripes
        // check box.
        r.StripesOn = state;
        if (SkyCloudsOn) PendingPreviewUpdate = 1;
    }
}

}  // namespace

// Maps 0.5..5 linearly onto 0.01..1: 2.75 gives 2.25 / 4.5 * 0.99 + 0.01 = 0.505.
// CloudDensityStored is the exact inverse, so the two must change together.
double CloudDensityShown(double density) { return (density - 0.5) / 4.5 * 0.99 + 0.01; }
double CloudDensityStored(double shown) { return (shown - 0.01) / 0.99 * 4.5 + 0.5; }

void BuildCloudLayerPage() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight, h = CharHeight / 2;
    PageSlots.Forget();
    Built = true;
    std::string line[25];
    // The text is read line by line in order, so the 24 reads must match the page's block of
    // lines. Index 0 stays unused so that the indexes equal the line numbers.
    for (int i = 1; i <= 24; ++i) line[i] = LanguageLineText(ReadLanguageLine());
    const CloudLayerRecord& r = Layer();

    int y = SkyPageGroupTop() + ch;
    Keep(CreateButton(w, CloudsCheck, 2 * cw, y, 0, ch + 2, line[1],
                      ButtonCheckBox | (SkyCloudsOn ? ButtonCreatedOn : 0), 0, "", ""));
    const int label = Keep(CreateLabel(w, 11 * cw, y + 2, line[2]));
    // The swatch follows the caption's real width; without a label it falls back to the caption's
    // left edge.
    const int swatchLeft = (label ? ControlRight[label] : 11 * cw) + cw;
    const int swatch =
        Keep(CreateButton(w, Swatch, swatchLeft, y - 4, 8 * cw, ch + 8, "", ButtonColorSwatch, 0, "", ""));
    if (swatch) {
        ControlTooltip[swatch] = StandardButtonText4;
        SetControlColors(swatch, LayerColour(r), 0, true);
    }
    y += ch + h + 4;
    ComboCloudLayer = CreateDropDownList(w, 2 * cw, y, 8 * cw, "ComboCloudLayer", MaxLayers);
    if (ComboCloudLayer) {
        FillLayerList();
        // Bound after the list is filled, so selecting the current entry there cannot run this
        // handler.
        plat::Bind(ComboCloudLayer, plat::EventKind::Click, [](plat::Event&) { ComboCloudLayer_Click(); });
    }
    const auto push = [&](int command, int x, int width, const std::string& caption) {
        Keep(CreateButton(w, command, x, y, width, ch + 6, caption, 0, 0, "", ""));
    };
    push(AddLayer, 10 * cw + cw / 2, 3 * cw + cw / 2, line[3]);
    push(DuplicateLayer, 14 * cw + cw / 2, 6 * cw, line[4]);
    push(DeleteLayer, 21 * cw, 6 * cw, line[5]);
    LayerButtons();
    y += ch + h + 6;
    // The velocity caption is measured with the others, so its slider lines up with the rows
    // above.
    std::vector<std::string> captions{line[19]};
    for (const CloudRow& row : Rows) captions.push_back(line[row.line]);
    SliderLeft = SkySliderLeft(w, captions);
    for (const CloudRow& row : Rows) {
        ValueRow(w, y, line[row.line], row.slider, row.field, row.low, 1, Shown(row), TwoDecimalsText, 4);
        y += ch + 4;
    }
    Keep(CreateSeparator(w, 2 * cw, y + h / 2, 25 * cw));
    y += h + 2;
    const auto check = [&](int command, int top, const std::string& caption, int on) {
        Keep(CreateButton(w, command, 2 * cw, top, 0, ch + 2, caption, ButtonCheckBox | (on ? ButtonCreatedOn : 0), 0,
                          "", ""));
    };
    check(MovementCheck, y, line[16], r.MovementOn);
    check(MoveTurbulenceCheck, y + ch, line[17], r.MoveTurbulenceOn);
    // The dial is three and a half lines high and stands beside the two check boxes, so y moves on
    // by the dial's height and not by theirs. With a CharHeight of 16 that is 56 + 2.
    const int dialSize = 3 * ch + h;
    const int dialLeft = 20 * cw;
    Keep(CreateDial(w, DirectionDial, dialLeft, y, dialSize, dialSize, "", OneDecimalText(r.Direction), 0, 0, 0));
    y += dialSize + 2;
    Keep(CreateSpinFieldAt(w, DirectionField, 0, 6, 2 * cw, y, 25 * cw, line[18], OneDecimalText(r.Direction), 1));
    y += ch + 4;
    // Three decimals need five characters, as in 0.125; the two-decimal rows manage with four.
    ValueRow(w, y, line[19], VelocitySlider, VelocityField, 0, 1, r.Velocity, ThreeDecimalsText, 5);
    y += ch + 4;
    Keep(CreateSeparator(w, 2 * cw, y + h / 2, 25 * cw));
    y += h + 2;
    check(StripesCheck, y, line[20], r.StripesOn);
    for (const StripeRow& s : Stripes) {
        // Moves down before each field because the stripes check box still occupies the current
        // line.
        y += ch + 4;
        Keep(CreateSpinFieldAt(w, s.field, 0, 9, 2 * cw, y, 25 * cw, line[s.line], WholeNumberText(r.*s.value), s.step));
    }
}

bool RemoveCloudLayerPage() {
    if (!Built) return false;
    PageSlots.DestroyAll();
    // The list may already be gone with its parent window, so its existence is tested before it is
    // destroyed.
    if (ComboCloudLayer && plat::WindowExists(ComboCloudLayer)) plat::DestroyWindow(ComboCloudLayer);
    ComboCloudLayer = 0;
    Built = false;
    return true;
}

bool HandleCloudLayerPageCommand(int command) {
    // Command numbers may belong to other pages, so nothing is claimed while this page is not
    // built.
    if (!Built) return false;
    switch (command) {
        case CloudsCheck:
            CloudsSwitched();
            return true;
        case Swatch:
            ColourCommand();
            return true;
        case AddLayer:
            NewLayer(false);
            return true;
        case DuplicateLayer:
            NewLayer(true);
            return true;
        case DeleteLayer:
            RemoveLayer();
            return true;
        case DirectionField:
        case DirectionDial:
            DirectionCommand();
            return true;
        case MovementCheck:
        case MoveTurbulenceCheck:
        case StripesCheck:
            SwitchCommand(command);
            return true;
        default:
            // Each handler returns false for a command outside its own rows, and the number sets
            // do not overlap, so their order does not affect the result.
            return RowCommand(command) || VelocityCommand(command) || StripeCommand(command);
    }
}
