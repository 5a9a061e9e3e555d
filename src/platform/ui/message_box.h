#pragma once
// Message boxes: modal boxes with a text, a title, an icon and a row of buttons, run in their own
// loop with the owner disabled. Lines break at "\n" and at the box width; "|" is an ordinary
// character here (callers that use "|" as a line break turn it into "\n" first).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

namespace plat {

// Results (the classic numbers).
constexpr int kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7;

enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class BoxIcon { None, Information, Question, Warning, Error };

struct MessageBoxSpec {
    WindowId owner = 0;                   // disabled while the box runs; 0 = the active window
    std::string text;
    std::string title;
    BoxIcon icon = BoxIcon::None;
    std::vector<std::string> captions;    // button captions, left to right
    std::vector<int> results;             // result of each button
    int defaultButton = 0;                // index into captions
    int cancelResult = 0;                 // result of Esc and the close box (0: Esc does nothing)
};

// A standard box: defaultButton is 0 for the first button, 1 for the second, 2 for the third.
// Returns kIdOk, kIdCancel, kIdYes or kIdNo.
int MessageBox(WindowId owner, const std::string& text, const std::string& title,
               BoxButtons buttons = BoxButtons::Ok, BoxIcon icon = BoxIcon::None,
               int defaultButton = 0);
// A box with buttons of its own captions ("&" marks the accelerator); returns the 0-based index
// of the chosen button, or cancelIndex for Esc and the close box (-1: Esc does nothing).
int MessageBoxCustom(WindowId owner, const std::string& text, const std::string& title,
                     const std::vector<std::string>& captions, BoxIcon icon = BoxIcon::None,
                     int defaultButton = 0, int cancelIndex = -1);
// The general form; returns the result of the chosen button.
int RunMessageBox(const MessageBoxSpec& spec);

// Test and automation hook: sees every box before it is shown. Returning one of spec.results
// answers the box with that button at once (nothing is shown; a custom box then returns that
// button's index); returning nothing runs the box normally.
using MessageBoxHook = std::function<std::optional<int>(const MessageBoxSpec&)>;
void SetMessageBoxHook(MessageBoxHook hook);
// The window of the box being shown now (0 when none), for scripted answers by keys or clicks.
WindowId ActiveMessageBox();
// The window of a button of the running box (by index), to click it from a test.
WindowId MessageBoxButton(int index);

}  // namespace plat
