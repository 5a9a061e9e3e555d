// The ground-plane dialog in window 4.
#include "generators/ground_plane_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/viewport_mouse.h"
#include "environment/ground_plane.h"
#include "generators/analytic_primitives.h"
#include "generators/generator_services.h"
#include "model/capacity.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "platform/ui/keys.h"
#include "project/undo_stack.h"
#include "tools/tool_services.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/program_windows.h"
#include "ui/standard_texts.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr int kSection = 75;
constexpr int kPositionSlot = 44;
constexpr int kHelpTopic = 56;
// These numbers are the controls' own ids and come back in DialogCommand when a control is used,
// so the handler's cases must match them.
constexpr int kHeightField = 46, kLowest = 48, kCreate = 49, kClose = 50;
constexpr int kPlanePoints = 7;

// Control slot of the height field. It is valid from BuildGroundPlaneDialog until
// RunGroundPlaneDialog sets it back to 0, and ShowHeight writes through it.
int HeightSlot = 0;

// The height with up to three decimals, without trailing zeros.
std::string HeightText(double y) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", y);
    std::string s = text;
    // The format leaves a decimal point in the text, which stops the erase from eating the zeros
    // of a whole number: 12.500 becomes 12.5, and 100.000 becomes "100." and then 100.
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative height such as -0.0004 prints as -0.000 and is cut down to -0, which is
    // shown as 0.
    return s == "-0" ? "0" : s;
}

double ClampToWorld(double y) {
    return std::clamp(y, -static_cast<double>(WorldLimit), static_cast<double>(WorldLimit));
}

void ShowHeight() { SetFieldText(HeightSlot, HeightText(GroundPlaneHeight)); }

// The lowest box bottom among the selected geometric objects of the current group; 0 without one.
double LowestSelectedBottom() {
    bool found = false;
    double lowest = 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!ObjectSelected(ObjectGroup, n) || ObjectKind[n] > KindLastGeometric) continue;
        const double bottom = ObjectBox(2, n);
        // The flag lets the first box set the minimum. Bottoms at 5 and 8 therefore give 5, where
        // comparing against the initial 0 would give 0.
        if (!found || bottom < lowest) lowest = bottom;
        found = true;
    }
    return lowest;
}

void CreatePlane() {
    // 7 x 7 points make 49 points and 6 x 6 cells of two triangles, 72 facets; room for them is
    // requested before the plane is created.
    const int points = kPlanePoints * kPlanePoints, facets = 2 * (kPlanePoints - 1) * (kPlanePoints - 1);
    if (!EnsureMeshCapacity(points, facets)) {
        QueueOutOfMemoryMessage();
        MessageState = 0;
        return;
    }
    const int before = ObjectCount;
    CreateGridPlane(kPlanePoints, kPlanePoints);
    // CreateGridPlane can return without adding an object. The last object is then an older one,
    // and its name must not become the caption.
    if (ObjectCount > before) UndoCaption = ObjectName[ObjectCount];
}

}  // namespace

void BuildGroundPlaneDialog() {
    const plat::WindowId w = DialogWindowHandle;
    const int c = CharWidth, h = CharHeight;
    CreateGroupBox(w, c, h, 31 * c, 4 * h, "", 0, GroupBoxFrame);
    CreateDimLabel(w, 2 * c, 3 * h / 2, LanguageLine[2]);
    CreateDimLabel(w, 18 * c, 3 * h / 2, LanguageLine[6]);
    HeightSlot =
        CreateSpinField(w, kHeightField, 0, 0, 10, 2 * c, 0, 5 * h / 2 + 3, "&Y  ", HeightText(GroundPlaneHeight), 1);
    CreateButton(w, kLowest, 14 * c + 2 * h, 5 * h / 2, 11 * c, h + 6, LanguageLine[3], 0, 0, "", "");
    const int buttonTop = 6 * h;
    CreateButton(w, kClose, 3 * c, buttonTop, 11 * c, h + 8, LanguageLine[4], ButtonDefault, 0, "", "");
    CreateButton(w, kCreate, 18 * c, buttonTop, 11 * c, h + 8, LanguageLine[5], 0, 0, "", "");
}

void HandleGroundPlaneCommand() {
    if (DialogLoopState != DialogCommandPending) return;
    switch (DialogCommand) {
        case kHeightField:
            // A typed height is rounded to a whole number, halves upwards: 2.5 gives 3 and -2.5
            // gives -2. A height taken from a selected object keeps its fraction, which is why the
            // field can show decimals.
            GroundPlaneHeight = ClampToWorld(std::floor(FieldValue + 0.5));
            ShowHeight();
            break;
        case kLowest:
            // An empty scene leaves the height alone, whereas a scene with objects but no suitable
            // selection sets it to 0.
            if (ObjectCount == 0) break;
            GroundPlaneHeight = ClampToWorld(LowestSelectedBottom());
            ShowHeight();
            break;
        case kCreate:
            CreatePlane();
            DialogLoopState = 0;
            break;
        case kClose:
            DialogLoopState = 0;
            break;
        default:
            break;
    }
}

void RunGroundPlaneLoop() {
    DialogLoopSpec spec;
    spec.window = DialogWindowHandle;
    spec.helpTopic = kHelpTopic;
    spec.closeCommand = kClose;
    spec.handler = HandleGroundPlaneCommand;
    for (bool first = true; RunDialogTurn(spec, first); first = false) {
        // Esc closes the dialog as its close box does.
        if (KeyMessage != plat::kMsgChar || KeyCode != plat::vk::Escape) continue;
        // The handler ignores a command unless the loop state is pending, so the state has to be
        // set before the close command is passed on.
        DialogLoopState = DialogCommandPending;
        DialogCommand = kClose;
        HandleGroundPlaneCommand();
        if (DialogLoopState == 0) return;
    }
}

void RunGroundPlaneDialog() {
    ReadLanguageSection(kSection, 1, 6);
    const plat::WindowId w =
        OpenDialogWindow(4, LanguageLine[1], 33 * CharWidth + 6, 8 * CharHeight + 8, kPositionSlot);
    if (w == 0) return;
    // Cleared before the loop so that the test after closing reflects this run and not an earlier
    // dialog.
    DialogModified = 0;
    BuildGroundPlaneDialog();
    DialogCloseRequested = 0;
    RunGroundPlaneLoop();
    ReleaseMainWindow();
    DestroyWindowControls(w);
    CloseDialogWindow(4, kPositionSlot);
    // The slot's control is gone by now, so the number must not be used again.
    HeightSlot = 0;

    if (!DialogModified) return;
    AnnounceNewObject(UndoCaption);
}
