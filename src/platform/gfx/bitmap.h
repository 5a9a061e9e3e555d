#pragma once
// A picture of 32-bit pixels (0x00RRGGBB), rows top-down, no padding.
#include <cassert>
#include <vector>

#include "platform/gfx/color.h"

namespace plat {

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Pixel fill = 0);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Pixel* Data() { return pixels_.data(); }
    const Pixel* Data() const { return pixels_.data(); }
    // Rows and pixels by position, for the drawing loops: callers stay inside the bitmap. Builds
    // with assertions (no NDEBUG, as the sanitizer build) check it; release builds do not.
    Pixel* Row(int y) {
        assert(y >= 0 && y < height_);
        return pixels_.data() + static_cast<long>(y) * width_;
    }
    const Pixel* Row(int y) const {
        assert(y >= 0 && y < height_);
        return pixels_.data() + static_cast<long>(y) * width_;
    }
    Pixel At(int x, int y) const {
        assert(Contains(x, y));
        return Row(y)[x];
    }
    void Set(int x, int y, Pixel p) {
        assert(Contains(x, y));
        Row(y)[x] = p;
    }

    // Checked access: outside pixels read as 0 and are not written.
    Pixel Get(int x, int y) const { return Contains(x, y) ? At(x, y) : 0; }
    void Put(int x, int y, Pixel p) {
        if (Contains(x, y)) Set(x, y, p);
    }

    void Fill(Pixel p);
    // New size; the contents become `fill` (nothing is kept).
    void Resize(int width, int height, Pixel fill = 0);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
};

}  // namespace plat
