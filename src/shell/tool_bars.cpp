// The top tool bar of the ordinary tool modes and the profile editor's small bar.
#include "shell/tool_bar_building.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/tool_bars.h"
#include "meshops/skin_services.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/window.h"
#include "tools/tool_combos.h"
#include "tools/tool_settings.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/language_text.h"
#include "viewport/viewport_settings.h"

namespace {

// Height of the picture buttons and their usual width; the column step of 30 used below leaves 2
// pixels between neighbours.
constexpr int kButtonSize = 28;

// Button n's picture "B<n - 1000>.BMP" and its mask "DB<n - 1000>.BMP".
std::string ButtonPicture(int n) { return "B" + std::to_string(n - 1000) + ".BMP"; }
// Button 1003, for example, gives "B3.BMP" and "DB3.BMP"; the number is not padded with zeros.
std::string ButtonMask(int n) { return "DB" + std::to_string(n - 1000) + ".BMP"; }

// Column 0 holds the ordinary modes' buttons, columns 1 and 2 the bars of modes 5 and 8. Rows
// count from 1.
int ToolButton(int column, int row) { return ModeToolBarLayout(column, row); }

// An image button of the tool bar with the button's own pictures, entered in ToolButtonControl.
int CreateToolButton(int n, int x, int y, int width, const std::string& tooltip, int flags = ButtonImage,
                     int group = 0) {
    const int slot = CreateButton(MainWindow, n, x, y, width, kButtonSize, "", flags, group, ButtonPicture(n),
                                  ButtonMask(n));
    // The table is indexed by button number, not by slot, so DestroyToolButton can later find the
    // control from the number alone.
    ToolButtonControl[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(slot);
    // A slot of 0 or less means no control was made, and then there is no tooltip entry to write.
    if (slot > 0) ControlTooltip[static_cast<std::size_t>(slot)] = tooltip;
    return slot;
}

// The reference lets the last line clear the table entry itself, so a second call for the same
// button does nothing.
void DestroyToolButton(int n) {
    std::int16_t& slot = ToolButtonControl[static_cast<std::size_t>(n)];
    if (slot > 0) DestroyControl(slot);
    slot = 0;
}

// The profile editor's bar: buttons of one column at the given x positions in the first row,
// the last one in the second row.
void BuildProfileEditorBar(int column, int section, const std::vector<int>& xs) {
    // One more than the x positions, because the last button has a fixed place in the second row.
    // Three positions make four rows, the count BuildModeToolBar passes when it removes the mode 5
    // bar.
    const int rows = static_cast<int>(xs.size()) + 1;
    ReadLanguageSection(section, 1, rows);
    for (int row = 1; row < rows; ++row)
        CreateToolButton(ToolButton(column, row), xs[static_cast<std::size_t>(row - 1)], 3,
                         kButtonSize, LanguageLine[static_cast<std::size_t>(row)]);
    CreateToolButton(ToolButton(column, rows), 14, 35, kButtonSize, LanguageLine[static_cast<std::size_t>(rows)]);
}

// The row count must match what was built, that is the number of x positions plus one; a smaller
// one would leave buttons standing.
void DestroyProfileEditorBar(int column, int rows) {
    for (int row = 1; row <= rows; ++row) DestroyToolButton(ToolButton(column, row));
}

// ---- the ordinary modes' bar ---------------------------------------------------------------

// The model and animation buttons at the top of the tool panel.
void CreateModeButtons() {
    // Both buttons share one option group, so they form a single choice; which one starts pressed
    // follows from CurrentFrame, with frame 0 meaning the model button.
    const int group = NextOptionGroup(MainWindow);
    const int flags = ButtonImage | ButtonOption;
    // The slots of these two go into their own variables and not into ToolButtonControl, so
    // DestroyOrdinaryBar has to remove them separately.
    ModelModeButton = CreateButton(MainWindow, 1195, 2, 3, ToolPanelWidth - 4, kButtonSize, LanguageLine[1],
                                   flags | (CurrentFrame == 0 ? ButtonCreatedOn : 0), group, "modell.bmp",
                                   "dmodell.bmp");
    AnimModeButton = CreateButton(MainWindow, 1196, 2, 35, ToolPanelWidth - 4, kButtonSize, LanguageLine[2],
                                  flags | (CurrentFrame > 0 ? ButtonCreatedOn : 0), group, "anim.bmp", "danim.bmp");
}

// Rows 1..21 along the first band, with their wider gaps.
void CreateFirstBand() {
    int x = ToolPanelWidth + 8;
    for (int row = 1; row <= 21; ++row) {
        // Rows 13 and 14 are 40 wide instead of 28, and their step of 42 keeps the usual gap of 2.
        const bool wide = row == 13 || row == 14;
        CreateToolButton(ToolButton(0, row), x, 3, wide ? 40 : kButtonSize,
                         LanguageLine[static_cast<std::size_t>(row + 2)]);
        x += wide ? 42 : 30;
        // An extra 12 pixels separates groups of buttons: row 5 starts 120 right of row 1, and row
        // 6 starts 162 right of it instead of 150.
        if (row == 5 || row == 6 || row == 10 || row == 12 || row == 20) x += 12;
    }
}

// The button of the tool mode among rows 22..30.
int ModeButton(int mode) {
    // Indexed by tool mode. Modes 5 and 8 hold 0 because they get the profile editor's bar instead
    // of this one.
    static constexpr int buttons[] = {0, 1003, 1006, 1004, 1005, 0, 1002, 1028, 0, 1038, 1047};
    return mode >= 1 && mode <= 10 ? buttons[mode] : 0;
}

// Rows 22..38 along the second band; returns the x where the zoom list starts.
int CreateSecondBand(int mode) {
    // The mode buttons share this group, so pressing one releases the others.
    const int group = NextOptionGroup(MainWindow);
    const int option = ButtonImage | ButtonOption;
    const int on = ModeButton(mode);
    auto modeButton = [&](int row, int x, int line) {
        const int n = ToolButton(0, row);
        CreateToolButton(n, x, 35, kButtonSize, LanguageLine[static_cast<std::size_t>(line)],
                         option | (n == on ? ButtonCreatedOn : 0), group);
    };
    int x = ToolPanelWidth + 8;
    for (int row = 22; row <= 27; ++row, x += 30) modeButton(row, x, row - 21);
    // The loop has already stepped 30 past row 27.
    x -= 30;  // x is row 27's left edge again
    const int row28 = x + 28;
    // This narrow button sits flush against row 27 but has an option group of its own, so it
    // switches without releasing a mode button. It starts pressed when ShowDeformations is 0.
    CreateToolButton(ToolButton(0, 28), row28, 35, 14, LanguageLine[7],
                     option | (ShowDeformations ? 0 : ButtonCreatedOn), NextOptionGroup(MainWindow));
    x = row28 + 26;
    modeButton(29, x, 8);
    x += 30;
    modeButton(30, x, 9);
    x += 42;
    for (int row = 31; row <= 34; ++row, x += 30)
        CreateToolButton(ToolButton(0, row), x, 35, kButtonSize, LanguageLine[static_cast<std::size_t>(row - 21)]);
    x += 12;  // 42 right of row 34
    // Undo and redo each pair a full button with a 13 wide one directly beside it; the two halves
    // share one tooltip line.
    UndoButtonControls[0] = CreateToolButton(ToolButton(0, 35), x, 35, kButtonSize, LanguageLine[14]);
    x += kButtonSize;
    UndoButtonControls[1] = CreateToolButton(ToolButton(0, 36), x, 35, 13, LanguageLine[14]);
    x += 13;
    RedoButtonControl = CreateToolButton(ToolButton(0, 37), x, 35, kButtonSize, LanguageLine[15]);
    x += kButtonSize;
    RedoListButtonControl = CreateToolButton(ToolButton(0, 38), x, 35, 13, LanguageLine[15]);
    // The last button's width plus a gap of 14. Traced through the steps above, the result is
    // ToolPanelWidth + 512.
    return x + 13 + 14;
}

plat::WindowId CreateList(int id, int x, int top, int width, int rows, const std::vector<std::string>& entries) {
    const plat::WindowId combo = CreateDropDownList(MainWindow, x, top, width, "Combo" + std::to_string(id), rows);
    for (const std::string& e : entries) plat::ListAddItem(combo, e);
    return combo;
}

// Each switch gets its own option group, so it toggles independently of its neighbours. The mask's
// file name is the picture's with a "d" in front.
int CreateSwitchButton(int n, int x, const std::string& picture, bool on, const std::string& tooltip) {
    const int slot = CreateButton(MainWindow, n, x, 39, 21, 21, "", ButtonImage | ButtonOption | (on ? ButtonCreatedOn : 0),
                                  NextOptionGroup(MainWindow), picture, "d" + picture);
    ToolButtonControl[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(slot);
    if (slot > 0) ControlTooltip[static_cast<std::size_t>(slot)] = tooltip;
    return slot;
}

// The lists, the snap and grid switches and the grid step after the undo buttons.
void CreateListsAndSwitches(int x) {
    const int CW = CharWidth;
    const int CH = CharHeight;
    // Centres the list in the second band by integer arithmetic; a CharHeight of 16 gives (30 - 8
    // - 16) / 2 + 34 = 37.
    const int zoomTop = (30 - CH / 2 - CH) / 2 + 34;
    ZoomCombo = CreateList(ZoomComboId, x, zoomTop, 7 * CW, 15, ZoomEntries);
    plat::Bind(ZoomCombo, plat::EventKind::Click, [](plat::Event&) { ZoomCombo_Click(); });
    ShowZoom();

    x += 9 * CW;
    std::vector<std::string> groups;
    for (int g = 0; g <= 7; ++g) groups.push_back("S" + std::to_string(g));
    SetCombo = CreateList(SetComboId, x, zoomTop + 1, 5 * CW, 8, groups);
    plat::Bind(SetCombo, plat::EventKind::Click, [](plat::Event&) { SetCombo_Click(); });
    // The list index is one less than ObjectGroup, so group 1 appears as "S0".
    plat::SetListIndex(SetCombo, ObjectGroup - 1);

    x += 7 * CW;
    SnapButtonControl = CreateSwitchButton(CommandSnapSwitch, x, "snap.bmp", SnapOn != 0, LanguageLine[18]);

    x += 22;
    // Ten entries: two plain ones, then four names in a 2D and a 3D form. The list index is stored
    // unchanged as SnapMode, so reordering them would change what a saved mode selects.
    std::vector<std::string> snaps = {LanguageLine[19], LanguageLine[20]};
    for (int line = 21; line <= 24; ++line) {
        snaps.push_back(LanguageLine[static_cast<std::size_t>(line)] + " 2D");
        snaps.push_back(LanguageLine[static_cast<std::size_t>(line)] + " 3D");
    }
    VPSnapCombo = CreateList(VPSnapComboId, x, zoomTop + 1, 12 * CW, 12, snaps);
    plat::Bind(VPSnapCombo, plat::EventKind::Click, [](plat::Event&) { VPSnapCombo_Click(); });
    plat::SetListIndex(VPSnapCombo, SnapMode);

    x += 14 * CW;
    // Only the lowest bit of GridOn decides whether the button starts pressed.
    GridButtonControl = CreateSwitchButton(CommandGridSwitch, x, "rast.bmp", (GridOn & 1) != 0, LanguageLine[25]);

    x += 22;
    GridStepField = CreateSpinField(MainWindow, CommandGridStep, 0, 0, 5, x, 0, (26 - CH) / 2 + 35, "",
                                    GridStepText(GridStep), 5);
    // Entered like a button so that DestroyOrdinaryBar can remove the field in the same loop as
    // the two switches.
    ToolButtonControl[CommandGridStep] = static_cast<std::int16_t>(GridStepField);
}

void BuildOrdinaryBar(int mode) {
    ReadLanguageSection(24, 1, 23);
    CreateModeButtons();
    CreateFirstBand();
    // This reuses LanguageLine from index 1, so the mode buttons and the first band, which take
    // their texts from section 24, must be finished before it.
    ReadLanguageSection(25, 1, 25);
    const int x = CreateSecondBand(mode);
    CreateListsAndSwitches(x);
    // These three carry their own number as their command.
    for (int n : {CommandSnapSwitch, CommandGridSwitch, CommandGridStep})
        ToolButtonCommand[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(n);
    LayoutBottomToolBar(1);
}

void DestroyList(plat::WindowId& combo) {
    if (combo) plat::DestroyWindow(combo);
    combo = 0;
}

void DestroyOrdinaryBar() {
    for (int* slot : {&ModelModeButton, &AnimModeButton}) {
        if (*slot > 0) DestroyControl(*slot);
        *slot = 0;
    }
    // This loop also destroys the undo and redo controls, which is why their separate slot copies
    // are only zeroed afterwards.
    for (int row = 1; row <= ModeToolBarRows; ++row) DestroyToolButton(ToolButton(0, row));
    UndoButtonControls = {0, 0};
    RedoButtonControl = RedoListButtonControl = 0;
    DestroyList(ZoomCombo);
    DestroyList(SetCombo);
    DestroyList(VPSnapCombo);
    for (int n : {CommandSnapSwitch, CommandGridSwitch, CommandGridStep}) DestroyToolButton(n);
    SnapButtonControl = GridButtonControl = GridStepField = 0;
    LayoutBottomToolBar(0);
}

}  // namespace

// The zeros are stripped only down to the decimal point, so 0.25 goes from "0.2500" to "0.25", and
// 10 from "10.0000" over "10." to "10" with its own zero kept.
std::string GridStepText(double step) {
    char text[48];
    std::snprintf(text, sizeof text, "%.4f", step);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The same mode must be passed for building and removing, since it picks which bar is meant.
void BuildModeToolBar(int mode, int create) {
    if (!MainWindow) return;
    if (mode == 5) {
        if (create == 1)
            BuildProfileEditorBar(1, 27, {2, 32, 76});
        else
            DestroyProfileEditorBar(1, 4);
    } else if (mode == 8) {
        if (create == 1)
            BuildProfileEditorBar(2, 28, {2, 32, 62, 106});
        else
            DestroyProfileEditorBar(2, 5);
    } else if (create == 1) {
        BuildOrdinaryBar(mode);
    } else {
        DestroyOrdinaryBar();
    }
}

void VPSnapCombo_Click() {
    SnapMode = static_cast<std::int16_t>(plat::GetListIndex(VPSnapCombo));
    // Hands the keyboard back to the viewport, which would otherwise stay with the list after a
    // choice.
    if (ActiveViewportWindow) plat::SetFocus(ActiveViewportWindow);
}
