#pragma once
// The pixels of a device context's selected bitmap as red, green, blue rows, top row first.
#include <array>
#include <vector>

#include "platform/gfx/dc.h"

inline std::vector<std::array<int, 3>> ReadDcPicture(plat::Dc& dc, int w, int h) {
    std::vector<std::array<int, 3>> p(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const plat::ColorRef c = dc.GetPixel(x, y);
            p[static_cast<std::size_t>(y) * w + x] = {plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)};
        }
    return p;
}
