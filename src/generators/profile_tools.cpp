// The ellipse and spring dialog and the profile tool dialog (helix sweep and tube along the
// path).
#include "generators/profile_tools.h"

#include <vector>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "generators/builder_state.h"
#include "generators/ellipse_spring.h"
#include "generators/extrusion_builder.h"
#include "generators/lathe_builder.h"
#include "generators/profile_buffers.h"
#include "generators/profile_drawing.h"
#include "generators/profile_panel.h"
#include "generators/profile_staging.h"
#include "generators/tool_dialog_kit.h"
#include "generators/tube_path.h"
#include "model/scene_tables.h"
#include "platform/ui/window.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_pointer.h"
#include "ui/labels.h"
#include "ui/language_text.h"

namespace {

// Runs two small dialogs in window 4: one fills in an ellipse profile or builds a spring, the
// other sweeps the profile along a helix or lays a tube along its path. A Run function reads the
// language section, opens the window, builds the rows, runs the loop and tears the window down.
// The rows point straight at shared settings and the command handlers store typed values into
// those same variables, so the build functions are called without arguments. EllipseDialogSpring
// and ProfileToolMode must be set before the Run call, because they select texts, rows, window
// height and builder.
constexpr double kRealMax = 9999.9;

// ---- the ellipse and spring dialog ----
constexpr int kEllipseSection = 78, kEllipseSlot = 18;
constexpr int kEllipseHelp = 31, kSpringHelp = 100;
// Command ids share one number range with the field commands of EllipseRows (5 to 24), so a new
// row must not use 26 or 27.
constexpr int kEllipseClose = 26, kEllipseCreate = 27;

// ---- the profile tool dialog ----
constexpr int kHelixSection = 76, kTubeSection = 77, kToolSlot = 17;
constexpr int kHelixHelp = 27, kTubeHelp = 28;
// These are commands; that kHelixHelp and kTubeHelp have the same numbers 27 and 28 means nothing,
// since help topics go to the loop separately.
constexpr int kCapsOn = 27, kCapsOff = 28, kToolClose = 30, kToolCreate = 31;

// The first number of a row is the command HandleEllipseSpringCommand switches on, and one of its
// two pointers is set: the real setting or the whole-number one. RunEllipseSpringDialog repeats
// the row counts (7 and 4) for the window height, so a row added here must be counted there too.
std::vector<ToolField> EllipseRows() {
    if (EllipseDialogSpring)
        return {{5, 3, &ShapeRadiusA, nullptr},        {8, 4, &ShapeRadiusB, nullptr},
                {11, 7, nullptr, &SpringStepsPerTurn}, {15, 8, nullptr, &SpringWireSegments},
                {18, 9, nullptr, &SpringTurns},        {21, 10, &HelixPitch, nullptr},
                {24, 11, &SpringWireRadius, nullptr}};
    return {{5, 3, &ShapeRadiusA, nullptr},
            {8, 4, &ShapeRadiusB, nullptr},
            {11, 5, nullptr, &SpringStepsPerTurn},
            {12, 6, &EllipseOffset, nullptr}};
}

// Steps per turn is one setting behind two commands, 25 for the tube and 8 for the helix, which is
// why the handler joins those two cases.
std::vector<ToolField> ProfileToolRows() {
    if (ProfileToolMode == 3) return {{22, 2, &TubeRadius, nullptr}, {25, 3, nullptr, &SpringStepsPerTurn}};
    return {{2, 2, &ShapeRadiusA, nullptr},
            {5, 3, &ShapeRadiusB, nullptr},
            {8, 4, nullptr, &SpringStepsPerTurn},
            {11, 5, nullptr, &SpringTurns},
            {14, 6, &HelixPitch, nullptr}};
}

int RowPitch() { return CharHeight + 8; }

// The client height of a dialog with `rows` rows in its box and the button row under it.
int ToolClientHeight(int rows) { return rows * RowPitch() + 5 * CharHeight / 2 + 18; }

// The untitled box of `width` characters from x = cw, its rows, and the close and create
// buttons (each `button` characters wide) under it at its two ends.
void BuildRowsAndButtons(const std::vector<ToolField>& rows, int extraRows, int width, int button, int close,
                         int create, int closeLine, int createLine) {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight;
    // The extra rows only make the box taller; the caller places its own controls there, as
    // AddToolFields is given the real rows alone.
    const int total = static_cast<int>(rows.size()) + extraRows;
    const int boxHeight = total * RowPitch() + ch;
    CreateGroupBox(w, cw, 2, width * cw, boxHeight, "", 0, GroupBoxFrame);
    AddToolFields(w, rows, 2 * cw, ch, (width - 2) * cw, RowPitch());
    // Must stay in step with ToolClientHeight. With CharHeight 16 and 4 rows the box is 4 * 24 +
    // 16 = 112 high, the buttons run from 124 to 146, and the client height is 96 + 40 + 18 = 154.
    const int y = boxHeight + ch / 2 + 4;
    CreateButton(w, close, cw, y, button * cw, ch + 6, LanguageLine[static_cast<std::size_t>(closeLine)], ButtonDefault,
                 0, "", "");
    // Ends flush with the box: for width 29 and button 13 it starts at 17 cw and ends at 30 cw,
    // the box's right edge.
    CreateButton(w, create, cw + (width - button) * cw, y, button * cw, ch + 6,
                 LanguageLine[static_cast<std::size_t>(createLine)], 0, 0, "", "");
}

// The controls are destroyed while DialogWindowHandle still names the window, which is closed
// last. The slot must be the one the window was opened with.
void EndToolDialog(int slot) {
    ReleaseMainWindow();
    DestroyWindowControls(DialogWindowHandle);
    ForgetToolFields();
    CloseDialogWindow(4, slot);
}

void CreateFromEllipseDialog() {
    if (EllipseDialogSpring) {
        RunToolBuild([] {
            // Mode 2 is set just for the length of this call; without the reset the mode would
            // outlive the dialog.
            ProfileToolMode = 2;
            CreateSpringObject();
            ProfileToolMode = 0;
        });
    } else {
        // The ellipse changes the profile and makes no scene object, so the editor drawing and its
        // point fields are refreshed here instead of going through RunToolBuild.
        SetMousePointer(2);
        MakeEllipseProfile();
        DrawProfileEditor();
        ShowProfilePointFields();
        SetMousePointer(0);
    }
    DialogLoopState = 0;
}

// The helix sweep through the extrusion builder's spring mode; smoothed with more than five
// steps a turn.
void CreateHelixSweep() {
    // These two globals steer CreateExtrudedObject and have to be cleared afterwards, or the next
    // plain extrusion would run with them set.
    SpringExtrusion = 1;
    ProfileEditorBuild = 255;
    const int before = ObjectCount;
    CreateExtrudedObject();
    ProfileEditorBuild = 0;
    // A grown ObjectCount is the sign that the build made something, and the new object then sits
    // at index ObjectCount. Five steps a turn stay unsmoothed, six are smoothed.
    if (ObjectCount > before && SpringStepsPerTurn > 5) ObjectRecordTable[ObjectCount].Smooth = 1;
    SpringExtrusion = 0;
}

// The tube follows the profile with its splines expanded; the editor's profile comes back as
// it was.
void CreateTube() {
    // The store has to be filled before the splines are expanded. It belongs to the current mode,
    // so the mode must not change before LoadModeProfile.
    StoreModeProfile();
    ExpandProfileSplines();
    BuildTubeAlongPath();
    LoadModeProfile();
}

}  // namespace

// Covers the tools' own settings only; the shared radii, steps, turns and pitch are not touched
// here.
void SetProfileToolDefaults() {
    ProfileToolMode = 0;
    EllipseDialogSpring = 0;
    TubeRadius = 10;
    TubeCaps = 1;
    EllipseOffset = 0;
    SpringWireSegments = 3;
    SpringWireRadius = 5;
}

// ---- the ellipse and spring dialog ----

void BuildEllipseSpringDialog() {
    BuildRowsAndButtons(EllipseRows(), 0, 29, 13, kEllipseClose, kEllipseCreate, 12, 13);
}

// Serves both variants, since a command number stands for the same setting in each. The number,
// setting and limits of a case must agree with its row in EllipseRows.
void HandleEllipseSpringCommand() {
    if (DialogLoopState != DialogCommandPending) return;
    switch (DialogCommand) {
        case 5:
            StoreToolReal(5, ShapeRadiusA, 1, kRealMax);
            break;
        case 8:
            StoreToolReal(8, ShapeRadiusB, 1, kRealMax);
            break;
        case 21:
            StoreToolReal(21, HelixPitch, 1, kRealMax);
            break;
        case 24:
            StoreToolReal(24, SpringWireRadius, 1, kRealMax);
            break;
        case 11:
            StoreToolWhole(11, SpringStepsPerTurn, 3, 100);
            break;
        case 12:
            // The lower limit is 0, not 1 as for the radii, because 0 is a meaningful offset: it
            // selects the half ellipse.
            StoreToolReal(12, EllipseOffset, 0, kRealMax);
            break;
        case 15:
            StoreToolWhole(15, SpringWireSegments, 3, 50);
            break;
        case 18:
            StoreToolWhole(18, SpringTurns, 1, 100);
            break;
        case kEllipseClose:
            DialogLoopState = 0;
            break;
        case kEllipseCreate:
            CreateFromEllipseDialog();
            break;
        default:
            break;
    }
}

void RunEllipseSpringDialogLoop() {
    RunToolDialogLoop(EllipseDialogSpring ? kSpringHelp : kEllipseHelp, kEllipseClose, HandleEllipseSpringCommand);
}

void RunEllipseSpringDialog() {
    // Has to come first: the title here and the captions placed later are all taken from
    // LanguageLine.
    ReadLanguageSection(kEllipseSection, 1, 13);
    const std::string title = LanguageLine[EllipseDialogSpring ? 2 : 1];
    const int rows = EllipseDialogSpring ? 7 : 4;
    const plat::WindowId w = OpenDialogWindow(4, title, 31 * CharWidth + 6, ToolClientHeight(rows), kEllipseSlot);
    if (w == 0) return;
    BuildEllipseSpringDialog();
    RunEllipseSpringDialogLoop();
    EndToolDialog(kEllipseSlot);
}

// ---- the profile tool dialog ----

void BuildProfileToolDialog() {
    if (ProfileToolMode != 3) {
        BuildRowsAndButtons(ProfileToolRows(), 0, 27, 11, kToolClose, kToolCreate, 7, 8);
        return;
    }
    BuildRowsAndButtons(ProfileToolRows(), 2, 27, 11, kToolClose, kToolCreate, 6, 7);
    const plat::WindowId w = DialogWindowHandle;
    const int group = NextOptionGroup(w);
    // Skips the two field rows, which start at CharHeight. With CharHeight 16 the first option
    // lies at 16 + 2 * 24 = 64.
    int y = CharHeight + 2 * RowPitch();
    for (const int command : {kCapsOn, kCapsOff}) {
        // Exactly one option comes out on. With TubeCaps 0 the "on" button compares true with
        // false and stays off, while the "off" button compares false with false and is selected.
        const bool on = (command == kCapsOn) == (TubeCaps == 1);
        CreateButton(w, command, 2 * CharWidth, y, 0, CharHeight, LanguageLine[command == kCapsOn ? 4 : 5],
                     ButtonOption | (on ? ButtonCreatedOn : 0), group, "", "");
        y += RowPitch();
    }
}

void HandleProfileToolCommand() {
    if (DialogLoopState != DialogCommandPending) return;
    switch (DialogCommand) {
        case 2:
            StoreToolReal(2, ShapeRadiusA, 1, kRealMax);
            break;
        case 5:
            StoreToolReal(5, ShapeRadiusB, 1, kRealMax);
            break;
        case 14:
            StoreToolReal(14, HelixPitch, 1, kRealMax);
            break;
        case 22:
            StoreToolReal(22, TubeRadius, 1, kRealMax);
            break;
        case 8:
        case 25:
            StoreToolWhole(DialogCommand, SpringStepsPerTurn, 3, 100);
            break;
        case 11:
            StoreToolWhole(11, SpringTurns, 1, 100);
            break;
        case kCapsOn:
        case kCapsOff:
            TubeCaps = DialogCommand == kCapsOn ? 1 : 0;
            break;
        case kToolClose:
            DialogLoopState = 0;
            break;
        case kToolCreate:
            RunToolBuild(ProfileToolMode == 3 ? CreateTube : CreateHelixSweep);
            DialogLoopState = 0;
            break;
        default:
            break;
    }
}

void RunProfileToolDialogLoop() {
    RunToolDialogLoop(ProfileToolMode == 3 ? kTubeHelp : kHelixHelp, kToolClose, HandleProfileToolCommand);
}

void RunProfileToolDialog() {
    const bool tube = ProfileToolMode == 3;
    ReadLanguageSection(tube ? kTubeSection : kHelixSection, 1, tube ? 7 : 8);
    // The tube's 4 rows are two fields and the two cap options; the number must match what
    // BuildProfileToolDialog lays out.
    const int rows = tube ? 4 : 5;
    const plat::WindowId w =
        OpenDialogWindow(4, LanguageLine[1], 29 * CharWidth + 6, ToolClientHeight(rows), kToolSlot);
    if (w == 0) return;
    // The bevels belong to the plain extrusion: off while a tool builds.
    const std::int16_t front = ExtrudeBevelFront, back = ExtrudeBevelBack;
    // Cleared only once the window is open, so the early return above has nothing to restore. A
    // new exit below this line must put both values back.
    ExtrudeBevelFront = ExtrudeBevelBack = 0;
    BuildProfileToolDialog();
    RunProfileToolDialogLoop();
    EndToolDialog(kToolSlot);
    ExtrudeBevelFront = front;
    ExtrudeBevelBack = back;
}
