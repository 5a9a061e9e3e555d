// PCX: 1, 2, 4 and 8 bits per pixel in one to four planes with the header or the 256-colour
// palette, 24-bit (three planes) and 32-bit (four planes); run-length encoded or plain.
// Written as 24-bit, three planes, run-length encoded.
#include "platform/image/codec.h"
#include "platform/image/imaging.h"

#include <cstring>

namespace plat::image {

// Turns PCX bytes into interleaved pixels of three or four channels, and RGB pixels back into PCX.
// Decoding goes in stages that build on each other: header fields are checked, the scan data is
// unpacked into one planar buffer, the palette is looked for relative to where that data ended,
// and then the pixels are put together. A dimsOnly call leaves after the size check, before memory
// is taken. Encoding appends to the output and shares no state with decoding.
int DecodePcx(Bytes in, Picture& pic, bool dimsOnly) {
    if (in.size < 1) return kImageTruncated;
    if (in.data[0] != 0x0A) return kImageNotFormat;
    if (in.size < 128) return kImageTruncated;
    Reader r(in, 1);
    int version = r.U8();
    int encoding = r.U8();
    int bits = r.U8();
    int xmin = r.U16(), ymin = r.U16(), xmax = r.U16(), ymax = r.U16();
    if (version > 5 || encoding > 1) return kImageNotFormat;
    r.pos = 65;
    int planes = r.U8();
    int bytesPerLine = r.U16();
    int paletteInfo = r.U16();
    if (xmax < xmin || ymax < ymin) return kImageCorrupt;
    // The corners are inclusive: 0 to 319 is 320 pixels. The check above keeps both sizes at 1 or
    // more.
    pic.width = xmax - xmin + 1;
    pic.height = ymax - ymin + 1;
    pic.bits = bits * planes;
    const bool truecolor = bits == 8 && (planes == 3 || planes == 4);
    // At most 8 bits over all planes keeps an index within the 256 palette entries.
    const bool indexed = (bits == 1 || bits == 2 || bits == 4 || bits == 8) && planes >= 1 && bits * planes <= 8;
    if (!truecolor && !indexed) return bits == 0 || planes == 0 ? kImageCorrupt : kImageUnsupported;
    // A plane's line must hold the whole width, or the pixel loop would read past it: 10 pixels of
    // 1 bit fit in 2 bytes.
    if (bytesPerLine * 8 < pic.width * bits) return kImageCorrupt;
    if (int err = CheckSize(pic.width, pic.height)) return err;
    if (dimsOnly) return kImageOk;

    const int w = pic.width, h = pic.height;
    // Planar scan lines, decoded as one stream: some writers let runs cross line ends.
    // Before taking memory: the file must be able to hold them (a run gives at most 63 bytes).
    const std::size_t lineBytes = std::size_t(bytesPerLine) * planes;
    const std::size_t rawSize = lineBytes * h;
    if ((in.size - 128) * (encoding ? 63 : 1) < rawSize) return kImageTruncated;
    if (int err = AllocatePicture(pic, w, h, planes == 4 && truecolor ? 4 : 3)) return err;
    std::vector<std::uint8_t> raw(rawSize);
    // pos must end just behind the picture data, in both branches, because the palette search
    // starts from it.
    std::size_t pos = 128, n = 0;
    if (encoding == 0) {
        if (in.size - pos < raw.size()) return kImageTruncated;
        std::memcpy(raw.data(), in.data + pos, raw.size());
        pos += raw.size();
    } else {
        while (n < raw.size()) {
            if (pos >= in.size) return kImageTruncated;
            std::uint8_t b = in.data[pos++];
            std::size_t count = 1;
            // Both top bits set mark a run: 0xC5 0x20 gives five bytes of 0x20. A count of 0
            // writes nothing but still uses up two bytes, so the loop moves on.
            if ((b & 0xC0) == 0xC0) {
                count = b & 0x3F;
                if (pos >= in.size) return kImageTruncated;
                b = in.data[pos++];
            }
            // A run past the end of the picture is cut, as memset would otherwise write outside
            // the buffer.
            if (count > raw.size() - n) count = raw.size() - n;
            std::memset(raw.data() + n, b, count);
            n += count;
        }
    }

    std::uint8_t palette[256][3] = {};
    if (indexed) {
        const int colours = 1 << (bits * planes);
        if (colours == 256) {
            // The 256-colour palette: 0x0C and 768 bytes at the end of the file.
            // The palette follows the picture data, normally at the very end of the file.
            std::size_t at = in.size >= 769 ? in.size - 769 : 0;
            // The position at the tail counts only if it lies behind the picture data and holds
            // the marker; otherwise the palette is sought directly after the data.
            if (at < pos || in.data[at] != 0x0C) at = pos;
            if (in.size - at >= 769 && in.data[at] == 0x0C) {
                std::memcpy(palette, in.data + at + 1, 768);
            } else if (version >= 5 && paletteInfo == 2) {
                // No palette, but the header declares grey: each index is its own brightness.
                for (int i = 0; i < 256; ++i) palette[i][0] = palette[i][1] = palette[i][2] = std::uint8_t(i);
            } else {
                return in.size - pos < 769 ? kImageTruncated : kImageCorrupt;
            }
        } else {
            // The header has room for 16 entries; higher indices, possible with 2 bits in three
            // planes, stay black.
            std::memcpy(palette, in.data + 16, 48);
            bool blank = true;
            for (int i = 0; i < 48 && blank; ++i) blank = in.data[16 + i] == in.data[16];
            if (colours == 2 && blank) {  // monochrome without a palette
                std::memset(palette[1], 255, 3);
            }
        }
    }

    for (int y = 0; y < h; ++y) {
        const std::uint8_t* line = raw.data() + lineBytes * y;
        std::uint8_t* out = pic.pixels + std::size_t(y) * w * pic.channels;
        for (int x = 0; x < w; ++x, out += pic.channels) {
            if (truecolor) {
                for (int c = 0; c < planes; ++c) out[c] = line[std::size_t(c) * bytesPerLine + x];
                continue;
            }
            int idx = 0;
            for (int p = 0; p < planes; ++p) {
                int bitPos = x * bits;
                // Pixels are packed from the top bit down: for x = 5 at 2 bits, bitPos is 10, so
                // byte 1 is shifted right by 4 and masked with 3.
                int v = (line[std::size_t(p) * bytesPerLine + (bitPos >> 3)] >> (8 - bits - (bitPos & 7))) & ((1 << bits) - 1);
                // The first plane gives the lowest bits: 1-bit planes holding 1, 0, 1, 1 make
                // index 13.
                idx |= v << (p * bits);
            }
            std::memcpy(out, palette[idx], 3);
        }
    }
    return kImageOk;
}

int EncodePcx(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>& out) {
    if (width > 65535 || height > 65535) return kImageBadArgument;
    const int bytesPerLine = (width + 1) & ~1;  // even, as readers expect
    std::uint8_t header[128] = {};
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    auto put16 = [&](int at, int v) { header[at] = v & 255; header[at + 1] = (v >> 8) & 255; };
    // The last column and row are stored, not the size: a width of 320 becomes 319. The first ones
    // stay 0 from the initialiser.
    put16(8, width - 1);
    put16(10, height - 1);
    put16(12, 72);
    put16(14, 72);
    header[65] = 3;
    put16(66, bytesPerLine);
    put16(68, 1);
    out.insert(out.end(), header, header + 128);
    std::vector<std::uint8_t> line(bytesPerLine);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = rgb + std::size_t(y) * width * 3;
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < bytesPerLine; ++x) line[x] = x < width ? src[x * 3 + c] : 0;
            // Runs stay inside one plane's line.
            for (int x = 0; x < bytesPerLine;) {
                int run = 1;
                while (x + run < bytesPerLine && run < 63 && line[x + run] == line[x]) ++run;
                // A single byte with both top bits set would read as a run head, so it gets a
                // count of 1: 0xFF is written as 0xC1 0xFF, while a single 0x20 goes out as it is.
                if (run > 1 || (line[x] & 0xC0) == 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
                out.push_back(line[x]);
                x += run;
            }
        }
    }
    return kImageOk;
}

}  // namespace plat::image
