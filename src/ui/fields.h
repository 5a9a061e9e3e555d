#pragma once
// Spin fields (caption box, value box and two arrows that step the value), numeric and text
// fields, and the edit box laid over a field's value box while its value is typed.
#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"

namespace plat { class Dc; }

// Edit-box state.
inline std::uint8_t EditActive = 0;       // the edit box is open; typed characters are filtered
inline std::uint8_t EditDone = 0;         // ends the edit
inline std::int16_t EditCharSet = 0;      // FieldCharSets index in force
inline std::uint8_t LiveTextPreview = 0;  // a text field is edited: its typing goes to UiHooks.TextFieldTyped
inline plat::WindowId EditBox = 0;        // the edit box EBed1 while it is open
// Set by a box that Esc may leave (the name box after Create): Esc ends the edit and
// EditFieldText gives back the value text it started with.
inline std::uint8_t EditEscapeCancels = 0;
inline std::uint8_t EditCancelled = 0;  // the edit was ended by Esc

// A spin field placed against an anchor control (placement 0 offset from its left edge, 1
// centred on it, 2 aligned to its right edge, offset in characters) or, with anchor slot 0, at
// the pixel x given as placement. digits sizes the value box; an empty value text gives arrows
// only.
int CreateSpinField(plat::WindowId window, int command, std::uint32_t tint, int anchorSlot, int digits, int placement,
                    int offset, int top, const std::string& caption, const std::string& valueText, double step);
// A spin field spanning x .. x + width - 1 with the value box and arrows at its right end.
int CreateSpinFieldAt(plat::WindowId window, int command, std::uint32_t tint, int digits, int x, int top, int width,
                      const std::string& caption, const std::string& valueText, double step);
// A numeric (kind 3) or text (kind 4) field. Without an anchor, placement is the pixel x and
// offset the total width (0: sized by widthChars).
int CreateEditField(plat::WindowId window, int command, std::uint32_t tint, int anchorSlot, int maxLength,
                    int widthChars, int placement, int offset, int top, const std::string& caption,
                    const std::string& valueText, int kind, int charSet);

void DrawSpinField(plat::Dc& dc, int slot);
void DrawEditField(plat::Dc& dc, int slot);
// part 0 lower, 2 upper; state 0 pressed, 1 normal.
void DrawSpinArrows(plat::Dc& dc, int slot, int part, int state);
// Stores the value text and repaints the value box at once.
void SetFieldText(int slot, const std::string& text);
// Opens the edit box over the value box and returns the typed text when the edit ends (Enter,
// a click outside the value box, the focus leaving it, or the exit command waiting).
std::string EditFieldText(plat::WindowId window, int slot);
// Events of the edit box.
void EBed1_Change();
void EBed1_LostFocus();

// The colour of a field's value box: the window colour, or tinted.
std::uint32_t FieldValueBoxColor(int slot);

void InstallFieldProcedures();
