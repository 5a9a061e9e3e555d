#pragma once
// Object numbers that the program keeps of particular objects outside the per-object columns:
// the camera, the background, the object the focus follows and the reference objects of the
// particle systems. Deleting an object renumbers them (model/object_delete.h).
#include <cstdint>
#include <vector>

inline int16_t CameraObject = 0;        // object number of the camera
inline int16_t BackgroundObject = 0;    // object number of the background object
inline int16_t DepthOfFocusObject = 0;  // object whose distance sets the focus; 0 none
inline int16_t ParticleSystemCount = 0;
inline std::vector<int16_t> ParticleRefObject = std::vector<int16_t>(100);  // [1..ParticleSystemCount]

// The camera's three angles in degrees, derived from the camera object's frame (model/rotation.h)
// and set by the camera tool.
inline double CameraAngleX = 0, CameraAngleY = 0, CameraAngleZ = 0;
