#pragma once
// The four objects every scene starts with.
// Stand-in: lacks the camera's position, angles and matrices, the background's
// sky and the lights' gizmos, which the tools and the light and background
// editors add; the objects, their names, kinds and light records are here.

// Creates the camera "CAMERA", the background object "BACKGRND", an ambient
// light and a parallel light (the sun) in an empty scene; clears SceneModified.
void CreateDefaultSceneObjects();
