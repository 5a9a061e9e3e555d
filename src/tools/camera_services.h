#pragma once
// The camera as the rest of the program sees it: its object, position, angles and lens.
#include <cstdint>
#include <string>

#include "tools/tool_services.h"  // CameraPositionX/Y/Z

inline double CameraZoom = 2000;  // percent; converts the lens of older files
inline double CameraFocus = 100;   // focal length, 1..5000
inline int16_t CameraFocusField = 0;  // the camera panel's focal-length field while mode 6 runs
// The camera angles of the animation base state (degrees).
inline double BaseCameraAngleX = 0, BaseCameraAngleY = 0, BaseCameraAngleZ = 0;

// Creates the camera object "CAMERA" (kind 222, a closed cube of side 30 built by the extrusion
// builder from the square it leaves in the work profile) about the origin and makes it
// CameraObject, with the default position, angles, zoom and focus. Outside a file read it then
// moves the camera to its position at frame 0, stores its key 0 and animation base and rebuilds
// the camera matrices.
void ResetCamera();
// The focal length as the camera panel's field shows it: no decimals.
std::string CameraFocusText(double focus);
// The camera tool's fields and dials show the camera's angles, position and focus (mode 6
// only; tools/camera_panel.cpp).
void ShowCameraValues();
