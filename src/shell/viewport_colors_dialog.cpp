// The viewport colours dialog in window 4. A colour changes ViewportColors at once; the
// viewports take the new colours only after the dialog has closed. There is no cancel: the
// revert button brings back the colours of the opening.
#include "shell/viewport_colors_dialog.h"

#include <array>
#include <cmath>
#include <string>

#include "desk/custom_colour_dialog.h"
#include "desk/desk_state.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/viewport_layout.h"
#include "model/object_naming.h"  // DialogModified
#include "platform/ui/dialogs_color.h"
#include "platform/ui/window.h"
#include "shell/settings_file.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/standard_texts.h"
#include "viewport/viewport_color_bytes.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr int kSection = 83;
constexpr int kPositionSlot = 14;
constexpr int kHelpTopic = 40;
constexpr int kFacetColorCommand = 1, kRevertCommand = 22, kCloseCommand = 23;
// Rows saved and restored, including colour 5, which has no swatch.
constexpr int kColorCount = 7;

// The swatches in the order of the dialog: their command and the colour they show. Colour 5 is
// not the user's.
struct Swatch {
    int command;
    int color;
};
constexpr std::array<Swatch, 6> kSwatches = {{{2, 3}, {15, 7}, {4, 1}, {6, 2}, {12, 6}, {8, 4}}};

// Control slots in the order of kSwatches. 0 means no control exists, and UpdateColorSwatches
// skips it.
std::array<int, 6> SwatchSlots{};
int FacetColorBox = 0;
// Working copy of DialogLoopState while a command is handled; the loop's handler copies it in and
// back out.
std::int16_t ColorsDialogState = 0;
Table<double, 2> SavedViewportColors;

// Rounds half up, so 0.5 becomes 128. There is no clamping here: components are expected within
// 0..1.
int Byte(double v) { return static_cast<int>(std::floor(v * 255 + 0.5)); }

plat::ColorRef ColorOf(int k) {
    return plat::Rgb(Byte(ViewportColors(k, 1)), Byte(ViewportColors(k, 2)), Byte(ViewportColors(k, 3)));
}

// Both tables must already have rows 1..7 and columns 1..3, so SavedViewportColors needs its Dim
// first.
void CopyColors(const Table<double, 2>& from, Table<double, 2>& to) {
    for (int k = 1; k <= kColorCount; ++k)
        for (int c = 1; c <= 3; ++c) to(k, c) = from(k, c);
}

// The colour dialog for colour k, opened on it; a confirmed choice becomes the colour.
void ChooseColor(int k) {
    // Set before the colour dialog opens, because UpdateColorSwatches(0) below repaints the swatch
    // this index names. It keeps the new value after a cancel too.
    EditedColorIndex = static_cast<std::int16_t>(k);
    plat::ColorRef chosen = 0;
    if (!ChooseColourKeepingCustoms(DialogWindowHandle, ColorOf(k), chosen)) return;
    // Dividing by 255 is undone exactly by Byte: 128 is stored as about 0.502 and comes back as
    // 128, so reopening the dialog shows the same colour.
    ViewportColors(k, 1) = plat::RedOf(chosen) / 255.0;
    ViewportColors(k, 2) = plat::GreenOf(chosen) / 255.0;
    ViewportColors(k, 3) = plat::BlueOf(chosen) / 255.0;
    DialogModified = 1;
    UpdateColorSwatches(0);
}

// Every open viewport takes the background colour and is drawn again.
void RecolorViewports() {
    // Reads the byte copies and not ViewportColors, so DeriveViewportColorBytes must have run
    // since the last colour change.
    const plat::ColorRef background = plat::Rgb(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue);
    // Slots count from 1, and the table size bounds the loop as well as ViewportCount.
    for (int slot = 1; slot <= ViewportCount && slot < static_cast<int>(ViewportRecordTable.size()); ++slot) {
        const plat::WindowId w = ViewportRecordTable[static_cast<std::size_t>(slot)].Window;
        if (plat::WindowExists(w)) plat::SetBackground(w, background);
    }
    // The dirty marks come first, since the call after it posts paints only to viewports that
    // carry one.
    SetAllViewportsDirty(true);
    PostPaintToDirtyViewports();
}

}  // namespace

void UpdateColorSwatches(int all) {
    for (std::size_t i = 0; i < kSwatches.size(); ++i) {
        if (all != 1 && kSwatches[i].color != EditedColorIndex) continue;
        if (SwatchSlots[i]) SetControlColors(SwatchSlots[i], ColorOf(kSwatches[i].color), 0, true);
    }
}

void BuildInterfaceColorsDialog() {
    // g is one and a half text lines, the row pitch: with ch = 16 it is 24.
    const int cw = CharWidth, ch = CharHeight, g = ch + ch / 2;
    const plat::WindowId w = DialogWindowHandle;
    const int panel = CreateGroupBox(w, cw, ch, 27 * cw, 3 * ch + 6 * (ch + 8) + 5 * (ch / 2), "", 0, GroupBoxPanel);
    FacetColorBox = CreateButton(w, kFacetColorCommand, 2 * cw, g, 0, ch, LanguageLine[2],
                                 ButtonCheckBox | ((FacetObjectColor & 1) ? ButtonCreatedOn : 0), 0, "", "");
    for (std::size_t i = 0; i < kSwatches.size(); ++i) {
        // With ch = 16 the swatch tops are 48, 80, 112 and so on: a pitch of 24 plus 8 per row.
        // Each swatch is 24 high, which leaves gaps of 8.
        const int k = static_cast<int>(i) + 2;  // rows 2..7 of the layout
        CreateLabel(w, 2 * cw, k * g + 4 + 8 * static_cast<int>(i), LanguageLine[3 + i]);
        SwatchSlots[i] = CreateButton(w, kSwatches[i].command, 15 * cw, k * g + 8 * static_cast<int>(i), 10 * cw,
                                      ch + 8, "", ButtonColorSwatch, 0, "", "");
        ControlTooltip[SwatchSlots[i]] = StandardButtonText4;
    }
    const int b = ControlBottom[panel];
    CreateButton(w, kRevertCommand, (3 * cw) / 2, b + ch, 12 * cw, ch + 8, LanguageLine[9], 0, 0, "", "");
    CreateButton(w, kCloseCommand, 13 * cw + (3 * cw) / 2, b + ch, 12 * cw, ch + 8, LanguageLine[10], ButtonDefault, 0,
                 "", "");
}

void HandleInterfaceColorsCommand() {
    // The handler can run with no command waiting; DialogCommand is read only in the pending
    // state.
    if (ColorsDialogState != DialogCommandPending) return;
    const int command = DialogCommand;
    if (command == kFacetColorCommand) {
        FacetObjectColor = ControlValue[FacetColorBox] ? 1 : 0;
        DialogModified = 1;
        return;
    }
    for (const Swatch& s : kSwatches)
        if (s.command == command) {
            ChooseColor(s.color);
            return;
        }
    if (command == kRevertCommand) {
        // Restores the colours alone; FacetObjectColor keeps its current setting. All swatches are
        // then repainted, as any of them may have changed.
        CopyColors(SavedViewportColors, ViewportColors);
        UpdateColorSwatches(1);
    } else if (command == kCloseCommand) {
        // The zero reaches the dialog loop when the handler writes the state back to
        // DialogLoopState.
        ColorsDialogState = 0;
    }
}

void RunInterfaceColorsLoop() {
    DialogLoopSpec spec;
    spec.window = DialogWindowHandle;
    spec.helpTopic = kHelpTopic;
    spec.closeCommand = kCloseCommand;
    // The swatches are created without a colour, so all of them are filled in here.
    spec.prepare = [] { UpdateColorSwatches(1); };
    spec.handler = [] {
        ColorsDialogState = DialogLoopState;
        HandleInterfaceColorsCommand();
        DialogLoopState = ColorsDialogState;
    };
    RunDialogLoop(spec);
    ColorsDialogState = 0;
}

void RunViewportColorsDialog() {
    const int cw = CharWidth, ch = CharHeight;
    ReadLanguageSection(kSection, 1, 10);
    const plat::WindowId w =
        OpenDialogWindow(4, LanguageLine[1], 29 * cw + 6, 13 * ch + 5 * (ch / 2) + 56, kPositionSlot);
    if (w == 0) return;
    DialogModified = 0;
    SavedViewportColors.Dim(kColorCount, 3);
    // The snapshot is taken before any control can change a colour; the revert command copies from
    // it.
    CopyColors(ViewportColors, SavedViewportColors);
    BuildInterfaceColorsDialog();
    DialogCloseRequested = 0;
    RunInterfaceColorsLoop();

    ReleaseMainWindow();
    DestroyWindowControls(w);
    // The controls are gone by now. Zeroed slots keep a later UpdateColorSwatches from painting a
    // control that no longer belongs to this dialog.
    SwatchSlots.fill(0);
    FacetColorBox = 0;
    // Must come before RecolorViewports, which reads these bytes. This and the saving of settings
    // run whether or not anything changed.
    DeriveViewportColorBytes();
    SaveSettingsFile(0);
    CloseDialogWindow(4, kPositionSlot);
    if (DialogModified) RecolorViewports();
}
