#pragma once
// Whether an object's material shows any bitmap layer in the current render.
#include <cstdint>

// True when one of the object's first BitmapLayerCount layers is on and is not
// a transparency layer, or is one while transparency is rendered and the
// material's own transparency is on.
bool ObjectHasActiveBitmapLayer(std::int16_t object);
