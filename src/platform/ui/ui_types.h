#pragma once
// Small value types shared by the window system's headers: window and menu handles, and the
// points, rectangles and colour values of the 2-D drawing layer.
#include <cstdint>

#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"

namespace plat {

// Window and menu handles: small positive numbers, 0 = none. Never reused while the program runs.
using WindowId = std::int32_t;
using MenuId = std::int32_t;

}  // namespace plat
