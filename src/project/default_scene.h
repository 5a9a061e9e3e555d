#pragma once
// The four objects every scene starts with.

// Creates, in an empty scene, the camera, the background object, an ambient light and a
// parallel light acting as the sun; then clears the pending move and SceneModified.
void CreateDefaultSceneObjects();
