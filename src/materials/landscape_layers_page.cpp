// The landscape layers page of the material editor.
#include "materials/landscape_layers_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/tool_bars.h"
#include "materials/editor_colour_dialog.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "model/material_records.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "tools/tool_choices.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"
#include "ui/sliders.h"
#include "ui/standard_texts.h"

namespace {

using Layer = LandscapeLayerRecord;
// Builds and serves one page of landscape layer controls for the edited object.
// BuildLandscapeLayersPage creates the controls and notes each one's slot under its command
// number, and RefreshLandscapeLayersPage then fills them from the current layer.
// HandleLandscapeLayerCommand looks up a pending command in the tables below, stores the new
// value, marks the scene as changed and may ask for a new preview. Keyed values need room for a
// key before the store and a recorded key after it. The layer list works by its own click, which
// rebuilds the page around the list.
constexpr int MaterialTrack = 64;
// These four commands are handled apart from the tables: the two switches have their own preview
// rules and the two colours open a dialog.
constexpr int LayersOn = 267, LayerOn = 173, Colour1 = 174, Colour2 = 272;

// Which switch of the layer must also be on for a change to re-render the preview.
enum class Also { Nothing, RandomOn, ColorMixOn, MixOrPatchy, Patchy, NoiseDistortOn };

// A value edited by a slider and a field. One of the three member pointers is set.
struct ValueRow {
    // Command numbers of the slider and the field, then the label's line in the language section.
    int slider, field, label;
    float Layer::*single;
    double Layer::*real;
    std::uint8_t Layer::*whole;
    // The limits bind typed values through a clamp; the slider gets the same limits as its range
    // when it is created.
    double lo, hi, step;
    const char* format;
    // A keyed value is stored only if there is room for a material key, and the key is recorded
    // after the store.
    bool keyed;
    Also also;
};
// The layout picks rows by slider number through RowOf, so the order here does not set the order
// on the page. The unkeyed rows (275, 281, 284 and 302) change the layer without touching the
// animation track.
constexpr ValueRow Rows[] = {
    {181, 183, 8, nullptr, &Layer::Height, nullptr, -1, 1, 0.01, "%.2f", true, Also::Nothing},
    {220, 221, 10, &Layer::HeightBlend, nullptr, nullptr, 0, 1, 0.01, "%.2f", true, Also::Nothing},
    {190, 199, 9, &Layer::SlopeAngle, nullptr, nullptr, 0.1, 90, 1, "%.1f", true, Also::Nothing},
    {265, 266, 10, &Layer::AngleBlend, nullptr, nullptr, 0, 1, 0.01, "%.2f", true, Also::Nothing},
    {275, 276, 12, &Layer::RandomScale, nullptr, nullptr, 0.01, 1, 0.01, "%.2f", false, Also::RandomOn},
    {281, 282, 15, &Layer::ColorMixScale, nullptr, nullptr, 0.01, 1, 0.01, "%.2f", false, Also::MixOrPatchy},
    {284, 285, 16, nullptr, nullptr, &Layer::ColorMixIterations, 1, 7, 1, "%.0f", false, Also::MixOrPatchy},
    {290, 291, 18, &Layer::Patchiness, nullptr, nullptr, 0.01, 1, 0.01, "%.2f", true, Also::Patchy},
    {293, 294, 19, &Layer::PatchBlend, nullptr, nullptr, 0.01, 1, 0.01, "%.2f", true, Also::Patchy},
    {302, 303, 21, &Layer::NoiseDistortScale, nullptr, nullptr, 0.01, 1, 0.01, "%.2f", false, Also::NoiseDistortOn},
    {226, 233, 22, &Layer::NoiseDistort, nullptr, nullptr, 0.01, 1, 0.01, "%.2f", true, Also::NoiseDistortOn},
};
// This slider's value is rounded to three decimals before it is stored: 0.12345 becomes 0.123.
constexpr int DistortScaleSlider = 302;

// A check box bound to one byte of the layer, which is stored as 0 or 1.
struct SwitchRow {
    int command, line;
    std::uint8_t Layer::*value;
    Also also;
};
// The switches that govern other values carry Also::Nothing, because turning one off must refresh
// the preview too. The two spline switches depend on their governing switch instead.
constexpr SwitchRow Switches[] = {
    {274, 11, &Layer::RandomOn, Also::Nothing},
    {279, 13, &Layer::ColorMixOn, Also::Nothing},
    {287, 14, &Layer::ColorMixBspline, Also::MixOrPatchy},
    {288, 17, &Layer::Patchy, Also::Nothing},
    {224, 20, &Layer::NoiseDistortOn, Also::Nothing},
    {306, 23, &Layer::NoiseDistortBspline, Also::NoiseDistortOn},
};

// The spin fields of the distortion's axes.
constexpr int AxisFields[3] = {247, 248, 249};
// Parallel to AxisFields: entry a of one array belongs to entry a of the other.
constexpr float Layer::*AxisValues[3] = {&Layer::NoiseDistortX, &Layer::NoiseDistortY, &Layer::NoiseDistortZ};

// Control slots by command number, 0 where the page has no such control. A command used as an
// index must be below 400; Slot itself does not check.
std::array<int, 400> Slots{};
int& Slot(int command) { return Slots[static_cast<std::size_t>(command)]; }
// While set, a rebuild keeps the layer list (its own click rebuilds the page).
bool KeepLayerList = false;

int Edited() { return MaterialEditedObject(); }
// The reference follows the edited object and LandscapeLayerIndex at the time of the call, so it
// is fetched again after anything that may change either.
Layer& Current() { return LandscapeLayerTable(Edited(), LandscapeLayerIndex); }
SurfaceRecord& Surface() { return SurfaceRecordTable[static_cast<std::size_t>(Edited())]; }

// A number in Slots can outlive its control, since removing the page does not clear the array. It
// is therefore tested before each update of a control.
bool Alive(int slot) { return slot > 0 && ValidControlSlot(slot) && ControlSlotUsed[slot] != 0; }
bool Exists(plat::WindowId w) { return w != 0 && plat::WindowExists(w); }

// Text beyond 31 characters is cut off by snprintf rather than written past the buffer.
std::string Format(const char* format, double v) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Reads the layer as it is now, so a switch or value has to be stored before Changed asks this.
bool AlsoOn(Also also) {
    const Layer& l = Current();
    switch (also) {
        case Also::RandomOn:
            return l.RandomOn != 0;
        case Also::ColorMixOn:
            return l.ColorMixOn != 0;
        case Also::MixOrPatchy:
            return l.ColorMixOn || l.Patchy;
        case Also::Patchy:
            return l.Patchy != 0;
        case Also::NoiseDistortOn:
            return l.NoiseDistortOn != 0;
        default:
            return true;
    }
}

// A change marks the scene; the preview follows while the layers and this layer are on.
void Changed(Also also) {
    // The scene counts as modified even when the preview cannot show the change, for example while
    // the layer is off.
    SceneModified = 1;
    if (Surface().LandscapeLayersOn && Current().On && AlsoOn(also)) PendingPreviewUpdate = 1;
}

// Room for a material key at the current frame; the scratch object records none.
bool KeyRoom() {
    // The flag is raised first and read back after the request, so an earlier refusal does not
    // carry over. Object 0 skips the request and always gets true.
    KeyCapacityOk = 1;
    if (Edited() != 0) EnsureKeyRoomForObject(Edited(), MaterialTrack);
    return KeyCapacityOk != 0;
}
// Called after the store, so that the layer already holds the new value when the key is set.
void RecordKey() {
    if (Edited() != 0) SetKeyAtCurrentFrame(Edited(), MaterialTrack, true);
}

// ---- Values ----------------------------------------------------------------------------------

double Stored(const ValueRow& r) {
    const Layer& l = Current();
    if (r.single) return l.*r.single;
    if (r.real) return l.*r.real;
    return l.*r.whole;
}
bool Differs(const ValueRow& r, double v) {
    const Layer& l = Current();
    if (r.single) return static_cast<float>(v) != l.*r.single;
    if (r.real) return v != l.*r.real;
    return std::lround(v) != l.*r.whole;
}
// A whole value is rounded to the nearest integer, not cut: 2.6 is stored as 3.
void Store(const ValueRow& r, double v) {
    Layer& l = Current();
    if (r.single)
        l.*r.single = static_cast<float>(v);
    else if (r.real)
        l.*r.real = v;
    else
        l.*r.whole = static_cast<std::uint8_t>(std::lround(v));
}

// Shows what the layer holds, not what was typed, so a clamped or refused entry is corrected on
// the screen.
void ShowRow(const ValueRow& r) {
    const double v = Stored(r);
    if (Alive(Slot(r.slider))) SetSliderValue(Slot(r.slider), v);
    if (Alive(Slot(r.field))) SetFieldText(Slot(r.field), Format(r.format, v));
}

void StoreRow(const ValueRow& r, double v) {
    // An unchanged value ends here, with no key, no modified mark and no preview.
    if (!Differs(r, v)) return;
    // Room is secured before the store, so a refusal leaves the layer as it was.
    if (r.keyed && !KeyRoom()) return;
    Store(r, v);
    if (r.keyed) RecordKey();
    Changed(r.also);
}

bool ValueCommand(int command) {
    for (const ValueRow& r : Rows) {
        if (command == r.slider) {
            // FieldValue carries the new value for sliders and fields alike.
            double v = FieldValue;
            if (command == DistortScaleSlider) v = std::round(v * 1000) / 1000;
            StoreRow(r, v);
        } else if (command == r.field) {
            double v = FieldValue;
            // Rounding comes before the clamp: 8.4 iterations become 8 and then the upper limit 7.
            if (r.whole) v = std::round(v);
            StoreRow(r, std::clamp(v, r.lo, r.hi));
        } else {
            continue;
        }
        // Runs even if nothing was stored, which brings the slider and the field back into step
        // with each other.
        ShowRow(r);
        return true;
    }
    return false;
}

// The axes take 0 to 1 and are not keyed. They have no slider, so only the field's text is written
// back.
bool AxisCommand(int command) {
    for (int a = 0; a < 3; ++a) {
        if (command != AxisFields[a]) continue;
        const float v = static_cast<float>(std::clamp(FieldValue, 0.0, 1.0));
        Current().*AxisValues[a] = v;
        if (Alive(Slot(command))) SetFieldText(Slot(command), Format("%.2f", v));
        Changed(Also::NoiseDistortOn);
        return true;
    }
    return false;
}

// ---- Switches --------------------------------------------------------------------------------

int ClickedState(int command) {
    // A control that is gone counts as not ticked.
    const int slot = Slot(command);
    return Alive(slot) && ControlValue[static_cast<std::size_t>(slot)] != 0 ? 1 : 0;
}

bool SwitchCommand(int command) {
    if (command == LayersOn) {
        Surface().LandscapeLayersOn = static_cast<std::uint8_t>(ClickedState(command));
        SceneModified = 1;
        // One layer that is on is enough for a new preview. This holds for switching off as well,
        // because the picture then loses its layers.
        for (int k = 0; k < 3; ++k)
            if (LandscapeLayerTable(Edited(), k).On) PendingPreviewUpdate = 1;
        return true;
    }
    if (command == LayerOn) {
        Current().On = static_cast<std::uint8_t>(ClickedState(command));
        SceneModified = 1;
        // Changed is not used here: it requires the layer to be on, so switching the layer off
        // would never refresh the preview.
        if (Surface().LandscapeLayersOn) PendingPreviewUpdate = 1;
        return true;
    }
    for (const SwitchRow& s : Switches) {
        if (s.command != command) continue;
        Current().*s.value = static_cast<std::uint8_t>(ClickedState(command));
        Changed(s.also);
        return true;
    }
    return false;
}

// ---- Colours ---------------------------------------------------------------------------------

plat::ColorRef ColourOf(float r, float g, float b) {
    // Clamped before scaling so that the result fits a byte: 0.5 gives 127.5 and rounds to 128,
    // while 1.2 gives 255.
    const auto byte = [](float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
    return plat::Rgb(byte(r), byte(g), byte(b));
}
plat::ColorRef ColourOfSwatch(int command) {
    const Layer& l = Current();
    return command == Colour1 ? ColourOf(l.Color1R, l.Color1G, l.Color1B) : ColourOf(l.Color2R, l.Color2G, l.Color2B);
}
void PaintSwatch(int command) {
    if (Alive(Slot(command))) SetControlColors(Slot(command), ColourOfSwatch(command), 0, true);
}

void ColourCommand(int command) {
    // Asked before the dialog opens, so the user does not choose a colour that could not be keyed.
    if (!KeyRoom()) return;
    plat::ColorRef c = 0;
    if (!ChooseEditorColour(ColourOfSwatch(command), c)) return;
    // Taken only after the dialog has closed; a cancelled dialog has returned by now and leaves
    // the layer untouched.
    Layer& l = Current();
    const float r = static_cast<float>(plat::RedOf(c) * (1.0 / 255));
    const float g = static_cast<float>(plat::GreenOf(c) * (1.0 / 255));
    const float b = static_cast<float>(plat::BlueOf(c) * (1.0 / 255));
    if (command == Colour1)
        l.Color1R = r, l.Color1G = g, l.Color1B = b;
    else
        l.Color2R = r, l.Color2G = g, l.Color2B = b;
    PaintSwatch(command);
    RecordKey();
    // The second colour matters to the preview only while the colour mix is on; the first one
    // matters whenever the layer shows.
    Changed(command == Colour1 ? Also::Nothing : Also::ColorMixOn);
}

// ---- Layout ----------------------------------------------------------------------------------

const std::string& Line(int n) { return LanguageLine[static_cast<std::size_t>(n)]; }

// Pixel positions shared by the rows. With a character width of 8, left is 272, column 280, slider
// 368 and field 476.
struct Layout {
    int left, column, slider, field, top, bottom;
};

// Returns the right edge of the new box, so that a caller can place another control beside it.
int CheckBox(int command, int line, int x, int y) {
    const int slot =
        CreateButton(DialogWindowHandle, command, x, y, 0, CharHeight + 2, Line(line), ButtonCheckBox, 0, "", "");
    Slot(command) = slot;
    return ControlRight[static_cast<std::size_t>(slot)];
}

void RowControls(const Layout& l, const ValueRow& r, int y) {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, h = CharHeight;
    CreateLabel(w, l.column, y + 2, Line(r.label));
    const bool whole = r.whole != nullptr;
    // Slider and field start at the lower limit as a placeholder; RefreshLandscapeLayersPage puts
    // in the stored values.
    Slot(r.slider) = CreateSlider(w, r.slider, l.slider, y, 13 * cw, h + 4, r.lo, r.hi, r.lo, r.step, whole ? 0 : 1);
    Slot(r.field) = CreateEditField(w, r.field, 0, 0, whole ? 1 : 4, whole ? 2 : 4, l.field, 0, y, "",
                                    Format(r.format, r.lo), KindNumericField, 1);
}

// An unknown slider number falls back to the first row, so the calls in the layout must use
// numbers from the table.
const ValueRow& RowOf(int slider) {
    for (const ValueRow& r : Rows)
        if (r.slider == slider) return r;
    return Rows[0];
}

}  // namespace

void BuildLandscapeLayersPage() {
    // Clears the slots of the previous build, so that commands without a control on this page are
    // ignored.
    Slots = {};
    const plat::WindowId w = DialogWindowHandle;
    ReadLanguageSection(66, 1, 23);
    const int cw = CharWidth, h = CharHeight;
    Layout l{};
    l.left = 4 * cw + 240;
    l.column = 5 * cw + 240;
    l.slider = l.column + 11 * cw;
    l.field = l.slider + 13 * cw + cw / 2;
    l.top = 2 * h + h / 2 + 8;
    l.bottom = h / 2 + MaterialLeftColumnHeight();
    CreateGroupBox(w, l.left, l.top, 32 * cw, l.bottom - l.top, "", 0, GroupBoxFrame);
    // 22 rows and six separators share the page.
    const int pitch = std::clamp((l.bottom - l.top - h - 6 * (h / 2)) / 22, h + 2, h + 8);
    int y = l.top + h / 2 + 2;
    const auto separator = [&] {
        CreateSeparator(w, l.left + cw, y + h / 4 - 2, 30 * cw);
        y += h / 2;
    };
    CheckBox(LayersOn, 1, l.column, y);
    y += pitch;
    // During a rebuild started by the list's own click the existing list stays, with its entries
    // and its handler.
    if (!KeepLayerList || !Exists(d13LandScapeMixCol)) {
        d13LandScapeMixCol = CreateDropDownList(w, l.column, y - 2, 16 * cw, "d13LandScapeMixCol", 3);
        for (int line = 2; line <= 4; ++line) plat::ListAddItem(d13LandScapeMixCol, Line(line));
        plat::Bind(d13LandScapeMixCol, plat::EventKind::Click, [](plat::Event&) { d13LandScapeMixCol_Click(); });
    }
    CheckBox(LayerOn, 5, l.column + 18 * cw, y);
    y += pitch;
    separator();
    CreateLabel(w, l.column, y, Line(6));
    CreateLabel(w, l.column + 12 * cw, y, Line(7));
    y += h + 2;
    for (int command : {Colour1, Colour2}) {
        const int x = command == Colour1 ? l.column : l.column + 12 * cw;
        Slot(command) = CreateButton(w, command, x, y, 10 * cw, h + 8, "", ButtonColorSwatch, 0, "", "");
        ControlTooltip[static_cast<std::size_t>(Slot(command))] = StandardButtonText4;
    }
    y += h + 12;
    separator();
    for (int slider : {181, 220, 190, 265}) {
        RowControls(l, RowOf(slider), y);
        y += pitch;
    }
    separator();
    CheckBox(274, 11, l.column, y);
    y += pitch;
    RowControls(l, RowOf(275), y);
    y += pitch;
    separator();
    // The inner call runs first, and its right edge places the second box two characters further
    // on.
    CheckBox(287, 14, CheckBox(279, 13, l.column, y) + 2 * cw, y);
    y += pitch;
    for (int slider : {281, 284}) {
        RowControls(l, RowOf(slider), y);
        y += pitch;
    }
    CheckBox(288, 17, l.column, y);
    y += pitch;
    for (int slider : {290, 293}) {
        RowControls(l, RowOf(slider), y);
        y += pitch;
    }
    separator();
    CheckBox(224, 20, l.column, y);
    y += pitch;
    for (int slider : {302, 226}) {
        RowControls(l, RowOf(slider), y);
        y += pitch;
    }
    CheckBox(306, 23, l.column, y);
    y += pitch;
    // With a character width of 8 each field is 77 wide and they start 81 apart, so the last ends
    // 239 pixels from the column, inside the frame.
    const int third = 32 * cw / 3 - cw;
    static const char* const axes[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a)
        Slot(AxisFields[a]) =
            CreateSpinFieldAt(w, AxisFields[a], 0, 4, l.column + a * (third + cw / 2), y, third, axes[a], "0.00", 0.01);
}

void DestroyLandscapeLayersPageWindows() {
    // The list is still handling its click when the page is rebuilt, so it must not be destroyed
    // then.
    if (KeepLayerList) return;
    if (Exists(d13LandScapeMixCol)) plat::DestroyWindow(d13LandScapeMixCol);
    d13LandScapeMixCol = 0;
}

void RefreshLandscapeLayersPage() {
    if (Alive(Slot(LayersOn))) SetButtonState(Slot(LayersOn), Surface().LandscapeLayersOn, 1);
    if (Exists(d13LandScapeMixCol)) plat::SetListIndex(d13LandScapeMixCol, LandscapeLayerIndex);
    const Layer& l = Current();
    if (Alive(Slot(LayerOn))) SetButtonState(Slot(LayerOn), l.On, 1);
    for (const SwitchRow& s : Switches)
        if (Alive(Slot(s.command))) SetButtonState(Slot(s.command), l.*s.value, 1);
    PaintSwatch(Colour1);
    PaintSwatch(Colour2);
    for (const ValueRow& r : Rows) ShowRow(r);
    for (int a = 0; a < 3; ++a)
        if (Alive(Slot(AxisFields[a]))) SetFieldText(Slot(AxisFields[a]), Format("%.2f", l.*AxisValues[a]));
}

void HandleLandscapeLayerCommand() {
    if (MaterialEditorEvent != DialogCommandPending) return;
    const int command = DialogCommand;
    // A zero slot means the command belongs to a control outside this page. The range test must
    // come first because Slot does not check its index.
    if (command <= 0 || command >= static_cast<int>(Slots.size()) || Slot(command) == 0) return;
    if (command == Colour1 || command == Colour2) {
        ColourCommand(command);
        return;
    }
    // Each handler returns false for a command it does not know, so the next one gets its turn.
    if (!SwitchCommand(command) && !ValueCommand(command)) AxisCommand(command);
}

void d13LandScapeMixCol_Click() {
    if (EditorPreviewRender) {
        // The list has already moved its selection, so a refused click sets it back to the layer
        // shown.
        plat::SetListIndex(d13LandScapeMixCol, LandscapeLayerIndex);
        return;
    }
    const int chosen = plat::GetListIndex(d13LandScapeMixCol);
    if (chosen < 0 || chosen > 2 || chosen == LandscapeLayerIndex) return;
    // From here until the flag falls, destroying and building the page both leave the list alone.
    // The index changes in between, so the new controls are built for the chosen layer.
    KeepLayerList = true;
    DestroyMaterialPage();
    LandscapeLayerIndex = static_cast<std::int16_t>(chosen);
    BuildMaterialPage();
    KeepLayerList = false;
    RefreshMaterialPage();
}
