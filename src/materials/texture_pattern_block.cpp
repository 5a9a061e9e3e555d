// The pattern block of the texture page, the defaults of a new pattern and the gradient's fit.
#include "materials/texture_pattern_block.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "materials/color_range_editor.h"
#include "materials/editor_colour_dialog.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "materials/texture_page_state.h"
#include "model/matrix_inverse.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/dialogs_color.h"
#include "platform/ui/window.h"
#include "tools/tool_choices.h"
#include "tools/tool_services.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"
#include "ui/standard_texts.h"

namespace {

// Colour2Command passes this one number both when it asks for key room and when it writes the key,
// so the two always concern the same track.
constexpr int MaterialTrack = 64;
constexpr int Colour2Button = 163, ColorMapButton = 260, MaterialColourCheck = 307;
constexpr int FitButton = 262, RepeatCheck = 263;

int Edited() { return TextureEdited(); }
// Read from the table at every call, so code that runs after the pattern was changed already sees
// the new number.
int Pattern() { return TexturePattern(Edited(), 1); }
SurfaceRecord& Surface() { return SurfaceRecordTable[static_cast<std::size_t>(Edited())]; }
bool TextureIsOn() { return TextureOn[static_cast<std::size_t>(Edited())] != 0; }
// Turns a pattern number into its mask bit, so one row can belong to several patterns: pattern 2
// gives 4 and pattern 3 gives 8, together 12.
constexpr unsigned Bit(int pattern) { return 1u << pattern; }

// A pattern value typed into a spin field: its column of TextureParams and range, and the
// patterns that build it.
struct FieldRow {
    int command;
    unsigned patterns;
    int column;
    // Limits applied when a typed value is stored, not when a stored value is shown.
    double lo, hi;
};
// Patterns share columns of TextureParams: column 7 belongs to commands 131, 143, 153 and 261.
// Column 9 is a size for pattern 1 but an axis code for the patterns in AxisPatterns. Code that
// walks these rows for values must therefore test the pattern bit as well as the command.
const FieldRow FieldRows[] = {
    {131, Bit(1), 7, 0.1, 999.9},          {134, Bit(1), 8, 0.1, 999.9}, {137, Bit(1), 9, 0.1, 999.9},
    {140, Bit(1), 10, 0, 999.9},           {141, Bit(1), 11, 0, 999.9},  {146, Bit(2) | Bit(3), 8, 0.1, 999.9},
    {143, Bit(2) | Bit(3), 7, 0.1, 999.9}, {153, Bit(4), 7, 0.1, 999.9}, {156, Bit(4), 8, 0.1, 999.9},
    {261, Bit(5), 7, 0.1, 9999.9},
};
// The axis options and the axis code each stores in column 9.
struct AxisOption {
    int command, axis;
    const char* caption;
};
// Listed in screen order, because AxisColumn takes the position in the row from the index. The
// stored codes run differently: X is 1, Y is 0 and Z is 2.
constexpr AxisOption AxisOptions[] = {{150, 1, "X"}, {149, 0, "Y"}, {151, 2, "Z"}};
// Pattern 1 must stay out of this mask, since its column 9 holds a size such as 15, which is no
// axis code.
constexpr unsigned AxisPatterns = Bit(2) | Bit(3) | Bit(5);

// Language lines of the block's section, kept while it is built.
std::vector<std::string> Lines;
const std::string& Line(int n) {
    static const std::string none;
    // Falls back to a static empty string, so the returned reference stays valid for a line that
    // does not exist.
    return n >= 0 && static_cast<std::size_t>(n) < Lines.size() ? Lines[static_cast<std::size_t>(n)] : none;
}

// ---- Building --------------------------------------------------------------------------------------

struct BlockSpec {
    int section, firstLine;  // the head's label is line firstLine, the check's the next
};
BlockSpec SpecFor(int pattern) {
    switch (pattern) {
        case 1:
            return {62, 1};
        case 2:
        case 3:
            return {63, 1};
        case 5:
            return {64, 6};
        default:
            return {64, 1};
    }
}

int Label(int x, int y, const std::string& text) { return CreateLabel(DialogWindowHandle, x, y + 2, text); }
// The field starts with the text 0.0; the stored value appears only when
// RefreshTexturePatternBlock runs after the build.
void Spin(int command, int digits, int x, int y, int width, const std::string& caption, double step) {
    TexturePageRemember(command,
                        CreateSpinFieldAt(DialogWindowHandle, command, 0, digits, x, y, width, caption, "0.0", step));
}
// Puts a label on one row and the three options on the next, four character widths apart and in
// one option group, then leaves y two rows lower.
void AxisColumn(int x, int& y, int labelLine) {
    const int pitch = TexturePageRowPitch(), cw = CharWidth;
    Label(x, y, Line(labelLine));
    y += pitch;
    const int group = NextOptionGroup(DialogWindowHandle);
    for (int i = 0; i < 3; ++i) {
        const AxisOption& o = AxisOptions[i];
        TexturePageRemember(o.command, CreateButton(DialogWindowHandle, o.command, x + 4 * cw * i, y, 0, CharHeight + 2,
                                                    o.caption, ButtonOption, group, "", ""));
    }
    y += pitch;
}

void Head(int pattern, int& y) {
    const plat::WindowId w = DialogWindowHandle;
    const int x0 = TexturePageLeft(), cw = CharWidth, pitch = TexturePageRowPitch();
    const BlockSpec s = SpecFor(pattern);
    const int label = Label(x0, y, Line(s.firstLine));
    // The button starts one character after the measured end of the label, so a longer caption in
    // another language pushes it right instead of being covered.
    const int x = ControlRight[static_cast<std::size_t>(label)] + cw;
    if (pattern == 5) {
        const int slot = CreateButton(w, ColorMapButton, x, y - 2, TexturePageGroupRight() - 2 * cw - x, CharHeight + 8,
                                      "", ButtonColorMap, 0, "", "");
        ControlTooltip[static_cast<std::size_t>(slot)] = StandardButtonText5;
        TexturePageRemember(ColorMapButton, slot);
        // This button is CharHeight + 8 high and starts 2 pixels above the row, so the next row is
        // moved down further than after the smaller colour swatch below.
        y += 4;
    } else {
        const int slot =
            CreateButton(w, Colour2Button, x, y - 2, 9 * cw, CharHeight + 6, "", ButtonColorSwatch, 0, "", "");
        ControlTooltip[static_cast<std::size_t>(slot)] = StandardButtonText4;
        TexturePageRemember(Colour2Button, slot);
        y += 2;
    }
    y += pitch;
    TexturePageRemember(MaterialColourCheck, CreateButton(w, MaterialColourCheck, x0, y, 0, CharHeight + 2,
                                                          Line(s.firstLine + 1), ButtonCheckBox, 0, "", ""));
    y += pitch;
}

void Separator(int& y) {
    const int pitch = TexturePageRowPitch();
    CreateSeparator(DialogWindowHandle, TexturePageLeft() - CharWidth / 2, y + pitch / 4 - 1, 31 * CharWidth);
    y += pitch / 2;
}

// Fills two columns that both start at the incoming y, each with its own running row, and hands
// back the lower end so that whatever follows clears both.
void BrickRows(int& y) {
    const int x0 = TexturePageLeft(), cw = CharWidth, pitch = TexturePageRowPitch();
    int y1 = y, y2 = y;
    Label(x0, y1, Line(3));
    y1 += pitch;
    const char* axes[3] = {"X  ", "Y  ", "Z  "};
    // Gives the commands 131, 134 and 137, which must match the first three entries of FieldRows.
    for (int i = 0; i < 3; ++i, y1 += pitch) Spin(131 + 3 * i, 5, x0, y1, 10 * cw, axes[i], 1);
    const int x2 = x0 + 12 * cw;
    Label(x2, y2, Line(4));
    y2 += pitch;
    Spin(140, 5, x2, y2, 17 * cw, Line(5), 1);
    y2 += pitch;
    Label(x2, y2, Line(6));
    y2 += pitch;
    Spin(141, 5, x2, y2, 17 * cw, Line(7), 1);
    y2 += pitch;
    y = std::max(y1, y2);
}

void StripeRows(int pattern, int& y) {
    const int x0 = TexturePageLeft(), cw = CharWidth, pitch = TexturePageRowPitch();
    int y1 = y, y2 = y;
    // Patterns 2 and 3 share these rows and differ only in this heading.
    Label(x0, y1, Line(pattern == 2 ? 3 : 4));
    y1 += pitch;
    Spin(146, 5, x0, y1, 17 * cw, Line(5), 1);
    y1 += pitch;
    Spin(143, 5, x0, y1, 17 * cw, Line(6), 1);
    y1 += pitch;
    AxisColumn(x0 + 19 * cw, y2, 7);
    // With a pitch of 20 the left column ends 60 pixels down and the axis column 40, so y moves by
    // 60.
    y = std::max(y1, y2);
}

void SpotRows(int& y) {
    const int x0 = TexturePageLeft(), cw = CharWidth, pitch = TexturePageRowPitch();
    Label(x0, y, Line(3));
    y += pitch;
    Spin(153, 5, x0, y, 17 * cw, Line(4), 1);
    y += pitch;
    Spin(156, 5, x0, y, 17 * cw, Line(5), 1);
    y += pitch;
}

// The gradient's lines 6..12 of section 64.
void GradientRows(int& y) {
    const int x0 = TexturePageLeft(), cw = CharWidth, pitch = TexturePageRowPitch();
    int y1 = y, y2 = y;
    Label(x0, y1, Line(8));
    y1 += pitch;
    // Takes 6 digits where the other spin fields take 5, because its upper limit is 9999.9 and not
    // 999.9.
    Spin(261, 6, x0, y1, 17 * cw, Line(9), 1);
    y1 += pitch;
    TexturePageRemember(FitButton, CreateButton(DialogWindowHandle, FitButton, x0, y1, 17 * cw, CharHeight + 4,
                                                Line(10), 0, 0, "", ""));
    y1 += pitch + 4;
    const int x2 = x0 + 19 * cw;
    AxisColumn(x2, y2, 11);
    TexturePageRemember(RepeatCheck, CreateButton(DialogWindowHandle, RepeatCheck, x2, y2, 0, CharHeight + 2, Line(12),
                                                  ButtonCheckBox, 0, "", ""));
    y2 += pitch;
    y = std::max(y1, y2);
}

// ---- Colours -------------------------------------------------------------------------------------

int Byte(double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); }
plat::ColorRef Colour2() {
    const auto n = static_cast<std::size_t>(Edited());
    // The channels are stored as 0 to 1 and limited before scaling: 0.5 becomes 128, and a stored
    // 1.2 becomes 255 instead of overflowing the byte.
    return plat::Rgb(Byte(MaterialColor2R[n]), Byte(MaterialColor2G[n]), Byte(MaterialColor2B[n]));
}

// Colour 2, a keyed change. A confirmed colour always marks the scene changed, so that it is part
// of the editor's undo step and of the question about unsaved changes; the preview is asked for
// only while the texture is on.
void Colour2Command() {
    const int n = Edited();
    // Set before the test because object 0 skips the call below and would otherwise be judged by a
    // result left from an earlier command.
    KeyCapacityOk = 1;
    // Room for the key is settled before the dialog opens, so a colour is never chosen and stored
    // without a place for its key.
    if (n != 0) EnsureKeyRoomForObject(n, MaterialTrack);
    if (!KeyCapacityOk) return;
    if (TexturePattern(n, 0) != 0) return;
    plat::ColorRef c = 0;
    if (!ChooseEditorColour(Colour2(), c)) return;
    const auto i = static_cast<std::size_t>(n);
    MaterialColor2R[i] = plat::RedOf(c) / 255.0;
    MaterialColor2G[i] = plat::GreenOf(c) / 255.0;
    MaterialColor2B[i] = plat::BlueOf(c) / 255.0;
    // The swatch is painted from the stored columns, so it shows what was kept and not the raw
    // choice.
    if (TexturePageHas(Colour2Button)) SetControlColors(TexturePageSlots[Colour2Button], Colour2(), 0, true);
    // The call carries only the object and the track, no colour, so it comes after the three
    // columns have been written.
    if (n != 0) SetKeyAtCurrentFrame(n, MaterialTrack, true);
    TextureMarkChanged(TextureIsOn());
}

void ColorMapCommand() {
    bool changed = false;
    // The editor is handed the object's entry in the table; the flag starts false, and while it
    // stays so neither a repaint nor a change mark follows.
    RunColorRangeEditor(DialogWindowHandle, TextureColorMap[static_cast<std::size_t>(Edited())], changed);
    if (!changed) return;
    if (TexturePageHas(ColorMapButton)) InvalidateControl(DialogWindowHandle, TexturePageSlots[ColorMapButton]);
    TextureMarkChanged(TextureIsOn());
}

void ShowAxis() {
    // Parameters are not integers, so the code is rounded before it is compared. A value that
    // rounds to anything but 0, 1 or 2 selects no option.
    const long axis = std::lround(TextureParams(Edited(), 9));
    for (const AxisOption& o : AxisOptions)
        if (o.axis == axis && TexturePageHas(o.command)) SetOptionButton(TexturePageSlots[o.command], 1);
}

// The length along the fitted axis: the maximum less 1.01 times the minimum, held in the range a
// typed length has, so that the renderer never divides by a length of zero or below.
double FittedLength(double lo, double hi) { return std::clamp(hi - 1.01 * lo, 0.1, 9999.9); }

}  // namespace

// Copies the captions, builds the head, then adds the rows of the one pattern that matches.
// Pattern 6 gets only the head, and a number outside 1 to 6 leaves y untouched.
void BuildTexturePatternBlock(int& y) {
    const int pattern = Pattern();
    if (pattern < 1 || pattern > 6) return;
    const BlockSpec s = SpecFor(pattern);
    ReadLanguageSection(s.section, 1, 12);
    // Thirteen entries let the index equal the line number, with entry 0 unused. The copy keeps
    // the captions apart from LanguageLine, which every section read fills again.
    Lines.assign(13, std::string());
    for (std::size_t i = 1; i < Lines.size() && i < LanguageLine.size(); ++i) Lines[i] = LanguageLine[i];
    Head(pattern, y);
    if (pattern <= 4) Separator(y);
    if (pattern == 1) BrickRows(y);
    if (pattern == 2 || pattern == 3) StripeRows(pattern, y);
    if (pattern == 4) SpotRows(y);
    if (pattern == 5) GradientRows(y);
}

void DestroyTexturePatternBlock() {
    // Clears the slots of all patterns without asking which one is current. A number left behind
    // would make a later refresh address a control that no longer exists.
    for (int command : {Colour2Button, ColorMapButton, MaterialColourCheck, FitButton, RepeatCheck})
        TexturePageSlots[command] = 0;
    for (const FieldRow& f : FieldRows) TexturePageSlots[f.command] = 0;
    for (const AxisOption& o : AxisOptions) TexturePageSlots[o.command] = 0;
}

void RefreshTexturePatternBlock() {
    const int n = Edited(), pattern = Pattern();
    // The second colour and the colour map can be edited only while the texture does not use the
    // material's own colour.
    const bool own = Surface().TextureUsesMaterialColor == 0;
    if (TexturePageHas(Colour2Button)) {
        SetControlColors(TexturePageSlots[Colour2Button], Colour2(), 0, true);
        EnableControl(TexturePageSlots[Colour2Button], own);
    }
    if (TexturePageHas(ColorMapButton)) {
        const int slot = TexturePageSlots[ColorMapButton];
        // The control holds a pointer into the table, not a copy. This refresh is what points it
        // at the right map after another object has become the edited one.
        ControlDetailTable[static_cast<std::size_t>(slot)].ColorMap = &TextureColorMap[static_cast<std::size_t>(n)];
        EnableControl(slot, own);
        InvalidateControl(DialogWindowHandle, slot);
    }
    for (const FieldRow& f : FieldRows)
        if (f.patterns & Bit(pattern)) TexturePageShowText(f.command, TextureOneDecimal(TextureParams(n, f.column)));
    if (AxisPatterns & Bit(pattern)) ShowAxis();
    TexturePageShowState(RepeatCheck, Surface().ColorMapRepeat);
}

// The first three commands are handled for any pattern; after them a command counts only if the
// current pattern owns it. False lets the caller go on looking for a handler.
bool HandleTexturePatternCommand(int command) {
    const int n = Edited(), pattern = Pattern();
    switch (command) {
        case Colour2Button:
            Colour2Command();
            return true;
        case ColorMapButton:
            ColorMapCommand();
            return true;
        case MaterialColourCheck:
            // The state is read before the rebuild, which destroys the check box that holds it.
            // The refresh within the rebuild then enables or disables the colour control.
            Surface().TextureUsesMaterialColor = static_cast<std::uint8_t>(TexturePageClickedState(command));
            RebuildTexturePage();
            TextureMarkChanged(TextureIsOn());
            return true;
        default:
            break;
    }
    for (const FieldRow& f : FieldRows) {
        if (f.command != command || !(f.patterns & Bit(pattern))) continue;
        // Out-of-range input is pulled to the nearest limit and the field rewritten to match: 1200
        // typed for command 143 is stored and shown as 999.9.
        TextureParams(n, f.column) = std::clamp(FieldValue, f.lo, f.hi);
        TexturePageShowText(command, TextureOneDecimal(TextureParams(n, f.column)));
        TextureMarkChanged(TextureIsOn());
        return true;
    }
    if (AxisPatterns & Bit(pattern))
        for (const AxisOption& o : AxisOptions) {
            if (o.command != command) continue;
            TextureParams(n, 9) = o.axis;
            TextureMarkChanged(TextureIsOn());
            return true;
        }
    if (pattern != 5) return false;
    if (command == FitButton) {
        FitGradientToObject(n);
        TexturePageShowText(261, TextureOneDecimal(TextureParams(n, 7)));
        // Fitting also resets the scale, whose field 154 lies outside this block, so both fields
        // are shown anew.
        TexturePageShowText(154, TextureTwoDecimals(TextureScale[static_cast<std::size_t>(n)]));
        TextureMarkChanged(TextureIsOn());
        return true;
    }
    if (command == RepeatCheck) {
        Surface().ColorMapRepeat = static_cast<std::uint8_t>(TexturePageClickedState(command));
        TextureMarkChanged(TextureIsOn());
        return true;
    }
    return false;
}

void d13h121Combo_Click() {
    const int n = Edited();
    const int pattern = Pattern();
    // No pattern change is accepted while the preview renders; the list is set back to the stored
    // pattern, or to no selection if there is none.
    if (EditorPreviewRender) {
        plat::SetListIndex(d13h121Combo, pattern >= 1 && pattern <= 6 ? pattern - 1 : -1);
        return;
    }
    const int chosen = plat::GetListIndex(d13h121Combo) + 1;
    // List positions count from 0, so position 2 means pattern 3 and no selection gives 0.
    // Choosing the current pattern again stops here, which keeps its adjusted values from being
    // overwritten by defaults.
    if (chosen < 1 || chosen > 6 || chosen == pattern) return;
    // The old page goes while its pattern is still stored; the new number and defaults are written
    // next, because the build picks controls by pattern and the refresh shows the values.
    DestroyMaterialPage();
    TexturePattern(n, 1) = static_cast<std::int16_t>(chosen);
    TextureScale[static_cast<std::size_t>(n)] = 1;
    TextureLayersChanged = 1;
    WriteTexturePatternDefaults(n, chosen);
    BuildMaterialPage();
    RefreshMaterialPage();
    // Asks for the preview even if the texture is off, unlike the block's other commands.
    TextureMarkChanged(true);
}

void WriteTexturePatternDefaults(int n, int pattern) {
    SurfaceRecord& s = SurfaceRecordTable[static_cast<std::size_t>(n)];
    switch (pattern) {
        case 1:
            TextureParams(n, 7) = TextureParams(n, 8) = TextureParams(n, 9) = 15;
            TextureParams(n, 10) = TextureParams(n, 11) = 0;
            break;
        case 2:
        case 3:
            TextureParams(n, 7) = TextureParams(n, 8) = 10;
            // Replaces whatever column 9 held, such as the size 15 from pattern 1, with the code
            // for Y.
            TextureParams(n, 9) = 0;
            break;
        case 4:
            TextureParams(n, 7) = TextureParams(n, 8) = 10;
            break;
        case 5:
            TextureParams(n, 7) = 100;
            TextureParams(n, 9) = 0;
            s.ColorInterpolationOn = 0;
            s.BumpOn = 0;
            s.BumpSource = 4;
            break;
        case 6:
            TexturePattern(n, 2) = 1;
            s.NoiseBsplineOn = 0;
            TextureParams(n, 4) = 0.3;
            s.NoiseIterations = 4;
            // The bump switch survives only if the source was already 5. With source 4 and the
            // bump on, it is turned off before the source changes.
            if (s.BumpSource != 5) s.BumpOn = 0;
            s.BumpSource = 5;
            break;
        default:
            break;
    }
}

void FitGradientToObject(int n) {
    double lo[3] = {}, hi[3] = {};
    if (n == 0) {
        const int shape = PreviewShapeObject;
        // Without a usable preview shape the function leaves here, so neither the length nor the
        // scale changes.
        if (PreviewObjectMode > 2 || shape <= 0 || shape >= static_cast<int>(ObjectKind.size())) return;
        for (int a = 0; a < 3; ++a) {
            lo[a] = ObjectBox(2 * a, shape);
            hi[a] = ObjectBox(2 * a + 1, shape);
        }
    } else {
        Matrix3 axes;
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) axes(r, c) = TextureLayerFrames(0, n, c, r - 1);
        // The frame's three vectors stand as columns of the matrix; its inverse turns an offset
        // from the centre into coordinates along those vectors.
        InvertMatrix3(axes);
        double centre[3];
        // Besides serving the measurement, this moves the origin of the stored frame to the
        // object's base centre, a lasting change.
        for (int a = 0; a < 3; ++a) TextureLayerFrames(0, n, 0, a) = centre[a] = ObjectBaseCenter(n, a);
        // The box variables are shared by the program, so extremes from an earlier measurement
        // must be cleared before the loop widens them.
        ResetBoxAccumulators();
        for (int p = ObjectFirstPoint[static_cast<std::size_t>(n)]; p <= ObjectLastPoint[static_cast<std::size_t>(n)];
             ++p) {
            const auto i = static_cast<std::size_t>(p);
            const double d[3] = {BasePointX[i] - centre[0], BasePointY[i] - centre[1], BasePointZ[i] - centre[2]};
            double t[3];
            for (int r = 0; r < 3; ++r) t[r] = axes(r + 1, 1) * d[0] + axes(r + 1, 2) * d[1] + axes(r + 1, 3) * d[2];
            BoxMinX = std::min(BoxMinX, t[0]), BoxMaxX = std::max(BoxMaxX, t[0]);
            BoxMinY = std::min(BoxMinY, t[1]), BoxMaxY = std::max(BoxMaxY, t[1]);
            BoxMinZ = std::min(BoxMinZ, t[2]), BoxMaxZ = std::max(BoxMaxZ, t[2]);
        }
        lo[0] = BoxMinX, hi[0] = BoxMaxX, lo[1] = BoxMinY, hi[1] = BoxMaxY, lo[2] = BoxMinZ, hi[2] = BoxMaxZ;
    }
    const long axis = std::lround(TextureParams(n, 9));
    // Axis code 0 is y, 1 is x, 2 is z.
    const int along = axis == 0 ? 1 : axis == 1 ? 0 : axis == 2 ? 2 : -1;
    // From -50 to 50 the length is 50 + 50.5 = 100.5; from 20 to 20.1 the result is negative and
    // becomes 0.1. An unknown axis code leaves the length alone, yet the scale is still reset.
    if (along >= 0) TextureParams(n, 7) = FittedLength(lo[along], hi[along]);
    TextureScale[static_cast<std::size_t>(n)] = 1;
}
