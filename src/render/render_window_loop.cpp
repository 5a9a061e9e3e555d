// The render window's turn in every modal loop of the program.
#include "desk/help.h"
#include "desk/main_window.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "render/playback.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "ui/buttons.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/tooltips.h"

namespace {

constexpr int kPlaybackHelpTopic = 72;

// The stop button is command 3, so its slot is element 2; a slot of 0 or less, or one past the
// control table, counts as not pressed.
bool StopButtonPressed() {
    const int slot = PlaybackButtonSlot[2];
    return slot > 0 && slot < static_cast<int>(ControlValue.size()) && ControlValue[slot] == 1;
}

void PressPlaybackButton(int command) {
    const int slot = PlaybackButtonSlot[command - 1];
    if (slot > 0) SetOptionButton(slot, 1);
}

// The playback keys and buttons of one turn.
void PlaybackTurn() {
    const bool typed = KeyMessage == plat::kMsgChar;
    // Character 27 (Escape) or 46 (full stop) asks for a stop, but not again while the stop button
    // is already down.
    const bool stopAsked = typed && (KeyCode == 27 || KeyCode == 46) && !StopButtonPressed();
    const bool playOrPause = typed && KeyCode == 32;
    // The buttons are polled even when a key was typed; the key's command then replaces the
    // button's.
    int command = PollControls(RenderWindowHandle) ? ControlCommand : 0;
    if (command == 0 && !stopAsked && !playOrPause) return;
    if (stopAsked) {
        command = 3;
        PressPlaybackButton(3);
    } else if (playOrPause) {
        command = PlaybackPlaying ? 2 : 1;
        PressPlaybackButton(command);
    }
    if (command < 1 || command > 3) return;
    RunPlaybackCommand(command);
    UpdateRenderWindowMenu();
}

}  // namespace

void HandleRenderWindowEvents() {
    if (PlaybackPlaying) AdvancePlaybackFrame();
    while (RenderWindowActive) {
        // Cleared each turn, so that a key handled in one turn is not acted on again in the next.
        KeyCode = 0;
        KeyMessage = 0;
        // These three states need turns even when no event arrives, so the loop must not sleep in
        // WaitEvents.
        if (TooltipPending || ControlPressActive || PlaybackPlaying)
            plat::DoEvents();
        else
            plat::WaitEvents();
        if (PlaybackPlaying) AdvancePlaybackFrame();
        // The events just handled may have ended the window's active state; its keys are then left
        // alone.
        if (!RenderWindowActive) break;
        // During playback Escape is left to PlaybackTurn, which takes it as a stop.
        if (KeyMessage == plat::kMsgChar && KeyCode == plat::vk::Escape && !PlaybackPlaying) {
            if (plat::WindowExists(MainWindow)) plat::BringToTop(MainWindow);
            if (plat::WindowExists(RenderWindowHandle))
                plat::SetShowState(RenderWindowHandle, plat::ShowState::Minimized);
        }
        if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::F1) ShowHelpTopic(1, kPlaybackHelpTopic);
        if (!PlaybackOpen) continue;
        PlaybackTurn();
    }
}
