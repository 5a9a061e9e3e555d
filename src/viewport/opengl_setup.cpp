#include "viewport/opengl_setup.h"

void InitOpenGL() {}
