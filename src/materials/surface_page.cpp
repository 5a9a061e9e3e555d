// The surface page of the material editor.
#include "materials/surface_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "materials/editor_colour_dialog.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/object_options_block.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "platform/ui/dialogs_color.h"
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
#include "ui/ui_palette.h"

namespace {

// The track that KeyRoom makes room on and RecordKey writes to. The two must agree, or the room
// would be checked on one track and used on another.
constexpr int MaterialTrack = 64;
// It doubles as the largest halo radius: the radius slider ends here and StoreHaloRadius clamps to
// it.
constexpr int HaloMargin = 25;  // the halo's room around an object on screen, in pixels

// What a change of a value sets besides SceneModified.
enum Effect : unsigned {
    Keyed = 1,
    ShadedRedraw = 2,
    DialogChange = 4,
};
// Which switch must be on for the change to re-render the preview.
enum class PreviewIf { Always, Transparent, Gleam, Halo, Smoothing };

// A single-precision value of SurfaceRecord edited by a slider and a field.
struct ValueRow {
    // The two controls are named by command number, which is what arrives in DialogCommand when
    // either is used. The caption is a line number in language section 59.
    int slider, field, captionLine;
    float SurfaceRecord::*value;
    // These limits serve twice, as the ends of the slider and as the clamp for typed numbers.
    float lo, hi;
    unsigned effects;
    PreviewIf preview;
    int check;  // the switch in the row (0: a caption)
};
// The order is part of the layout: BuildSurfacePage draws entries 0 to 2, then 3 and 4, then 5,
// with a separator after the first two groups. An entry inserted in the middle shifts the groups,
// so those loops must change with it.
constexpr ValueRow Rows[] = {
    {61, 94, 4, &SurfaceRecord::Reflection, 0.0f, 1.0f, Keyed | ShadedRedraw, PreviewIf::Always, 72},
    {62, 91, 5, &SurfaceRecord::Shininess, 0.01f, 1.0f, Keyed | ShadedRedraw, PreviewIf::Always, 0},
    {65, 109, 6, &SurfaceRecord::Roughness, 0.0f, 1.0f, Keyed, PreviewIf::Always, 0},
    {68, 97, 7, &SurfaceRecord::Transparency, 0.01f, 1.0f, Keyed | DialogChange, PreviewIf::Transparent, 73},
    {67, 100, 8, &SurfaceRecord::Density, 1.0f, 9.99f, Keyed, PreviewIf::Transparent, 0},
    {85, 107, 9, &SurfaceRecord::Gleaming, 0.01f, 1.0f, Keyed | ShadedRedraw, PreviewIf::Gleam, 78},
};
// These two values stay out of Rows because they are stored as whole numbers in a byte, while Rows
// can point only at float members.
constexpr int HaloSlider = 45, HaloField = 96, SmoothSlider = 330, SmoothField = 331;

// A switch of the page: the byte it stores and what its change sets.
struct SwitchRow {
    int command;
    unsigned effects;
    PreviewIf preview;
};
// The link switch 34 is missing on purpose of behaviour: switching it on also copies a colour and
// records a key, which LinkCommand does. Each command listed here needs a case in SwitchByte,
// whose result SwitchCommand dereferences without a test.
constexpr SwitchRow Switches[] = {
    {72, 0, PreviewIf::Always},
    {73, DialogChange, PreviewIf::Always},
    {78, ShadedRedraw, PreviewIf::Always},
    {86, 0, PreviewIf::Always},
    {60, 0, PreviewIf::Halo},
    {329, 0, PreviewIf::Always},
};

// The page's controls from its build to its destruction, by command number.
struct PageSlots {
    // Indexed directly by command number, so a command must lie in 0..399; the largest one used
    // here is 331. The value 0 means that no control was built for the command.
    std::array<int, 400> byCommand{};
    int& operator[](int command) { return byCommand[static_cast<std::size_t>(command)]; }
};
PageSlots Slots;

// Asked anew on each use instead of being kept, so the accessors below follow whichever object the
// editor is working on. Number 0 is the scratch object.
int Edited() { return MaterialEditedObject(); }
SurfaceRecord& Surface() { return SurfaceRecordTable[static_cast<std::size_t>(Edited())]; }
HaloRecord& Halo() { return HaloRecordTable[static_cast<std::size_t>(Edited())]; }

// Gives the place where a switch is stored in the edited object's surface or halo record, so that
// reading and writing share one mapping. The pointer belongs to the object edited at the time of
// the call; fetch it again rather than keep it.
std::uint8_t* SwitchByte(int command) {
    switch (command) {
        case 34:
            return &Surface().SpecularToDiffuse;
        case 72:
            return &Surface().ReflectionOn;
        case 73:
            return &Surface().TransparentOn;
        case 78:
            return &Surface().GleamOn;
        case 86:
            return &Halo().On;
        case 60:
            return &Halo().Overlay;
        case 329:
            return &Surface().TextureSmooth;
        default:
            return nullptr;
    }
}

// Answers from the stored switches, so a change that affects them has to be stored before this is
// asked. A transparency edited while the transparency switch is off, for example, needs no new
// preview.
bool PreviewWanted(PreviewIf p) {
    switch (p) {
        case PreviewIf::Transparent:
            return Surface().TransparentOn != 0;
        case PreviewIf::Gleam:
            return Surface().GleamOn != 0;
        case PreviewIf::Halo:
            return Halo().On != 0;
        case PreviewIf::Smoothing:
            return Surface().TextureSmooth != 0;
        default:
            return true;
    }
}

// Raises flags and clears none, so several changes can add up before the flags are acted on. Call
// it after the new value is stored, because the preview condition is read from the record.
void Mark(unsigned effects, PreviewIf preview) {
    SceneModified = 1;
    if (effects & ShadedRedraw) ShadedViewRedraw = 1;
    if (effects & DialogChange) DialogModified = 1;
    if (PreviewWanted(preview)) PendingPreviewUpdate = 1;
}

// Room for a material key at the current frame; the scratch object records none.
bool KeyRoom() {
    // Set first because object 0 skips the call below; without it a failure left over from an
    // earlier request would refuse a change to the scratch object.
    KeyCapacityOk = 1;
    if (Edited() != 0) EnsureKeyRoomForObject(Edited(), MaterialTrack);
    return KeyCapacityOk != 0;
}
// The second half of a keyed change. Callers first get true from KeyRoom, then store the new
// value, then come here.
void RecordKey() {
    if (Edited() != 0) SetKeyAtCurrentFrame(Edited(), MaterialTrack, true);
}

std::string TwoDecimals(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}
std::string Whole(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}

// Slots keeps its numbers after controls are gone, so a number alone proves nothing. The range is
// tested before the slot is used as an index into ControlSlotUsed.
bool Alive(int slot) { return slot > 0 && ValidControlSlot(slot) && ControlSlotUsed[slot] != 0; }
void ShowText(int command, const std::string& text) {
    if (Alive(Slots[command])) SetFieldText(Slots[command], text);
}
void MoveSlider(int command, double v) {
    if (Alive(Slots[command])) SetSliderValue(Slots[command], v);
}

// ---- Colours -------------------------------------------------------------------------------

plat::ColorRef ColorOf(double r, double g, double b) {
    // Clamping comes before scaling, so a component outside 0..1 cannot spill out of its byte.
    // With rounding, 0.5 gives 127.5 and then 128, and 1.3 gives 255.
    const auto byte = [](double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    return plat::Rgb(byte(r), byte(g), byte(b));
}
// Colour 1 lives in separate per-object columns, unlike the specular colour, which is part of the
// surface record.
plat::ColorRef Colour1() {
    const int n = Edited();
    return ColorOf(MaterialColor1R[n], MaterialColor1G[n], MaterialColor1B[n]);
}
plat::ColorRef Specular() { return ColorOf(Surface().SpecularR, Surface().SpecularG, Surface().SpecularB); }
plat::ColorRef HaloColour() { return ColorOf(Halo().ColorR, Halo().ColorG, Halo().ColorB); }

void PaintSwatch(int command, plat::ColorRef c) {
    if (Alive(Slots[command])) SetControlColors(Slots[command], c, 0, true);
}

// Bytes become fractions of 255, so 51 is stored as 0.2, and ColorOf turns that back into 51.
void SetColour1(plat::ColorRef c) {
    const int n = Edited();
    MaterialColor1R[n] = plat::RedOf(c) * (1.0 / 255);
    MaterialColor1G[n] = plat::GreenOf(c) * (1.0 / 255);
    MaterialColor1B[n] = plat::BlueOf(c) * (1.0 / 255);
}
void SetSpecular(plat::ColorRef c) {
    Surface().SpecularR = static_cast<float>(plat::RedOf(c)) * (1.0f / 255);
    Surface().SpecularG = static_cast<float>(plat::GreenOf(c)) * (1.0f / 255);
    Surface().SpecularB = static_cast<float>(plat::BlueOf(c)) * (1.0f / 255);
}
// The specular colour takes colour 1 as it is stored.
void SpecularFromColour1() {
    const int n = Edited();
    // Copying the stored fractions avoids a detour through bytes: a component of 0.5 stays 0.5,
    // where a byte would make it 128/255, about 0.502.
    Surface().SpecularR = static_cast<float>(MaterialColor1R[n]);
    Surface().SpecularG = static_cast<float>(MaterialColor1G[n]);
    Surface().SpecularB = static_cast<float>(MaterialColor1B[n]);
}

// Serves the three swatches: 33 for colour 1, 30 for the specular colour and 59 for the halo. The
// new colour is stored first, then the swatches are painted from the stored values, then the key
// is recorded.
void ColourCommand(int command) {
    // Room is secured before the dialog opens, so the user is not asked for a colour that could
    // not be recorded.
    if (!KeyRoom()) return;
    const plat::ColorRef initial = command == 33 ? Colour1() : command == 30 ? Specular() : HaloColour();
    plat::ColorRef c = 0;
    // Leaving the dialog without a choice changes nothing and records no key.
    if (!ChooseEditorColour(initial, c)) return;
    const bool linked = Surface().SpecularToDiffuse != 0;
    // The halo colour takes no part in the link, so this branch finishes by itself.
    if (command == 59) {
        Halo().ColorR = static_cast<float>(plat::RedOf(c)) * (1.0f / 255);
        Halo().ColorG = static_cast<float>(plat::GreenOf(c)) * (1.0f / 255);
        Halo().ColorB = static_cast<float>(plat::BlueOf(c)) * (1.0f / 255);
        PaintSwatch(59, HaloColour());
        RecordKey();
        Mark(0, PreviewIf::Halo);
        return;
    }
    if (command == 33) {
        SetColour1(c);
        if (linked) SpecularFromColour1();
    } else {
        // The link works in both directions: a new specular colour also becomes colour 1, just as
        // a new colour 1 is copied to the specular colour above.
        SetSpecular(c);
        if (linked) SetColour1(c);
    }
    // Both are painted whichever was chosen, since the link may have changed the other one too.
    PaintSwatch(33, Colour1());
    PaintSwatch(30, Specular());
    RecordKey();
    Mark(DialogChange, PreviewIf::Always);
}

// ---- Switches ------------------------------------------------------------------------------

int ClickedState(int command) {
    // Reads what the check box shows now, after the click. A control that is not there counts as
    // off.
    const int slot = Slots[command];
    return Alive(slot) && ControlValue[static_cast<std::size_t>(slot)] != 0 ? 1 : 0;
}

// Switching the link on overwrites the specular colour with colour 1 and therefore needs a key.
// Switching it off leaves both colours as they are and needs none.
void LinkCommand() {
    const int on = ClickedState(34);
    if (on && !KeyRoom()) {
        // The click has already changed the box, so it is set back to the stored state when there
        // is no room for the key.
        SetButtonState(Slots[34], Surface().SpecularToDiffuse, 1);
        return;
    }
    Surface().SpecularToDiffuse = static_cast<std::uint8_t>(on);
    if (!on) return;
    SpecularFromColour1();
    PaintSwatch(30, Specular());
    RecordKey();
    Mark(0, PreviewIf::Always);
}

// Copies the state of the box into the record instead of flipping the stored byte, so the two
// cannot drift apart. The result tells HandleSurfacePageCommand whether to try the next handler.
bool SwitchCommand(int command) {
    for (const SwitchRow& s : Switches) {
        if (s.command != command) continue;
        *SwitchByte(command) = static_cast<std::uint8_t>(ClickedState(command));
        Mark(s.effects, s.preview);
        return true;
    }
    return false;
}

// ---- Sliders and fields --------------------------------------------------------------------

void ShowRow(const ValueRow& r) {
    // Shown from the record after each edit, so slider and field follow each other, and a clamped
    // or refused entry is replaced by the value really in force.
    const float v = Surface().*r.value;
    MoveSlider(r.slider, v);
    ShowText(r.field, TwoDecimals(v));
}

// Stores v (already in range) when it differs from the stored value in single precision.
void StoreRowValue(const ValueRow& r, double v) {
    float& stored = Surface().*r.value;
    // The cast matters: 0.3 as a double differs from the stored 0.3f, and comparing them directly
    // would record a key for an unchanged value. The comparison also comes first, so no key room
    // is requested when nothing changes.
    if (static_cast<float>(v) == stored || !KeyRoom()) return;
    stored = static_cast<float>(v);
    RecordKey();
    Mark(r.effects, r.preview);
}

bool ValueCommand(int command) {
    for (const ValueRow& r : Rows) {
        if (command == r.slider) {
            StoreRowValue(r, FieldValue);
            ShowRow(r);
            return true;
        }
        if (command == r.field) {
            // The slider was built with the row's limits, but a field accepts other numbers.
            // Typing 12 for Density, for instance, stores 9.99.
            StoreRowValue(r, std::clamp(FieldValue, static_cast<double>(r.lo), static_cast<double>(r.hi)));
            ShowRow(r);
            return true;
        }
    }
    return false;
}

void ShowHaloRadius() {
    MoveSlider(HaloSlider, Halo().Radius);
    ShowText(HaloField, Whole(Halo().Radius));
}
void StoreHaloRadius(double v) {
    // The clamp keeps the rounded result within 1..25, which fits the byte it is stored in: 7.6
    // becomes 8, 0 becomes 1 and 40 becomes 25.
    const long radius = std::lround(std::clamp(v, 1.0, static_cast<double>(HaloMargin)));
    if (radius == Halo().Radius || !KeyRoom()) return;
    Halo().Radius = static_cast<std::uint8_t>(radius);
    RecordKey();
    Mark(0, PreviewIf::Halo);
}

void ShowSmoothing() {
    // The byte holds hundredths, so a stored 45 appears as 0.45 in both controls.
    const double v = Surface().TextureSmoothB * 0.01;
    MoveSlider(SmoothSlider, v);
    ShowText(SmoothField, TwoDecimals(v));
}
// Takes hundredths from 1 to 100 and brings others to the nearer end. Unlike the halo radius, this
// value is stored without a key.
void StoreSmoothing(long percent) {
    percent = std::clamp(percent, 1L, 100L);
    if (percent == Surface().TextureSmoothB) return;
    Surface().TextureSmoothB = static_cast<std::uint8_t>(percent);
    Mark(0, PreviewIf::Smoothing);
}
// The field takes any characters: a text that is no number keeps the stored value.
void SmoothingTyped(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    while (end && *end == ' ') ++end;
    // Other characters after the number reject the entry, so 0.5x changes nothing. The finite test
    // is needed because strtod also accepts words such as inf and nan.
    if (end == begin || *end != '\0' || !std::isfinite(v)) return;
    // The typed number is compared at the precision the field shows: with 45 stored, 0.454 rounds
    // to 0.45 and counts as unchanged. The small tolerance absorbs the binary error of decimal
    // fractions.
    const double shown = std::round(v * 100) / 100;
    if (std::abs(shown - Surface().TextureSmoothB * 0.01) < 1e-9) return;
    StoreSmoothing(std::lround(std::clamp(v, 0.01, 1.0) * 100));
}

// The halo slider and its field both deliver FieldValue and can share a case. The smoothing field
// is a text field, so its content comes from FieldText and has to be parsed.
bool SpecialValueCommand(int command) {
    switch (command) {
        case HaloSlider:
        case HaloField:
            StoreHaloRadius(FieldValue);
            ShowHaloRadius();
            return true;
        case SmoothSlider:
            StoreSmoothing(std::lround(FieldValue * 100));
            ShowSmoothing();
            return true;
        case SmoothField:
            SmoothingTyped(FieldText);
            ShowSmoothing();
            return true;
        default:
            return false;
    }
}

// ---- Layout --------------------------------------------------------------------------------

struct Layout {
    // Pixel positions and widths of the page's columns, with the top of the first row and the
    // distance from one row to the next.
    int left, caption, slider, sliderWidth, field, top, pitch;
};

// Columns scale with the character width. At 8 pixels the frame starts at 272, captions at 280,
// sliders at 384 and fields at 480.
Layout PageLayout(int rowUnits) {
    const int cw = CharWidth, h = CharHeight;
    Layout l{};
    l.left = 4 * cw + 240;
    l.caption = l.left + cw;
    l.slider = l.left + 14 * cw;
    l.sliderWidth = 11 * cw;
    l.field = l.left + 26 * cw;
    l.top = 2 * (h + 5) + h / 2 + 8;
    // The rows share the room above the options block.
    const int foot = h / 2 + MaterialLeftColumnHeight() - (14 * (h + 4) + 3 * h + 8) - 4;
    // The room is divided evenly but held between h and h + 6. With h = 16 and 16 units, 320
    // pixels give a pitch of 20, while 500 would give 31 and are held at 22.
    l.pitch = std::clamp((foot - l.top) / rowUnits, h, h + 6);
    return l;
}

void Remember(int command, int slot) {
    if (command > 0) Slots[command] = slot;
}

int CheckButton(int command, int line, int x, int y) {
    const int slot = CreateButton(DialogWindowHandle, command, x, y, 0, CharHeight + 2,
                                  LanguageLine[static_cast<std::size_t>(line)], ButtonCheckBox, 0, "", "");
    Remember(command, slot);
    return slot;
}
int Swatch(int command, int x, int y) {
    const int slot = CreateButton(DialogWindowHandle, command, x, y, 5 * CharWidth, CharHeight + 2, "",
                                  ButtonColorSwatch, 0, "", "");
    ControlTooltip[static_cast<std::size_t>(slot)] = StandardButtonText4;
    Remember(command, slot);
    return slot;
}
// The slider starts at its lower end and the field with a placeholder text; RefreshSurfacePage
// brings in the stored values later.
void SliderAndField(const Layout& l, int slider, int field, int y, double lo, double hi, double step, int style,
                    const std::string& text, int charSet, int kind, int maxLength = 4) {
    Remember(slider, CreateSlider(DialogWindowHandle, slider, l.slider, y, l.sliderWidth, CharHeight + 2, lo, hi, lo,
                                  step, static_cast<std::uint32_t>(style)));
    Remember(field,
             CreateEditField(DialogWindowHandle, field, 0, 0, maxLength, 4, l.field, 0, y, "", text, kind, charSet));
}
// Takes up half a row, with the line a quarter of a row down: at a pitch of 20 it is drawn 5
// pixels below y, and y moves on by 10.
void Separator(const Layout& l, int& y) {
    CreateSeparator(DialogWindowHandle, l.left + CharWidth / 2, y + l.pitch / 4, 31 * CharWidth);
    y += l.pitch / 2;
}

void ValueRowControls(const Layout& l, const ValueRow& r, int& y) {
    if (r.check)
        CheckButton(r.check, r.captionLine, l.caption, y);
    else
        CreateLabel(DialogWindowHandle, l.caption, y + 2, LanguageLine[static_cast<std::size_t>(r.captionLine)]);
    SliderAndField(l, r.slider, r.field, y, r.lo, r.hi, 0.01, 1, "0.0", 1, KindNumericField);
    y += l.pitch;
}

}  // namespace

void BuildSurfacePage() {
    // Forgetting the previous build first keeps a command without a new control from pointing at
    // an old slot.
    Slots = PageSlots{};
    const plat::WindowId w = DialogWindowHandle;
    ReadLanguageSection(59, 1, 14);
    const Layout l = PageLayout(16);
    const int cw = CharWidth, h = CharHeight;
    CreateGroupBox(w, l.left, l.top - h / 2, 32 * cw, h / 2 + MaterialLeftColumnHeight() - l.top + h / 2, "", 0,
                   GroupBoxFrame);
    int y = l.top;
    // The colour row: the two swatches under their labels, the link between them.
    CreateLabel(w, l.caption, y, LanguageLine[1]);
    CreateLabel(w, l.field - 3 * cw, y, LanguageLine[2]);
    y += h + 2;
    Swatch(33, l.caption, y);
    CheckButton(34, 3, l.slider, y);
    Swatch(30, l.field - 3 * cw, y);
    y += l.pitch + 2;
    for (int i = 0; i < 3; ++i) ValueRowControls(l, Rows[i], y);
    Separator(l, y);
    for (int i = 3; i < 5; ++i) ValueRowControls(l, Rows[i], y);
    Separator(l, y);
    ValueRowControls(l, Rows[5], y);
    Remember(82, CheckButton(82, 10, l.caption, y));
    y += l.pitch;
    Separator(l, y);
    const int halo = CheckButton(86, 11, l.caption, y);
    // The check box gets its width from its caption, so its right edge is known only once it
    // exists. The swatch stands in the slider column unless a long caption pushes it further
    // right.
    Swatch(59, std::max(l.slider, ControlRight[static_cast<std::size_t>(halo)] + cw), y);
    CheckButton(60, 12, l.slider + 6 * cw, y);
    y += l.pitch;
    CreateLabel(w, l.caption, y + 2, LanguageLine[13]);
    SliderAndField(l, HaloSlider, HaloField, y, 1, HaloMargin, 1, 0, "1", 1, KindNumericField, 3);
    y += l.pitch;
    Separator(l, y);
    CheckButton(329, 14, l.caption, y);
    SliderAndField(l, SmoothSlider, SmoothField, y, 0.01, 1, 0.01, 1, "1.00", 0, KindTextField, 8);
    BuildObjectOptionsBlock();
}

// Handlers are tried in turn until one accepts the command, so a command number may belong to just
// one of them. What none accepts goes to the options block.
void HandleSurfacePageCommand() {
    if (MaterialEditorEvent != DialogCommandPending) return;
    const int command = DialogCommand;
    if (command == 33 || command == 30 || command == 59) {
        ColourCommand(command);
    } else if (command == 34) {
        LinkCommand();
    } else if (!SwitchCommand(command) && !ValueCommand(command) && !SpecialValueCommand(command)) {
        HandleObjectOptionsCommand();
    }
}

// Only copies stored values into controls: it marks no change and records no key.
void RefreshSurfacePage() {
    PaintSwatch(33, Colour1());
    PaintSwatch(30, Specular());
    PaintSwatch(59, HaloColour());
    for (int command : {34, 72, 73, 78, 86, 60, 329})
        if (Alive(Slots[command])) SetButtonState(Slots[command], *SwitchByte(command), 1);
    for (const ValueRow& r : Rows) ShowRow(r);
    ShowHaloRadius();
    ShowSmoothing();
    // An object that is an area light has its gleaming switch, slider and field disabled; the
    // stored gleaming values stay untouched.
    const bool gleams = ObjectRecordTable[static_cast<std::size_t>(Edited())].AreaLight == 0;
    for (int command : {78, 85, 107})
        if (Alive(Slots[command])) EnableControl(Slots[command], gleams);
}
