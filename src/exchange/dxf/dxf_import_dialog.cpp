/*
 * Lets the user set the import options and start the import from a modal dialog.
 * RunDxfImportDialog loads the texts, opens the window, has the controls built and runs the loop,
 * which hands commands to HandleDxfImportCommand. The handler stores the options straight in the
 * importer's globals and writes corrected numbers back into their fields. The control numbers kept
 * here are set while building and cleared after the loop, so the handler depends on the build
 * having run. Setting DialogLoopState to 0 ends the loop, and gFileRead carries the outcome to the
 * caller.
 */
#include "exchange/dxf/dxf_import_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/menu_bar.h"
#include "exchange/dxf/dxf_import.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/dxf/import_points.h"
#include "exchange/import_objects.h"
#include "model/program_paths.h"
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

constexpr int kWindow = 4;       // the first dialog window
constexpr int kPathLength = 42;  // characters of the path shown
constexpr double kThicknessMin = 0.01, kThicknessMax = 999.99;

ImportOptionSlots gOptions;  // the option controls of the open dialog
int gThicknessBox = 0, gThicknessField = 0, gSegmentsField = 0;
// Cleared at each opening, so leaving without an import returns false.
bool gFileRead = false;  // the last Import click read the file

bool Opening() { return ReplaceScene % 2 == 1; }

std::string Fixed(double value, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

const std::string& Line(int k) { return LanguageLine[static_cast<std::size_t>(k)]; }

int CheckBox(plat::WindowId w, int command, int x, int y, int line, bool on) {
    return CreateButton(w, command, x, y, 0, CharHeight, Line(line), ButtonCheckBox | (on ? ButtonCreatedOn : 0), 0, "",
                        "");
}

// The button's offset k is the DxfGrouping value it stands for: its command is DxfGroupingCommand
// + k, and the handler subtracts the base again. Captions 2..5 must keep that order.
void BuildGroupingBox(plat::WindowId w) {
    const int cw = CharWidth, ch = CharHeight;
    CreateGroupBox(w, cw, ch, 53 * cw, 6 * ch, Line(1), 0, GroupBoxFrame);
    const int group = NextOptionGroup(w);
    for (int k = 0; k < 4; ++k) {
        std::string caption = Line(2 + k);
        // The number and the bracket are added here, so the language text has to break off just
        // before them.
        if (k == 2) caption += "5000)";
        const int y = static_cast<int>(std::lround((2.5 + k) * ch));
        CreateButton(w, DxfGroupingCommand + k, 2 * cw, y, 0, ch, caption,
                     ButtonOption | (DxfGrouping == k ? ButtonCreatedOn : 0), group, "", "");
    }
}

// Five rows, ch + 4 apart. With ch = 16 they start at 136, 156, 176, 196 and 216 and the last ends
// at 232, inside a frame that reaches from 128 to 244. Another row needs a taller frame, and the
// file box and buttons below moved down.
void BuildOptionsBox(plat::WindowId w) {
    const int cw = CharWidth, ch = CharHeight;
    CreateGroupBox(w, cw, 8 * ch, 53 * cw, 6 * ch + 20, "", 0, GroupBoxFrame);
    const int left = 2 * cw, right = 28 * cw, width = 24 * cw;
    int row = 8 * ch + ch / 2;
    const int step = ch + 4;
    gThicknessBox = CheckBox(w, DxfThicknessOnCommand, left, row, 6, DxfLineThicknessOn != 0);
    gThicknessField =
        CreateSpinFieldAt(w, DxfThicknessCommand, 0, 7, right, row, width, Line(7), Fixed(DxfLineThickness, 2), 1);
    row += step;
    gOptions.merge = CheckBox(w, ImportMergeCommand, left, row, 8, ImportMergePoints != 0);
    gOptions.tolerance = CreateSpinFieldAt(w, ImportToleranceCommand, 0, 7, right, row, width, Line(9),
                                        Fixed(ImportMergeTolerance, 5), 0.01);
    row += step;
    gOptions.normals = CheckBox(w, ImportNormalsCommand, left, row, 10, AdjustNormalsOn != 0);
    row += step;
    gOptions.scale = CheckBox(w, ImportScaleCommand, left, row, 11, ImportScaleToWindow != 0);
    row += step;
    gSegmentsField = CreateSpinFieldAt(w, DxfCircleSegmentsCommand, 0, 3, left, row, width, Line(12),
                                       std::to_string(DxfCircleSegments), 1);
}

void BuildFileBox(plat::WindowId w) {
    const int cw = CharWidth, ch = CharHeight;
    std::string path = CurrentFilePath;
    // Changes only the local copy; CurrentFilePath stays as the import will use it.
    std::replace(path.begin(), path.end(), '\\', '/');  // shown as this system writes paths
    const int top = 15 * ch + 20;
    CreateGroupBox(w, cw, top, 53 * cw, 4 * ch, Line(13) + AbbreviatePath(path, kPathLength), 0, GroupBoxFrame);
    ImportStatusLabel = CreateLabel(w, 2 * cw, top + ch + ch / 2, std::string(51, '_'));
    ImportHintLabel = CreateLabel(w, 2 * cw, top + 5 * ch / 2 + 2, std::string(50, ' '));  // clear of the frame
}

// The hint is set first because the whole import runs inside this call. Opening replaces the
// scene, so a full one is no obstacle; merging needs room for at least one more object. When that
// is lacking, gFileRead stays false.
void ImportOrRefuse() {
    ImportHintText = LanguageCode == "D" ? "ESC bricht Ladevorgang ab" : "Press ESC to Abort";
    SetLabelText(ImportHintLabel, ImportHintText);
    if (Opening() || ObjectCount < MaxObjects)
        gFileRead = ImportDxfFile();
    else
        QueueOutOfMemoryMessage();
}

void RunDxfImportLoop() {
    DialogLoopSpec spec;
    spec.window = DialogWindowHandle;
    spec.helpTopic = DxfImportHelpTopic;
    // Closing the window arrives as the Cancel command, so both take the same way out.
    spec.closeCommand = DxfCancelCommand;
    spec.handler = HandleDxfImportCommand;
    RunDialogLoop(spec);
}

}  // namespace

void BuildDxfImportDialog() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight;
    BuildGroupingBox(w);
    BuildOptionsBox(w);
    BuildFileBox(w);
    const int top = 20 * ch + 19, width = 12 * cw, height = 2 * ch + 8;
    CreateButton(w, DxfImportCommand, 10 * cw, top, width, height, Line(Opening() ? 14 : 15), ButtonDefault, 0, "", "");
    CreateButton(w, DxfCancelCommand, 33 * cw, top, width, height, Line(16), 0, 0, "", "");
}

void HandleDxfImportCommand() {
    // Does nothing unless a command is waiting, so DialogCommand is not acted on in other loop
    // states.
    if (DialogLoopState != DialogCommandPending) return;
    const int command = DialogCommand;
    // The options shared with other imports come first; a false result leaves the command to the
    // branches below.
    if (HandleImportOptionCommand(command, gOptions.Of(command))) return;
    if (command >= DxfGroupingCommand && command < DxfGroupingCommand + 4) {
        DxfGrouping = static_cast<std::int16_t>(command - DxfGroupingCommand);
    } else if (command == DxfCircleSegmentsCommand) {
        // Rounds to the nearest whole number, halves upward, then limits it: 24.5 becomes 25 if
        // the limits allow. A NaN passes through floor and clamp unchanged and has to be caught
        // before the cast to an integer, which is undefined for it.
        const double typed =
            std::clamp(std::floor(FieldValue + 0.5), double{DxfCircleSegmentsMin}, double{DxfCircleSegmentsMax});
        DxfCircleSegments = static_cast<std::int16_t>(std::isnan(typed) ? DxfCircleSegmentsMin : typed);
        SetFieldText(gSegmentsField, std::to_string(DxfCircleSegments));
    } else if (command == DxfThicknessOnCommand) {
        DxfLineThicknessOn = ControlValue[gThicknessBox] != 0 ? 1 : 0;
    } else if (command == DxfThicknessCommand) {
        // Limits the thickness to 0.01..999.99, so 0 becomes 0.01 and 1000 becomes 999.99; a NaN
        // takes the lower limit.
        DxfLineThickness =
            std::isnan(FieldValue) ? kThicknessMin : std::clamp(FieldValue, kThicknessMin, kThicknessMax);
        SetFieldText(gThicknessField, Fixed(DxfLineThickness, 2));
    } else if (command == DxfImportCommand) {
        ImportOrRefuse();
        // Closes after a refused import as well; the caller learns of it through gFileRead.
        DialogLoopState = 0;
    } else if (command == DxfCancelCommand) {
        DialogLoopState = 0;
    }
}

bool RunDxfImportDialog() {
    const int cw = CharWidth, ch = CharHeight;
    // Must come before the window is opened, since its title is Line(0).
    ReadLanguageSection(DxfImportSection, 0, 16);  // the title, then the 16 texts
    // The lower bound keeps the buttons inside the window when the outer height takes much away:
    // they end at 22 * ch + 27, which leaves 8 below them.
    const int clientHeight = std::max(25 * ch + 20 - DialogOuterHeight(0), 22 * ch + 35);
    const plat::WindowId w = OpenDialogWindow(kWindow, Line(0), static_cast<int>(std::lround(cw * 55.0 + 6)),
                                              clientHeight, DxfImportPositionSlot);
    if (w == 0) return false;
    gFileRead = false;
    BuildDxfImportDialog();
    // The captions have all been fetched by now; the handler uses no language line.
    CloseLanguageText();
    // Drops a close request left from before, so that it cannot end the new loop at once.
    DialogCloseRequested = 0;
    RunDxfImportLoop();
    ReleaseMainWindow();
    DestroyWindowControls(w);
    // The controls are gone, so their numbers are set to 0 and nothing later addresses them by an
    // old one.
    ImportStatusLabel = ImportHintLabel = 0;
    gOptions = {};
    gThicknessBox = gThicknessField = gSegmentsField = 0;
    CloseDialogWindow(kWindow, DxfImportPositionSlot);
    return gFileRead;
}
