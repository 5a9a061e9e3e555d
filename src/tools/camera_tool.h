#pragma once
// The camera tool (tool mode 6): its panel of angle dials, angle, step, position and focus
// fields, drag-kind buttons and the aim and move buttons; its loop and its command switch. The
// moves themselves are tools/camera_drag.h. (RunCameraTool is declared with the other tool
// entries in tools/tool_loop.h, UpdateOrbitButtons with the panels' refreshes in
// tools/tool_state.h, ShowCameraValues in tools/camera_services.h.)
#include <array>
#include <string>

// The control slot of each command number of the panel (0 while it does not exist).
inline std::array<int, 40> CameraPanelSlot{};

// Given 1 creates the panel at the left edge of the main window, given 0 removes it.
void BuildCameraToolPanel(int create);
// The tool-mode loop with the camera tool's command switch, until command 111 ends it.
void RunCameraToolLoop();
// One command of the panel, the frame bar or the loop.
void RunCameraToolCommand(int command);
// Field 5, 8 or 11 and dial 1, 2 or 4 show the camera's angle about axis 0, 1 or 2 (mode 6 only).
void ShowCameraAngle(int axis);
// Fields 18, 21 and 24 show the camera position (mode 6 only).
void RefreshCameraPosition();
// A number as the panel writes it: one decimal (none with decimals 0), no leading blanks.
std::string CameraPanelNumber(double v, int decimals = 1);
