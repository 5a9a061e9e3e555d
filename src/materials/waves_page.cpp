// The waves page of the material editor.
#include "materials/waves_page.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "model/material_records.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "tools/tool_choices.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/dials.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"
#include "ui/sliders.h"
#include "ui/vector_angles.h"

namespace {

constexpr int WavesOn = 75, Moving = 36, Dial = 187, Spin = 188;
constexpr int ValueBoxHit = 3;  // ControlPartHit when the value box of a spin field was typed into

// A value of 0.01..1 edited by a slider and a field.
struct ValueRow {
    int slider, field, captionLine;
    float WaveRecord::*value;
};
// The order matters: BuildWavesPage puts the first two rows above the Moving check box and the
// third below it.
constexpr ValueRow Rows[] = {
    {48, 222, 2, &WaveRecord::HScale},
    {40, 225, 3, &WaveRecord::VScale},
    {35, 38, 5, &WaveRecord::Velocity},
};

// Indexed by command number, with 0 for a control not built; a new command must stay below 400.
std::array<int, 400> Slots{};
int& Slot(int command) { return Slots[static_cast<std::size_t>(command)]; }

WaveRecord& Waves() { return WaveRecordTable[static_cast<std::size_t>(MaterialEditedObject())]; }

// A remembered slot number can outlive its control, so the slot must also be in use. The range
// test comes before the table is indexed.
bool Alive(int slot) { return slot > 0 && ValidControlSlot(slot) && ControlSlotUsed[slot] != 0; }

std::string Format(const char* format, double v) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

void ShowText(int command, const std::string& text) {
    if (Alive(Slot(command))) SetFieldText(Slot(command), text);
}

// Every change marks the scene; the preview follows while the waves are on.
void Changed() {
    SceneModified = 1;
    if (Waves().On) PendingPreviewUpdate = 1;
}

void ShowRow(const ValueRow& r) {
    const float v = Waves().*r.value;
    if (Alive(Slot(r.slider))) SetSliderValue(Slot(r.slider), v);
    ShowText(r.field, Format("%.2f", v));
}

// Serves a slider and its field alike: finds their row, stores the value and shows it in both, so
// the two never drift apart.
bool ValueCommand(int command) {
    for (const ValueRow& r : Rows) {
        if (command != r.slider && command != r.field) continue;
        double v = FieldValue;
        // Only typed values need limiting, as the slider is created with the same range. Typing 5
        // gives 1.00 and typing 0 gives 0.01.
        if (command == r.field) v = std::clamp(v, 0.01, 1.0);
        float& stored = Waves().*r.value;
        // Compared as float because the record stores float; a double such as 0.3 would differ
        // from its own stored copy and count as a change each time.
        if (static_cast<float>(v) != stored) {
            stored = static_cast<float>(v);
            Changed();
        }
        // Runs even if nothing changed: with 1 stored, a typed 5 is limited to 1 and the field
        // must still be put back to 1.00.
        ShowRow(r);
        return true;
    }
    return false;
}

void ShowDirection() {
    const std::string text = Format("%.1f", Waves().Direction);
    if (Alive(Slot(Dial))) SetDialText(Slot(Dial), text);
    ShowText(Spin, text);
}

void DirectionCommand(int command) {
    const double a = WrapAngleDegrees(FieldValue);
    if (static_cast<float>(a) != Waves().Direction) {
        Waves().Direction = static_cast<float>(a);
        ShowDirection();
        Changed();
    } else if (command == Spin && ControlPartHit == ValueBoxHit) {
        // The angle is the same but the typed text may not be, for instance 45.00 instead of 45.0,
        // so the box gets the standard form again.
        ShowText(Spin, Format("%.1f", Waves().Direction));
    }
}

void SwitchCommand(int command) {
    const int slot = Slot(command);
    // A control that is not there counts as switched off.
    const std::uint8_t state = Alive(slot) && ControlValue[static_cast<std::size_t>(slot)] != 0 ? 1 : 0;
    (command == WavesOn ? Waves().On : Waves().AnimOn) = state;
    SceneModified = 1;
    // Switching the waves themselves always needs a new preview, also when they go off, since they
    // must vanish from it. The other switch matters only while they are on.
    if (command == WavesOn || Waves().On) PendingPreviewUpdate = 1;
}

void Remember(int command, int slot) { Slot(command) = slot; }
const std::string& Line(int n) { return LanguageLine[static_cast<std::size_t>(n)]; }

}  // namespace

void BuildWavesPage() {
    Slots = {};
    const plat::WindowId w = DialogWindowHandle;
    ReadLanguageSection(52, 1, 6);
    const int cw = CharWidth, h = CharHeight;
    // With a character width of 8 the frame starts at 272, captions at 280, sliders at 384 and
    // fields at 480; a slider is 88 wide and so ends 8 pixels before its field.
    const int left = 4 * cw + 240, caption = left + cw, slider = left + 14 * cw, field = left + 26 * cw;
    const int top = 2 * (h + 5) + h / 2 + 8, bottom = h / 2 + MaterialLeftColumnHeight();
    CreateGroupBox(w, left, top - h / 2, 32 * cw, bottom - top + h / 2, "", 0, GroupBoxFrame);
    const int pitch = h + 10;
    int y = top;
    const auto check = [&](int command, int line) {
        Remember(command, CreateButton(w, command, caption, y, 0, h + 2, Line(line), ButtonCheckBox, 0, "", ""));
        y += pitch;
    };
    const auto row = [&](const ValueRow& r) {
        CreateLabel(w, caption, y + 2, Line(r.captionLine));
        // The 0.5 here and the 0.50 in the field are only starting values until RefreshWavesPage
        // shows the record.
        Remember(r.slider, CreateSlider(w, r.slider, slider, y, 11 * cw, h + 2, 0.01, 1, 0.5, 0.01, 1));
        Remember(r.field, CreateEditField(w, r.field, 0, 0, 4, 4, field, 0, y, "", "0.50", KindNumericField, 1));
        y += pitch;
    };
    check(WavesOn, 1);
    row(Rows[0]);
    row(Rows[1]);
    check(Moving, 4);
    row(Rows[2]);
    // The dial sits right above the spin field's value box.
    const int spinTop = y + 3 * h + 2;
    const int spin = CreateSpinFieldAt(w, Spin, 0, 6, caption, spinTop, 30 * cw, Line(6), "0.0", 1);
    Remember(Spin, spin);
    const int boxLeft = ControlValueLeft[static_cast<std::size_t>(spin)];
    const int boxRight = ControlValueRight[static_cast<std::size_t>(spin)];
    const int size = 3 * h;
    // With a box from 300 to 360 and a size of 48 the dial starts at 306, leaving 6 pixels on
    // either side.
    Remember(Dial, CreateDial(w, Dial, (boxLeft + boxRight - size) / 2, y, size, size, "", "0.0", 0, 0, 0));
    y = spinTop + pitch;
    CreateSeparator(w, left + cw / 2, y, 31 * cw);
}

void HandleWavesPageCommand() {
    if (MaterialEditorEvent != DialogCommandPending) return;
    const int command = DialogCommand;
    if (command == WavesOn || command == Moving) {
        SwitchCommand(command);
    } else if (command == Dial || command == Spin) {
        DirectionCommand(command);
    } else {
        // The result is not needed: a command that matches no row simply has no effect.
        ValueCommand(command);
    }
}

void RefreshWavesPage() {
    if (Alive(Slot(WavesOn))) SetButtonState(Slot(WavesOn), Waves().On, 1);
    if (Alive(Slot(Moving))) SetButtonState(Slot(Moving), Waves().AnimOn, 1);
    for (const ValueRow& r : Rows) ShowRow(r);
    ShowDirection();
}
