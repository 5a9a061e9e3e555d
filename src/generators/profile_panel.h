#pragma once
// The profile editor's panel in the main window's left column: the current point, the point
// kind, the grid and picture switches, the point commands, caps and bevels, the build values and
// Create. Its controls report the panel commands that the editor's loop hands to
// HandleProfileCommand (generators/profile_commands.h).
#include <string>

inline constexpr int kProfilePointX = 2;
inline constexpr int kProfilePointY = 5;
inline constexpr int kProfilePointSpinner = 12;
inline constexpr int kProfileCornerButton = 40;
inline constexpr int kProfileSplineButton = 41;
inline constexpr int kProfileStepsField = 42;
inline constexpr int kProfileNewContourButton = 14;
inline constexpr int kProfilePictureCheck = 22;
inline constexpr int kProfilePictureButton = 23;
inline constexpr int kProfileCapFront = 31;
inline constexpr int kProfileCapBack = 32;
inline constexpr int kProfileBevelFront = 43;
inline constexpr int kProfileBevelBack = 44;
inline constexpr int kProfileOpenPathButton = 51;
inline constexpr int kProfileExtrudeSteps = 18;
inline constexpr int kProfileExtrudeDepth = 21;
inline constexpr int kProfileLatheSteps = 35;
inline constexpr int kProfileLatheAngle = 38;
inline constexpr int kProfileCreate = 52;

// Creates (1) the panel's controls for the editor that LatheMode names, or removes (0) exactly
// the controls it created.
void BuildProfilePanel(int create);
// The slot of the panel's control with that command; 0 when the panel has none.
int ProfilePanelSlot(int command);

// Shows the current point's position, kind and steps and the expanded point count.
void ShowProfilePointFields();
// Enables or disables the panel's control with that command.
void EnableProfilePanelButton(int command, bool enabled);
// Sets the panel's check or option button with that command on or off.
void SetProfilePanelCheck(int command, bool on);
// Shows a value in the panel's field with that command.
void SetProfilePanelField(int command, const std::string& text);
// The state of the panel's check button with that command (false when there is none).
bool ProfilePanelCheck(int command);

// A value with one or two decimals, as the panel's fields show it.
std::string ProfileOneDecimal(double v);
std::string ProfileTwoDecimals(double v);
