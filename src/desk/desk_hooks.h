#pragma once
// What the rooms standing on the desk ask of the shell above them: the menu command dispatcher,
// the settings file, the menus, the shared dialog windows' event procedures, the object tree
// frame and its clicks, the edit commands, the About window and the program's exit. Every entry
// is empty until the start-up installs the shell's routine (InstallDeskHooks,
// shell/hook_wiring.h); an empty entry is skipped, and a question left empty answers no.
#include <string>
#include <utility>

#include "platform/ui/ui_types.h"

struct DeskHookTable {
    // The menu command dispatcher carries out one command id (a tool loop hands it what its
    // keys, the menu bar and the tool-bar buttons left).
    void (*RunMenuCommand)(int id) = nullptr;
    // The settings file is written whole; withLayout 1 adds the viewport windows.
    void (*SaveSettingsFile)(int withLayout) = nullptr;
    // A project was opened or saved: its path moves to the top of the File menu's recent projects.
    void (*AddRecentProject)(const std::string& path) = nullptr;
    // The View and Window menus show the display switches of the viewport window.
    void (*CheckViewportMenuItems)(plat::WindowId window) = nullptr;
    // The right-button menu of a viewport window.
    void (*ShowViewportContextMenu)(plat::WindowId window) = nullptr;
    // Binds the event procedures of shared dialog window number 4, 5 or 8 to the window.
    void (*BindDialogWindowEvents)(plat::WindowId window, int number) = nullptr;

    // The object tree frame (desk/tree_frame.h) for the editors that host it: created in the
    // parent's client area, or at the animation editor's frame with its bar beside its sheet;
    // removed; its rows laid out and painted; its content width measured.
    void (*CreateTreeFrame)(plat::WindowId parent, int left, int top, int width, int height) = nullptr;
    void (*CreateTreeFrameWithBar)(plat::WindowId parent, const plat::Rect& frame, const plat::Rect& bar) = nullptr;
    void (*DestroyTreeFrame)() = nullptr;
    void (*DrawObjectTree)() = nullptr;
    void (*MeasureTreeWidth)() = nullptr;
    // The tree's rules for clicks: the row with depth and key toggled by modifier mode and button;
    // kind 1 visibility or 2 selection of one picked object; the name on laid-out line `line`
    // edited in place; dragged objects linked below the one at depth and key.
    void (*HandleTreeRowToggle)(int mode, int button, int depth, int key) = nullptr;
    void (*SelectHierarchy)(int kind, int mode, int object) = nullptr;
    void (*RenameObjectFromTree)(int line) = nullptr;
    void (*LinkDraggedObjects)(bool onName, int depth, int key) = nullptr;
    // The small object picker runs over Win_4; the chosen object is left in ListIndexWork.
    void (*RunObjectTreePopup)() = nullptr;

    // After an edit of the selection: the object tree while its window is open, otherwise every
    // view and the running tool's panel are drawn again.
    void (*RedrawAfterEdit)() = nullptr;
    // The Del key of a tool loop: asks, then deletes the selection and records an undo step.
    void (*DeleteSelectionConfirmed)() = nullptr;
    // The About window (origin as the menu that opened it gives it).
    void (*RunAboutWindow)(int origin) = nullptr;
    // The exit command: asks about unsaved changes, then ends the program.
    void (*ExitProgram)() = nullptr;
};

inline DeskHookTable DeskHooks;

// Calls the hook with the arguments when it is installed; an empty hook does nothing.
template <class... Params, class... Args>
void CallDeskHook(void (*hook)(Params...), Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}
