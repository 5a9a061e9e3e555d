#pragma once
// Drawing the object tree: rows, connectors, fold boxes and kind icons.
// Stand-in: draws nothing yet.
#include "platform/gfx/dc.h"

// The kind icon of the object, 16 x 16, at (x, y) of the device context.
void DrawTreeRowIcon(plat::Dc* dc, int object, int x, int y);
