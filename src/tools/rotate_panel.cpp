// The rotate tool's panel: its builders and the rules by which the controls follow the frame,
// the selection and the tool's options.
#include "tools/rotate_panel.h"

#include <cstdio>
#include <string>
#include <vector>

#include "animation/track_services.h"
#include "desk/main_window.h"
#include "desk/tool_bars.h"  // CreateDropDownList
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/window.h"
#include "tools/move_panel.h"
#include "tools/rotate_tool.h"
#include "tools/scale_panel.h"  // ToolPanelButtonX
#include "tools/selection_box.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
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
std::vector<int> FrameSlots, ObjectSlots, TextureSlots;
// Group boxes the rules show, hide and move.
int ChildrenGroup = 0, KeysGroup = 0, KeyAngleGroup = 0, AlignGroup = 0;
// The picture button 46 shows (1 grot1, 3 grot3) and the drag row shown (1 object axes).
int CentreButtonPicture = 0;
// -1 equals neither row value, so before an axes group has been built the comparison in
// DragRowRules always finds a difference.
int ObjectRowShown = -1;
// Button 46's tooltips for world and for object axes.
std::string CentreTipWorld, CentreTipObject;

// The builders number their texts from 1 in whichever section was read last, so
// ReadLanguageSection must run before the first Line call. A text needed after another section is
// read has to be copied, as CentreTipWorld and ObjectsModeTooltip are.
const std::string& Line(int k) { return LanguageLine[static_cast<std::size_t>(k)]; }

// Gives 0 for an id out of range or a control that is not built; the helpers here treat 0 as "no
// control".
int Slot(int id) { return id >= 0 && id < static_cast<int>(RotatePanelSlot.size()) ? RotatePanelSlot[id] : 0; }

// Records a new control twice: in the builder's list for removal and, when id is above 0, in
// RotatePanelSlot for lookup by id. Group boxes and labels pass id 0 and are only listed for
// removal. A failed creation (slot 0 or less) is not recorded.
void Keep(std::vector<int>& slots, int id, int slot) {
    if (slot <= 0) return;
    slots.push_back(slot);
    if (id > 0 && id < static_cast<int>(RotatePanelSlot.size())) RotatePanelSlot[id] = slot;
}

// Clears the id table entries before destroying each control, so Slot gives 0 afterwards instead
// of a stale number. The group box variables are not in that table; callers must zero them
// themselves.
void DestroyAll(std::vector<int>& slots) {
    for (int slot : slots) {
        for (int& s : RotatePanelSlot)
            if (s == slot) s = 0;
        DestroyControl(slot);
    }
    slots.clear();
}

// Leaves equal margins around the 16-character fields: with CharWidth 8 the panel is 152 pixels
// wide, and fields starting at ToolPanelButtonX = 12 end at 140, 12 short of the edge.
int PanelWidth() { return 19 * CharWidth; }

// Returns 0 when the table is empty; the rules read 0 as no current object.
int CurrentOfGroup() { return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }

int Group(std::vector<int>& slots, int top, int height, const std::string& title) {
    const int slot = CreateGroupBox(MainWindow, CharWidth / 2, top, PanelWidth() - CharWidth, height, title, 0, 2);
    Keep(slots, 0, slot);
    return slot;
}

// One image button of a row: column counts steps of 32 pixels from ToolPanelButtonX, on is the
// state it is created in, and tip is a line of the current language section, with 0 for no
// tooltip.
struct OptionRow {
    int id, column;
    const char* picture;
    bool on;
    int tip;
};

// One option group of image buttons in a row; the disabled picture is the "d" twin, or the "D"
// twin of a picture named in capitals.
void OptionRowAt(std::vector<int>& slots, int y, const std::vector<OptionRow>& rows) {
    // Each call opens its own option group, so the world and object drag rows, although they lie
    // in the same place, each keep their own pressed button.
    const int group = NextOptionGroup(MainWindow);
    for (const OptionRow& r : rows) {
        const std::string picture = r.picture;
        // The search is case sensitive: "SelOb.bmp" counts as lower case and gives "dSelOb.bmp",
        // while "MOVE1.BMP" gives "DMOVE1.BMP".
        const bool capitals = picture.find(".BMP") != std::string::npos;
        const int slot = CreateButton(MainWindow, r.id, ToolPanelButtonX + 32 * r.column, y, 28, 28, "",
                                      ButtonImage | ButtonOption | (r.on ? ButtonCreatedOn : 0), group, picture,
                                      (capitals ? "D" : "d") + picture);
        if (slot > 0 && r.tip > 0) ControlTooltip[static_cast<std::size_t>(slot)] = Line(r.tip);
        Keep(slots, r.id, slot);
    }
}

// Does nothing when the button is missing or already on, so the rules can ask for it on each
// update.
void PressOption(int id) {
    const int slot = Slot(id);
    if (slot > 0 && ControlValue[static_cast<std::size_t>(slot)] == 0) SetOptionButton(slot, 1);
}

// A small negative angle such as -0.001 would print as "-0.00"; the sign is dropped so that the
// field shows a plain zero.
std::string TwoDecimals(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    std::string s = text;
    return s == "-0.00" ? "0.00" : s;
}

// Height of a group with one row of image buttons. With CharHeight 16 it is 54: the buttons start
// 19 below the top, are 28 high and leave 7 pixels under them.
int RowHeight() { return CharHeight + CharHeight / 2 + 30; }

// Moves a control to (x, y), keeping its size.
void PlaceAt(int slot, int x, int y) {
    if (slot <= 0) return;
    const std::size_t s = static_cast<std::size_t>(slot);
    // A control already in place is left alone, which avoids a repaint on every update.
    if (ControlLeft[s] == x && ControlTop[s] == y) return;
    const int w = ControlRight[s] - ControlLeft[s], h = ControlBottom[s] - ControlTop[s];
    // Invalidated before and after the move, because both the uncovered old area and the new one
    // need painting.
    InvalidateControl(MainWindow, slot);
    SetControlRect(slot, x, y, x + w, y + h);
    InvalidateControl(MainWindow, slot);
}

int Top(int slot) { return slot > 0 ? ControlTop[static_cast<std::size_t>(slot)] : 0; }
int Left(int slot) { return slot > 0 ? ControlLeft[static_cast<std::size_t>(slot)] : 0; }
int Bottom(int slot) { return slot > 0 ? ControlBottom[static_cast<std::size_t>(slot)] : 0; }

// ---- the mode frame ----------------------------------------------------------------------

void FrameControls() {
    const int u = CharWidth, h = CharHeight, top = ToolBarHeight[0];
    ReadLanguageSection(14, 1, 6);
    ToolPanelFrame = CreateGroupBox(MainWindow, 0, top, PanelWidth(), h + h / 2 + 5, Line(1), 2, 1);
    SetControlColors(ToolPanelFrame, PanelColor, static_cast<std::int32_t>(UiColor(UiRgb{255, 255, 255})), false);
    Keep(FrameSlots, 0, ToolPanelFrame);
    // Both texts are kept because FrameRules swaps them when the frame changes, and by then
    // another section has replaced these lines.
    ObjectsModeTooltip = Line(4);
    ObjectsModeTooltipAnimated = Line(6);
    const int group = NextOptionGroup(MainWindow);
    const int flags = ButtonOption | ButtonPageTab;
    const int y = top + h / 2;
    ObjectsModeButton = CreateButton(MainWindow, 1, 0, y, 6 * u, h + 4, Line(2),
                                     flags | (TextureMode == 0 ? ButtonCreatedOn : 0), group, "", "");
    // Starts one pixel before the first tab ends, so the two tabs overlap by a pixel.
    TextureModeButton = CreateButton(MainWindow, 2, 6 * u - 1, y, 6 * u, h + 4, Line(3),
                                     flags | (TextureMode == 1 ? ButtonCreatedOn : 0), group, "", "");
    Keep(FrameSlots, 1, ObjectsModeButton);
    Keep(FrameSlots, 2, TextureModeButton);
    if (ObjectsModeButton > 0)
        ControlTooltip[static_cast<std::size_t>(ObjectsModeButton)] = CurrentFrame != 0 ? Line(6) : Line(4);
    if (TextureModeButton > 0) ControlTooltip[static_cast<std::size_t>(TextureModeButton)] = Line(5);
    // The texture tab is offered at frame 0 only; FrameRules keeps to the same rule later.
    if (CurrentFrame != 0) ShowControlIfChanged(TextureModeButton, false);
}

// Sets the shared origin that the group builders read, so it must run before any group is placed.
// The offset below the tool bar equals the height of the mode frame, 29 pixels for CharHeight 16.
void SetPanelTop() {
    ToolPanelRowY = ToolBarHeight[0] + CharHeight + CharHeight / 2 + 5;
    ToolPanelButtonX = CharWidth / 2 + CharWidth;
}

int FirstGroupTop() { return CharHeight / 2 + ToolPanelRowY + 2; }

// ---- shared by both faces ----------------------------------------------------------------

// The axes group: 12 and 13, a label, and the two drag rows in one place. tip is the line of
// 12's tooltip; the label and the seven row tooltips follow it.
int AxesGroup(std::vector<int>& slots, int top, int title, int tip, std::int16_t worldLock, std::int16_t objectLock) {
    // With CharHeight 16 the group is 108 high: the axes buttons start at top + 19, the label at
    // top + 51 and the drag row at top + 66, ending at top + 94.
    const int h = CharHeight, height = 2 * h + h / 2 + 68, row = top + h + 3;
    Group(slots, top, height, Line(title));
    OptionRowAt(slots, row,
                {{12, 0, "waxis.bmp", ObjectAxesMode == 0, tip}, {13, 1, "obaxis.bmp", ObjectAxesMode == 1, tip + 1}});
    // The language lines run on from tip: with tip 17 the two axes buttons use 17 and 18, this
    // label 19, the world row 20 to 23 and the object row 24 to 26. A line added in between would
    // shift the rest.
    const int labelY = row + 32;
    Keep(slots, 0, CreateLabel(MainWindow, ToolPanelButtonX, labelY, Line(tip + 2)));
    const int lockY = labelY + h - 1;
    OptionRowAt(slots, lockY,
                {{50, 0, "MOVE1.BMP", worldLock == 0, tip + 3},
                 {51, 1, "MOVE2.BMP", worldLock == 1, tip + 4},
                 {52, 2, "MOVE3.BMP", worldLock == 2, tip + 5},
                 {43, 3, "ROT2.BMP", worldLock == 3, tip + 6}});
    OptionRowAt(slots, lockY,
                {{40, 0, "scale3.bmp", objectLock == 0, tip + 7},
                 {41, 1, "scale4.bmp", objectLock == 1, tip + 8},
                 {42, 2, "scale5.bmp", objectLock == 2, tip + 9}});
    // Both rows are created at the same place, so the one that does not fit the axes mode must be
    // hidden at once.
    const bool objectAxes = ObjectAxesMode == 1;
    for (int id : {50, 51, 52, 43})
        if (objectAxes) ShowControlIfChanged(Slot(id), false);
    for (int id : {40, 41, 42})
        if (!objectAxes) ShowControlIfChanged(Slot(id), false);
    // Records what was just shown, so that DragRowRules acts only on a later change of the axes
    // mode.
    ObjectRowShown = objectAxes ? 1 : 0;
    // Like the other group builders, returns the top for the next group, leaving a gap of 3
    // pixels.
    return top + height + 3;
}

// The angle fields with the reset and apply buttons below them.
int AngleGroup(std::vector<int>& slots, int top, int title, const char* const captions[3], std::uint32_t tint) {
    // With CharHeight 16 the group is 116 high: fields at top + 19, 39 and 59, buttons from top +
    // 87 to top + 107.
    const int h = CharHeight, u = CharWidth, height = 5 * h + 2 * (h / 2) + 20;
    Group(slots, top, height, Line(title));
    const int ids[3] = {31, 34, 37};
    // The fields start from the stored angles, so rebuilding the panel does not lose what was
    // entered.
    const double angles[3] = {RotateAngleX, RotateAngleY, RotateAngleZ};
    int y = top + h + 3;
    for (int k = 0; k < 3; ++k) {
        Keep(slots, ids[k],
             CreateSpinFieldAt(MainWindow, ids[k], tint, 7, ToolPanelButtonX, y, 16 * u, captions[k],
                               TwoDecimals(angles[k]), 1));
        // Not advanced after the last field, because the button row is measured from that field's
        // top.
        if (k < 2) y += h + 4;
    }
    const int buttonY = y + h + h / 2 + 4;
    Keep(slots, 61,
         CreateButton(MainWindow, 61, ToolPanelButtonX, buttonY, 7 * u, h + 4, Line(title + 1), 0, 0, "", ""));
    // The two buttons, 7 and 8 characters wide with one between them, span the same 16 characters
    // as the fields above. Their captions are the two lines after the title.
    Keep(slots, 63,
         CreateButton(MainWindow, 63, ToolPanelButtonX + 8 * u, buttonY, 8 * u, h + 4, Line(title + 2), 0, 0, "", ""));
    return top + height + 3;
}

// Used by both faces. It stores the box in AlignGroup, which PlaceAlignGroup later moves together
// with button 60.
int AlignButtonGroup(std::vector<int>& slots, int top, int title) {
    const int h = CharHeight, height = 2 * h + h / 2 + 8;
    AlignGroup = Group(slots, top, height, Line(title));
    Keep(slots, 60,
         CreateButton(MainWindow, 60, ToolPanelButtonX, top + h + 3, 16 * CharWidth, h + 4, Line(title + 1), 0, 0, "",
                      ""));
    return top + height + 3;
}

// ---- the controls for objects ------------------------------------------------------------

int LevelGroup(int top) {
    Group(ObjectSlots, top, RowHeight(), Line(1));
    // The four conditions exclude one another, so at most one button is created pressed: 7 and 17
    // both belong to level 0 and are told apart by ObjectAxisEdit.
    OptionRowAt(ObjectSlots, top + CharHeight + 3,
                {{7, 0, "SelOb.bmp", SelectionLevel == 0 && ObjectAxisEdit == 0, 2},
                 {4, 1, "SelFac.bmp", SelectionLevel == 2, 3},
                 {8, 2, "SelPnt.bmp", SelectionLevel == 1, 4},
                 {17, 3, "obaxis.bmp", ObjectAxisEdit != 0 && SelectionLevel == 0, 5}});
    return top + RowHeight() + 3;
}

// The children group (modelling) and the key group (animating) share one place.
int ChildrenAndKeyGroups(int top) {
    const int row = top + CharHeight + 3;
    ChildrenGroup = Group(ObjectSlots, top, RowHeight(), Line(6));
    OptionRowAt(
        ObjectSlots, row,
        {{66, 0, "parchild.bmp", !RotateWithoutChildren, 7}, {67, 1, "parnochild.bmp", RotateWithoutChildren, 8}});
    KeysGroup = Group(ObjectSlots, top, RowHeight(), Line(9));
    OptionRowAt(ObjectSlots, row,
                {{69, 0, "rotabs.bmp", !RotateRelativeKeys, 10}, {70, 1, "rotrel.bmp", RotateRelativeKeys, 11}});
    // Both sets exist at every frame; only visibility changes, so a frame change needs no rebuild.
    for (int slot : {ChildrenGroup, Slot(66), Slot(67)})
        if (CurrentFrame > 0) ShowControlIfChanged(slot, false);
    for (int slot : {KeysGroup, Slot(69), Slot(70)})
        if (CurrentFrame == 0) ShowControlIfChanged(slot, false);
    return top + RowHeight() + 3;
}

int CentreKindGroup(int top) {
    Group(ObjectSlots, top, RowHeight(), Line(12));
    const bool objectAxes = ObjectAxesMode == 1;
    OptionRowAt(ObjectSlots, top + CharHeight + 3,
                {{46, 0, objectAxes ? "grot3.bmp" : "grot1.bmp", OwnCenters == 0, objectAxes ? 14 : 13},
                 {47, 1, "grot2.bmp", OwnCenters == 1, 15}});
    // Remembers the picture in use, so that CentreKindRules sets new images and a new tooltip only
    // when the axes mode has changed.
    CentreButtonPicture = objectAxes ? 3 : 1;
    CentreTipWorld = Line(13);
    CentreTipObject = Line(14);
    return top + RowHeight() + 3;
}

int CentreGroup(int top) {
    // With CharHeight 16 this is 87: three fields 20 pixels apart, the last ending at top + 75.
    const int h = CharHeight, height = 4 * h + h / 2 + 15;
    Group(ObjectSlots, top, height, Line(27));
    const int ids[3] = {18, 20, 22};
    const char* captions[3] = {"X", "Y", "Z"};
    int y = top + h + 3;
    for (int k = 0; k < 3; ++k) {
        Keep(ObjectSlots, ids[k],
             CreateSpinFieldAt(MainWindow, ids[k], 0, 10, ToolPanelButtonX, y, 16 * CharWidth, captions[k], "0", 1));
        y += h + 4;
    }
    return top + height + 3;
}

int KeyAngleGroupAt(int top) {
    const int h = CharHeight, height = 3 * h + h / 2 + 14;
    KeyAngleGroup = Group(ObjectSlots, top, height, Line(31));
    Keep(ObjectSlots, 54,
         CreateSpinFieldAt(MainWindow, 54, 1, 9, ToolPanelButtonX, top + h + 3, 16 * CharWidth, Line(32), "0.00", 1));
    Keep(
        ObjectSlots, 55,
        CreateButton(MainWindow, 55, ToolPanelButtonX, top + 2 * h + 8, 16 * CharWidth, h + 4, Line(33), 0, 0, "", ""));
    // The controls are built at frame 0 too, but hidden; KeyAngleRules then only has to show them.
    if (CurrentFrame == 0)
        for (int slot : {KeyAngleGroup, Slot(54), Slot(55)}) ShowControlIfChanged(slot, false);
    return top + height + 3;
}

// ---- the rules ---------------------------------------------------------------------------

// Moves group 9 (the align button) so that its top is `top`.
void PlaceAlignGroup(int top) {
    // The distance is taken before the box moves, since button 60 must shift by the same amount to
    // stay inside it. For CharHeight 16, making room for the key angle group moves both down by 73
    // pixels.
    const int dy = top - Top(AlignGroup);
    if (AlignGroup <= 0 || dy == 0) return;
    InvalidateControl(MainWindow, AlignGroup);
    PlaceAt(AlignGroup, Left(AlignGroup), top);
    PlaceAt(Slot(60), Left(Slot(60)), Top(Slot(60)) + dy);
}

void FrameRules(bool animating) {
    ShowControlIfChanged(TextureModeButton, !animating);
    if (ObjectsModeButton > 0)
        ControlTooltip[static_cast<std::size_t>(ObjectsModeButton)] =
            animating ? ObjectsModeTooltipAnimated : ObjectsModeTooltip;
    // While animating only button 7 of the level group stays visible.
    for (int id : {4, 8, 17}) ShowControlIfChanged(Slot(id), !animating);
    for (int slot : {ChildrenGroup, Slot(66), Slot(67)}) ShowControlIfChanged(slot, !animating);
    if (!animating) {
        const bool free = SelectionLevel == 0 && ObjectAxisEdit == 0;
        // Turning a parent without its children applies only to whole objects. At the other
        // levels, or while the axes are edited, the choice falls back to "with children", and
        // button 66 is pressed before both are disabled so that the panel agrees with the flag.
        if (!free) {
            RotateWithoutChildren = false;
            PressOption(66);
        }
        EnableControlIfChanged(Slot(66), free);
        EnableControlIfChanged(Slot(67), free);
    }
    for (int slot : {KeysGroup, Slot(69), Slot(70)}) ShowControlIfChanged(slot, animating);
}

void CentreKindRules(bool animating) {
    const int b46 = Slot(46), b47 = Slot(47);
    if (animating) {
        ShowControlIfChanged(b46, false);
        // Button 47 takes the place of the hidden 46. Button 46 itself never moves here, so its
        // left edge serves as the anchor for both layouts.
        PlaceAt(b47, Left(b46), Top(b47));
    } else {
        // Back to its own column, 32 pixels to the right, as OptionRowAt placed it.
        PlaceAt(b47, Left(b46) + 32, Top(b47));
        ShowControlIfChanged(b46, true);
        const int picture = ObjectAxesMode == 1 ? 3 : 1;
        if (b46 > 0 && picture != CentreButtonPicture) {
            const std::string name = picture == 3 ? "grot3.bmp" : "grot1.bmp";
            SetButtonImages(b46, name, "d" + name);
            ControlTooltip[static_cast<std::size_t>(b46)] = picture == 3 ? CentreTipObject : CentreTipWorld;
            CentreButtonPicture = picture;
        }
    }
}

void KeyAngleRules(bool animating) {
    if (animating) {
        for (int slot : {KeyAngleGroup, Slot(54), Slot(55)}) ShowControlIfChanged(slot, true);
        // The align group follows the key angle group: below it while animating, and in its place
        // at frame 0, where that group is hidden.
        PlaceAlignGroup(Bottom(KeyAngleGroup) + 3);
        // Looked up again on each update, since both the frame and the keys may have changed. A
        // negative index means there is no rotation key here, and the field and button are
        // disabled.
        RotationKeyIndex = RotationKeyAtCurrentFrame();
        const bool key = RotationKeyIndex >= 0;
        EnableControlIfChanged(Slot(54), key);
        EnableControlIfChanged(Slot(55), key);
    } else {
        for (int slot : {KeyAngleGroup, Slot(54), Slot(55)}) ShowControlIfChanged(slot, false);
        if (AlignGroup > 0) InvalidateControl(MainWindow, AlignGroup);
        PlaceAlignGroup(Top(KeyAngleGroup));
    }
    // Read back from the control after the rules above have run, so the flag reflects its actual
    // state; without a field it is false.
    const int field = Slot(54);
    RotationKeyFieldEnabled = field > 0 && ControlEnabled[static_cast<std::size_t>(field)] != 0;
}

void DragRowRules() {
    const int objectAxes = ObjectAxesMode == 1 ? 1 : 0;
    // Nothing to do while the right row is already showing.
    if (objectAxes == ObjectRowShown) return;
    ObjectRowShown = objectAxes;
    for (int id : {50, 51, 52, 43}) ShowControlIfChanged(Slot(id), objectAxes == 0);
    for (int id : {40, 41, 42}) ShowControlIfChanged(Slot(id), objectAxes == 1);
}

// An axis frame that may turn only about its own Y axis: bones, cylinders and tubes.
bool TurnsAboutYOnly(int c) {
    // Slot 0 stands for no object, so it carries no restriction.
    if (c == 0) return false;
    const int kind = ObjectKind[c];
    return ObjectRecordTable[static_cast<std::size_t>(c)].BoneKind != 0 || kind == KindClosedCylinder ||
           kind == KindOpenCylinder || kind == KindTube;
}

// Decides which controls are usable from the level, the axis editing, the selection and the
// current object. It also changes state: it may reset OwnCenters, AxisLockMode, RotateAxisChoice
// and the X and Z angles.
void AxisEditRules(bool animating) {
    const bool axisEdit = ObjectAxisEdit != 0;
    const bool level0 = SelectionLevel == 0;
    if (!level0) {
        // Own centres exist only at object level, so elsewhere the choice returns to 46. This must
        // come before centres is worked out below, which reads OwnCenters.
        if (OwnCenters != 0) {
            OwnCenters = 0;
            PressOption(46);
        }
        EnableControlIfChanged(Slot(47), false);
    } else if (!axisEdit) {
        EnableControlIfChanged(Slot(47), true);
    }
    const bool selected = SelectionExists == 1;
    // A typed centre makes sense only with world axes, a selection and one common centre, and not
    // while the axes themselves are edited.
    const bool centres = ObjectAxesMode == 0 && selected && !axisEdit && OwnCenters == 0;
    for (int id : {18, 20, 22}) EnableControlIfChanged(Slot(id), centres);
    if (axisEdit) {
        for (int id : {12, 46, 47}) EnableControlIfChanged(Slot(id), false);
    } else {
        EnableControlIfChanged(Slot(12), true);
        // Left alone while animating, when CentreKindRules has hidden this button.
        if (!animating) EnableControlIfChanged(Slot(46), true);
        EnableControlIfChanged(Slot(47), level0);
    }
    const int c = CurrentOfGroup();
    if (axisEdit && TurnsAboutYOnly(c)) {
        const int b40 = Slot(40);
        // An enabled button 40 shows that the restriction has not been applied yet. Disabling it
        // below makes this block run once instead of resetting the angles on every update.
        if (b40 > 0 && ControlEnabled[static_cast<std::size_t>(b40)] != 0) {
            // Lock 1 is the object's Y axis, the one still allowed; button 41 is pressed to match.
            if (AxisLockMode != 1) {
                AxisLockMode = 1;
                RotateAxisChoice = 1;
                PressOption(41);
            }
            EnableControlIfChanged(b40, false);
            EnableControlIfChanged(Slot(42), false);
            // Cleared along with the field texts, because a value left in a disabled field would
            // still count when the typed angles are applied.
            RotateAngleX = RotateAngleZ = 0;
            for (int id : {31, 37}) {
                EnableControlIfChanged(Slot(id), false);
                if (Slot(id) > 0) SetFieldText(Slot(id), "0.00");
            }
        }
    } else if (ObjectAxesMode == 1) {
        // Lifts the restriction once the axis editing ends or an object without it becomes
        // current.
        for (int id : {40, 42, 31, 37}) EnableControlIfChanged(Slot(id), true);
    }
    // Editing the axes needs a current object to turn, so a selection alone is not enough then.
    EnableControlIfChanged(Slot(63), selected && !(axisEdit && c == 0));
    EnableControlIfChanged(Slot(60), selected && HasSubSelection == 0);
}

void RemoveEveryControl() {
    DestroyAll(ObjectSlots);
    DestroyAll(TextureSlots);
    DestroyAll(FrameSlots);
    // The list is a window of its own and not a control slot, so DestroyAll does not reach it.
    if (d6h10Combo) plat::DestroyWindow(d6h10Combo);
    d6h10Combo = 0;
    // Zeroed because these variables hold slot numbers that no longer belong to the panel.
    ToolPanelFrame = ObjectsModeButton = TextureModeButton = 0;
    ChildrenGroup = KeysGroup = KeyAngleGroup = AlignGroup = 0;
}

}  // namespace

// 1 builds the panel, 0 removes it, and other values change nothing. Building removes the old
// controls first, so it can be called again to refresh the panel without leaving duplicates.
void BuildRotateToolPanel(int build) {
    if (build == 1) {
        RemoveEveryControl();
        SetPanelTop();
        FrameControls();
        if (TextureMode == 1)
            BuildRotateTextureControls(1);
        else
            BuildRotateObjectControls(1);
    } else if (build == 0) {
        RemoveEveryControl();
    }
}

// Builds or removes the object face alone, leaving the mode frame in place. The groups are stacked
// by passing each one's returned top to the next.
void BuildRotateObjectControls(int build) {
    if (build == 0) {
        DestroyAll(ObjectSlots);
        ChildrenGroup = KeysGroup = KeyAngleGroup = AlignGroup = 0;
        return;
    }
    if (build != 1) return;
    SetPanelTop();
    // Must come before the groups, which take their texts from this section; FrameControls left
    // section 14 loaded.
    ReadLanguageSection(15, 1, 35);
    int top = FirstGroupTop();
    top = LevelGroup(top);
    top = ChildrenAndKeyGroups(top);
    top = CentreKindGroup(top);
    top = AxesGroup(ObjectSlots, top, 16, 17, RotateSavedWorldLock, RotateAxisChoice);
    top = CentreGroup(top);
    static const char* const captions[3] = {"&X", "&Y", "&Z"};
    top = AngleGroup(ObjectSlots, top, 28, captions, 1);
    const int keyTop = top;
    top = KeyAngleGroupAt(top);
    // At frame 0 the key angle group is hidden, so the align group starts where that group does.
    AlignButtonGroup(ObjectSlots, CurrentFrame == 0 ? keyTop : top, 34);
}

// The texture face shares AxesGroup, AngleGroup and AlignButtonGroup with the object face, but
// passes its own saved locks and line numbers. Its removal also has to destroy the layer list.
void BuildRotateTextureControls(int build) {
    if (build == 0) {
        DestroyAll(TextureSlots);
        if (d6h10Combo) plat::DestroyWindow(d6h10Combo);
        d6h10Combo = 0;
        AlignGroup = 0;
        return;
    }
    if (build != 1) return;
    SetPanelTop();
    ReadLanguageSection(18, 1, 18);
    const int h = CharHeight;
    int top = FirstGroupTop();
    // With CharHeight 16 this is 51, with the list starting 19 below the top of the group.
    const int listHeight = 2 * h + 2 * (h / 2) + 3;
    Group(TextureSlots, top, listHeight, Line(1));
    TextureLayerFirstEntry = Line(2);
    d6h10Combo = CreateDropDownList(MainWindow, ToolPanelButtonX, top + h + 3, 15 * CharWidth, "d6h10Combo", 3);
    plat::Bind(d6h10Combo, plat::EventKind::Click, [](plat::Event&) { d6h10Combo_Click(); });
    top += listHeight + 3;
    top = AxesGroup(TextureSlots, top, 3, 4, RotateTextureSavedWorldLock, RotateTextureSavedObjectLock);
    static const char* const captions[3] = {"&X ", "&Y ", "&Z "};
    top = AngleGroup(TextureSlots, top, 14, captions, 0);
    AlignButtonGroup(TextureSlots, top, 17);
}

// Brings the panel in line with the current frame, selection and options. It is more than a
// repaint, since the rules may also correct options that no longer apply.
void UpdateRotateToolButtons() {
    const bool animating = CurrentFrame != 0;
    // The texture face has only the drag rows and two buttons to adjust, so it returns before the
    // rules meant for the object controls.
    if (TextureMode == 1) {
        DragRowRules();
        const bool selected = SelectionExists == 1;
        EnableControlIfChanged(Slot(60), selected);
        EnableControlIfChanged(Slot(63), selected);
        return;
    }
    FrameRules(animating);
    CentreKindRules(animating);
    KeyAngleRules(animating);
    DragRowRules();
    AxisEditRules(animating);
}
