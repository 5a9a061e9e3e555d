// The profile editor's panel: its controls top to bottom in the left column of the main window,
// their texts from the editor's language section, and the refresh of the point fields.
#include "generators/profile_panel.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "desk/main_window.h"
#include "desk/tool_mode.h"
#include "generators/builder_state.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "generators/profile_drawing.h"
#include "render/render_settings.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/ui_palette.h"

namespace {

// The two sections number their texts differently, so a line number has a meaning only together
// with the section that was read.
constexpr int kExtrusionSection = 22;
constexpr int kLatheSection = 23;
constexpr int kKindButtonSize = 28;
// Bounds CommandSlots. The highest command the panel uses is 52; one above 63 would still get its
// control but could not be looked up afterwards.
constexpr int kHighestCommand = 63;

// The panel's controls: every slot it made, and the slot of each command.
std::vector<int> PanelSlots;
// Indexed by command and holding 0 where the panel has no such control, for instance the bevel
// checks in the lathe editor.
std::array<int, kHighestCommand + 1> CommandSlots{};
int CountLabel = 0;

// Reads the language section loaded last, so CreatePanel has to call ReadLanguageSection before it
// asks for a text.
std::string Line(int k) { return LanguageLine[static_cast<std::size_t>(k)]; }

// Every control made here passes through this method, because RemovePanel destroys just what is
// listed in PanelSlots. A failed creation (slot 0 or below) is not listed and comes back as 0,
// which callers test for. Frames and labels pass no command and so cannot be found by one.
int Keep(int slot, int command = 0) {
    if (slot <= 0) return 0;
    PanelSlots.push_back(slot);
    if (command > 0 && command <= kHighestCommand) CommandSlots[static_cast<std::size_t>(command)] = slot;
    return slot;
}

void Tip(int slot, const std::string& text) {
    if (slot > 0) ControlTooltip[static_cast<std::size_t>(slot)] = text;
}

// The picture's name as its button shows it: "..." and the last 14 characters of a longer name.
std::string PictureCaption() {
    const std::string& name = ExtrudeBitmapFile;
    // 17 characters is the longest result: a name of 17 is shown whole, while one of 20 loses its
    // first 6 and becomes 3 dots plus 14 characters.
    return name.size() > 17 ? "..." + name.substr(name.size() - 14) : name;
}

// Lays the panel out from the top of the column down, one row at a time.
class PanelLayout {
public:
    // y_ is the top of the next free row. Each row method places its control there and then moves
    // y_ down by the row's height and a gap, so the order of the calls is the order on screen.
    PanelLayout() : cw_(CharWidth), ch_(CharHeight), left_(2), width_(ToolPanelWidth - 4), y_(ToolBarHeight[0] + 2) {}

    void Title(const std::string& text) {
        const int slot = Keep(CreateGroupBox(MainWindow, left_, y_, width_, ch_ + 6, text, 1, GroupBoxPanel));
        SetControlColors(slot, PanelColor, static_cast<std::int32_t>(UiColor(UiHighlightRgb)), false);
        y_ += ch_ + 10;
    }
    // A frame around the rows that follow until EndGroup.
    void BeginGroup(const std::string& title) {
        // The height is provisional, since the rows to come are not known yet; EndGroup sets the
        // real bottom edge.
        group_ = Keep(CreateGroupBox(MainWindow, left_, y_, width_, ch_, title, 0, GroupBoxFrame));
        y_ += ch_ + 4;
    }
    void EndGroup() {
        // Stretches the frame to 2 pixels below the last row by writing its bottom edge directly.
        // The further 8 pixels added to y_ separate it from the next frame.
        if (group_ > 0) ControlBottom[static_cast<std::size_t>(group_)] = static_cast<std::int16_t>(y_ + 2);
        group_ = 0;
        y_ += 8;
    }
    int Field(int command, int digits, const std::string& caption, const std::string& value, double step) {
        const int slot =
            Keep(CreateSpinFieldAt(MainWindow, command, 0, digits, Inner(), y_, InnerWidth(), caption, value, step),
                 command);
        y_ += ch_ + 6;
        return slot;
    }
    int Check(int command, const std::string& caption, bool on) {
        // The initial state goes in as a creation flag, so the check appears in its state without
        // a later SetButtonState call.
        const int flags = ButtonCheckBox | (on ? ButtonCreatedOn : 0);
        const int slot =
            Keep(CreateButton(MainWindow, command, Inner(), y_, 0, ch_, caption, flags, 0, "", ""), command);
        y_ += ch_ + 4;
        return slot;
    }
    int Push(int command, const std::string& caption) {
        const int slot =
            Keep(CreateButton(MainWindow, command, Inner(), y_, InnerWidth(), ch_ + 6, caption, 0, 0, "", ""), command);
        y_ += ch_ + 9;
        return slot;
    }
    int DimLabel(const std::string& text) {
        const int slot = Keep(CreateDimLabel(MainWindow, Inner(), y_, text));
        y_ += ch_ + 2;
        return slot;
    }
    // The point spinner (arrows only) with the two labels right of it.
    void Spinner(const std::string& tip, const std::string& label) {
        const int spin =
            Keep(CreateSpinFieldAt(MainWindow, kProfilePointSpinner, 0, 0, Inner(), y_, 7 * cw_, "<-->", "", 1),
                 kProfilePointSpinner);
        Tip(spin, tip);
        const int x = Inner() + 7 * cw_ + cw_ / 2;
        const int text = Keep(CreateLabel(MainWindow, x, y_ + 2, label));
        // The count starts where the translated label really ends, plus half a character, because
        // the label's width varies with the language. If the label could not be made, the count
        // takes its place at x.
        const int right = text > 0 ? ControlRight[static_cast<std::size_t>(text)] + cw_ / 2 : x;
        CountLabel = Keep(CreateLabel(MainWindow, right, y_ + 2, "0"));
        y_ += ch_ + 6;
    }
    // The two kind buttons side by side and the steps field after them.
    void KindRow(const std::string& cornerTip, const std::string& splineTip, const std::string& stepsTip) {
        // Both kind buttons get this one group number, which ties them together as alternatives;
        // separate numbers would let both be on.
        const int group = NextOptionGroup(MainWindow);
        const int flags = ButtonImage | ButtonOption;
        const int corner = Keep(CreateButton(MainWindow, kProfileCornerButton, Inner(), y_, kKindButtonSize,
                                             kKindButtonSize, "", flags | (ProfilePointKind == 0 ? ButtonCreatedOn : 0),
                                             group, "ex_linear.bmp", "dex_linear.bmp"),
                                kProfileCornerButton);
        Tip(corner, cornerTip);
        const int spline =
            Keep(CreateButton(MainWindow, kProfileSplineButton, Inner() + kKindButtonSize + 2, y_, kKindButtonSize,
                              kKindButtonSize, "", flags | (ProfilePointKind == 1 ? ButtonCreatedOn : 0), group,
                              "ex_spline.bmp", "dex_spline.bmp"),
                 kProfileSplineButton);
        Tip(spline, splineTip);
        // The second button ends at Inner() + 58 (28 + 2 + 28). With characters 8 wide the field
        // starts at Inner() + 64, a gap of 6, and its width runs to the right edge shared with the
        // other rows.
        const int x = Inner() + 2 * kKindButtonSize + cw_;
        const int steps =
            Keep(CreateSpinFieldAt(MainWindow, kProfileStepsField, 0, 3, x, y_ + (kKindButtonSize - ch_) / 2,
                                   Inner() + InnerWidth() - x, "", std::to_string(ProfileSplineSteps), 1),
                 kProfileStepsField);
        Tip(steps, stepsTip);
        y_ += kKindButtonSize + 4;
    }

private:
    // Together with InnerWidth this leaves equal margins inside the frame. With characters 8 wide,
    // rows start 6 pixels in from the left edge and, being 12 narrower than the frame, end 6
    // pixels before the right one.
    int Inner() const { return left_ + cw_ / 2 + 2; }
    int InnerWidth() const { return width_ - cw_ - 4; }

    int cw_, ch_, left_, width_, y_;
    // Slot of the frame now open, 0 between groups or when its creation failed; EndGroup then has
    // no bottom edge to set.
    int group_ = 0;
};

void BuildParameters(PanelLayout& p) {
    if (LatheMode == 0) {
        p.Field(kProfileExtrudeSteps, 6, Line(23), std::to_string(ExtrudeSteps), 1);
        p.Field(kProfileExtrudeDepth, 6, Line(24), ProfileTwoDecimals(ExtrudeDepth), 1);
        p.Field(45, 6, Line(27), ProfileTwoDecimals(ExtrudeBevelDepth), 1);
        // A scale near 1 needs a fine step, so one click moves it by 0.01 where the other values
        // move by 1.
        p.Field(24, 6, Line(25), ProfileTwoDecimals(PathScale), 0.01);
        p.Field(27, 6, Line(26), ProfileTwoDecimals(ExtrudeTwist), 1);
    } else {
        p.Field(kProfileLatheSteps, 6, Line(21), std::to_string(LatheSteps), 1);
        p.Field(kProfileLatheAngle, 6, Line(22), ProfileOneDecimal(LatheAngle), 1);
    }
}

void CreatePanel() {
    const bool lathe = LatheMode != 0;
    // The last line read, 24 or 29, is the caption of the Create button, the highest one used
    // below. A new text beyond it needs this count raised too.
    ReadLanguageSection(lathe ? kLatheSection : kExtrusionSection, 1, lathe ? 24 : 29);
    PanelLayout p;
    p.Title(Line(1));

    p.BeginGroup(Line(2));
    p.Field(kProfilePointX, 7, "&X", ProfileOneDecimal(0), 1);
    p.Field(kProfilePointY, 7, "&Y   ", ProfileOneDecimal(0), 1);
    p.Spinner(Line(4), Line(3));
    p.EndGroup();

    p.BeginGroup(Line(5));
    p.KindRow(Line(6), Line(7), Line(8));
    p.EndGroup();

    p.BeginGroup("");
    p.Field(19, 3, Line(9), std::to_string(ProfileGridStep), 1);
    p.Check(7, Line(10), ProfileGridOn != 0);
    p.Check(8, Line(11), ProfileSnapOn != 0);
    p.Check(9, Line(12), ProfileShowPoints != 0);
    p.Check(kProfilePictureCheck, Line(13), ProfileShowBitmap != 0);
    p.DimLabel(Line(14));
    p.Push(kProfilePictureButton, PictureCaption());
    p.EndGroup();

    p.BeginGroup("");
    p.Push(13, Line(16));
    p.Push(11, Line(15));
    p.Push(kProfileNewContourButton, Line(17));
    p.EndGroup();

    p.BeginGroup("");
    p.Check(kProfileCapFront, Line(18), CapFront != 0);
    // The lathe panel has no bevel checks. Their slots stay 0, so later calls that enable or set
    // them do nothing.
    if (!lathe) p.Check(kProfileBevelFront, Line(21), ExtrudeBevelFront != 0);
    p.Check(kProfileCapBack, Line(19), CapBack != 0);
    if (!lathe) p.Check(kProfileBevelBack, Line(22), ExtrudeBevelBack != 0);
    p.Check(kProfileOpenPathButton, Line(20), ContourOpen != 0);
    p.EndGroup();

    p.BeginGroup("");
    BuildParameters(p);
    p.EndGroup();

    p.BeginGroup(Line(lathe ? 23 : 28));
    p.Push(kProfileCreate, Line(lathe ? 24 : 29));
    p.EndGroup();
}

// The tables are cleared along with the controls, so that a later lookup gives 0 and not the
// number of a destroyed control. With no panel built this does nothing harmful.
void RemovePanel() {
    for (int slot : PanelSlots) DestroyControl(slot);
    PanelSlots.clear();
    CommandSlots.fill(0);
    CountLabel = 0;
}

}  // namespace

void BuildProfilePanel(int create) {
    // Removing first lets the panel be built again, for the other mode or language, without
    // leaving a second set of controls behind.
    RemovePanel();
    if (create == 1) CreatePanel();
}

int ProfilePanelSlot(int command) {
    // The range test keeps any number usable as an argument; the callers below treat the 0 as "no
    // such control" and skip their work.
    return command > 0 && command <= kHighestCommand ? CommandSlots[static_cast<std::size_t>(command)] : 0;
}

void EnableProfilePanelButton(int command, bool enabled) {
    const int slot = ProfilePanelSlot(command);
    if (slot > 0) EnableControl(slot, enabled);
}

void SetProfilePanelCheck(int command, bool on) {
    const int slot = ProfilePanelSlot(command);
    if (slot == 0) return;
    if ((ControlFlags[static_cast<std::size_t>(slot)] & ButtonOption) != 0) {
        // An option button is switched on but not off here: a request for off is ignored, and the
        // way to leave one kind is to switch on the other.
        if (on) SetOptionButton(slot, 1);
        return;
    }
    SetButtonState(slot, on ? 1 : 0, 1);
}

bool ProfilePanelCheck(int command) {
    const int slot = ProfilePanelSlot(command);
    return slot > 0 && ControlValue[static_cast<std::size_t>(slot)] == 1;
}

void SetProfilePanelField(int command, const std::string& text) {
    const int slot = ProfilePanelSlot(command);
    if (slot > 0) SetFieldText(slot, text);
}

std::string ProfileOneDecimal(double v) {
    char text[32];
    // The text is rounded, so 12.34 shows as 12.3. snprintf cuts a number too long for the buffer
    // instead of writing past it.
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

std::string ProfileTwoDecimals(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

void ShowProfilePointFields() {
    // Without a panel nothing happens, not even the packing at the end, so edits can call this
    // whether or not the panel stands.
    if (PanelSlots.empty()) return;
    const bool points = ProfilePointCount > 0;
    // The index is checked before any table is read with it. It is 0 in a contour just started,
    // where the fields then show 0.0 and are disabled.
    const bool current = points && ProfileCurrentPoint >= 1 && ProfileCurrentPoint <= ProfilePointCount;
    SetProfilePanelField(kProfilePointX, ProfileOneDecimal(current ? ProfileX[ProfileCurrentPoint] : 0));
    SetProfilePanelField(kProfilePointY, ProfileOneDecimal(current ? ProfileY[ProfileCurrentPoint] : 0));
    for (int command : {kProfilePointX, kProfilePointY, kProfilePointSpinner})
        EnableProfilePanelButton(command, points);

    // The kind setting follows the current point. InsertProfilePoint uses that same setting, so
    // the next point takes the kind of the one it is placed after.
    if (current && ProfileLineFlags[ProfileCurrentPoint] != ProfilePointKind) {
        ProfilePointKind = ProfileLineFlags[ProfileCurrentPoint] != 0 ? 1 : 0;
        SetProfilePanelCheck(ProfilePointKind == 1 ? kProfileSplineButton : kProfileCornerButton, true);
    }
    const bool splinePoint = current && ProfileLineFlags[ProfileCurrentPoint] != 0;
    // The steps follow in the same way: selecting a spline point with 8 steps makes 8 the value
    // for the next spline point.
    if (splinePoint) ProfileSplineSteps = ProfileSplineFlags[ProfileCurrentPoint];
    // With no current point the field stays open for the spline kind, so the steps can be chosen
    // before the first point is set. A current corner shows 0 and disables it.
    const bool stepsShown = splinePoint || (!current && ProfilePointKind == 1);
    SetProfilePanelField(kProfileStepsField, stepsShown ? std::to_string(ProfileSplineSteps) : "0");
    EnableProfilePanelButton(kProfileStepsField, stepsShown);

    // The work contour is packed before the count is taken, so the number includes the latest
    // edit. A spline point weighs in with its steps, not as one.
    PackProfileContours();
    if (CountLabel > 0) SetLabelText(CountLabel, std::to_string(CountProfileOutputPoints()));
}
