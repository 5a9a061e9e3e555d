#pragma once
// The codecs behind the imaging library (internal to platform/image).
#include "platform/image/imaging.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace plat::image {

// Pictures larger than these are refused before any pixel memory is taken, so that a damaged
// header cannot ask for gigabytes.
constexpr int kMaxSide = 32767;
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 27;

// A picture size within both limits.
inline bool SizeOk(std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// The one size rule of every reader, applied to the size a header declares (by the size
// queries too, so that they never report a picture the readers refuse): an error number.
inline int CheckSize(std::int64_t w, std::int64_t h) {
    if (w <= 0 || h <= 0) return kImageCorrupt;
    return SizeOk(w, h) ? kImageOk : kImageUnsupported;
}

// A 5-bit channel (15- and 16-bit pixels) to 8 bits: the top bits repeated into the low ones,
// so 0 stays 0 and 31 becomes 255.
inline std::uint8_t Expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }

// A decoded picture: rows from the top, channels 3 (RGB) or 4 (RGBA, 255 = opaque).
// The pixel block is std::malloc'ed so that it can be handed to the caller as it is.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 3;
    int bits = 0;  // bits per pixel stored in the file
    std::uint8_t* pixels = nullptr;

    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() { std::free(pixels); }
    std::uint8_t* Release() {
        std::uint8_t* p = pixels;
        pixels = nullptr;
        return p;
    }
};

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
};

// Checks the size and takes the pixel block; returns an error number (0 on success).
int AllocatePicture(Picture& pic, int width, int height, int channels);
// A fourth byte that is 0 in every pixel is a writer that left it unused: drop it (RGBA to RGB).
void DropUnusedAlpha(Picture& pic);
// Appends RGB rows (top first) as the bottom-up BGR rows BMP and TGA store, each padded with
// zeros to stride bytes (at least width * 3).
void AppendBgrRowsBottomUp(const std::uint8_t* rgb, int width, int height, std::size_t stride,
                           std::vector<std::uint8_t>& out);
// Appends an encoder's finished bytes to out: 0, or kImageNoMemory when out cannot grow.
int AppendEncoded(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t size);

// Little-endian reads from a bounded block; reading past the end sets ok to false and gives 0.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
    bool ok = true;

    Reader(Bytes b, std::size_t start = 0) : data(b.data), size(b.size), pos(start) {}
    bool Has(std::size_t n) const { return pos <= size && size - pos >= n; }
    std::uint8_t U8() {
        if (!Has(1)) return Fail();
        return data[pos++];
    }
    std::uint16_t U16() {
        if (!Has(2)) return Fail();
        std::uint16_t v = static_cast<std::uint16_t>(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        return v;
    }
    std::uint32_t U32() {
        if (!Has(4)) return Fail();
        std::uint32_t v = std::uint32_t(data[pos]) | (std::uint32_t(data[pos + 1]) << 8) |
                          (std::uint32_t(data[pos + 2]) << 16) | (std::uint32_t(data[pos + 3]) << 24);
        pos += 4;
        return v;
    }
    void Skip(std::size_t n) {
        if (!Has(n)) {
            Fail();
            pos = size;
        } else {
            pos += n;
        }
    }
    std::uint8_t Fail() {
        ok = false;
        return 0;
    }
};

// Each decoder fills pic (only the size and bits when dimsOnly) and returns an error number.
int DecodeBmp(Bytes in, Picture& pic, bool dimsOnly);
int DecodePcx(Bytes in, Picture& pic, bool dimsOnly);
int DecodeTga(Bytes in, Picture& pic, bool dimsOnly);
int DecodePng(Bytes in, Picture& pic, bool dimsOnly);
int DecodeJpg(Bytes in, Picture& pic, bool dimsOnly);

// Each encoder appends the file to out and returns an error number.
int EncodeBmp(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>& out);
int EncodePcx(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>& out);
int EncodeTga(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>& out);
int EncodePng(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>& out);
int EncodeJpg(const std::uint8_t* rgb, int width, int height, int quality, bool optimize,
              std::vector<std::uint8_t>& out);

}  // namespace plat::image
