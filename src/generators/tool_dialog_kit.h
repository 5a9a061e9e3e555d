#pragma once
// What the profile editor's tool dialogs share: their field rows, the shown values, the window
// they open in, and a loop that leaves the editor's own pending command as it was.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

// A spin field of a tool dialog: its command, the caption's line of the dialog's section, and
// the setting it shows (a real shown with one decimal, or a whole number).
struct ToolField {
    int command;
    int line;
    double* real;
    std::int16_t* whole;
};

std::string ToolOneDecimal(double v);
std::string ToolFieldText(const ToolField& f);

// Spin fields (step 1) one under another from y, each `pitch` pixels below the one before;
// returns the y under the last. The slots are kept by command for ToolFieldSlot.
int AddToolFields(plat::WindowId w, const std::vector<ToolField>& rows, int x, int y, int width, int pitch);
int ToolFieldSlot(int command);
void ForgetToolFields();

// The typed or stepped value of a real field brought into lo..hi and shown again.
void StoreToolReal(int command, double& value, double lo, double hi);
// The value rounded, brought into lo..hi and shown again.
void StoreToolWhole(int command, std::int16_t& value, int lo, int hi);

// Runs the dialog's loop in window 4. The editor that opened the tool keeps its own pending
// command, so that it goes on with its loop when the tool closes.
void RunToolDialogLoop(int helpTopic, int closeCommand, std::function<void()> handler);
// Hourglass, the build, the arrow again; at the object limit message 137 instead of the build.
void RunToolBuild(const std::function<void()>& build);
