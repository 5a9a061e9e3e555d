/*
 * Joins two meshes and runs the boolean commands by calling the split, weld, classify and keep
 * steps in a fixed order. A boolean splits both meshes first, sorts and drops facets while they
 * are still two objects, and joins them last. Flags shared with those steps tell whether the split
 * was done and whether the user cancelled. Every join goes through CombineObjects, which also
 * opens the rename box.
 */
#include "meshops/mesh_join.h"

#include "desk/desk_hooks.h"
#include "desk/dialog_windows.h"
#include "desk/tool_mode.h"
#include "meshops/boolean_ops.h"
#include "meshops/skin_services.h"
#include "model/object_bounds.h"
#include "model/object_join.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "tools/tool_services.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"

namespace {

enum class BooleanKind { Union, Difference, Intersection };

void RunBoolean(BooleanKind kind, int a, int b) {
    // Taken before any step can delete a mesh. With one gone, a and b no longer name the two
    // parts, so the join is left out.
    const int count = ObjectCount;
    SetMousePointer(5);
    SplitMeshesAlongIntersection(a, b);
    if (BooleanSplitDone) {
        // Cancel can arrive during any step, so the flag is read again before each one; the
        // progress form is closed either way.
        if (!BooleanCancelRequested) WeldCoincidentPoints(a, b, true);
        if (!BooleanCancelRequested) ClassifyBooleanFacets(a, b);
        if (!BooleanCancelRequested) {
            if (kind == BooleanKind::Union) KeepUnionFacets(a, b);
            if (kind == BooleanKind::Difference) KeepDifferenceFacets(a, b);
            if (kind == BooleanKind::Intersection) KeepIntersectionFacets(a, b);
        }
        CloseBooleanProgressForm();
        if (!BooleanCancelRequested) {
            // A mesh left without facets may have gone; only two remaining parts become one.
            if (ObjectCount == count) CombineObjects(a, b);
            CallDeskHook(DeskHooks.RedrawAfterEdit);
        }
    }
    SetMousePointer(0);
}

}  // namespace

void CombineObjects(int a, int b) {
    ClearSubSelections(false);
    // The meshes are joined in their undeformed shape; ApplyAllDeformations brings the
    // deformations back once the result is in place.
    RestoreUndeformedPoints();
    AppendObjectMesh(a, b);
    if (ToolMode == 6) SelectionExists = 0;
    CurrentObject[ObjectGroup] = a;
    UpdateObjectBounds(a, false);
    for (int n = 1; n <= ObjectCount; ++n) ObjectDirty[n] = 1;
    ApplyAllDeformations();
    MarkDeformedObjects();
    RenameJoinedObject(a);
    SceneModified = 1;
}

void RenameJoinedObject(int n) {
    ReadLanguageSection(56, 1, 2);
    ObjectNameBox box;
    box.object = n;
    box.title = LanguageLine[1];
    box.fieldCaption = LanguageLine[2];
    box.name = ObjectName[n];
    box.overDialog = DialogWindowHandle != 0;
    box.joined = true;
    // Emptied only after the box has its copy, so the old name is still handed over.
    ObjectName[n].clear();
    ObjectName[n] = AskObjectName(box);
}

void JoinObjects(int a, int b) {
    const int count = ObjectCount;
    SetMousePointer(2);
    CombineObjects(a, b);
    // Here the weld follows the join, whereas the boolean commands weld two meshes that are still
    // separate.
    WeldCoincidentPoints(a, b, false);
    if (ObjectCount != count) CallDeskHook(DeskHooks.RedrawAfterEdit);
    SetMousePointer(0);
}

void SplitObjectsAtIntersection(int a, int b) {
    SetMousePointer(5);
    SplitMeshesAlongIntersection(a, b);
    if (BooleanSplitDone) {
        if (!BooleanCancelRequested) WeldCoincidentPoints(a, b, true);
        CloseBooleanProgressForm();
        if (!BooleanCancelRequested) CallDeskHook(DeskHooks.RedrawAfterEdit);
    }
    SetMousePointer(0);
}

void BooleanUnion(int a, int b) { RunBoolean(BooleanKind::Union, a, b); }
void BooleanDifference(int a, int b) { RunBoolean(BooleanKind::Difference, a, b); }
void BooleanIntersection(int a, int b) { RunBoolean(BooleanKind::Intersection, a, b); }
