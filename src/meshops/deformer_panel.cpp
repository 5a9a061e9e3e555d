// The deformer's panel: its builders and the rules by which its controls follow the deformer
// object and its record.
#include "meshops/deformer_panel.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "desk/main_window.h"
#include "meshops/deformer_tool.h"
#include "meshops/mesh_drag.h"
#include "meshops/mesh_edit_panel.h"
#include "meshops/mesh_edit_settings.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "tools/move_panel.h"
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
std::vector<int> PanelSlots, PageSlots;
// Where the page box stands (one pixel below the page tabs).
int PageBoxTop = 0;

// One image option button of a page: its command, its picture and the value it stands for.
struct ImageRow {
    int id;
    const char* picture;
    int value;
};
// Bits of BendMode that lie above the three direction bits. A BendMode of 18 is 16 + 2, which
// stands for button 8 here and direction button 13.
constexpr ImageRow EndButtons[] = {{7, "BEND1.BMP", 8}, {8, "BEND2.BMP", 16}, {9, "BEND3.BMP", 32}};
// These values are compared with the whole TwistMode, not tested as single bits; the curve buttons
// treat CurveMode the same way.
constexpr ImageRow TwistButtons[] = {{30, "BEND9.BMP", 1}, {31, "BEND10.BMP", 2}, {32, "BEND11.BMP", 4}};
constexpr ImageRow CurveButtons[] = {
    {25, "BEND4.BMP", 1}, {26, "BEND5.BMP", 2}, {27, "BEND6.BMP", 4}, {28, "BEND7.BMP", 8}, {29, "BEND8.BMP", 16}};
// The direction buttons and their bits (X, Y, Z).
constexpr ImageRow DirectionButtons[] = {{12, "X", 1}, {13, "Y", 2}, {14, "Z", 4}};

// Reads the language section loaded last, so the same number means different text in the panel
// (section 229) and in a page (section 230).
const std::string& Line(int k) { return LanguageLine[static_cast<std::size_t>(k)]; }

// Gives 0 for a number out of range or a control that is not built; callers that touch the slot
// directly test for that.
int Slot(int id) { return id > 0 && id < static_cast<int>(DeformerPanelSlot.size()) ? DeformerPanelSlot[id] : 0; }

// Records a slot for later removal. An id of 0 marks a control that is never looked up by command,
// and a slot of 0 or less is dropped.
void Keep(std::vector<int>& slots, int id, int slot) {
    if (slot <= 0) return;
    slots.push_back(slot);
    if (id > 0 && id < static_cast<int>(DeformerPanelSlot.size())) DeformerPanelSlot[id] = slot;
}

void DestroyAll(std::vector<int>& slots) {
    for (int slot : slots) {
        // Clears the lookup entries first, so no command number goes on naming a slot that is
        // gone.
        for (int& s : DeformerPanelSlot)
            if (s == slot) s = 0;
        DestroyControl(slot);
    }
    slots.clear();
}

bool HasObject() { return DeformerObject >= 1 && DeformerObject <= ObjectCount; }
// Does no range check of its own; call HasObject first.
const DeformerRecord& Record() { return DeformerRecordTable[static_cast<std::size_t>(DeformerObject)]; }

void Press(int id) {
    if (Slot(id) > 0) SetOptionButton(Slot(id), 1);
}

// The command of the first row whose value the record holds; 0 without an object or a match.
template <std::size_t N>
int FirstHeld(const ImageRow (&rows)[N], bool (*holds)(int value)) {
    if (!HasObject()) return 0;
    // Table order decides when several bits are set: a BendMode of 40 is 32 + 8, and the end
    // buttons give id 7 because 8 is tested first.
    for (const ImageRow& r : rows)
        if (holds(r.value)) return r.id;
    return 0;
}

template <std::size_t N>
void PressFirst(const ImageRow (&rows)[N], bool (*holds)(int value)) {
    if (const int id = FirstHeld(rows, holds); id != 0) Press(id);
}

void EnableAll(std::initializer_list<int> ids, bool on) {
    for (int id : ids) EnableControlIfChanged(Slot(id), on);
}

int ButtonX() { return CharWidth + CharWidth / 2; }
int TextButtonHeight() { return CharHeight + 4; }

int GroupBox(std::vector<int>& slots, int top, int height, const std::string& title, int style) {
    const int slot = CreateGroupBox(MainWindow, CharWidth / 2, top, 18 * CharWidth, height, title, 0, style);
    Keep(slots, 0, slot);
    return slot;
}

// ---- the panel ---------------------------------------------------------------------------

// The frame and the axis group; returns the top of the page tabs.
int FrameAndAxes() {
    const int c = CharWidth, h = CharHeight, e = h / 2, top = ToolBarHeight[0];
    ToolPanelFrame = CreateGroupBox(MainWindow, 0, top, 19 * c, h + e + 5, Line(1), 2, GroupBoxPanel);
    SetControlColors(ToolPanelFrame, PanelColor, static_cast<std::int32_t>(UiColor(UiRgb{255, 255, 255})), false);
    Keep(PanelSlots, 0, ToolPanelFrame);
    ToolPanelRowY = top + h + e + 5;
    const int groupTop = ToolPanelRowY + e + 2;
    GroupBox(PanelSlots, groupTop, 2 * h + e + 3, Line(2), GroupBoxFrame);
    // The three axis buttons share one group, which makes them a single choice.
    const int group = NextOptionGroup(MainWindow);
    const char* captions[3] = {"&X", "&Y", "&Z"};
    for (int k = 0; k < 3; ++k) {
        const bool on = HasObject() && Record().Axis == k;
        Keep(PanelSlots, 2 + k,
             CreateButton(MainWindow, 2 + k, c + c / 2 + 5 * c * k, groupTop + h, 0, h, captions[k],
                          ButtonOption | (on ? ButtonCreatedOn : 0), group, "", ""));
    }
    // With a CharHeight of 16 the tabs start 70 pixels below groupTop, 27 pixels under the end of
    // the 43 pixel high axis box.
    return groupTop + 3 * h + 2 * e + 6;
}

// The page tabs 15 (bend), 21 (twist) and 23 (curve); returns their bottom edge.
int PageTabs(int top) {
    const int c = CharWidth;
    struct Tab {
        int id, x, width, text, tip, page;
    };
    // Neighbouring tabs overlap by one pixel: with a CharWidth of 8 they cover 4 to 52, 51 to 100
    // and 99 to 147.
    const Tab tabs[] = {{15, c / 2, 6 * c, 3, 6, 0}, {21, 6 * c + c / 2 - 1, 6 * c + 1, 4, 7, 1},
                        {23, 12 * c + c / 2 - 1, 6 * c, 5, 8, 2}};
    const int group = NextOptionGroup(MainWindow);
    for (const Tab& t : tabs) {
        const int flags = ButtonOption | ButtonPageTab | (DeformDragKind == t.page ? ButtonCreatedOn : 0);
        const int slot =
            CreateButton(MainWindow, t.id, t.x, top, t.width, TextButtonHeight(), Line(t.text), flags, group, "", "");
        // The tooltip is stored by slot number, so it is set only when the button was created.
        if (slot > 0) ControlTooltip[static_cast<std::size_t>(slot)] = Line(t.tip);
        Keep(PanelSlots, t.id, slot);
    }
    return top + TextButtonHeight();
}

void SubdivideGroup(int top) {
    const int h = CharHeight;
    GroupBox(PanelSlots, top, 2 * h + h / 2 + 8, Line(9), GroupBoxFrame);
    Keep(PanelSlots, 34,
         CreateButton(MainWindow, 34, ButtonX(), top + h + 3, 16 * CharWidth, TextButtonHeight(), Line(10), 0, 0, "",
                      ""));
}

// ---- the pages ---------------------------------------------------------------------------

// Rows first..first + count - 1 side by side, the one the record holds on.
template <std::size_t N>
void ImageOptions(const ImageRow (&rows)[N], int first, int count, int y, int group, bool (*holds)(int value)) {
    // Is 0 when nothing matches, and since no row has that id, all buttons then start unpressed.
    const int held = FirstHeld(rows, holds);
    for (int k = 0; k < count; ++k) {
        const ImageRow& r = rows[first + k];
        const bool on = r.id == held;
        const std::string picture = r.picture;
        Keep(PageSlots, r.id,
             CreateButton(MainWindow, r.id, ButtonX() + 28 * k, y, 28, 28, "",
                          ButtonImage | ButtonOption | (on ? ButtonCreatedOn : 0), group, picture, "D" + picture));
    }
}

void SpinField(int id, int y, const std::string& caption, int digits, double step) {
    // The field starts with the text "0"; ShowDeformerValue has to run after the page is built to
    // put the record's value in.
    Keep(PageSlots, id, CreateSpinFieldAt(MainWindow, id, 1, digits, ButtonX(), y, 16 * CharWidth, caption, "0", step));
}

// These three tests read the record unchecked; FirstHeld calls them only after HasObject has
// passed.
bool BendBitSet(int bit) { return (Record().BendMode & bit) != 0; }
bool TwistHolds(int mode) { return Record().TwistMode == mode; }
bool CurveHolds(int mode) { return Record().CurveMode == mode; }

void BendPage(int y) {
    const int c = CharWidth, h = CharHeight, e = h / 2;
    ImageOptions(EndButtons, 0, 3, y, NextOptionGroup(MainWindow), BendBitSet);
    // Steps over the 28 pixel pictures and half a text line.
    y += e + 28;
    Keep(PageSlots, 0, CreateLabel(MainWindow, ButtonX(), y, Line(1)));
    y += h + 2;
    const int group = NextOptionGroup(MainWindow);
    const int first = FirstHeld(DirectionButtons, BendBitSet);
    for (int k = 0; k < 3; ++k) {
        const ImageRow& r = DirectionButtons[k];
        Keep(PageSlots, r.id,
             CreateButton(MainWindow, r.id, c + c / 2 + 5 * c * k, y - 3, 0, h, r.picture,
                          ButtonOption | (r.id == first ? ButtonCreatedOn : 0), group, "", ""));
    }
    y += h + e;
    SpinField(5, y, Line(2), 5, 0.01);
}

void TwistPage(int y) {
    ImageOptions(TwistButtons, 0, 3, y, NextOptionGroup(MainWindow), TwistHolds);
    SpinField(22, y + CharHeight / 2 + 28, Line(3), 6, 1);
}

void CurvePage(int y) {
    const int group = NextOptionGroup(MainWindow);
    ImageOptions(CurveButtons, 0, 3, y, group, CurveHolds);
    y += 30;
    // The last two modes stand on a second row but keep the same group, so only one of all five is
    // chosen.
    ImageOptions(CurveButtons, 3, 2, y, group, CurveHolds);
    SpinField(24, y + CharHeight / 2 + 28, Line(4), 5, 0.01);
}

}  // namespace

void BuildDeformerPanel(int build) {
    if (build == 1) {
        DestroyAll(PageSlots);
        DestroyAll(PanelSlots);
        // Must be read before the frame, tabs and subdivide group are made. The page is built last
        // because it loads section 230 over these lines.
        ReadLanguageSection(229, 1, 10);
        const int tabsBottom = PageTabs(FrameAndAxes());
        // Leaves room for the page box. With a CharHeight of 16 the box starts 1 pixel below the
        // tabs and is 124 high, so it ends at 125 and this group starts at 126.
        SubdivideGroup(tabsBottom + 4 * CharHeight + 3 * (CharHeight / 2) + 38);
        PageBoxTop = tabsBottom + 1;
        BuildDeformerPage(1);
    } else if (build == 0) {
        BuildDeformerPage(0);
        DestroyAll(PanelSlots);
        ToolPanelFrame = 0;
    }
}

void BuildDeformerPage(int build) {
    // Clears the old page in either case, so building twice leaves no doubled controls.
    DestroyAll(PageSlots);
    if (build != 1) return;
    const int h = CharHeight, e = h / 2;
    ReadLanguageSection(230, 1, 4);
    GroupBox(PageSlots, PageBoxTop, 4 * h + 3 * e + 36, "", GroupBoxPanel);
    const int y = PageBoxTop + h;
    if (DeformDragKind == 0) BendPage(y);
    if (DeformDragKind == 1) TwistPage(y);
    if (DeformDragKind == 2) CurvePage(y);
}

void UpdateDeformerButtons() {
    // Comes first, because everything below is enabled by the object chosen here.
    DeformerObject = PickDeformerObject();
    const bool on = DeformerObject != 0;
    EnableAll({2, 3, 4}, on);
    // Only the controls of the page on show exist, so the others are left out.
    if (DeformDragKind == 0) {
        EnableAll({7, 8, 9, 5}, on);
        // With an object the direction buttons are not simply all enabled: the one along its axis
        // stays off.
        if (on)
            EnableBendDirectionButtons();
        else
            EnableAll({12, 13, 14}, false);
    }
    if (DeformDragKind == 1) EnableAll({30, 31, 32, 22}, on);
    if (DeformDragKind == 2) EnableAll({25, 26, 27, 28, 29, 24}, on);
    // The test of on comes first and keeps the record table from being read for object 0.
    EnableControlIfChanged(Slot(34), on && ObjectRecordTable[static_cast<std::size_t>(DeformerObject)].HelperObject == 0);
}

void EnableBendDirectionButtons() {
    // Without an object the axis is -1, which matches no button, so all three are enabled.
    const int axis = HasObject() ? Record().Axis : -1;
    for (int k = 0; k < 3; ++k) EnableControlIfChanged(Slot(12 + k), k != axis);
}

void SetBendDirectionButtons() {
    if (HasObject()) PressFirst(DirectionButtons, BendBitSet);
}

void SetDeformerOptionButtons() {
    if (!HasObject()) return;
    const int axis = Record().Axis;
    // Axis numbers 0 and 1 press buttons 2 and 3; any other value presses button 4.
    Press(axis == 0 ? 2 : axis == 1 ? 3 : 4);
    if (DeformDragKind == 0) {
        PressFirst(EndButtons, BendBitSet);
        SetBendDirectionButtons();
    }
    if (DeformDragKind == 1) PressFirst(TwistButtons, TwistHolds);
    if (DeformDragKind == 2) PressFirst(CurveButtons, CurveHolds);
}

void ShowDeformerValue() {
    const int id = DeformDragKind == 0 ? 5 : DeformDragKind == 1 ? 22 : 24;
    double value = DeformDragKind == 2 ? 1 : 0;
    if (HasObject()) {
        const DeformerRecord& d = Record();
        value = DeformDragKind == 0 ? d.BendScale : DeformDragKind == 1 ? d.TwistAngle : d.CurveScale;
    }
    // Does nothing while the field is not built.
    if (Slot(id) > 0) SetFieldText(Slot(id), MeshFieldText(value, 2));
}
