#pragma once
// The camera as the rest of the program sees it: its object, position, angles and lens.
// Stand-in: the camera tool is not built yet; ResetCamera makes the camera object with its
// default values and matrices but does not yet turn the object's frame or store its key 0.
#include "tools/tool_services.h"  // CameraObject, CameraPositionX/Y/Z

inline double CameraZoom = 2000;  // percent
inline double CameraFocus = 100;

// Creates the camera object "CAMERA" (kind 222) and makes it CameraObject, with the default
// position, angles, zoom and focus; outside a file read it also rebuilds the camera matrices.
void ResetCamera();
// Shows the camera's angles and zoom in the camera tool's bar.
void ShowCameraValues();
