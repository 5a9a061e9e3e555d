/*
 * Links the edited object's material to another object's and swaps the editor's page to match.
 * Slot 0 of TexturePattern carries the state: 0 for an object with its own material, otherwise the
 * number of the object it refers to. Taking a material exchanges the pages if needed, copies, then
 * syncs and refreshes; unlinking copies one last time, clears the number and rebuilds the material
 * page. The slots in ReferencePage count only while ReferencePageShown is true.
 */
#include "materials/material_references.h"

#include <array>

#include "materials/material_copy.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/object_options_block.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "tools/tool_choices.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/mouse_state.h"
#include "ui/program_windows.h"
#include "ui/ui_palette.h"

namespace {

std::array<int, 5> ReferencePage{};  // group box, label 1, name box, label 2, button 252
bool ReferencePageShown = false;

// An object the editor refuses to edit: a light, the camera, the background, a fire object or a
// helper object. A link to them would overwrite a light map, a fire or a picture that the editor
// can never reach again.
bool NotEditable(int n) {
    const ObjectRecord& r = ObjectRecordTable[static_cast<std::size_t>(n)];
    return ObjectKind[static_cast<std::size_t>(n)] > KindLastGeometric || r.IsFire || r.HelperObject;
}

// Makes the edited object refer to the source, building the reference page first when it was a
// plain object.
void LinkEdited(int edited, int source) {
    // Tested before the copy, so an object that is already linked keeps its page and just changes
    // its source.
    if (!IsMaterialReference(edited)) {
        DestroyMaterialPage();
        BuildMaterialReferencePage();
    }
    CopyMaterial(edited, source);
    DialogModified = 1;
    SceneModified = 1;
}

}  // namespace

bool IsMaterialReference(int n) { return TexturePattern(n, 0) != 0; }

int MaterialReferenceNameBox() { return ReferencePageShown ? ReferencePage[2] : 0; }

void TakeMaterial() {
    const int source = MaterialSourceObject;
    const int edited = MaterialEditedObject();
    if (source == -1) return;
    if (SelectionModifier == 0) {
        if (source != edited) {
            LinkEdited(edited, source);
            SyncReferencedMaterials();
            RefreshMaterialPage();
        }
    } else if (SelectionModifier == 1 || SelectionModifier == 2) {
        // When the source is the edited object itself, only this link is skipped; the walk below
        // still links its subtree to it.
        if (source != edited) LinkEdited(edited, source);
        const int row = TreeRowOfObject(edited);
        const int depth = row > 0 ? TreeRowState[static_cast<std::size_t>(row)].depth : 0;
        // The subtree is the run of deeper rows after the object's own: with the object at depth 1
        // and the next rows at depths 2, 3, 1, the first two are taken and the third ends the
        // walk. Row 0 means the object has no row, so nothing is walked.
        for (int r = row + 1; row > 0 && r <= ObjectCount && TreeRowState[static_cast<std::size_t>(r)].depth > depth;
             ++r) {
            const int o = TreeObjectAt[static_cast<std::size_t>(r)];
            // The source must not refer to itself. A skipped object does not end the walk, so rows
            // below it are still visited.
            if (o == source || NotEditable(o)) continue;
            CopyMaterial(o, source);
            DialogModified = 1;
            SceneModified = 1;
        }
        SyncReferencedMaterials();
        RefreshMaterialPage();
    }
    PendingPreviewUpdate = 1;
}

void UnlinkMaterialReference() {
    const int edited = MaterialEditedObject();
    const int reference = TexturePattern(edited, 0);
    // A reference outside the scene (only damage makes one) gives no copy.
    if (reference >= 1 && reference <= ObjectCount && reference != edited) CopyMaterial(edited, reference);
    // Cleared after the copy, so the object ends unlinked whatever the copy leaves in this slot.
    TexturePattern(edited, 0) = 0;
    DestroyMaterialReferencePage();
    BuildMaterialPage();
    RefreshMaterialPage();
}

void BuildMaterialReferencePage() {
    DestroyMaterialReferencePage();
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, h = CharHeight, t = h / 2 + 2 * h + 5;
    ReadLanguageSection(67, 1, 3);
    const int leftColumnBottom = h / 2 + MaterialLeftColumnHeight();
    ReferencePage[0] = CreateGroupBox(w, 4 * cw + 240, t + 3, 32 * cw, leftColumnBottom - t, "", 0, GroupBoxFrame);
    ReferencePage[1] = CreateLabel(w, 6 * cw + 240, t + 2 * h, LanguageLine[1]);
    // Caption widths vary with the language, so the name box is placed from the label's real right
    // edge; it ends two character widths inside the frame.
    const int labelRight = ControlRight[static_cast<std::size_t>(ReferencePage[1])];
    const int boxRight = ControlRight[static_cast<std::size_t>(ReferencePage[0])];
    ReferencePage[2] = CreateGroupBox(w, labelRight + cw, t + 2 * h - 2, boxRight - labelRight - 3 * cw, h + 4, "", 0,
                                      GroupBoxTextBlock);
    SetControlColors(ReferencePage[2], UiColor(UiFaceLightRgb), static_cast<std::int32_t>(UiColor(UiButtonTextRgb)),
                     false);
    const std::string line2 = LanguageLine[2];
    const int width2 = ControlTextExtent(w, line2).cx;
    // Right-aligned under the first label: with labelRight 300 and a text 80 wide it starts at
    // 220.
    ReferencePage[3] = CreateLabel(w, labelRight - width2, t + 4 * h, line2);
    const int label2Right = ControlRight[static_cast<std::size_t>(ReferencePage[3])];
    ReferencePage[4] =
        CreateButton(w, 252, label2Right + cw, t + 4 * h - 2, 11 * cw, h + 4, LanguageLine[3], 0, 0, "", "");
    ReferencePageShown = true;
    BuildObjectOptionsBlock();
}

void DestroyMaterialReferencePage() {
    // The guard also protects an options block built for another page, because the block is
    // destroyed along with this page.
    if (!ReferencePageShown) return;
    for (int slot : ReferencePage)
        if (slot > 0 && ValidControlSlot(slot)) DestroyControl(slot);
    ReferencePage = {};
    ReferencePageShown = false;
    DestroyObjectOptionsBlock();
}
