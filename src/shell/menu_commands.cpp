// The menu command dispatcher: one row per command id or range, tried in order.
#include "shell/menu_commands.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "animation/animation_commands.h"
#include "desk/command_ids.h"
#include "desk/desk_state.h"
#include "desk/help.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "environment/environment_editors.h"
#include "generators/analytic_primitives.h"
#include "generators/generator_dialogs.h"
#include "generators/generator_settings.h"
#include "generators/landscape_editor.h"
#include "generators/picture_loaders.h"
#include "generators/primitive_dialog.h"
#include "generators/profile_editor.h"
#include "materials/material_editors.h"
#include "meshops/boolean_command.h"
#include "meshops/deform_commands.h"
#include "model/program_paths.h"
#include "platform/sys/desktop.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "project/file_commands.h"
#include "project/path_checks.h"
#include "project/project_state.h"
#include "project/undo_history.h"
#include "project/undo_stack.h"
#include "render/render_dialogs.h"
#include "shell/edit_commands.h"
#include "shell/main_menu.h"
#include "shell/main_window_events.h"
#include "shell/object_info_dialog.h"
#include "shell/preferences_dialog.h"
#include "shell/program_exit.h"
#include "shell/settings_file.h"
#include "shell/splash_about.h"
#include "shell/statistics_dialog.h"
#include "shell/tool_bar_building.h"
#include "shell/tree_drag.h"
#include "shell/tree_window.h"
#include "shell/viewport_colors_dialog.h"
#include "shell/web_links.h"
#include "tools/tool_state.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/draw_pointer.h"
#include "ui/fields.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"
#include "viewport/viewport_windows.h"

namespace {

// ---- the active viewport ---------------------------------------------------------------------

// Slot of the active viewport; 0 when there is none.
int ActiveSlot() { return ViewportIndexOfWindow(ActiveViewportWindow); }

// Without an active viewport this is the record of slot 0, so callers need an open one.
// RunMenuCommand checks that for the rows marked needsView. The slot is looked up anew on each
// call.
ViewportRecord& ActiveRecord() { return ViewportRecordTable[static_cast<std::size_t>(ActiveSlot())]; }

// The common end of the view commands: menu checks, the dirty bit and a redraw.
void RefreshActiveView(bool redraw = true) {
    CheckViewportMenuItems(ActiveViewportWindow);
    // The mark is set before the redraw, and it is set even when redraw is false, so the change
    // stays noted for a later redraw.
    ViewportDirty[static_cast<std::size_t>(ActiveSlot())] = true;
    if (redraw) RedrawViewport(ActiveViewportWindow);
}

// The view type is the distance of the id from the first view command. Does the work of
// RefreshActiveView itself, because the viewport's menu item and window title are brought up to
// date as well.
void SetViewType(int id) {
    ActiveRecord().ViewType = static_cast<std::int16_t>(id - CommandViewType);
    UpdateViewportMenuItem(ActiveViewportWindow);
    CheckViewportMenuItems(ActiveViewportWindow);
    SetViewportTitle(ActiveViewportWindow);
    ViewportDirty[static_cast<std::size_t>(ActiveSlot())] = true;
    RedrawViewport(ActiveViewportWindow);
}

// New line style by command (row 73, 74, 75) and old style (column): the base style is chosen
// and the marked variant kept.
constexpr std::array<std::array<std::int16_t, 6>, 3> LineStyleTable = {{
    {0, 1, 0, 0, 1, 1},
    {2, 4, 2, 2, 4, 4},
    {3, 5, 3, 3, 5, 5},
}};
// Each style and its marked variant exchanged.
constexpr std::array<std::int16_t, 6> LineVariantOf = {1, 0, 4, 5, 2, 3};

// The command picks the row and the old style the column: command 74 on style 1 reads row 1,
// column 1 and gives 4, the marked variant of style 2. A style outside 0..5 stays as it is, since
// it would index past the table.
void SetLineStyle(int id) {
    std::int16_t& lines = ActiveRecord().Lines;
    if (lines >= 0 && lines <= 5) lines = LineStyleTable[static_cast<std::size_t>(id - CommandLines)][static_cast<std::size_t>(lines)];
    RefreshActiveView();
}

// The pairs are 0 and 1, 2 and 4, 3 and 5, so a second call brings the first style back.
void SwitchLineVariant() {
    std::int16_t& lines = ActiveRecord().Lines;
    if (lines >= 0 && lines <= 5) lines = LineVariantOf[static_cast<std::size_t>(lines)];
    RefreshActiveView();
}

// Any value other than 0 counts as on and becomes 0.
void SwitchInt(std::int32_t& v) { v = v ? 0 : 1; }

// Loads the active slot's backdrop picture with failures reported; BackdropOn follows the result.
void LoadActiveBackdrop() {
    ViewportRecord& r = ActiveRecord();
    std::vector<std::uint8_t> pixels;
    std::int32_t w = 0, h = 0;
    // The picture is read into a local buffer and moved to the record only on success, together
    // with its size. An empty result counts as a failure.
    if (LoadImageRGB(ViewportBitmapFile[static_cast<std::size_t>(ActiveSlot())], w, h, true, pixels) && !pixels.empty()) {
        r.BackdropPixels = std::move(pixels);
        r.BackdropWidth = w;
        r.BackdropHeight = h;
        r.BackdropOn = 1;
    } else {
        // A failed load also drops the earlier picture, so BackdropOn and the pixels agree.
        r.BackdropPixels.clear();
        r.BackdropOn = 0;
    }
}

void SwitchBackdrop() {
    ViewportRecord& r = ActiveRecord();
    if (r.BackdropOn) {
        r.BackdropOn = 0;
        r.BackdropPixels.clear();
        // clear() alone keeps the memory reserved; this asks for it to be given back while the
        // backdrop is off. Turning it on again reads the file anew.
        r.BackdropPixels.shrink_to_fit();
    } else {
        LoadActiveBackdrop();
    }
    // Runs after a failed load too, so the check mark shows what really happened.
    RefreshActiveView();
}

// The file name behind the last folder separator of a path.
std::string FileNameOf(const std::string& path) {
    // Both separators count: "maps\wood.tga" and "maps/wood.tga" give "wood.tga". A path without
    // one is returned whole, and one that ends in a separator gives an empty name.
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

void ChooseBackdropFile() {
    const int s = ActiveSlot();
    // A reference into the table: the assignment further down changes the slot's file name
    // directly, which is why the old name is copied first.
    std::string& file = ViewportBitmapFile[static_cast<std::size_t>(s)];
    const std::string oldName = file;
    plat::EnableWindow(MainWindow, false);
    const std::string keptProjectPath = ProjectFilePath;
    // The picker works with the first bitmap folder in place of the project's path, which is put
    // back afterwards. Every way out of this function has to come after that restore.
    ProjectFilePath = BitmapSearchPaths[0];
    ReadLanguageSection(86, 1, 1);
    ChooseImageFile(1, LanguageLine[1]);
    // Only the name is kept, without its folder. If the check does not return 1, the old name
    // stays and the function ends at the comparison below.
    if (CheckFilePath(CurrentFilePath, false, false) == 1) file = FileNameOf(CurrentFilePath);
    ProjectFilePath = keptProjectPath;
    plat::EnableWindow(MainWindow, true);
    // Choosing a file of the same name reloads nothing, even when it lies in another folder.
    if (file == oldName) return;
    ViewportRecord& r = ActiveRecord();
    // A loaded backdrop is replaced at once. With none loaded only the name changes, and the
    // picture is read when the backdrop is turned on.
    if (!r.BackdropPixels.empty()) {
        r.BackdropPixels.clear();
        r.BackdropOn = 0;
        LoadActiveBackdrop();
        RefreshActiveView();
    } else {
        CheckViewportMenuItems(ActiveViewportWindow);
    }
}

// ---- tool bar switches -----------------------------------------------------------------------

// A switch button of the tool bar: a click has pressed it already when it turns the value on.
void ToolBarSwitch(std::uint8_t& value, int slot) {
    // Turning off has to release the button here, as the click has left it pressed. Turning on
    // needs no drawing. The slot is tested first, because the button may not exist in the present
    // tool bar.
    if (value) {
        value = 0;
        if (slot > 0 && ControlSlotUsed[static_cast<std::size_t>(slot)]) {
            ControlValue[static_cast<std::size_t>(slot)] = 0;
            InvalidateControl(ControlWindow(slot), slot);
        }
    } else {
        value = 255;
    }
}

void SwitchGrid() {
    // GridOn uses -1 for on while ToolBarSwitch works on a byte with 255, so the state passes
    // through a local copy and is turned back afterwards.
    std::uint8_t on = GridOn ? 255 : 0;
    ToolBarSwitch(on, GridButtonControl);
    GridOn = on ? -1 : 0;
    MarkAndRedrawPlaneViewports();
    SaveSettingsFile(0);
}

void TakeGridStep() {
    // The step is held within 0.1..1000 and written back to the field, so an entry of 5000 is
    // stored and shown as 1000.
    GridStep = std::clamp(FieldValue, 0.1, 1000.0);
    if (GridStepField > 0) SetFieldText(GridStepField, GridStepText(GridStep));
    // The flag is raised only for this redraw and cleared right after it, so that later redraws
    // run in the normal way.
    InteractiveRedraw = 255;
    MarkAndRedrawPlaneViewports();
    InteractiveRedraw = 0;
}

// ---- tool modes --------------------------------------------------------------------------------

struct ModeCommand {
    // The value ToolMode takes, followed by the index into ToolButtonControl of the button that
    // stands for it.
    int mode;
    int button;
};
// Commands 17..24.
constexpr std::array<ModeCommand, 8> ModeCommands = {{
    {6, 1002}, {1, 1003}, {3, 1004}, {4, 1005}, {2, 1006}, {7, 1028}, {10, 1047}, {9, 1038},
}};

// The distance from the first mode command picks the row, so the table must keep the order of the
// ids: 17 gives mode 6 and button 1002, 19 gives mode 3 and button 1004.
void ChooseToolMode(int id) {
    const ModeCommand& m = ModeCommands[static_cast<std::size_t>(id - CommandModeCamera)];
    // Choosing the mode that is already active requests no switch. The change itself is left to
    // the code that reads ModeSwitchRequested.
    if (ToolMode != m.mode) {
        ToolMode = static_cast<std::int16_t>(m.mode);
        ModeSwitchRequested = 255;
    }
    // A click has pressed the tool-bar button already; a menu command has not, so the button is
    // set here to match the mode. Win_1_MenuEvent raises the flag and RunMenuCommand clears it.
    if (CommandFromMenu) {
        const int slot = ToolButtonControl[static_cast<std::size_t>(m.button)];
        if (slot > 0 && ControlSlotUsed[static_cast<std::size_t>(slot)]) SetOptionButton(slot, 1);
    }
}

// Unlike ChooseToolMode, this requests the switch even when the mode is the same.
void EnterProfileEditor(int mode) {
    ToolMode = static_cast<std::int16_t>(mode);
    ModeSwitchRequested = 255;
}

// ---- windows, history, recent projects ---------------------------------------------------------

void ActivateViewportItem(int id) {
    const int s = id - CommandActivateViewport;
    // The command range has room for 50 windows; ids beyond those open are ignored.
    if (s < 1 || s > ViewportCount) return;
    const plat::WindowId w = ViewportRecordTable[static_cast<std::size_t>(s)].Window;
    if (!w || !plat::WindowExists(w)) return;
    // The active window needs nothing unless it is minimized. Returning here also leaves a
    // maximized active window at its size.
    if (w == ActiveViewportWindow && !plat::IsMinimized(w)) return;
    // A maximized viewport would hide the chosen one, so the first one found goes back to normal
    // size before the other is brought up.
    for (int k = 1; k <= ViewportCount; ++k) {
        const plat::WindowId v = ViewportRecordTable[static_cast<std::size_t>(k)].Window;
        if (v && plat::IsMaximized(v)) {
            plat::SetShowState(v, plat::ShowState::Normal);
            break;
        }
    }
    if (plat::IsMinimized(w)) plat::SetShowState(w, plat::ShowState::Normal);
    plat::BringToTop(w);
}

// Item i of a history list names entry i: the undo list shows the state before it, the redo
// list the state after it.
void JumpToHistoryEntry(int id) {
    // Entry 3 jumps to step 3 from the undo list and to step 4 from the redo list. Entries outside
    // 1..UndoStepCount are ignored.
    const int entry = id - CommandHistoryEntry;
    if (entry < 1 || entry > UndoStepCount) return;
    JumpToUndoStep(entry + (HistoryPopupIsRedo == 1 ? 1 : 0));
}

void OpenRecentProject(int id) {
    const int i = id - CommandRecentProject;
    if (i < 0 || i >= static_cast<int>(RecentProject.size())) return;
    const std::string path = RecentProject[static_cast<std::size_t>(i)];
    if (path.empty()) return;
    // The project goes to the open command in the same way as a dropped file. The pending flag is
    // cleared after the command, so that the next ordinary open does not take this path again.
    DroppedFilePath = path;
    DroppedFilePending = 255;
    RunFileCommand(CommandOpenMerge[0]);
    DroppedFilePending = 0;
}

// Opens the primitive pop-up below the tool-bar button that sends the command; the chosen
// picture item comes back to the main window as a new command.
void ShowPrimitivePopup(plat::MenuId menu, int button) {
    const int slot = ToolButtonControl[static_cast<std::size_t>(button)];
    // The cursor position serves when the button has no control slot in use. Otherwise the menu
    // opens one pixel below the button's lower left corner, converted from window to screen
    // coordinates.
    plat::Point at = plat::CursorPos();
    if (slot > 0 && ControlSlotUsed[static_cast<std::size_t>(slot)])
        at = plat::ClientToScreen(MainWindow, {ControlLeft[static_cast<std::size_t>(slot)],
                                              ControlBottom[static_cast<std::size_t>(slot)] + 1});
    plat::TrackPopupMenu(menu, at.x, at.y, MainWindow, 0, true);
}

void SaveGroup() {
    // A group with nothing visible is not saved; the user gets a message instead. The request for
    // a file name has to be set before the file command runs.
    if (AnyObjectVisible()) {
        SceneNeedsFileName = 255;
        RunFileCommand(CommandSaveGroup);
    } else {
        QueueMessage182();
    }
}

void SwitchOpenGL() {
    if (!OpenGLAvailable) return;
    // Win_1_DisplayChange reads this flag to tell the switch from a real mode change. It must be
    // cleared afterwards, or the next mode change would skip measuring the screen and toggle
    // OpenGL.
    OpenGLSwitchRequested = 255;
    Win_1_DisplayChange();
    OpenGLSwitchRequested = 0;
    SaveSettingsFile(0);
    // The drawing method has changed for all viewports, not only the active one, so each is marked
    // before the common redraw.
    SetAllViewportsDirty(true);
    RedrawAllViewports();
}

// ---- the table ---------------------------------------------------------------------------------

// One row: the ids first..last (last read when the row is tried, for the ranges that depend on
// settings) and what they do. needsView: the row acts on the active viewport.
struct CommandRow {
    int first;
    std::function<int()> last;
    std::function<void(int)> run;
    bool needsView = false;
};

// Wraps a fixed last id, so that constant ranges and those that depend on settings have the same
// form in a row.
std::function<int()> Upto(int last) {
    return [last] { return last; };
}

// Fits a procedure without arguments into a row; the id is dropped.
std::function<void(int)> Call(void (*f)()) {
    return [f](int) { f(); };
}

// The undo step is pushed after the command has run, so it follows the change. The text is an
// index into CommonText that is looked up when the command runs, so the step gets the wording in
// force at that time.
std::function<void(int)> WithUndo(std::function<void(int)> f, int text) {
    return [f, text](int id) {
        f(id);
        PushUndoStep(CommonText[static_cast<std::size_t>(text)]);
    };
}

// The rows are built once, on the first call, and kept. The first row whose range holds the id
// wins, so a new row must not lie behind a wider one that covers its ids. Limits that depend on
// settings are functions and follow later changes: UndoMax = 20 makes the history row cover
// 302..321.
const std::vector<CommandRow>& CommandTable() {
    static const std::vector<CommandRow> rows = {
        {33, Upto(36),
         [](int id) {
             // The four ids map to the kinds in order: 33 gives 841, 34 gives 843, 35 gives 802
             // and 36 gives 803. The render is only requested here, not run.
             static constexpr int kinds[] = {841, 843, 802, 803};
             RenderRequested = 255;
             RenderCommandKind = kinds[id - 33];
         }},
        {13, Upto(13), [](int) { UndoRequested = 255; }},
        {14, Upto(14), Call(ShowUndoHistoryMenu)},
        {15, Upto(15), [](int) { RedoRequested = 255; }},
        {16, Upto(16), Call(ShowRedoHistoryMenu)},
        {302, [] { return UndoMax + 301; }, JumpToHistoryEntry},
        {CommandSnapSwitch, Upto(CommandSnapSwitch),
         [](int) {
             // SnapOn already is a byte with 0 or 255, so it can be switched directly, without the
             // local copy SwitchGrid needs.
             ToolBarSwitch(SnapOn, SnapButtonControl);
             SaveSettingsFile(0);
         }},
        {CommandGridSwitch, Upto(CommandGridSwitch), Call(SwitchGrid)},
        {CommandGridStep, Upto(CommandGridStep), Call(TakeGridStep)},
        {CommandExtrude, Upto(CommandExtrude), [](int) { EnterProfileEditor(5); }},
        {CommandLathe, Upto(CommandLathe), [](int) { EnterProfileEditor(8); }},
        {17, Upto(24), ChooseToolMode},
        {CommandDeformations, Upto(CommandDeformations), [](int) { ToggleDeformations(true); }},
        {CommandShowAsBox, Upto(CommandShowAsBox),
         [](int) {
             // The value, the check mark and the settings file are changed together, so the menu
             // still agrees after the next start.
             ShowAsBox = ShowAsBox == 0 ? 1 : 0;
             plat::CheckMenuItem(EditMenu, CommandShowAsBox, ShowAsBox == 1);
             SaveSettingsFile(0);
         }},
        {61, Upto(67), SetViewType, true},
        {68, Upto(72),
         [](int id) {
             ActiveRecord().Shading = static_cast<std::int16_t>(id - CommandShading);
             RefreshActiveView();
         },
         true},
        {73, Upto(75), SetLineStyle, true},
        {76, Upto(76), Call(SwitchLineVariant), true},
        {77, Upto(77),
         [](int) {
             // Normals is a 16-bit field, so SwitchInt, which takes a 32-bit reference, cannot be
             // used on it.
             std::int16_t& n = ActiveRecord().Normals;
             n = n ? 0 : 1;
             RefreshActiveView();
         },
         true},
        {78, Upto(78),
         [](int) {
             SwitchInt(ActiveRecord().SkinSeeThrough);
             // With shading 0 or 1 the view is not redrawn at once; it is only marked and its menu
             // checks are updated.
             RefreshActiveView(ActiveRecord().Shading > 1);
         },
         true},
        {79, Upto(79),
         [](int) {
             SwitchInt(ActiveRecord().SkinHidden);
             RefreshActiveView();
         },
         true},
        {80, Upto(80),
         [](int) {
             SwitchInt(ActiveRecord().BonesHidden);
             RefreshActiveView();
         },
         true},
        {CommandOpenGL, Upto(CommandOpenGL), Call(SwitchOpenGL)},
        {CommandBackdrop, Upto(CommandBackdrop), Call(SwitchBackdrop), true},
        {CommandBackdropFile, Upto(CommandBackdropFile), Call(ChooseBackdropFile), true},
        {CommandApplyDisplayToAll, Upto(CommandApplyDisplayToAll), Call(ApplyDisplayToAllViewports), true},
        {CommandCascade, Upto(CommandCascade), [](int) { plat::CascadeChildren(MainClientWindow); }},
        {CommandTile, Upto(CommandTile), [](int) { plat::TileChildren(MainClientWindow); }},
        {CommandArrangeIcons, Upto(CommandArrangeIcons), [](int) { plat::ArrangeMinimizedChildren(MainClientWindow); }},
        {CommandNewViewport, Upto(CommandNewViewport), Call(OpenNewViewportWindow)},
        {CommandCloseViewport, Upto(CommandCloseViewport), [](int) { CloseViewportWindow(ActiveViewportWindow); }},
        {CommandSaveViewports, Upto(CommandSaveViewports),
         [](int) {
             // The value is changed first, because the check mark and the settings file both take
             // the new state.
             SaveViewports = SaveViewports ? 0 : 255;
             plat::CheckMenuItem(WindowMenu, CommandSaveViewports, SaveViewports != 0);
             SaveSettingsFile(0);
         }},
        {501, Upto(550), ActivateViewportItem},
        {201, Upto(201), Call(MoveSelectionToWorkPlane)},
        {202, Upto(202), Call(MoveObjectsToWorkPlane)},
        {211, Upto(213), WithUndo([](int id) { DuplicateSelection(id); }, 45)},
        {204, Upto(204), WithUndo(Call(DeleteSelection), 46)},
        {205, Upto(205), Call(ClearSelection)},
        {207, Upto(207), WithUndo(Call(SelectAllObjects), 48)},
        {206, Upto(206), WithUndo(Call(HideSelectedObjects), 49)},
        {210, Upto(210), Call(ShowObjectInfo)},
        {240, Upto(243), InsertNurbsRowOrColumn},
        {244, Upto(247), DeleteNurbsRowOrColumn},
        {252, [] { return 252 + NurbsMaxSubdivision; }, [](int id) { SetNurbsSubdivision(id - 252); }},
        {233, Upto(233), Call(ConvertNurbsToMesh)},
        {220, Upto(225), RunBooleanCommand},
        {280, Upto(283), HandleTreeRectangleCommand},
        {CommandRecentProject, [] { return CommandRecentProject + RecentProjectMaxIndex; }, OpenRecentProject},
        {CommandPreferences, Upto(CommandPreferences), Call(RunPreferencesDialog)},
        {CommandObjectTree, Upto(CommandObjectTree), Call(RunObjectTreeWindow)},
        {200, Upto(200), Call(RunObjectTreeWindow)},
        {CommandRenderSettings, Upto(CommandRenderSettings), Call(RunRenderSettingsDialog)},
        {CommandAnimationEditor, Upto(CommandAnimationEditor), Call(RunAnimationEditor)},
        {CommandParticleEditor, Upto(CommandParticleEditor), Call(RunParticleSystemEditor)},
        {CommandAnimationSettings, Upto(CommandAnimationSettings), Call(RunAnimationSettingsDialog)},
        {CommandLightEditor, Upto(CommandLightEditor), Call(RunLightEditor)},
        {CommandMaterialEditor, Upto(CommandMaterialEditor), Call(RunMaterialEditor)},
        {43, Upto(43), Call(RunBackgroundEditor)},
        {CommandGroundPlane, Upto(CommandGroundPlane), Call(RunGroundPlaneDialog)},
        {CommandText3D, Upto(CommandText3D), Call(RunTextObjectDialog)},
        {44, Upto(44), Call(RunViewportColorsDialog)},
        {CommandAnalyticPrimitives, Upto(CommandAnalyticPrimitives),
         [](int) { ShowPrimitivePopup(AnalyticPrimitiveMenu, 1021); }},
        {CommandMeshPrimitives, Upto(CommandMeshPrimitives), [](int) { ShowPrimitivePopup(MeshPrimitiveMenu, 1037); }},
        {121, Upto(133), RunPrimitiveDialog},
        {CommandLandscape, Upto(CommandLandscape), Call(RunLandscapeEditor)},
        {CommandFormulaSurface, Upto(CommandFormulaSurface), Call(RunFormulaDialog)},
        {CommandPatchSurface, Upto(CommandPatchSurface), Call(RunNurbsDialog)},
        {CommandHelperObject, Upto(CommandHelperObject), Call(CreateHelperObject)},
        {CommandNew, Upto(CommandNew), Call(NewProject)},
        {CommandSave, Upto(CommandSave), [](int) { RunFileCommand(CommandSave); }},
        {CommandSaveAs, Upto(CommandSaveAs),
         [](int) {
             // This is what sets the command apart from plain Save: a file name is requested even
             // when the project already has one.
             SceneNeedsFileName = 255;
             RunFileCommand(CommandSaveAs);
         }},
        {CommandSaveGroup, Upto(CommandSaveGroup), Call(SaveGroup)},
        {3, Upto(3), [](int) { RunFileCommand(CommandOpenMerge[0]); }},
        {CommandProjectLibrary, Upto(CommandProjectLibrary), Call(RunProjectLibrary)},
        {4, Upto(4), [](int) { RunFileCommand(CommandOpenMerge[1]); }},
        {CommandRenderWindow, Upto(CommandRenderWindow), Call(ShowRenderWindow)},
        {CommandExit, Upto(CommandExit), Call(ExitProgram)},
        {CommandAbout, Upto(CommandAbout), [](int) { RunAboutWindow(1); }},
        {CommandHelp, Upto(CommandHelpTopic), [](int id) { ShowHelpTopic(id, 0); }},
        {CommandWebPage, Upto(CommandWebPage), Call(OpenWebPage)},
        {CommandMailLink, Upto(CommandMailLink), [](int) { plat::OpenWithDesktop(MailLink); }},
        {CommandStatistics, Upto(CommandStatistics), Call(ShowSceneStatistics)},
    };
    return rows;
}

}  // namespace

void RunMenuCommand(int id) {
    if (SpecialCursorShown == 1) SetMousePointer(0);
    // Taken before a row runs, because the mode commands and the profile editor commands overwrite
    // ToolMode.
    PreviousToolMode = ToolMode;
    for (const CommandRow& row : CommandTable()) {
        // The upper limit is read again on each try. When it falls below the first id, as with a
        // RecentProjectMaxIndex of -1, the row matches nothing.
        if (id < row.first || id > row.last()) continue;
        // The view commands need an open active viewport.
        if (!row.needsView || ActiveSlot() > 0) row.run(id);
        // The search ends at the first matching row even if it was skipped for want of an active
        // viewport. An id that no row covers does nothing.
        break;
    }
    // Cleared after every command, or the next one sent by a tool-bar button would still pass for
    // a menu command.
    CommandFromMenu = 0;
}
