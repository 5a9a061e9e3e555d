// The project library's window, its loop and its commands.
#include "materials/project_library.h"

#include <algorithm>
#include <string>

#include "desk/command_ids.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/help.h"
#include "desk/tool_bars.h"
#include "materials/library_browser.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "platform/sys/paths.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/keys.h"
#include "platform/ui/message_box.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "project/file_commands.h"
#include "project/path_checks.h"
#include "tools/tool_services.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/ui_palette.h"
#include "viewport/viewport_settings.h"

namespace {

// The same slot goes to OpenDialogWindow and CloseDialogWindow and must agree in both.
constexpr int PositionSlot = 56;
constexpr int HelpTopic = 6;
// Of the lines read, 1 is the title, 2 and 3 are tooltips, 4 labels the subfolder row, and 5 to 9
// are the captions of the commands with the same numbers.
constexpr int TextSection = 269;
// Both the number of the OK button and the command the loop issues when the window's close box is
// used.
constexpr int CloseCommand = 99;

// The window toolkit's controls and the recent-roots button while the window is open.
plat::WindowId ThumbFrame = 0, ThumbScroll = 0, FolderCombo = 0;
int RecentRootsButton = 0;

int Metric(plat::Metric m) { return plat::GetSystemMetric(m); }

// L: the width of the grid area (frame and scroll bar); T: the height of the frame.
int GridAreaWidth() {
    const ThumbnailGrid& g = ProjectGrid;
    // There is a gap of 10 before, between and after the columns: 4 columns of 100 take 400 + 50 =
    // 450, plus the scroll bar and 4.
    return g.Columns * g.ThumbWidth + (g.Columns + 1) * 10 + Metric(plat::Metric::VScrollWidth) + 4;
}
int GridHeight() {
    const ThumbnailGrid& g = ProjectGrid;
    // With 3 rows, thumbnails 80 high and a CharHeight of 16, this is 3 * 103 + 10 = 319.
    return g.VisibleRows * (CharHeight + g.ThumbHeight + 7) + 10;
}
int GroupHeight() {
    const int h = CharHeight;
    // Has to follow the row positions in BuildProjectLibraryWindow. For a text height of 16 it
    // adds 28 + 80 + 24 + 8 = 140 to the grid, which leaves 4 pixels below the delete button.
    return GridHeight() + std::max(h, 28) + 5 * h + 24 + h / 2;
}

// The selected item's name, or "" when no listed item is selected.
std::string SelectedName() {
    const ThumbnailGrid& g = ProjectGrid;
    // Items count from 1 but the list from 0. The list's own size is tested as well, so a
    // differing ItemCount cannot lead past its end.
    if (g.SelectedItem < 1 || g.SelectedItem > g.ItemCount ||
        static_cast<std::size_t>(g.SelectedItem) > LibraryFileList.size())
        return {};
    return LibraryFileList[static_cast<std::size_t>(g.SelectedItem - 1)];
}

// No separator is added here or by the callers, which append the file name directly, so the parts
// must bring their own.
std::string LibraryFolder() { return ProjectLibraryRoot + ProjectLibrarySubfolder; }

// A path compared without case and with either separator.
std::string ComparablePath(std::string path) {
    // The result serves only for comparing: "Lib/Van.QVO" becomes "lib\van.qvo".
    std::replace(path.begin(), path.end(), '/', '\\');
    return LowerAscii(path);
}

void RefreshGrid() {
    ScanLibraryFolder(ProjectLibrary);
    UpdateLibraryScroll(ProjectLibrary);
    DrawThumbnailGrid(ProjectGrid, ProjectLibrary);
}

// Save (7) or save group (8) through the file command's library dialog; the file it wrote is
// selected and scrolled into the last visible row when it lies in the folder shown.
void SaveIntoLibrary(int fileCommand) {
    // Emptied first so that a name found after the command can only come from this save; still
    // empty means nothing was saved.
    ProjectLibraryFolder.clear();
    RunFileCommand(fileCommand);
    const std::string returned = ProjectLibraryFolder;
    if (returned.empty()) return;
    // The list must be read again before the search, or a newly written file would not be in it.
    // If no name matches, the old selection stays.
    ScanLibraryFolder(ProjectLibrary);
    ThumbnailGrid& g = ProjectGrid;
    const std::string wanted = ComparablePath(returned);
    for (int i = 1; i <= g.ItemCount && static_cast<std::size_t>(i) <= LibraryFileList.size(); ++i)
        if (ComparablePath(LibraryFolder() + LibraryFileList[static_cast<std::size_t>(i - 1)] + ".qvo") == wanted) {
            g.SelectedItem = i;
            break;
        }
    // The item's row is its number divided by the columns, rounded up. Item 14 in 4 columns is in
    // row 4; with 3 visible rows TopRow becomes 1, so rows 2 to 4 show. The test keeps a grid
    // without columns from dividing by zero.
    if (g.Columns > 0) g.TopRow = std::max(0, (g.SelectedItem + g.Columns - 1) / g.Columns - g.VisibleRows);
    UpdateLibraryScroll(ProjectLibrary);
    DrawThumbnailGrid(g, ProjectLibrary);
}

void DeleteSelectedProject() {
    const std::string name = SelectedName();
    if (!name.empty()) {
        const std::string path = LibraryFolder() + name + ".qvo";
        if (plat::IsRegularFile(path)) {
            // Declining leaves the grid as it is. With nothing selected, or a file that is already
            // gone, the function goes on to the refresh, which brings the list up to date.
            if (!ConfirmLibraryFileDelete(DialogWindowHandle, LowerAscii(name + ".qvo"))) return;
            plat::DeleteFile(path);
            // The selection moves to the item before, but not below 1. In an emptied list the 1
            // does no harm, as SelectedName checks it against ItemCount.
            ProjectGrid.SelectedItem = std::max(ProjectGrid.SelectedItem - 1, 1);
        }
    }
    RefreshGrid();
}

void FirstTurn(plat::WindowId w) {
    plat::ShowWindow(w, true);
    RefreshGrid();
    if (ThumbFrame && plat::WindowExists(ThumbFrame)) plat::SetFocus(ThumbFrame);
}

void DestroyToolkitControls() {
    // Walks over pointers so that each handle is also zeroed. The existence test covers controls
    // that have already gone with their parent.
    for (plat::WindowId* c : {&ThumbFrame, &ThumbScroll, &FolderCombo}) {
        if (*c && plat::WindowExists(*c)) plat::DestroyWindow(*c);
        *c = 0;
    }
}

}  // namespace

void BuildProjectLibraryWindow(int groupHeight) {
    const plat::WindowId w = DialogWindowHandle;
    const int W = CharWidth, H = CharHeight, k = H / 2, L = GridAreaWidth(), T = GridHeight();
    const ThumbnailGrid& g = ProjectGrid;
    CreateGroupBox(w, W, k, L, groupHeight, "", 0, GroupBoxFrame);
    const int gridWidth = ThumbnailFrameWidth(g);
    plat::ControlSpec spec;
    spec.parent = w;
    spec.rect = {W + 2, k + 4, W + 2 + gridWidth, k + 4 + T};
    spec.name = "dProjectThumbFrame";
    ThumbFrame = plat::CreateFrame(spec, UiColor(UiFaceLightRgb), false);
    // The scroll bar starts where the frame ends and is one pixel shorter at the top and bottom;
    // the parent set above carries over.
    spec.rect = {W + 2 + gridWidth, k + 5, W + 2 + gridWidth + Metric(plat::Metric::VScrollWidth) + 2, k + 3 + T};
    spec.name = "dProjectThumbScroll";
    spec.visible = false;
    ThumbScroll = plat::CreateScrollBar(spec, true);

    // The root row: browse, recent roots, the root.
    const int rowTop = k + 4 + T + 4;
    // The buttons are 28 high, and whichever of button and text is lower gets centred. At a text
    // height of 16 the label moves down 9 and the button stays; at 32 the button moves down 2.
    const int buttonTop = H >= 29 ? rowTop + (H - 28) / 2 : rowTop;
    const int labelTop = H >= 29 ? rowTop + 3 : rowTop + 3 + (28 - H) / 2;
    // The second argument is the command number and must match a case in
    // HandleProjectLibraryCommand.
    int slot = CreateButton(w, 1, W + 2, buttonTop, 28, 28, "", ButtonImage, 0, "b35.bmp", "db35.bmp");
    ControlTooltip[static_cast<std::size_t>(slot)] = LanguageLine[2];
    RecentRootsButton = CreateButton(w, 2, W + 30, buttonTop, 13, 28, "", ButtonImage, 0, "b41.bmp", "db41.bmp");
    ControlTooltip[static_cast<std::size_t>(RecentRootsButton)] = LanguageLine[3];
    const int rootLabel = CreateDimLabel(w, 2 * W + 42, labelTop, ProjectLibraryRoot);
    ControlRight[static_cast<std::size_t>(rootLabel)] = W + L - 2;

    // The subfolder row.
    const int folderTop = rowTop + std::max(H, 28);
    const int subLabel = CreateDimLabel(w, W + W / 2, folderTop + 3, LanguageLine[4]);
    // Starts from the label's actual right edge, so a longer caption in another language narrows
    // the list instead of running under it.
    const int comboLeft = ControlRight[static_cast<std::size_t>(subLabel)] + W / 2;
    FolderCombo = CreateDropDownList(w, comboLeft, folderTop, W + L - W / 2 - comboLeft, "ComboProjectVBpath", 6);

    // The command buttons in two columns: open and save, merge and save group, delete.
    const int bw = (L - 3 * W) / 2, bh = H + 4;
    const int left = 2 * W, right = (L - 3 * W) / 2 + 3 * W;
    int y = folderTop + 2 * H;
    CreateButton(w, 5, left, y, bw, bh, LanguageLine[5], 0, 0, "", "");
    CreateButton(w, 7, right, y, bw, bh, LanguageLine[7], 0, 0, "", "");
    y += H + 8;
    CreateButton(w, 6, left, y, bw, bh, LanguageLine[6], 0, 0, "", "");
    CreateButton(w, 8, right, y, bw, bh, LanguageLine[8], 0, 0, "", "");
    y += H + 8;
    CreateButton(w, 9, left, y, bw, bh, LanguageLine[9], 0, 0, "", "");
    CreateButton(w, CloseCommand, W + 1, groupHeight + 2 * k + 2, L, H + 6, AlertOkText, ButtonDefault, 0, "", "");

    // Needs all the controls to exist, and comes before the combo is filled through
    // ProjectLibrary.
    AttachLibraryControls(ProjectLibrary, ThumbFrame, ThumbScroll, FolderCombo, rootLabel);
    FillLibraryFolderCombo(ProjectLibrary);
}

void RunProjectLibrary() {
    Win4DialogId = OwnerProjectLibrary;
    ProjectLibraryOpen = 1;
    ProjectGrid.AtlasPixels.clear();
    ReadLanguageSection(TextSection, 1, 9);
    const int W = CharWidth, H = CharHeight, G = GroupHeight();
    const int outerWidth = 2 * W + GridAreaWidth() + 6;
    // Leaves room for the OK button below the group: at a text height of 16 the button ends at G +
    // 40 and the client area at G + 52.
    const int clientHeight = 2 * H + 12 + G + H / 2;
    const plat::WindowId w = OpenDialogWindow(4, LanguageLine[1], outerWidth, clientHeight, PositionSlot);
    // Nothing has been built yet, so only the two marks set above are taken back.
    if (!w) {
        Win4DialogId = 0;
        ProjectLibraryOpen = 0;
        return;
    }
    Win4DialogId = OwnerProjectLibrary;
    BuildProjectLibraryWindow(G);
    // A close request left from earlier would otherwise end the loop in its first turn.
    DialogCloseRequested = 0;
    RunProjectLibraryLoop();

    ReleaseMainWindow();
    if (plat::WindowExists(w)) DestroyWindowControls(w);
    // The browser lets go of the controls before they are destroyed, so that it keeps no handles
    // to windows that are gone.
    DetachLibraryControls(ProjectLibrary);
    RecentRootsButton = 0;
    DestroyToolkitControls();
    CloseDialogWindow(4, PositionSlot);
    DialogWindowHandle = 0;
    Win4DialogId = 0;
    ProjectLibraryOpen = 0;
    // OpenLibraryProject raises this flag and leaves it up, so it still tells here, after the
    // loop, that such a command ran.
    if (SuppressViewOverlay) {
        // A project was opened or merged: the current tool takes up the new scene.
        SuppressViewOverlay = 0;
        ToolStateDirty = 1;
        SceneChanged = 1;
    }
}

void RunProjectLibraryLoop() {
    const plat::WindowId w = DialogWindowHandle;
    bool first = true;
    for (;;) {
        if (!BeginDialogTurn(w, first, true, DialogLoopState)) break;
        if (first) FirstTurn(w);
        first = false;
        if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::F1) ShowHelpTopic(1, HelpTopic);
        if (KeyMessage == plat::kMsgChar) HandleControlKeys(w, DialogLoopState, DialogCommand);
        // The close box is turned into the close command, so both ways of closing pass through the
        // same switch.
        if (DialogCloseRequested) {
            DialogCloseRequested = 0;
            DialogLoopState = DialogCommandPending;
            DialogCommand = CloseCommand;
        }
        if (DialogLoopState != DialogCommandPending) continue;
        HandleProjectLibraryCommand();
        if (DialogLoopState == 0) break;
    }
}

void HandleProjectLibraryCommand() {
    if (DialogLoopState != DialogCommandPending) return;
    switch (DialogCommand) {
        case 1:
            ChooseLibraryRoot(ProjectLibrary);
            break;
        case 2:
            ShowRecentFoldersMenu(ProjectLibrary, RecentRootsButton);
            break;
        case 5:
            OpenLibraryProject(CommandOpenMerge[0]);
            break;
        case 6:
            OpenLibraryProject(CommandOpenMerge[1]);
            break;
        case 7:
            SaveIntoLibrary(CommandSaveAs);
            break;
        case 8:
            SaveIntoLibrary(CommandSaveGroup);
            break;
        case 9:
            DeleteSelectedProject();
            break;
        case CloseCommand:
            // Zero is the value on which the loop breaks off; the early return keeps the last line
            // from overwriting it.
            DialogLoopState = 0;
            return;
        default:
            break;
    }
    // The dialogs a command runs (the merge options) have loops of their own: only the close
    // command ends this one.
    DialogLoopState = DialogCommandPending;
}

void OpenLibraryProject(int fileCommand) {
    const std::string name = SelectedName();
    if (name.empty()) return;
    CurrentFilePath = LibraryFolder() + name + ".qvo";
    if (!CheckFilePath(CurrentFilePath, false, false)) return;
    // Raised only once the path has passed the check, so a refused file does not make the tool
    // refresh on closing.
    SuppressViewOverlay = 1;
    DroppedFilePath = CurrentFilePath;
    DroppedFilePending = 255;
    RunFileCommand(fileCommand);
    // Cleared again so that a later file command does not take this path for a newly dropped file.
    DroppedFilePending = 0;
}

void SelectRecentProjectFolder(int k) { SelectRecentLibraryFolder(ProjectLibrary, k); }
