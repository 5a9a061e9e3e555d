#pragma once
// The imaging library's calls between RGB buffers and bitmaps or device contexts.
// RGB buffers: 3 bytes per pixel (red, green, blue), rows from the top, no row padding.
#include <cstdint>

namespace plat {

class Dc;
using GdiHandle = std::uint32_t;

// A new bitmap object holding the picture, for use with the device context (which may be
// nullptr; every bitmap suits every context here). The palette argument is not used (pass
// nullptr). 0 on failure; the caller deletes the bitmap with DeleteObject.
GdiHandle ISRGBToHBITMAP(const std::uint8_t* rgb, int width, int height, const void* palette, Dc* dc);
// A new RGB buffer (std::malloc) with the pixels of a bitmap object; nullptr on failure.
std::uint8_t* ISBitmapToRGB(GdiHandle bitmap, int& width, int& height);

// Copies the width x height area at logical (x, y) of the context's target into dest.
// Pixels outside the target come out black. Non-zero on success.
int ISDCToRGB(const Dc* dc, int x, int y, int width, int height, std::uint8_t* dest);

// Draws the part (cropX, cropY, cropWidth, cropHeight) of the picture with its top-left corner
// at logical (x, y) of the context, inside the context's clip. The crop is limited to the
// picture; an empty crop draws nothing and succeeds. flags is reserved (pass 0).
// Non-zero on success.
int ISDrawRGBCrop(Dc* dc, const std::uint8_t* rgb, int width, int height, int x, int y, int cropX, int cropY,
                  int cropWidth, int cropHeight, int flags);

}  // namespace plat
