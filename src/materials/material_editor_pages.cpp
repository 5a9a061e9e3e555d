// The material editor's pages: the page table, the two rows of tabs, the page switch, the choice
// of the edited object in the tree and the page refresh.
#include <vector>

#include "desk/desk_hooks.h"
#include "desk/tree_frame.h"
#include "materials/bitmaps_page.h"
#include "materials/landscape_layers_page.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/material_references.h"
#include "materials/object_options_block.h"
#include "materials/surface_page.h"
#include "materials/texture_page.h"
#include "materials/texture_pattern_block.h"
#include "materials/waves_page.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/ui/window.h"
#include "tools/tool_choices.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/labels.h"
#include "ui/program_windows.h"

namespace {

// One row of the page table: where the tab sits, and the functions through which the page switch,
// the command dispatch and the refresh reach the page. The page number is the index into Pages, so
// the order of the entries matters.
struct PageEntry {
    int tabCommand;
    int row;       // 0 the first row (pages 0, 1, 4), 1 the second (pages 2, 5, 3)
    int position;  // place in its row, from the left
    void (*build)();
    void (*handle)();
    void (*refresh)();
};

// By page number 0..5.
const PageEntry Pages[6] = {
    {55, 0, 0, BuildSurfacePage, HandleSurfacePageCommand, RefreshSurfacePage},
    {56, 0, 1, BuildTexturePage, HandleTexturePageCommand, RefreshTexturePage},
    {57, 1, 0, BuildBitmapsPage, HandleBitmapsPageCommand, RefreshBitmapsPage},
    {58, 1, 2, BuildVrmlAnchorPage, HandleVrmlAnchorPageCommand, RefreshVrmlAnchorPage},
    {258, 0, 2, BuildLandscapeLayersPage, HandleLandscapeLayerCommand, RefreshLandscapeLayersPage},
    {308, 1, 1, BuildWavesPage, HandleWavesPageCommand, RefreshWavesPage},
};

// The controls the current page's builder made (besides the options block).
std::vector<int> PageSlots;

bool ValidPage(int n) { return n >= 0 && n <= 5; }
// Slot 0 stands for no control and is refused, and the bound is tested before the table is read.
bool Alive(int slot) {
    return slot > 0 && static_cast<std::size_t>(slot) < ControlSlotUsed.size() && ControlSlotUsed[slot] != 0;
}

// Width of the tab at `position` of a row of the given width.
int TabWidth(int row, int position, int rowWidth) {
    // With cw 8 and a front row of 256 pixels, row 0 gets 85, 85 and 88; less the two shared
    // columns that is 256 again. Row 1 gets 96, 96 and 66. The inner call asks for position 0, so
    // it ends at once.
    const int cw = CharWidth;
    if (position < 2) return row == 0 ? rowWidth / 3 : 12 * cw;
    return rowWidth - 2 * TabWidth(row, 0, rowWidth) + 2;  // the rest, with the two overlaps
}

void PlaceTabs(int front) {
    for (int n = 0; n < 6; ++n) {
        const int slot = MaterialEditorControls.tabs[n];
        if (!Alive(slot)) continue;
        const plat::Rect r = MaterialTabRect(n, front);
        // The rectangle ends one past the last pixel, while the control is given its last pixel,
        // hence the two subtractions.
        SetControlRect(slot, r.left, r.top, r.right - 1, r.bottom - 1);
    }
}

void SetTabsEnabled(bool on) {
    for (int slot : MaterialEditorControls.tabs)
        if (Alive(slot)) EnableControl(slot, on);
}

}  // namespace

// The edited object lives in ListIndexWork, which SelectMaterialObject assigns directly.
int MaterialEditedObject() { return ListIndexWork; }

// With cw 8 and h 16 the front row spans x 272 to 528 and y 27 to 48, the back row x 280 to 520
// and y 6 to 27. The back row is thus centred and ends where the front row begins.
plat::Rect MaterialTabRect(int n, int front) {
    const int cw = CharWidth, h = CharHeight, k = h / 2;
    const PageEntry& p = Pages[n];
    const bool isFront = Pages[front].row == p.row;
    const int x0 = isFront ? 4 * cw + 240 : 5 * cw + 240;
    const int rowWidth = isFront ? 32 * cw : 30 * cw;
    const int top = isFront ? h + k + 3 : k - 2;
    int left = x0;
    // Each step goes back one pixel, so that neighbouring tabs share a column.
    for (int q = 0; q < p.position; ++q) left += TabWidth(p.row, q, rowWidth) - 1;
    return {left, top, left + TabWidth(p.row, p.position, rowWidth), top + h + 5};
}

void BuildMaterialPage() {
    if (!ValidPage(MaterialPage)) return;
    // The slots in use are copied first; those in use only after the builder ran belong to the
    // page. The table may have grown meanwhile, so slots beyond the old size count as new.
    const std::vector<std::uint8_t> before = ControlSlotUsed;
    Pages[MaterialPage].build();
    PageSlots.clear();
    for (std::size_t s = 1; s < ControlSlotUsed.size(); ++s)
        if (ControlSlotUsed[s] && (s >= before.size() || !before[s])) PageSlots.push_back(static_cast<int>(s));
}

// Works on MaterialPage, so it must run before that number changes. The blocks and windows with
// their own teardown go first, and the Alive test then passes over slots already freed.
void DestroyMaterialPage() {
    if (MaterialPage == 0) DestroyObjectOptionsBlock();
    if (MaterialPage == 1) DestroyTexturePatternBlock();
    if (MaterialPage == 1) DestroyTexturePageLists();
    if (MaterialPage == 2) DestroyBitmapsPageWindows();
    if (MaterialPage == 4) DestroyLandscapeLayersPageWindows();
    for (int slot : PageSlots)
        if (Alive(slot)) DestroyControl(slot);
    PageSlots.clear();
}

void HandleMaterialPageCommand() {
    if (IsMaterialReference(MaterialEditedObject())) {
        HandleObjectOptionsCommand();
        return;
    }
    if (ValidPage(MaterialPage)) Pages[MaterialPage].handle();
}

void ShowMaterialPage(int n) {
    if (n == MaterialPage) return;
    if (ValidPage(n) && ValidPage(MaterialPage) && Pages[n].row != Pages[MaterialPage].row) {
        PlaceTabs(n);
        const int cw = CharWidth, h = CharHeight, k = h / 2;
        // The area of both rows together, whichever is in front: with cw 8 and h 16, x 272 to 528
        // and y 6 to 48.
        const plat::Rect both{4 * cw + 240, k - 2, 36 * cw + 240, 2 * h + k + 8};
        if (plat::WindowExists(DialogWindowHandle)) plat::InvalidateRect(DialogWindowHandle, &both, true);
    }
    if (!ValidPage(n)) return;
    const bool reference = IsMaterialReference(MaterialEditedObject());
    // The old page is removed under its old number and the new one built under the new. For a
    // reference only the number and the tab change; the page itself is built once an object with
    // its own material is selected.
    if (!reference) DestroyMaterialPage();
    MaterialPage = static_cast<std::int16_t>(n);
    if (Alive(MaterialEditorControls.tabs[n])) SetOptionButton(MaterialEditorControls.tabs[n], 1);
    if (!reference) BuildMaterialPage();
    RefreshMaterialPage();
}

void SelectMaterialObject(int row) {
    if (row < 1 || row > ObjectCount) return;
    const int o = TreeObjectAt[static_cast<std::size_t>(row)];
    const int e = MaterialEditedObject();
    const ObjectRecord& rec = ObjectRecordTable[static_cast<std::size_t>(o)];
    if (ObjectKind[static_cast<std::size_t>(o)] > KindLastGeometric || rec.IsFire || rec.HelperObject) return;
    if (o == e) {
        // A reference has no material of its own to offer, so it cannot become the source.
        if (IsMaterialReference(e)) return;
        const int box = MaterialEditorControls.sourceNameBox;
        if (Alive(box)) {
            SetControlCaption(box, ObjectName[static_cast<std::size_t>(e)]);
            InvalidateControl(DialogWindowHandle, box);
        }
        MaterialSourceObject = e;
        const int take = MaterialEditorControls.takeButton;
        if (Alive(take) && !ControlEnabled[static_cast<std::size_t>(take)]) EnableControl(take, true);
        return;
    }
    const bool oRef = IsMaterialReference(o), eRef = IsMaterialReference(e);
    if (oRef && !eRef) {
        // The page is torn down while the old object is still the edited one, and the next is
        // built after the change.
        DestroyMaterialPage();
        ListIndexWork = o;
        BuildMaterialReferencePage();
    } else if (oRef && eRef) {
        // Both objects use the reference page, so its controls stay and the refresh below changes
        // the name.
        ListIndexWork = o;
    } else if (!oRef && eRef) {
        DestroyMaterialReferencePage();
        ListIndexWork = o;
        BuildMaterialPage();
    } else if (MaterialPage == 1 && (TexturePattern(o, 1) != TexturePattern(e, 1) ||
                                     SurfaceRecordTable[static_cast<std::size_t>(o)].BumpSource !=
                                         SurfaceRecordTable[static_cast<std::size_t>(e)].BumpSource)) {
        // The texture page is built anew when pattern or BumpSource differ; otherwise its controls
        // are kept and only refreshed.
        DestroyMaterialPage();
        ListIndexWork = o;
        BuildMaterialPage();
    } else {
        ListIndexWork = o;
    }
    // The layer number belonged to the previous object, so the new one starts at layer 0.
    CurrentBitmapLayer = 0;
    CallDeskHook(DeskHooks.DrawObjectTree);
    RefreshMaterialPage();
    // Mode 4 shows the whole scene, which does not depend on the object chosen.
    if (PreviewObjectMode != 4) PendingPreviewUpdate = 1;
}

void RefreshMaterialPage() {
    const int e = MaterialEditedObject();
    const bool reference = IsMaterialReference(e);
    if (MaterialPage == 0 || reference) RefreshObjectOptionsBlock();
    const int tab55 = MaterialEditorControls.tabs[0];
    if (reference) {
        const int box = MaterialReferenceNameBox();
        // For a reference this entry holds the number of the object whose material it takes; it is
        // checked before it indexes the names.
        const int r = TexturePattern(e, 0);
        if (Alive(box) && r >= 0 && r < static_cast<int>(ObjectName.size())) {
            SetControlCaption(box, ObjectName[static_cast<std::size_t>(r)]);
            InvalidateControl(DialogWindowHandle, box);
        }
        // The first tab's state stands for all six, so the tabs are released and disabled only on
        // the change to a reference.
        if (Alive(tab55) && ControlEnabled[static_cast<std::size_t>(tab55)]) {
            for (int slot : MaterialEditorControls.tabs)
                if (Alive(slot)) SetButtonState(slot, 0, 1);
            SetTabsEnabled(false);
        }
    } else {
        // On the way back from a reference, the current page's tab is pressed again before the
        // tabs are enabled.
        if (Alive(tab55) && !ControlEnabled[static_cast<std::size_t>(tab55)] && ValidPage(MaterialPage)) {
            SetOptionButton(MaterialEditorControls.tabs[MaterialPage], 1);
            SetTabsEnabled(true);
        }
        if (ValidPage(MaterialPage)) Pages[MaterialPage].refresh();
    }
    if (plat::WindowExists(DialogWindowHandle)) plat::InvalidateRect(DialogWindowHandle, nullptr, false);
}
