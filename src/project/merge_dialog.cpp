/*
 * Runs a modal dialog of four check boxes and leaves the result in global options. RunMergeDialog
 * creates the window, disables its owner, has the controls built, runs the loop and then takes it
 * all down again. One table ties each box's command to its label, its option and the flag that
 * enables it. The controls must be built before the loop starts, since its prepare step and its
 * command handler find the boxes through the slots stored while building.
 */
#include "project/merge_dialog.h"

#include <array>
#include <cstdint>
#include <string>

#include "desk/desk_state.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "materials/library_settings.h"
#include "platform/ui/events.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "project/project_file.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/labels.h"
#include "ui/language_text.h"

namespace {

constexpr int kOkCommand = 10;
// As a stored left edge it means that no position has been kept yet; the top edge is not tested.
constexpr int kUnsaved = -1111;

// The four check boxes: command, language line, option, and whether the file has the singleton.
struct MergeOption {
    int command;
    int line;
    std::int16_t* option;
    const std::uint8_t* fileHas;
};

// The rows hold addresses of globals, so the table is built once and the flags are still read
// afresh at each use.
const std::array<MergeOption, 4>& Options() {
    // The commands do not follow the row order, parallel lights being 7 and ambient light 5, so a
    // box is found by search.
    static const std::array<MergeOption, 4> rows = {{{3, 3, &MergeTakeCamera, &FileHasCamera},
                                                      {4, 4, &MergeTakeBackground, &FileHasBackground},
                                                      {7, 5, &MergeTakeParallelLights, &FileHasParallelLight},
                                                      {5, 6, &MergeTakeAmbient, &FileHasAmbientLight}}};
    return rows;
}

std::array<int, 4> gBoxSlots{};

// Zero stands for no owner; RunMergeDialog then neither disables nor activates another window.
plat::WindowId OwnerOfDialog() {
    const plat::WindowId owner = ProjectLibraryOpen && DialogWindowHandle ? DialogWindowHandle : MainWindow;
    return plat::WindowExists(owner) ? owner : 0;
}

// Only the corner is remembered. The size follows the character size, so a cw of 8 gives a width
// of 406.
plat::Rect DialogRect() {
    const int cw = CharWidth, ch = CharHeight;
    const int width = 50 * cw + 6;
    const int height = plat::GetSystemMetric(plat::Metric::CaptionHeight) +
                       plat::GetSystemMetric(plat::Metric::FixedFrameHeight) + 13 * ch + 10;
    // A position table that ends before this slot has no entry to read, and the dialog is centred.
    const bool kept = DialogPosition.Upper(0) >= MergeDialogPositionSlot;
    int left = kept ? DialogPosition(MergeDialogPositionSlot, 0) : kUnsaved;
    int top = kept ? DialogPosition(MergeDialogPositionSlot, 1) : kUnsaved;
    if (left == kUnsaved) {
        left = (plat::GetSystemMetric(plat::Metric::ScreenWidth) - width) / 2;
        top = (plat::GetSystemMetric(plat::Metric::ScreenHeight) - height) / 2;
    }
    return {left, top, left + width, top + height};
}

// First turn: every option starts at 0 and a singleton the file lacks cannot be chosen.
void PrepareMergeDialog() {
    // Clears the choices of an earlier merge; a disabled box then leaves its option at 0.
    for (std::size_t i = 0; i < Options().size(); ++i) {
        *Options()[i].option = 0;
        if (!*Options()[i].fileHas) EnableControl(gBoxSlots[i], false);
    }
}

}  // namespace

void BuildMergeDialog() {
    const plat::WindowId w = Win8Handle;
    const int cw = CharWidth, ch = CharHeight;
    const int group = CreateGroupBox(w, cw, ch, 48 * cw, 10 * ch, "", 0, GroupBoxFrame);
    CreateLabel(w, 2 * cw, ch + ch / 2, LanguageLine[2]);
    // With a ch of 16 the boxes start at 48 and step by 16 to 96, and the second label stands at
    // 120, just below the last box's end at 112.
    const int e = (ch + ch / 2) * 2;
    for (std::size_t i = 0; i < Options().size(); ++i) {
        const MergeOption& o = Options()[i];
        gBoxSlots[i] = CreateButton(w, o.command, 2 * cw, e + static_cast<int>(i) * ch, 0, ch,
                                    LanguageLine[static_cast<std::size_t>(o.line)], ButtonCheckBox, 0, "", "");
    }
    CreateLabel(w, 2 * cw, (ch / 2) * 3 + 6 * ch, LanguageLine[7]);
    const int okTop = ControlBottom[static_cast<std::size_t>(group)] + ch / 2 + 2;
    CreateButton(w, kOkCommand, 17 * cw, okTop, 16 * cw, ch + 6, LanguageLine[8], ButtonDefault, 0, "", "");
}

void MergeDialogCommand() {
    if (DialogCommand == kOkCommand) {
        // Nothing is copied at OK, because each click has already stored the state of its box.
        DialogLoopState = 0;
        return;
    }
    for (std::size_t i = 0; i < Options().size(); ++i)
        if (Options()[i].command == DialogCommand)
            *Options()[i].option = ControlValue[static_cast<std::size_t>(gBoxSlots[i])] ? 1 : 0;
}

void MergeDialogLoop() {
    DialogLoopSpec spec;
    spec.window = Win8Handle;
    spec.helpTopic = MergeDialogHelpTopic;
    spec.closeCommand = kOkCommand;
    spec.prepare = PrepareMergeDialog;
    spec.handler = MergeDialogCommand;
    RunDialogLoop(spec);
}

void RunMergeDialog() {
    const plat::WindowId owner = OwnerOfDialog();
    plat::WindowParams p;
    p.owner = owner;
    p.style = plat::kStyleDialog;
    p.rect = DialogRect();
    p.title = LanguageLine[1];
    p.name = "Win_8";
    p.visible = false;
    p.background = plat::GetSysColor(plat::SysColor::ButtonFace);
    const plat::WindowId win = plat::CreateWindow(p);
    // The owner is still enabled at this point, so a failed creation leaves nothing to undo.
    if (win == 0) return;
    Win8Handle = win;
    plat::Bind(win, plat::EventKind::Paint, [win](plat::Event&) { DrawControls(win); });
    plat::Bind(win, plat::EventKind::Close, [](plat::Event& e) {
        // Cancelling keeps the window alive for the loop and the code after it; the flag carries
        // the request instead.
        e.cancel = true;
        DialogCloseRequested = 1;
    });
    if (owner) plat::EnableWindow(owner, false);

    BuildMergeDialog();
    // Drops a request left over from another dialog before this loop starts.
    DialogCloseRequested = 0;
    MergeDialogLoop();

    if (owner) {
        plat::EnableWindow(owner, true);
        plat::ActivateWindow(owner);
    }
    DestroyWindowControls(win);
    // The position has to be read while the window still exists, under the same bound test as in
    // DialogRect.
    if (DialogPosition.Upper(0) >= MergeDialogPositionSlot) {
        const plat::Rect r = plat::GetWindowRect(win);
        DialogPosition(MergeDialogPositionSlot, 0) = r.left;
        DialogPosition(MergeDialogPositionSlot, 1) = r.top;
    }
    plat::DestroyWindow(win);
    Win8Handle = 0;
    // The flag is shared, so a request meant for this dialog must not remain set for the library
    // dialog underneath.
    if (ProjectLibraryOpen) DialogCloseRequested = 0;
}
