#pragma once
// The one-line edit box: a text with a caret and a selection, typed into by the user.
// The text is UTF-8; positions, lengths and the maximum length count whole characters
// (platform/font/text_encoding.h), so the caret never stands inside a character.
//
// Keys while it has the focus: characters insert at the caret (replacing the selection),
// Backspace and Delete remove, Left / Right / Home / End move the caret and, with Shift held,
// extend the selection; Ctrl+A selects everything; Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste
// through a clipboard inside the program. The mouse places the caret, a drag selects and a
// double click selects the word under the pointer.
//
// The KeyPress procedure bound to the box sees each typed character first and may change it
// (e.character) or drop it (set it to 0). Change is raised after every change of the text by
// the user; GotFocus and LostFocus reach the bound procedures as for every window.
#include <string>

#include "platform/ui/controls_basic.h"

namespace plat {

// maxLength 0: no limit; it limits what the user types and pastes. numeric: only digits and
// the characters of a signed decimal number ("+", "-", ".") can be typed or pasted. A box laid
// into a frame of its own (a drawn field's value box) goes without the sunken edge, so that its
// whole height holds the text.
enum class EditEdge { Sunken, None };
WindowId CreateEditBox(const ControlSpec& spec, int maxLength = 0, bool numeric = false,
                       EditEdge edge = EditEdge::Sunken);
bool IsEditBox(WindowId window);

// Setting the text puts the caret at its end without a selection; the text stays whole even
// when it is longer than the maximum length, and the numeric switch does not filter it.
void SetEditText(WindowId edit, const std::string& text);
std::string GetEditText(WindowId edit);
void SetEditMaxLength(WindowId edit, int maxLength);  // 0: no limit
int GetEditMaxLength(WindowId edit);
void SetEditNumeric(WindowId edit, bool numeric);
bool GetEditNumeric(WindowId edit);

// The selection: its start (also the caret position when its length is 0) and its length, in
// characters. Values are kept within the text.
void SetEditSelection(WindowId edit, int start, int length = 0);
int GetEditSelStart(WindowId edit);
int GetEditSelLength(WindowId edit);
std::string GetEditSelectedText(WindowId edit);
// The caret (the moving end of the selection), 0..text length.
int GetEditCaret(WindowId edit);

}  // namespace plat
