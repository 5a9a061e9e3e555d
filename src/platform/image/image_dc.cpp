/*
 * Moves pixels between packed RGB buffers and the bitmaps and device contexts of the gfx layer.
 * Going in, a rectangle of the buffer is copied into a Bitmap, which then becomes a bitmap object;
 * drawing selects that object into a temporary memory context and blits it to the target. Going
 * out, pixels are read one at a time from a bitmap object or from a context's target. Failures set
 * the imaging library's error number and return 0 or nullptr.
 */
#include "platform/image/image_dc.h"

#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/image/codec.h"
#include "platform/image/imaging.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace plat {

namespace {

// The picture part as a bitmap; rows of the buffer from (x0, y0), w x h pixels.
bool ToBitmap(const std::uint8_t* rgb, int stride, int x0, int y0, int w, int h, Bitmap& out) {
    try {
        out.Resize(w, h);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int y = 0; y < h; ++y) {
        // stride counts pixels, not bytes, so the factor 3 comes last: with stride 100, x0 10 and
        // y0 2, the first row starts at byte (200 + 10) * 3 = 630.
        const std::uint8_t* src = rgb + (std::size_t(y0 + y) * stride + x0) * 3;
        Pixel* row = out.Row(y);
        for (int x = 0; x < w; ++x, src += 3) row[x] = PixelRgb(src[0], src[1], src[2]);
    }
    return true;
}

// The returned 0 also serves as the null GdiHandle; ISBitmapToRGB uses only the side effect and
// returns nullptr itself.
int Fail(int error) {
    ISSetLastError(error);
    return 0;
}

}  // namespace

GdiHandle ISRGBToHBITMAP(const std::uint8_t* rgb, int width, int height, const void*, Dc*) {
    if (!rgb || !image::SizeOk(width, height)) return Fail(kImageBadArgument);
    Bitmap pixels;
    if (!ToBitmap(rgb, width, 0, 0, width, height, pixels)) return Fail(kImageNoMemory);
    GdiHandle h = CreateBitmapFrom(std::move(pixels));
    return h ? h : Fail(kImageDeviceFailed);
}

std::uint8_t* ISBitmapToRGB(GdiHandle bitmap, int& width, int& height) {
    const Bitmap* bmp = BitmapOf(bitmap);
    if (!bmp || bmp->Empty()) {
        Fail(kImageBadArgument);
        return nullptr;
    }
    const int w = bmp->Width(), h = bmp->Height();
    auto* out = static_cast<std::uint8_t*>(std::malloc(std::size_t(w) * h * 3));
    if (!out) {
        Fail(kImageNoMemory);
        return nullptr;
    }
    for (int y = 0; y < h; ++y) {
        const Pixel* row = bmp->Row(y);
        std::uint8_t* dst = out + std::size_t(y) * w * 3;
        for (int x = 0; x < w; ++x) {
            dst[x * 3] = static_cast<std::uint8_t>(PixelRed(row[x]));
            dst[x * 3 + 1] = static_cast<std::uint8_t>(PixelGreen(row[x]));
            dst[x * 3 + 2] = static_cast<std::uint8_t>(PixelBlue(row[x]));
        }
    }
    // The outputs are set only on success; a failed call leaves the caller's variables as they
    // were.
    width = w;
    height = h;
    return out;
}

int ISDCToRGB(const Dc* dc, int x, int y, int width, int height, std::uint8_t* dest) {
    if (!dc || !dest || !image::SizeOk(width, height)) return Fail(kImageBadArgument);
    const Bitmap* target = dc->Target();
    if (!target) return Fail(kImageDeviceFailed);
    const Point origin = dc->DeviceOrigin();
    for (int row = 0; row < height; ++row) {
        std::uint8_t* dst = dest + std::size_t(row) * width * 3;
        for (int col = 0; col < width; ++col, dst += 3) {
            // Adding the device origin turns logical into target coordinates: x 10 with origin.x
            // 30 reads column 40.
            Pixel p = target->Get(x + col + origin.x, y + row + origin.y);
            dst[0] = static_cast<std::uint8_t>(PixelRed(p));
            dst[1] = static_cast<std::uint8_t>(PixelGreen(p));
            dst[2] = static_cast<std::uint8_t>(PixelBlue(p));
        }
    }
    return 1;
}

int ISDrawRGBCrop(Dc* dc, const std::uint8_t* rgb, int width, int height, int x, int y, int cropX, int cropY,
                  int cropWidth, int cropHeight, int) {
    if (!dc || !rgb || !image::SizeOk(width, height)) return Fail(kImageBadArgument);
    // Limit the crop to the picture, moving the destination with a clipped left or top edge.
    int x0 = std::max(cropX, 0), y0 = std::max(cropY, 0);
    // Summed in 64 bits because cropX + cropWidth can exceed the range of int.
    int x1 = static_cast<int>(std::min<std::int64_t>(std::int64_t(cropX) + cropWidth, width));
    int y1 = static_cast<int>(std::min<std::int64_t>(std::int64_t(cropY) + cropHeight, height));
    if (x1 <= x0 || y1 <= y0) return 1;
    // With cropX -5, cropWidth 20 and x 100, x0 is 0 and x1 is 15 (in a picture at least that
    // wide), so 15 columns are drawn from x 105.
    x += x0 - cropX;
    y += y0 - cropY;
    Bitmap part;
    if (!ToBitmap(rgb, width, x0, y0, x1 - x0, y1 - y0, part)) return Fail(kImageNoMemory);
    GdiHandle bmp = CreateBitmapFrom(std::move(part));
    Dc* mem = bmp ? CreateMemoryDc() : nullptr;
    bool ok = false;
    if (mem) {
        GdiHandle old = mem->Select(bmp);
        ok = dc->BitBlt(x, y, x1 - x0, y1 - y0, mem, 0, 0, RopSrcCopy);
        // Put the old object back first, so that bmp is no longer selected when DeleteObject gets
        // it.
        mem->Select(old);
        DeleteDc(mem);
    }
    if (bmp) DeleteObject(bmp);
    return ok ? 1 : Fail(kImageDeviceFailed);
}

}  // namespace plat
