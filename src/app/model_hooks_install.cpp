#include "app/model_hooks_install.h"

#include "animation/track_services.h"
#include "environment/light_defaults.h"
#include "meshops/skin_services.h"
#include "model/model_hooks.h"
#include "shell/object_name_box.h"
#include "shell/tree_selection.h"

namespace {

// Everything another room keeps of a deleted object, in the order the deletion reaches it: the
// bones bound to it and their skin lists, then the tracks of the objects above it.
void ForgetDeletedObject(int n) {
    UnbindBonesOfDeletedObject(n);
    MoveTracksOfDeletedObject(n);
}

}  // namespace

void InstallModelHooks() {
    ModelHooks.objectDeleted = ForgetDeletedObject;
    ModelHooks.restoreUndeformedPoints = RestoreUndeformedPoints;
    ModelHooks.markSkinnedObjects = MarkSkinnedObjects;
    ModelHooks.sumSkinWeights = SumSkinWeights;
    ModelHooks.stepFrame = StepFrame;
    ModelHooks.ensureCurrentObject = EnsureCurrentObject;
    ModelHooks.setDefaultLightValues = SetDefaultLightValues;
    ModelHooks.resetObjectTracks = ResetObjectTracks;
    ModelHooks.runObjectNameBox = RunObjectNameBox;
}
