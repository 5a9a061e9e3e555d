// The bones tool's panel: its builders and the rules by which its controls follow the state.
#include "meshops/bones_panel.h"

#include <string>
#include <vector>

#include "desk/main_window.h"
#include "meshops/bones_tool_state.h"
#include "meshops/mesh_edit_panel.h"
#include "meshops/mesh_edit_settings.h"
#include "model/nurbs_record.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "platform/ui/window.h"
#include "tools/move_panel.h"
#include "tools/tool_drag.h"
#include "tools/tool_state.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/ui_palette.h"

namespace {

// The slots each builder made, so that removing it leaves nothing behind.
std::vector<int> ModeSlots, PageSlots;
// The lines of the skin panel's section (read once per build, kept for the captions that change).
std::vector<std::string> SkinLines;
// Slots without a command number: group B and C of the skin panel's label, the two counts.
int SkinGroupB = 0, SkinGroupCLabel = 0, BoundCountLabel = 0, UnboundCountLabel = 0;

// Refers to the language section read last, so a line needed later must be copied, as SkinLines
// does.
const std::string& Line(int k) { return LanguageLine[static_cast<std::size_t>(k)]; }
// Lines count from 1. A number outside the kept lines, or a call before the skin panel was first
// built, gives a reference to a static empty string, which stays valid for the caller.
const std::string& SkinLine(int k) {
    static const std::string none;
    return k >= 1 && k < static_cast<int>(SkinLines.size()) ? SkinLines[static_cast<std::size_t>(k)] : none;
}

// Gives 0 for a command number outside the table and for a control that does not exist at the
// moment; callers test for a slot above 0.
int Slot(int id) { return id > 0 && id < static_cast<int>(BonesPanelSlot.size()) ? BonesPanelSlot[id] : 0; }

// Records a new control for later removal. A slot of 0 or less means that none was made and is not
// recorded; id 0 marks a control without a command number, which gets no entry in BonesPanelSlot.
int Keep(std::vector<int>& slots, int id, int slot) {
    if (slot <= 0) return slot;
    slots.push_back(slot);
    if (id > 0 && id < static_cast<int>(BonesPanelSlot.size())) BonesPanelSlot[id] = slot;
    return slot;
}

void DestroyAll(std::vector<int>& slots) {
    for (int slot : slots) {
        // The command table is cleared along with the control, so that Slot() cannot return the
        // slot of a destroyed control.
        for (int& s : BonesPanelSlot)
            if (s == slot) s = 0;
        DestroyControl(slot);
    }
    slots.clear();
}

int CurrentOfGroup() {
    return ObjectGroup >= 0 && ObjectGroup < static_cast<int>(CurrentObject.size()) ? CurrentObject[ObjectGroup] : 0;
}
bool CurrentIsBone() {
    const int c = CurrentOfGroup();
    return c >= 1 && c <= ObjectCount && ObjectRecordTable[c].BoneKind != 0;
}

// Left edge of the controls inside a group box, one and a half characters in; a CharWidth of 7
// gives 10.
int X() { return CharWidth + CharWidth / 2; }
int FieldWidth() { return 16 * CharWidth; }
int TextHeight() { return CharHeight + 4; }

int GroupBox(int top, int height, const std::string& title) {
    return Keep(PageSlots, 0,
                CreateGroupBox(MainWindow, CharWidth / 2, top, 18 * CharWidth, height, title, 0, GroupBoxFrame));
}

void ImageButton(int id, int x, int y, int w, int h, const std::string& picture, bool on, int group,
                 const std::string& tip) {
    // A group number other than 0 makes the button an option button of that group; 0 makes a plain
    // image button.
    const int flags = ButtonImage | (group != 0 ? ButtonOption : 0) | (on ? ButtonCreatedOn : 0);
    // The dimmed picture's name is the normal one with a d in front, in matching case: bone.bmp
    // gives dbone.bmp and MOVE1.BMP gives DMOVE1.BMP. The test looks at the first letter, so the
    // name must not be empty.
    const std::string dim = (picture[0] == 'M' ? "D" : "d") + picture;
    const int slot = CreateButton(MainWindow, id, x, y, w, h, "", flags, group, picture, dim);
    if (slot > 0) ControlTooltip[static_cast<std::size_t>(slot)] = tip;
    Keep(PageSlots, id, slot);
}

void PushButton(int id, int y, const std::string& text) {
    Keep(PageSlots, id, CreateButton(MainWindow, id, X(), y, FieldWidth(), TextHeight(), text, 0, 0, "", ""));
}

// Returns the y of the next row, so that fields can be stacked by feeding the result into the next
// call.
int SpinField(int id, int y, const std::string& caption, int digits, double step) {
    Keep(PageSlots, id, CreateSpinFieldAt(MainWindow, id, 1, digits, X(), y, FieldWidth(), caption, "0", step));
    return y + TextHeight();
}

int Label(int y, const std::string& text) { return Keep(PageSlots, 0, CreateLabel(MainWindow, X(), y, text)); }

// Does nothing when the field is not on the current panel, which spares callers the check.
void ShowField(int id, double value, int decimals) {
    if (Slot(id) > 0) SetFieldText(Slot(id), MeshFieldText(value, decimals));
}

// ---- the panels --------------------------------------------------------------------------

void ModeGroup() {
    // Must run before the calls of Line() below, which read from this section.
    ReadLanguageSection(275, 1, 5);
    const int h = CharHeight, top = ToolBarHeight[0];
    ToolPanelFrame = CreateGroupBox(MainWindow, 0, top, 19 * CharWidth, h + h / 2 + 5, Line(1), 2, 1);
    SetControlColors(ToolPanelFrame, PanelColor, static_cast<std::int32_t>(UiColor(UiRgb{255, 255, 255})), false);
    Keep(ModeSlots, 0, ToolPanelFrame);
    const int group = NextOptionGroup(MainWindow);
    const int y = top + h / 2 + 2;
    // Each row holds the command number, the caption's line and the tooltip's line.
    const int texts[2][3] = {{1, 2, 4}, {2, 3, 5}};
    for (const auto& t : texts) {
        // The second tab starts one pixel early, so that the borders of the two overlap.
        const int x = t[0] == 1 ? 0 : 6 * CharWidth - 1;
        // True for the tab of the current mode: with SkinMode 1, button 1 compares true with false
        // and stays up, while button 2 compares false with false and is pressed.
        const bool on = (t[0] == 1) == (SkinMode == 0);
        const int slot = CreateButton(MainWindow, t[0], x, y, 6 * CharWidth, TextHeight(), Line(t[1]),
                                      ButtonOption | ButtonPageTab | (on ? ButtonCreatedOn : 0), group, "", "");
        if (slot > 0) ControlTooltip[static_cast<std::size_t>(slot)] = Line(t[2]);
        Keep(ModeSlots, t[0], slot);
    }
}

// The lower edge of the mode group's frame. The sum repeats the height used in ModeGroup, so the
// two must change together.
int PanelTop() { return ToolBarHeight[0] + CharHeight + CharHeight / 2 + 5; }

void BoneModeControls() {
    ReadLanguageSection(276, 1, 10);
    const int h = CharHeight;
    int top = PanelTop();
    // One text line for the title, half a line of margin and room for a 28 pixel button; a
    // CharHeight of 13 gives 50.
    int height = h + h / 2 + 31;
    GroupBox(top, height, Line(1));
    ImageButton(10, X(), top + h + 1, 28, 28, "bone.bmp", true, NextOptionGroup(MainWindow), Line(2));
    top += height + 3;
    height = 3 * h + h / 2 + 15;
    GroupBox(top, height, Line(3));
    PushButton(7, top + h + 2, Line(4));
    PushButton(8, top + h + 2 + TextHeight() + 4, Line(5));
    top += height + 3;
    GroupBox(top, 6 * h + 43, Line(6));
    int y = top + h + 2;
    y = SpinField(20, y, "&X", 10, 1);
    y = SpinField(21, y, "&Y", 10, 1);
    y = SpinField(22, y, "&Z", 10, 1);
    Label(y + 4, Line(7));
    // A fresh option group, so that pressing a lock does not release the button of the first box.
    const int group = NextOptionGroup(MainWindow);
    const char* pictures[3] = {"MOVE1.BMP", "MOVE2.BMP", "MOVE3.BMP"};
    for (int k = 0; k < 3; ++k)
        ImageButton(40 + k, X() + 32 * k, y + 4 + h + 2, 28, 28, pictures[k], AxisLockMode == k, group, Line(8 + k));
}

void SkinModeControls() {
    ReadLanguageSection(277, 1, 23);
    // Copies entries 0 to 23, so that SkinLine(k) and Line(k) use the same numbers. The copy is
    // needed because ShowSkinKindCaptions runs later, when another section may have been read.
    SkinLines.assign(LanguageLine.begin(), LanguageLine.begin() + 24);
    const int h = CharHeight;
    int top = PanelTop();
    int height = h + h / 2 + 31;
    GroupBox(top, height, Line(1));
    int group = NextOptionGroup(MainWindow);
    const struct {
        int id, tip;
        const char* picture;
    } kinds[] = {{10, 2, "bone.bmp"}, {11, 3, "bonepnt.bmp"}, {64, 4, "bonew.bmp"}};
    // The array order is the value of SkinEditKind: 0 for button 10, 1 for button 11, 2 for button
    // 64.
    for (int k = 0; k < 3; ++k)
        ImageButton(kinds[k].id, X() + 32 * k, top + h + 1, 28, 28, kinds[k].picture, SkinEditKind == k, group,
                    Line(kinds[k].tip));
    top += height + 3;
    height = 7 * h + h / 2 + 36;
    // The caption follows the kind chosen last, not the current one, so it keeps its meaning while
    // the edit kind is 0.
    SkinGroupB = GroupBox(top, height, SkinLine(LastSkinEditKind == 1 ? 5 : 6));
    int y = SpinField(13, top + h + 2, Line(7), 8, 1);
    y = SpinField(14, y, Line(8), 8, 1);
    Label(y + 2, Line(9));
    y += 2 + h + 2;
    group = NextOptionGroup(MainWindow);
    // Falloff 0 power, 1 cosine, 2 shifted cosine, 3 linear, in the order of their pictures.
    const struct {
        int id, tip;
        const char* picture;
    } curves[] = {{16, 10, "bonei1.bmp"}, {17, 12, "bonei3.bmp"}, {18, 11, "bonei2.bmp"}, {19, 13, "bonei4.bmp"}};
    // All four curves start unpressed; RefreshSkinControls presses the one of the current bone.
    // The command numbers must run on from 16 in falloff order, since the falloff is computed as
    // the number minus 16.
    for (int k = 0; k < 4; ++k)
        ImageButton(curves[k].id, X() + 29 * k, y, 29, 20, curves[k].picture, false, group, Line(curves[k].tip));
    y += 20 + 3;
    Label(y, Line(14));
    y += h + 2;
    PushButton(24, y, SkinLine(LastSkinEditKind == 1 ? 15 : 16));
    top += height + 3;
    height = 3 * h + h / 2 + 8;
    GroupBox(top, height, Line(17));
    SkinGroupCLabel = Label(top + h + 2, SkinLine(LastSkinEditKind == 1 ? 18 : 19));
    SpinField(56, top + 2 * h + 4, Line(20), 4, 0.01);
    top += height + 3;
    GroupBox(top, 3 * h + h / 2 + 3, Line(21));
    Label(top + h + 2, Line(22));
    // The count stands nine characters to the right of its caption and shows 0 until
    // ShowSkinPointCounts fills it.
    BoundCountLabel = Keep(PageSlots, 0, CreateLabel(MainWindow, X() + 9 * CharWidth, top + h + 2, "0"));
    Label(top + 2 * h + 4, Line(23));
    UnboundCountLabel = Keep(PageSlots, 0, CreateLabel(MainWindow, X() + 9 * CharWidth, top + 2 * h + 4, "0"));
}

void RefreshSkinControls() {
    const int c = CurrentOfGroup();
    // The bone's values can be edited only with a current bone and an edit kind chosen; otherwise
    // the controls are disabled and the fields show 0.
    const bool on = CurrentIsBone() && SkinEditKind > 0;
    for (int id : {13, 14, 16, 17, 18, 19, 24, 56}) EnableControlIfChanged(Slot(id), on);
    ShowField(13, on ? ObjectRecordTable[c].BoneRadius1 : 0, 1);
    ShowField(14, on ? ObjectRecordTable[c].BoneRadius2 : 0, 1);
    if (on) {
        // Falloff 2 presses button 18, for example.
        const int pressed = Slot(16 + ObjectRecordTable[c].BoneFalloff);
        if (pressed > 0) SetOptionButton(pressed, 1);
    }
    // The weight is stored as an integer up to 32767 and shown as a fraction: 16384 reads 0.50.
    ShowField(56, on ? CurrentSkinWeight / 32767.0 : 0, 2);
    ShowSkinPointCounts();
}

}  // namespace

void BuildBonesPanel(int build) {
    if (build == 1) {
        // Removing first makes a second build harmless: no control is created twice.
        BuildBonesPanel(0);
        ModeGroup();
        if (SkinMode == 0)
            BuildBoneModePanel(1);
        else
            BuildSkinModePanel(1);
    } else if (build == 0) {
        BuildBoneModePanel(0);
        BuildSkinModePanel(0);
        DestroyAll(ModeSlots);
        ToolPanelFrame = 0;
    }
}

void BuildBoneModePanel(int build) {
    // Both panels share PageSlots, so building either one removes whichever is there, and 0 just
    // removes it.
    DestroyAll(PageSlots);
    // These slots have just been destroyed; zeroing them keeps the caption and count updates from
    // writing to them.
    SkinGroupB = SkinGroupCLabel = BoundCountLabel = UnboundCountLabel = 0;
    if (build == 1) BoneModeControls();
}

void BuildSkinModePanel(int build) {
    DestroyAll(PageSlots);
    SkinGroupB = SkinGroupCLabel = BoundCountLabel = UnboundCountLabel = 0;
    if (build == 1) SkinModeControls();
}

void RefreshBonesPanel() {
    if (SkinMode == 0) {
        // The create button follows the same condition as CreateBone: a start point that was set,
        // or a current bone to continue from.
        EnableControlIfChanged(Slot(8), CurrentIsBone() || BoneStartSet == 1);
        ShowBoneCursorFields(3);
        return;
    }
    RefreshSkinControls();
}

void ShowBoneCursorFields(int which) {
    const double values[3] = {Cursor3dX, Cursor3dY, Cursor3dZ};
    for (int k = 0; k < 3; ++k)
        if (which == k || which == 3) ShowField(20 + k, values[k], 1);
}

void ShowSkinPointCounts() {
    const int s = ToolSkinObject;
    long bound = 0, unbound = 0;
    if (s >= 1 && s <= ObjectCount) {
        bound = BoundPointCount;
        long total = ObjectPointCount[s];
        if (ObjectKind[s] == KindPatch) {
            // A patch is counted by its control grid instead: 4 columns by 5 rows make 20 points,
            // and with 6 bound 14 remain unbound.
            const NurbsRecord& r = NurbsRecordTable[static_cast<std::size_t>(s)];
            total = static_cast<long>(r.Columns) * r.Rows;
        }
        unbound = total - bound;
    }
    if (BoundCountLabel > 0) SetLabelText(BoundCountLabel, std::to_string(bound));
    if (UnboundCountLabel > 0) SetLabelText(UnboundCountLabel, std::to_string(unbound));
}

void ShowSkinKindCaptions() {
    const bool assign = LastSkinEditKind == 1;
    // Each control is tested first, because in bone mode none of them exists.
    if (SkinGroupB > 0) {
        SetControlCaption(SkinGroupB, SkinLine(assign ? 5 : 6));
        // The whole box is invalidated, so that the old title is painted over.
        const plat::Rect box{ControlLeft[SkinGroupB], ControlTop[SkinGroupB], ControlRight[SkinGroupB],
                             ControlBottom[SkinGroupB]};
        plat::InvalidateRect(MainWindow, &box);
    }
    if (Slot(24) > 0) SetControlCaption(Slot(24), SkinLine(assign ? 15 : 16));
    if (SkinGroupCLabel > 0) SetLabelText(SkinGroupCLabel, SkinLine(assign ? 18 : 19));
}
