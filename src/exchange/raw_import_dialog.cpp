/*
 * Runs the modal dialog that sets the import options and starts the RAW import. RunRawImportDialog
 * opens the window, builds the controls and enters the loop, which passes commands to
 * HandleRawImportCommand. The import runs inside that handler while the window is still open, so
 * its progress can appear in the status label. The outcome travels back through gFileRead, and the
 * option controls are shared through gOptions.
 */
#include "exchange/raw_import_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/menu_bar.h"
#include "exchange/dxf/import_points.h"
#include "exchange/import_objects.h"
#include "exchange/raw_file.h"
#include "model/scene_tables.h"
#include "platform/ui/window.h"
#include "project/line_layer.h"
#include "project/project_file.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

constexpr int kPathLength = 42;  // characters of the path shown

ImportOptionSlots gOptions;  // the option controls of the open dialog

bool Opening() { return ReplaceScene % 2 == 1; }

// Five decimals, so 0.01 shows as 0.01000.
std::string ToleranceText() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.5f", ImportMergeTolerance);
    return buf;
}

int CheckBox(plat::WindowId w, int command, int x, int y, int line, bool on) {
    return CreateButton(w, command, x, y, 0, CharHeight, LanguageLine[static_cast<std::size_t>(line)],
                        ButtonCheckBox | (on ? ButtonCreatedOn : 0), 0, "", "");
}

bool gFileRead = false;  // the last Import click read the file

}  // namespace

void BuildRawImportDialog() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight;
    CreateGroupBox(w, cw, ch, 53 * cw, 5 * ch, "", 0, GroupBoxFrame);
    const int left = 3 * cw, right = 29 * cw;
    // With a character height of 16 the rows start at 32 and 60.
    const int row1 = 2 * ch, row2 = row1 + ch + ch / 2 + 4;
    gOptions.merge = CheckBox(w, ImportMergeCommand, left, row1, 2, ImportMergePoints != 0);
    gOptions.normals = CheckBox(w, ImportNormalsCommand, right, row1, 4, AdjustNormalsOn != 0);
    gOptions.tolerance =
        CreateSpinFieldAt(w, ImportToleranceCommand, 0, 7, left, row2, 24 * cw, LanguageLine[3], ToleranceText(), 0.01);
    gOptions.scale = CheckBox(w, ImportScaleCommand, right, row2 + 3, 5, ImportScaleToWindow != 0);

    std::string path = CurrentFilePath;
    std::replace(path.begin(), path.end(), '\\', '/');  // shown as this system writes paths
    const std::string file = LanguageLine[6] + AbbreviatePath(path, kPathLength);
    CreateGroupBox(w, cw, 7 * ch, 53 * cw, 3 * ch, file, 0, GroupBoxFrame);
    ImportStatusLabel = CreateLabel(w, 3 * cw, 8 * ch + ch / 2, std::string(51, '_'));

    const int top = 11 * ch, width = 25 * cw;
    CreateButton(w, RawImportCommand, 2 * cw, top, width, ch + 6, LanguageLine[Opening() ? 7 : 8], ButtonDefault, 0, "",
                 "");
    CreateButton(w, RawCancelCommand, 28 * cw, top, width, ch + 6, LanguageLine[9], 0, 0, "", "");
}

void HandleRawImportCommand() {
    if (DialogLoopState != DialogCommandPending) return;
    const int command = DialogCommand;
    // Option controls are served first and leave the loop running; only the two buttons below end
    // it.
    if (HandleImportOptionCommand(command, gOptions.Of(command))) return;
    if (command == RawImportCommand) {
        // Opening clears the scene during the import, so the object limit matters only when
        // adding.
        if (Opening() || ObjectCount < MaxObjects)
            gFileRead = ImportRawFile();
        else
            QueueOutOfMemoryMessage();
        // The dialog closes even when the file was refused; gFileRead then holds false.
        DialogLoopState = 0;
    } else if (command == RawCancelCommand) {
        DialogLoopState = 0;
    }
}

void RunRawImportLoop() {
    DialogLoopSpec spec;
    spec.window = DialogWindowHandle;
    spec.helpTopic = RawImportHelpTopic;
    spec.closeCommand = RawCancelCommand;
    spec.handler = HandleRawImportCommand;
    RunDialogLoop(spec);
}

bool RunRawImportDialog() {
    const int cw = CharWidth, ch = CharHeight;
    ReadLanguageSection(RawImportSection, 1, 9);
    // The buttons end at 12 * ch + 6, so the second term keeps at least 6 pixels free beneath
    // them.
    const int clientHeight = std::max(16 * ch - DialogOuterHeight(0), 12 * ch + 12);
    const plat::WindowId w = OpenDialogWindow(4, LanguageLine[1], static_cast<int>(std::lround(cw * 55.0 + 6)),
                                              clientHeight, RawImportPositionSlot);
    if (w == 0) return false;
    // Cleared for each run, or a cancelled dialog would return the result of an earlier import.
    gFileRead = false;
    BuildRawImportDialog();
    // The captions come from the lines read above, so the language text is closed only after the
    // controls are built.
    CloseLanguageText();
    DialogCloseRequested = 0;
    RunRawImportLoop();
    ReleaseMainWindow();
    DestroyWindowControls(w);
    // From here on ShowImportStatus must not write to the destroyed label; 0 makes it store the
    // text only.
    ImportStatusLabel = 0;
    gOptions = {};
    CloseDialogWindow(4, RawImportPositionSlot);
    return gFileRead;
}
