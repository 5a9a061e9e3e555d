// Stand-ins of the start-up steps that later shell work replaces: the splash window.
#include "shell/startup_services.h"

// Stand-in: the splash window is not shown yet.
void ShowSplashWindow() {}
