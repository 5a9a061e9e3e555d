#pragma once
// Moving the scene camera: the drag in a camera view (in every tool mode), the moves along the
// world or the camera's own axes, the orbit about the selection centre, aiming at a point, and
// the keys and undo bookkeeping every camera change shares. The camera tool's panel and loop
// are tools/camera_tool.h.
#include <cstdint>

#include "platform/ui/ui_types.h"

// How drags and the position arrows move the camera: 0 along the world axes, 1 along the
// camera's own axes, 2 orbiting about the selection centre (dolly with Alt).
inline std::int16_t CameraDragMode = 2;
// Degrees of the orbit step being applied.
inline double OrbitStep = 0;
// A move in world axes, added to the camera position by AddCameraOffset.
inline double CameraOffsetX = 0, CameraOffsetY = 0, CameraOffsetZ = 0;

// One call per mouse move of a left drag in a camera view (MouseX, MouseY hold the cursor): the
// first call takes the start, each later one moves, orbits or dollies the camera by the pixels
// moved (50 / CameraFocus world units or one degree per pixel) and names the undo step the
// release records.
void DragCamera(plat::WindowId window);
// The move (a, b, c) by CameraDragMode: in world axes, in the camera's axes, or (mode 2 with
// c = 0) an orbit of a degrees about the vertical or -b degrees about the camera's X axis.
void MoveCamera(double a, double b, double c);
// Orbits the camera by OrbitStep degrees about the selection centre: k 1 about the camera's own
// X axis, k 2 about the world's vertical.
void OrbitCamera(int k);
// Turns the camera (X and Y angles; Z stays) to look at the point.
void AimCameraAt(double x, double y, double z);
// The camera position plus CameraOffsetX, Y, Z, each coordinate kept within the world limit.
void AddCameraOffset();
// The middle of the world boxes of the objects selected in the current group other than the
// camera (the middle of an empty accumulator, the origin, when there is none); true when at
// least one such object exists.
bool SelectionCenter(double& x, double& y, double& z);
// Moves the camera object onto CameraPositionX, Y, Z through the selection move, keying
// KeyTrackMask while animating; the selection, the current object, the move tool's later-key
// option and the sub-selection flag are as before afterwards.
void MoveCameraToPoint();
// Keys at the current frame for the camera in the tracks of the mask (8: its lens) and, with
// ForceTrackTree, for every object of its hierarchy (without the lens track).
void SetCameraKeys(int mask);
