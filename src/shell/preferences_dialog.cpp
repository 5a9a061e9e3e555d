// The preferences dialog in window 4: three pages chosen by tabs, every value taken at once and
// clamped, the recent list and the undo stack trimmed and the settings written on closing.
#include "shell/preferences_dialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "desk/desk_state.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "model/object_naming.h"  // DialogModified
#include "model/program_paths.h"
#include "platform/sys/paths.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "project/project_state.h"
#include "project/undo_history.h"
#include "project/undo_stack.h"
#include "render/render_settings.h"
#include "shell/main_menu.h"
#include "shell/settings_file.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

constexpr int kSection = 204;
constexpr int kFolderCaptionSection = 88;
constexpr int kPositionSlot = 51;
constexpr int kHelpTopic = 660;
// The loop also takes this as its close command, so closing the window and pressing OK run the
// same case.
constexpr int kOkCommand = 50;
constexpr int kRecentLast = 9;  // RecentProject entries 0..9

// The slots of the controls, kept while the dialog is open.
int PageFrame = 0;
// A slot of 0 means the control does not exist at the moment, since one page is built at a time.
// ShowNumber, ShowPathOn and DestroyIf test for it.
int JpgField = 0;
int RecentField = 0, UndoStepsField = 0, UndoMemoryField = 0;
int SystemTempOption = 0, OwnTempOption = 0, TempFolderButton = 0;
int BitmapFolderLabel = 0, TempFolderLabel = 0;
std::array<int, 4> BitmapFolderButtons{};

int Round(double v) { return static_cast<int>(std::lround(v)); }
int PageWidth() { return 43 * CharWidth; }
// Forty characters wide. A field starting at 2 * CharWidth ends at 42 characters, two short of the
// frame's right edge at 44.
int FieldWidth() { return Round(41.0 * CharWidth) - CharWidth; }

// A value cut or rounded to a whole number and kept within lo..hi, the lower bound first.
int Clamped(double whole, int lo, int hi) {
    // Written as a negated test so that NaN, which fails every comparison, also becomes lo. Both
    // bounds are applied before the cast because converting a double outside the range of int is
    // undefined.
    if (!(whole >= lo)) whole = lo;
    if (whole > hi) whole = hi;
    return static_cast<int>(whole);
}
// Cuts downwards instead of rounding: 7.9 gives 7, and with lo 5 an entry of 3.2 gives 5.
int CutClamped(double v, int lo, int hi) { return Clamped(std::floor(v), lo, hi); }

// A button's caption showing a path as this system writes it ("/" for "\"), shortened to fit;
// the path itself is left as it is.
void ShowPathOn(int slot, const std::string& path) {
    if (slot == 0) return;
    std::string shown = path;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    FitFieldText(slot, shown);
}

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

// The folder part of a path: up to and including its last separator ("" when it has none).
std::string FolderPart(const std::string& path) {
    const std::size_t k = LastSeparator(path);
    return k == std::string::npos ? std::string() : path.substr(0, k + 1);
}

// Puts the value really taken back into the field, so that an entry out of range is seen corrected
// at once.
void ShowNumber(int slot, int value) {
    if (slot) SetFieldText(slot, std::to_string(value));
}

// The slot is taken by reference and zeroed, so a later ShowNumber or ShowPathOn for a removed
// page does nothing instead of writing to a control that is gone.
void DestroyIf(int& slot) {
    if (slot) DestroyControl(slot);
    slot = 0;
}

void ShowPage(int page, bool create) {
    if (page == 0)
        BuildPreferencesPage0(create);
    else if (page == 1)
        BuildPreferencesPage1(create);
    else
        BuildPreferencesPage2(create);
}

// Undo steps above the limit go from the oldest side; the stack keeps the position on the state
// that is shown (each drop moves it down itself).
void TrimUndoStack() {
    while (UndoStepCount > UndoMax) {
        // The count must fall with each drop. If DropOldestUndoStep cannot remove a step, the loop
        // ends here instead of running for ever.
        const int before = UndoStepCount;
        DropOldestUndoStep();
        if (UndoStepCount >= before) break;
    }
}

}  // namespace

void BuildPreferencesTabs() {
    const int cw = CharWidth, ch = CharHeight, W = PageWidth();
    const plat::WindowId w = DialogWindowHandle;
    // The three tabs share one option group, separate from the group of the temporary folder
    // options.
    const int group = NextOptionGroup(w);
    for (int tab = 0; tab < 3; ++tab) {
        int flags = ButtonOption | ButtonPageTab;
        // Each tab moves left by its own number, so neighbours overlap by one pixel. With
        // CharWidth 8 a tab is 86 wide and the tabs start at 8, 93 and 178.
        if (tab == PreferencesPage) flags |= ButtonCreatedOn;
        CreateButton(w, 2 + tab, cw + tab * (W / 4) - tab, ch, W / 4, ch + 5, LanguageLine[2 + tab], flags, group, "",
                     "");
    }
    // The frame starts at 2 * ch + 5, so this height puts its bottom at Round(13 * ch + 8). For ch
    // 16 that is 37 + 179 = 216, the same term RunPreferencesDialog uses for the window height.
    const int frameHeight = Round(13.0 * ch + 8) - 2 * ch - 5;
    // Must exist before a page is built, because all three pages take their top from
    // ControlTop[PageFrame].
    PageFrame = CreateGroupBox(w, cw, 2 * ch + 5, W, frameHeight, "", 0, GroupBoxPanel);
    CreateButton(w, kOkCommand, cw, ControlBottom[PageFrame] + ch / 2 + 2, W, ch + 4, AlertOkText, ButtonDefault, 0, "",
                 "");
}

void BuildPreferencesPage0(bool create) {
    if (!create) {
        for (int* s : {&RecentField, &UndoStepsField, &UndoMemoryField, &TempFolderLabel, &SystemTempOption,
                       &OwnTempOption, &TempFolderButton})
            DestroyIf(*s);
        return;
    }
    // LanguageLine is shared, and BrowseForFolder reads another section into it. The page
    // therefore reads its own lines again each time it is built.
    ReadLanguageSection(kSection, 1, 10);
    const int cw = CharWidth, ch = CharHeight, x0 = 2 * cw, width = FieldWidth();
    const plat::WindowId w = DialogWindowHandle;
    const int T = ControlTop[PageFrame];
    const int y7 = T + 2 * ch + 4;
    // The setting is the highest index and the field shows a count, so 9 appears as 10. Case 6 of
    // the handler takes the 1 off again.
    RecentField =
        CreateSpinFieldAt(w, 6, 0, 5, x0, T + ch, width, LanguageLine[5], std::to_string(RecentProjectMaxIndex + 1), 1);
    // UndoMax counts the base state as well as the steps: a limit of 21 is shown as 20, and case 7
    // adds the 1 back.
    UndoStepsField = CreateSpinFieldAt(w, 7, 0, 5, x0, y7, width, LanguageLine[6], std::to_string(UndoMax - 1), 1);
    UndoMemoryField =
        CreateSpinFieldAt(w, 8, 0, 5, x0, y7 + ch + 4, width, LanguageLine[7], std::to_string(UndoMemMax), 1);
    const int yl = y7 + 3 * ch + 8;
    TempFolderLabel = CreateDimLabel(w, x0, yl, LanguageLine[8]);
    const int group = NextOptionGroup(w);
    SystemTempOption = CreateButton(w, 9, x0, yl + ch + 4, 0, ch, LanguageLine[9],
                                    ButtonOption | (TempFolderMode == 0 ? ButtonCreatedOn : 0), group, "", "");
    OwnTempOption = CreateButton(w, 10, x0, yl + 2 * ch + 8, 0, ch, LanguageLine[10],
                                 ButtonOption | (TempFolderMode == 1 ? ButtonCreatedOn : 0), group, "", "");
    // The folder button fills the rest of the row after the option's text. Its left edge is cw +
    // right and its width 41 * cw - right, so it ends at 42 * cw like the fields above.
    const int right = ControlRight[OwnTempOption];
    TempFolderButton = CreateButton(w, 12, cw + right, ControlTop[OwnTempOption] - 2, Round(41.0 * cw) - right, ch + 4,
                                    "", 0, 0, "", "");
    ShowPathOn(TempFolderButton, TempFolder);
}

void BuildPreferencesPage1(bool create) {
    if (!create) {
        DestroyIf(BitmapFolderLabel);
        for (int& s : BitmapFolderButtons) DestroyIf(s);
        return;
    }
    ReadLanguageSection(kSection, 1, 11);
    const int cw = CharWidth, ch = CharHeight, x0 = 2 * cw;
    const plat::WindowId w = DialogWindowHandle;
    const int T1 = ControlTop[PageFrame] + ch;
    BitmapFolderLabel = CreateDimLabel(w, x0, T1, LanguageLine[11]);
    int y = T1 + ch + 1;
    // Buttons 13..16 stand for search paths 0..3. Entry 4 is not offered here, because
    // AddRecentProject sets it to the project's path.
    for (int k = 0; k < 4; ++k) {
        BitmapFolderButtons[k] = CreateButton(w, 13 + k, x0, y, FieldWidth(), ch + 4, "", 0, 0, "", "");
        ShowPathOn(BitmapFolderButtons[k], BitmapSearchPaths[static_cast<std::size_t>(k)]);
        y += ch + 8;
    }
}

void BuildPreferencesPage2(bool create) {
    if (!create) {
        DestroyIf(JpgField);
        return;
    }
    ReadLanguageSection(kSection, 1, 12);
    JpgField = CreateSpinFieldAt(DialogWindowHandle, 1, 0, 5, 2 * CharWidth, ControlTop[PageFrame] + CharHeight,
                                 FieldWidth(), LanguageLine[12], std::to_string(JpgCompression), 1);
}

void CheckTempFolder() {
    if (TempFolder.empty() || !plat::IsFolder(TempFolder)) {
        TempFolder.clear();
        if (TempFolderMode == 1) {
            TempFolderMode = 0;
            // The option is changed on screen only while page 0 is built; the mode itself falls
            // back either way.
            if (SystemTempOption) SetOptionButton(SystemTempOption, 1);
        }
    }
    ShowPathOn(TempFolderButton, TempFolder);
}

std::string BrowseForFolder(const std::string& path) {
    // ProjectFilePath is borrowed to tell the chooser where to start and is put back before
    // returning. For "C:\tex\a.bmp" it becomes "C:\tex\*.*" meanwhile.
    const std::string keptProjectPath = ProjectFilePath;
    ProjectFilePath = FolderPart(path) + "*.*";
    ReadLanguageSection(kFolderCaptionSection, 1, 1);
    ChooseLibraryFile(4, 2, "*", LanguageLine[1]);
    std::string result = path;
    // The test for an empty path has to come first below. For an empty string size() - 1 wraps
    // round to npos, which is also what LastSeparator returns, so a cancelled choice would pass as
    // a folder.
    const std::string& chosen = CurrentFilePath;
    // The chooser leaves a path in the chosen folder; a chooser that returns the folder itself
    // (a trailing separator) is taken as it is.
    if (!chosen.empty() && LastSeparator(chosen) == chosen.size() - 1)
        result = chosen;
    else if (CheckFilePath(chosen, false, false) == 1 && LastSeparator(chosen) != std::string::npos)
        result = FolderPart(chosen);
    ProjectFilePath = keptProjectPath;
    return result;
}

void HandlePreferencesCommand() {
    // Without a pending command DialogCommand and FieldValue do not belong to a new action, so
    // nothing is done.
    if (DialogLoopState != DialogCommandPending) return;
    const double v = FieldValue;
    switch (DialogCommand) {
        case 1:
            // Quality is rounded where the other numbers are cut: 74.6 becomes 75, and 0 is raised
            // to 1.
            JpgCompression = Clamped(std::round(v), 1, 100);
            ShowNumber(JpgField, JpgCompression);
            break;
        case 2:
        case 3:
        case 4:
            // The old page is removed while PreferencesPage still names it; only then does the
            // number change and the new page get built. A click on the tab already shown rebuilds
            // nothing.
            if (DialogCommand - 2 != PreferencesPage) {
                ShowPage(PreferencesPage, false);
                PreferencesPage = static_cast<std::int16_t>(DialogCommand - 2);
                ShowPage(PreferencesPage, true);
            }
            break;
        case 6: {
            const int n = CutClamped(v, 1, kRecentLast + 1);
            ShowNumber(RecentField, n);
            RecentProjectMaxIndex = static_cast<std::int16_t>(n - 1);
            break;
        }
        case 7: {
            // The upper bound leaves room for the base state: n + 1 reaches UndoCapacity at most.
            // Steps over a lowered limit are dropped on closing, so lowering and raising it again
            // in the open dialog loses none.
            const int n = CutClamped(v, 5, UndoCapacity - 1);
            ShowNumber(UndoStepsField, n);
            UndoMax = n + 1;
            break;
        }
        case 8:
            UndoMemMax = CutClamped(v, 128, 2047);
            ShowNumber(UndoMemoryField, UndoMemMax);
            break;
        case 9:
            TempFolderMode = 0;
            break;
        case 10:
            TempFolderMode = 1;
            CheckTempFolder();
            if (TempFolderMode == 1) break;
            [[fallthrough]];  // the folder is not usable: choose one
        case 12:
            TempFolder = BrowseForFolder(TempFolder);
            CheckTempFolder();
            break;
        case 13:
        case 14:
        case 15:
        case 16: {
            // Commands 13..16 map to 0..3, the index of both the button and the path.
            const std::size_t k = static_cast<std::size_t>(DialogCommand - 13);
            BitmapSearchPaths[k] = BrowseForFolder(BitmapSearchPaths[k]);
            ShowPathOn(BitmapFolderButtons[k], BitmapSearchPaths[k]);
            break;
        }
        case kOkCommand:
            // Every value was stored when it was entered, so OK has nothing to take over and just
            // ends the loop.
            DialogLoopState = 0;
            break;
        default:
            break;
    }
}

void RunPreferencesLoop() {
    DialogLoopSpec spec;
    spec.window = DialogWindowHandle;
    spec.helpTopic = kHelpTopic;
    spec.closeCommand = kOkCommand;
    spec.handler = HandlePreferencesCommand;
    RunDialogLoop(spec);
}

void RunPreferencesDialog() {
    // Kept from before the dialog, to tell on closing whether the list became shorter.
    const int oldRecentMax = RecentProjectMaxIndex;
    const int cw = CharWidth, ch = CharHeight;
    ReadLanguageSection(kSection, 1, 4);
    const int clientHeight = Round(13.0 * ch + 8) + 2 * (ch / 2) + ch + 9;
    const plat::WindowId w = OpenDialogWindow(4, LanguageLine[1], Round(45.0 * cw + 6), clientHeight, kPositionSlot);
    // If the window does not open, no setting has changed yet, so nothing is trimmed or written.
    if (w == 0) return;
    DialogModified = 0;
    BuildPreferencesTabs();
    ShowPage(PreferencesPage, true);
    DialogCloseRequested = 0;
    RunPreferencesLoop();
    ReleaseMainWindow();

    // Raising the limit leaves the entries alone. Lowering it from 9 to 4 rebuilds the menu with
    // entries 0..4 and clears 5..9, so that the old paths do not return when the limit is raised
    // later.
    if (RecentProjectMaxIndex < oldRecentMax) {
        BuildRecentProjectsMenu(oldRecentMax);
        for (int i = RecentProjectMaxIndex + 1; i <= kRecentLast && i < static_cast<int>(RecentProject.size()); ++i)
            RecentProject[static_cast<std::size_t>(i)].clear();
    }
    TrimUndoStack();
    EnforceUndoMemoryLimit();
    // Written after the trimming, so the file holds the shortened recent list. The argument 0
    // leaves out the viewport blocks.
    SaveSettingsFile(0);

    DestroyWindowControls(w);
    // The slots outlive the dialog, so they are zeroed; otherwise the next opening would start
    // with numbers of controls that no longer exist.
    PageFrame = JpgField = RecentField = UndoStepsField = UndoMemoryField = 0;
    SystemTempOption = OwnTempOption = TempFolderButton = BitmapFolderLabel = TempFolderLabel = 0;
    BitmapFolderButtons.fill(0);
    CloseDialogWindow(4, kPositionSlot);
}
