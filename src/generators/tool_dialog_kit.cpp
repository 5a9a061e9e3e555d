/*
 * Gives the tool dialogs their spin fields, value storing, loop and guarded build. AddToolFields
 * records each field's slot under its command; the Store functions later take FieldValue, limit
 * it, write the setting and use that slot to show the accepted value. The slots belong to the open
 * dialog and last until ForgetToolFields.
 */
#include "generators/tool_dialog_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "desk/dialog_windows.h"
#include "model/scene_tables.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_pointer.h"
#include "ui/fields.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

std::map<int, int> FieldSlots;  // command -> slot of the open tool dialog

}  // namespace

std::string ToolOneDecimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// The real setting wins when both pointers are set; one of them must be.
std::string ToolFieldText(const ToolField& f) { return f.real ? ToolOneDecimal(*f.real) : std::to_string(*f.whole); }

int AddToolFields(plat::WindowId w, const std::vector<ToolField>& rows, int x, int y, int width, int pitch) {
    for (const ToolField& f : rows) {
        FieldSlots[f.command] = CreateSpinFieldAt(w, f.command, 0, 6, x, y, width,
                                                  LanguageLine[static_cast<std::size_t>(f.line)], ToolFieldText(f), 1);
        y += pitch;
    }
    return y;
}

int ToolFieldSlot(int command) {
    const auto it = FieldSlots.find(command);
    return it == FieldSlots.end() ? 0 : it->second;
}

void ForgetToolFields() { FieldSlots.clear(); }

void StoreToolReal(int command, double& value, double lo, double hi) {
    // With hi = 100, a typed 250 becomes 100. Only the display is rounded: 12.34 is stored as it
    // is and shown as 12.3.
    value = std::clamp(FieldValue, lo, hi);
    if (const int slot = ToolFieldSlot(command)) SetFieldText(slot, ToolOneDecimal(value));
}

void StoreToolWhole(int command, std::int16_t& value, int lo, int hi) {
    // Halves round away from zero, so 2.5 is stored as 3; lo and hi must fit 16 bits.
    value = static_cast<std::int16_t>(std::clamp(std::round(FieldValue), double(lo), double(hi)));
    if (const int slot = ToolFieldSlot(command)) SetFieldText(slot, std::to_string(value));
}

void RunToolDialogLoop(int helpTopic, int closeCommand, std::function<void()> handler) {
    // The nested loop uses the same two globals as the editor's loop, so they are kept here and
    // put back afterwards.
    const std::int16_t state = DialogLoopState, command = DialogCommand;
    DialogLoopSpec spec;
    spec.window = DialogWindowHandle;
    spec.helpTopic = helpTopic;
    spec.closeCommand = closeCommand;
    spec.handler = std::move(handler);
    DialogCloseRequested = 0;
    RunDialogLoop(spec);
    DialogLoopState = state;
    DialogCommand = command;
}

void RunToolBuild(const std::function<void()>& build) {
    SetMousePointer(2);
    if (ObjectCount < MaxObjects)
        build();
    else
        QueueOutOfMemoryMessage();
    SetMousePointer(0);
}
