// File > New, the exit command and the end of the program.
#include "shell/program_exit.h"

#include <string>

#include "animation/animation_commands.h"
#include "animation/animation_state.h"
#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/desk_state.h"
#include "desk/help.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "generators/landscape_undo.h"
#include "generators/profile_editor.h"
#include "materials/library_settings.h"
#include "meshops/skin_services.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "model/skin_lists.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/sys/paths.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "project/default_scene.h"
#include "project/file_channels.h"
#include "project/file_commands.h"
#include "project/path_checks.h"
#include "project/scene_clear.h"
#include "project/undo_stack.h"
#include "render/frame_cache.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "shell/main_menu.h"
#include "shell/settings_file.h"
#include "ui/control_paint.h"
#include "ui/fields.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/tooltips.h"
#include "viewport/opengl_setup.h"
#include "viewport/viewport_windows.h"

namespace {

// The language texts mark a line break with "|", which the message box would show as it is.
std::string WithLineBreaks(std::string text) {
    for (char& c : text)
        if (c == '|') c = '\n';
    return text;
}

// The question about unsaved changes. True when the operation goes on.
bool UnsavedChangesAllowGoingOn() {
    // An unchanged scene goes through without a question.
    if (!SceneModified) return true;
    ReadLanguageSection(205, 1, 2);
    const std::string text = LanguageLine[1] + ProjectName + LanguageLine[2];
    MoveRenderWindowAside();
    const int answer = plat::MessageBox(MainWindow, WithLineBreaks(text), ProgramTitle, plat::BoxButtons::YesNoCancel,
                                        plat::BoxIcon::Warning, 1);
    // No goes on and drops the changes. Any answer other than Yes, such as Cancel, stops the
    // operation.
    if (answer == plat::kIdNo) return true;
    if (answer != plat::kIdYes) return false;
    // No result is taken from the command itself; whether the save worked is judged afterwards
    // from CurrentFilePath and SceneModified.
    RunFileCommand(CommandSave);
    if (!CheckFilePath(CurrentFilePath, true, false)) return false;
    // A save that failed leaves the scene changed: going on would lose it.
    return !SceneModified;
}

void DeleteFileIfThere(const std::string& path) {
    if (!path.empty() && plat::IsRegularFile(path)) plat::DeleteFile(path);
}

void FreePictures() {
    for (auto& icon : ObjectKindIcons)
        for (auto& handle : icon) {
            // Each handle is zeroed once deleted, so a second call finds nothing to delete twice.
            if (handle) plat::DeleteObject(handle);
            handle = 0;
        }
    for (auto& handle : PrimitiveBitmaps) {
        if (handle) plat::DeleteObject(handle);
        handle = 0;
    }
}

void CloseRenderWindow() {
    // Playback is marked as stopped before the frames it shows are deleted.
    PlaybackPlaying = 0;
    DeleteFrameCache();
    if (RenderWindowOpen) {
        // The playback controls belong to the render window and go while it still exists.
        if (PlaybackOpen) DestroyWindowControls(RenderWindowHandle);
        if (plat::WindowExists(RenderWindowHandle)) plat::DestroyWindow(RenderWindowHandle);
        RenderWindowHandle = 0;
        RenderWindowOpen = 0;
        RenderWindowActive = 0;
    }
    // clear() alone keeps the memory reserved; shrink_to_fit() asks for it to be given back as
    // well.
    ImageBuffer.clear();
    ImageBuffer.shrink_to_fit();
    ProjectThumbnail.clear();
    ProjectThumbnail.shrink_to_fit();
}

void FreeMainWindowDcs() {
    if (MainWindowDC) plat::DeleteDc(MainWindowDC);
    if (BitmapDc) plat::DeleteDc(BitmapDc);
    MainWindowDC = BitmapDc = nullptr;
}

void CloseProfileEditorWindow() {
    FreeProfileBitmaps();
    if (plat::WindowExists(ProfileWindowHandle)) plat::DestroyWindow(ProfileWindowHandle);
    ProfileWindowHandle = 0;
}

void CloseViewportWindows(bool profileEditor) {
    // Viewport slots count from 1. The buffers are freed in either mode, but in the profile editor
    // the windows in the records are left alone, as CloseProfileEditorWindow deals with that
    // mode's window.
    for (int s = 1; s <= ViewportCount; ++s) {
        FreeViewportBuffers(s);
        if (profileEditor) continue;
        const plat::WindowId w = ViewportRecordTable[s].Window;
        if (plat::WindowExists(w)) plat::DestroyWindow(w);
    }
}

}  // namespace

void NewProject() {
    if (!UnsavedChangesAllowGoingOn()) return;
    // The old scene goes before the default objects are made, so that the clearing does not take
    // them too.
    ClearScene();
    if (FrameFieldControl) SetFieldText(FrameFieldControl, std::to_string(CurrentFrame));
    UpdateFrameSlider();
    CreateDefaultSceneObjects();
    RecentProjectUsed = 0;
    ProjectName = "Project1.qvo";
    // Keeps the folder and replaces the name: "C:\work\car.qvo" becomes "C:\work\Project1.qvo". A
    // path without "\" stays as it is.
    const auto cut = DefaultProjectPath.rfind('\\');
    if (cut != std::string::npos) DefaultProjectPath = DefaultProjectPath.substr(0, cut + 1) + ProjectName;
    SetMainWindowTitle();
    PushUndoStep(CommonText.size() > 79 ? CommonText[79] : std::string());
    // Cleared last, so that whatever the steps above did to the flag, the new scene counts as
    // unchanged.
    SceneModified = 0;
}

void ExitProgram() {
    if (UnsavedChangesAllowGoingOn()) ShutDownProgram();
}

void DeleteTemporaryFiles() {
    ClearUndoStack();
    DeleteLandscapeUndoFiles();
    // The file is deleted only if the clipboard was filled, and the flag is reset so that calling
    // this again does no harm.
    if (KeyClipboardFilled) DeleteFileIfThere(KeyClipboardFile);
    KeyClipboardFilled = 0;
}

void ShutDownProgram() {
    // Taken once at the start, so that the steps below agree on which windows to close even if the
    // mode changes on the way.
    const bool profileEditor = IsProfileEditorMode(ToolMode);
    ShowHelpTopic(0, 0);
    DeleteTemporaryFiles();
    FreeAllSkinLists();
    CloseRenderWindow();
    if (OpenGLOn) ReleaseOpenGL();
    // The main window's controls, pictures and device contexts are given back first; the window
    // itself is destroyed near the end, after the viewport windows.
    if (plat::WindowExists(MainWindow)) DestroyWindowControls(MainWindow);
    FreePictures();
    FreeMainWindowDcs();
    DeleteGLPalette();
    if (profileEditor) CloseProfileEditorWindow();
    UnloadTooltipForm();
    // The settings writer reads the placement of the viewport windows, which are still open.
    if (SaveViewports) SaveSettingsFile(1);
    CloseViewportWindows(profileEditor);
    if (!profileEditor && plat::WindowExists(MainWindow)) plat::AcceptFiles(MainWindow, false);
    if (plat::WindowExists(MainWindow)) plat::DestroyWindow(MainWindow);
    // The handles are zeroed before the throw, so code run while the stack unwinds does not find a
    // destroyed window.
    MainWindow = 0;
    MainClientWindow = 0;
    throw ProgramEnd{0};
}
