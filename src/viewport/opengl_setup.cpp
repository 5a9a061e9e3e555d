#include "viewport/opengl_setup.h"

void InitOpenGL() {}
void ReleaseOpenGL() {}
void GLSetDepthTest(bool) {}
void GLFinish() {}
int GLGetError() { return 0; }
