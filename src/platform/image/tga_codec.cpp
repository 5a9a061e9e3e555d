// TGA: colour-mapped, true-colour and grey pictures (types 1, 2, 3), plain or run-length
// encoded (types 9, 10, 11); 8, 15, 16, 24 and 32 bits; any origin corner.
// Written as type 2, 24 bits, rows from the bottom.
#include "platform/image/codec.h"
#include "platform/image/imaging.h"

#include <cstring>

namespace plat::image {

namespace {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// One stored pixel or colour-map entry of the given depth.
Rgba Colour(const std::uint8_t* p, int depth, bool attributeIsAlpha) {
    Rgba c;
    switch (depth) {
        case 15:
        case 16: {
            int v = p[0] | (p[1] << 8);
            c.r = Expand5((v >> 10) & 31);
            c.g = Expand5((v >> 5) & 31);
            c.b = Expand5(v & 31);
            if (depth == 16 && attributeIsAlpha) c.a = (v & 0x8000) ? 255 : 0;
            break;
        }
        case 24:
            c.b = p[0]; c.g = p[1]; c.r = p[2];
            break;
        case 32:
            c.b = p[0]; c.g = p[1]; c.r = p[2];
            if (attributeIsAlpha) c.a = p[3];
            break;
    }
    return c;
}

}  // namespace

int DecodeTga(Bytes in, Picture& pic, bool dimsOnly) {
    if (in.size < 18) return kImageTruncated;
    Reader r(in);
    int idLength = r.U8();
    int mapType = r.U8();
    int type = r.U8();
    int mapFirst = r.U16();
    int mapLength = r.U16();
    int mapDepth = r.U8();
    r.U16();
    r.U16();
    int w = r.U16();
    int h = r.U16();
    int depth = r.U8();
    int descriptor = r.U8();
    // The format has no magic: check every field that a real file gives a known value.
    const int base = type & ~8;
    if (type > 11 || base < 1 || base > 3 || mapType > 1) return kImageNotFormat;
    if (base == 1 && mapType != 1) return kImageNotFormat;
    if (mapType == 1 && mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32) return kImageNotFormat;
    if (descriptor & 0xC0) return kImageNotFormat;
    switch (base) {
        case 1: if (depth != 8 && depth != 16) return kImageUnsupported; break;
        case 2: if (depth != 15 && depth != 16 && depth != 24 && depth != 32) return kImageUnsupported; break;
        case 3: if (depth != 8 && depth != 16) return kImageUnsupported; break;
    }
    if (int err = CheckSize(w, h)) return err;
    pic.width = w;
    pic.height = h;
    pic.bits = depth;
    if (dimsOnly) return kImageOk;

    const int alphaBits = descriptor & 15;
    const bool topDown = descriptor & 0x20;
    const bool rightToLeft = descriptor & 0x10;

    std::size_t pos = 18 + idLength;
    std::vector<Rgba> map;
    if (mapType == 1) {
        const int entryBytes = (mapDepth + 7) / 8;
        const std::size_t mapBytes = std::size_t(mapLength) * entryBytes;
        if (pos > in.size || in.size - pos < mapBytes) return kImageTruncated;
        map.resize(mapLength);
        for (int i = 0; i < mapLength; ++i)
            map[i] = Colour(in.data + pos + std::size_t(i) * entryBytes, mapDepth, mapDepth == 32 || alphaBits > 0);
        pos += mapBytes;
    }
    // 32-bit pixels carry alpha even where the descriptor forgets to say so (a fourth byte
    // left at 0 is dropped afterwards); the top bit of 16-bit pixels only when it says so.
    const bool alpha = (base == 2 && (depth == 32 || (depth == 16 && alphaBits > 0))) || (base == 3 && depth == 16) ||
                       (base == 1 && (mapDepth == 32 || (mapDepth == 16 && alphaBits > 0)));
    const int pixelBytes = (depth + 7) / 8;
    const std::size_t total = std::size_t(w) * h;
    // Before taking memory: the file must be able to hold the pixels (a packet of 1 + pixelBytes
    // bytes gives at most 128 of them).
    const std::size_t left = pos <= in.size ? in.size - pos : 0;
    if (type < 8 ? left / pixelBytes < total : left / (1 + pixelBytes) * 128 + 128 < total) return kImageTruncated;
    if (int err = AllocatePicture(pic, w, h, alpha ? 4 : 3)) return err;
    auto store = [&](std::size_t i, const std::uint8_t* p) -> bool {
        Rgba c;
        if (base == 1) {
            int index = pixelBytes == 1 ? p[0] : (p[0] | (p[1] << 8));
            index -= mapFirst;
            if (index < 0 || index >= mapLength) return false;
            c = map[index];
        } else if (base == 3) {
            c.r = c.g = c.b = p[0];
            if (depth == 16) c.a = p[1];
        } else {
            c = Colour(p, depth, depth == 32 || alphaBits > 0);
        }
        std::size_t fileRow = i / w, fileCol = i % w;
        std::size_t y = topDown ? fileRow : h - 1 - fileRow;
        std::size_t x = rightToLeft ? w - 1 - fileCol : fileCol;
        std::uint8_t* out = pic.pixels + (y * w + x) * pic.channels;
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        if (alpha) out[3] = c.a;
        return true;
    };

    if (type < 8) {
        if (pos > in.size || (in.size - pos) / pixelBytes < total) return kImageTruncated;
        for (std::size_t i = 0; i < total; ++i)
            if (!store(i, in.data + pos + i * pixelBytes)) return kImageCorrupt;
        if (alphaBits == 0) DropUnusedAlpha(pic);
        return kImageOk;
    }
    // Run-length packets; a packet may run on into the next row.
    std::size_t i = 0;
    while (i < total) {
        if (pos >= in.size) return kImageTruncated;
        int head = in.data[pos++];
        std::size_t count = (head & 0x7F) + 1;
        if (count > total - i) count = total - i;
        if (head & 0x80) {
            if (in.size - pos < std::size_t(pixelBytes)) return kImageTruncated;
            for (std::size_t k = 0; k < count; ++k)
                if (!store(i + k, in.data + pos)) return kImageCorrupt;
            pos += pixelBytes;
        } else {
            if ((in.size - pos) / pixelBytes < count) return kImageTruncated;
            for (std::size_t k = 0; k < count; ++k)
                if (!store(i + k, in.data + pos + k * pixelBytes)) return kImageCorrupt;
            pos += count * pixelBytes;
        }
        i += count;
    }
    if (alphaBits == 0) DropUnusedAlpha(pic);
    return kImageOk;
}

int EncodeTga(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>& out) {
    if (width > 65535 || height > 65535) return kImageBadArgument;
    std::uint8_t header[18] = {};
    header[2] = 2;
    header[12] = width & 255;
    header[13] = (width >> 8) & 255;
    header[14] = height & 255;
    header[15] = (height >> 8) & 255;
    header[16] = 24;
    out.insert(out.end(), header, header + 18);
    out.reserve(out.size() + std::size_t(width) * height * 3);
    AppendBgrRowsBottomUp(rgb, width, height, std::size_t(width) * 3, out);
    return kImageOk;
}

}  // namespace plat::image
