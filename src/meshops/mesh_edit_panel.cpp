// The mesh editor's panel: its builders and the rules by which its controls follow the state.
#include "meshops/mesh_edit_panel.h"

#include <cstdio>
#include <vector>

#include "animation/track_services.h"
#include "desk/main_window.h"
#include "meshops/bones_tool_state.h"
#include "meshops/mesh_edit_settings.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "tools/move_panel.h"
#include "tools/selection_box.h"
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
std::vector<int> PanelSlots, PageSlots;
// Where the page box stands, and the dim label of the magnet page that follows the selection.
int PageBoxTop = 0;
int MagnetLabel = 0;

// Indexes the language section read last, so the same number means different texts: Line(1) is a
// panel text after section 20 is read and a page text after section 21.
const std::string& Line(int k) { return LanguageLine[static_cast<std::size_t>(k)]; }

// Gives 0 for an id out of range or a control that is not built at the moment.
int Slot(int id) { return id >= 0 && id < static_cast<int>(MeshEditPanelSlot.size()) ? MeshEditPanelSlot[id] : 0; }

// Records a created control for removal and, when it has an id, for lookup by Slot. Id 0 is for
// boxes and labels that are removed with the rest but not looked up; a slot of 0 or less is
// dropped.
void Keep(std::vector<int>& slots, int id, int slot) {
    if (slot <= 0) return;
    slots.push_back(slot);
    if (id > 0 && id < static_cast<int>(MeshEditPanelSlot.size())) MeshEditPanelSlot[id] = slot;
}

void DestroyAll(std::vector<int>& slots) {
    for (int slot : slots) {
        // The id entries are cleared too, so that Slot does not return a control that is gone.
        for (int& s : MeshEditPanelSlot)
            if (s == slot) s = 0;
        DestroyControl(slot);
    }
    slots.clear();
}

int CurrentOfGroup() { return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }

// Expects a group from 1 to 8, one bit of the byte for each: group 1 gives 1, group 3 gives 4 and
// group 8 gives 128.
std::uint8_t GroupBit() { return static_cast<std::uint8_t>(1u << (ObjectGroup - 1)); }

bool PlainMesh(int n) {
    const ObjectRecord& r = ObjectRecordTable[static_cast<std::size_t>(n)];
    return ObjectKind[n] == KindMesh && r.BoneKind == 0 && r.HelperObject == 0;
}

// These measures fit together: with CharWidth 8 a row starts at 12 and is 128 wide, ending at 140.
// Two half buttons of 60, the second 68 further right, end at 140 as well.
int ButtonX() { return CharWidth + CharWidth / 2; }
int FullWidth() { return 16 * CharWidth; }
int HalfWidth() { return CharWidth * 15 / 2; }
int TextButtonHeight() { return CharHeight + 4; }

// ---- the panel ---------------------------------------------------------------------------

int GroupBox(std::vector<int>& slots, int top, int height, const std::string& title, int style) {
    const int slot = CreateGroupBox(MainWindow, CharWidth / 2, top, 18 * CharWidth, height, title, 0, style);
    Keep(slots, 0, slot);
    return slot;
}

// The second picture name is the first with a D in front, so SelOb.bmp needs DSelOb.bmp beside it.
// Buttons created with the same group number form one set of options.
void ImageOption(std::vector<int>& slots, int id, int x, int y, const std::string& picture, bool on, int group,
                 const std::string& tip) {
    const int slot =
        CreateButton(MainWindow, id, x, y, 28, 28, "", ButtonImage | ButtonOption | (on ? ButtonCreatedOn : 0), group,
                     picture, "D" + picture);
    if (slot > 0) ControlTooltip[static_cast<std::size_t>(slot)] = tip;
    Keep(slots, id, slot);
}

void PushButton(std::vector<int>& slots, int id, int x, int y, int width, const std::string& text) {
    Keep(slots, id, CreateButton(MainWindow, id, x, y, width, TextButtonHeight(), text, 0, 0, "", ""));
}

// Returns the top for the next row of controls. With CharHeight 16 the frame is 29 high, the group
// box starts 32 below the tool bar and is 54 high, so the tabs start at 89.
int FrameAndLevels() {
    const int h = CharHeight, top = ToolBarHeight[0];
    ToolPanelFrame = CreateGroupBox(MainWindow, 0, top, 19 * CharWidth, h + h / 2 + 5, Line(1), 2, 1);
    SetControlColors(ToolPanelFrame, PanelColor, static_cast<std::int32_t>(UiColor(UiRgb{255, 255, 255})), false);
    Keep(PanelSlots, 0, ToolPanelFrame);
    const int groupTop = top + h + h / 2 + 5 + 3;
    const int height = h + h / 2 + 30;
    GroupBox(PanelSlots, groupTop, height, Line(2), GroupBoxFrame);
    const int group = NextOptionGroup(MainWindow);
    const int y = groupTop + h + 3;
    ImageOption(PanelSlots, 2, ButtonX(), y, "SelOb.bmp", SelectionLevel == 0, group, Line(3));
    ImageOption(PanelSlots, 4, ButtonX() + 32, y, "SelFac.bmp", SelectionLevel == 2, group, Line(4));
    ImageOption(PanelSlots, 3, ButtonX() + 64, y, "SelPnt.bmp", SelectionLevel == 1, group, Line(5));
    return groupTop + height + 3;
}

// The three page tabs side by side; returns the top of the page box below them.
int PageTabs(int top) {
    const int u = CharWidth;
    struct Tab {
        int id, x, width, text, tip, page;
    };
    // The text and tip members are line numbers of section 20, and page is the MeshEditPick value
    // of the tab. Neighbouring tabs overlap by one pixel: with a CharWidth of 8 the first spans 4
    // to 52 and the second starts at 51.
    const Tab tabs[] = {{5, u / 2, 6 * u, 6, 9, 0},
                        {30, 6 * u + u / 2 - 1, 6 * u + 1, 7, 10, 1},
                        {7, 12 * u + u / 2 - 1, 6 * u, 8, 11, 2}};
    const int group = NextOptionGroup(MainWindow);
    for (const Tab& t : tabs) {
        const int flags = ButtonOption | ButtonPageTab | (MeshEditPick == t.page ? ButtonCreatedOn : 0);
        const int slot =
            CreateButton(MainWindow, t.id, t.x, top, t.width, TextButtonHeight(), Line(t.text), flags, group, "", "");
        if (slot > 0) ControlTooltip[static_cast<std::size_t>(slot)] = Line(t.tip);
        Keep(PanelSlots, t.id, slot);
    }
    return top + TextButtonHeight();
}

// Every page takes the room of the tallest, the 3-D cursor page.
int PageBoxHeight() { return 5 * (CharHeight + 4) + 2 * CharHeight + 28 + 6 * 4 + 8; }

// Stacks three boxes, moving top down by the height of each plus 3. Each height is worked out from
// its number of rows, so a button row added to a box has to be added there too.
void CommandRows(int top) {
    const int h = CharHeight, x = ButtonX(), row = TextButtonHeight() + 3;
    // Deleting.
    int height = h + 2 * row + 8;
    GroupBox(PanelSlots, top, height, Line(12), GroupBoxFrame);
    int y = top + h + 2;
    PushButton(PanelSlots, 12, x, y, HalfWidth(), Line(13));
    PushButton(PanelSlots, 13, x + CharWidth * 17 / 2, y, HalfWidth(), Line(14));
    PushButton(PanelSlots, 36, x, y + row, FullWidth(), Line(15));
    top += height + 3;
    // The operations.
    height = 5 * row + 8;
    GroupBox(PanelSlots, top, height, "", GroupBoxPanel);
    y = top + 5;
    // Pairs of control id and line number; the ids are the ones UpdateMeshEditButtons enables and
    // disables.
    for (const auto& [id, text] : {std::pair{40, 16}, {34, 17}, {15, 18}, {16, 19}, {19, 20}}) {
        PushButton(PanelSlots, id, x, y, FullWidth(), Line(text));
        y += row;
    }
    top += height + 3;
    // Shading.
    height = h + row + 8;
    GroupBox(PanelSlots, top, height, Line(21), GroupBoxFrame);
    y = top + h + 2;
    PushButton(PanelSlots, 38, x, y, HalfWidth(), Line(22));
    PushButton(PanelSlots, 39, x + CharWidth * 17 / 2, y, HalfWidth(), Line(23));
}

// ---- the pages ---------------------------------------------------------------------------

int SpinField(int id, int y, const std::string& caption, double value, int decimals, int digits, double step) {
    // Returns the top of the next row, so that fields can be chained by passing y on.
    Keep(PageSlots, id,
         CreateSpinFieldAt(MainWindow, id, 1, digits, ButtonX(), y, FullWidth(), caption,
                           MeshFieldText(value, decimals), step));
    return y + CharHeight + 4;
}

int DimLabel(int y, const std::string& text) {
    const int slot = CreateDimLabel(MainWindow, ButtonX(), y, text);
    Keep(PageSlots, 0, slot);
    return slot;
}

void LockButtons(int y) {
    const int group = NextOptionGroup(MainWindow);
    const char* pictures[3] = {"MOVE1.BMP", "MOVE2.BMP", "MOVE3.BMP"};
    for (int k = 0; k < 3; ++k)
        ImageOption(PageSlots, 41 + k, ButtonX() + 28 * k, y, pictures[k], AxisLockMode == k, group, Line(10 + k));
}

void ExtrusionPage(int y) {
    y = SpinField(8, y, Line(1), FacetExtrudeDepth, 2, 7, 1);
    y = SpinField(9, y, Line(2), FacetExtrudeInset, 2, 7, 1);
    PushButton(PageSlots, 24, ButtonX(), y + 2, FullWidth(), Line(3));
}

// The tallest page. With CharHeight 16 its last row ends 177 below the top of the box, inside the
// 192 that PageBoxHeight gives; another row here needs more height there.
void CursorPage(int y) {
    y = SpinField(25, y, "&X", Cursor3dX, 1, 10, 1);
    y = SpinField(28, y, "&Y", Cursor3dY, 1, 10, 1);
    y = SpinField(31, y, "&Z", Cursor3dZ, 1, 10, 1);
    PushButton(PageSlots, 33, ButtonX(), y + 2, FullWidth(), Line(4));
    y += TextButtonHeight() + 4;
    DimLabel(y, Line(5));
    y += CharHeight + 2;
    PushButton(PageSlots, 35, ButtonX(), y, FullWidth(), Line(6));
    y += TextButtonHeight() + 4;
    DimLabel(y, Line(9));
    LockButtons(y + CharHeight + 1);
}

void MagnetPage(int y) {
    // The label has no id, so its slot is remembered here for UpdateMeshEditButtons to enable or
    // dim.
    MagnetLabel = DimLabel(y, Line(7));
    y += CharHeight + 2;
    y = SpinField(20, y, Line(8), MagnetRadius, 2, 5, 0.01);
    DimLabel(y + 4, Line(9));
    LockButtons(y + 4 + CharHeight + 1);
}

// The rule of CurrentObjectOnly on page 1.
bool CursorPageActs() {
    // The range test on c stands before the tests that use it as an index, since the current
    // object may be 0.
    const int c = CurrentOfGroup();
    return MeshEditPick == 1 && SelectionLevel == 1 && CurrentFrame == 0 && c >= 1 && c <= ObjectCount &&
           ObjectSelected(ObjectGroup, c) == 1 && PlainMesh(c);
}

int SelectedPointsOfCurrent() {
    const int c = CurrentOfGroup();
    const std::uint8_t bit = GroupBit();
    if (c < 1 || c > ObjectCount || !(ObjectSubSelectionBits[c] & bit)) return 0;
    int count = 0;
    for (std::int32_t p = ObjectFirstPoint[c]; p <= ObjectLastPoint[c]; ++p)
        if (PointSelectionBits[p] & bit) ++count;
    return count;
}

}  // namespace

// Drops the minus sign when the rounded text holds nothing but zeros: -0.004 with two decimals
// prints as -0.00 and becomes 0.00, while -0.5 with one decimal keeps its sign.
std::string MeshFieldText(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// A build first removes what an earlier one left, so it can be repeated. Values other than 0 and 1
// do nothing.
void BuildMeshEditPanel(int build) {
    if (build == 1) {
        DestroyAll(PageSlots);
        DestroyAll(PanelSlots);
        // Has to come before the panel builders, which read their texts through Line.
        ReadLanguageSection(20, 1, 23);
        const int tabsTop = FrameAndLevels();
        PageBoxTop = PageTabs(tabsTop);
        CommandRows(PageBoxTop + PageBoxHeight() + 3);
        // Comes last: it replaces the loaded section with the page texts, and it needs PageBoxTop.
        BuildMeshEditPage(1);
    } else if (build == 0) {
        BuildMeshEditPage(0);
        DestroyAll(PanelSlots);
        ToolPanelFrame = 0;
    }
}

// Building also removes the old page, so one call with 1 is enough after MeshEditPick changes. The
// box stays the same size from page to page, so the command rows below need not move.
void BuildMeshEditPage(int build) {
    if (build == 0) {
        DestroyAll(PageSlots);
        MagnetLabel = 0;
        return;
    }
    if (build != 1) return;
    DestroyAll(PageSlots);
    ReadLanguageSection(21, 1, 12);
    GroupBox(PageSlots, PageBoxTop, PageBoxHeight(), "", GroupBoxPanel);
    const int y = PageBoxTop + 6;
    if (MeshEditPick == 0) ExtrusionPage(y);
    if (MeshEditPick == 1) CursorPage(y);
    if (MeshEditPick == 2) MagnetPage(y);
}

bool SelectedFacetsExist() {
    if (HasSubSelection != 1) return false;
    // At the facets level an existing sub-selection is taken as proof; at other levels a facet
    // must be found with its three corners selected in the group.
    if (SelectionLevel == 2) return true;
    const std::uint8_t bit = GroupBit();
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectKind[n] != KindMesh || ObjectSelected(ObjectGroup, n) != 1 || !(ObjectSubSelectionBits[n] & bit))
            continue;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            if ((PointSelectionBits[FacetCornerA[f]] & bit) && (PointSelectionBits[FacetCornerB[f]] & bit) &&
                (PointSelectionBits[FacetCornerC[f]] & bit))
                return true;
    }
    return false;
}

// Brings the controls in line with the selection, frame and page, and also sets
// MeshPointDragAllowed and CurrentObjectOnly, which the drag code reads to choose its action.
// Editing controls need frame 0.
void UpdateMeshEditButtons() {
    const bool modelling = CurrentFrame == 0;
    const bool f = modelling && SelectedFacetsExist();
    const bool s = SelectionExists == 1 && HasSubSelection == 1 && modelling;
    for (int id : {13, 15, 16, 19, 38, 39}) EnableControlIfChanged(Slot(id), f);
    EnableControlIfChanged(Slot(12), s);
    EnableControlIfChanged(Slot(36), modelling && (SelectionExists != 0 || PointSelectionActive != 0));
    bool plainMeshSelected = false;
    int selected = 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectSelected(ObjectGroup, n) != 1) continue;
        // Counts selected objects of whatever kind, so button 40 asks for exactly two of them,
        // meshes or not.
        ++selected;
        if (PlainMesh(n)) plainMeshSelected = true;
    }
    EnableControlIfChanged(Slot(34), plainMeshSelected);
    EnableControlIfChanged(Slot(40), modelling && selected == 2);

    // Reset on each call and set again on page 2 alone, so leaving the magnet page ends the
    // dragging of its centre.
    MeshPointDragAllowed = 0;
    if (MeshEditPick != 1) CurrentObjectOnly = 0;
    if (MeshEditPick == 0)
        for (int id : {8, 9, 24}) EnableControlIfChanged(Slot(id), f);
    if (MeshEditPick == 1) {
        if (CursorPageActs()) {
            CurrentObjectOnly = 1;
        } else if (CurrentObjectOnly) {
            // Cleared before the fields are shown, because ShowCursorFields zeroes the cursor when
            // this flag is 0.
            CurrentObjectOnly = 0;
            ShowCursorFields(3);
        }
        for (int id : {25, 28, 31, 33}) EnableControlIfChanged(Slot(id), CurrentObjectOnly != 0);
        // Needs exactly three selected points in the current object; two or four leave the button
        // disabled.
        EnableControlIfChanged(Slot(35), CurrentObjectOnly != 0 && SelectedPointsOfCurrent() == 3);
    }
    if (MeshEditPick == 2) {
        MeshPointDragAllowed = s ? 1 : 0;
        EnableControlIfChanged(MagnetLabel, s);
        EnableControlIfChanged(Slot(20), s);
    }
}

// Takes 0, 1 or 2 for one axis and 3 for the three together. Fields that are not on the built page
// have slot 0 and are skipped, but the coordinates are still zeroed when the cursor page is not
// active.
void ShowCursorFields(int which) {
    if (!CurrentObjectOnly) Cursor3dX = Cursor3dY = Cursor3dZ = 0;
    const double values[3] = {Cursor3dX, Cursor3dY, Cursor3dZ};
    const int ids[3] = {25, 28, 31};
    for (int k = 0; k < 3; ++k)
        if ((which == k || which == 3) && Slot(ids[k]) > 0) SetFieldText(Slot(ids[k]), MeshFieldText(values[k], 1));
}
