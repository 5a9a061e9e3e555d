/*
 * Shows the options of a VRML export and starts the export on request. RunVrmlExportDialog reads
 * the texts, opens the window, builds the controls and runs the loop, which passes its turns to
 * HandleVrmlExportCommand. The handler moves the controls' values at once into the option
 * variables that WriteVrmlFile reads, so a changed option stays even when the dialog is cancelled.
 * The control ids are shared by these functions and are back at 0 once the window has closed.
 */
#include "exchange/vrml_export_dialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "desk/desk_state.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/menu_bar.h"
#include "exchange/vrml_file.h"
#include "platform/gfx/color.h"
#include "platform/ui/dialogs_color.h"
#include "platform/ui/window.h"
#include "project/line_layer.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/labels.h"
#include "ui/language_text.h"

namespace {

constexpr int kPathLength = 38;  // characters of the path shown

int gHeadlightBox = 0, gGroundBox = 0, gColorField = 0;
std::int16_t gState = 0;  // the loop state, kept over the colour dialog's own turns

// Rounds rather than truncates, so that a colour that came from a byte gives the same byte back.
// The default 0.5 becomes 127.5 and then 128; confirming it unchanged in the colour dialog stores
// 128 / 255, about 0.502.
int Byte(double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); }

plat::ColorRef GroundColor() {
    return plat::Rgb(Byte(VrmlGroundColorR), Byte(VrmlGroundColorG), Byte(VrmlGroundColorB));
}

const std::string& Line(int k) { return LanguageLine[static_cast<std::size_t>(k)]; }

// The colour dialog, fully open on the ground colour; a confirmed choice becomes the colour.
void ChooseGroundColor() {
    std::array<plat::ColorRef, 16> custom{};
    for (std::size_t i = 0; i < custom.size() && i < CustomColorTable.size(); ++i) custom[i] = CustomColorTable[i];
    plat::ColorDialogSpec spec;
    spec.owner = DialogWindowHandle;
    spec.initial = GroundColor();
    spec.fullOpen = true;
    spec.customColors = &custom;
    const plat::ColorDialogResult chosen = plat::RunColorDialog(spec);
    // Copied back before the result is checked, so the custom colours are kept even when the
    // choice is cancelled.
    for (std::size_t i = 0; i < custom.size() && i < CustomColorTable.size(); ++i) CustomColorTable[i] = custom[i];
    if (!chosen.ok) return;
    VrmlGroundColorR = plat::RedOf(chosen.color) / 255.0;
    VrmlGroundColorG = plat::GreenOf(chosen.color) / 255.0;
    VrmlGroundColorB = plat::BlueOf(chosen.color) / 255.0;
    SetControlColors(gColorField, GroundColor(), 0, true);
}

}  // namespace

void BuildVrmlExportControls() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight, h = ch / 2;
    const int boxWidth = 38 * cw, boxHeight = 2 * ch + 8;
    // With a character height of 16 the boxes start at 8 and 56 and the buttons reach down to 168,
    // within the height of 182 that RunVrmlExportDialog asks for. Added rows need a taller window
    // there.
    const int top1 = h, top2 = top1 + boxHeight + h;
    CreateGroupBox(w, cw, top1, boxWidth, boxHeight, "", 0, GroupBoxFrame);
    gHeadlightBox = CreateButton(w, VrmlHeadlightCommand, 3 * cw, top1 + h + 4, 0, ch, Line(2),
                                 ButtonCheckBox | (VrmlHeadlightOn ? ButtonCreatedOn : 0), 0, "", "");
    CreateGroupBox(w, cw, top2, boxWidth, boxHeight, "", 0, GroupBoxFrame);
    const int row = top2 + h + 4;
    gGroundBox = CreateButton(w, VrmlGroundCommand, 3 * cw, row, 0, ch, Line(3),
                              ButtonCheckBox | (VrmlGroundOn ? ButtonCreatedOn : 0), 0, "", "");
    CreateButton(w, VrmlGroundColorCommand, 24 * cw, row - 2, 2 * cw, ch + 4, "", 0, 0, "", "");
    // The swatch has command 0, for which the handler has no case; it only displays the colour.
    gColorField = CreateButton(w, 0, 27 * cw, row - 2, 10 * cw, ch + 4, "", ButtonColorSwatch, 0, "", "");
    SetControlColors(gColorField, GroundColor(), 0, false);

    std::string path = CurrentFilePath;
    std::replace(path.begin(), path.end(), '\\', '/');  // shown as this system writes paths
    CreateLabel(w, 2 * cw, top2 + boxHeight + ch - 2, AbbreviatePath(path, kPathLength));

    const int buttons = top2 + boxHeight + 3 * ch, width = 17 * cw;
    CreateButton(w, VrmlCancelCommand, 2 * cw, buttons, width, ch + 8, Line(7), 0, 0, "", "");
    CreateButton(w, VrmlExportCommand, 21 * cw, buttons, width, ch + 8, Line(8), ButtonDefault, 0, "", "");
}

void HandleVrmlExportCommand() {
    if (gState != DialogCommandPending) return;
    switch (DialogCommand) {
        case VrmlHeadlightCommand:
            VrmlHeadlightOn = ControlValue[gHeadlightBox] ? 1 : 0;
            break;
        case VrmlGroundCommand:
            VrmlGroundOn = ControlValue[gGroundBox] ? 1 : 0;
            break;
        case VrmlGroundColorCommand:
            ChooseGroundColor();
            break;
        case VrmlExportCommand:
            WriteVrmlFile();
            gState = 0;
            break;
        case VrmlCancelCommand:
            gState = 0;
            break;
        default:
            break;
    }
}

void RunVrmlExportLoop() {
    DialogLoopSpec spec;
    spec.window = DialogWindowHandle;
    spec.helpTopic = VrmlExportHelpTopic;
    spec.closeCommand = VrmlCancelCommand;
    spec.handler = [] {
        // The command works on the copy, which is written back afterwards, so a change the colour
        // dialog makes to DialogLoopState in between is overwritten. A copy of 0 ends the loop.
        gState = DialogLoopState;
        HandleVrmlExportCommand();
        DialogLoopState = gState;
    };
    RunDialogLoop(spec);
    gState = 0;
}

void RunVrmlExportDialog() {
    const int cw = CharWidth, ch = CharHeight;
    ReadLanguageSection(VrmlExportSection, 1, 8);
    const plat::WindowId w = OpenDialogWindow(4, Line(1), 40 * cw + 6, ch / 2 + 10 * ch + 14, VrmlExportPositionSlot);
    if (w == 0) return;
    BuildVrmlExportControls();
    CloseLanguageText();
    DialogCloseRequested = 0;
    RunVrmlExportLoop();
    ReleaseMainWindow();
    DestroyWindowControls(w);
    gHeadlightBox = gGroundBox = gColorField = 0;
    CloseDialogWindow(4, VrmlExportPositionSlot);
}
