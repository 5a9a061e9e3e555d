#pragma once
// Stand-in: the OpenGL drawing path, which stays switched off (OpenGLAvailable); lacks the
// context and every call on it.
void InitOpenGL();
void ReleaseOpenGL();
// The calls the viewport drawing makes on the current context.
void GLSetDepthTest(bool on);  // glEnable / glDisable(GL_DEPTH_TEST)
void GLFinish();               // glFinish
int GLGetError();              // glGetError: 0 when no error is pending
