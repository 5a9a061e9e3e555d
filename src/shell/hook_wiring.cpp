// The hooks of the dialog toolkit and of the scene model, each pointed at the routine of the room
// that owns it.
#include "shell/hook_wiring.h"

#include "animation/animation_commands.h"
#include "animation/playback_state.h"
#include "animation/track_services.h"
#include "environment/light_defaults.h"
#include "generators/text_preview.h"
#include "meshops/skin_services.h"
#include "model/model_hooks.h"
#include "render/render_window.h"
#include "shell/help.h"
#include "shell/main_window.h"
#include "shell/object_name_box.h"
#include "shell/shell_state.h"
#include "shell/tool_mode.h"
#include "shell/tree_selection.h"
#include "ui/ui_hooks.h"

void InstallUiHooks() {
    UiHooks.PlaybackRunning = [] { return PlaybackPlaying != 0; };
    UiHooks.KeepRenderWindowGoing = &HandleRenderWindowEvents;
    UiHooks.ShowDialogHelp = [](int topic) { ShowHelpTopic(1, topic); };
    UiHooks.ExitCommandWaiting = [] {
        return MenuCommandWaiting != 0 && (PendingCommand == CommandExit || PendingCommand == CommandExitProfileEditor);
    };
    UiHooks.ProfileEditorRunning = [] { return IsProfileEditorMode(ToolMode); };
    UiHooks.TextFieldTyped = &FollowTypedText;
    UiHooks.AnimationPlaying = [] { return AnimPlaying != 0; };
    UiHooks.DialogAreaPointer = &AnimEditorPointerShape;
}

void InstallModelHooks() {
    // Everything another room keeps of a deleted object, in the order the deletion reaches it:
    // the bones bound to it and their skin lists, then the tracks of the objects above it.
    ModelHooks.ObjectDeleted = [](int n) {
        UnbindBonesOfDeletedObject(n);
        MoveTracksOfDeletedObject(n);
    };
    ModelHooks.RestoreUndeformedPoints = &RestoreUndeformedPoints;
    ModelHooks.MarkSkinnedObjects = &MarkSkinnedObjects;
    ModelHooks.SumSkinWeights = &SumSkinWeights;
    ModelHooks.StepFrame = &StepFrame;
    ModelHooks.EnsureCurrentObject = &EnsureCurrentObject;
    ModelHooks.SetDefaultLightValues = &SetDefaultLightValues;
    ModelHooks.ResetObjectTracks = &ResetObjectTracks;
    ModelHooks.RunObjectNameBox = &RunObjectNameBox;
}
