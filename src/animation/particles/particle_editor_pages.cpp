// The three pages on the right of the particle-system editor: emission, forces and collision.
// Each field is a row of a table: the value it edits, its limits, its decimals and the variation
// that belongs to it; the handlers store, show and cut back by these rows.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "animation/particle_tables.h"
#include "animation/particles/particle_editor.h"
#include "desk/tool_bars.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"

namespace {

constexpr std::uint8_t Modified = 255;
// Tenths and hundredths have no exact binary form, so comparisons between a value and its
// variation allow this much error.
constexpr double Tolerance = 1e-9;
// Works as a marker because the real upper limits in the tables are all positive. Upper replaces
// it with WorldLimit when a value is stored, so the tables need not know the limit when they are
// built.
constexpr int WorldLimitBound = -1;  // an upper limit of WorldLimit

using Get = double (*)(int s);
using Put = void (*)(int s, double v);

// The column is a template argument, which gives every table column a function of its own. A row
// can then hold plain function pointers, whatever element type the column has.
template <auto& Column>
double GetValue(int s) {
    return static_cast<double>(Column[static_cast<std::size_t>(s)]);
}
template <auto& Column>
void PutValue(int s, double v) {
    using T = std::remove_reference_t<decltype(Column[0])>;
    // The cast cuts off fractions when the column holds integers, so whole-number fields must be
    // rounded beforehand, as StoreValue does.
    Column[static_cast<std::size_t>(s)] = static_cast<T>(v);
}
template <auto& Column, int Axis>
double GetAxis(int s) {
    return Column[static_cast<std::size_t>(s)][Axis];
}
template <auto& Column, int Axis>
void PutAxis(int s, double v) {
    Column[static_cast<std::size_t>(s)][Axis] = v;
}
// Expands to two initialisers, the getter and the putter, and so fills two members of a ValueField
// row.
#define PARTICLE_VALUE(c) &GetValue<c>, &PutValue<c>
#define PARTICLE_AXIS(c, a) &GetAxis<c, a>, &PutAxis<c, a>

// When a variation no longer fits its value after the value changed.
enum class CutBack {
    None,
    Exceeds,   // it exceeds |value| by Tolerance or more
    NotBelow,  // it is at most Tolerance below |value|, or above it
};

// A value field, and the variation field that belongs to it (varCommand 0: none). The variation
// is kept within 0..max(|value| - step, 0) and shown with the value's decimals; decimals -1 is
// a whole number, rounded before the limits apply.
struct ValueField {
    // Also the index in PageSlot. The number given to the field by the page's builder must equal
    // the one in its row, or the value is neither shown nor stored.
    int command;
    Get get;
    Put put;
    double lo, hi;
    int decimals;
    // Zero is tested before getVar or putVar is called, because rows without a variation hold null
    // pointers there.
    int varCommand;
    Get getVar;
    Put putVar;
    // The gap kept between |value| and the largest variation that can be typed. It is separate
    // from the step the builders pass to the spin field: the velocity row has 0.1 here and 1
    // there.
    double step;
    // Decides when changing the value also lowers the variation. With a velocity of 5.0, a
    // variation of 5.0 stays under Exceeds and 6.0 is cut to 4.9. With a scale of 1.00, a
    // variation of 1.00 is already too large under NotBelow and becomes 0.99.
    CutBack cut;
};

// Ties a check box to a byte column, in which the selected system's entry is 0 or 1 after a click.
struct CheckField {
    int command;
    std::vector<std::uint8_t>* column;
};

constexpr Get NoGet = nullptr;
constexpr Put NoPut = nullptr;

// Page 0, emission.
const ValueField EmissionFields[] = {
    {103, PARTICLE_AXIS(ParticleGenPosition, 0), 0, WorldLimitBound, -1, 0, NoGet, NoPut, 0, CutBack::None},
    {106, PARTICLE_AXIS(ParticleGenPosition, 1), 0, WorldLimitBound, -1, 0, NoGet, NoPut, 0, CutBack::None},
    {109, PARTICLE_AXIS(ParticleGenPosition, 2), 0, WorldLimitBound, -1, 0, NoGet, NoPut, 0, CutBack::None},
    {113, PARTICLE_AXIS(ParticleGenRotate, 0), 0, 180, 1, 0, NoGet, NoPut, 0, CutBack::None},
    {116, PARTICLE_AXIS(ParticleGenRotate, 1), 0, 180, 1, 0, NoGet, NoPut, 0, CutBack::None},
    {119, PARTICLE_AXIS(ParticleGenRotate, 2), 0, 180, 1, 0, NoGet, NoPut, 0, CutBack::None},
    {122, PARTICLE_VALUE(ParticleGenScale), 0.01, 9.99, 2, 125, PARTICLE_VALUE(ParticleGenScaleVar), 0.01,
     CutBack::NotBelow},
    {158, PARTICLE_VALUE(ParticleVVectorAngle), 0, 180, -1, 0, NoGet, NoPut, 0, CutBack::None},
    {152, PARTICLE_VALUE(ParticleVVectorVelocity), 0, 999.9, 1, 155, PARTICLE_VALUE(ParticleVVectorVelocityVar), 0.1,
     CutBack::Exceeds},
    {135, PARTICLE_AXIS(ParticleRotation, 0), 0, 90, 1, 144, PARTICLE_AXIS(ParticleRotationVar, 0), 0.1,
     CutBack::Exceeds},
    {138, PARTICLE_AXIS(ParticleRotation, 1), 0, 90, 1, 147, PARTICLE_AXIS(ParticleRotationVar, 1), 0.1,
     CutBack::Exceeds},
    {141, PARTICLE_AXIS(ParticleRotation, 2), 0, 90, 1, 150, PARTICLE_AXIS(ParticleRotationVar, 2), 0.1,
     CutBack::Exceeds},
};
const CheckField EmissionChecks[] = {{131, &ParticleAlignToVVector}, {157, &ParticleAddObjectMovement}};

// Page 1, forces.
const ValueField ForcesFields[] = {
    {103, PARTICLE_VALUE(ParticleAcceleration), -99.9, 99.9, 1, 106, PARTICLE_VALUE(ParticleAccelerationVar), 0.1,
     CutBack::Exceeds},
    {111, PARTICLE_VALUE(ParticleFriction), 0, 1, 4, 0, NoGet, NoPut, 0, CutBack::None},
    {118, PARTICLE_VALUE(ParticleTurbulenceStrength), 0.01, 1, 2, 0, NoGet, NoPut, 0, CutBack::None},
    {126, PARTICLE_VALUE(ParticleWhirlInnerVelocity), 0, 90, 1, 129, PARTICLE_VALUE(ParticleWhirlInnerVelocityVar), 0.1,
     CutBack::Exceeds},
    {132, PARTICLE_VALUE(ParticleWhirlOuterVelocity), 0, 90, 1, 135, PARTICLE_VALUE(ParticleWhirlOuterVelocityVar), 0.1,
     CutBack::Exceeds},
    {139, PARTICLE_VALUE(ParticleIntensityDecrease), 0.001, 1, 3, 142, PARTICLE_VALUE(ParticleIntensityDecreaseVar),
     0.001, CutBack::Exceeds},
};
const CheckField ForcesChecks[] = {{117, &ParticleTurbulenceOn},
                                   {121, &ParticleWhirlwindOn},
                                   {137, &ParticleIntensityDecreaseOn},
                                   {144, &ParticleIntensityPulseOn}};

// Page 2, collision.
const ValueField CollisionFields[] = {
    {105, PARTICLE_VALUE(ParticleReflexion), 0, 9.99, 2, 108, PARTICLE_VALUE(ParticleReflexionVar), 0.01,
     CutBack::NotBelow},
};
const CheckField CollisionChecks[] = {{101, &ParticleCollisionTestOn}};

#undef PARTICLE_VALUE
#undef PARTICLE_AXIS

// A view of a constant table with the begin and end that range-for needs. It owns nothing and
// relies on the tables living as long as the program.
template <class T>
struct Span {
    const T* first;
    std::size_t count;
    const T* begin() const { return first; }
    const T* end() const { return first + count; }
};
// The array length is deduced, so a row added to a table is picked up without changing a count.
template <class T, std::size_t N>
Span<T> All(const T (&a)[N]) {
    return {a, N};
}

// Must choose the same table as BuildParticlePage and HandleParticlePageCommand for a given page.
// The pages reuse numbers (103 is a position on page 0 and an acceleration on page 1), so a
// mismatch would write into the wrong column.
Span<ValueField> PageFields() {
    switch (ParticleEditorPage) {
        case 1:
            return All(ForcesFields);
        case 2:
            return All(CollisionFields);
        default:
            return All(EmissionFields);
    }
}
Span<CheckField> PageChecks() {
    switch (ParticleEditorPage) {
        case 1:
            return All(ForcesChecks);
        case 2:
            return All(CollisionChecks);
        default:
            return All(EmissionChecks);
    }
}

// The page's controls: every slot it made (destroyed with the page), the slot of each command,
// and its combo box.
std::vector<int> PageControls;
// Indexed by command; the highest number in the tables is 158. A command of 200 or more would find
// no place here, and its field would stay unfilled.
std::array<int, 200> PageSlot{};
struct PageCombo {
    plat::WindowId window;
    std::vector<std::uint8_t>* column;
};
// Drop-down lists are windows without a control slot, so they need their own record, with the
// column that each one edits.
std::vector<PageCombo> PageCombos;

int Slot(int command) {
    return command >= 0 && static_cast<std::size_t>(command) < PageSlot.size()
               ? PageSlot[static_cast<std::size_t>(command)]
               : 0;
}
bool Alive(int slot) {
    return slot > 0 && ValidControlSlot(slot) && ControlSlotUsed[static_cast<std::size_t>(slot)] != 0;
}
// Notes a control for destruction with its page. Labels, separators and the frame pass through
// here as well, since they too must vanish on a page change. Slot 0, a control that was not
// created, is skipped but still returned to the caller.
int Keep(int slot) {
    if (slot > 0) PageControls.push_back(slot);
    return slot;
}
// Also records the slot under its command, which is how the refresh and the handlers find the
// control later.
int KeepCommand(int command, int slot) {
    if (slot > 0 && static_cast<std::size_t>(command) < PageSlot.size())
        PageSlot[static_cast<std::size_t>(command)] = slot;
    return Keep(slot);
}

std::string Shown(double v, int decimals) {
    char text[64];
    if (decimals < 0)
        std::snprintf(text, sizeof text, "%.0f", v);
    else
        std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}
void ShowField(int command, double v, int decimals) {
    const int slot = Slot(command);
    // A field without a living control is passed over, so the stored value does not depend on what
    // is on screen.
    if (Alive(slot)) SetFieldText(slot, Shown(v, decimals));
}

double Upper(const ValueField& f) { return f.hi == WorldLimitBound ? static_cast<double>(WorldLimit) : f.hi; }
// Uses the absolute value because the acceleration may be negative: -20 with step 0.1 allows
// variations up to 19.9. A value of 0 allows just 0, not -0.1.
double VarUpper(const ValueField& f, int s) { return std::max(std::abs(f.get(s)) - f.step, 0.0); }
// NaN becomes the lower limit. Raising hi to at least lo meets the precondition of std::clamp even
// if the limits should cross.
double Clamped(double v, double lo, double hi) { return std::isnan(v) ? lo : std::clamp(v, lo, std::max(lo, hi)); }

// Applied after a value has changed. A variation equal to its value passes under Exceeds and fails
// under NotBelow. Must be called only for rows that have a variation.
bool Fits(const ValueField& f, int s) {
    const double var = f.getVar(s), value = std::abs(f.get(s));
    switch (f.cut) {
        case CutBack::Exceeds:
            return var - value < Tolerance;
        case CutBack::NotBelow:
            return var <= value - Tolerance;
        default:
            return true;
    }
}

// Rounds whole-number fields, limits and stores the value, then shows it as read back from the
// column, so that the field agrees with the table. A variation that no longer fits is lowered and
// shown too. Acceleration changed to -20 with a variation of 30 leaves 19.9.
void StoreValue(const ValueField& f, int s) {
    double v = FieldValue;
    if (f.decimals < 0 && !std::isnan(v)) v = std::nearbyint(v);
    f.put(s, Clamped(v, f.lo, Upper(f)));
    ShowField(f.command, f.get(s), f.decimals);
    if (f.varCommand == 0 || Fits(f, s)) return;
    f.putVar(s, VarUpper(f, s));
    ShowField(f.varCommand, f.getVar(s), f.decimals);
}

void StoreVariation(const ValueField& f, int s) {
    // Limited by the value stored now, so the order of entry counts: to set a large variation, the
    // user has to raise the value first.
    f.putVar(s, Clamped(FieldValue, 0, VarUpper(f, s)));
    ShowField(f.varCommand, f.getVar(s), f.decimals);
}

// The current page's handler: false when the command is none of its own.
bool HandlePage(Span<ValueField> fields, Span<CheckField> checks) {
    // Finds the row by the pending command and stores into the selected system. Just a match marks
    // the scene as changed; common-part commands, which also come this way, fall through to false.
    if (DialogLoopState != DialogCommandPending) return false;
    const int command = DialogCommand, s = ParticleEditedSystem();
    for (const ValueField& f : fields) {
        if (command == f.command) {
            StoreValue(f, s);
        } else if (f.varCommand != 0 && command == f.varCommand) {
            StoreVariation(f, s);
        } else {
            continue;
        }
        SceneModified = Modified;
        return true;
    }
    for (const CheckField& c : checks) {
        if (command != c.command) continue;
        // The new state is read from the control itself. If the control no longer exists, 0 is
        // stored.
        const int slot = Slot(command);
        (*c.column)[static_cast<std::size_t>(s)] = Alive(slot) && ControlValue[static_cast<std::size_t>(slot)] != 0;
        SceneModified = Modified;
        return true;
    }
    return false;
}

// ---- Layout ------------------------------------------------------------------------------------

// The builders' cursor: the page's group box and the next row's top.
struct Layout {
    plat::WindowId w = 0;
    int group = 0;
    int left = 0, width = 0, y = 0, pitch = 0;
    // Reads the shared LanguageLine directly, so it is valid only until another section is read; a
    // builder must take all its captions before that.
    const std::string& Line(int n) const { return LanguageLine[static_cast<std::size_t>(n)]; }
    // Creating a field, label or check box does not move y, so several can stand on one row. The
    // builder calls this when the row is complete.
    void Next() { y += pitch; }
    void Label(int line, int x) { Keep(CreateLabel(w, x, y + 2, Line(line))); }
    void LabelRow(int line) {
        Label(line, left + CharWidth);
        Next();
    }
    // Moves the cursor itself, by half a line plus 2, so no Next belongs after it.
    void Separator() {
        Keep(CreateSeparator(w, left + CharWidth, y + CharHeight / 4, width - 2 * CharWidth));
        y += CharHeight / 2 + 2;
    }
    // placement 0: offset characters in from the left edge; 1 centred; 2 offset characters in
    // from the right edge.
    int Spin(int command, int digits, int placement, int offset, const std::string& caption, double step) {
        return KeepCommand(command,
                           CreateSpinField(w, command, 0, group, digits, placement, offset, y, caption, "0", step));
    }
    // Takes x in window pixels, unlike Spin, which measures characters from the group box. It
    // suits fields that follow another control on the row.
    int SpinAt(int command, int digits, int x, const std::string& caption, double step) {
        return KeepCommand(command, CreateSpinField(w, command, 0, 0, digits, x, 0, y, caption, "0", step));
    }
    int Check(int command, int line, int x) {
        return KeepCommand(command,
                           CreateButton(w, command, x, y, 0, CharHeight + 2, Line(line), ButtonCheckBox, 0, "", ""));
    }
    // The position of an entry in the list is the byte stored in the column, so reordering the
    // entries would change the meaning of saved values. If the window cannot be created, nothing
    // is recorded and the column keeps its value.
    void Combo(const char* name, int width, const std::vector<std::string>& entries, std::vector<std::uint8_t>* column,
               void (*click)()) {
        const plat::WindowId combo =
            CreateDropDownList(w, 35 * CharWidth, y, width, name, static_cast<int>(entries.size()));
        if (!combo) return;
        for (const std::string& e : entries) plat::ListAddItem(combo, e);
        plat::Bind(combo, plat::EventKind::Click, [click](plat::Event&) { click(); });
        PageCombos.push_back({combo, column});
    }
};

Layout StartPage(int section, int lines) {
    // Has to come first, as the builder's captions are read from this section.
    ReadLanguageSection(section, 1, lines);
    Layout l;
    l.w = DialogWindowHandle;
    const int cw = CharWidth, lh = CharHeight, h = lh / 2;
    l.left = 34 * cw;
    l.width = 33 * cw;
    // The page buttons start at lh and are lh + 5 high, so the frame begins exactly at their lower
    // edge.
    const int top = 2 * lh + 5;
    l.group =
        Keep(CreateGroupBox(l.w, l.left, top, l.width, ParticleEditorFrameHeight() - lh - h - 6, "", 0, GroupBoxFrame));
    // First row inside the frame. With a character height of 16 the frame starts at 37, the first
    // row at 47, and rows follow every 27 pixels.
    l.y = top + h + 2;
    l.pitch = lh + h + 3;
    return l;
}

const std::string PlusMinus = "\xC2\xB1 ";

// The chosen entry's index of the page's combo box `column` belongs to, stored as a byte.
void StoreComboIndex(const std::vector<std::uint8_t>& column) {
    for (const PageCombo& c : PageCombos) {
        // The combo box is recognised by the address of its column, so callers must pass the
        // column itself and not a copy of it.
        if (c.column != &column || !plat::WindowExists(c.window)) continue;
        const int index = plat::GetListIndex(c.window);
        // No entry is chosen, so the stored byte stays as it is.
        if (index < 0) return;
        (*c.column)[static_cast<std::size_t>(ParticleEditedSystem())] = static_cast<std::uint8_t>(index);
        SceneModified = Modified;
    }
}

}  // namespace

void BuildParticleEmissionPage() {
    Layout l = StartPage(43, 10);
    const int cw = CharWidth;
    l.Label(1, l.left + cw);
    l.Label(2, l.left + l.width - 15 * cw);
    l.Next();
    const char* axes[3] = {"X ", "Y ", "Z "};
    for (int a = 0; a < 3; ++a) {
        // The numbers run 103, 106, 109 for the position and 113, 116, 119 for the rotation,
        // matching the axis rows of EmissionFields.
        l.Spin(103 + 3 * a, 5, 0, 1, axes[a] + PlusMinus, 1);
        l.Spin(113 + 3 * a, 5, 2, 5, axes[a] + PlusMinus, 1);
        l.Next();
    }
    l.Separator();
    l.Label(3, l.left + cw);
    const int scale = l.Spin(122, 4, 0, 12, "", 0.01);
    // The variation stands right of the scale field, whose edge is known only after creation;
    // without that field there is nothing to align to and it is left out.
    if (scale) l.SpinAt(125, 4, ControlRight[static_cast<std::size_t>(scale)] + cw, PlusMinus, 0.01);
    l.Next();
    l.Separator();
    l.Check(131, 4, l.left + cw);
    l.Next();
    l.LabelRow(5);
    const int comboWidth = 11 * cw / 2 + CharHeight;
    // The six directions are stored as 0..5 in this order, so -X is 3.
    l.Combo("d13h128Combo", comboWidth, {"+X", "+Y", "+Z", "-X", "-Y", "-Z"}, &ParticleVVectorAxis,
            &d13h128Combo_Click);
    l.Label(6, 35 * cw + comboWidth + cw);
    // The row with the drop-down list is taller than a normal one, so the cursor moves by lh + 12
    // instead of the pitch.
    l.y += CharHeight + 8 + 4;
    l.SpinAt(158, 3, 35 * cw, l.Line(7), 1);
    l.Next();
    l.LabelRow(8);
    l.Spin(152, 5, 0, 1, "", 1);
    l.Spin(155, 5, 1, 0, PlusMinus, 1);
    l.Next();
    l.Check(157, 9, l.left + cw);
    l.Next();
    l.Separator();
    l.LabelRow(10);
    // Axes 0, 1 and 2 use placements 0, 1 and 2: left, centred and right. The variations below use
    // the same placements and so stand under their values.
    for (int a = 0; a < 3; ++a) l.Spin(135 + 3 * a, 4, a == 0 ? 0 : (a == 1 ? 1 : 2), 1, axes[a], 1);
    l.Next();
    for (int a = 0; a < 3; ++a) l.Spin(144 + 3 * a, 4, a == 0 ? 0 : (a == 1 ? 1 : 2), 1, PlusMinus, 1);
}

void BuildParticleForcesPage() {
    Layout l = StartPage(44, 18);
    const int cw = CharWidth, comboRow = CharHeight + 8 + 4;
    l.LabelRow(1);
    l.Spin(103, 5, 0, 1, "", 1);
    l.Spin(106, 4, 0, 13, PlusMinus, 1);
    l.Next();
    l.LabelRow(2);
    // The captions are copied into the list's entries, whose order gives the stored values 0, 1
    // and 2.
    l.Combo("d13h109Combo", 31 * cw, {l.Line(3), l.Line(4), l.Line(5)}, &ParticleAVector, &d13h109Combo_Click);
    l.y += comboRow;
    l.Spin(111, 6, 0, 1, l.Line(6), 0.001);
    l.Next();
    l.Separator();
    l.Check(117, 7, l.left + cw);
    l.Spin(118, 4, 0, 14, l.Line(8), 0.01);
    l.Next();
    l.Separator();
    l.Check(121, 9, l.left + cw);
    l.Next();
    l.LabelRow(10);
    l.Combo("d13h123Combo", 24 * cw, {l.Line(11), l.Line(12)}, &ParticleWhirlwindOrientation, &d13h123Combo_Click);
    l.y += comboRow;
    l.LabelRow(13);
    // The inner pair 126 and 129 and the outer pair 132 and 135 must keep the numbers of their
    // ForcesFields rows. 135 means a rotation on the emission page, which works because a single
    // page's table is searched.
    l.Spin(126, 4, 0, 1, l.Line(14), 1);
    l.Spin(129, 4, 0, 18, PlusMinus, 1);
    l.Next();
    l.Spin(132, 4, 0, 1, l.Line(15), 1);
    l.Spin(135, 4, 0, 18, PlusMinus, 1);
    l.Next();
    l.Separator();
    l.Check(137, 16, l.left + cw);
    l.Next();
    l.LabelRow(17);
    l.Spin(139, 5, 0, 1, "", 0.01);
    l.Spin(142, 5, 0, 13, PlusMinus, 0.01);
    l.Next();
    l.Check(144, 18, l.left + cw);
}

void BuildParticleCollisionPage() {
    Layout l = StartPage(45, 5);
    const int cw = CharWidth;
    // The check box does not disable the fields below it; they can be edited while the test is
    // off.
    l.Check(101, 1, l.left + cw);
    l.Next();
    l.LabelRow(2);
    l.Combo("d13h103Combo", 22 * cw, {l.Line(3), l.Line(4)}, &ParticleCollisionTestMode, &d13h103Combo_Click);
    l.y += CharHeight + 8 + 4;
    l.LabelRow(5);
    l.Spin(105, 4, 0, 12, "", 0.01);
    l.Spin(108, 4, 0, 20, PlusMinus, 0.01);
}

void BuildParticlePage() {
    // Makes a second call harmless, since the controls of the previous build are removed first.
    // The new fields show "0" until RefreshParticlePageFields runs, which callers must arrange.
    DestroyParticlePage();
    switch (ParticleEditorPage) {
        case 1:
            BuildParticleForcesPage();
            break;
        case 2:
            BuildParticleCollisionPage();
            break;
        default:
            // An unknown page number is corrected to 0, so that the stored number agrees with the
            // page built.
            ParticleEditorPage = 0;
            BuildParticleEmissionPage();
            break;
    }
}

void DestroyParticlePage() {
    // Slots already released are skipped. All three records are emptied, so a second call finds
    // nothing to do and a reused slot number cannot be taken for a page control.
    for (const int slot : PageControls)
        if (Alive(slot)) DestroyControl(slot);
    PageControls.clear();
    PageSlot.fill(0);
    for (const PageCombo& c : PageCombos)
        if (plat::WindowExists(c.window)) plat::DestroyWindow(c.window);
    PageCombos.clear();
}

void RefreshParticlePageFields() {
    // Works from the tables and not from the controls on screen; fields that were not created are
    // passed over by ShowField.
    const int s = ParticleEditedSystem();
    for (const ValueField& f : PageFields()) {
        ShowField(f.command, f.get(s), f.decimals);
        if (f.varCommand != 0) ShowField(f.varCommand, f.getVar(s), f.decimals);
    }
    for (const CheckField& c : PageChecks()) {
        const int slot = Slot(c.command);
        if (Alive(slot)) SetButtonState(slot, (*c.column)[static_cast<std::size_t>(s)] != 0 ? 1 : 0, 1);
    }
    for (const PageCombo& c : PageCombos) {
        const int index = (*c.column)[static_cast<std::size_t>(s)];
        // A stored byte beyond the list's entries leaves the current choice alone and does not
        // change the column.
        if (plat::WindowExists(c.window) && index < plat::ListCount(c.window)) plat::SetListIndex(c.window, index);
    }
}

void HandleParticleEmissionCommand() { HandlePage(All(EmissionFields), All(EmissionChecks)); }
void HandleParticleForcesCommand() { HandlePage(All(ForcesFields), All(ForcesChecks)); }
void HandleParticleCollisionCommand() { HandlePage(All(CollisionFields), All(CollisionChecks)); }

// Runs after the common handler in each turn that has a command, and lets just the visible page's
// table look at it.
void HandleParticlePageCommand() {
    switch (ParticleEditorPage) {
        case 1:
            HandleParticleForcesCommand();
            break;
        case 2:
            HandleParticleCollisionCommand();
            break;
        default:
            HandleParticleEmissionCommand();
            break;
    }
}

// These procedures run from the window event, outside the pending-command test, so a choice is
// stored at the click.
void d13h128Combo_Click() { StoreComboIndex(ParticleVVectorAxis); }
void d13h109Combo_Click() { StoreComboIndex(ParticleAVector); }
void d13h123Combo_Click() { StoreComboIndex(ParticleWhirlwindOrientation); }
void d13h103Combo_Click() { StoreComboIndex(ParticleCollisionTestMode); }
