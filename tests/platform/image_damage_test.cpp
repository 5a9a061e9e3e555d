// Hostile and damaged pictures: run-length data that leaves the picture, headers that claim
// more than the file holds, damaged JPEG scans, sizes beyond the limits; and the channel
// widths that need scaling (5-bit and 16-bit).
#include "platform/image/imaging.h"

#include "image_test_support.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <random>

using namespace imgtest;

namespace {

// Appends little-endian, as BMP headers and 16-bit pixels need: 0x1234 goes in as 34 12. Bits
// above the low 16 are dropped, so a caller need not mask v first.
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(v & 255);
    b.push_back((v >> 8) & 255);
}
// The low half goes first, which keeps all four bytes little-endian: 0x00010002 becomes 02 00 01
// 00.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// The Poke functions overwrite bytes that are already there and never grow the vector, so at + 2
// (or at + 4 for the 32-bit ones) must not exceed b.size(). The big-endian pair serves PNG and
// JPEG fields, the little-endian pair BMP, TGA and PCX.
void PokeBe16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = (v >> 8) & 255;
    b[at + 1] = v & 255;
}
void PokeBe32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    PokeBe16(b, at, v >> 16);
    PokeBe16(b, at + 2, v & 0xFFFF);
}
void PokeLe16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = v & 255;
    b[at + 1] = (v >> 8) & 255;
}
void PokeLe32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    PokeLe16(b, at, v & 0xFFFF);
    PokeLe16(b, at + 2, v >> 16);
}

// The outcome of reading bytes as a picture of the format: the error number, and the RGB
// pixels when it succeeded.
struct Outcome {
    // Stays kImageOk only when a pixel block came back or no error was reported; rgb is filled in
    // the first case alone.
    int error = plat::kImageOk;
    int width = 0, height = 0;
    // Holds 4 bytes per pixel instead of 3 when Read was asked for 4 channels.
    std::vector<std::uint8_t> rgb;
};

// Opens the bytes as a source, reads them through the RGB or RGBA entry point, copies the pixels
// out and releases both block and source, so the tests own nothing but the returned value. Any
// channel count other than 4 takes the RGB path, and the copy below relies on it being 3 then.
Outcome Read(const std::vector<std::uint8_t>& bytes, plat::ImageFormat format, int channels = 3) {
    Outcome o;
    plat::ImageSource* src = plat::ISOpenMemorySource(bytes.data(), bytes.size());
    // The last error outlives a call, so it is cleared here; otherwise the number of an earlier
    // failed read could pass for the outcome of this one.
    plat::ISSetLastError(plat::kImageOk);
    bool alpha = false;
    std::uint8_t* px = channels == 4 ? plat::ISReadToRGBA(src, format, o.width, o.height, alpha)
                                     : plat::ISReadToRGB(src, format, o.width, o.height);
    o.error = px ? plat::kImageOk : plat::ISGetLastError();
    // The cast comes first so that the product is formed in std::size_t: at the limit of 2^27
    // pixels, 4 channels make 2^29 bytes, and nothing on the way is computed in int.
    if (px) o.rgb.assign(px, px + std::size_t(o.width) * o.height * channels);
    plat::ISFree(px);
    plat::ISCloseSource(src);
    return o;
}

// The process's peak resident memory in MB: a read that fails fast takes none of the memory
// a damaged header asks for.
long PeakMb() {
    // This is a high-water mark that never falls while the process runs. The difference of two
    // readings is therefore the growth beyond every earlier peak, not the memory in use between
    // them.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux reports ru_maxrss in kilobytes, hence the single division.
    return u.ru_maxrss / 1024;
}

// ---- BMP run-length data -------------------------------------------------------------------

// An RLE8 (bits 8) or RLE4 (bits 4) BMP whose palette entry i is red i, green 0, blue 255 - i.
std::vector<std::uint8_t> RleBmp(int w, int h, int bits, const std::vector<std::uint8_t>& data) {
    const int colours = 1 << bits;
    // File header, info header and a full palette of 4-byte entries: 54 + 1024 = 1078 for 8 bits,
    // 54 + 64 = 118 for 4 bits. The pixel data must start exactly there, since the palette is
    // written in full below.
    const std::uint32_t offset = 14 + 40 + 4 * colours;
    std::vector<std::uint8_t> b = {'B', 'M'};
    Put32(b, offset + data.size());
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, w);
    Put32(b, h);
    Put16(b, 1);
    Put16(b, bits);
    // Compression 1 is RLE8 and 2 is RLE4; it has to agree with the bit count written just before.
    Put32(b, bits == 8 ? 1 : 2);
    Put32(b, data.size());
    // Two resolutions, colours used and colours important. Zero colours used means the full
    // palette of 2^bits entries, which is what follows.
    for (int i = 0; i < 4; ++i) Put32(b, 0);
    for (int i = 0; i < colours; ++i) {
        // Palette entries are stored blue, green, red, reserved. Red then gives the index of a
        // decoded pixel directly, and blue confirms it from the other end.
        b.push_back(255 - i);
        b.push_back(0);
        b.push_back(i);
        b.push_back(0);
    }
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// One RLE stream, the picture size it is wrapped in by RleBmp, and the error or the pixels that
// must come of it.
struct RleCase {
    const char* what;
    int width, height, bits;
    std::vector<std::uint8_t> data;
    int error;
    std::vector<int> indices;  // on success: the palette index of each pixel, top row first
};

// The data is pairs of count and value; after a 0 come 0 for end of line, 1 for end of picture, 2
// for a move (right, up), or a count of 3 or more literal pixels padded to an even number of
// bytes. Rows run bottom to top and are padded to 4 bytes: 3 pixels at 8 bits leave room for 4
// columns, at 4 bits for 8, so runs of 4 and 8 pass while 5 and 9 are corrupt.
TEST(ImageDamage, BmpRunsStayInsideThePicture) {
    // In "move right and up", two 7s fill columns 0 and 1 of the bottom row, the move (1, 1) leads
    // from column 2 to column 3 of the row above, and the 9 lands there. Listed top row first that
    // is 0 0 0 9, then 7 7 0 0, with skipped pixels keeping index 0.
    const RleCase cases[] = {
        {"run to the row's end", 3, 1, 8, {3, 5, 0, 1}, plat::kImageOk, {5, 5, 5}},
        // ImageMagick encodes whole padded rows: a run into the padding is dropped there.
        {"run into the row's padding", 3, 1, 8, {4, 5, 0, 0, 0, 1}, plat::kImageOk, {5, 5, 5}},
        {"run past the padding", 3, 1, 8, {5, 5, 0, 1}, plat::kImageCorrupt, {}},
        {"runs adding up past the padding", 3, 1, 8, {2, 5, 3, 6, 0, 1}, plat::kImageCorrupt, {}},
        {"absolute run", 3, 1, 8, {0, 3, 1, 2, 3, 0, 0, 1}, plat::kImageOk, {1, 2, 3}},
        {"absolute run past the padding", 3, 1, 8, {0, 5, 1, 2, 3, 4, 5, 0, 0, 1}, plat::kImageCorrupt, {}},
        {"move right and up", 4, 2, 8, {2, 7, 0, 2, 1, 1, 1, 9, 0, 1}, plat::kImageOk, {0, 0, 0, 9, 7, 7, 0, 0}},
        {"move past the right edge", 4, 2, 8, {0, 2, 5, 0, 0, 1}, plat::kImageCorrupt, {}},
        {"move past the last row", 4, 2, 8, {0, 2, 0, 3, 0, 1}, plat::kImageCorrupt, {}},
        {"end of line past the last row", 1, 1, 8, {1, 1, 0, 0, 0, 0, 0, 1}, plat::kImageCorrupt, {}},
        {"pixels after the last row", 1, 1, 8, {1, 1, 0, 0, 1, 2, 0, 1}, plat::kImageCorrupt, {}},
        {"four bits: run into the padding", 3, 1, 4, {8, 0x12, 0, 1}, plat::kImageOk, {1, 2, 1}},
        {"four bits: run past the padding", 3, 1, 4, {9, 0x12, 0, 1}, plat::kImageCorrupt, {}},
        {"four bits: absolute run", 3, 1, 4, {0, 3, 0x12, 0x30, 0, 1}, plat::kImageOk, {1, 2, 3}},
        {"four bits: absolute run past the padding", 3, 1, 4, {0, 9, 0x12, 0x34, 0x56, 0x78, 0x90, 0, 0, 1},
         plat::kImageCorrupt, {}},
        {"four bits: move past the right edge", 3, 1, 4, {0, 2, 9, 0, 0, 1}, plat::kImageCorrupt, {}},
    };
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o = Read(RleBmp(c.width, c.height, c.bits, c.data), plat::ImageFormat::Bmp);
        ASSERT_EQ(o.error, c.error) << plat::ISErrorName(o.error);
        // A refused picture has no pixels, and its indices are empty in the table.
        if (c.error) continue;
        ASSERT_EQ(o.rgb.size(), c.indices.size() * 3);
        for (std::size_t i = 0; i < c.indices.size(); ++i) {
            EXPECT_EQ(o.rgb[i * 3], c.indices[i]) << "pixel " << i;
            EXPECT_EQ(o.rgb[i * 3 + 2], 255 - c.indices[i]) << "pixel " << i;
        }
    }
}

// 8.5 million runs of 255 pixels on a one-pixel picture: once counted past 2^31 columns and
// wrote before the pixel block.
TEST(ImageDamage, BmpRunsOfBillionsOfPixelsAreRefused) {
    std::vector<std::uint8_t> data;
    data.reserve(17000002);
    // 8,500,000 x 255 = 2,167,500,000, just over 2^31 = 2,147,483,648. Fewer runs would not reach
    // the point where a signed 32-bit column wraps. No end-of-line code stands between them, so
    // the column is never reset.
    for (int i = 0; i < 8500000; ++i) {
        data.push_back(0xFF);
        data.push_back(0x00);
    }
    data.push_back(0);
    data.push_back(1);
    EXPECT_EQ(Read(RleBmp(1, 1, 8, data), plat::ImageFormat::Bmp).error, plat::kImageCorrupt);
}

// ---- PNG -----------------------------------------------------------------------------------

std::vector<std::uint8_t> PngChunk(const char* type, const std::vector<std::uint8_t>& data) {
    // Room for the length and the type; the data and the CRC are appended behind them.
    std::vector<std::uint8_t> c(8);
    PokeBe32(c, 0, data.size());
    std::copy(type, type + 4, c.begin() + 4);
    c.insert(c.end(), data.begin(), data.end());
    // A PNG chunk's CRC covers type and data but not the length, hence the start at byte 4. It has
    // to be computed before the vector grows by the four bytes that hold it.
    uLong crc = crc32(0, c.data() + 4, c.size() - 4);
    c.resize(c.size() + 4);
    PokeBe32(c, c.size() - 4, crc);
    return c;
}

// Checks two chunks whose length field reaches past the end of the file: one in a hand-made file,
// where memory is measured too, and the IDAT of a real one. Both must be told as truncated, not as
// corrupt.
TEST(ImageDamage, PngChunkLongerThanTheFileFailsFast) {
    // Signature, a 1 x 1 header, then a text chunk claiming 2 GB: 41 bytes.
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Width 1, height 1, 8 bits per channel, colour type 2 (RGB), then compression, filter and
    // interlace 0. As a chunk it takes 12 + 13 = 25 bytes, so the file is 8 + 25 + 8 = 41 bytes
    // long.
    std::vector<std::uint8_t> ihdr = {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0};
    std::vector<std::uint8_t> header = PngChunk("IHDR", ihdr);
    file.insert(file.end(), header.begin(), header.end());
    // 0x7FFFFFFF is the largest length the PNG format permits, so the number is legal in itself
    // and only the end of the file contradicts it.
    file.insert(file.end(), {0x7F, 0xFF, 0xFF, 0xFF, 't', 'E', 'X', 't'});
    ASSERT_EQ(file.size(), 41u);
    const long before = PeakMb();
    EXPECT_EQ(Read(file, plat::ImageFormat::Png).error, plat::kImageTruncated);
    // The bound leaves room for the decoder's ordinary working memory and is still far below the 2
    // GB claimed.
    EXPECT_LT(PeakMb() - before, 64) << "MB taken for a 41-byte file";

    // The picture data of a real file claiming more than is left of it.
    std::vector<std::uint8_t> png = ReadFile(Fixture("png24.png"));
    // Walks from chunk to chunk, starting behind the 8-byte signature. Each step is the data
    // length plus 12 for the length, type and CRC fields; the 13-byte header chunk, for example,
    // moves i from 8 to 33.
    for (std::size_t i = 8; i + 8 <= png.size(); i += 12 + ((png[i] << 24) | (png[i + 1] << 16) | (png[i + 2] << 8) | png[i + 3]))
        if (std::equal(png.begin() + i + 4, png.begin() + i + 8, "IDAT")) {
            // Only the length changes, to 65536, and the CRC stays as it was. The test depends on
            // the fixture having fewer bytes than that after this point.
            PokeBe32(png, i, 0x10000);
            break;
        }
    EXPECT_EQ(Read(png, plat::ImageFormat::Png).error, plat::kImageTruncated);
}

// Writes a 16-bit RGBA PNG with libpng itself, so that the reader's scaling is checked against
// files it did not write.
std::vector<std::uint8_t> Png16(int w, int h, const std::vector<std::uint16_t>& samples) {
    // Gives the C callback below a single pointer through which it can reach the growing file.
    struct Out {
        std::vector<std::uint8_t> bytes;
    } out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> row(std::size_t(w) * 8);
    // libpng reports an error by jumping back to this point. The result is then an empty vector,
    // which the caller must check. Both out and row are built before the setjmp, so a jump does
    // not skip their destructors.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Out*>(png_get_io_ptr(p));
            o->bytes.insert(o->bytes.end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, 16, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        for (int i = 0; i < w * 4; ++i) {
            // PNG stores 16-bit samples with the high byte first. Splitting them by hand gives the
            // same file whatever the byte order of the machine.
            std::uint16_t v = samples[std::size_t(y) * w * 4 + i];
            row[i * 2] = v >> 8;
            row[i * 2 + 1] = v & 255;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out.bytes;
}

TEST(ImageDamage, SixteenBitPngChannelsAreRoundedToEightBits) {
    // Every 16-bit value once in each channel, in different orders.
    const int w = 256, h = 256;
    // 256 x 256 pixels are exactly the 65536 values a 16-bit sample can take, with 4 samples to a
    // pixel.
    std::vector<std::uint16_t> samples(std::size_t(w) * h * 4);
    for (std::uint32_t v = 0; v < 65536; ++v) {
        samples[v * 4] = static_cast<std::uint16_t>(v);
        samples[v * 4 + 1] = static_cast<std::uint16_t>(65535 - v);
        // Multiplying by an odd number modulo 65536 maps the 16-bit values one to one, so this
        // channel still holds each value once. The XOR below does the same for alpha.
        samples[v * 4 + 2] = static_cast<std::uint16_t>(v * 40503u);
        samples[v * 4 + 3] = static_cast<std::uint16_t>(v ^ 0x5A5A);
    }
    std::vector<std::uint8_t> file = Png16(w, h, samples);
    ASSERT_FALSE(file.empty());
    Outcome o = Read(file, plat::ImageFormat::Png, 4);
    ASSERT_EQ(o.error, plat::kImageOk) << plat::ISErrorName(o.error);
    ASSERT_EQ(o.rgb.size(), samples.size());
    // Adding 32767 before the division rounds to nearest: 128 gives 65407 / 65535 = 0, while 129
    // gives 65662 / 65535 = 1. Merely dropping the low byte would turn 129 into 0 and be counted
    // here. One counter replaces 262,144 separate expectations.
    int wrong = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (o.rgb[i] != (samples[i] * 255u + 32767u) / 65535u) ++wrong;
    EXPECT_EQ(wrong, 0) << "channels not rounded to the nearest 8-bit value";
}

// ---- JPEG ----------------------------------------------------------------------------------

// Where the first scan's entropy-coded data begins.
std::size_t ScanStart(const std::vector<std::uint8_t>& b) {
    // Looks for the start-of-scan marker FF DA behind the two-byte start mark. The segment length
    // counts its own two bytes but not the marker, so the data begins at i + 2 + length: a length
    // of 12 puts it at i + 14. Without a scan the result is 0.
    for (std::size_t i = 2; i + 3 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xDA) return i + 2 + ((b[i + 2] << 8) | b[i + 3]);
    return 0;
}

// The file cut to a fraction of its size, with or without an end mark after it.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> b, double keep, bool endMark) {
    b.resize(std::size_t(b.size() * keep));
    // FF D9 is the JPEG end mark. With it the file looks finished although data is missing, so the
    // reader reports corruption; without it the bytes simply run out and the file counts as
    // truncated.
    if (endMark) b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

// Bytes of the first scan changed at random (never into a marker prefix).
std::vector<std::uint8_t> Flip(std::vector<std::uint8_t> b, int count, unsigned seed) {
    std::mt19937 rng(seed);
    // The last two bytes, where the end mark stands, are left alone. Everything from the first
    // scan's data up to them can be hit, which in a progressive file takes in the later scans and
    // the headers between them.
    const std::size_t from = ScanStart(b), span = b.size() - 2 - from;
    for (int k = 0; k < count; ++k) {
        std::uint8_t& v = b[from + rng() % span];
        // XOR with 1 to 254 always yields a different value. A result of 0xFF would begin a
        // marker, so it is stored as 0xFE instead. The same seed picks the same bytes on every
        // run, which lets the cases expect a fixed error.
        v = static_cast<std::uint8_t>(v ^ (1 + rng() % 254));
        if (v == 0xFF) v = 0xFE;
    }
    return b;
}

struct JpegDamage {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int error;
};

TEST(ImageDamage, DamagedJpegScansFail) {
    const std::vector<std::uint8_t> photo = ReadFile(Fixture("jpg_photo.jpg"));
    const std::vector<std::uint8_t> progressive = ReadFile(Fixture("jpg_photo_progressive.jpg"));
    // Both files must decode undamaged first; otherwise the failures below would prove nothing
    // about the damage.
    ASSERT_EQ(Read(photo, plat::ImageFormat::Jpg).error, plat::kImageOk);
    ASSERT_EQ(Read(progressive, plat::ImageFormat::Jpg).error, plat::kImageOk);
    const JpegDamage cases[] = {
        {"cut at 60 %", Cut(photo, 0.6, false), plat::kImageTruncated},
        {"cut at 60 % with an end mark", Cut(photo, 0.6, true), plat::kImageCorrupt},
        {"cut at 90 % with an end mark", Cut(photo, 0.9, true), plat::kImageCorrupt},
        {"progressive cut at 60 %", Cut(progressive, 0.6, false), plat::kImageTruncated},
        {"progressive cut at 60 % with an end mark", Cut(progressive, 0.6, true), plat::kImageCorrupt},
        {"20 scan bytes changed (1)", Flip(photo, 20, 1), plat::kImageCorrupt},
        {"20 scan bytes changed (2)", Flip(photo, 20, 2), plat::kImageCorrupt},
        {"20 scan bytes changed (3)", Flip(photo, 20, 3), plat::kImageCorrupt},
        {"progressive, 20 scan bytes changed", Flip(progressive, 20, 4), plat::kImageCorrupt},
    };
    for (const JpegDamage& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest evaluates the streamed message only when the expectation fails, so the second read
        // costs nothing in a passing run.
        EXPECT_EQ(Read(c.bytes, plat::ImageFormat::Jpg).error, c.error)
            << plat::ISErrorName(Read(c.bytes, plat::ImageFormat::Jpg).error);
    }
}

// A kilobyte whose header claims 32767 x 4096 pixels: refused before the pixels (or the
// progressive coefficients) take memory.
TEST(ImageDamage, JpegClaimingMoreThanItsDataCanHoldFailsFast) {
    for (const char* name : {"jpg_photo.jpg", "jpg_photo_progressive.jpg"}) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> b = ReadFile(Fixture(name));
        b.resize(1024);
        // The first frame header found, baseline (C0) or progressive (C2). Zero means none yet,
        // which is unambiguous because the search starts at 2, and a nonzero value ends the loop.
        std::size_t sof = 0;
        for (std::size_t i = 2; i + 1 < b.size() && !sof; ++i)
            if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) sof = i;
        ASSERT_NE(sof, 0u);
        // Marker, length and sample precision take 2 + 2 + 1 bytes, so height stands at 5 and
        // width at 7. The claimed 32767 x 4096 = 134,213,632 pixels stay just under the limit of
        // 2^27 = 134,217,728, which leaves the shortage of data as the reason to refuse.
        PokeBe16(b, sof + 5, 4096);   // height
        PokeBe16(b, sof + 7, 32767);  // width
        int w = 0, h = 0, bits = 0;
        plat::ImageSource* src = plat::ISOpenMemorySource(b.data(), b.size());
        EXPECT_TRUE(plat::ISGetJPGDims(src, w, h, bits));  // the header alone is sound
        EXPECT_EQ(w, 32767);
        plat::ISCloseSource(src);
        const long before = PeakMb();
        EXPECT_EQ(Read(b, plat::ImageFormat::Jpg).error, plat::kImageTruncated);
        // As RGB the claimed picture would need about 384 MB, so taking the block before the check
        // would break this bound clearly.
        EXPECT_LT(PeakMb() - before, 64) << "MB taken for a 1 KB file";
    }
}

// ---- Sizes ---------------------------------------------------------------------------------

// Sets the size a fixture's header declares.
std::vector<std::uint8_t> WithSize(const char* name, int w, int h) {
    // Only header fields change and the pixel data keeps its old length, so the result suits the
    // size queries and reads that are expected to fail.
    std::vector<std::uint8_t> b = ReadFile(Fixture(name));
    switch (plat::ImageFormatOfPath(name)) {
        case plat::ImageFormat::Bmp:
            PokeLe32(b, 18, w);
            PokeLe32(b, 22, h);
            break;
        case plat::ImageFormat::Tga:
            PokeLe16(b, 12, w);
            PokeLe16(b, 14, h);
            break;
        case plat::ImageFormat::Pcx:  // xmin, ymin, xmax, ymax; bytes per line at least the width
            // One 32-bit write clears xmin and ymin together. PCX stores inclusive corners, so
            // with both at 0 the far corner is w - 1 and h - 1.
            PokeLe32(b, 4, 0);
            PokeLe16(b, 8, w - 1);
            PokeLe16(b, 10, h - 1);
            PokeLe16(b, 66, w);
            break;
        case plat::ImageFormat::Png: {
            PokeBe32(b, 16, w);
            PokeBe32(b, 20, h);
            // The header chunk's CRC covers its type and 13 data bytes, 17 bytes from offset 12,
            // and stands at 12 + 17 = 29. Without a new one the picture would be refused for its
            // checksum and the size rule would not be tested.
            PokeBe32(b, 29, crc32(0, b.data() + 12, 17));
            break;
        }
        case plat::ImageFormat::Jpg:
            // Searches for a baseline frame header (C0) only, so the fixture must not be
            // progressive; one without it would come back unchanged.
            for (std::size_t i = 2; i + 8 < b.size(); ++i)
                if (b[i] == 0xFF && b[i + 1] == 0xC0) {
                    PokeBe16(b, i + 5, h);
                    PokeBe16(b, i + 7, w);
                    break;
                }
            break;
        default:
            break;
    }
    return b;
}

// One rule for every format, the same for the size queries as for the readers: sides up to
// 32767 and at most 2^27 pixels.
TEST(ImageDamage, SizeQueriesRefuseWhatTheReadersRefuse) {
    struct Size {
        int w, h;
        bool ok;
    };
    // 32768 x 1 has few pixels and is refused for its side alone. 11586 x 11586 has permitted
    // sides and is refused for its area alone, being above 2^27 = 134,217,728, while 11585 x 11585
    // lies below.
    const Size sizes[] = {
        {32767, 1, true},   {1, 32767, true},   {11585, 11585, true},  // 134,212,225 pixels
        {32768, 1, false},  {1, 32768, false},  {60000, 60000, false},
        {11586, 11586, false},  // 134,235,396 pixels
    };
    for (const char* name : {"bmp24.bmp", "tga2.tga", "pcx24.pcx", "png24.png", "jpg444.jpg"}) {
        for (const Size& s : sizes) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(s.w) + " x " + std::to_string(s.h));
            std::vector<std::uint8_t> b = WithSize(name, s.w, s.h);
            plat::ImageFormat fmt = plat::ImageFormatOfPath(name);
            plat::ImageSource* src = plat::ISOpenMemorySource(b.data(), b.size());
            int w = 0, h = 0, bits = 0;
            plat::ISSetLastError(plat::kImageOk);
            EXPECT_EQ(plat::ISGetDims(src, fmt, w, h, bits), s.ok) << plat::ISErrorName(plat::ISGetLastError());
            // Accepted sizes are only queried: the fixture does not hold that many pixels, so
            // reading them would fail for another reason.
            if (s.ok) {
                EXPECT_EQ(w, s.w);
                EXPECT_EQ(h, s.h);
            } else {
                EXPECT_EQ(plat::ISGetLastError(), plat::kImageUnsupported);
                // The reader must give the same answer as the query, and for the same reason, not
                // a complaint about missing data.
                EXPECT_EQ(plat::ISReadToRGB(src, fmt, w, h), nullptr);
                EXPECT_EQ(plat::ISGetLastError(), plat::kImageUnsupported);
            }
            plat::ISCloseSource(src);
        }
    }
}

// ---- 5-bit channels ------------------------------------------------------------------------

// 15/16-bit pixels of BMP and TGA expand each 5-bit channel the same way: the top bits
// repeated below (0 -> 0, 16 -> 132, 31 -> 255).
TEST(ImageDamage, FiveBitChannelsExpandAlikeInBmpAndTga) {
    std::vector<std::uint8_t> pixels;
    // Red sits in bits 10 to 14, green in 5 to 9, blue in 0 to 4. Each channel passes through all
    // 32 values in its own order, so exchanged channels show up: v = 0 gives red 0, green 31, blue
    // 21.
    for (int v = 0; v < 32; ++v) Put16(pixels, (v << 10) | ((31 - v) << 5) | (v ^ 21));
    std::vector<std::uint8_t> bmp = {'B', 'M'};
    // 54 header bytes and 32 pixels of 2 bytes. A row of 64 bytes is a multiple of 4, so BMP needs
    // no padding and both formats can share the same pixel bytes.
    Put32(bmp, 54 + 64);
    Put32(bmp, 0);
    Put32(bmp, 54);
    Put32(bmp, 40);
    Put32(bmp, 32);
    Put32(bmp, 1);
    Put16(bmp, 1);
    Put16(bmp, 16);
    // Compression, image size, two resolutions and two colour counts. Compression 0 at 16 bits
    // means the 5-5-5 layout built above.
    for (int i = 0; i < 6; ++i) Put32(bmp, 0);
    bmp.insert(bmp.end(), pixels.begin(), pixels.end());
    // Type 2 is uncompressed true colour, followed by width 32 at byte 12, height 1 at byte 14 and
    // 16 bits at byte 16. With a single row it makes no difference whether rows run up or down.
    std::vector<std::uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 1, 0, 16, 0};
    tga.insert(tga.end(), pixels.begin(), pixels.end());
    for (auto [what, file, fmt] : {std::tuple{"bmp", bmp, plat::ImageFormat::Bmp},
                                   std::tuple{"tga", tga, plat::ImageFormat::Tga}}) {
        SCOPED_TRACE(what);
        Outcome o = Read(file, fmt);
        ASSERT_EQ(o.error, plat::kImageOk) << plat::ISErrorName(o.error);
        ASSERT_EQ(o.width, 32);
        for (int v = 0; v < 32; ++v) {
            // c * 8 leaves the low three bits empty and c / 4 fills them with the top three bits
            // of c: 21 gives 168 + 5 = 173.
            auto expand = [](int c) { return c * 8 + c / 4; };
            EXPECT_EQ(o.rgb[v * 3], expand(v)) << v;
            EXPECT_EQ(o.rgb[v * 3 + 1], expand(31 - v)) << v;
            EXPECT_EQ(o.rgb[v * 3 + 2], expand(v ^ 21)) << v;
        }
    }
}

}  // namespace
