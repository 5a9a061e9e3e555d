// Bringing the whole scene to the current frame: the hierarchy, the value tracks, the bounds,
// the gizmos, the deformations and the depth of focus.
#include <cmath>

#include "animation/animation_state.h"
#include "animation/bone_skin.h"
#include "animation/camera_background_keys.h"
#include "animation/hierarchy_pass.h"
#include "animation/key_ease.h"
#include "animation/key_recording.h"
#include "animation/light_keys.h"
#include "animation/object_value_keys.h"
#include "animation/track_services.h"
#include "environment/light_objects.h"
#include "generators/nurbs_patch.h"
#include "meshops/deform_pipeline.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "render/render_services.h"
#include "render/render_settings.h"
#include "tools/tool_services.h"

namespace {

// The values that follow from an object's frame: the camera's angles, a spot light's direction.
void RefreshDerivedAngles(int n) {
    if (ObjectKind[n] == KindCamera)
        DeriveCameraAngles();
    else if (ObjectKind[n] == KindLight && LightKind[n] == 3)
        DeriveLightAngles(n, 0);
}

// Deformed objects are rebuilt from their rest shapes: a full evaluation releases them all, a
// tool's evaluation only those it moves.
void ReleaseDeformedObjects() {
    if (!ShowDeformations) return;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ToolEvaluation && ObjectDirty[n] != 1) continue;
        ObjectDeformed[n] = 0;
        RestCopyStored[n] = 0;
        if (!ToolEvaluation) ObjectDirty[n] = 0;
    }
}

// The keyed value of track t of object n at the current frame (tracks 1, 3, 5 and 6).
void InterpolateValueTrack(int n, int t) {
    const KeySpan s = FindKeySpan(n, t);
    switch (t) {
        case 1:
            InterpolateJointAngleKeys(n, s.earlier, s.later);
            break;
        case 3:
            if (ObjectKind[n] <= KindLastGeometric)
                InterpolateAreaLightKeys(n, s.earlier, s.later);
            else if (ObjectKind[n] == KindLight)
                InterpolateLightKeys(n, s.earlier, s.later);
            else if (ObjectKind[n] == KindCamera)
                InterpolateCameraKeys(n, s.earlier, s.later);
            else if (ObjectKind[n] == KindBackground)
                InterpolateBackgroundKeys(n, s.earlier, s.later);
            break;
        case 5:
            InterpolateDeformerKeys(n, s.earlier, s.later);
            break;
        case 6:
            InterpolateMaterialKeys(n, s.earlier, s.later);
            break;
        default:
            break;
    }
}

// Every object in tree order: back to its base at frame 0, then its value tracks. Positions and
// scales belong to the hierarchy pass; the on/off track is read where it is needed.
void EvaluateValueTracks() {
    for (int row = 1; row <= ObjectCount; ++row) {
        const int n = TreeObjectAt[row];
        if (n < 1 || n > ObjectCount) continue;
        if (AnimationRenderActive && RenderRelevantObject[n] == 0) continue;
        if (CurrentFrame == 0) {
            RestoreAnimationBase(n);
            // The camera's base holds its angles exactly as they were modelled; deriving them
            // again from its frame would only add rounding to the modelling state.
            if (ObjectKind[n] != KindCamera) RefreshDerivedAngles(n);
        }
        if (CurrentFrame == 0 && KeepModelledValues) continue;
        for (int t : {1, 3, 5, 6})
            if (IsTrackAllowed(n, t)) InterpolateValueTrack(n, t);
    }
}

// The boxes of the objects the frame moved, the light gizmos and the derived angles.
void RefreshMovedObjects() {
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectDirty[n]) {
            if (AnimMarked(n, SkinMovedMark)) {
                if (ObjectKind[n] == KindPatch) TessellateNurbsPatch(n, false);
                ComputeObjectBounds(n, false);
                UpdateObjectBounds(n, false);
            } else {
                RefreshMovedObjectBounds(n);
            }
        }
        if (!ToolEvaluation && ObjectKind[n] == KindLight && LightKind[n] >= 2) FitLightGizmoToHalo(n);
        if (ObjectDirty[n] && !(ToolEvaluation && !ToolEvaluationRedeform)) RefreshDerivedAngles(n);
    }
}

// The focus distance follows its object when the focus is animated.
void FollowFocusObject() {
    if (DepthOfFocusAnimOn != 1 || DepthOfFocusObject <= 0 || DepthOfFocusObject > ObjectCount) return;
    const int n = DepthOfFocusObject;
    const double dx = ObjectCenter(n, 0) - CameraPositionX, dy = ObjectCenter(n, 1) - CameraPositionY,
                 dz = ObjectCenter(n, 2) - CameraPositionZ;
    DepthOfFocus = std::round(std::sqrt(dx * dx + dy * dy + dz * dz));
}

}  // namespace

void EvaluateAnimation() {
    SkinUpdatePending = false;
    ReleaseDeformedObjects();
    if (CurrentFrame > 0) EvaluateObjectHierarchy();
    if (!ToolEvaluation) EvaluateValueTracks();
    if (CurrentFrame > 0) RefreshMovedObjects();
    if (CurrentFrame == 0)
        for (int n = 1; n <= ObjectCount; ++n) ObjectDirty[n] = 1;
    ApplyAllDeformations();
    MarkDeformedObjects();
    FollowFocusObject();
}
