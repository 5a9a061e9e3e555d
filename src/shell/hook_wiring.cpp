// The hooks of the dialog toolkit, each pointed at the routine of the room that owns it.
#include "shell/hook_wiring.h"

#include "animation/animation_commands.h"
#include "animation/playback_state.h"
#include "generators/text_preview.h"
#include "render/render_window.h"
#include "shell/help.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "shell/tool_mode.h"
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
