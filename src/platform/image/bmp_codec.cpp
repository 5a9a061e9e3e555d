// BMP: Windows and OS/2 headers; 1, 2, 4, 8, 16, 24 and 32 bits; RLE4, RLE8 and bit fields;
// rows bottom-up or top-down. Written as 24-bit bottom-up.
#include "platform/image/codec.h"
#include "platform/image/imaging.h"

#include <bit>
#include <climits>
#include <cstring>

namespace plat::image {

namespace {

// Decodes BMP data into a Picture and encodes RGB rows as a 24-bit BMP. For decoding, ReadHeader
// reduces the header variants to one Header; DecodeBmp then prepares a palette or channel masks,
// checks the size of uncompressed data and only then allocates the picture. Run-length data goes
// through DecodeRle into palette indices first, while other data is converted row by row. Rows are
// handled in file order throughout, and rowOut alone decides where they land. Failures come back
// as nonzero codes and end the decoding at once.
enum : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// Takes one colour out of a pixel and scales it to 0..255. Mask 0x07E0 gives shift 5 and max 63.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;
    void Set(std::uint32_t m) {
        mask = m;
        shift = m ? std::countr_zero(m) : 0;
        max = m ? (m >> shift) : 0;
        // Masks with holes are read as if contiguous from their lowest bit.
        if (max & (max + 1)) max = std::bit_width(max) >= 32 ? 0xFFFFFFFFu : (1u << std::bit_width(max)) - 1;
    }
    std::uint8_t Get(std::uint32_t px) const {
        // An absent mask gives 0 and must not reach the division below.
        if (!max) return 0;
        std::uint64_t v = (px & mask) >> shift;
        if (max == 31) return Expand5(static_cast<unsigned>(v));
        // Adding max / 2 rounds to the nearest value: with max 63, v = 32 gives (8160 + 31) / 63 =
        // 130. The 64-bit v keeps the product from overflowing with masks up to 32 bits wide.
        return static_cast<std::uint8_t>((v * 255u + max / 2) / max);
    }
};

struct Header {
    int width = 0, height = 0, bits = 0;
    bool topDown = false;
    std::uint32_t compression = kRgb;
    std::uint32_t colorsUsed = 0;
    std::uint32_t dataOffset = 0;
    // Counted from the start of the data; it moves on when masks stand between header and palette.
    std::size_t paletteOffset = 0;
    int paletteEntrySize = 4;
    std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    bool haveMasks = false;
};

// Fills h from the header in the data. On success the width and height are positive, topDown holds
// the sign the height had, and the bit count fits the compression.
int ReadHeader(Bytes in, Header& h) {
    if (in.size < 2) return kImageTruncated;
    if (in.data[0] != 'B' || in.data[1] != 'M') return kImageNotFormat;
    Reader r(in, 2);
    r.U32();  // file size: often wrong in real files, not relied on
    r.U32();
    h.dataOffset = r.U32();
    std::uint32_t headerSize = r.U32();
    if (!r.ok) return kImageTruncated;
    if (headerSize == 12) {  // OS/2 1.x
        h.width = r.U16();
        // Read as signed, so 0xFFF0 is -16: sixteen rows stored top-down.
        h.height = static_cast<std::int16_t>(r.U16());
        r.U16();
        h.bits = r.U16();
        h.paletteEntrySize = 3;
    } else if (headerSize >= 16 && headerSize <= 1024) {
        std::int32_t w = static_cast<std::int32_t>(r.U32());
        std::int32_t ht = static_cast<std::int32_t>(r.U32());
        r.U16();
        h.bits = r.U16();
        // The header's own size tells which fields exist; those beyond its end keep the defaults
        // of Header.
        if (headerSize >= 20) h.compression = r.U32();
        if (headerSize >= 36) {
            r.U32();  // image size
            r.U32();  // resolution
            r.U32();
            h.colorsUsed = r.U32();
        }
        if (headerSize >= 52) {
            // The masks start 40 bytes into the info header, after the 14 bytes of the file
            // header. A 52-byte header ends after blue; alpha needs 56.
            r.pos = 14 + 40;
            for (int i = 0; i < (headerSize >= 56 ? 4 : 3); ++i) h.masks[i] = r.U32();
            h.haveMasks = true;
        }
        if (!r.ok) return kImageTruncated;
        // Must come before the checks below, which would take 3 for Windows bit fields.
        if (headerSize == 64 && h.compression >= 3) return kImageUnsupported;  // OS/2 2.x Huffman, RLE24
        // INT32_MIN has no positive counterpart, so negating it for a top-down picture would
        // overflow.
        if (w <= 0 || ht == 0 || ht == INT32_MIN) return kImageCorrupt;
        h.width = w;
        h.height = ht;
    } else {
        return kImageNotFormat;
    }
    if (!r.ok) return kImageTruncated;
    if (h.width <= 0 || h.height == 0) return kImageCorrupt;
    h.topDown = h.height < 0;
    if (h.topDown) h.height = -h.height;
    h.paletteOffset = 14 + headerSize;
    // After a 40-byte header the masks follow as separate data and push the palette back: from 54
    // to 66 with three masks, to 70 with four.
    if (headerSize == 40 && (h.compression == kBitFields || h.compression == kAlphaBitFields)) {
        Reader m(in, h.paletteOffset);
        int n = h.compression == kAlphaBitFields ? 4 : 3;
        for (int i = 0; i < n; ++i) h.masks[i] = m.U32();
        if (!m.ok) return kImageTruncated;
        h.haveMasks = true;
        h.paletteOffset += 4 * n;
    }
    switch (h.bits) {
        case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
        default: return h.bits == 0 ? kImageCorrupt : kImageUnsupported;
    }
    switch (h.compression) {
        case kRgb: break;
        case kRle8: if (h.bits != 8) return kImageCorrupt; break;
        case kRle4: if (h.bits != 4) return kImageCorrupt; break;
        case kBitFields: case kAlphaBitFields:
            if (h.bits != 16 && h.bits != 32) return kImageCorrupt;
            break;
        default: return kImageUnsupported;  // embedded JPEG or PNG
    }
    return kImageOk;
}

// Indexed pictures: decode into palette indices, then colour them. Runs, absolute runs and moves
// stay inside the picture: x never passes the row's end, y never the last row; data that would
// leave it is corrupt. Some writers (ImageMagick) encode whole padded rows, so a run may fill
// the row's padding up to its 32-bit boundary; those pixels are dropped.
int DecodeRle(Bytes in, const Header& h, std::vector<std::uint8_t>& index) {
    if (h.dataOffset >= in.size) return kImageTruncated;
    Reader r(in, h.dataOffset);
    const int w = h.width, ht = h.height;
    const bool four = h.compression == kRle4;
    // For w = 9 this is 12 pixels in RLE8 and 16 in RLE4, both four-byte boundaries of the packed
    // row.
    const int rowEnd = (w + (four ? 7 : 3)) & ~(four ? 7 : 3);  // the padded row, in pixels
    int x = 0, y = 0;  // y counts rows in file order
    // Once y has reached ht no pixel fits any more, though an end mark may still follow.
    auto room = [&](int n) { return y < ht && n <= rowEnd - x; };
    auto put = [&](int i, std::uint8_t v) {
        if (x + i < w) index[std::size_t(y) * w + x + i] = v;
    };
    for (;;) {
        std::uint8_t count = r.U8();
        std::uint8_t value = r.U8();
        // Some writers end the data after the last row without the end mark.
        if (!r.ok) return y >= ht ? kImageOk : kImageTruncated;
        if (count > 0) {
            if (!room(count)) return kImageCorrupt;
            // An RLE4 run alternates the two halves of its byte, high half first: count 3 with
            // value 0x3A gives 3, 10, 3.
            for (int i = 0; i < count; ++i) put(i, four ? ((i & 1) ? (value & 15) : (value >> 4)) : value);
            x += count;
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            // The line end after the last row brings y to ht, which is allowed; only one more is
            // corrupt.
            if (++y > ht) return kImageCorrupt;
        } else if (value == 1) {  // end of picture
            return kImageOk;
        } else if (value == 2) {  // move right and up
            int dx = r.U8(), dy = r.U8();
            if (!r.ok) return kImageTruncated;
            if (dx > rowEnd - x || dy > ht - y) return kImageCorrupt;
            x += dx;
            y += dy;
        } else {  // absolute run, padded to a 16-bit boundary
            // Five RLE4 pixels take 3 bytes, and the odd count makes the last line of this branch
            // skip one more.
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (!room(value)) return kImageCorrupt;
            if (!r.Has(bytes)) return kImageTruncated;
            const std::uint8_t* src = r.data + r.pos;
            for (int i = 0; i < value; ++i) put(i, four ? ((i & 1) ? (src[i / 2] & 15) : (src[i / 2] >> 4)) : src[i]);
            x += value;
            r.Skip(bytes);
            if (bytes & 1) r.Skip(1);
        }
    }
}

}  // namespace

// Width, height and bits are set before the size check, so they are there even if the picture is
// refused. With dimsOnly neither palette nor pixel data is looked at.
int DecodeBmp(Bytes in, Picture& pic, bool dimsOnly) {
    Header h;
    if (int err = ReadHeader(in, h)) return err;
    pic.width = h.width;
    pic.height = h.height;
    pic.bits = h.bits;
    if (int err = CheckSize(h.width, h.height)) return err;
    if (dimsOnly) return kImageOk;

    const int w = h.width, ht = h.height;
    // Palette for 1..8 bits.
    std::uint8_t palette[256][3] = {};
    if (h.bits <= 8) {
        // A count of 0 stands for the full palette of 2^bits colours. Entries the file does not
        // store stay black.
        std::uint32_t count = h.colorsUsed ? h.colorsUsed : (1u << h.bits);
        if (count > 256) count = 256;
        const std::size_t bytes = std::size_t(count) * h.paletteEntrySize;
        // The offset is compared first because the unsigned subtraction would wrap if it lay past
        // the end.
        if (h.paletteOffset > in.size || in.size - h.paletteOffset < bytes) return kImageTruncated;
        const std::uint8_t* entry = in.data + h.paletteOffset;
        for (std::uint32_t i = 0; i < count; ++i, entry += h.paletteEntrySize) {
            palette[i][0] = entry[2];  // stored blue, green, red
            palette[i][1] = entry[1];
            palette[i][2] = entry[0];
        }
    }

    Channel ch[4];
    bool alpha = false;
    if (h.bits == 16 || h.bits == 32) {
        bool fields = h.compression == kBitFields || h.compression == kAlphaBitFields;
        if (fields) {
            for (int i = 0; i < 3; ++i) ch[i].Set(h.masks[i]);
        } else if (h.bits == 16) {
            ch[0].Set(0x7C00); ch[1].Set(0x03E0); ch[2].Set(0x001F);
        } else {
            ch[0].Set(0xFF0000); ch[1].Set(0xFF00); ch[2].Set(0xFF);
        }
        // Only an explicit alpha mask gives the picture a fourth channel.
        if (h.haveMasks && h.masks[3]) {
            ch[3].Set(h.masks[3]);
            alpha = true;
        }
    }

    const bool rle = h.compression == kRle4 || h.compression == kRle8;
    // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 gives
    // 16 bytes.
    const std::size_t stride = ((std::size_t(w) * h.bits + 31) / 32) * 4;
    // The length of run-length data is not known in advance; DecodeRle checks it as it reads.
    if (!rle && (h.dataOffset > in.size || in.size - h.dataOffset < stride * ht)) return kImageTruncated;
    if (int err = AllocatePicture(pic, w, ht, alpha ? 4 : 3)) return err;
    const int cn = pic.channels;
    auto rowOut = [&](int fileRow) {
        // In a bottom-up file of 10 rows, file row 0 lands in picture row 9.
        int y = h.topDown ? fileRow : ht - 1 - fileRow;
        return pic.pixels + std::size_t(y) * w * cn;
    };

    if (rle) {
        std::vector<std::uint8_t> index(std::size_t(w) * ht, 0);
        if (int err = DecodeRle(in, h, index)) return err;
        for (int fy = 0; fy < ht; ++fy) {
            std::uint8_t* out = rowOut(fy);
            // Steps of 3 are right here because run-length data has 4 or 8 bits, and alpha is set
            // only for 16 and 32.
            for (int x = 0; x < w; ++x, out += 3) std::memcpy(out, palette[index[std::size_t(fy) * w + x]], 3);
        }
        return kImageOk;
    }

    for (int fy = 0; fy < ht; ++fy) {
        const std::uint8_t* src = in.data + h.dataOffset + stride * fy;
        std::uint8_t* out = rowOut(fy);
        for (int x = 0; x < w; ++x, out += cn) {
            switch (h.bits) {
                case 1: case 2: case 4: case 8: {
                    int bitPos = x * h.bits;
                    // The leftmost pixel sits in the highest bits: with 4 bits, x = 0 gives shift
                    // 4 and x = 1 gives shift 0.
                    int shift = 8 - h.bits - (bitPos & 7);
                    int idx = (src[bitPos >> 3] >> shift) & ((1 << h.bits) - 1);
                    std::memcpy(out, palette[idx], 3);
                    break;
                }
                case 24:
                    out[0] = src[x * 3 + 2];
                    out[1] = src[x * 3 + 1];
                    out[2] = src[x * 3];
                    break;
                default: {
                    // Put together byte by byte, so the result does not depend on the machine's
                    // byte order or on alignment.
                    std::uint32_t px = h.bits == 16 ? std::uint32_t(src[x * 2] | (src[x * 2 + 1] << 8))
                                                    : std::uint32_t(src[x * 4]) | (std::uint32_t(src[x * 4 + 1]) << 8) |
                                                          (std::uint32_t(src[x * 4 + 2]) << 16) |
                                                          (std::uint32_t(src[x * 4 + 3]) << 24);
                    for (int c = 0; c < 3; ++c) out[c] = ch[c].Get(px);
                    if (alpha) out[3] = ch[3].Get(px);
                }
            }
        }
    }
    DropUnusedAlpha(pic);
    return kImageOk;
}

// Appends to out and keeps what it already holds. The rows in rgb are top-down and tightly packed
// by width.
int EncodeBmp(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>& out) {
    const std::size_t stride = ((std::size_t(width) * 3 + 3) / 4) * 4;
    const std::size_t dataSize = stride * height;
    const std::size_t fileSize = 54 + dataSize;
    // The header stores the file size in 32 bits, so a larger picture is refused before anything
    // is written.
    if (fileSize > 0xFFFFFFFFu) return kImageBadArgument;
    auto u16 = [&](std::uint32_t v) { out.push_back(v & 255); out.push_back((v >> 8) & 255); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    std::size_t start = out.size();
    out.reserve(start + fileSize);
    out.push_back('B');
    out.push_back('M');
    u32(static_cast<std::uint32_t>(fileSize));
    u32(0);
    // Pixel data starts after the 14-byte file header and the 40-byte info header; there is no
    // palette between.
    u32(54);
    u32(40);
    u32(width);
    // A positive height declares the rows bottom-up, the order in which they are appended below.
    u32(height);
    u16(1);
    u16(24);
    u32(kRgb);
    u32(static_cast<std::uint32_t>(dataSize));
    u32(2835);  // 72 dots per inch
    u32(2835);
    u32(0);
    u32(0);
    AppendBgrRowsBottomUp(rgb, width, height, stride, out);
    return kImageOk;
}

}  // namespace plat::image
