/*
 * Gives the redraw calls empty bodies, so calling them changes nothing.
 */
#include "shell/viewport_redraw.h"

void SetAllViewportsDirty(bool flag) {}
void RedrawAllViewports() {}
void RedrawPlaneViewports() {}
