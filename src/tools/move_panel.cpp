// The move and view tools' panel: builders, button rules and the texture-layer list.
#include "tools/move_panel.h"

#include <vector>

#include "animation/track_services.h"
#include "desk/main_window.h"
#include "desk/tool_bars.h"
#include "model/material_records.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "shading/render_bitmaps.h"
#include "tools/move_commands.h"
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
std::vector<int> FrameSlots, ObjectsSlots, TextureSlots, ViewSlots;
// Group boxes the rules show, hide and caption.
int ParentsGroup = 0, KeysGroup = 0, ReferenceGroup = 0, CentreGroup = 0, ReferencePicture = 0;

// Pixel sizes the layout is built from: character width and height, the panel width P and the left
// edge x0 of what stands inside a group box.
struct Measures {
    int u, h, P, x0;
};

// The halves are integer divisions. With CharWidth 9 and CharHeight 16, P is 171 and x0 is 9 + 4 =
// 13.
Measures Measure() {
    const int u = CharWidth, h = CharHeight;
    return {u, h, 19 * u, u + u / 2};
}

// The index counts within the section last read by ReadLanguageSection, so a builder reads its
// section first, and text needed later has to be copied. The index is not range-checked.
const std::string& Line(int k) { return LanguageLine[static_cast<std::size_t>(k)]; }

// Gives 0, meaning no control, for an id outside the table as well as for one that has no control
// at present.
int Slot(int id) { return id >= 0 && id < static_cast<int>(MovePanelSlot.size()) ? MovePanelSlot[id] : 0; }

// Records a new control for removal and, when it has an id, for lookup through Slot. Boxes, labels
// and pictures pass id 0. A control that could not be created (slot 0 or less) leaves no trace,
// and an id used on several faces, such as 27, points to the one built last.
void Keep(std::vector<int>& slots, int id, int slot) {
    if (slot <= 0) return;
    slots.push_back(slot);
    if (id > 0 && id < static_cast<int>(MovePanelSlot.size())) MovePanelSlot[id] = slot;
}

// The box runs from half a character to 18.5 characters of the 19-character panel, which leaves an
// equal margin on both sides.
int Group(std::vector<int>& slots, int top, int height, const std::string& title) {
    const Measures m = Measure();
    const int slot = CreateGroupBox(MainWindow, m.u / 2, top, m.P - m.u, height, title, 0, 2);
    Keep(slots, 0, slot);
    return slot;
}

// An image option button; the disabled picture carries the prefix.
void ImageOption(std::vector<int>& slots, int id, int x, int y, int w, int hgt, const std::string& picture,
                 const std::string& disabled, bool on, int group, const std::string& tooltip) {
    const int slot = CreateButton(MainWindow, id, x, y, w, hgt, "",
                                  ButtonImage | ButtonOption | (on ? ButtonCreatedOn : 0), group, picture, disabled);
    // The tooltip table is indexed by slot, so it is written only after the creation is known to
    // have succeeded.
    if (slot > 0) ControlTooltip[static_cast<std::size_t>(slot)] = tooltip;
    Keep(slots, id, slot);
}

// Sixteen characters wide from x0, so it ends one character short of the group box's right edge,
// matching the gap on its left.
void TextButton(std::vector<int>& slots, int id, int y, const std::string& text) {
    const Measures m = Measure();
    Keep(slots, id, CreateButton(MainWindow, id, m.x0, y, 16 * m.u, m.h + 4, text, 0, 0, "", ""));
}

// P less three characters is again 16, so fields line up with the text buttons.
void Field(std::vector<int>& slots, int id, int y, const char* caption, int tint) {
    const Measures m = Measure();
    Keep(slots, id,
         CreateSpinFieldAt(MainWindow, id, static_cast<std::uint32_t>(tint), 10, m.x0, y, m.P - 3 * m.u, caption, "0",
                           1.0));
}

// The three slots are also stored in MoveFieldX to MoveFieldZ, which hold slots and not ids, so
// each removal of a face must clear them through ForgetFields.
void CoordinateFields(std::vector<int>& slots, int y, int tint) {
    const int step = Measure().h + 4;
    Field(slots, 23, y, "&X", tint);
    Field(slots, 25, y + step, "&Y", tint);
    Field(slots, 31, y + 2 * step, "&Z", tint);
    MoveFieldX = static_cast<std::int16_t>(Slot(23));
    MoveFieldY = static_cast<std::int16_t>(Slot(25));
    MoveFieldZ = static_cast<std::int16_t>(Slot(31));
}

// A button that is missing or already on is left alone, so SetOptionButton runs only for a real
// change.
void SwitchOn(int id) {
    const int slot = Slot(id);
    if (slot > 0 && ControlValue[static_cast<std::size_t>(slot)] == 0) SetOptionButton(slot, 1);
}

// Lookup entries are found by slot rather than by id. If another face has since registered the
// same id, its entry holds a different slot and survives.
void DestroyAll(std::vector<int>& slots) {
    for (int slot : slots) {
        // The entry is zeroed before the control goes, so Slot cannot return a slot that is
        // already destroyed.
        for (int& s : MovePanelSlot)
            if (s == slot) s = 0;
        DestroyControl(slot);
    }
    slots.clear();
}

// The drop-down lists are windows of their own and not in the slot vectors, so they need this
// separate removal. Zeroing the handle makes a second call harmless.
void DestroyList(plat::WindowId& list) {
    if (list) plat::DestroyWindow(list);
    list = 0;
}

void ForgetFields() { MoveFieldX = MoveFieldY = MoveFieldZ = 0; }

// Object numbers start at 1, so 0 can stand for no current object, and it is also the answer while
// the table is empty.
int CurrentObjectOfGroup() { return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }

// The current object has a texture the tools can edit.
bool TextureEditable(int n) {
    // The range test comes first because the number indexes the tables below. The object must also
    // be selected in the current group, of a kind below KindLight, and not a fire.
    if (n <= 0 || n > ObjectCount) return false;
    if (ObjectSelected(ObjectGroup, n) != 1 || ObjectKind[n] >= KindLight) return false;
    return ObjectRecordTable[static_cast<std::size_t>(n)].IsFire == 0;
}

// The three world lock buttons and, in their place, the six object lock buttons.
void LockButtons(std::vector<int>& slots, int y, int worldOn, int objectOn, int firstTip, int objectTip) {
    // Both sets are created on the same spot, so one of them has to be hidden afterwards.
    // HideLockButtons does that at build time and UpdateMoveToolButtons swaps them later.
    const Measures m = Measure();
    const int world = NextOptionGroup(MainWindow);
    for (int k = 0; k < 3; ++k) {
        const std::string pic = "MOVE" + std::to_string(k + 1) + ".BMP";
        ImageOption(slots, 50 + k, m.x0 + 32 * k, y, 28, 28, pic, "D" + pic, worldOn == k, world, Line(firstTip + k));
    }
    // A second option group keeps a choice among the object locks from switching off the chosen
    // world lock.
    const int object = NextOptionGroup(MainWindow);
    // The ids skip 43, which belongs to the reference point buttons, so a lock number cannot be
    // turned into an id by adding 40.
    static constexpr int ids[6] = {40, 41, 42, 44, 45, 46};
    for (int k = 0; k < 6; ++k) {
        const std::string pic = "as" + std::to_string(k + 1) + ".BMP";
        // Two rows of three. For k = 4 the id is 45, the column 1 and the row 1, which puts the
        // button at x0 + 32 and y + 17.
        ImageOption(slots, ids[k], m.x0 + 32 * (k % 3), y + (k < 3 ? 0 : 17), 28, 17, pic, "d" + pic, objectOn == k,
                    object, Line(objectTip + k));
    }
}

// Hides the set not in use and shows nothing, so it suits a face just built, where both sets
// exist. ObjectLockButtonsShown must be set to agree by the caller.
void HideLockButtons(bool objectAxes) {
    for (int id : {50, 51, 52}) {
        if (objectAxes) ShowControlIfChanged(Slot(id), false);
    }
    for (int id : {40, 41, 42, 44, 45, 46})
        if (!objectAxes) ShowControlIfChanged(Slot(id), false);
}

// Button 20 stands for ObjectAxesMode 0 and button 21 for mode 1. They form a group of their own,
// apart from the lock buttons.
void AxesButtons(std::vector<int>& slots, int y, int tip20, int tip21) {
    const Measures m = Measure();
    const int group = NextOptionGroup(MainWindow);
    ImageOption(slots, 20, m.x0, y, 28, 28, "waxis.bmp", "dwaxis.bmp", ObjectAxesMode == 0, group, Line(tip20));
    ImageOption(slots, 21, m.x0 + 32, y, 28, 28, "obaxis.bmp", "dobaxis.bmp", ObjectAxesMode == 1, group, Line(tip21));
}

// Builds the panel's header: the title frame and the two page tabs that switch between the objects
// and texture faces. It leaves language section 3 loaded, so the face built next reads its own
// section.
void FrameControls() {
    const Measures m = Measure();
    const int TBH = ToolBarHeight[0];
    ReadLanguageSection(3, 1, 6);
    ToolPanelFrame = CreateGroupBox(MainWindow, 0, TBH, m.P, m.h + m.h / 2 + 5, Line(1), 2, 1);
    SetControlColors(ToolPanelFrame, PanelColor, static_cast<std::int32_t>(UiColor(UiRgb{255, 255, 255})), false);
    Keep(FrameSlots, 0, ToolPanelFrame);
    // Copied now because the face's own section replaces these lines, while UpdateMoveToolButtons
    // needs both texts whenever the frame changes between zero and another.
    ObjectsModeTooltip = Line(4);
    ObjectsModeTooltipAnimated = Line(6);
    const int group = NextOptionGroup(MainWindow);
    const int flags = ButtonOption | ButtonPageTab;
    const int y = TBH + m.h / 2;
    ObjectsModeButton = CreateButton(MainWindow, 1, 0, y, 6 * m.u, m.h + 4, Line(2),
                                     flags | (TextureMode == 0 ? ButtonCreatedOn : 0), group, "", "");
    // Starting one pixel before the first tab's end makes the two borders overlap instead of
    // standing side by side.
    TextureModeButton = CreateButton(MainWindow, 2, 6 * m.u - 1, y, 6 * m.u, m.h + 4, Line(3),
                                     flags | (TextureMode == 1 ? ButtonCreatedOn : 0), group, "", "");
    Keep(FrameSlots, 1, ObjectsModeButton);
    Keep(FrameSlots, 2, TextureModeButton);
    if (ObjectsModeButton > 0)
        ControlTooltip[static_cast<std::size_t>(ObjectsModeButton)] = CurrentFrame != 0 ? Line(6) : Line(4);
    if (TextureModeButton > 0) ControlTooltip[static_cast<std::size_t>(TextureModeButton)] = Line(5);
    // The texture face is offered at frame 0 only; UpdateMoveToolButtons applies the same rule
    // later.
    if (CurrentFrame != 0) ShowControlIfChanged(TextureModeButton, false);
}

// The offset equals the height of the title frame, so the first row starts just below it. With
// CharHeight 16 that is 16 + 8 + 5 = 29 pixels under the tool bar.
void SetPanelTop() {
    const Measures m = Measure();
    ToolPanelRowY = ToolBarHeight[0] + m.h + m.h / 2 + 5;
}

// Depends on ToolPanelRowY, so SetPanelTop must have run first.
int FirstGroupTop() { return Measure().h / 2 + ToolPanelRowY + 2; }

// The six buttons share one option group although they set three variables: SelectionLevel,
// ObjectAxisEdit and KinematicsMode.
void ObjectsLevelGroup(int top) {
    const Measures m = Measure();
    Group(ObjectsSlots, top, m.h + m.h / 2 + 60, Line(1));
    const int row = top + m.h + 3;
    const int group = NextOptionGroup(MainWindow);
    struct B {
        int id, dx, dy;
        const char* pic;
        const char* off;
        bool on;
        int tip;
    };
    // Plain object mode is what remains when neither axis editing, kinematics nor a point or facet
    // level is on.
    const bool objects = ObjectAxisEdit == 0 && KinematicsMode == 0 && SelectionLevel == 0;
    const B rows[] = {
        {7, 0, 0, "SelOb.bmp", "DSelOb.bmp", objects, 2},
        {4, 32, 0, "SelFac.bmp", "DSelFac.bmp", SelectionLevel == 2, 3},
        {8, 64, 0, "SelPnt.bmp", "DSelPnt.bmp", SelectionLevel == 1, 4},
        {18, 96, 0, "obaxis.bmp", "dobaxis.bmp", ObjectAxisEdit == 1 && KinematicsMode == 0 && SelectionLevel == 0, 5},
        {13, 0, 30, "fk.bmp", "dfk.bmp", KinematicsMode == 1, 6},
        {14, 32, 30, "ik.bmp", "dik.bmp", KinematicsMode == 2, 7},
    };
    for (const B& b : rows)
        ImageOption(ObjectsSlots, b.id, m.x0 + b.dx, row + b.dy, 28, 28, b.pic, b.off, b.on, group, Line(b.tip));
    // Facets, points and object axes can be picked at frame 0 only, so their buttons are hidden at
    // any other frame.
    if (CurrentFrame != 0)
        for (int id : {4, 8, 18}) ShowControlIfChanged(Slot(id), false);
}

// Groups B (parents, at frame 0) and C (keys, while animating) share one place.
int ParentsAndKeysGroups(int top) {
    // Both groups are created whatever the frame, so a frame change needs no rebuild.
    // UpdateMoveToolButtons settles which one shows: parents at frame 0, keys otherwise.
    const Measures m = Measure();
    const int height = m.h + m.h / 2 + 30;
    const int row = top + m.h + 3;
    ParentsGroup = Group(ObjectsSlots, top, height, Line(8));
    int group = NextOptionGroup(MainWindow);
    ImageOption(ObjectsSlots, 54, m.x0, row, 28, 28, "parchild.bmp", "dparchild.bmp", MoveParentsAlone == 0, group,
                Line(9));
    ImageOption(ObjectsSlots, 55, m.x0 + 32, row, 28, 28, "parnochild.bmp", "dparnochild.bmp", MoveParentsAlone == 1,
                group, Line(10));
    KeysGroup = Group(ObjectsSlots, top, height, Line(11));
    group = NextOptionGroup(MainWindow);
    ImageOption(ObjectsSlots, 57, m.x0, row, 28, 28, "moveabs.bmp", "dmoveabs.bmp", MoveRelativeOn == 0, group,
                Line(12));
    ImageOption(ObjectsSlots, 58, m.x0 + 32, row, 28, 28, "moverel.bmp", "dmoverel.bmp", MoveRelativeOn == 1, group,
                Line(13));
    if (CurrentFrame != 0)
        for (int slot : {ParentsGroup, Slot(54), Slot(55), KeysGroup, Slot(57), Slot(58)}) ShowControlIfChanged(slot, false);
    // The group functions return their bottom edge, and the caller adds the 3 pixel gap before the
    // next group.
    return top + height;
}

// Shared by the objects and texture faces, which differ in text, height and saved locks. The
// tooltip of button 21 must be the line after that of button 20.
int AxesGroup(std::vector<int>& slots, int top, int height, const std::string& title, int tip20, int labelLine,
              int worldOn, int objectOn, int worldTip, int objectTip) {
    const Measures m = Measure();
    Group(slots, top, height, title);
    const int row = top + m.h + 3;
    AxesButtons(slots, row, tip20, tip20 + 1);
    const int labelY = row + 28 + m.h / 2;
    Keep(slots, 0, CreateLabel(MainWindow, m.x0, labelY, Line(labelLine)));
    LockButtons(slots, labelY + m.h, worldOn, objectOn, worldTip, objectTip);
    return top + height;
}

// Small buttons laid over the box picture, one for each corner and one in the middle. Ids 32 to 39
// stand for BoxReferencePoint 0 to 7 and id 43 for 8, so id 35 gives 3.
void ReferenceButtons(int x, int y) {
    struct R {
        int id, dx, dy;
    };
    static constexpr R rows[] = {{32, -2, 12}, {33, 29, 12}, {34, -2, 44}, {35, 29, 44}, {36, 12, -2},
                                 {37, 43, -2}, {38, 12, 30}, {39, 43, 30}, {43, 21, 22}};
    const int group = NextOptionGroup(MainWindow);
    for (int k = 0; k < 9; ++k) {
        const int value = rows[k].id == 43 ? 8 : rows[k].id - 32;
        ImageOption(ObjectsSlots, rows[k].id, x + rows[k].dx, y + rows[k].dy, 9, 9, "boxkoordbutt.bmp",
                    "dboxkoordbutt.bmp", BoxReferencePoint == value, group, "");
    }
}

int ReferenceGroupAt(int top) {
    const Measures m = Measure();
    // Title row, picture, half a line, three field rows and half a line of margin. With CharHeight
    // 16 this is 16 + 8 + 54 + 60 + 8 = 146, where 54 is the 3 pixels above the picture plus its
    // 51.
    const int height = m.h + m.h / 2 + 54 + 3 * (m.h + 4) + m.h / 2;
    ReferenceGroup = Group(ObjectsSlots, top, height, Line(ObjectAxisEdit == 1 ? 28 : 27));
    const int yE = top + m.h + 3;
    ReferencePicture = CreatePicture(MainWindow, m.x0, yE, 51, 52, "boxkoord.bmp", "dboxkoord.bmp");
    Keep(ObjectsSlots, 0, ReferencePicture);
    ReferenceButtons(m.x0, yE);
    CoordinateFields(ObjectsSlots, yE + 51 + m.h / 2, 1);
    // Axis editing does not use a reference point of the box, so the nine buttons are greyed;
    // ShowAxisEditCaptions keeps this up when the mode changes without a rebuild.
    if (ObjectAxisEdit == 1)
        for (int id : {32, 33, 34, 35, 36, 37, 38, 39, 43}) EnableControlIfChanged(Slot(id), false);
    return top + height;
}

// Both the objects and the texture face store their box in CentreGroup, so code that uses it has
// to check TextureMode to know whose it is.
int CentreGroupAt(std::vector<int>& slots, int top, int height, const std::string& title, const std::string& text) {
    const Measures m = Measure();
    const int group = Group(slots, top, height, title);
    TextButton(slots, 27, top + m.h + 3, text);
    CentreGroup = group;
    return top + height;
}

void DropGroupAt(int top) {
    const Measures m = Measure();
    Group(ObjectsSlots, top, 3 * (m.h + m.h / 2) + 7, Line(32));
    const int row = top + m.h + 3;
    DropSelectionCombo = CreateDropDownList(MainWindow, m.x0, row, m.P - 3 * m.u, "DropSelectionCombo", 2);
    plat::ListAddItem(DropSelectionCombo, Line(33));
    plat::ListAddItem(DropSelectionCombo, Line(34));
    // The stored choice is set before the handler is bound, so restoring it here cannot run
    // DropSelectionCombo_Click.
    plat::SetListIndex(DropSelectionCombo, DropSelectionIndex);
    plat::Bind(DropSelectionCombo, plat::EventKind::Click, [](plat::Event&) { DropSelectionCombo_Click(); });
    TextButton(ObjectsSlots, 16, row + m.h / 2 + m.h + m.h / 2, Line(35));
}

// A panel left standing (a loop left without its tool's end) goes before a new one is built.
void RemoveEveryFace() {
    // Works whichever faces exist, since an empty vector or a zero list handle is simply passed
    // over.
    for (std::vector<int>* slots : {&ObjectsSlots, &TextureSlots, &ViewSlots, &FrameSlots}) DestroyAll(*slots);
    DestroyList(DropSelectionCombo);
    DestroyList(d2h10Combo);
    ToolPanelFrame = ObjectsModeButton = TextureModeButton = 0;
    ParentsGroup = KeysGroup = ReferenceGroup = CentreGroup = ReferencePicture = 0;
    ForgetFields();
}

}  // namespace

// Takes 1 to build and 0 to remove; other values do nothing. Removal picks the face by
// TextureMode, so that variable must still have the value the face was built with.
void BuildMoveToolPanel(int create) {
    if (create == 1) {
        RemoveEveryFace();
        SetPanelTop();
        FrameControls();
        if (TextureMode == 0)
            BuildMoveToolControls(1);
        else
            BuildTextureLayerControls(1);
    } else if (create == 0) {
        if (TextureMode == 0)
            BuildMoveToolControls(0);
        else
            BuildTextureLayerControls(0);
        DestroyAll(FrameSlots);
        ToolPanelFrame = ObjectsModeButton = TextureModeButton = 0;
    }
}

// Builds or removes the objects face without touching the header, so the tabs stay when the face
// changes. Groups are stacked from the top, each placed from the bottom edge of the one before.
void BuildMoveToolControls(int create) {
    if (create == 0) {
        DestroyAll(ObjectsSlots);
        DestroyList(DropSelectionCombo);
        // ShowAxisEditCaptions takes a value above zero as a box that exists, so these must not
        // outlive their controls.
        ParentsGroup = KeysGroup = ReferenceGroup = CentreGroup = ReferencePicture = 0;
        ForgetFields();
        return;
    }
    if (create != 1) return;
    SetPanelTop();
    const Measures m = Measure();
    ReadLanguageSection(4, 1, 35);
    int top = FirstGroupTop();
    ObjectsLevelGroup(top);
    // Repeats the height used in ObjectsLevelGroup plus the gap; a change to one needs the other.
    // With CharHeight 16 the next group starts 87 pixels lower.
    top += m.h + m.h / 2 + 60 + 3;
    top = ParentsAndKeysGroups(top) + 3;
    top = AxesGroup(ObjectsSlots, top, 2 * (m.h + m.h / 2) + 64, Line(14), 15, 17, MoveSavedWorldLock,
                    MoveSavedObjectLock, 18, 21) +
          3;
    HideLockButtons(ObjectAxesMode == 1);
    // The flag must match the buttons left showing, because UpdateMoveToolButtons swaps the two
    // lock sets only when it disagrees with ObjectAxesMode.
    if (ObjectAxesMode != 1) ObjectLockButtonsShown = 0;
    top = ReferenceGroupAt(top) + 3;
    top = CentreGroupAt(ObjectsSlots, top, m.h / 2 + 2 * m.h + 7, Line(ObjectAxisEdit == 1 ? 30 : 29), Line(31)) + 3;
    DropGroupAt(top);
    if (ObjectAxesMode == 1) ObjectLockButtonsShown = 255;
}

// The texture-layer counterpart of BuildMoveToolControls. The list is created empty;
// FillTextureLayerCombo supplies its entries.
void BuildTextureLayerControls(int create) {
    if (create == 0) {
        DestroyAll(TextureSlots);
        DestroyList(d2h10Combo);
        CentreGroup = 0;
        ForgetFields();
        return;
    }
    if (create != 1) return;
    SetPanelTop();
    const Measures m = Measure();
    ReadLanguageSection(5, 1, 18);
    int top = FirstGroupTop();
    // Twice h / 2 is not the same as h when the height is odd: 15 gives 14 + 30 + 3 = 47.
    const int h1 = 2 * (m.h / 2) + 2 * m.h + 3;
    Group(TextureSlots, top, h1, Line(1));
    d2h10Combo = CreateDropDownList(MainWindow, m.x0, top + m.h + 3, 15 * m.u, "d2h10Combo", 8);
    plat::Bind(d2h10Combo, plat::EventKind::Click, [](plat::Event&) { d2h10Combo_Click(); });
    // Kept as a copy because FillTextureLayerCombo may run after another language section has been
    // loaded.
    TextureLayerFirstEntry = Line(2);
    top += h1 + 3;
    const int c = CurrentObjectOfGroup();
    // A layer's object axes need a current object, so without one the face starts with the world
    // locks even if ObjectAxesMode is 1.
    const bool objectLocks = ObjectAxesMode == 1 && c != 0;
    top = AxesGroup(TextureSlots, top, 2 * (m.h / 2) + 2 * m.h + 65, Line(3), 4, 6, MoveTextureSavedWorldLock,
                    MoveTextureSavedObjectLock, 7, 10) +
          3;
    HideLockButtons(objectLocks);
    ObjectLockButtonsShown = objectLocks ? 255 : 0;
    const int h3 = m.h + 3 + 3 * (m.h + 4) + m.h / 2;
    Group(TextureSlots, top, h3, Line(16));
    CoordinateFields(TextureSlots, top + m.h + 3, 0);
    top += h3 + 3;
    CentreGroupAt(TextureSlots, top, m.h / 2 + 2 * m.h + 8, Line(17), Line(18));
}

// The view tool has no tabs, so its title frame is kept in ViewSlots and goes with the rest. It
// reuses ids 23, 25, 31, 27 and 50 to 52, which is why every other face is removed before it is
// built.
void BuildViewToolPanel(int create) {
    if (create == 0) {
        DestroyAll(ViewSlots);
        ToolPanelFrame = 0;
        ForgetFields();
        return;
    }
    if (create != 1) return;
    RemoveEveryFace();
    SetPanelTop();
    const Measures m = Measure();
    ReadLanguageSection(6, 1, 8);
    ToolPanelFrame = CreateGroupBox(MainWindow, 0, ToolBarHeight[0], m.P, m.h + m.h / 2 + 5, Line(1), 1, 1);
    SetControlColors(ToolPanelFrame, PanelColor, static_cast<std::int32_t>(UiColor(UiRgb{255, 255, 255})), false);
    Keep(ViewSlots, 0, ToolPanelFrame);
    const int top = FirstGroupTop();
    // Covers the title row, three fields, the label and the lock buttons with some margin. With
    // CharHeight 16 it is 141, and the buttons end 131 below the top.
    const int h1 = m.h / 2 + m.h + 3 + 3 * (m.h + 4) + m.h / 2 + m.h + 30;
    Group(ViewSlots, top, h1, Line(2));
    const int row = top + m.h + 3;
    CoordinateFields(ViewSlots, row, 0);
    const int labelY = row + 2 * (m.h + 4) + m.h + 4 + m.h / 2;
    Keep(ViewSlots, 0, CreateLabel(MainWindow, m.x0, labelY, Line(3)));
    const int group = NextOptionGroup(MainWindow);
    for (int k = 0; k < 3; ++k) {
        const std::string pic = "MOVE" + std::to_string(k + 1) + ".BMP";
        ImageOption(ViewSlots, 50 + k, m.x0 + 32 * k, labelY + m.h, 28, 28, pic, "D" + pic, AxisLockMode == k, group,
                    Line(4 + k));
    }
    const int top2 = top + h1 + 3;
    Group(ViewSlots, top2, m.h / 2 + 2 * m.h + 7, Line(7));
    TextButton(ViewSlots, 27, top2 + m.h + 3, Line(8));
}

// Switches captions and reference buttons in place when axis editing starts or ends. It loads
// section 4 again, since another may be loaded, and so replaces whatever lines were there.
void ShowAxisEditCaptions(bool axisEdit) {
    ReadLanguageSection(4, 1, 35);
    if (ReferenceGroup > 0) {
        SetControlCaption(ReferenceGroup, Line(axisEdit ? 28 : 27));
        InvalidateControl(MainWindow, ReferenceGroup);
    }
    // On the texture face CentreGroup is that face's own box, whose caption does not depend on
    // axis editing.
    if (CentreGroup > 0 && TextureMode == 0) {
        SetControlCaption(CentreGroup, Line(axisEdit ? 30 : 29));
        InvalidateControl(MainWindow, CentreGroup);
    }
    for (int id : {32, 33, 34, 35, 36, 37, 38, 39, 43}) EnableControlIfChanged(Slot(id), !axisEdit);
}

// Brings visibility and enabling into line with the tool state, and in two cases corrects the
// state itself: MoveParentsAlone and ObjectAxesMode fall back to 0 where they cannot apply. It
// works on the existing controls and rebuilds nothing.
void UpdateMoveToolButtons() {
    const int c = CurrentObjectOfGroup();
    if (MoveToolKind == 1) {
        EnableControlIfChanged(Slot(27), SelectionExists == 1);
        return;
    }
    if (TextureMode == 0) {
        const bool animating = CurrentFrame != 0;
        ShowControlIfChanged(TextureModeButton, !animating);
        if (ObjectsModeButton > 0)
            ControlTooltip[static_cast<std::size_t>(ObjectsModeButton)] =
                animating ? ObjectsModeTooltipAnimated : ObjectsModeTooltip;
        for (int id : {4, 8, 18}) ShowControlIfChanged(Slot(id), !animating);
        for (int slot : {ParentsGroup, Slot(54), Slot(55)}) ShowControlIfChanged(slot, !animating);
        for (int slot : {KeysGroup, Slot(57), Slot(58)}) ShowControlIfChanged(slot, animating);
        if (!animating) {
            // Moving parents alone makes sense for plain object moves only. In the other modes the
            // setting is put back to 0, with button 54 on to show it, before both buttons are
            // greyed.
            if (KinematicsMode != 0 || SelectionLevel != 0 || ObjectAxisEdit == 1) {
                if (MoveParentsAlone != 0) {
                    MoveParentsAlone = 0;
                    SwitchOn(54);
                }
                EnableControlIfChanged(Slot(54), false);
                EnableControlIfChanged(Slot(55), false);
            } else {
                EnableControlIfChanged(Slot(54), true);
                EnableControlIfChanged(Slot(55), true);
            }
        }
    }
    const bool somethingPicked = PointSelectionActive != 0 || SelectionExists != 0;
    // Object axes need a current object. Without one the mode returns to world axes during
    // kinematics, or once something is picked outside axis editing; the texture face is exempt.
    if (ObjectAxesMode == 1 && c == 0 &&
        ((KinematicsMode != 0 && TextureMode == 0) || (TextureMode == 0 && somethingPicked && ObjectAxisEdit != 1))) {
        ObjectAxesMode = 0;
        MoveSavedAxesMode = 0;
        RestoreToolState();
        SwitchOn(20);
    }
    // Kinematics disables button 21 even with a current object. Otherwise, with c at 0 and
    // something picked on the objects face, it is disabled when ObjectAxisEdit is 0 and enabled
    // when it is 1.
    const bool disable21 =
        KinematicsMode != 0 || (c == 0 && somethingPicked && TextureMode != 1 && ObjectAxisEdit != 1);
    EnableControlIfChanged(Slot(21), !disable21);
    // The flag remembers which set is showing, so the nine buttons are touched only when the axes
    // mode has really changed.
    if (ObjectAxesMode == 1 && !ObjectLockButtonsShown) {
        ObjectLockButtonsShown = 255;
        for (int id : {50, 51, 52}) ShowControlIfChanged(Slot(id), false);
        for (int id : {40, 41, 42, 44, 45, 46}) ShowControlIfChanged(Slot(id), true);
    } else if (ObjectAxesMode == 0 && ObjectLockButtonsShown) {
        ObjectLockButtonsShown = 0;
        for (int id : {40, 41, 42, 44, 45, 46}) ShowControlIfChanged(Slot(id), false);
        for (int id : {50, 51, 52}) ShowControlIfChanged(Slot(id), true);
    }
    // On this face SelectionExists tells whether the current object's texture can be edited, as
    // set by PrepareTextureLayerEdit.
    if (TextureMode == 1) {
        for (int id : {23, 25, 31, 27}) EnableControlIfChanged(Slot(id), SelectionExists != 0);
    } else {
        // While axes are edited the fields act on the current object's axes, so a selection
        // without a current object is not enough.
        const bool fields = SelectionExists == 1 && (ObjectAxisEdit != 1 || c != 0);
        for (int id : {23, 25, 31, 27}) EnableControlIfChanged(Slot(id), fields);
        EnableControlIfChanged(Slot(16), fields && ObjectAxisEdit == 0);
    }
}

// Position 0 holds the fixed first entry, so layer k stands at position k + 1 and
// TextureLayerIndex counts from 1 for real layers.
void FillTextureLayerCombo(plat::WindowId list) {
    if (!list) return;
    plat::ListClear(list);
    plat::ListAddItem(list, TextureLayerFirstEntry);
    const int n = CurrentObjectOfGroup();
    if (!TextureEditable(n)) {
        // With no editable texture the index is reset too, so a layer number of the previous
        // object cannot be carried over.
        TextureLayerIndex = 0;
        plat::SetListIndex(list, 0);
        plat::EnableWindow(list, false);
        return;
    }
    plat::EnableWindow(list, true);
    const int count = SurfaceRecordTable[static_cast<std::size_t>(n)].BitmapLayerCount;
    for (int k = 0; k < count; ++k) plat::ListAddItem(list, BitmapLayerFile(k, n));
    // The last object may have had more layers. With 2 layers here, an index of 3 becomes 2, the
    // last one.
    if (TextureLayerIndex > count) TextureLayerIndex = static_cast<std::int16_t>(count);
    plat::SetListIndex(list, TextureLayerIndex);
}

// Sets SelectionExists for the texture face and, when readSize is not 0, the picture size of the
// current layer. If the texture is not editable, or no size is asked for, the stored size stays as
// it was.
void PrepareTextureLayerEdit(int readSize) {
    SelectionExists = 0;
    const int n = CurrentObjectOfGroup();
    if (!TextureEditable(n)) return;
    SelectionExists = 1;
    if (!readSize) return;
    // The size used when the first entry is chosen, which has no picture to measure.
    ImageDimsWidth = ImageDimsHeight = 100;
    if (TextureLayerIndex > 0) {
        // From list position to layer number: position 3 is layer 2.
        BitmapLayerIndex = static_cast<std::int16_t>(TextureLayerIndex - 1);
        // Cleared first, so that the test after the load reports this load and not an earlier
        // failure.
        BitmapLoadError[0] = 0;
        LoadImageSizeOnly = 255;
        LoadBitmapLayerImage(static_cast<std::int16_t>(n));
        // The flag is global, so it must be cleared here or later loads would stop at the size as
        // well.
        LoadImageSizeOnly = 0;
        // A failed load may have changed the dimensions, so both go back to 100.
        if (BitmapLoadError[0] != 0) ImageDimsWidth = ImageDimsHeight = 100;
    }
    TextureLayerPictureWidth = ImageDimsWidth;
    TextureLayerPictureHeight = ImageDimsHeight;
}
