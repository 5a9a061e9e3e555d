#pragma once
// What the dialog loop and the field editing ask of the shell and the subsystems above the
// toolkit while they run. Every entry is empty until the start-up installs the routine of the
// room that owns the behaviour (InstallUiHooks, shell/hook_wiring.h); an empty entry is skipped
// and a question left empty answers no.
#include <string>

#include "platform/ui/ui_types.h"

struct UiHookTable {
    // Render: a rendered animation plays back, so the waiting loops poll for events instead of
    // sleeping until the next one, and its frames keep coming.
    bool (*PlaybackRunning)() = nullptr;
    // Render: called once per turn by every dialog loop and field edit after its wait for events;
    // advances the playback and runs the render window's own loop while the user has it active.
    void (*KeepRenderWindowGoing)() = nullptr;
    // Desk: F1 in a dialog opens the help page of the dialog's help key.
    void (*ShowDialogHelp)(int topic) = nullptr;
    // Desk: a command waits for the running loop that ends the program or the profile editor;
    // an open field edit ends so that it can run.
    bool (*ExitCommandWaiting)() = nullptr;
    // Desk: the profile editor runs; a field edit of the main window then ends as in a dialog,
    // leaving the keyboard with the active window instead of the active viewport.
    bool (*ProfileEditorRunning)() = nullptr;
    // Generators: the text typed so far into a text field of the dialog that owns Win_4, at every
    // change; the 3-D text dialog shows it at once in its preview.
    void (*TextFieldTyped)(const std::string& text) = nullptr;
    // Animation: the animation editor plays its animation in the viewports; the pointer over
    // dialogs keeps its shape meanwhile.
    bool (*AnimationPlaying)() = nullptr;
    // Animation: the pointer shape over a dialog at client point (x, y) outside its controls
    // (the animation editor's time line takes the sizing pointer); 0 the arrow.
    int (*DialogAreaPointer)(plat::WindowId window, int x, int y) = nullptr;
};

inline UiHookTable UiHooks;
