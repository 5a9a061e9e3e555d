#include "meshops/boolean_ops.h"

#include "meshops/boolean_progress.h"
#include "meshops/mesh_split.h"
#include "meshops/mesh_weld.h"
#include "meshops/skin_services.h"

#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "ui/language_text.h"

namespace {

constexpr int TreeWindowDialogId = 3;

}  // namespace

void SplitMeshesAlongIntersection(int a, int b) {
    SplitTwoMeshes(a, b);
    // The weld and the keeping renumber the points the bones' lists name. Freed only once the
    // meshes were cut: a pair that does not cross, or finds no room, keeps its bindings.
    if (BooleanSplitDone) {
        FreeSkinListsOfObject(a);
        FreeSkinListsOfObject(b);
    }
}

void WeldCoincidentPoints(int a, int b, bool progress) { WeldSelectedMeshes(a, b, progress); }

void CloseBooleanProgressForm() { HideBooleanProgress(); }

void Bool_Cancel_Click() { BooleanCancelRequested = 255; }

void ShowBooleanMenu(int x, int y, bool keep) {
    int pair[2] = {0, 0};
    int found = 0;
    for (int r = 1; r <= ObjectCount && found < 2; ++r) {
        const int o = TreeObjectAt[r];
        if (ObjectSelected(ObjectGroup, o) == 1) pair[found++] = o;
    }
    ReadLanguageSection(233, 1, 6);
    const std::string a = found > 0 ? ObjectName[pair[0]] : "";
    const std::string b = found > 1 ? ObjectName[pair[1]] : "";
    BooleanMenuHandle = plat::CreatePopupMenu();
    for (int k = 0; k < 6; ++k) {
        std::string text = LanguageLine[k + 1];
        if (k == 2) text += a + " - " + b;
        if (k == 3) text += b + " - " + a;
        plat::AppendMenuItem(BooleanMenuHandle, 0, 220 + k, text);
        // The join and the split stand apart from the three operations between them.
        if (k == 0 || k == 4) plat::AppendSeparator(BooleanMenuHandle);
    }
    const bool treeWindow = Win4DialogId == TreeWindowDialogId;
    if (keep && !treeWindow) return;
    const plat::WindowId owner = treeWindow ? DialogWindowHandle : MainWindow;
    plat::TrackPopupMenu(BooleanMenuHandle, x, y, owner, 0, true);
    plat::DestroyMenu(BooleanMenuHandle);
    BooleanMenuHandle = 0;
}
