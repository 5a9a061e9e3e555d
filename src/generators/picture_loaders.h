#pragma once
// Pictures found by name in the picture folders: the tracing picture of the profile editor and
// the viewports' backdrops. The folder of the project opened last (BitmapSearchPaths[4]) is
// searched first, then the four picture folders (entries 0..3) in order; only the folder part of
// an entry counts (up to its last separator). Names in another case or with "\" are found by
// the path layer. The format follows the last three characters of the path found.
//
// With report set a failure queues its message: 155 for a name found nowhere (the name in single
// quotes), 166 for an ending that is none of BMP, JPG, PNG, PCX and TGA, and 203 with the imaging
// library's reason for a file that cannot be read. Without it failures are silent.
// CurrentFilePath is left at the path tried last (the file found when the search succeeds).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gdi_objects.h"

namespace plat {
class Dc;
}

// The picture as RGB bytes (3 per pixel, rows from the top) in pixels, with its size; false and
// no pixels when it cannot be loaded.
bool LoadImageRGB(const std::string& file, std::int32_t& width, std::int32_t& height, bool report,
                  std::vector<std::uint8_t>& pixels);
// The picture as a bitmap object for the device context (the caller deletes it); 0 when it
// cannot be loaded.
plat::GdiHandle LoadImageBitmap(plat::Dc* dc, const std::string& file, std::int32_t& width, std::int32_t& height,
                                bool report);
