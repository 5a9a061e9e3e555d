// The bitmap layers page of the material editor.
#include "materials/bitmaps_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "desk/tool_bars.h"
#include "materials/bitmap_layers.h"
#include "materials/editor_colour_dialog.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/picture_chooser.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "tools/tool_choices.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/program_windows.h"
#include "ui/sliders.h"
#include "ui/standard_texts.h"
#include "ui/ui_palette.h"

namespace {

// Commands of the page.
enum : int {
    // The numbers double as indices into Slots, so each must stay below its 400 entries; the
    // highest is Mip, 332.
    Insert = 237,
    Up = 185,
    Down = 186,
    Replace = 238,
    Append = 170,
    Delete = 177,
    LayerOn = 229,
    Angle = 184,
    Mip = 332,
    Bilinear = 189,
    TransparencyOff = 240,
    Sequence = 241,
    Tile = 228,
    TilesX = 324,
    TileX = 323,
    TilesY = 326,
    TileY = 325,
    Gleam = 79,
    GleamSlider = 93,
    GleamField = 182,
    Mask = 239,
    MaskSwatch = 171,
    ToleranceSlider = 28,
    ToleranceField = 175,
    Alpha = 178,
    AlphaButton = 179,
};

// The page's controls from its build to its destruction, by command number.
std::array<int, 400> Slots{};
// The label has no command number, so its slot is kept outside Slots.
int ToleranceLabel = 0;
// There is no range check here: a command from outside the page must be tested against the size of
// Slots first. An entry of 0 means that the page has no such control.
int& Slot(int command) { return Slots[static_cast<std::size_t>(command)]; }

int Edited() { return MaterialEditedObject(); }
int Count() { return SurfaceRecordTable[static_cast<std::size_t>(Edited())].BitmapLayerCount; }
// Valid only while Count() is above 0 and CurrentBitmapLayer is within the list. It is looked up
// anew on each call, so it follows a change of layer or of edited object.
BitmapLayerRecord& Layer() { return BitmapLayerTable(CurrentBitmapLayer, Edited()); }
BitmapLayerRecord& LayerAt(int k) { return BitmapLayerTable(k, Edited()); }

// The order of the tests matters: the slot number must be proved valid before it indexes
// ControlSlotUsed. The show and enable helpers below go through this test, so they do nothing for
// a control that is not there.
bool Alive(int slot) { return slot > 0 && ValidControlSlot(slot) && ControlSlotUsed[slot] != 0; }
bool Exists(plat::WindowId w) { return w != 0 && plat::WindowExists(w); }

std::string Format(const char* format, double v) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}
std::string TwoDecimals(double v) { return Format("%.2f", v); }

void ShowText(int command, const std::string& text) {
    if (Alive(Slot(command))) SetFieldText(Slot(command), text);
}
void MoveSlider(int command, double v) {
    if (Alive(Slot(command))) SetSliderValue(Slot(command), v);
}
void Enable(int command, bool on) {
    if (Alive(Slot(command))) EnableControl(Slot(command), on);
}
void ShowSwitch(int command, int state) {
    if (Alive(Slot(command))) SetButtonState(Slot(command), state, 1);
}
void PaintSwatch(plat::ColorRef c) {
    if (Alive(Slot(MaskSwatch))) SetControlColors(Slot(MaskSwatch), c, 0, true);
}
plat::ColorRef FaceColour() { return plat::Rgb(UiFaceRgb.r, UiFaceRgb.g, UiFaceRgb.b); }

// Reads the state the control holds now and reduces it to 0 or 1 for the record's bytes; a missing
// control counts as 0.
int ClickedState(int command) {
    const int slot = Slot(command);
    return Alive(slot) && ControlValue[static_cast<std::size_t>(slot)] != 0 ? 1 : 0;
}

void Preview(bool when) {
    // Only ever raises the flag. A change that does not show must not cancel an update still
    // pending from an earlier one.
    if (when) PendingPreviewUpdate = 1;
}

// The transform tools follow the layers of the program's current object only.
void NoticeTools(bool withIndex) {
    // The material editor may be working on another object than the current one; the tools' state
    // must then stay as it is.
    if (Edited() != CurrentObject[static_cast<std::size_t>(ObjectGroup)]) return;
    TextureLayersChanged = 1;
    // The tools count layers from 1, like the texture frames: current layer 0 becomes index 1.
    if (withIndex) TextureLayerIndex = static_cast<std::int16_t>(CurrentBitmapLayer + 1);
}

// ---- Layer commands --------------------------------------------------------------------------

void NewLayerCommand(bool append) {
    const int before = Count();
    // The list functions do not check the limit themselves, so a full list of 12 has to be refused
    // here, before the picture dialog opens.
    if (before >= BitmapLayerLimit) {
        QueueBitmapLayerLimitMessage();
        return;
    }
    if (append)
        AddBitmapLayerCopy(Edited());
    else
        InsertBitmapLayerFromFile(Edited());
    // An unchanged count means that the picture dialog was left without a choice. Otherwise both
    // functions have made the new layer current, so Layer() below is the new one.
    if (Count() == before) return;
    NoticeTools(true);
    RefreshMaterialPage();
    SceneModified = 1;
    Preview(Layer().On != 0);
}

void ReplaceCommand() {
    if (Count() == 0) return;
    // A copy, not a reference: the name is replaced in place, and the comparison below must see
    // the old text to detect a cancelled dialog or the same picture chosen again.
    const std::string before = BitmapLayerFile(CurrentBitmapLayer, Edited());
    ReplaceBitmapLayerFile(Edited());
    if (BitmapLayerFile(CurrentBitmapLayer, Edited()) == before) return;
    NoticeTools(false);
    RefreshMaterialPage();
    SceneModified = 1;
    Preview(Layer().On != 0);
}

void MoveCommand(int step) {
    const int from = CurrentBitmapLayer, to = from + step;
    // Stops at both ends of the list, and with an empty list too: `to` is then either negative or
    // not below a count of 0.
    if (from < 0 || to < 0 || to >= Count()) return;
    SwapBitmapLayers(from, to, Edited());
    // The selection goes with the moved layer, so repeated clicks carry the same layer on.
    CurrentBitmapLayer = static_cast<std::int16_t>(to);
    NoticeTools(true);
    RefreshMaterialPage();
    SceneModified = 1;
    // Changing places with a layer that is off leaves the order of the visible layers as it was,
    // so the preview is renewed only when both are on.
    Preview(LayerAt(from).On != 0 && LayerAt(to).On != 0);
}

void DeleteCommand() {
    if (Count() == 0) return;
    // Has to be asked before the removal, since afterwards Layer() is the following layer or a
    // reset one.
    Preview(Layer().On != 0);
    const int count = RemoveBitmapLayer(CurrentBitmapLayer, Edited());
    // Keeps the index inside the shortened list: deleting layer 2 of 3 leaves a count of 2 and
    // selects layer 1. With no layer left, count - 1 is -1 and the outer max brings it back to 0.
    CurrentBitmapLayer = static_cast<std::int16_t>(std::max(0, std::min<int>(CurrentBitmapLayer, count - 1)));
    NoticeTools(false);
    SceneModified = 1;
    RefreshMaterialPage();
}

// Returns true for a command that belongs to the list even if it changed nothing, so that the
// caller does not pass it on to the settings.
bool LayerCommand(int command) {
    switch (command) {
        case Insert:
            NewLayerCommand(false);
            return true;
        case Append:
            NewLayerCommand(true);
            return true;
        case Replace:
            ReplaceCommand();
            return true;
        case Up:
            MoveCommand(-1);
            return true;
        case Down:
            MoveCommand(1);
            return true;
        case Delete:
            DeleteCommand();
            return true;
        default:
            return false;
    }
}

// ---- Layer settings --------------------------------------------------------------------------

std::uint8_t* SwitchByte(int command) {
    BitmapLayerRecord& b = Layer();
    switch (command) {
        case LayerOn:
            return &b.On;
        case Mip:
            return &b.MipLevel;
        case Bilinear:
            return &b.BilinearOn;
        case TransparencyOff:
            return &b.TransparencyOff;
        case Sequence:
            return &b.SequenceOn;
        case Tile:
            return &b.TileOn;
        case TileX:
            return &b.TileXOn;
        case TileY:
            return &b.TileYOn;
        case Gleam:
            return &b.GleamOn;
        case Mask:
            return &b.MaskOn;
        case Alpha:
            return &b.AlphaOn;
        default:
            return nullptr;
    }
}

bool SwitchCommand(int command) {
    std::uint8_t* byte = SwitchByte(command);
    // SettingCommand sends everything it does not know here, so a command without a byte is simply
    // reported as not handled.
    if (!byte) return false;
    *byte = static_cast<std::uint8_t>(ClickedState(command));
    SceneModified = 1;
    const BitmapLayerRecord& b = Layer();
    // Switching the layer itself always shows in the picture, and the list carries an on/off
    // prefix, so the page is refreshed as well.
    if (command == LayerOn) {
        RefreshMaterialPage();
        Preview(true);
    } else if (command == TileX || command == TileY) {
        // One direction of tiling has an effect only while tiling as a whole and the layer are on.
        Preview(b.TileOn && b.On);
    } else if (command != Sequence) {
        // Sequence is left out: it marks the scene as modified but asks for no new preview.
        Preview(b.On != 0);
    }
    return true;
}

void TilesCommand(int command) {
    BitmapLayerRecord& b = Layer();
    // Whole numbers from 1 to 32767, the largest value the 16-bit field holds: 2.6 becomes 3, 0
    // becomes 1 and 40000 becomes 32767. The field is then rewritten with the value really stored.
    const double v = std::clamp(std::round(FieldValue), 1.0, 32767.0);
    const bool x = command == TilesX;
    (x ? b.TilesX : b.TilesY) = static_cast<std::int16_t>(v);
    ShowText(command, Format("%.0f", v));
    SceneModified = 1;
    Preview((x ? b.TileXOn : b.TileYOn) && b.TileOn && b.On);
}

void AngleCommand() {
    BitmapLayerRecord& b = Layer();
    // An entry outside the range is pulled to its nearer end, so 120 is stored and shown as 90.00.
    b.ProjectionAngle = static_cast<float>(std::clamp(FieldValue, 0.01, 90.0));
    ShowText(Angle, TwoDecimals(b.ProjectionAngle));
    SceneModified = 1;
    Preview(b.On != 0);
}

void ShowGleaming() {
    MoveSlider(GleamSlider, Layer().Gleaming);
    ShowText(GleamField, TwoDecimals(Layer().Gleaming));
}
void GleamingCommand(int command) {
    BitmapLayerRecord& b = Layer();
    double v = FieldValue;
    // Only typed text needs the clamp; the slider is created with the range 0.01 to 1.
    if (command == GleamField) v = std::clamp(v, 0.01, 1.0);
    // Compared as float, the type of the record. A double such as 0.3 differs from its stored
    // float, so comparing unrounded values would report a change each time.
    if (static_cast<float>(v) != b.Gleaming) {
        b.Gleaming = static_cast<float>(v);
        SceneModified = 1;
        Preview(b.On && b.GleamOn);
    }
    // Runs even without a change, so that slider and field agree and a clamped entry is replaced
    // by the accepted value.
    ShowGleaming();
}

void ShowTolerance() {
    // The record holds whole percent while the controls work in fractions: 10 is shown as 0.10.
    MoveSlider(ToleranceSlider, Layer().MaskTolerance * 0.01);
    ShowText(ToleranceField, TwoDecimals(Layer().MaskTolerance * 0.01));
}
void ToleranceCommand(int command) {
    BitmapLayerRecord& b = Layer();
    double v = FieldValue;
    if (command == ToleranceField) v = std::clamp(v, 0.0, 0.99);
    // Rounds to the nearest percent, since a plain cast could lose one where the product falls
    // just short of a whole number. A typed 1.5 is first clamped to 0.99 and so gives 99.
    const long percent = std::lround(v * 100);
    if (percent != b.MaskTolerance) {
        b.MaskTolerance = static_cast<std::uint8_t>(std::clamp(percent, 0L, 99L));
        SceneModified = 1;
        Preview(b.MaskOn && b.On);
    }
    ShowTolerance();
}

void MaskColourCommand() {
    BitmapLayerRecord& b = Layer();
    plat::ColorRef c = 0;
    // A cancelled dialog leaves the record, the swatch and the modified flag untouched.
    if (!ChooseEditorColour(static_cast<plat::ColorRef>(b.MaskColor), c)) return;
    b.MaskColor = static_cast<std::int32_t>(c);
    PaintSwatch(c);
    SceneModified = 1;
    Preview(b.On != 0);
}

void AlphaFileCommand() {
    // The stored name of the current layer is handed over directly, together with the slot of the
    // button that shows it.
    ChooseBackgroundBitmap(Slot(AlphaButton), BitmapLayerAlphaFile(CurrentBitmapLayer, Edited()));
    SceneModified = 1;
    Preview(Layer().On != 0);
}

bool SettingCommand(int command) {
    switch (command) {
        case TilesX:
        case TilesY:
            TilesCommand(command);
            return true;
        case Angle:
            AngleCommand();
            return true;
        case GleamSlider:
        case GleamField:
            GleamingCommand(command);
            return true;
        case ToleranceSlider:
        case ToleranceField:
            ToleranceCommand(command);
            return true;
        case MaskSwatch:
            MaskColourCommand();
            return true;
        case AlphaButton:
            AlphaFileCommand();
            return true;
        default:
            return SwitchCommand(command);
    }
}

// ---- Refresh ---------------------------------------------------------------------------------

constexpr int LayerControls[] = {LayerOn, Mip, Bilinear, Tile, TileX, TilesX, TileY, TilesY, Sequence};

// Writes fixed values only and never reads Layer(), because it runs when the list has no layer. It
// leaves Replace disabled, which RefreshBitmapsPage takes as the sign that the empty state is
// already shown.
void ShowEmptyState() {
    if (Exists(d13BmpListBox)) plat::ListClear(d13BmpListBox);
    for (plat::WindowId combo : {d13h242Combo, d13h236Combo}) {
        if (!Exists(combo)) continue;
        plat::SetListIndex(combo, 0);
        plat::EnableWindow(combo, false);
    }
    ShowText(Angle, "89.00");
    for (int command : {Angle, Up, Down, Replace, Append, Delete, MaskSwatch, TilesX, TilesY, AlphaButton})
        Enable(command, false);
    for (int command : {LayerOn, Mask, Alpha, TransparencyOff, Gleam, Mip, Bilinear, Tile, TileX, TileY, Sequence}) {
        ShowSwitch(command, 0);
        Enable(command, false);
    }
    PaintSwatch(FaceColour());
    ShowText(ToleranceField, "0.0");
    MoveSlider(ToleranceSlider, 0);
    for (int command : {ToleranceField, ToleranceSlider, GleamField, GleamSlider}) Enable(command, false);
    if (Alive(ToleranceLabel)) EnableControl(ToleranceLabel, false);
    if (Alive(Slot(AlphaButton))) SetControlCaption(Slot(AlphaButton), "alpha.tga");
    ShowText(GleamField, "0.01");
    MoveSlider(GleamSlider, 0.01);
}

void FillList() {
    if (!Exists(d13BmpListBox)) return;
    plat::ListClear(d13BmpListBox);
    for (int k = 0; k < Count(); ++k)
        plat::ListAddItem(d13BmpListBox, (LayerAt(k).On ? "on - " : "off - ") + BitmapLayerFile(k, Edited()));
    plat::SetListIndex(d13BmpListBox, CurrentBitmapLayer);
}

// Needs at least one layer. Besides the values it sets which controls the current mapping and
// projection allow, so it must run again after either has changed.
void ShowLayer() {
    const BitmapLayerRecord& b = Layer();
    ShowSwitch(LayerOn, b.On);
    if (Exists(d13h242Combo)) plat::SetListIndex(d13h242Combo, b.Mapping);
    // The record counts projections from 1, the list from 0.
    if (Exists(d13h236Combo)) plat::SetListIndex(d13h236Combo, b.Projection - 1);
    // The angle can be edited for projections 1 to 3 only; for the others its value is still
    // shown.
    Enable(Angle, b.Projection >= 1 && b.Projection <= 3);
    ShowText(Angle, TwoDecimals(b.ProjectionAngle));
    ShowSwitch(Mask, b.MaskOn);
    ShowTolerance();
    // Mapping 1 has no mask: its controls are disabled and the swatch takes the dialog's face
    // colour, so that no mask colour appears.
    const bool mask = b.Mapping != 1;
    for (int command : {Mask, MaskSwatch, ToleranceField, ToleranceSlider}) Enable(command, mask);
    if (Alive(ToleranceLabel)) EnableControl(ToleranceLabel, mask);
    PaintSwatch(mask ? static_cast<plat::ColorRef>(b.MaskColor) : FaceColour());
    // The alpha, transparency and gleam settings belong to mapping 0 alone. Under another mapping
    // their switches are shown as off, whatever the record holds.
    const bool colour = b.Mapping == 0;
    for (int command : {Alpha, AlphaButton, TransparencyOff, Gleam, GleamField, GleamSlider}) Enable(command, colour);
    ShowSwitch(Alpha, colour ? b.AlphaOn : 0);
    ShowSwitch(TransparencyOff, colour ? b.TransparencyOff : 0);
    ShowSwitch(Gleam, colour ? b.GleamOn : 0);
    if (Alive(Slot(AlphaButton))) {
        // A copy, because the fitting shortens the text it is given and the layer must keep its
        // full name.
        std::string alpha = BitmapLayerAlphaFile(CurrentBitmapLayer, Edited());
        FitFieldText(Slot(AlphaButton), alpha);  // a long name shortened to fit the button
    }
    ShowGleaming();
    // The dereference relies on each of these commands having a case in SwitchByte; one added here
    // without a case there would read through null.
    for (int command : {Mip, Bilinear, Tile, TileX, TileY, Sequence}) ShowSwitch(command, *SwitchByte(command));
    ShowText(TilesX, Format("%.0f", b.TilesX));
    ShowText(TilesY, Format("%.0f", b.TilesY));
}

// ---- Layout ----------------------------------------------------------------------------------

void Remember(int command, int slot) {
    if (command > 0) Slot(command) = slot;
}
const std::string& Line(int n) { return LanguageLine[static_cast<std::size_t>(n)]; }

// A check box; returns the x where the next control of its row may start.
int CheckButton(int command, int line, int x, int y) {
    const int slot =
        CreateButton(DialogWindowHandle, command, x, y, 0, CharHeight + 2, Line(line), ButtonCheckBox, 0, "", "");
    Remember(command, slot);
    return ControlRight[static_cast<std::size_t>(slot)] + CharWidth;
}
void PushButton(int command, const std::string& caption, int x, int y, int width) {
    Remember(command, CreateButton(DialogWindowHandle, command, x, y, width, CharHeight + 6, caption, 0, 0, "", ""));
}

struct Layout {
    int left, caption, column2, slider, sliderWidth, field, top, bottom;
};

Layout PageLayout() {
    const int cw = CharWidth, h = CharHeight;
    Layout l{};
    l.left = 4 * cw + 240;
    l.caption = l.left + cw;
    l.column2 = l.left + 16 * cw;
    l.slider = l.left + 14 * cw;
    l.sliderWidth = 11 * cw;
    // The slider starts at 14 characters and is 11 wide, which leaves one character free before
    // the field.
    l.field = l.left + 26 * cw;
    l.top = 2 * (h + 5) + h / 2 + 8;
    l.bottom = h / 2 + MaterialLeftColumnHeight();
    return l;
}

plat::WindowId MakeCombo(int x, int y, int width, const std::string& name, int firstLine, int lastLine) {
    const plat::WindowId combo = CreateDropDownList(DialogWindowHandle, x, y, width, name, lastLine - firstLine + 1);
    for (int line = firstLine; line <= lastLine; ++line) plat::ListAddItem(combo, Line(line));
    return combo;
}

void BuildListRows(const Layout& l, int& y) {
    const int cw = CharWidth, h = CharHeight;
    const int listHeight = 6 * (h + 2) + 4;
    plat::ControlSpec spec;
    spec.parent = DialogWindowHandle;
    spec.rect = {l.caption, y, l.caption + 15 * cw, y + listHeight};
    spec.name = "d13BmpListBox";
    d13BmpListBox = plat::CreateListBox(spec);
    // The list reports through its own handler, while the buttons beside it arrive as commands in
    // HandleBitmapsPageCommand.
    plat::Bind(d13BmpListBox, plat::EventKind::Click, [](plat::Event&) { d13BmpListBox_Click(); });
    plat::Bind(d13BmpListBox, plat::EventKind::KeyPress, ComboBkgVBpath_KeyPress);
    const int x = l.caption + 16 * cw, width = l.left + 31 * cw - x;
    // Four buttons share the height of the list. With h = 16 the list is 112 high and the pitch is
    // (112 - 22) / 3 = 30, so the last button starts at 90 and ends at 112, level with the list.
    const int pitch = (listHeight - (h + 6)) / 3;
    PushButton(Insert, Line(1), x, y, width - 6 * cw - 4);
    PushButton(Up, "<", l.left + 31 * cw - 6 * cw - 2, y, 3 * cw);
    PushButton(Down, ">", l.left + 31 * cw - 3 * cw, y, 3 * cw);
    PushButton(Replace, Line(2), x, y + pitch, width);
    PushButton(Append, Line(3), x, y + 2 * pitch, width);
    PushButton(Delete, Line(4), x, y + 3 * pitch, width);
    y += listHeight + h / 2;
}

}  // namespace

void BuildBitmapsPage() {
    // Slots of an earlier build may since belong to other controls, and Alive could not tell the
    // difference, so all are forgotten before the new ones are entered.
    Slots = {};
    ToleranceLabel = 0;
    const plat::WindowId w = DialogWindowHandle;
    // Must come before the first use of Line(), which reads whatever section was loaded last.
    ReadLanguageSection(65, 1, 30);
    const Layout l = PageLayout();
    const int cw = CharWidth, h = CharHeight;
    CreateGroupBox(w, l.left, l.top - h / 2, 32 * cw, l.bottom - l.top + h / 2, "", 0, GroupBoxFrame);
    int y = l.top;
    BuildListRows(l, y);
    // Spreads the rows over the height left below the list, within limits: for h = 16 the pitch
    // stays between 18 and 24. The lower limit equals the height of a check box, so these cannot
    // overlap.
    const int pitch = std::clamp((l.bottom - y - 4 * (h / 2)) / 12, h + 2, h + 8);
    const auto separator = [&] {
        CreateSeparator(w, l.left + cw / 2, y + h / 4, 31 * cw);
        y += h / 2;
    };
    CheckButton(LayerOn, 5, l.caption, y);
    y += pitch;
    CreateLabel(w, l.caption, y + 3, Line(6));
    d13h242Combo = MakeCombo(l.left + 12 * cw, y, 19 * cw, "d13h242Combo", 7, 10);
    plat::Bind(d13h242Combo, plat::EventKind::Click, [](plat::Event&) { d13h242Combo_Click(); });
    y += pitch;
    CreateLabel(w, l.caption, y + 3, Line(11));
    d13h236Combo = MakeCombo(l.left + 12 * cw, y, 19 * cw, "d13h236Combo", 12, 18);
    plat::Bind(d13h236Combo, plat::EventKind::Click, [](plat::Event&) { d13h236Combo_Click(); });
    y += pitch;
    Remember(Angle, CreateSpinFieldAt(w, Angle, 0, 5, l.caption, y, 30 * cw, Line(19), "89.00", 1));
    y += pitch;
    separator();
    // The inner call creates the Mip box first. Bilinear then starts at the second column, or
    // further right if the Mip caption reaches beyond it.
    CheckButton(Bilinear, 21, std::max(l.column2, CheckButton(Mip, 20, l.caption, y)), y);
    y += pitch;
    CheckButton(Sequence, 23, std::max(l.column2, CheckButton(TransparencyOff, 22, l.caption, y)), y);
    y += pitch;
    separator();
    CheckButton(Tile, 24, l.caption, y);
    y += pitch;
    // Five characters, so that every count up to 32767 can be typed.
    const int xField = std::max(l.caption + 7 * cw, CheckButton(TileX, 25, l.caption, y));
    Remember(TilesX, CreateSpinFieldAt(w, TilesX, 0, 5, xField, y, 8 * cw, "", "3", 1));
    // The first field is 8 characters wide, so 9 leaves a gap of one before the next box; the
    // second column is kept unless that field reaches past it.
    const int yField = std::max(l.column2 + 7 * cw, CheckButton(TileY, 26, std::max(l.column2, xField + 9 * cw), y));
    Remember(TilesY, CreateSpinFieldAt(w, TilesY, 0, 5, yField, y, 8 * cw, "", "2", 1));
    y += pitch;
    separator();
    CheckButton(Gleam, 27, l.caption, y);
    Remember(GleamSlider, CreateSlider(w, GleamSlider, l.slider, y, l.sliderWidth, h + 2, 0.01, 1, 0.5, 0.01, 1));
    Remember(GleamField, CreateEditField(w, GleamField, 0, 0, 4, 4, l.field, 0, y, "", "0.50", KindNumericField, 1));
    y += pitch;
    separator();
    CheckButton(Mask, 28, l.caption, y);
    Remember(MaskSwatch, CreateButton(w, MaskSwatch, l.slider, y, 5 * cw, h + 2, "", ButtonColorSwatch, 0, "", ""));
    ControlTooltip[static_cast<std::size_t>(Slot(MaskSwatch))] = StandardButtonText4;
    y += pitch;
    ToleranceLabel = CreateLabel(w, l.caption, y + 2, Line(29));
    Remember(ToleranceSlider,
             CreateSlider(w, ToleranceSlider, l.slider, y, l.sliderWidth, h + 2, 0, 0.99, 0.1, 0.01, 1));
    Remember(ToleranceField,
             CreateEditField(w, ToleranceField, 0, 0, 4, 4, l.field, 0, y, "", "0.10", KindNumericField, 1));
    y += pitch;
    separator();
    CheckButton(Alpha, 30, l.caption, y);
    PushButton(AlphaButton, "alpha.tga", l.slider, y, l.left + 31 * cw - l.slider);
}

void DestroyBitmapsPageWindows() {
    // Goes through pointers so that the shared ids themselves are set to 0. Exists then fails for
    // them, and a refresh or a second call does nothing to these windows.
    for (plat::WindowId* c : {&d13BmpListBox, &d13h242Combo, &d13h236Combo}) {
        if (Exists(*c)) plat::DestroyWindow(*c);
        *c = 0;
    }
}

void HandleBitmapsPageCommand() {
    if (MaterialEditorEvent != DialogCommandPending) return;
    const int command = DialogCommand;
    // Comes before the test for a layer, since Insert has to work on an empty list.
    if (LayerCommand(command)) return;
    // The settings act on an existing layer only (their controls are off without one).
    if (command > 0 && command < static_cast<int>(Slots.size()) && Slot(command) && Count() > 0)
        SettingCommand(command);
}

void RefreshBitmapsPage() {
    if (Count() == 0) {
        // Replace serves as the mark of the page's state: if it is already disabled, the empty
        // state has been shown and need not be written again.
        if (Alive(Slot(Replace)) && ControlEnabled[static_cast<std::size_t>(Slot(Replace))]) ShowEmptyState();
        return;
    }
    Enable(Up, Count() > 1);
    Enable(Down, Count() > 1);
    // Replace is disabled here only when the page comes from the empty state, so this part runs
    // once after the first layer appears. Controls that depend on mapping or projection are left
    // to ShowLayer.
    if (Alive(Slot(Replace)) && !ControlEnabled[static_cast<std::size_t>(Slot(Replace))]) {
        for (plat::WindowId combo : {d13h242Combo, d13h236Combo})
            if (Exists(combo)) plat::EnableWindow(combo, true);
        for (int command : {Replace, Append, Delete}) Enable(command, true);
        for (int command : LayerControls) Enable(command, true);
    }
    FillList();
    ShowLayer();
}

void d13BmpListBox_Click() {
    if (EditorPreviewRender) {
        // During a preview render the click is undone by selecting the old entry again, so the
        // list keeps matching CurrentBitmapLayer.
        if (Count() > 0) plat::SetListIndex(d13BmpListBox, CurrentBitmapLayer);
        return;
    }
    const int chosen = plat::GetListIndex(d13BmpListBox);
    if (chosen < 0 || chosen >= Count()) return;
    // A click on the entry already selected switches that layer on or off; a click on another one
    // only selects it, which changes neither scene nor preview.
    if (chosen == CurrentBitmapLayer) {
        Layer().On = Layer().On ? 0 : 1;
        SceneModified = 1;
        PendingPreviewUpdate = 1;
    } else {
        CurrentBitmapLayer = static_cast<std::int16_t>(chosen);
    }
    RefreshMaterialPage();
}

void d13h242Combo_Click() {
    if (Count() == 0) return;
    BitmapLayerRecord& b = Layer();
    if (EditorPreviewRender) {
        plat::SetListIndex(d13h242Combo, b.Mapping);
        return;
    }
    const int chosen = plat::GetListIndex(d13h242Combo);
    // Choosing the same entry again is ignored, so it neither clears switches nor marks the scene
    // as modified.
    if (chosen < 0 || chosen > 3 || chosen == b.Mapping) return;
    b.Mapping = static_cast<std::uint8_t>(chosen);
    // Clears the switches that the new mapping does not offer, matching the controls ShowLayer
    // disables. They stay off when the user later returns to mapping 0.
    if (chosen != 0) b.AlphaOn = b.TransparencyOff = b.GleamOn = 0;
    if (chosen == 1) b.MaskOn = 0;
    RefreshMaterialPage();
    SceneModified = 1;
    PendingPreviewUpdate = 1;
}

void d13h236Combo_Click() {
    if (Count() == 0) return;
    BitmapLayerRecord& b = Layer();
    if (EditorPreviewRender) {
        plat::SetListIndex(d13h236Combo, b.Projection - 1);
        return;
    }
    const int chosen = plat::GetListIndex(d13h236Combo);
    // Seven entries, stored as 1 to 7: entry 0 becomes projection 1. The comparison therefore adds
    // 1 before it looks for a real change.
    if (chosen < 0 || chosen > 6 || chosen + 1 == b.Projection) return;
    b.Projection = static_cast<std::uint8_t>(chosen + 1);
    SceneModified = 1;
    PendingPreviewUpdate = 1;
    RefreshMaterialPage();
}
