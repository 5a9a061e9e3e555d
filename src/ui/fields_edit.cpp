// The edit box laid over a field's value box while its value is typed.
#include <algorithm>

#include "platform/font/text_encoding.h"
#include "platform/ui/controls_edit.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/program_windows.h"
#include "ui/ui_hooks.h"

namespace {

// The program's key preview filters the typed characters by the field's set and takes Enter,
// which ends the edit; the box only reports its changes and the loss of the focus.
void BindEditBoxEvents(plat::WindowId box) {
    plat::Bind(box, plat::EventKind::Change, [](plat::Event&) { EBed1_Change(); });
    plat::Bind(box, plat::EventKind::LostFocus, [](plat::Event&) { EBed1_LostFocus(); });
}

// A left press since the edit opened (the press count was pressesBefore), outside the value box
// (rows top + 1 .. bottom - 1), ends the edit. The press is handed to the dialog loop, whose next
// poll lets the control it hit act on it: by then the button may be up again.
bool PressedOutside(plat::WindowId window, int slot, unsigned pressesBefore) {
    const plat::MousePress press = plat::LastMousePress();
    if (press.count == pressesBefore || press.button != plat::kLeftButton) return false;
    const plat::Point p = plat::ScreenToClient(window, press.at);
    const bool outside = p.y < ControlTop[slot] + 1 || p.y > ControlBottom[slot] - 1 || p.x < ControlValueLeft[slot] ||
                         p.x > ControlValueRight[slot];
    if (!outside) return false;
    PendingPressWindow = window;
    PendingPressAt = press.at;
    return true;
}

bool ExitWaiting() { return UiHooks.ExitCommandWaiting && UiHooks.ExitCommandWaiting(); }

bool PlaybackRunning() { return UiHooks.PlaybackRunning && UiHooks.PlaybackRunning(); }

bool ProfileEditorRunning() { return UiHooks.ProfileEditorRunning && UiHooks.ProfileEditorRunning(); }

void CloseEditBox(plat::WindowId window) {
    const plat::WindowId box = EditBox;
    EditBox = 0;
    if (window == MainWindow && !ProfileEditorRunning()) {
        plat::EnableWindow(window, false);
        if (plat::WindowExists(box)) plat::DestroyWindow(box);
        plat::EnableWindow(window, true);
        plat::ValidateRect(window, nullptr);
        if (plat::WindowExists(ActiveViewportWindow)) plat::SetFocus(ActiveViewportWindow);
    } else {
        if (plat::WindowExists(box)) plat::DestroyWindow(box);
        const plat::WindowId active = plat::GetActiveWindow();
        if (active) plat::SetFocus(active);
        plat::ValidateRect(window, nullptr);
    }
}

}  // namespace

std::string EditFieldText(plat::WindowId window, int slot) {
    if (slot <= 0 || slot > ControlSlotLast || slot >= static_cast<int>(ControlSlotUsed.size())) return std::string();
    if (!plat::WindowExists(window)) return ControlValueText[slot];
    const int kind = ControlKind[slot];
    const int valL = ControlValueLeft[slot], valR = ControlValueRight[slot];
    const int T = ControlTop[slot], B = ControlBottom[slot];
    EditDone = 0;
    EditCancelled = 0;
    // Only a text field of the dialog window itself feeds the live preview; the name box over
    // the 3-D text dialog edits the object's name, not its text.
    if (kind == KindTextField && window == DialogWindowHandle) LiveTextPreview = 1;

    plat::ControlSpec spec;
    spec.parent = window;
    spec.rect = {valL, T + 2, valL + (valR - valL + 1), T + 2 + (B - T - 3)};
    spec.name = "EBed1";
    const std::string& value = ControlValueText[slot];
    EditBox = plat::CreateEditBox(spec, ControlDetailTable[slot].MaxLength, kind != KindTextField, plat::EditEdge::None);
    plat::SetEditText(EditBox, value);
    BindEditBoxEvents(EditBox);
    plat::SetFocus(EditBox);
    plat::SetEditSelection(EditBox, static_cast<int>(plat::CharCount(value)));
    plat::ValidateRect(window, nullptr);
    const unsigned pressesBefore = plat::LastMousePress().count;

    EditCharSet = static_cast<std::int16_t>(ControlCharSet[slot]);
    EditActive = 1;
    while (!EditDone) {
        if (PlaybackRunning())
            plat::DoEvents();
        else
            plat::WaitEvents();
        if (UiHooks.KeepRenderWindowGoing) UiHooks.KeepRenderWindowGoing();
        if (!plat::WindowExists(EditBox)) EditDone = 1;  // the window went away under the edit
        if (PressedOutside(window, slot, pressesBefore)) EditDone = 1;
        if (ExitWaiting()) EditDone = 1;
    }
    KeyMessage = 0;
    KeyCode = 0;
    const std::string text = plat::WindowExists(EditBox) && !EditCancelled ? plat::GetEditText(EditBox) : value;
    if (plat::WindowExists(window)) CloseEditBox(window);
    EditBox = 0;
    EditActive = 0;
    LiveTextPreview = 0;
    return text;
}

void EBed1_Change() {
    if (!LiveTextPreview || !plat::WindowExists(EditBox) || !UiHooks.TextFieldTyped) return;
    UiHooks.TextFieldTyped(plat::GetEditText(EditBox));
}

void EBed1_LostFocus() { EditDone = 1; }
