#pragma once
// What the drawing and the point editing tell the profile editor's panel: the fields of the
// current point and the states of three of its buttons.
// Stand-in: the panel is not built yet; these change nothing.

inline constexpr int kProfileNewContourButton = 14;
inline constexpr int kProfilePictureCheck = 22;
inline constexpr int kProfileOpenPathButton = 51;

// Shows the current point's position, kind and steps in the panel's fields.
void ShowProfilePointFields();
// Enables or disables the panel's button with that command.
void EnableProfilePanelButton(int command, bool enabled);
// Sets the panel's check button with that command on or off.
void SetProfilePanelCheck(int command, bool on);
