// The deformer tool's work on the scene: choosing its object, keeping the record before a
// change, re-deforming the hierarchy with its world-limit check and its keys, showing hidden
// deformations, and the subdivision that lets meshes bend smoothly.
#include <cmath>
#include <cstdint>

#include "animation/animation_state.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "meshops/deform_commands.h"
#include "meshops/deform_pipeline.h"
#include "meshops/deformer_panel.h"
#include "meshops/deformer_tool.h"
#include "meshops/facet_subdivide.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/mesh_rebuild.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "tools/selection_box.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/messages.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr std::int32_t DeformTrack = 32;

bool Valid(int n) { return n >= 1 && n <= ObjectCount; }

DeformerRecord& Record() { return DeformerRecordTable[static_cast<std::size_t>(DeformerObject)]; }

// Objects the deformer cannot work with when selected.
bool RefusedKind(int n) {
    // Planes and backgrounds are refused outright, lights only when their LightKind is below 2.
    const int kind = ObjectKind[n];
    return kind == KindPlane || kind == KindBackground || (kind == KindLight && LightKind[n] < 2);
}

// Climbs the parents from n until it meets top or runs out at 0; top itself counts as lying below.
bool LiesBelow(int n, int top) {
    while (n != 0 && n != top) n = ParentObjectOf(n);
    return n == top;
}

void KeyHierarchyRow(int o) {
    const int g = ObjectGroup;
    const bool below = HasSelectedAncestor(o);
    // A row counts as moving when it is selected, or when it is hidden and some ancestor is
    // selected.
    const bool moving = ObjectSelected(g, o) == 1 || (ObjectVisible(g, o) == 0 && below);
    if (moving) {
        // The head of a selection is keyed in any case. A moving row under a selected ancestor
        // needs one of the two force settings at 1, and the last argument tells the two cases
        // apart.
        if (!below || ForceTrackChildren == 1 || ForceTrackTree == 1) SetKeyAtCurrentFrame(o, DeformTrack, !below);
    } else if (ForceTrackTree != 0 && HierarchyHasSelection(o)) {
        SetKeyAtCurrentFrame(o, DeformTrack, false);
    }
}

}  // namespace

int PickDeformerObject() {
    const int g = ObjectGroup;
    const int c = CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(g)];
    if (!Valid(c) || ObjectSelected(g, c) != 1) return 0;
    // Only a mesh or patch whose BoneKind is 0 can carry the tool's deformer.
    if ((ObjectKind[c] != KindMesh && ObjectKind[c] != KindPatch) || ObjectRecordTable[c].BoneKind != 0) return 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectSelected(g, n) != 1) continue;
        // The whole selection must lie in the current object's subtree; one selected object
        // elsewhere, or one of a refused kind, leaves the tool without an object.
        if (RefusedKind(n) || !LiesBelow(n, c)) return 0;
    }
    return c;
}

void SaveDeformerValues() {
    // There is one backup, and each save replaces it, so it has to be taken before the record
    // changes.
    if (Valid(DeformerObject)) DeformerBackup = Record();
}

void RestoreDeformerValues() {
    if (Valid(DeformerObject)) Record() = DeformerBackup;
}

void ShowDeformationsAgain() {
    if (!ShowDeformations) ToggleDeformations(false);
}

void RedeformCurrentHierarchy(bool recordKeys) {
    if (!Valid(DeformerObject)) return;
    DeformHierarchy(DeformerObject);
    const int r = TreeRowOfObject(DeformerObject);
    // The limit check and the keys cover the whole hierarchy from its root, which can be more rows
    // than were deformed.
    const int first = RootRowOf(r), last = LastRowOfHierarchy(r);
    // Runs before the keys are set, because it may put the old record back and the keys should
    // follow the values that were accepted.
    CheckDeformedHierarchyLimits(first, last);
    MarkDeformedObjects();
    if (!recordKeys) return;
    for (int row = first; row <= last; ++row) KeyHierarchyRow(TreeObjectAt[static_cast<std::size_t>(row)]);
}

void CheckDeformedHierarchyLimits(int firstRow, int lastRow) {
    bool beyond = false;
    for (int r = firstRow; r <= lastRow && !beyond; ++r) {
        const int o = TreeObjectAt[static_cast<std::size_t>(r)];
        for (int k = 0; k < 6 && !beyond; ++k) beyond = std::fabs(ObjectBox(k, o)) > WorldLimit;
    }
    if (beyond) {
        QueueWorldLimitMessage();
        // Takes back the record kept by SaveDeformerValues and deforms again. DeformHierarchy
        // starts from the rest copy, so nothing of the rejected shape stays in the points, and the
        // panel is then brought in line with the old values.
        RestoreDeformerValues();
        DeformHierarchy(DeformerObject);
        SetDeformerOptionButtons();
        ShowDeformerValue();
        MessageState = 0;
    }
    RecomputingSelectionBox = true;
    UpdateSelectionBox();
    RecomputingSelectionBox = false;
    SetAllViewportsDirty(true);
    RedrawAllViewports();
}

void SubdivideForDeformer() {
    const std::int16_t level = SelectionLevel;
    HasSubSelection = 1;
    SelectionLevel = 1;
    const std::int32_t frame = CurrentFrame;
    if (frame > 0) {
        // The subdivision is done at frame 0; the user's frame is kept and returned to at the end.
        CurrentFrame = 0;
        EvaluateAnimation();
    }
    const std::uint8_t bit = CurrentGroupBit();
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectSelected(ObjectGroup, n) != 1) continue;
        if (ObjectKind[n] == KindPatch) {
            // A selected patch only queues a message; the loop goes on, so selected meshes are
            // still subdivided.
            QueueMessage240();
        } else if (ObjectKind[n] == KindMesh) {
            ObjectSubSelectionBits[n] |= bit;
            // Selects every point of the mesh for the current group, so that the subdivision
            // reaches the whole mesh.
            for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointSelectionBits[p] |= bit;
        }
    }
    SubdivideSelectedFacets();
    SelectionLevel = level;
    ClearSubSelections(false);
    if (frame > 0) {
        // The bases are stored while frame 0 is still current; only then does the frame go back
        // and the animation get evaluated.
        StoreAllAnimationBases();
        CurrentFrame = frame;
        EvaluateAnimation();
    }
    SetAllViewportsDirty(true);
    RedrawAllViewports();
    SceneModified = 1;
}
