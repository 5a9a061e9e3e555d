#pragma once
// The commands of the profile editor's panel and of its menus as the editor's loop hands them
// over: the point fields and switches, caps, bevels and the open path with their coupling, the
// build values with their ranges, Create and the tools.

// Menu commands of the editor's own loop that become panel commands.
inline constexpr int kProfileLeaveCommand = 101;
inline constexpr int kProfileSaveTemplate = 121;
inline constexpr int kProfileLoadTemplate = 122;

// Acts on DialogLoopState 273 with DialogCommand (FieldValue, ControlPartHit and the button's
// state as the control left them). Clears DialogLoopState to end the editor (command 101).
void HandleProfileCommand();
// Create: builds an extrusion or a lathe object from the profile (message 137 at the object
// limit, message 148 line 1 with 2 points or fewer in the work contour).
void CreateProfileObject();
// The tracing picture: the picture dialog in the first picture folder; a chosen file becomes
// ExtrudeBitmapFile, shown on the panel's picture button.
void ChooseTracingPicture();
// Enables and disables the buttons whose use depends on the profile and the build values: as
// the editor's first turn sets them.
void EnableProfileButtons();
