// Bitmaps from BMP files and from the pictures carried inside the program.
#include "ui/draw_bitmap.h"

#include <cstdint>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/image/imaging.h"
#include "platform/sys/paths.h"
#include "platform/sys/resources.h"

namespace {

// Decodes a BMP picture and hands it over as a bitmap object; 0 when it cannot be read.
std::uint32_t BitmapFromSource(plat::ImageSource* source) {
    if (!source) return 0;
    int width = 0, height = 0;
    std::uint8_t* rgb = plat::ISReadBMPToRGB(source, width, height);
    plat::ISCloseSource(source);
    if (!rgb) return 0;
    plat::GdiHandle handle = 0;
    try {
        plat::Bitmap pixels(width, height);
        const std::uint8_t* p = rgb;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, p += 3) pixels.Set(x, y, plat::PixelRgb(p[0], p[1], p[2]));
        handle = plat::CreateBitmapFrom(std::move(pixels));
    } catch (const std::bad_alloc&) {
        handle = 0;
    }
    plat::ISFree(rgb);
    return handle;
}

}  // namespace

std::uint32_t LoadBitmapHandle(const std::string& name) {
    if (name.empty()) return 0;
    if (name[0] != ':') return BitmapFromSource(plat::ISOpenFileSource(name));
    // Carried pictures are decoded straight from the program's own bytes: no temporary file.
    const auto resource = plat::FindResource(name);
    if (!resource || resource->size == 0) return 0;
    return BitmapFromSource(plat::ISOpenMemorySource(resource->data, resource->size));
}

std::int32_t LoadIconBitmap(const std::string& name) {
    if (name.empty()) return 0;
    const std::string path = IconFolder + name;
    if (!plat::FileExists(path)) return 0;
    return static_cast<std::int32_t>(LoadBitmapHandle(path));
}

void BlitBitmapHandle(plat::Dc& dc, std::uint32_t handle, int x, int y, plat::RasterOp rop) {
    plat::Bitmap* bm = handle ? plat::BitmapOf(static_cast<plat::GdiHandle>(handle)) : nullptr;
    if (!bm) return;
    plat::Dc* mem = plat::CreateMemoryDc();
    {
        plat::ScopedSelect picture(*mem, static_cast<plat::GdiHandle>(handle), plat::ScopedSelect::Borrowed);
        dc.BitBlt(x, y, bm->Width(), bm->Height(), mem, 0, 0, rop);
    }
    plat::DeleteDc(mem);
}
