// The camera tool's panel: building and removing it, and the fields and dials that show the
// camera's values.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "desk/main_window.h"
#include "desk/tool_mode.h"
#include "model/scene_objects.h"
#include "tools/camera_drag.h"
#include "tools/camera_services.h"
#include "tools/camera_tool.h"
#include "tools/move_panel.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dials.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/ui_palette.h"

namespace {

constexpr int kLanguageSection = 19;
// Per axis: the angle field, its dial and the angle.
constexpr int kAngleField[3] = {5, 8, 11};
// The dial ids are not evenly spaced, so code goes from axis to id through these tables.
constexpr int kAngleDial[3] = {1, 2, 4};
constexpr int kPositionField[3] = {18, 21, 24};

// Every control the panel created, with or without an id. RemovePanel destroys by this list, so a
// control that skips Keep would outlive the panel.
std::vector<int> PanelSlots;

// Holds the panel's texts only after BuildCameraToolPanel has read the language section.
const std::string& Line(int k) { return LanguageLine[static_cast<std::size_t>(k)]; }

// Gives 0 both for an id out of range and for a control that does not exist, so callers test for a
// slot above 0.
int Slot(int id) { return id >= 0 && id < static_cast<int>(CameraPanelSlot.size()) ? CameraPanelSlot[id] : 0; }

// Id 0 marks a control that must be destroyed with the panel but is never looked up, such as a
// group box. A slot of 0 or less is dropped.
void Keep(int id, int slot) {
    if (slot <= 0) return;
    PanelSlots.push_back(slot);
    if (id > 0 && id < static_cast<int>(CameraPanelSlot.size())) CameraPanelSlot[id] = slot;
}

double Angle(int axis) { return axis == 0 ? CameraAngleX : axis == 1 ? CameraAngleY : CameraAngleZ; }

double Position(int axis) { return axis == 0 ? CameraPositionX : axis == 1 ? CameraPositionY : CameraPositionZ; }

// Returns the top of the next group, 3 pixels below this box.
int GroupBox(int top, int height, const std::string& title, int style) {
    const int u = CharWidth;
    const int slot = CreateGroupBox(MainWindow, u / 2, top, 18 * u, height, title, 0, style);
    Keep(0, slot);
    return top + height + 3;
}

// In character widths, the panel is 19 wide, a group box spans 0.5 to 18.5 and a field 1.5 to
// 17.5, leaving one character of margin inside the box on each side.
void SpinField(int id, int y, const std::string& caption, int length, int tint, const std::string& value, double step) {
    const int u = CharWidth;
    const int slot = CreateSpinFieldAt(MainWindow, id, static_cast<std::uint32_t>(tint), length, u + u / 2, y,
                                       (19 - 3) * u, caption, value, step);
    if (slot > 0) ControlCharSet[static_cast<std::size_t>(slot)] = 1;  // numbers
    Keep(id, slot);
}

void Frame() {
    const int u = CharWidth, h = CharHeight, top = ToolBarHeight[0];
    ToolPanelFrame = CreateGroupBox(MainWindow, 0, top, 19 * u, h + h / 2 + 5, Line(1), 1, 1);
    SetControlColors(ToolPanelFrame, PanelColor, static_cast<std::int32_t>(UiColor(UiRgb{255, 255, 255})), false);
    Keep(0, ToolPanelFrame);
    // The bottom edge of the title frame, where Dials starts; Frame therefore has to run first.
    ToolPanelRowY = top + h + h / 2 + 5;
}

int Dials() {
    const int u = CharWidth, h = CharHeight, y = ToolPanelRowY;
    // The third dial takes what the division leaves over: with u = 8 the panel is 152 wide, w is
    // 50, and the widths are 50, 50 and 52.
    const int w = (19 * u + 2) / 3 - 1, height = h * 9 / 2;
    struct Row {
        int axis, x, width;
        double zero;
        int mode;
    };
    const Row rows[3] = {{0, 0, w, 0, 0}, {1, w, w, 90, 0}, {2, 2 * w, 19 * u - 2 * w, 0, 2}};
    for (const Row& r : rows)
        Keep(kAngleDial[r.axis],
             CreateDial(MainWindow, kAngleDial[r.axis], r.x, y, r.width, height, Line(2 + r.axis) + " ",
                        CameraPanelNumber(Angle(r.axis)), r.zero, r.mode, 1));
    return y + height + 3;
}

int AngleGroup(int top) {
    const int h = CharHeight, step = h + 4;
    const int next = GroupBox(top, 5 * h + 16, "", 1);
    int y = top + h / 2;
    // y is declared outside the loop because it ends on the fourth row, used by field 14. With top
    // 100 and h 16 the rows lie at 108, 128, 148 and 168.
    for (int axis = 0; axis < 3; ++axis, y += step)
        SpinField(kAngleField[axis], y, Line(5 + axis), 6, 1, CameraPanelNumber(Angle(axis)), FocalWheelStep);
    // This field shows the step that the other spin fields are created with, so its own step is a
    // fixed 1.
    SpinField(14, y, Line(8), 6, 0, CameraPanelNumber(FocalWheelStep), 1);
    return next;
}

int PositionGroup(int top) {
    const int h = CharHeight, step = h + 4;
    const int next = GroupBox(top, 5 * h + 12, Line(9), 2);
    static const char* const captions[3] = {"&X ", "&Y ", "&Z "};
    for (int axis = 0; axis < 3; ++axis)
        SpinField(kPositionField[axis], top + h + 3 + axis * step, captions[axis], 10, 1,
                  CameraPanelNumber(Position(axis)), FocalWheelStep);
    return next;
}

int DragKindGroup(int top) {
    const int u = CharWidth, h = CharHeight, step = h + 4;
    const int next = GroupBox(top, h + 3 + 3 * step + h / 2, Line(10), 2);
    // Taken once, before the loop, so that the three buttons share one option group.
    const int group = NextOptionGroup(MainWindow);
    for (int k = 0; k < 3; ++k) {
        // Button 27 + k stands for CameraDragMode k, and the current mode's button is created
        // switched on.
        const int flags = ButtonOption | (CameraDragMode == k ? ButtonCreatedOn : 0);
        Keep(27 + k, CreateButton(MainWindow, 27 + k, u + u / 2, top + h + 3 + k * step, 16 * u, h + 4, Line(11 + k),
                                  flags, group, "", ""));
    }
    return next;
}

int FocusGroup(int top) {
    const int h = CharHeight;
    const int next = GroupBox(top, 2 * h + 4, "", 1);
    SpinField(35, top + h / 2 - 2, Line(14), 6, 1, CameraPanelNumber(CameraFocus, 0), FocalWheelStep);
    // Copies the slot for code outside the panel; it is 0 if the field could not be created.
    CameraFocusField = static_cast<std::int16_t>(Slot(35));
    return next;
}

void SelectionGroup(int top) {
    const int u = CharWidth, h = CharHeight;
    GroupBox(top, h + 3 + h + 4 + h / 2, Line(15), 2);
    const int y = top + h + 3, x = u + u / 2;
    // Multiplying before halving keeps the half character: with u = 8 the buttons are 60 wide and
    // 68 apart, ending 128 from x, level with the fields' right edge.
    Keep(38, CreateButton(MainWindow, 38, x, y, u * 15 / 2, h + 4, Line(16), 0, 0, "", ""));
    Keep(39, CreateButton(MainWindow, 39, x + u * 17 / 2, y, u * 15 / 2, h + 4, Line(17), 0, 0, "", ""));
}

// The slots are zeroed along with the controls, so later lookups give 0 instead of a slot that may
// belong to another control.
void RemovePanel() {
    for (int slot : PanelSlots) DestroyControl(slot);
    PanelSlots.clear();
    CameraPanelSlot.fill(0);
    CameraFocusField = 0;
    ToolPanelFrame = 0;
}

// Field 14 stands for the whole panel. The camera can be dragged in other tool modes as well, and
// this test turns the refresh calls into no-ops there.
bool PanelShown() { return ToolMode == 6 && Slot(14) > 0; }

}  // namespace

std::string CameraPanelNumber(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    // With two decimals -0.004 prints as -0.00 and loses its sign below, while -0.50 contains a 5
    // and keeps it.
    std::string s = text;
    // A value that rounds to zero shows no sign.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

void BuildCameraToolPanel(int create) {
    if (create == 0) {
        RemovePanel();
        return;
    }
    if (create != 1) return;
    // Clearing the old panel first lets a second build replace the controls instead of doubling
    // them.
    RemovePanel();
    ReadLanguageSection(kLanguageSection, 1, 17);
    Frame();
    // Each builder returns the top for the next, so the call order is the order down the window.
    int top = Dials();
    top = AngleGroup(top);
    top = PositionGroup(top);
    top = DragKindGroup(top);
    top = FocusGroup(top);
    SelectionGroup(top);
}

void ShowCameraAngle(int axis) {
    if (!PanelShown() || axis < 0 || axis > 2) return;
    const std::string text = CameraPanelNumber(Angle(axis));
    // Field and dial are checked separately, so one still updates if the other is missing.
    if (const int field = Slot(kAngleField[axis]); field > 0) SetFieldText(field, text);
    if (const int dial = Slot(kAngleDial[axis]); dial > 0) SetDialText(dial, text);
}

void RefreshCameraPosition() {
    if (!PanelShown()) return;
    for (int axis = 0; axis < 3; ++axis)
        if (const int field = Slot(kPositionField[axis]); field > 0)
            SetFieldText(field, CameraPanelNumber(Position(axis)));
}

void ShowCameraValues() {
    if (!PanelShown()) return;
    for (int axis = 0; axis < 3; ++axis) ShowCameraAngle(axis);
    RefreshCameraPosition();
    if (const int field = Slot(35); field > 0) SetFieldText(field, CameraPanelNumber(CameraFocus, 0));
}

void UpdateOrbitButtons() {
    // Only the found result matters here; the centre itself is not used.
    double x, y, z;
    const bool found = SelectionCenter(x, y, z);
    // EnableControl is called only where the state really changes, so repeated calls with the same
    // selection leave the buttons untouched.
    for (int id : {38, 39})
        if (const int slot = Slot(id); slot > 0 && (ControlEnabled[static_cast<std::size_t>(slot)] != 0) != found)
            EnableControl(slot, found);
    ShowCameraValues();
}
