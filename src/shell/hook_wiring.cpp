// The hooks of the dialog toolkit, of the scene model and of the desk, each pointed at the routine
// of the room that owns it.
#include "shell/hook_wiring.h"

#include "animation/animation_commands.h"
#include "animation/playback_state.h"
#include "animation/track_services.h"
#include "desk/desk_hooks.h"
#include "desk/desk_state.h"
#include "desk/help.h"
#include "desk/main_window.h"
#include "desk/tool_mode.h"
#include "environment/light_defaults.h"
#include "generators/text_preview.h"
#include "meshops/skin_services.h"
#include "model/model_hooks.h"
#include "render/render_window.h"
#include "shell/dialog_window_events.h"
#include "shell/edit_commands.h"
#include "shell/main_menu.h"
#include "shell/menu_commands.h"
#include "shell/object_name_box.h"
#include "shell/program_exit.h"
#include "shell/settings_file.h"
#include "shell/splash_about.h"
#include "shell/tree_clicks.h"
#include "shell/tree_drag.h"
#include "shell/tree_drawing.h"
#include "shell/tree_window.h"
#include "shell/viewport_context_menu.h"
#include "tools/tree_selection.h"
#include "ui/ui_hooks.h"

// The table lets the toolkit ask about program state and call routines that live above it. Small
// state questions are lambdas without captures, so each reads the variables at the moment of the
// call and not at installation. Installing again just assigns the same entries.
void InstallUiHooks() {
    UiHooks.PlaybackRunning = [] { return PlaybackPlaying != 0; };
    UiHooks.KeepRenderWindowGoing = &HandleRenderWindowEvents;
    // The toolkit passes a topic alone; kind 1, the page of a context, is fixed here.
    UiHooks.ShowDialogHelp = [](int topic) { ShowHelpTopic(1, topic); };
    UiHooks.ExitCommandWaiting = [] {
        // PendingCommand counts only together with MenuCommandWaiting: an exit command still
        // standing there after the waiting flag has gone back to 0 gives false.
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
        // Both routines receive the same object number n, so neither may rely on the other having
        // changed it.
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

// These entries are plain addresses, so parameters pass through unchanged. A routine whose
// parameters no longer fit its hook shows up here when the program is built.
void InstallDeskHooks() {
    DeskHooks.RunMenuCommand = &RunMenuCommand;
    DeskHooks.SaveSettingsFile = &SaveSettingsFile;
    DeskHooks.AddRecentProject = &AddRecentProject;
    DeskHooks.CheckViewportMenuItems = &CheckViewportMenuItems;
    DeskHooks.ShowViewportContextMenu = &ShowViewportContextMenu;
    // Through this entry the desk can give windows 4, 5 and 8 their paint, mouse, close and menu
    // procedures without including the shell.
    DeskHooks.BindDialogWindowEvents = &BindDialogWindowEvents;
    DeskHooks.CreateTreeFrame = &CreateTreeFrame;
    DeskHooks.CreateTreeFrameWithBar = &CreateTreeFrameWithBar;
    DeskHooks.DestroyTreeFrame = &DestroyTreeFrame;
    DeskHooks.DrawObjectTree = &DrawObjectTree;
    DeskHooks.MeasureTreeWidth = &MeasureTreeWidth;
    DeskHooks.HandleTreeRowToggle = &HandleTreeRowToggle;
    DeskHooks.SelectHierarchy = &SelectHierarchy;
    DeskHooks.RenameObjectFromTree = &RenameObjectFromTree;
    DeskHooks.LinkDraggedObjects = &LinkDraggedObjects;
    DeskHooks.RunObjectTreePopup = &RunObjectTreePopup;
    // The routine itself chooses between the object tree and the views, so the desk need not know
    // which is showing.
    DeskHooks.RedrawAfterEdit = &RedrawAfterEdit;
    // This is the variant that asks first and records an undo step, not the bare DeleteSelection.
    DeskHooks.DeleteSelectionConfirmed = &DeleteSelectionConfirmed;
    DeskHooks.RunAboutWindow = &RunAboutWindow;
    DeskHooks.ExitProgram = &ExitProgram;
}
