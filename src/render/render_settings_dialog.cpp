// The render settings dialog in window 4, three columns of group boxes and the close button.
#include "render/render_settings_dialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "desk/desk_hooks.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/tool_bars.h"
#include "desk/tree_frame.h"
#include "desk/viewport_layout.h"
#include "meshops/skin_services.h"  // SelectionExists
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/window.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_dialogs.h"
#include "render/render_services.h"
#include "render/render_settings.h"
#include "shading/shading_tables.h"
#include "tools/tool_services.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"

namespace {

// Builds a three-column settings dialog, runs its loop and writes each change straight into the
// global render settings. Two tables, CheckRows and SpinRows, tie a command number to a variable:
// Column reads them to create the controls, and HandleRenderSettingsCommand reads them again to
// store what the user changed. SlotOfCommand links the two halves, so the controls must be built
// before a command or a refresh can reach them; until then the helpers find slot 0 and do nothing.
// The two drop-down lists bypass the command handler and have click functions of their own. After
// the loop the slots are cleared and the viewports that depend on a changed switch are repainted.
constexpr int kSection = 30;
constexpr int kPositionSlot = 12;
constexpr int kHelpTopic = 47;
constexpr int kCloseCommand = 34;
constexpr int kPartLowerArrow = 0;
// Objects whose kind is above this number are refused as the focus object.
constexpr int kLastGeometricKind = 110;

// The position in the table is the link to the list: table index k is list entry k + 1, because
// entry 0 is the line for other sizes. A new size therefore needs only a new row here.
struct PictureSize {
    int width, height;
    const char* text;
};
// Entries 1..15 of the picture-size list.
constexpr std::array<PictureSize, 15> kPictureSizes = {{
    {160, 120, "160 * 120"},
    {320, 240, "320 * 240"},
    {384, 288, "384 * 288"},
    {480, 360, "480 * 360"},
    {640, 480, "640 * 480  NTSC"},
    {720, 486, "720 * 486  NTSC D1"},
    {720, 576, "720 * 576  PAL D1"},
    {768, 576, "768 * 576  PAL"},
    {800, 600, "800 * 600"},
    {1024, 768, "1024 * 768"},
    {1152, 864, "1152 * 864"},
    {1280, 720, "1280 * 720  HDTV"},
    {1280, 1024, "1280 * 1024"},
    {1600, 1200, "1600 * 1200"},
    {1920, 1080, "1920 * 1080  HDTV FULL"},
}};

// A switch of the scene behind a check box: it holds 1 or 0.
struct CheckRow {
    int command, line;
    std::function<void(int)> set;
    std::function<int()> get;
};
// The two functions keep a reference to the variable, not a copy, so the variable must outlive the
// static table; the rows below pass globals. Reading turns a nonzero value into 1.
template <class T>
CheckRow Check(int command, int line, T& value) {
    return {command, line, [&value](int v) { value = static_cast<T>(v); }, [&value] { return int(value != 0); }};
}

// Built on the first call and then kept. The row of command 38 indexes RenderFlags on each call
// instead of holding a reference to the element, which a reallocation of the vector would
// invalidate.
const std::vector<CheckRow>& CheckRows() {
    static const std::vector<CheckRow> rows = {
        Check(61, 12, RenderFieldsFile),       Check(63, 13, RenderFieldsScreen),
        Check(28, 19, ObjectTextureOn),        Check(30, 20, ObjectInterpolationOn),
        Check(31, 21, ObjectShineOn),          Check(5, 23, ShadowOn),
        Check(35, 24, SoftShadowOn),           Check(6, 25, ReflectionOn),
        Check(9, 27, TransparentOn),           Check(12, 29, AntialiasOn),
        Check(36, 35, PhotonMapStatic),        Check(21, 39, CausticPhotonMapOn),
        Check(58, 42, LensReflectionOn),       Check(59, 43, ParticleSystemOn),
        CheckRow{38, 44, [](int v) { RenderFlags[1] = static_cast<std::int16_t>(v); }, [] { return int(RenderFlags[1] != 0); }},         Check(11, 45, ObjectHaloOn),
        Check(70, 46, VolumetricSpotlightOn),  Check(40, 49, DepthOfFocusOn),
        Check(1, 53, DepthOfFocusAnimOn),      Check(49, 55, SparkleOn),
    };
    return rows;
}

// A value of the scene behind a spin field: range, step, whether it is rounded, the decimals
// shown, and the factor by which the field shows it divided.
struct SpinRow {
    int command, line;
    bool tooltip;  // the line is the field's tool tip, not its caption
    // The bounds are in stored units, the step in shown units. Command 75 stores 10..100 with
    // shownPer 100, so its field runs from 0.10 to 1.00 and a step of 0.01 changes the stored
    // value by 1.
    double lo, hi, step;
    bool rounded;
    int decimals;
    double shownPer;
    std::function<void(double)> set;
    std::function<double()> get;
};
// Storing casts to the variable's type, which cuts off decimals for an integer; rows with an
// integer variable therefore set rounded. Like Check, it keeps a reference to the variable.
template <class T>
SpinRow Spin(int command, int line, bool tooltip, double lo, double hi, double step, bool rounded, int decimals,
             T& value, double shownPer = 1) {
    return {command, line, tooltip, lo, hi, step, rounded, decimals, shownPer,
            [&value](double v) { value = static_cast<T>(v); }, [&value] { return static_cast<double>(value); }};
}

const std::vector<SpinRow>& SpinRows() {
    static const std::vector<SpinRow> rows = {
        Spin(17, 8, false, 32, 6000, 1, true, 0, ImageWidth),
        Spin(20, 9, false, 32, 6000, 1, true, 0, ImageHeight),
        Spin(7, 26, true, 1, 25, 1, true, 0, ReflectionDepth),
        Spin(10, 28, true, 1, 25, 1, true, 0, TransparentDepth),
        Spin(13, 30, true, -1, 4, 1, true, 0, AntialiasDepth),
        Spin(14, 31, false, 0, 0.25, 0.01, false, 2, AntialiasThreshold),
        Spin(29, 38, false, 25, 5000, 10, true, 0, PhotonMapPoolNo),
        Spin(22, 40, false, 25, 5000, 10, true, 0, CausticPhotonMapPoolNo),
        Spin(72, 47, false, 0.01, 1, 0.01, false, 2, VolumetricSpotlightReflection),
        Spin(75, 48, false, 10, 100, 0.01, true, 2, VolumetricSpotlightIteration, 100),
        Spin(42, 50, false, 1, 1e9, 10, false, 2, DepthOfFocus),
        Spin(45, 51, false, 0.1, 9.9, 0.1, false, 1, DepthOfFocusRange),
        Spin(51, 56, false, 1, 9999, 1, true, 0, SparkleHeight),
        Spin(54, 57, false, 0.01, 1, 0.01, false, 2, SparkleThreshold),
    };
    return rows;
}

// Slots of the controls by command while the dialog is open.
std::array<int, 80> SlotOfCommand{};
plat::WindowId SizeList = 0;   // d12Combo
plat::WindowId FieldList = 0;  // d12ComboField

// Slot 0 stands for "no control": the command is out of range, or its control has not been built.
// Callers test for it before they use the slot.
int SlotOf(int command) { return command >= 0 && command < 80 ? SlotOfCommand[command] : 0; }
int Checked(int command) { return SlotOf(command) && ControlValue[SlotOf(command)] ? 1 : 0; }

// The focus distance is limited by the size of the world instead of the table's 1e9. The limit is
// held at 1 or more, so it cannot fall below the field's lower bound of 1.
double UpperBound(const SpinRow& r) { return r.command == 42 ? std::max(1, WorldLimit) : r.hi; }

// The value a field shows: trailing zeros of the decimals dropped only for unrounded reals
// without a fixed form (the focus distance).
std::string ShownValue(const SpinRow& r, double value) {
    // A stored 50 with shownPer 100 and two decimals becomes "0.50".
    const double shown = value / r.shownPer;
    char buf[64];
    if (r.decimals == 0) {
        std::snprintf(buf, sizeof buf, "%.0f", shown);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%.*f", r.decimals, shown);
    std::string s = buf;
    // Zeros are stripped only from text that has a decimal point, which stops the loop before the
    // whole part: "300.00" becomes "300" and "12.50" becomes "12.5".
    if (r.command == 42) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

// Reads the variable back instead of taking the typed text, so the field shows the value after
// rounding and clamping.
void ShowSpinValue(int command) {
    for (const SpinRow& r : SpinRows())
        if (r.command == command && SlotOf(command)) SetFieldText(SlotOf(command), ShownValue(r, r.get()));
}

void Enable(int command, bool on) {
    const int slot = SlotOf(command);
    if (slot && (ControlEnabled[slot] != 0) != on) EnableControl(slot, on);
}

void PressOption(int command) {
    if (SlotOf(command)) SetOptionButton(SlotOf(command), 1);
}

void ReleaseCheckBox(int command) {
    if (SlotOf(command)) SetButtonState(SlotOf(command), 0, 1);
}

bool FocusObjectValid() {
    const int n = DepthOfFocusObject;
    // The order matters: the kind is looked up only after the number has passed both the object
    // count and the size of the kind table.
    return n > 0 && n <= ObjectCount && n < static_cast<int>(ObjectKind.size()) &&
           ObjectKind[static_cast<std::size_t>(n)] <= kLastGeometricKind;
}

int CurrentObjectOfGroup() {
    // A negative group turns into a huge unsigned number here, fails the size test and gives 0,
    // meaning no current object.
    const std::size_t g = static_cast<std::size_t>(ObjectGroup);
    const int n = g < CurrentObject.size() ? CurrentObject[g] : 0;
    return n > 0 && n <= ObjectCount ? n : 0;
}

// The rounded distance from the camera to an object's centre.
double CameraDistanceTo(int n) {
    const double dx = ObjectCenter(n, 0) - CameraPositionX;
    const double dy = ObjectCenter(n, 1) - CameraPositionY;
    const double dz = ObjectCenter(n, 2) - CameraPositionZ;
    // Offsets of 3, 4 and 12 give 13; offsets of 1, 1 and 1 give 1.73, rounded to 2.
    return std::round(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// While the focus follows an object, the focus distance is that object's.
void FollowFocusObject() {
    // Only tests that some object is set, not that it is valid. RefreshRenderSettingsDialog clears
    // an invalid number first and ChooseFocusObject checks the new one before storing it, so keep
    // that order.
    if (DepthOfFocusAnimOn != 1 || DepthOfFocusObject <= 0) return;
    DepthOfFocus = CameraDistanceTo(DepthOfFocusObject);
    ShowSpinValue(42);
}

void ShowFocusObjectName() {
    if (SlotOf(8) && FocusObjectValid())
        SetControlCaption(SlotOf(8), ObjectName[static_cast<std::size_t>(DepthOfFocusObject)]);
}

void ChooseRenderer(int command) {
    // Three options map onto two variables: command 2 gives ShadeMode 1, while 3 and 15 both give
    // ShadeMode 2 and differ only in PhotonMapOn. Leaving 15 thus also switches the photon map
    // off.
    ShadeMode = command == 2 ? 1 : 2;
    PhotonMapOn = command == 15 ? 1 : 0;
    if (command == 2) {
        Enable(26, true);
    } else {
        // ShadeMode 2 goes with a nonzero ShadeConstReal. The choice is moved to option 27 before
        // option 26 is disabled, so the pressed option is not the disabled one.
        if (ShadeConstReal == 0) {
            ShadeConstReal = 1;
            PressOption(27);
        }
        Enable(26, false);
    }
    UpdateRenderSettingsEnabling();
}

void StoreSpin(const SpinRow& r) {
    // Back from shown to stored units, before the bounds are applied, since those are in stored
    // units.
    double v = FieldValue * r.shownPer;
    // Rounding must come before the cast in r.set: 0.29 * 100 is 28.999999999999996 in floating
    // point and would be stored as 28.
    if (r.rounded) v = std::round(v);
    // Written as a negated comparison so that a NaN, which fails every comparison, also ends at
    // the lower bound.
    if (!(v >= r.lo)) v = r.lo;
    v = std::min(v, UpperBound(r));
    // The antialias depth runs from -1 to 4 without 0. Stepping down from 1 reaches 0 and goes on
    // to -1; stepping up from -1 reaches 0 and goes on to 1.
    if (r.command == 13 && v == 0) v = ControlPartHit == kPartLowerArrow ? -1 : 1;
    r.set(v);
    ShowSpinValue(r.command);
    // Keeps the size list in step with the two fields: 800 by 600 selects entry 9, and changing
    // the width to 801 selects entry 0.
    if (r.command == 17 || r.command == 20) {
        const int entry = ResolutionListIndex();
        if (entry != ResolutionListEntry) {
            ResolutionListEntry = entry;
            if (SizeList) plat::SetListIndex(SizeList, entry);
        }
    }
}

// Check boxes whose command does more than store their switch.
void AfterCheckBox(int command) {
    // Runs after the switch has been stored, because both cases read the new value. Command 31
    // matters to the sparkle controls; command 1 decides whether the distance can still be taken
    // by button 41.
    switch (command) {
    case 31:
        UpdateRenderSettingsEnabling();
        break;
    case 1:
        Enable(41, CurrentObjectOfGroup() != 0 && DepthOfFocusAnimOn != 1);
        FollowFocusObject();
        break;
    default:
        break;
    }
}

void ChooseFocusObject() {
    // The popup's result is read from this shared variable. Clearing it first means that a popup
    // which sets nothing leaves 0, and the focus object stays as it was.
    ListIndexWork = 0;
    CallDeskHook(DeskHooks.RunObjectTreePopup);
    const int n = ListIndexWork;
    if (n <= 0 || n > ObjectCount || ObjectKind[static_cast<std::size_t>(n)] > kLastGeometricKind) return;
    DepthOfFocusObject = static_cast<std::int16_t>(n);
    ShowFocusObjectName();
    FollowFocusObject();
}

// ---- Building -------------------------------------------------------------------------------

const std::string& Line(int n) { return LanguageLine[static_cast<std::size_t>(n)]; }

// Places the controls of one column from top to bottom.
struct Column {
    plat::WindowId w;
    int x, width, y;
    int boxTop = 0;

    // The box is made before its controls, so that they are drawn over it; its bottom is set
    // when the box is closed.
    int box = 0;
    // Only one box and one top are remembered, so boxes cannot nest: each needs its CloseBox
    // before the next OpenBox. A title line of 0 makes a box without a title and with a smaller
    // gap at the top.
    void OpenBox(int titleLine) {
        boxTop = y;
        box = CreateGroupBox(w, x, boxTop, width, CharHeight, titleLine ? Line(titleLine) : "", 0, GroupBoxFrame);
        y += titleLine ? CharHeight + 4 : CharHeight / 2 + 2;
    }
    void CloseBox(int) {
        y += 4;
        if (box) SetControlRect(box, ControlLeft[box], boxTop, ControlRight[box], y);
        y += CharHeight / 2;
    }
    int Inner() const { return x + CharWidth; }
    int InnerWidth() const { return width - 2 * CharWidth; }
    // Records the slot under which the helpers will find the control. A command of 80 or more
    // would be dropped here, so a larger number needs a larger SlotOfCommand.
    void Add(int command, int slot) {
        if (command > 0 && command < 80) SlotOfCommand[static_cast<std::size_t>(command)] = slot;
    }
    void Option(int command, int line, int group, bool on) {
        Add(command, CreateButton(w, command, Inner(), y, 0, CharHeight, Line(line),
                                  ButtonOption | (on ? ButtonCreatedOn : 0), group, "", ""));
        y += CharHeight + 4;
    }
    // With withField the box sits 3 pixels lower and y does not advance, so the next call must be
    // the SpinField that shares the row; another control would be drawn over the box.
    void CheckBox(int command, bool withField = false) {
        for (const CheckRow& r : CheckRows())
            if (r.command == command)
                Add(command, CreateButton(w, command, Inner(), y + (withField ? 3 : 0), 0, CharHeight, Line(r.line),
                                          ButtonCheckBox | (r.get() ? ButtonCreatedOn : 0), 0, "", ""));
        if (!withField) y += CharHeight + 4;
    }
    // A spin field on its own row, or (tool-tip fields) at the right end of the row of the
    // check box placed just before it.
    void SpinField(int command) {
        for (const SpinRow& r : SpinRows()) {
            if (r.command != command) continue;
            const int digits = r.decimals ? 5 : 4;
            int slot;
            if (r.tooltip) {
                const int fieldWidth = 9 * CharWidth;
                slot = CreateSpinFieldAt(w, command, 0, digits, Inner() + InnerWidth() - fieldWidth, y, fieldWidth, "",
                                         ShownValue(r, r.get()), r.step);
                // Slot 0 means that no field was created, so its tool tip is not written.
                if (slot) ControlTooltip[static_cast<std::size_t>(slot)] = Line(r.line);
            } else {
                slot = CreateSpinFieldAt(w, command, 0, digits, Inner(), y, InnerWidth(), Line(r.line),
                                         ShownValue(r, r.get()), r.step);
            }
            Add(command, slot);
        }
        y += CharHeight + 8;
    }
    void Dim(int line) {
        CreateDimLabel(w, Inner(), y, Line(line));
        y += CharHeight + 2;
    }
    plat::WindowId List(const std::string& name) {
        const plat::WindowId combo = CreateDropDownList(w, Inner(), y, InnerWidth(), name);
        y += CharHeight + 14;
        return combo;
    }
    void Button(int command, int line) {
        Add(command, CreateButton(w, command, Inner(), y, InnerWidth(), CharHeight + 6, Line(line), 0, 0, "", ""));
        y += CharHeight + 10;
    }
};

int ColumnWidth() { return 25 * CharWidth; }
// Columns start 26 characters apart, 25 for the column and 1 for the gap. With a CharWidth of 8
// they start at 8, 216 and 424 and are 200 wide.
int ColumnX(int k) { return CharWidth + k * (ColumnWidth() + CharWidth); }

int BuildFirstColumn(plat::WindowId w) {
    Column c{w, ColumnX(0), ColumnWidth(), CharHeight / 2};
    // Each set of options gets its own group number, which keeps the renderer choice apart from
    // the shading choice further down the column.
    const int renderers = NextOptionGroup(w);
    c.OpenBox(2);
    c.Option(2, 3, renderers, ShadeMode == 1);
    c.Option(3, 4, renderers, ShadeMode == 2 && PhotonMapOn == 0);
    c.Option(15, 5, renderers, ShadeMode == 2 && PhotonMapOn != 0);
    c.Dim(6);
    c.CloseBox(2);
    c.OpenBox(7);
    c.SpinField(17);
    c.SpinField(20);
    SizeList = c.List("d12Combo");
    // This line must be added first: it takes entry 0, so the fixed sizes fall on 1..15 and match
    // the result of ResolutionListIndex.
    plat::ListAddItem(SizeList, Line(10));
    for (const PictureSize& s : kPictureSizes) plat::ListAddItem(SizeList, s.text);
    plat::Bind(SizeList, plat::EventKind::Click, [](plat::Event&) { d12Combo_Click(); });
    c.CloseBox(7);
    c.OpenBox(11);
    c.CheckBox(61);
    c.CheckBox(63);
    FieldList = c.List("d12ComboField");
    // The two entries must stay in this order, because the list index itself is stored as
    // FieldDominance, 0 or 1.
    plat::ListAddItem(FieldList, Line(14));
    plat::ListAddItem(FieldList, Line(15));
    plat::Bind(FieldList, plat::EventKind::Click, [](plat::Event&) { d12ComboField_Click(); });
    c.CloseBox(11);
    const int shading = NextOptionGroup(w);
    c.OpenBox(16);
    c.Option(26, 17, shading, ShadeConstReal == 0);
    c.Option(27, 18, shading, ShadeConstReal != 0);
    c.CheckBox(28);
    c.CheckBox(30);
    c.CheckBox(31);
    c.CloseBox(16);
    // Has to be done here, since UpdateRenderSettingsEnabling does not handle option 26; later
    // only ChooseRenderer changes its state.
    if (ShadeMode == 2) EnableControl(SlotOf(26), false);
    return c.y;
}

int BuildSecondColumn(plat::WindowId w) {
    Column c{w, ColumnX(1), ColumnWidth(), CharHeight / 2};
    c.OpenBox(22);
    c.CheckBox(5);
    c.CheckBox(35);
    c.CheckBox(6, true);
    c.SpinField(7);
    c.CheckBox(9, true);
    c.SpinField(10);
    c.CheckBox(12, true);
    c.SpinField(13);
    c.SpinField(14);
    c.CloseBox(22);
    const int illumination = NextOptionGroup(w);
    c.OpenBox(32);
    c.Option(18, 33, illumination, PhotonMapIllumination == 0);
    c.Option(19, 34, illumination, PhotonMapIllumination != 0);
    c.CheckBox(36);
    CreateSeparator(w, c.Inner(), c.y, c.InnerWidth());
    c.y += 6;
    c.Dim(36);
    c.Dim(37);
    c.SpinField(29);
    c.CheckBox(21);
    c.SpinField(22);
    c.CloseBox(32);
    return c.y;
}

int BuildThirdColumn(plat::WindowId w) {
    Column c{w, ColumnX(2), ColumnWidth(), CharHeight / 2};
    c.OpenBox(41);
    for (int command : {58, 59, 38, 11}) c.CheckBox(command);
    c.CloseBox(41);
    c.OpenBox(0);
    c.CheckBox(70);
    c.SpinField(72);
    c.SpinField(75);
    c.CloseBox(0);
    c.OpenBox(0);
    c.CheckBox(40);
    c.SpinField(42);
    c.SpinField(45);
    c.Button(41, 52);
    c.CheckBox(1);
    // The caption built here is replaced by the object's name once a valid focus object is known.
    c.Button(8, 54);
    c.CloseBox(0);
    c.OpenBox(0);
    c.CheckBox(49);
    c.SpinField(51);
    c.SpinField(54);
    c.CloseBox(0);
    return c.y;
}

// The third column ends at 1 + 2 * 26 + 25 = 78 characters; 6 pixels are added to that.
int DialogWidth() { return 78 * CharWidth + 6; }

// The client height the controls need: the tallest column, the close button and a margin.
int BuiltHeight = 0;

}  // namespace

int ResolutionListIndex() {
    for (std::size_t k = 0; k < kPictureSizes.size(); ++k)
        if (kPictureSizes[k].width == ImageWidth && kPictureSizes[k].height == ImageHeight)
            return static_cast<int>(k) + 1;
    return 0;
}

void BuildRenderSettingsDialog() {
    const plat::WindowId w = DialogWindowHandle;
    SlotOfCommand.fill(0);
    // A braced list is evaluated from left to right, so the controls are created column by column.
    // Plain function arguments would not guarantee that order.
    const int bottom = std::max({BuildFirstColumn(w), BuildSecondColumn(w), BuildThirdColumn(w)});
    const int closeTop = bottom + 2;
    SlotOfCommand[kCloseCommand] = CreateButton(w, kCloseCommand, CharWidth, closeTop, ColumnX(2) + ColumnWidth() - CharWidth,
                                                CharHeight + 6, Line(58), ButtonDefault, 0, "", "");
    BuiltHeight = closeTop + CharHeight + 6 + CharHeight / 2;
}

// Changes only what can be operated, not the stored values, so settings survive a switch to
// another renderer and back. Call it after each change of ShadeMode, PhotonMapOn, ShadeConstReal
// or ObjectShineOn, the four variables it reads.
void UpdateRenderSettingsEnabling() {
    const bool rayTracer = ShadeMode == 2;
    for (int command : {5, 35, 6, 7, 10, 12, 13, 14, 70, 72, 75}) Enable(command, rayTracer);
    for (int command : {29, 18, 19, 36, 21, 22}) Enable(command, PhotonMapOn != 0);
    const bool flat = ShadeMode == 1 && ShadeConstReal == 0;
    // The sparkle controls need object shine and are also off for the combination of ShadeMode 1
    // with ShadeConstReal 0.
    for (int command : {49, 51, 54}) Enable(command, ObjectShineOn != 0 && !flat);
}

void RefreshRenderSettingsDialog() {
    ResolutionListEntry = ResolutionListIndex();
    if (SizeList) plat::SetListIndex(SizeList, ResolutionListEntry);
    // The clamp keeps the index on one of the list's two entries even if FieldDominance holds
    // another value.
    if (FieldList) plat::SetListIndex(FieldList, std::clamp<int>(FieldDominance, 0, 1));
    // Must come before the steps below: it clears an invalid object and ends the following, on
    // which both the state of button 41 and the focus distance depend.
    if (!FocusObjectValid()) {
        DepthOfFocusObject = 0;
        if (DepthOfFocusAnimOn) {
            DepthOfFocusAnimOn = 0;
            ReleaseCheckBox(1);
        }
    } else {
        ShowFocusObjectName();
    }
    if (DepthOfFocusAnimOn == 1 || SelectionExists == 0) Enable(41, false);
    FollowFocusObject();
    UpdateRenderSettingsEnabling();
}

void d12Combo_Click() {
    if (!SizeList) return;
    const int entry = plat::GetListIndex(SizeList);
    if (entry < 0) return;
    ResolutionListEntry = entry;
    // Entry 0 names no size and leaves the picture as it is. The listed sizes are stored without
    // clamping; their widths of 160..1920 and heights of 120..1200 lie within the fields'
    // 32..6000.
    if (entry >= 1 && entry <= static_cast<int>(kPictureSizes.size())) {
        ImageWidth = kPictureSizes[static_cast<std::size_t>(entry - 1)].width;
        ImageHeight = kPictureSizes[static_cast<std::size_t>(entry - 1)].height;
    }
    ShowSpinValue(17);
    ShowSpinValue(20);
    SceneModified = 1;
}

void d12ComboField_Click() {
    if (FieldList && plat::GetListIndex(FieldList) >= 0)
        FieldDominance = static_cast<std::int16_t>(plat::GetListIndex(FieldList));
}

// Takes one pending command. Leaving the switch with break marks the scene as modified at the end;
// the cases that return, such as closing or an unknown command, do not.
void HandleRenderSettingsCommand() {
    if (DialogLoopState != DialogCommandPending) return;
    const int command = DialogCommand;
    switch (command) {
    case kCloseCommand:
        DialogLoopState = 0;
        return;
    case 2:
    case 3:
    case 15:
        ChooseRenderer(command);
        break;
    case 26:
    case 27:
        // With ShadeMode 2, ShadeConstReal has to stay nonzero, so neither option may change it.
        if (ShadeMode == 2) return;
        ShadeConstReal = command == 26 ? 0 : 1;
        // Option 26 and object textures exclude each other: choosing 26 clears the texture switch
        // and its box, and a click on the texture box moves the choice to 27.
        if (command == 26 && ObjectTextureOn) {
            ObjectTextureOn = 0;
            ReleaseCheckBox(28);
        }
        UpdateRenderSettingsEnabling();
        break;
    case 28:
        if (ShadeConstReal == 0) {
            ShadeConstReal = 1;
            PressOption(27);
            UpdateRenderSettingsEnabling();
        }
        ObjectTextureOn = static_cast<std::int16_t>(Checked(28));
        break;
    case 18:
    case 19:
        PhotonMapIllumination = command == 18 ? 0 : 1;
        break;
    // Takes the current object's distance once; unlike command 8 it does not change which object
    // the focus follows.
    case 41: {
        const int n = CurrentObjectOfGroup();
        if (n == 0) return;
        DepthOfFocus = CameraDistanceTo(n);
        ShowSpinValue(42);
        break;
    }
    case 8:
        ChooseFocusObject();
        break;
    default: {
        bool found = false;
        for (const CheckRow& r : CheckRows())
            if (r.command == command) {
                // The switch is stored first, because AfterCheckBox works from the variables, not
                // from the control.
                r.set(Checked(command));
                AfterCheckBox(command);
                found = true;
            }
        // No command is in both tables, so at most one of the two loops acts.
        for (const SpinRow& r : SpinRows())
            if (r.command == command) {
                StoreSpin(r);
                found = true;
            }
        if (!found) return;
        break;
    }
    }
    SceneModified = 1;
}

// The dialog must already be built: the refresh passed as prepare fills the lists and reaches the
// controls through their slots.
void RunRenderSettingsDialogLoop() {
    DialogLoopSpec spec;
    spec.window = DialogWindowHandle;
    spec.helpTopic = kHelpTopic;
    spec.closeCommand = kCloseCommand;
    spec.prepare = RefreshRenderSettingsDialog;
    spec.handler = HandleRenderSettingsCommand;
    RunDialogLoop(spec);
}

namespace {

// After the dialog: the views whose picture depends on a changed switch are drawn again.
void RepaintDependentViewports(bool transparencyChanged, bool smoothingChanged) {
    if (!transparencyChanged && !smoothingChanged) return;
    // Viewports count from 1, and the table's size is tested as well as the count before a record
    // is read.
    for (int s = 1; s <= ViewportCount && s < static_cast<int>(ViewportRecordTable.size()); ++s) {
        const ViewportRecord& v = ViewportRecordTable[static_cast<std::size_t>(s)];
        if (!v.Window || plat::IsMinimized(v.Window)) continue;
        // Shading modes above 1 depend on transparency, only mode 4 on interpolation. If just the
        // interpolation changed, a view in mode 2 is left alone.
        if ((v.Shading > 1 && transparencyChanged) || (v.Shading == 4 && smoothingChanged)) {
            ViewportDirty[static_cast<std::size_t>(s)] = true;
            plat::InvalidateRect(v.Window, nullptr, false);
        }
    }
}

}  // namespace

void RunRenderSettingsDialog() {
    // The dialog writes into the globals while it is open, so the old values must be copied before
    // it starts for the comparison at the end.
    const int keptInterpolation = ObjectInterpolationOn, keptTransparent = TransparentOn;
    // Must come before the first use of Line, which the window title below already makes; 58 is
    // the close button's caption.
    ReadLanguageSection(kSection, 1, 58);
    // The window opens tall enough and is then fitted to the controls built in it.
    const plat::WindowId w = OpenDialogWindow(4, Line(1), DialogWidth(), 40 * CharHeight, kPositionSlot);
    if (w == 0) return;
    BuildRenderSettingsDialog();
    const plat::Rect outer = plat::GetWindowRect(w);
    // BuiltHeight is set by BuildRenderSettingsDialog, so the window can be fitted only after that
    // call. Position and width stay as they were.
    plat::MoveWindow(w, outer.left, outer.top, outer.right - outer.left, DialogOuterHeight(BuiltHeight));
    DialogCloseRequested = 0;
    RunRenderSettingsDialogLoop();
    ReleaseMainWindow();
    DestroyWindowControls(w);
    // The controls are gone by now. Clearing the slots and list handles turns later calls of the
    // helpers and click functions into no-ops instead of letting them use stale numbers.
    SlotOfCommand.fill(0);
    SizeList = FieldList = 0;
    CloseDialogWindow(4, kPositionSlot);
    RepaintDependentViewports(TransparentOn != keptTransparent, ObjectInterpolationOn != keptInterpolation);
}
