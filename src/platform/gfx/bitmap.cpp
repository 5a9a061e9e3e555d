/*
 * Sizes and fills a pixel buffer; a width or height of zero or less makes the bitmap empty.
 */
#include "platform/gfx/bitmap.h"

#include <algorithm>

namespace plat {

Bitmap::Bitmap(int width, int height, Pixel fill) { Resize(width, height, fill); }

void Bitmap::Fill(Pixel p) { std::fill(pixels_.begin(), pixels_.end(), p); }

void Bitmap::Resize(int width, int height, Pixel fill) {
    if (width <= 0 || height <= 0) {
        width_ = height_ = 0;
        pixels_.clear();
        return;
    }
    width_ = width;
    height_ = height;
    // Widened before multiplying, so a large picture does not overflow int.
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

}  // namespace plat
