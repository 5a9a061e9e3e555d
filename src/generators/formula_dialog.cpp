// The formula surface dialog in window 4.
#include "generators/formula_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "generators/formula_input.h"
#include "generators/formula_surface.h"
#include "generators/generator_dialogs.h"
#include "generators/generator_services.h"
#include "model/capacity.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "platform/ui/events.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "project/project_file.h"
#include "project/undo_stack.h"
#include "tools/tool_services.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/standard_texts.h"
#include "viewport/viewport_redraw.h"

namespace {

// Runs the dialog in which a formula of x and z is keyed in and turned into a surface object.
// RunFormulaDialog opens the window, builds the controls and enters the shared dialog loop, which
// hands commands to HandleFormulaCommand; that passes formula keys on to AppendFormulaToken and
// stores settings straight into the Formula globals. The slot variables tie a setting to the
// control it is read from or written back to, so they mean something only while the window is
// open. CreateSurface reserves mesh room before BuildFormulaSurface reads the formula and settings
// from those same globals.
constexpr int kSection = 73;
constexpr int kPositionSlot = 16;
constexpr std::int16_t kDialogId = 16;  // the owner id of window 4 while the dialog is open
constexpr int kHelpTopic = 33;
constexpr int kShownLength = 50;
constexpr int kRadians = 29, kDegrees = 30, kClear = 31;
constexpr int kGridX = 32, kGridZ = 35, kStart = 38, kStep = 41, kFitView = 44;
constexpr int kCreate = 99, kClose = 100;

// One key of the keypad: its command, caption, row (from 1) and column. Function keys stand in
// three wide columns, the others in four narrow ones.
struct Key {
    // Doubles as the calculator key number, because HandleFormulaCommand hands it to
    // AppendFormulaToken unchanged.
    int command;
    const char* caption;
    int row, column;
    bool wide;
};

// Row 5 is left free for the RAD and DEG buttons, and the space to the right of row 6 for Clear. A
// command added here must also be known to KindOfKey and let through by HandleFormulaCommand, or
// pressing the key adds nothing.
const Key kKeys[] = {
    {0, "log", 1, 0, true},  {1, " ln", 1, 1, true},    {2, "sqr", 1, 2, true},   {3, "sin", 2, 0, true},
    {4, "cos", 2, 1, true},  {5, "tan", 2, 2, true},    {6, "neg", 3, 0, true},   {7, "abs", 3, 1, true},
    {8, "sgn", 3, 2, true},  {42, "Floor", 4, 0, true}, {43, "Ceil", 4, 1, true}, {9, "(", 6, 0, false},
    {10, ")", 6, 1, false},  {11, "x", 6, 2, false},    {12, "z", 6, 3, false},   {13, "7", 7, 0, false},
    {14, "8", 7, 1, false},  {15, "9", 7, 2, false},    {16, "/", 7, 3, false},   {17, "4", 8, 0, false},
    {18, "5", 8, 1, false},  {19, "6", 8, 2, false},    {20, "*", 8, 3, false},   {21, "1", 9, 0, false},
    {22, "2", 9, 1, false},  {23, "3", 9, 2, false},    {24, "+", 9, 3, false},   {25, "0", 10, 0, false},
    {26, ".", 10, 1, false}, {27, "^", 10, 2, false},   {28, "-", 10, 3, false},
};

int GridXSlot = 0, GridZSlot = 0, StartSlot = 0, StepSlot = 0, FitSlot = 0;

std::string TwoDecimals(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

double RoundTwoDecimals(double v) { return std::round(v * 100) / 100; }

// With CharHeight 16, row 1 starts at 80 - 8 = 72 and each further row 24 lower. Row 10 then
// starts at 288 and its keys, 22 high, end at 310, inside the group box that ends at 320.
int KeyTop(int row) { return 5 * CharHeight - CharHeight / 2 + (row - 1) * (3 * CharHeight / 2); }

void BuildKeypad(plat::WindowId w) {
    const int cw = CharWidth, ch = CharHeight;
    CreateGroupBox(w, cw, 4 * ch, 18 * cw, 16 * ch, "", 0, GroupBoxFrame);
    for (const Key& k : kKeys) {
        // Wide keys start 6 character widths apart and narrow ones 3 apart, so the narrow columns
        // start at 2, 5, 8 and 11, which leaves 14 for Clear.
        const int x = k.wide ? 2 * cw + k.column * 6 * cw : 2 * cw + k.column * 3 * cw;
        CreateButton(w, k.command, x, KeyTop(k.row), (k.wide ? 4 : 2) * cw, ch + 6, k.caption, 0, 0, "", "");
    }
    CreateButton(w, kClear, 14 * cw, KeyTop(6), 4 * cw, ch + 6, "&Clr", 0, 0, "", "");
    // Both options share this group number. FormulaDegrees decides which one starts switched on,
    // so a reopened dialog shows the unit last chosen.
    const int group = NextOptionGroup(w);
    CreateButton(w, kRadians, 2 * cw, KeyTop(5), 5 * cw, ch + 6, "&RAD",
                 ButtonOption | (FormulaDegrees ? 0 : ButtonCreatedOn), group, "", "");
    CreateButton(w, kDegrees, 8 * cw, KeyTop(5), 5 * cw, ch + 6, "&DEG",
                 ButtonOption | (FormulaDegrees ? ButtonCreatedOn : 0), group, "", "");
}

void BuildSettings(plat::WindowId w) {
    const int cw = CharWidth, ch = CharHeight;
    CreateGroupBox(w, 20 * cw, 4 * ch, 22 * cw, 10 * ch, "", 0, GroupBoxFrame);
    const int x = 21 * cw, width = 18 * cw;
    // Rows are 1.75 character heights apart: with CharHeight 16 the tops are 80, 108, 136, 164 and
    // 192.
    auto top = [ch](int i) { return 5 * ch + i * (7 * ch / 4); };
    GridXSlot = CreateEditField(w, kGridX, 0, 0, 4, 4, x, width, top(0), LanguageLine[2], std::to_string(FormulaGridX),
                                KindNumericField, 1);
    GridZSlot = CreateEditField(w, kGridZ, 0, 0, 4, 4, x, width, top(1), LanguageLine[3], std::to_string(FormulaGridZ),
                                KindNumericField, 1);
    StartSlot = CreateEditField(w, kStart, 0, 0, 8, 8, x, width, top(2), LanguageLine[4], TwoDecimals(FormulaStart),
                                KindNumericField, 1);
    StepSlot = CreateEditField(w, kStep, 0, 0, 6, 6, x, width, top(3), LanguageLine[5], TwoDecimals(FormulaStep),
                               KindNumericField, 1);
    FitSlot = CreateButton(w, kFitView, x, top(4), width, ch + 6, LanguageLine[6],
                           ButtonCheckBox | (FormulaFitView ? ButtonCreatedOn : 0), 0, "", "");
    const int buttonTop = 15 * ch;
    CreateButton(w, kClose, 21 * cw, buttonTop, 10 * cw, ch + 6, LanguageLine[7], ButtonDefault, 0, "", "");
    CreateButton(w, kCreate, 31 * cw, buttonTop, 10 * cw, ch + 6, LanguageLine[8], 0, 0, "", "");
}

void StoreGrid(std::int16_t& value, int slot) {
    // Rounds to the nearest whole number, so 7.6 becomes floor(8.1) = 8. Clamping comes before the
    // cast, which keeps a huge entry from overflowing the 16-bit setting.
    const double v = std::clamp(std::floor(FieldValue + 0.5), double{FormulaGridMin}, double{FormulaGridMax});
    value = static_cast<std::int16_t>(v);
    // The field is rewritten with the stored value, so the user sees what rounding and limits made
    // of the entry.
    SetFieldText(slot, std::to_string(value));
}

void StoreDecimal(double& value, int slot, double low, double high) {
    // The stored value is rounded just as it is shown: 2.346 is kept as 2.35, not merely displayed
    // so.
    value = RoundTwoDecimals(std::clamp(FieldValue, low, high));
    SetFieldText(slot, TwoDecimals(value));
}

void CreateSurface() {
    // With a full object table or no formula the command does nothing and the dialog stays as it
    // is.
    if (ObjectCount >= MaxObjects || FormulaDisplayText.empty()) return;
    const std::int32_t gx = FormulaGridX, gz = FormulaGridZ;
    ReservePointCount = gx * gz;
    // A grid of gx by gz points has (gx - 1) * (gz - 1) cells of two triangles: 5 by 5 needs 25
    // points and 32 facets. This must succeed before the build, which writes to the mesh arrays
    // without checking their size.
    if (!EnsureMeshCapacity(gx * gz, 2 * (gx - 1) * (gz - 1))) {
        QueueOutOfMemoryMessage();
        MessageState = 0;
        return;
    }
    plat::SetBusyCursor(true);
    BuildFormulaSurface();
    plat::SetBusyCursor(false);
    // Sets the same loop state as Close, whether or not an object was made, since
    // BuildFormulaSurface reports nothing back. ShowFormula then refills the label, which
    // BuildObject blanks.
    DialogLoopState = 0;
    ShowFormula();
}

}  // namespace

void ShowFormula() {
    // The formula code calls this after its own changes, so it has to be harmless when no label
    // exists.
    if (!FormulaDisplayLabel) return;
    const std::string& t = FormulaDisplayText;
    const std::size_t n = t.size();
    // The end of a long formula is shown because that is where typing goes on: with 63 characters
    // the text starts at index 13.
    SetLabelText(FormulaDisplayLabel,
                 n == 0 ? std::string(kShownLength, ' ') : t.substr(n > kShownLength ? n - kShownLength : 0));
}

void BuildFormulaDialog() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight;
    CreateGroupBox(w, cw, ch, 41 * cw, 2 * ch, "", 0, GroupBoxFrame);
    FormulaDisplayLabel = CreateLabel(w, 3 * cw / 2, 3 * ch / 2, std::string(40, ' '));
    BuildKeypad(w);
    BuildSettings(w);
}

void HandleFormulaCommand() {
    if (DialogLoopState != DialogCommandPending) return;
    const int c = DialogCommand;
    // Floor and Ceil need their own test because their numbers, 42 and 43, lie among the dialog's
    // own commands, which begin at 29.
    if ((c >= 0 && c <= 28) || c == FormulaKeyFloor || c == FormulaKeyCeil) {
        AppendFormulaToken(c);
        return;
    }
    switch (c) {
        case kRadians:
        case kDegrees:
            // The unit is looked up when sin, cos or tan is evaluated, not when the key is typed,
            // so switching it also affects functions already in the formula.
            FormulaDegrees = c == kDegrees ? 1 : 0;
            break;
        case kClear:
            ClearFormula();
            ShowFormula();
            break;
        case kGridX:
            StoreGrid(FormulaGridX, GridXSlot);
            break;
        case kGridZ:
            StoreGrid(FormulaGridZ, GridZSlot);
            break;
        case kStart:
            StoreDecimal(FormulaStart, StartSlot, -static_cast<double>(WorldLimit), WorldLimit);
            break;
        case kStep:
            StoreDecimal(FormulaStep, StepSlot, FormulaStepMin, FormulaStepMax);
            break;
        case kFitView:
            FormulaFitView = ControlValue[FitSlot] ? 1 : 0;
            break;
        case kCreate:
            CreateSurface();
            break;
        case kClose:
            DialogLoopState = 0;
            break;
        default:
            break;
    }
}

void RunFormulaDialogLoop() {
    DialogLoopSpec spec;
    spec.window = DialogWindowHandle;
    spec.helpTopic = kHelpTopic;
    spec.closeCommand = kClose;
    spec.prepare = ShowFormula;
    spec.handler = HandleFormulaCommand;
    RunDialogLoop(spec);
}

void RunFormulaDialog() {
    ReadLanguageSection(kSection, 1, 8);
    const int ch = CharHeight;
    const int frame = plat::GetSystemMetric(plat::Metric::FixedFrameHeight);
    const plat::WindowId w = OpenDialogWindow(4, LanguageLine[1], 43 * CharWidth + 6, 21 * ch - frame, kPositionSlot);
    if (w == 0) return;
    Win4DialogId = kDialogId;
    DialogModified = 0;
    BuildFormulaDialog();
    DialogCloseRequested = 0;
    RunFormulaDialogLoop();
    ReleaseMainWindow();
    DestroyWindowControls(w);
    CloseDialogWindow(4, kPositionSlot);
    // Zeroing the label turns ShowFormula into a no-op again; the other slots would otherwise
    // refer to destroyed controls.
    FormulaDisplayLabel = GridXSlot = GridZSlot = StartSlot = StepSlot = FitSlot = 0;

    // The flag was cleared before the loop, so a nonzero value here was set during this run of the
    // dialog.
    if (!DialogModified) return;
    AnnounceNewObject(ObjectName[ObjectCount]);
}
