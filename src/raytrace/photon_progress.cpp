// The photon progress form PhotonProgress: a small top-level window of ready-made controls that
// lives while the photon maps are built, and its Cancel button.
#include "raytrace/photon_progress.h"

#include <algorithm>

#include "desk/main_window.h"
#include "materials/material_editor_state.h"
#include "model/program_paths.h"
#include "platform/gfx/dc.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/events.h"
#include "platform/ui/metrics.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "ui/standard_texts.h"

namespace {

// The form and its controls while it is open; 0 otherwise.
struct PhotonProgressForm {
    plat::WindowId form = 0;         // PhotonProgress
    plat::WindowId status = 0;       // PhotonProgressLabel
    plat::WindowId bar = 0;          // PhotonProgressBar
    plat::WindowId global = 0;       // LblGlobalPhotons
    plat::WindowId caustic = 0;      // LblCausticPhotons
    plat::WindowId time = 0;         // LblPhotonProcessingTime
    plat::WindowId cancel = 0;       // PhotonProgressCancel
};
PhotonProgressForm Form;

bool FormOpen() { return Form.form != 0 && plat::WindowExists(Form.form); }

// A control of the open form; 0 when the form is gone (closed with the window it belongs to).
plat::WindowId Control(plat::WindowId control) { return FormOpen() && plat::WindowExists(control) ? control : 0; }

void SetText(plat::WindowId control, const std::string& text) {
    if (const plat::WindowId c = Control(control)) plat::SetControlText(c, text);
}

// The captions of the two fixed labels beside the counts, in the language in use.
const char* GlobalCountCaption() { return LanguageCode == "D" ? "Globale Photonen:" : "Global photons:"; }
const char* CausticCountCaption() { return LanguageCode == "D" ? "Kaustik-Photonen:" : "Caustic photons:"; }

plat::WindowId AddText(plat::WindowId form, const plat::Rect& r, const char* name, const std::string& text,
                       unsigned format) {
    plat::ControlSpec spec;
    spec.parent = form;
    spec.rect = r;
    spec.name = name;
    spec.text = text;
    return plat::CreateStaticText(spec, format);
}

// The controls, laid out in character cells: the status line and the bar across the form, the
// two counts below them with the elapsed time on the right, Cancel at the bottom right.
void BuildControls(plat::WindowId form, int clientWidth) {
    const int cw = CharWidth, ch = CharHeight;
    const int line = ch + 4;
    const int right = clientWidth - cw;
    Form.status = AddText(form, {cw, ch / 2, right, ch / 2 + line}, "PhotonProgressLabel", "", plat::DtLeft);
    plat::ControlSpec bar;
    bar.parent = form;
    bar.rect = {cw, 2 * ch, right, 3 * ch + 6};
    bar.name = "PhotonProgressBar";
    Form.bar = plat::CreateProgressBar(bar, 0, 1);
    const int counts = 4 * ch;
    AddText(form, {cw, counts, 19 * cw, counts + line}, "lbl2", GlobalCountCaption(), plat::DtLeft);
    Form.global = AddText(form, {19 * cw, counts, 29 * cw, counts + line}, "LblGlobalPhotons", "", plat::DtRight);
    AddText(form, {cw, counts + line, 19 * cw, counts + 2 * line}, "lbl3", CausticCountCaption(), plat::DtLeft);
    Form.caustic = AddText(form, {19 * cw, counts + line, 29 * cw, counts + 2 * line}, "LblCausticPhotons", "",
                           plat::DtRight);
    Form.time = AddText(form, {right - 12 * cw, counts, right, counts + line}, "LblPhotonProcessingTime",
                        "00:00:00", plat::DtRight);
    plat::ControlSpec cancel;
    cancel.parent = form;
    const int buttonTop = counts + 2 * line + ch / 2;
    cancel.rect = {right - 12 * cw, buttonTop, right, buttonTop + ch + 10};
    cancel.name = "PhotonProgressCancel";
    cancel.text = StandardButtonText2;
    Form.cancel = plat::CreateButton(cancel);
    plat::Bind(Form.cancel, plat::EventKind::Click, [](plat::Event&) { PhotonProgressCancel_Click(); });
}

int ClientWidth() { return 46 * CharWidth; }
int ClientHeight() { return 4 * CharHeight + 2 * (CharHeight + 4) + CharHeight / 2 + CharHeight + 10 + CharHeight; }

// The corner the form is placed from: the render window's (where it would come back to when
// minimised), or the screen's when no render window is open.
plat::Point AnchorCorner() {
    if (!RenderWindowOpen || !plat::WindowExists(RenderWindowHandle)) return {0, 0};
    const plat::Rect r = plat::IsMinimized(RenderWindowHandle) ? plat::GetRestoredRect(RenderWindowHandle)
                                                               : plat::GetWindowRect(RenderWindowHandle);
    return {r.left, r.top};
}

}  // namespace

void ShowPhotonProgress(const std::string& caption) {
    ClosePhotonProgress();
    if (!plat::ScreenReady()) return;
    constexpr unsigned style = plat::kStyleCaption | plat::kStyleDialogFrame;
    const plat::Point size = plat::OuterSizeForClient(style, false, ClientWidth(), ClientHeight());
    const plat::Point corner = AnchorCorner();
    const int left = corner.x + 4 * CharWidth, top = corner.y + 4 * CharHeight;
    plat::WindowParams p;
    p.owner = RenderWindowOpen && plat::WindowExists(RenderWindowHandle) ? RenderWindowHandle : 0;
    p.style = style;
    p.rect = {left, top, left + size.x, top + size.y};
    p.title = caption;
    p.name = "PhotonProgress";
    p.visible = false;
    p.background = plat::GetSysColor(plat::SysColor::ButtonFace);
    Form.form = plat::CreateWindow(p);
    if (Form.form == 0) return;
    BuildControls(Form.form, ClientWidth());
    plat::ShowWindow(Form.form, true);
    plat::DoEvents();
}

void ClosePhotonProgress() {
    if (FormOpen()) plat::DestroyWindow(Form.form);
    Form = {};
}

void SetPhotonProgressMaximum(int maximum) {
    if (const plat::WindowId bar = Control(Form.bar)) {
        plat::SetProgressRange(bar, 0, std::max(1, maximum));
        plat::SetProgressValue(bar, 0);
    }
}

void SetPhotonProgressValue(int value) {
    if (const plat::WindowId bar = Control(Form.bar)) plat::SetProgressValue(bar, value);
    plat::DoEvents();
}

void SetPhotonProgressStatus(const std::string& text) { SetText(Form.status, text); }

void SetGlobalPhotonLabel(std::int32_t count) { SetText(Form.global, std::to_string(count)); }

void SetCausticPhotonLabel(std::int32_t count) { SetText(Form.caustic, std::to_string(count)); }

void SetPhotonProcessingTime(const std::string& text) { SetText(Form.time, text); }

void PhotonProgressCancel_Click() {
    // The render window's stop question: its second answer sets CancelMark, which the shooting
    // and balancing loops test; a material preview shows what it has so far.
    if (AskStopQuestion() && EditorPreviewRender) DrawRenderImage(-1);
}
