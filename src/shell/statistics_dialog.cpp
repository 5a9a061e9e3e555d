// The scene statistics dialog: objects against their capacity, points and facets in use and the
// key slots of each object track. It changes nothing.
#include "shell/statistics_dialog.h"

#include <string>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "model/key_tables.h"
#include "model/scene_tables.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/dialog_loop.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/vector_angles.h"

namespace {

constexpr int kSection = 82;
constexpr int kPositionSlot = 25;
constexpr int kHelpTopic = 4;
constexpr int kCloseCommand = 4;
constexpr int kObjectCapacity = 5000;

// The pools fill from the front: the last point and facet of the last object are the counts.
int UsedOf(const std::vector<std::int32_t>& lastOfObject) {
    // Objects are numbered from 1, so with 3 objects the result is entry 3. An empty scene, or a
    // count beyond the end of the table, gives 0 instead of a read outside it.
    if (ObjectCount <= 0 || ObjectCount >= static_cast<int>(lastOfObject.size())) return 0;
    return lastOfObject[static_cast<std::size_t>(ObjectCount)];
}

}  // namespace

void BuildStatisticsControls() {
    // The heading stands at r, one and a half text lines down, and the first row at 2 * r. With a
    // character height of 16 the rows are at 48, 80, 112 and 144. The figures are formatted here
    // once and do not follow later changes.
    const int cw = CharWidth, ch = CharHeight, r = ch + ch / 2;
    const plat::WindowId w = DialogWindowHandle;
    CreateGroupBox(w, cw, ch, 35 * cw, 11 * ch + 1, "", 0, GroupBoxPanel);
    CreateLabel(w, 11 * cw, r, LanguageLine[2]);
    CreateLabel(w, 18 * cw, r, LanguageLine[7]);
    CreateLabel(w, 25 * cw, r, LanguageLine[8]);
    CreateLabel(w, 2 * cw, 2 * r, LanguageLine[3]);
    CreateLabel(w, 11 * cw, 2 * r, FormatSignedPadded(kObjectCapacity, 3));
    CreateLabel(w, 18 * cw, 2 * r, FormatSignedPadded(ObjectCount, 3));
    CreateLabel(w, 25 * cw, 2 * r, FormatSignedPadded(kObjectCapacity - ObjectCount, 3));
    CreateLabel(w, 2 * cw, 2 * r + 2 * ch, LanguageLine[4]);
    CreateLabel(w, 11 * cw, 2 * r + 2 * ch, FormatSignedPadded(UsedOf(ObjectLastPoint), 6));
    CreateLabel(w, 2 * cw, 2 * r + 4 * ch, LanguageLine[5]);
    CreateLabel(w, 11 * cw, 2 * r + 4 * ch, FormatSignedPadded(UsedOf(ObjectLastFacet), 6));
    CreateLabel(w, 2 * cw, 2 * r + 6 * ch, LanguageLine[6] + FormatSignedPadded(KeyCapacity, 3));
    CreateButton(w, kCloseCommand, cw + 1, 13 * ch, 35 * cw - 2, ch + 8, LanguageLine[9], ButtonDefault, 0, "", "");
}

void ShowSceneStatistics() {
    const int cw = CharWidth, ch = CharHeight;
    ReadLanguageSection(kSection, 1, 9);
    const plat::WindowId w = OpenDialogWindow(4, LanguageLine[1], 37 * cw + 6, 15 * ch + 8, kPositionSlot);
    if (w == 0) return;
    BuildStatisticsControls();

    DialogLoopSpec spec;
    spec.window = w;
    spec.helpTopic = kHelpTopic;
    spec.closeCommand = kCloseCommand;
    spec.showMessages = false;
    // The close button's command ends the loop by setting its state to 0; any other command leaves
    // the dialog open.
    spec.handler = [] {
        if (DialogCommand == kCloseCommand) DialogLoopState = 0;
    };
    // Clears an earlier close request so that it cannot reach this dialog's loop.
    DialogCloseRequested = 0;
    RunDialogLoop(spec);

    ReleaseMainWindow();
    // The controls go before the window that holds them, and the position slot is the one used for
    // opening.
    DestroyWindowControls(w);
    CloseDialogWindow(4, kPositionSlot);
}
