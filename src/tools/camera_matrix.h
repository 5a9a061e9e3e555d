#pragma once
// The camera rotation R (world to camera axes) that the camera view and the renderers use.

// CurrentRotation = CameraRotationZ CameraRotationX CameraRotationY, the inverse of the camera's
// turn into world space (about z, then x, then y); refreshes the rotation cache.
void BuildCameraMatrix();
