// The texture page of the material editor.
#include "materials/texture_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/tool_bars.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/texture_page_state.h"
#include "materials/texture_pattern_block.h"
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

namespace {

// KeyRoom and RecordKey both use this track, so room is made exactly where the key is then
// written.
constexpr int MaterialTrack = 64;

// Which switches must be on, besides the texture, for a change to re-render the preview.
enum class PreviewIf { Always, Texture, Noise, Sine, Bump, Edges };

int Edited() { return MaterialEditedObject(); }
SurfaceRecord& Surface() { return SurfaceRecordTable[static_cast<std::size_t>(Edited())]; }
bool TextureIsOn() { return TextureOn[static_cast<std::size_t>(Edited())] != 0; }
// Column 1 holds the chosen pattern. Columns 2 and 3 of the same table are on/off switches for
// noise and sine, not patterns.
int Pattern() { return TexturePattern(Edited(), 1); }

// Except for Always, each case needs the texture itself to be on. Editing the noise of a
// switched-off texture therefore marks the scene as modified but renders no preview.
bool PreviewWanted(PreviewIf p) {
    const int n = Edited();
    switch (p) {
        case PreviewIf::Always:
            return true;
        case PreviewIf::Texture:
            return TextureIsOn();
        case PreviewIf::Noise:
            return TextureIsOn() && TexturePattern(n, 2) != 0;
        case PreviewIf::Sine:
            return TextureIsOn() && TexturePattern(n, 3) != 0;
        case PreviewIf::Bump:
            return TextureIsOn() && Surface().BumpOn != 0;
        case PreviewIf::Edges:
            return TextureIsOn() && Surface().ColorInterpolationOn != 0;
    }
    return false;
}
void Mark(PreviewIf p) { TextureMarkChanged(PreviewWanted(p)); }

// Room for a material key at the current frame; the scratch object records none.
bool KeyRoom() {
    // Preset to success because object 0 makes no request, and an old failure must not block it.
    KeyCapacityOk = 1;
    if (Edited() != 0) EnsureKeyRoomForObject(Edited(), MaterialTrack);
    return KeyCapacityOk != 0;
}
void RecordKey() {
    if (Edited() != 0) SetKeyAtCurrentFrame(Edited(), MaterialTrack, true);
}

// ---- Values edited by a slider and its field -------------------------------------------------

// A value 0.01..1 (or -1..1) in TextureParams (column > 0) or in SurfaceRecord (single precision).
struct SliderRow {
    int slider, field;
    // Used only when the member pointer below is null; rows with a pointer put 0 here.
    int column;
    float SurfaceRecord::*value;
    double lo, hi;
    int sliderDecimals;  // the slider's value rounded to so many decimals (0: taken as it is)
    // Marks values that need room for a key before the change and a recorded key after it.
    bool keyed;
    PreviewIf preview;
};
// The two bump-strength rows, 136 and 299, are the keyed ones, and BuildBumpRows tints the same
// two fields. BumpScale is also the one value that may go below zero.
constexpr SliderRow SliderRows[] = {
    {25, 175, 4, nullptr, 0.01, 1, 0, false, PreviewIf::Noise},
    {26, 179, 5, nullptr, 0.01, 1, 0, false, PreviewIf::Sine},
    {15, 182, 6, nullptr, 0.01, 1, 0, false, PreviewIf::Sine},
    {80, 186, 0, &SurfaceRecord::BumpDistance, 0.01, 1, 2, false, PreviewIf::Bump},
    {136, 189, 0, &SurfaceRecord::BumpScale, -1, 1, 0, true, PreviewIf::Bump},
    {296, 297, 0, &SurfaceRecord::BumpNoiseGlobalScale, 0.01, 1, 3, false, PreviewIf::Bump},
    {299, 300, 0, &SurfaceRecord::BumpNoise, 0.01, 1, 0, true, PreviewIf::Bump},
    {145, 194, 0, &SurfaceRecord::ColorInterpolationDistance, 0.01, 1, 2, false, PreviewIf::Edges},
};
// Kept out of SliderRows because the iteration count is a whole number from 1 to 7 in a byte, not
// a fraction.
constexpr int IterationSlider = 197, IterationField = 198;

// The member pointer decides between the two stores; Differs and StoreRow make the same choice and
// must stay in step.
double Stored(const SliderRow& r) {
    if (r.value) return Surface().*r.value;
    return TextureParams(Edited(), r.column);
}
// Compares in the precision of the store. A typed 0.35 is not equal to 0.35f as a double, so
// without the cast an unchanged record value would look new.
bool Differs(const SliderRow& r, double v) {
    if (r.value) return static_cast<float>(v) != Surface().*r.value;
    return v != TextureParams(Edited(), r.column);
}
// May be called for rows that are not on the page, as the helpers skip commands without a live
// control. RefreshTexturePage relies on this, because just one set of bump rows is built at a
// time.
void ShowRow(const SliderRow& r) {
    TexturePageMoveSlider(r.slider, Stored(r));
    TexturePageShowText(r.field, TextureTwoDecimals(Stored(r)));
}
// The order counts: clamp, drop unchanged values, secure key room, store, record, mark. A refused
// key leaves the old value in place, and ShowRow in the caller then puts it back on screen.
void StoreRow(const SliderRow& r, double v) {
    v = std::clamp(v, r.lo, r.hi);
    if (!Differs(r, v)) return;
    if (r.keyed && !KeyRoom()) return;
    if (r.value)
        Surface().*r.value = static_cast<float>(v);
    else
        TextureParams(Edited(), r.column) = v;
    if (r.keyed) RecordKey();
    Mark(r.preview);
}
double RoundTo(double v, int decimals) {
    if (decimals <= 0) return v;
    // For 0.4567 and two decimals the factor is 100: 45.67 rounds to 46 and gives 0.46.
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

bool SliderCommand(int command) {
    for (const SliderRow& r : SliderRows) {
        if (command == r.slider) {
            // Only the slider's value is rounded to the row's decimals. A typed number is stored
            // as precisely as it was entered, although the field shows two decimals.
            StoreRow(r, RoundTo(FieldValue, r.sliderDecimals));
            ShowRow(r);
            return true;
        }
        if (command == r.field) {
            StoreRow(r, FieldValue);
            ShowRow(r);
            return true;
        }
    }
    if (command != IterationSlider && command != IterationField) return false;
    // Rounded and then limited, so 2.6 means 3 iterations and 12 means 7.
    const long v = std::clamp(std::lround(FieldValue), 1L, 7L);
    if (v != Surface().NoiseIterations) {
        Surface().NoiseIterations = static_cast<std::uint8_t>(v);
        Mark(PreviewIf::Noise);
    }
    // Shown even when nothing was stored, so an entry out of range gives way to the real count.
    TexturePageMoveSlider(IterationSlider, Surface().NoiseIterations);
    TexturePageShowText(IterationField, std::to_string(Surface().NoiseIterations));
    return true;
}

// ---- Switches and spin fields ------------------------------------------------------------------

struct SwitchRow {
    int command;
    PreviewIf preview;
};
// Switches that turn a feature on or off ask just for the texture, not for the feature: with Noise
// as its condition, switching 170 off would leave the old noise in the preview. For the same
// reason 76 is Always. Commands 23 and 305 refine noise and bump and matter only while those are
// on.
constexpr SwitchRow Switches[] = {
    {76, PreviewIf::Always},   {170, PreviewIf::Texture}, {23, PreviewIf::Noise},    {177, PreviewIf::Texture},
    {184, PreviewIf::Texture}, {305, PreviewIf::Bump},    {192, PreviewIf::Texture},
};

int SwitchValue(int command) {
    const int n = Edited();
    switch (command) {
        case 76:
            return TextureOn[static_cast<std::size_t>(n)];
        case 170:
            return TexturePattern(n, 2);
        case 23:
            return Surface().NoiseBsplineOn;
        case 177:
            return TexturePattern(n, 3);
        case 184:
            return Surface().BumpOn;
        case 305:
            return Surface().BumpBspline;
        case 192:
            return Surface().ColorInterpolationOn;
        default:
            return 0;
    }
}
// The writing counterpart of SwitchValue. A new switch needs a case in both functions and an entry
// in Switches; otherwise its click would be accepted without storing anything.
void SetSwitch(int command, int on) {
    const int n = Edited();
    const auto byte = static_cast<std::uint8_t>(on);
    switch (command) {
        case 76:
            TextureOn[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(on);
            break;
        case 170:
            TexturePattern(n, 2) = static_cast<std::int16_t>(on);
            break;
        case 23:
            Surface().NoiseBsplineOn = byte;
            break;
        case 177:
            TexturePattern(n, 3) = static_cast<std::int16_t>(on);
            break;
        case 184:
            Surface().BumpOn = byte;
            break;
        case 305:
            Surface().BumpBspline = byte;
            break;
        case 192:
            Surface().ColorInterpolationOn = byte;
            break;
        default:
            break;
    }
}
bool SwitchCommand(int command) {
    for (const SwitchRow& s : Switches) {
        if (s.command != command) continue;
        SetSwitch(command, TexturePageClickedState(command));
        // Comes after the store because the preview condition reads the switches in their new
        // state.
        Mark(s.preview);
        return true;
    }
    return false;
}

// The null result is also how SpinCommand learns that a command is not one of the three axes, so
// 255 to 257 must stay the complete set.
float* NoiseStretch(int command) {
    switch (command) {
        case 255:
            return &Surface().BumpNoiseScaleX;
        case 256:
            return &Surface().BumpNoiseScaleY;
        case 257:
            return &Surface().BumpNoiseScaleZ;
        default:
            return nullptr;
    }
}

bool SpinCommand(int command) {
    const int n = Edited();
    if (command == 154) {
        // Limited to 0.01..9999.99, which keeps the scale above zero: an entry of 0 becomes 0.01.
        // The field is then rewritten from the stored number.
        TextureScale[static_cast<std::size_t>(n)] = std::clamp(FieldValue, 0.01, 9999.99);
        TexturePageShowText(154, TextureTwoDecimals(TextureScale[static_cast<std::size_t>(n)]));
        Mark(PreviewIf::Texture);
        return true;
    }
    if (command == 172) {
        const double v = std::clamp(FieldValue, 0.01, 1.0);
        // An unchanged value causes no preview, but the field is rewritten below in either case,
        // so an entry of 3 turns into 1.00.
        if (v != TextureParams(n, 3)) {
            TextureParams(n, 3) = v;
            Mark(PreviewIf::Noise);
        }
        TexturePageShowText(172, TextureTwoDecimals(TextureParams(n, 3)));
        return true;
    }
    if (float* stretch = NoiseStretch(command)) {
        *stretch = static_cast<float>(std::clamp(FieldValue, 0.0, 1.0));
        TexturePageShowText(command, TextureTwoDecimals(*stretch));
        Mark(PreviewIf::Bump);
        return true;
    }
    return false;
}

// ---- The bump-source list ----------------------------------------------------------------------

// The list's entries for a pattern: language lines of section 61 and the sources they store.
struct SourceEntries {
    // The two lists run in parallel: the entry at position i shows language line lines[i] and
    // stores source values[i].
    std::vector<int> lines, values;
};
// List positions do not equal sources, since patterns 5 and 6 offer fewer of them. Source 3 is the
// third entry for patterns 1 to 4 but the first for pattern 5. BuildBumpRows fills the list from
// here and the click handler reads it back the same way, so both must use the same pattern.
SourceEntries EntriesFor(int pattern) {
    if (pattern == 5) return {{12, 13, 14}, {3, 4, 5}};
    if (pattern == 6) return {{14}, {5}};
    return {{9, 10, 11, 13, 14}, {1, 2, 3, 4, 5}};
}
// The entry that shows a stored source (-1: none).
int EntryOfSource(int pattern, int source) {
    // With pattern 5, source 4 gives position 1, while source 1 is not offered and gives -1, which
    // leaves the list without a selection.
    const SourceEntries e = EntriesFor(pattern);
    for (std::size_t i = 0; i < e.values.size(); ++i)
        if (e.values[i] == source) return static_cast<int>(i);
    return -1;
}
void ShowSourceList() {
    if (!d13h191Combo || !plat::WindowExists(d13h191Combo)) return;
    const int pattern = Pattern();
    // Pattern 6 has a single entry, so it is shown whatever source is stored, and the list is
    // disabled.
    plat::EnableWindow(d13h191Combo, pattern != 6);
    plat::SetListIndex(d13h191Combo, pattern == 6 ? 0 : EntryOfSource(pattern, Surface().BumpSource));
}

// ---- Layout ------------------------------------------------------------------------------------

std::vector<std::string> Lines60, Lines61;
// Numbered from 1 like the language lines; the text must have been loaded by BuildTexturePage
// before.
const std::string& L60(int n) { return Lines60[static_cast<std::size_t>(n)]; }
const std::string& L61(int n) { return Lines61[static_cast<std::size_t>(n)]; }
// Copies the lines out because LanguageLine is shared and is filled again for the next section.
// Position 0 stays empty so that line numbers can be used directly: 8 lines make 9 strings. Lines
// beyond the end of LanguageLine stay empty too.
std::vector<std::string> ReadLines(int section, int count) {
    ReadLanguageSection(section, 1, count);
    std::vector<std::string> lines(static_cast<std::size_t>(count) + 1);
    for (int i = 1; i <= count && static_cast<std::size_t>(i) < LanguageLine.size(); ++i)
        lines[static_cast<std::size_t>(i)] = LanguageLine[static_cast<std::size_t>(i)];
    return lines;
}

// The same formula as the top of the surface page, so the first rows of both pages stand at one
// height: 58 pixels for a character height of 16.
int PageTop() { return 2 * (CharHeight + 5) + CharHeight / 2 + 8; }
int PageBottom() { return CharHeight / 2 + MaterialLeftColumnHeight(); }

// Returns the slot so that a caller can place something beside the box, as BuildBumpRows does.
int Check(int command, const std::string& caption, int x, int y) {
    return TexturePageRemember(command, CreateButton(DialogWindowHandle, command, x, y, 0, CharHeight + 2, caption,
                                                     ButtonCheckBox, 0, "", ""));
}
// An empty label leaves the space to a check box in the same row. A nonzero style gives steps of
// 0.01, zero gives whole steps as the iteration count needs.
void SliderRowControls(int slider, int field, const std::string& label, int y, double lo, double hi, int style,
                       int maxLength, bool tinted) {
    const int x0 = TexturePageLeft(), cw = CharWidth;
    if (!label.empty()) CreateLabel(DialogWindowHandle, x0, y + 2, label);
    TexturePageRemember(slider, CreateSlider(DialogWindowHandle, slider, x0 + 11 * cw, y, 13 * cw, CharHeight + 4, lo,
                                             hi, lo, style ? 0.01 : 1, static_cast<std::uint32_t>(style)));
    TexturePageRemember(field, CreateEditField(DialogWindowHandle, field, tinted ? 1u : 0u, 0, maxLength, 4,
                                               x0 + 25 * cw, 0, y, "", "", KindNumericField, 1));
}
void Separator(int& y) {
    const int pitch = TexturePageRowPitch();
    CreateSeparator(DialogWindowHandle, TexturePageLeft() - CharWidth / 2, y + pitch / 4 - 1, 31 * CharWidth);
    y += pitch / 2;
}

// Like the other row builders, it takes the y of its first row and leaves y at the next free one,
// so the blocks can be stacked one after another.
void BuildTextureRows(int& y) {
    const plat::WindowId w = DialogWindowHandle;
    const int x0 = TexturePageLeft(), cw = CharWidth, pitch = TexturePageRowPitch();
    Check(76, L60(1), x0, y);
    TexturePageRemember(154, CreateSpinFieldAt(w, 154, 0, 7, x0 + 12 * cw, y, 17 * cw, L60(2), "1.00", 0.1));
    y += pitch;
    d13h121Combo = CreateDropDownList(w, x0, y, 20 * cw, "d13h121Combo", 6);
    // The six entries stand in pattern order, so a list position is the pattern minus 1;
    // RefreshTexturePage depends on that.
    for (int line = 3; line <= 8; ++line) plat::ListAddItem(d13h121Combo, L60(line));
    plat::Bind(d13h121Combo, plat::EventKind::Click, [](plat::Event&) { d13h121Combo_Click(); });
    y += pitch + 4;
}

void BuildNoiseAndSineRows(int& y) {
    const plat::WindowId w = DialogWindowHandle;
    const int x0 = TexturePageLeft(), cw = CharWidth, pitch = TexturePageRowPitch();
    // Spin field and check box 170 start at the same point: the field gets a blank label, and the
    // caption of the box takes its place.
    TexturePageRemember(172, CreateSpinFieldAt(w, 172, 0, 4, x0, y, 17 * cw, " ", "0.00", 0.01));
    Check(170, L61(1), x0, y);
    Check(23, L61(2), x0 + 18 * cw, y);
    y += pitch;
    SliderRowControls(25, 175, L61(3), y, 0.01, 1, 1, 4, false);
    y += pitch;
    SliderRowControls(IterationSlider, IterationField, L61(4), y, 1, 7, 0, 3, false);
    y += pitch;
    Separator(y);
    Check(177, L61(5), x0, y);
    y += pitch;
    SliderRowControls(26, 179, L61(6), y, 0.01, 1, 1, 4, false);
    y += pitch;
    SliderRowControls(15, 182, L61(7), y, 0.01, 1, 1, 4, false);
    y += pitch;
    Separator(y);
}

// Which rows appear depends on the stored bump source, so a new source requires the page to be
// rebuilt and not just refreshed.
void BuildBumpRows(int& y) {
    const plat::WindowId w = DialogWindowHandle;
    const int x0 = TexturePageLeft(), cw = CharWidth, pitch = TexturePageRowPitch();
    const int pattern = Pattern(), source = Surface().BumpSource;
    const int check = Check(184, L61(8), x0, y);
    // The list begins one character after the check box, whose width follows the translated
    // caption, and takes the rest of the line up to the frame.
    const int left = ControlRight[static_cast<std::size_t>(check)] + cw;
    d13h191Combo = CreateDropDownList(w, left, y - 2, TexturePageGroupRight() - 2 * cw - left, "d13h191Combo", 5);
    for (int line : EntriesFor(pattern).lines) plat::ListAddItem(d13h191Combo, L61(line));
    plat::Bind(d13h191Combo, plat::EventKind::Click, [](plat::Event&) { d13h191Combo_Click(); });
    y += pitch + 2;
    // Sources 1 to 3 get distance and strength, 4 and 5 get the noise settings. Any other source
    // gets no extra rows, and the refresh passes over the missing controls.
    if (source >= 1 && source <= 3) {
        SliderRowControls(80, 186, L61(15), y, 0.01, 1, 1, 4, false);
        y += pitch;
        SliderRowControls(136, 189, L61(16), y, -1, 1, 1, 5, true);
        y += pitch;
    } else if (source == 4 || source == 5) {
        SliderRowControls(296, 297, L61(17), y, 0.01, 1, 1, 4, false);
        y += pitch;
        SliderRowControls(299, 300, L61(18), y, 0.01, 1, 1, 4, true);
        y += pitch;
        Check(305, L61(19), x0, y);
        y += pitch;
        // At a character width of 8 each axis gets 80 pixels, of which the field fills 76, leaving
        // a small gap before the next.
        const int third = 30 * cw / 3;
        const char* axes[3] = {"X", "Y", "Z"};
        // The commands run from 255 to 257 in the order X, Y, Z, the same order that NoiseStretch
        // uses.
        for (int i = 0; i < 3; ++i)
            TexturePageRemember(
                255 + i, CreateSpinFieldAt(w, 255 + i, 0, 4, x0 + i * third, y, third - cw / 2, axes[i], "0.00", 0.01));
        y += pitch;
    }
    Separator(y);
}

void BuildEdgeRows(int& y) {
    // Patterns 5 and 6 have no edge setting, so nothing is built and y does not move.
    if (Pattern() > 4) return;
    Check(192, L61(20), TexturePageLeft(), y);
    SliderRowControls(145, 194, "", y, 0.01, 1, 1, 4, false);
    y += TexturePageRowPitch();
    Separator(y);
}

}  // namespace

// ---- Shared with the pattern block ---------------------------------------------------------------

int TexturePageLeft() { return 240 + 5 * CharWidth; }
int TexturePageGroupRight() { return TexturePageLeft() + 31 * CharWidth; }
int TexturePageRowPitch() {
    // The tallest page (bricks, a noise bump) has about 23 rows.
    return std::clamp((PageBottom() - PageTop()) / 23, CharHeight + 2, CharHeight + 6);
}

// True when the command has a control on the page now. The show and read helpers below ask this
// first, which lets callers name controls that the current pattern or source did not build.
bool TexturePageHas(int command) {
    const int slot = TexturePageSlots[command];
    return slot > 0 && ValidControlSlot(slot) && ControlSlotUsed[static_cast<std::size_t>(slot)] != 0;
}
// Hands the slot back so that a create call can be wrapped in it and its result still used.
int TexturePageRemember(int command, int slot) {
    if (command > 0) TexturePageSlots[command] = slot;
    return slot;
}
void TexturePageShowText(int command, const std::string& text) {
    if (TexturePageHas(command)) SetFieldText(TexturePageSlots[command], text);
}
void TexturePageMoveSlider(int command, double value) {
    if (TexturePageHas(command)) SetSliderValue(TexturePageSlots[command], value);
}
void TexturePageShowState(int command, int state) {
    if (TexturePageHas(command)) SetButtonState(TexturePageSlots[command], state ? 1 : 0, 1);
}
// A missing control reads as off, so the result is 0 or 1 in every case.
int TexturePageClickedState(int command) {
    return TexturePageHas(command) && ControlValue[static_cast<std::size_t>(TexturePageSlots[command])] != 0 ? 1 : 0;
}

std::string TextureOneDecimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}
std::string TextureTwoDecimals(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

int TextureEdited() { return Edited(); }
// The caller decides about the preview; the scene counts as modified either way.
void TextureMarkChanged(bool preview) {
    SceneModified = 1;
    if (preview) PendingPreviewUpdate = 1;
}

// Needed when a change alters which controls exist. The refresh comes last because freshly built
// controls hold only placeholder values.
void RebuildTexturePage() {
    DestroyMaterialPage();
    BuildMaterialPage();
    RefreshMaterialPage();
}

// ---- The page --------------------------------------------------------------------------------------

void BuildTexturePage() {
    ++TexturePageBuildCount;
    // Emptied before anything is created, so controls left out of this build are seen as missing.
    TexturePageSlots = TexturePageSlotTable{};
    Lines60 = ReadLines(60, 8);
    const int top = PageTop(), cw = CharWidth;
    CreateGroupBox(DialogWindowHandle, TexturePageLeft() - cw, top - CharHeight / 2, 32 * cw,
                   PageBottom() - top + CharHeight / 2, "", 0, GroupBoxFrame);
    int y = top;
    BuildTextureRows(y);
    Separator(y);
    BuildTexturePatternBlock(y);
    Separator(y);
    // Has to be loaded before the noise, sine, bump and edge rows, which take their captions from
    // it.
    Lines61 = ReadLines(61, 20);
    BuildNoiseAndSineRows(y);
    BuildBumpRows(y);
    BuildEdgeRows(y);
}

// The two lists are windows of their own and not control slots, so they are destroyed here by
// hand. Zeroing the handles makes later checks skip them, and calling this twice does no harm.
void DestroyTexturePageLists() {
    for (plat::WindowId* list : {&d13h121Combo, &d13h191Combo}) {
        if (*list && plat::WindowExists(*list)) plat::DestroyWindow(*list);
        *list = 0;
    }
}

void RefreshTexturePage() {
    const int n = Edited(), pattern = Pattern();
    TexturePageShowState(76, TextureOn[static_cast<std::size_t>(n)]);
    if (pattern >= 1 && pattern <= 6) TexturePageShowState(307, Surface().TextureUsesMaterialColor);
    // Pattern 3 selects position 2; a pattern outside 1..6 clears the selection.
    if (d13h121Combo && plat::WindowExists(d13h121Combo))
        plat::SetListIndex(d13h121Combo, pattern >= 1 && pattern <= 6 ? pattern - 1 : -1);
    TexturePageShowText(154, TextureTwoDecimals(TextureScale[static_cast<std::size_t>(n)]));
    RefreshTexturePatternBlock();
    TexturePageShowState(170, TexturePattern(n, 2));
    // Pattern 6 cannot be combined with the noise switch, so the box is disabled while its stored
    // state is still shown.
    if (TexturePageHas(170)) EnableControl(TexturePageSlots[170], pattern != 6);
    TexturePageShowText(172, TextureTwoDecimals(TextureParams(n, 3)));
    for (int command : {23, 177, 184, 305, 192}) TexturePageShowState(command, SwitchValue(command));
    for (const SliderRow& r : SliderRows) ShowRow(r);
    TexturePageMoveSlider(IterationSlider, Surface().NoiseIterations);
    TexturePageShowText(IterationField, std::to_string(Surface().NoiseIterations));
    ShowSourceList();
    // The dereference is sound because NoiseStretch has a case for each of these three commands.
    for (int command = 255; command <= 257; ++command)
        TexturePageShowText(command, TextureTwoDecimals(*NoiseStretch(command)));
}

// Each handler reports whether the command was its own, and the first to accept ends the search.
// The remainder belongs to the pattern block.
void HandleTexturePageCommand() {
    if (MaterialEditorEvent != DialogCommandPending) return;
    const int command = DialogCommand;
    if (SwitchCommand(command) || SliderCommand(command) || SpinCommand(command)) return;
    HandleTexturePatternCommand(command);
}

void d13h191Combo_Click() {
    const int pattern = Pattern();
    const int entry = plat::GetListIndex(d13h191Combo);
    const SourceEntries e = EntriesFor(pattern);
    // While this flag is set a new source is not accepted: the list goes back to the stored one
    // and the page stays as it is.
    if (EditorPreviewRender) {
        if (pattern != 6) plat::SetListIndex(d13h191Combo, EntryOfSource(pattern, Surface().BumpSource));
        return;
    }
    // Covers a list without a selection, where the position is -1, and keeps the index within the
    // entries.
    if (entry < 0 || entry >= static_cast<int>(e.values.size())) return;
    const int source = e.values[static_cast<std::size_t>(entry)];
    // Choosing the current source again would otherwise rebuild the whole page for nothing.
    if (source == Surface().BumpSource) return;
    // The old controls go before the source changes, and the new source must be stored before the
    // build, because BuildBumpRows reads it to choose its rows.
    DestroyMaterialPage();
    Surface().BumpSource = static_cast<std::uint8_t>(source);
    BuildMaterialPage();
    RefreshMaterialPage();
    Mark(PreviewIf::Bump);
}
