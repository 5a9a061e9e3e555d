#pragma once
// Loading a bitmap from a file, or one of the pictures carried inside the program (":ridizu01").
#include <cstdint>
#include <string>

#include "platform/gfx/raster_ops.h"

namespace plat { class Dc; }

// The folder of the interface pictures: the program's folder + "ICONS\" (BuildProgramPaths).
inline std::string IconFolder;

// A bitmap handle owned by the caller (free it with plat::DeleteObject); 0 when the file or
// picture cannot be loaded.
std::uint32_t LoadBitmapHandle(const std::string& name);
// A picture from the ICONS folder, owned as above; 0 when the name is empty or the file is missing.
std::int32_t LoadIconBitmap(const std::string& name);
// Draws a bitmap handle at its own size with its top left corner at (x, y); nothing for 0.
void BlitBitmapHandle(plat::Dc& dc, std::uint32_t handle, int x, int y, plat::RasterOp rop = plat::RopSrcCopy);
