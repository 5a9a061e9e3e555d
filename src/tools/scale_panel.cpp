// The scale tool's panel: builders and the rules by which the controls follow the tool state.
#include "tools/scale_panel.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/track_services.h"
#include "desk/main_window.h"
#include "model/scene_tables.h"
#include "tools/move_panel.h"
#include "tools/scale_apply.h"
#include "tools/scale_texture.h"
#include "tools/selection_box.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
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
std::vector<int> FrameSlots, ObjectSlots;
// Group boxes the rules show and hide.
int ChildrenGroup = 0, KeysGroup = 0;
// Where button 12 stands (button 13 takes its place while animating).
int AxesButtonY = 0;

// Reads LanguageLine as it stands now, so the section holding the wanted text must have been read
// just before. Line(1) is the frame's caption after section 7 and the level group's caption after
// section 8.
const std::string& Line(int k) { return LanguageLine[static_cast<std::size_t>(k)]; }

// Ids outside the table give 0, the same answer as a command that has no control at present, so
// callers can look up a number without checking it first.
int Slot(int id) { return id >= 0 && id < static_cast<int>(ScalePanelSlot.size()) ? ScalePanelSlot[id] : 0; }

// Records a control for removal and, when it has a command number, for lookup through Slot. Group
// boxes and labels pass id 0 and are merely recorded for removal. A slot of 0 or less means that
// no control was made and is dropped. If an id is kept twice, the later slot answers for it.
void Keep(std::vector<int>& slots, int id, int slot) {
    if (slot <= 0) return;
    slots.push_back(slot);
    if (id > 0 && id < static_cast<int>(ScalePanelSlot.size())) ScalePanelSlot[id] = slot;
}

int PanelWidth() { return 19 * CharWidth; }

int Group(int top, int height, const std::string& title) {
    const int slot = CreateGroupBox(MainWindow, CharWidth / 2, top, PanelWidth() - CharWidth, height, title, 0, 2);
    Keep(ObjectSlots, 0, slot);
    return slot;
}

// Makes one picture button of an option group. The tooltip is copied from the language lines here,
// so a caller must have its section loaded. The button's second picture has the same name with a
// "d" in front: "SelOb.bmp" goes with "dSelOb.bmp".
void ImageOption(int id, int x, int y, int w, int h, const std::string& picture, bool on, int group, int tip) {
    const int slot =
        CreateButton(MainWindow, id, x, y, w, h, "", ButtonImage | ButtonOption | (on ? ButtonCreatedOn : 0), group,
                     picture, "d" + picture);
    if (slot > 0) ControlTooltip[static_cast<std::size_t>(slot)] = Line(tip);
    Keep(ObjectSlots, id, slot);
}

// Presses the button when a rule, not a click, has changed the setting behind it. A button that is
// missing or already pressed is left alone.
void PressOption(int id) {
    const int slot = Slot(id);
    if (slot > 0 && ControlValue[static_cast<std::size_t>(slot)] == 0) SetOptionButton(slot, 1);
}

void DestroyAll(std::vector<int>& slots) {
    for (int slot : slots) {
        // The command table is cleared by slot number, not by id. An id that meanwhile leads to
        // another control therefore keeps its entry, while no id is left pointing at the slot
        // destroyed next.
        for (int& s : ScalePanelSlot)
            if (s == slot) s = 0;
        DestroyControl(slot);
    }
    slots.clear();
}

// Object number 0 stands for "no current object", and the rules below test for it before using the
// number as an index.
int CurrentOfGroup() { return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }

// ---- the mode frame ----------------------------------------------------------------------

void FrameControls() {
    const int u = CharWidth, h = CharHeight, top = ToolBarHeight[0];
    ReadLanguageSection(7, 1, 6);
    ToolPanelFrame = CreateGroupBox(MainWindow, 0, top, PanelWidth(), h + h / 2 + 5, Line(1), 2, 1);
    SetControlColors(ToolPanelFrame, PanelColor, static_cast<std::int32_t>(UiColor(UiRgb{255, 255, 255})), false);
    Keep(FrameSlots, 0, ToolPanelFrame);
    // Both texts are copied because LanguageLine is filled again for section 8 when the object
    // controls are built. UpdateScaleToolButtons later swaps between them as the frame changes.
    ObjectsModeTooltip = Line(4);
    ObjectsModeTooltipAnimated = Line(6);
    const int group = NextOptionGroup(MainWindow);
    const int flags = ButtonOption | ButtonPageTab;
    const int y = top + h / 2;
    ObjectsModeButton = CreateButton(MainWindow, 1, 0, y, 6 * u, h + 4, Line(2),
                                     flags | (TextureMode == 0 ? ButtonCreatedOn : 0), group, "", "");
    // Starts one pixel inside the first button, so the two share an edge. With a CharWidth of 8
    // the first covers 0 to 48 and this one begins at 47.
    TextureModeButton = CreateButton(MainWindow, 2, 6 * u - 1, y, 6 * u, h + 4, Line(3),
                                     flags | (TextureMode == 1 ? ButtonCreatedOn : 0), group, "", "");
    Keep(FrameSlots, 1, ObjectsModeButton);
    Keep(FrameSlots, 2, TextureModeButton);
    if (ObjectsModeButton > 0)
        ControlTooltip[static_cast<std::size_t>(ObjectsModeButton)] = CurrentFrame != 0 ? Line(6) : Line(4);
    if (TextureModeButton > 0) ControlTooltip[static_cast<std::size_t>(TextureModeButton)] = Line(5);
    // Texture scaling is not offered away from frame 0; UpdateScaleToolButtons applies the same
    // rule after each frame change it is called for.
    if (CurrentFrame != 0) ShowControlIfChanged(TextureModeButton, false);
}

// ---- the controls for objects ------------------------------------------------------------

struct OptionRow {
    int id, column;
    const char* picture;
    bool on;
    int tip;
};

// Each call takes a new option group, so pressing a button releases those of its own row and no
// others. Columns are 32 pixels apart: column 2 stands at ToolPanelButtonX + 64.
void OptionRowAt(int y, const std::vector<OptionRow>& rows) {
    const int group = NextOptionGroup(MainWindow);
    for (const OptionRow& r : rows)
        ImageOption(r.id, ToolPanelButtonX + 32 * r.column, y, 28, 28, r.picture, r.on, group, r.tip);
}

// Like the other group builders, returns the top for the next group, 3 pixels below its own box.
// With a CharHeight of 16 the box is 16 + 8 + 30 = 54 high and the next group starts 57 below this
// one. The button ids do not follow the level numbers: 7 is level 0, 8 is level 1 and 4 is level
// 2.
int LevelGroup(int top) {
    const int height = CharHeight + CharHeight / 2 + 30;
    Group(top, height, Line(1));
    OptionRowAt(top + CharHeight + 3, {{7, 0, "SelOb.bmp", SelectionLevel == 0, 2},
                                       {4, 1, "SelFac.bmp", SelectionLevel == 2, 3},
                                       {8, 2, "SelPnt.bmp", SelectionLevel == 1, 4}});
    return top + height + 3;
}

// The children group (modelling) and the key group (animating) share one place.
int ChildrenAndKeyGroups(int top) {
    const int height = CharHeight + CharHeight / 2 + 30, row = top + CharHeight + 3;
    ChildrenGroup = Group(top, height, Line(5));
    OptionRowAt(row, {{25, 0, "parchild.bmp", ScaleWithoutChildren == 0, 6},
                      {26, 1, "parnochild.bmp", ScaleWithoutChildren == 1, 7}});
    KeysGroup = Group(top, height, Line(8));
    OptionRowAt(
        row, {{28, 0, "scaleabs.bmp", RelativeScaleKeys == 0, 9}, {29, 1, "scalerel.bmp", RelativeScaleKeys == 1, 10}});
    const bool animating = CurrentFrame > 0;
    for (int slot : {ChildrenGroup, Slot(25), Slot(26)})
        if (animating) ShowControlIfChanged(slot, false);
    // The key controls start hidden whatever the frame is. UpdateScaleToolButtons shows them once
    // CurrentFrame is not 0, and hides the children controls lying in the same place.
    for (int slot : {KeysGroup, Slot(28), Slot(29)}) ShowControlIfChanged(slot, false);
    return top + height + 3;
}

int CentreKindGroup(int top) {
    const int height = CharHeight + CharHeight / 2 + 30, row = top + CharHeight + 3;
    Group(top, height, Line(11));
    OptionRowAt(row, {{21, 0, "gsc1.bmp", ScaleOwnCenters == 0, 12}, {19, 1, "gsc2.bmp", ScaleOwnCenters == 1, 13}});
    // The indicator lies exactly on button 21 but in an option group of its own, so being created
    // pressed does not release 21 or 19. The branch below hides either the indicator or the pair,
    // depending on the axes.
    OptionRowAt(row, {{CentreKindIndicator, 0, "gsc3.bmp", true, 14}});
    if (ObjectAxesMode == 1) {
        ShowControlIfChanged(Slot(21), false);
        ShowControlIfChanged(Slot(19), false);
    } else {
        ShowControlIfChanged(Slot(CentreKindIndicator), false);
    }
    return top + height + 3;
}

void WorldLockButtons(int y) {
    struct Lock {
        int id, lock;
    };
    // The lock number is not the id less 50: button 51 stands for lock 4, and 52 to 54 for locks 1
    // to 3. Code that presses a button for a lock has to use these pairs, as ForceUniformLock does
    // with 54 for lock 3.
    static constexpr Lock locks[] = {{50, 0}, {51, 4}, {52, 1}, {53, 2}, {54, 3}};
    // Centres the five 26-pixel buttons (130 together) in the panel, but never left of the group
    // box's edge nor right of the other buttons. With a CharWidth of 8 this is (152 - 130) / 2 =
    // 11, between 4 and 12. With 6 the middle term is -8, so the edge, 3, is taken.
    const int x = std::min(std::max(CharWidth / 2, (19 * CharWidth - 130) / 2), ToolPanelButtonX);
    const int group = NextOptionGroup(MainWindow);
    for (int k = 0; k < 5; ++k) {
        const std::string picture = "ws" + std::to_string(k + 1) + ".bmp";
        ImageOption(locks[k].id, x + 26 * k, y, 26, 26, picture, ScaleSavedWorldLock == locks[k].lock, group, 19 + k);
    }
}

// 40, 41, 42 (X, Y, Z) in one row, 44, 45, 46 (YZ, XZ, XY) below, 43 (all three) beside both.
void ObjectLockButtons(int y) {
    struct Lock {
        int id, dx, dy, height;
        const char* picture;
    };
    // Here the choice is the id less 40, which the loop uses for the pressed state and the tooltip
    // line (24 to 30). Button 43 is 28 high beside two rows of 17, and its offset of 3 centres it:
    // (34 - 28) / 2.
    static constexpr Lock locks[] = {{40, 0, 0, 17, "as1.bmp"},  {41, 32, 0, 17, "as2.bmp"},
                                     {42, 64, 0, 17, "as3.bmp"}, {43, 96, 3, 28, "move4.bmp"},
                                     {44, 0, 17, 17, "as4.bmp"}, {45, 32, 17, 17, "as5.bmp"},
                                     {46, 64, 17, 17, "as6.bmp"}};
    const int group = NextOptionGroup(MainWindow);
    for (const Lock& l : locks)
        ImageOption(l.id, ToolPanelButtonX + l.dx, y + l.dy, 28, l.height, l.picture, ScaleAxisChoice == l.id - 40,
                    group, 24 + (l.id - 40));
}

int AxesGroup(int top) {
    const int h = CharHeight, height = 2 * h + h / 2 + 68, row = top + h + 3;
    Group(top, height, Line(15));
    // Kept for UpdateScaleToolButtons, which moves button 13 along this row.
    AxesButtonY = row;
    OptionRowAt(row, {{12, 0, "waxis.bmp", ObjectAxesMode == 0, 16}, {13, 1, "obaxis.bmp", ObjectAxesMode == 1, 17}});
    const int labelY = row + 32;
    Keep(ObjectSlots, 0, CreateLabel(MainWindow, ToolPanelButtonX, labelY, Line(18)));
    const int lockY = labelY + h - 1;
    // Both sets of lock buttons are made at the same height and one of them is hidden below.
    // Changing axes later is then a matter of visibility, without building anything.
    WorldLockButtons(lockY);
    ObjectLockButtons(lockY);
    const bool objectAxes = ObjectAxesMode == 1;
    for (int id : {50, 51, 52, 53, 54})
        if (objectAxes) ShowControlIfChanged(Slot(id), false);
    for (int id = 40; id <= 46; ++id)
        if (!objectAxes) ShowControlIfChanged(Slot(id), false);
    // Must agree with what was just hidden, because ShowScaleLockButtons returns early when this
    // flag already matches the axes.
    ObjectLockButtonsShown = objectAxes ? 255 : 0;
    return top + height + 3;
}

struct FieldRow {
    int id;
    const char* caption;
};

// Builds a box with three spin fields that all start with the same text. The caller gives the
// height, which must cover the caption and three rows: CharHeight + 3 + 3 * (CharHeight + 4) = 4 *
// CharHeight + 15, plus the half line CentreAndSizeGroups adds at the bottom.
int FieldGroup(int top, int height, int title, const FieldRow (&rows)[3], std::uint32_t tint, int digits,
               const std::string& value, double step) {
    Group(top, height, Line(title));
    int y = top + CharHeight + 3;
    for (const FieldRow& r : rows) {
        Keep(ObjectSlots, r.id,
             CreateSpinFieldAt(MainWindow, r.id, tint, digits, ToolPanelButtonX, y, 16 * CharWidth, r.caption, value,
                               step));
        y += CharHeight + 4;
    }
    return y;
}

std::string TwoDecimals(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

int CentreAndSizeGroups(int top) {
    const int h = CharHeight, height = 4 * h + h / 2 + 15;
    FieldGroup(top, height, 31, {{18, "X"}, {20, "Y"}, {22, "Z"}}, 0, 10, "0", 1);
    top += height + 3;
    FieldGroup(top, height, 33, {{66, "&X"}, {67, "&Y"}, {68, "&Z"}}, 1, 10, "0.0", 1);
    return top + height + 3;
}

// Unlike the centre and size fields, these start from the stored factors, so rebuilding the panel
// does not lose what was set.
void FactorGroup(int top) {
    const int h = CharHeight, u = CharWidth, height = 5 * h + 2 * (h / 2) + 20;
    Group(top, height, Line(34));
    int y = top + h + 3;
    const double factors[3] = {ScaleFactorX, ScaleFactorY, ScaleFactorZ};
    const FieldRow rows[3] = {{31, "X"}, {34, "Y"}, {37, "Z"}};
    for (int k = 0; k < 3; ++k) {
        Keep(ObjectSlots, rows[k].id,
             CreateSpinFieldAt(MainWindow, rows[k].id, 1, 5, ToolPanelButtonX, y, 16 * u, rows[k].caption,
                               TwoDecimals(factors[k]), 0.1));
        // y stays on the last field's row, and the two buttons below are placed from there.
        if (k < 2) y += h + 4;
    }
    const int buttonY = y + h + h / 2 + 4;
    Keep(ObjectSlots, 61,
         CreateButton(MainWindow, 61, ToolPanelButtonX, buttonY, 6 * u, h + 4, Line(35), 0, 0, "", ""));
    Keep(ObjectSlots, 63,
         CreateButton(MainWindow, 63, ToolPanelButtonX + 7 * u, buttonY, 9 * u, h + 4, Line(36), 0, 0, "", ""));
}

// The row is the lower edge of the mode frame, from the same sum that FrameControls uses for its
// height, so the two must change together. LayoutTextureScaleButtons reads both values without
// setting them, so this has to run before it.
void SetPanelTop() {
    ToolPanelRowY = ToolBarHeight[0] + CharHeight + CharHeight / 2 + 5;
    ToolPanelButtonX = CharWidth / 2 + CharWidth;
}

// Moves a control to x, keeping its size and row.
void PlaceAt(int slot, int x, int y) {
    if (slot <= 0) return;
    const std::size_t s = static_cast<std::size_t>(slot);
    // A control already in place is not repainted, which matters because UpdateScaleToolButtons
    // comes through here on each call.
    if (ControlLeft[s] == x && ControlTop[s] == y) return;
    const int w = ControlRight[s] - ControlLeft[s], h = ControlBottom[s] - ControlTop[s];
    // Invalidated before and after the move, so that both the place it leaves and the place it
    // takes are painted again.
    InvalidateControl(MainWindow, slot);
    SetControlRect(slot, x, y, x + w, y + h);
    InvalidateControl(MainWindow, slot);
}

// Rules 6 and 7: the lock a sphere, disc, bone or cylinder allows.
void ForceUniformLock() {
    // Sets the lock in force and the remembered choice of the axes in use, then presses the
    // matching button. The choice belonging to the other axes is not touched.
    AxisLockMode = 3;
    if (ObjectAxesMode == 1) {
        ScaleAxisChoice = 3;
        PressOption(43);
    } else {
        ScaleSavedWorldLock = 3;
        PressOption(54);
    }
}

// Applies to whole objects only, and does nothing without a current object or when lock 3 is
// already in force. A bone is forced to lock 3 in world axes but keeps its lock in object axes.
void KeepLockToShape(int c) {
    if (SelectionLevel != 0 || c == 0 || AxisLockMode == 3) return;
    const int kind = ObjectKind[c];
    const bool roundAllOver = kind == KindSphere || kind == KindDisc ||
                              (ObjectAxesMode == 0 && ObjectRecordTable[static_cast<std::size_t>(c)].BoneKind != 0);
    const bool cylinder = kind == KindClosedCylinder || kind == KindOpenCylinder || kind == KindTube;
    // A cylinder or tube may keep locks 1 and 5 in object axes. A tube there with AxisLockMode 1
    // stays as it is; with 0, or in world axes, it goes to 3.
    const bool cylinderLock = ObjectAxesMode == 1 && (AxisLockMode == 1 || AxisLockMode == 5);
    if (roundAllOver || (cylinder && !cylinderLock)) ForceUniformLock();
}

void RemoveEveryControl() {
    DestroyAll(ObjectSlots);
    DestroyAll(FrameSlots);
    ToolPanelFrame = ObjectsModeButton = TextureModeButton = 0;
    ChildrenGroup = KeysGroup = 0;
}

}  // namespace

void BuildScaleToolPanel(int create) {
    if (create == 1) {
        // Building starts by removing the frame and object controls, so a second call with 1 does
        // not leave doubles of them.
        RemoveEveryControl();
        SetPanelTop();
        FrameControls();
        if (TextureMode == 1)
            LayoutTextureScaleButtons(1);
        else
            LayoutScaleToolButtons(1);
    } else if (create == 0) {
        if (TextureMode == 1)
            LayoutTextureScaleButtons(0);
        else
            LayoutScaleToolButtons(0);
        DestroyAll(FrameSlots);
        ToolPanelFrame = ObjectsModeButton = TextureModeButton = 0;
    }
}

void LayoutScaleToolButtons(int create) {
    if (create == 0) {
        DestroyAll(ObjectSlots);
        ChildrenGroup = KeysGroup = 0;
        return;
    }
    if (create != 1) return;
    SetPanelTop();
    // Must precede the group builders, which take captions and tooltips from these lines. Each
    // builder then returns the top of the next, so a changed height moves everything below it.
    ReadLanguageSection(8, 1, 36);
    int top = CharHeight / 2 + ToolPanelRowY + 2;
    top = LevelGroup(top);
    top = ChildrenAndKeyGroups(top);
    top = CentreKindGroup(top);
    top = AxesGroup(top);
    top = CentreAndSizeGroups(top);
    FactorGroup(top);
}

// Can be called repeatedly: states are derived anew from the tool's globals, and most changes are
// made only where something differs. It also corrects settings that the present level or shape
// does not allow, so it may change ScaleWithoutChildren, ScaleOwnCenters and the axis lock.
void UpdateScaleToolButtons() {
    UpdateSelectionBox();
    const bool animating = CurrentFrame != 0;
    const bool objectLevel = SelectionLevel == 0;
    const bool objectAxes = ObjectAxesMode == 1;
    const int c = CurrentOfGroup();
    ShowControlIfChanged(TextureModeButton, !animating);
    if (ObjectsModeButton > 0)
        ControlTooltip[static_cast<std::size_t>(ObjectsModeButton)] =
            animating ? ObjectsModeTooltipAnimated : ObjectsModeTooltip;
    for (int id : {4, 8}) ShowControlIfChanged(Slot(id), !animating);
    for (int slot : {ChildrenGroup, Slot(25), Slot(26)}) ShowControlIfChanged(slot, !animating);
    if (!animating) {
        // Below object level the choice about children does not apply, so it is put back to 0 and
        // its button pressed before both are disabled.
        if (!objectLevel) {
            ScaleWithoutChildren = 0;
            PressOption(25);
        }
        EnableControlIfChanged(Slot(25), objectLevel);
        EnableControlIfChanged(Slot(26), objectLevel);
    }
    for (int slot : {KeysGroup, Slot(28), Slot(29)}) ShowControlIfChanged(slot, animating);
    const int slot12 = Slot(12);
    // Button 12's actual position is the reference. While animating, 13 takes that place and 12 is
    // hidden; otherwise 13 returns to the next column, 32 pixels on.
    const int x12 = slot12 > 0 ? ControlLeft[static_cast<std::size_t>(slot12)] : ToolPanelButtonX;
    PlaceAt(Slot(13), animating ? x12 : x12 + 32, AxesButtonY);
    ShowControlIfChanged(slot12, !animating);
    KeepLockToShape(c);
    ShowScaleLockButtons();
    ShowControlIfChanged(Slot(21), !objectAxes);
    ShowControlIfChanged(Slot(19), !objectAxes);
    ShowControlIfChanged(Slot(CentreKindIndicator), objectAxes);
    if (!objectAxes) {
        // Own centres need whole objects. At the other levels the setting falls back to 0 and
        // button 19 is disabled, while 21 stays usable.
        if (!objectLevel) {
            ScaleOwnCenters = 0;
            PressOption(21);
        }
        EnableControlIfChanged(Slot(19), objectLevel);
    }
    const bool selected = SelectionExists == 1;
    for (int id : {66, 67, 68}) EnableControlIfChanged(Slot(id), c != 0 && selected);
    // A common centre can be typed in world axes alone, and only while ScaleOwnCenters is 0. The
    // size fields above depend instead on a current object and a selection.
    const bool centres = !objectAxes && selected && ScaleOwnCenters == 0;
    for (int id : {18, 20, 22}) EnableControlIfChanged(Slot(id), centres);
    EnableControlIfChanged(Slot(63), selected);
}

void ShowScaleLockButtons() {
    const bool objectAxes = ObjectAxesMode == 1;
    // Returns when the right set is already showing. The flag is therefore part of the state:
    // whoever builds or hides these buttons must keep it in step.
    if (objectAxes == (ObjectLockButtonsShown != 0)) return;
    ObjectLockButtonsShown = objectAxes ? 255 : 0;
    for (int id : {50, 51, 52, 53, 54}) ShowControlIfChanged(Slot(id), !objectAxes);
    for (int id = 40; id <= 46; ++id) ShowControlIfChanged(Slot(id), objectAxes);
}
