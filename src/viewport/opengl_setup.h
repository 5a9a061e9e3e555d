#pragma once
// Stand-in: the OpenGL drawing path, which stays switched off (OpenGLAvailable).
void InitOpenGL();
