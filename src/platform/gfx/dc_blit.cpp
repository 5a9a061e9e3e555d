// Block transfers with raster operations.
#include <algorithm>
#include <cstring>

#include "platform/gfx/dc.h"
#include "platform/gfx/dc_state.h"

namespace plat {

using namespace dcimpl;

namespace {

// Combines destination pixels with the selected brush's colour and, where the raster operation
// needs them, source pixels. BitBlt and PatBlt both end in StretchBlt, which first turns negative
// sizes into positive ones plus mirror flags. An unscaled transfer between two different bitmaps
// then reads the source rows in place; other transfers with a source go through a SourceCopy taken
// before the first pixel is written. Both paths write inside the rectangles ForEachClipRect hands
// out, in target coordinates.
Pixel PatternPixel(Dc::State& s) {
    BrushInfo b;
    if (GetBrushInfo(s.brush, &b) && b.style != BrushHollow) return PixelFromColor(b.color);
    // A hollow brush or a handle without brush data gives pattern bits of 0, so the operation
    // still runs.
    return 0;
}

// Copies the source pixels of a transfer (so that source and destination may overlap);
// `valid` marks pixels that lie inside the source bitmap.
struct SourceCopy {
    int x0 = 0, y0 = 0, w = 0, h = 0;  // in the source's target coordinates
    std::vector<Pixel> px;
    std::vector<std::uint8_t> valid;
    bool Load(const Bitmap* src, int sx, int sy, int sw, int sh) {
        if (!src || sw <= 0 || sh <= 0) return false;
        // The product is taken in 64 bits because sw * sh can exceed int; above 2^28 pixels the
        // transfer fails before anything is allocated.
        if (static_cast<long long>(sw) * sh > (1LL << 28)) return false;
        x0 = sx, y0 = sy, w = sw, h = sh;
        px.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        valid.assign(px.size(), 0);
        for (int y = 0; y < h; ++y) {
            int yy = sy + y;
            if (yy < 0 || yy >= src->Height()) continue;
            // Columns xa..xb - 1 of the copy overlap the bitmap. With sx = -2, w = 8 and a bitmap
            // 4 wide, xa = 2 and xb = 6, so bitmap columns 0..3 land in copy columns 2..5 and the
            // rest stay invalid.
            int xa = std::max(0, -sx), xb = std::min(w, src->Width() - sx);
            if (xa >= xb) continue;
            std::memcpy(&px[static_cast<std::size_t>(y) * w + xa], src->Row(yy) + sx + xa,
                        static_cast<std::size_t>(xb - xa) * sizeof(Pixel));
            std::fill(valid.begin() + static_cast<long>(y) * w + xa, valid.begin() + static_cast<long>(y) * w + xb, 1);
        }
        return true;
    }
    bool Get(int x, int y, Pixel* p) const {
        std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
        if (!valid[i]) return false;
        *p = px[i];
        return true;
    }
};

}  // namespace

bool Dc::BitBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, RasterOp rop) {
    return StretchBlt(x, y, w, h, src, sx, sy, w, h, rop);
}

bool Dc::PatBlt(int x, int y, int w, int h, RasterOp rop) {
    if (RopUsesSource(rop)) return false;
    return StretchBlt(x, y, w, h, nullptr, 0, 0, w, h, rop);
}

bool Dc::StretchBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh, RasterOp rop) {
    Bitmap* dst = s_->TargetBitmap();
    if (!dst) return false;
    bool mirrorX = false, mirrorY = false;
    // A negative size runs back from the given pixel: x = 10, w = -4 becomes x = 7, w = 4, which
    // covers columns 7..10.
    if (w < 0) x += w + 1, w = -w, mirrorX = !mirrorX;
    if (h < 0) y += h + 1, h = -h, mirrorY = !mirrorY;
    if (sw < 0) sx += sw + 1, sw = -sw, mirrorX = !mirrorX;
    if (sh < 0) sy += sh + 1, sh = -sh, mirrorY = !mirrorY;
    if (w == 0 || h == 0) return true;

    const bool useSource = RopUsesSource(rop);
    const Pixel pattern = PatternPixel(*s_);
    const int ox = s_->origin.x, oy = s_->origin.y;
    const bool plainCopy = useSource && sw == w && sh == h && !mirrorX && !mirrorY;
    if (useSource && (!src || sw == 0 || sh == 0)) return false;
    // The bitmaps are compared, not the DCs, because two DCs can share one surface, and
    // overlapping rows read in place could already hold written pixels.
    if (plainCopy && src->Target() && src->Target() != dst) {
        // One to one from another bitmap: read the source rows directly.
        const Bitmap* sb = src->Target();
        Point so = src->DeviceOrigin();
        const int dxs = (sx + so.x) - (x + ox), dys = (sy + so.y) - (y + oy);  // target -> source
        Rect area{x + ox, y + oy, x + ox + w, y + oy + h};
        // Trims the area to the source bitmap's edges, moved into target coordinates: with dxs =
        // -10 a source 16 wide covers target columns 10..25.
        area = IntersectRects(area, Rect{-dxs, -dys, sb->Width() - dxs, sb->Height() - dys});
        const unsigned table = (rop >> 16) & 0xFFu;
        ForEachClipRect(*s_, area, [&](const Rect& r) {
            for (int ty = r.top; ty < r.bottom; ++ty) {
                Pixel* row = dst->Row(ty) + r.left;
                const Pixel* srow = sb->Row(ty + dys) + r.left + dxs;
                const int n = r.right - r.left;
                if (table == 0xCC) {
                    std::memcpy(row, srow, static_cast<std::size_t>(n) * sizeof(Pixel));
                } else {
                    for (int i = 0; i < n; ++i) row[i] = ApplyRop3(rop, pattern, srow[i], row[i]);
                }
            }
        });
        return true;
    }
    SourceCopy copy;
    if (useSource) {
        Point so = src->DeviceOrigin();
        if (!copy.Load(src->Target(), sx + so.x, sy + so.y, sw, sh)) return false;
    }
    // Source column / row of each destination column / row (nearest pixel).
    std::vector<int> colMap, rowMap;
    if (useSource && !plainCopy) {
        colMap.resize(static_cast<std::size_t>(w));
        rowMap.resize(static_cast<std::size_t>(h));
        for (int i = 0; i < w; ++i) {
            // Samples at the middle of each destination pixel. Stretching sw = 2 to w = 4 gives
            // source columns 0, 0, 1, 1; shrinking sw = 4 to w = 2 gives 1, 3.
            int j = static_cast<int>((2LL * i + 1) * sw / (2LL * w));
            colMap[static_cast<std::size_t>(i)] = mirrorX ? sw - 1 - j : j;
        }
        for (int i = 0; i < h; ++i) {
            int j = static_cast<int>((2LL * i + 1) * sh / (2LL * h));
            rowMap[static_cast<std::size_t>(i)] = mirrorY ? sh - 1 - j : j;
        }
    }
    Rect area{x + ox, y + oy, x + ox + w, y + oy + h};
    ForEachClipRect(*s_, area, [&](const Rect& r) {
        for (int ty = r.top; ty < r.bottom; ++ty) {
            Pixel* row = dst->Row(ty);
            int dy = ty - area.top;
            int syy = useSource ? (plainCopy ? dy : rowMap[static_cast<std::size_t>(dy)]) : 0;
            for (int tx = r.left; tx < r.right; ++tx) {
                Pixel s = 0;
                if (useSource) {
                    int dx = tx - area.left;
                    int sxx = plainCopy ? dx : colMap[static_cast<std::size_t>(dx)];
                    // Where the source has no pixel the destination keeps its own, matching the
                    // trimmed area of the direct path.
                    if (!copy.Get(sxx, syy, &s)) continue;
                }
                row[tx] = ApplyRop3(rop, pattern, s, row[tx]);
            }
        }
    });
    return true;
}

}  // namespace plat
