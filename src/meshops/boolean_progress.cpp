/*
 * Puts up a small window that shows how far a long mesh operation has come and lets the user stop
 * it. One static record, Form, holds the handles of the window, its controls and the owner it
 * disabled; opening fills it and hiding clears it, and the setters check that their control still
 * exists before touching it. Cancel ends nothing by itself: the button raises a flag for the
 * running step to test, and the click is delivered when a progress update pumps the events.
 */
#include "meshops/boolean_progress.h"

#include <algorithm>

#include "meshops/boolean_ops.h"
#include "model/scene_tables.h"
#include "platform/gfx/dc.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/events.h"
#include "platform/ui/metrics.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "tools/tool_services.h"
#include "ui/char_measures.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"
#include "ui/standard_texts.h"

namespace {

struct BooleanProgressForm {
    plat::WindowId form = 0;    // Boolprogress
    plat::WindowId bar = 0;     // BP_Progress
    plat::WindowId action = 0;  // BP_Action
    plat::WindowId cancel = 0;  // Bool_Cancel
    plat::WindowId owner = 0;   // disabled while the form shows
};
BooleanProgressForm Form;
std::string StepLabels[4];

// A nonzero handle is not enough, since the window may have been destroyed without Form being
// cleared.
bool FormOpen() { return Form.form != 0 && plat::WindowExists(Form.form); }
plat::WindowId Control(plat::WindowId c) { return FormOpen() && plat::WindowExists(c) ? c : 0; }

int ClientWidth() { return 44 * CharWidth; }
// Must stay in step with the rows laid out in BuildControls: with CharHeight 16 the label spans 8
// to 28, the bar 32 to 54 and the button 62 to 86, which leaves one character height free below in
// a height of 102.
int ClientHeight() { return 5 * CharHeight + 22; }

void BuildControls(plat::WindowId form) {
    const int cw = CharWidth, ch = CharHeight, right = ClientWidth() - cw;
    plat::ControlSpec action;
    action.parent = form;
    action.rect = {cw, ch / 2, right, ch / 2 + ch + 4};
    action.name = "BP_Action";
    Form.action = plat::CreateStaticText(action, plat::DtLeft);
    plat::ControlSpec bar;
    bar.parent = form;
    bar.rect = {cw, 2 * ch, right, 3 * ch + 6};
    bar.name = "BP_Progress";
    Form.bar = plat::CreateProgressBar(bar, 0, 1);
    plat::ControlSpec cancel;
    cancel.parent = form;
    const int top = 3 * ch + 14;
    cancel.rect = {right - 12 * cw, top, right, top + ch + 8};
    cancel.name = "Bool_Cancel";
    cancel.text = StandardButtonText2;
    Form.cancel = plat::CreateButton(cancel);
    plat::Bind(Form.cancel, plat::EventKind::Click, [](plat::Event&) { Bool_Cancel_Click(); });
}

std::string Quoted(int n) { return "\"" + (n >= 1 && n <= ObjectCount ? ObjectName[n] : std::string()) + "\""; }

std::string Caption(int command, int first, int second) {
    switch (command) {
        case 221:
            return LanguageLine[3] + Quoted(first) + LanguageLine[2] + Quoted(second);
        case 224:
            return LanguageLine[5] + Quoted(first) + LanguageLine[2] + Quoted(second);
        case 222:
        // RunBooleanCommand passes 223 with its pair already exchanged, so first minus second is
        // the right wording for both commands.
        case 223:
            return LanguageLine[4] + Quoted(first) + " - " + Quoted(second);
        default:
            return LanguageLine[1] + Quoted(first) + LanguageLine[2] + Quoted(second);
    }
}

}  // namespace

void ShowBooleanProgress(int command, int first, int second) {
    // An earlier form is closed first, because overwriting its record would lose the owner's
    // handle and leave that window disabled.
    HideBooleanProgress();
    const plat::WindowId owner = SceneChanged && DialogWindowHandle != 0 ? DialogWindowHandle : MainWindow;
    ReadLanguageSection(234, 1, 5);
    // Built before section 235 is read, which replaces the language lines the caption is made of.
    const std::string caption = Caption(command, first, second);
    ReadLanguageSection(235, 1, 3);
    // Copied before the screen test, so the step labels can be asked for even when no form is
    // opened.
    for (int k = 1; k <= 3; ++k) StepLabels[k] = LanguageLine[k];
    if (!plat::ScreenReady()) return;
    constexpr unsigned style = plat::kStyleCaption | plat::kStyleDialogFrame;
    const plat::Point size = plat::OuterSizeForClient(style, false, ClientWidth(), ClientHeight());
    plat::Point corner{0, 0};
    if (owner != 0 && plat::WindowExists(owner)) {
        const plat::Rect r = plat::GetClientAreaOnScreen(owner);
        corner = {r.left, r.top};
    }
    const int left = corner.x + 4 * CharWidth, top = corner.y + 3 * CharHeight;
    plat::WindowParams p;
    p.owner = owner != 0 && plat::WindowExists(owner) ? owner : 0;
    p.style = style;
    p.rect = {left, top, left + size.x, top + size.y};
    p.title = caption;
    p.name = "Boolprogress";
    p.visible = false;
    p.background = plat::GetSysColor(plat::SysColor::ButtonFace);
    Form.form = plat::CreateWindow(p);
    // No owner has been disabled at this point, so a failed creation leaves nothing to undo.
    if (Form.form == 0) return;
    BuildControls(Form.form);
    plat::ShowWindow(Form.form, true);
    plat::DoEvents();
    if (p.owner != 0) {
        Form.owner = p.owner;
        plat::EnableWindow(Form.owner, false);
    }
}

void HideBooleanProgress() {
    // The owner is enabled before the form is destroyed, so that it can take the activation back.
    // Clearing the record afterwards makes a second call harmless.
    if (Form.owner != 0 && plat::WindowExists(Form.owner)) plat::EnableWindow(Form.owner, true);
    if (FormOpen()) plat::DestroyWindow(Form.form);
    Form = {};
}

bool BooleanProgressShown() { return FormOpen() && plat::IsVisible(Form.form); }

plat::WindowId BooleanProgressOwner() { return Form.owner; }

std::string BooleanStepLabel(int k) { return k >= 1 && k <= 3 ? StepLabels[k] : std::string(); }

void SetBooleanProgressAction(const std::string& text) {
    if (const plat::WindowId c = Control(Form.action)) plat::SetControlText(c, text);
}

void SetBooleanProgressMaximum(int maximum) {
    if (const plat::WindowId bar = Control(Form.bar)) {
        // An operation with no items would otherwise give an empty range from 0 to 0.
        plat::SetProgressRange(bar, 0, std::max(1, maximum));
        plat::SetProgressValue(bar, 0);
    }
}

void SetBooleanProgressValue(int value) {
    if (const plat::WindowId bar = Control(Form.bar)) plat::SetProgressValue(bar, value);
    plat::DoEvents();
}
