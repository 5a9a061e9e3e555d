/*
 * Checks the picture readers against fixture files and reference pixels. One table of fixtures
 * drives three tests: exact or near decoding, cutting each file at every length, and random
 * damage. The rest patch chosen bytes and expect one particular error number, or check how sources
 * are opened. Each test opens a source, queries or reads through it, frees the returned block and
 * closes the source; a failed read returns null and leaves its reason in the last error.
 */
#include "platform/image/imaging.h"

#include "image_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

using namespace imgtest;

namespace {

// A fixture and the reference it must decode to. Several fixtures share a reference, so different
// encodings of one picture are held to the same pixels.
struct FixtureCase {
    const char* file;
    const char* ref;
    int bits;       // bits per pixel the file stores
    // Largest difference allowed by MaxDiff. It is above 0 for the JPEG fixtures, whose coding is
    // lossy, and for one 16-bit TGA.
    int tolerance;  // 0: exact
    bool alpha;     // the file carries alpha that matches the reference's
};

// A new row is also cut at every length and damaged 300 times by the later tests, so large
// fixtures make those slow.
const FixtureCase kCases[] = {
    {"bmp1.bmp", "mono.ppm", 1, 0, false},
    {"bmp4.bmp", "base.ppm", 4, 0, false},
    {"bmp4rle.bmp", "base.ppm", 4, 0, false},
    {"bmp8.bmp", "rich.ppm", 8, 0, false},
    {"bmp8rle.bmp", "rich.ppm", 8, 0, false},
    {"bmp8os2.bmp", "rich.ppm", 8, 0, false},
    {"bmp16.bmp", "base.ppm", 16, 0, false},
    {"bmp16fields.bmp", "base.ppm", 16, 0, false},
    {"bmp24.bmp", "base.ppm", 24, 0, false},
    {"bmp24topdown.bmp", "base.ppm", 24, 0, false},
    {"bmp32.bmp", "base.ppm", 32, 0, false},
    {"bmp32a.bmp", "alpha.pam", 32, 0, true},
    {"pcx1.pcx", "mono.ppm", 1, 0, false},
    {"pcx3planes.pcx", "base.ppm", 3, 0, false},
    {"pcx4planes.pcx", "c16.ppm", 4, 0, false},
    {"pcx4.pcx", "c16.ppm", 4, 0, false},
    {"pcx8.pcx", "rich.ppm", 8, 0, false},
    {"pcx24.pcx", "rich.ppm", 24, 0, false},
    {"pcx32.pcx", "alpha.pam", 32, 0, true},
    {"tga1.tga", "rich.ppm", 8, 0, false},
    {"tga9.tga", "rich.ppm", 8, 0, false},
    {"tga9top.tga", "rich.ppm", 8, 0, false},
    {"tga2.tga", "base.ppm", 24, 0, false},
    {"tga10.tga", "base.ppm", 24, 0, false},
    {"tga2_24top.tga", "base.ppm", 24, 0, false},
    {"tga2_16top.tga", "base.ppm", 16, 0, false},
    {"tga2_15top.tga", "base.ppm", 15, 0, false},
    {"tga2_rtl.tga", "base.ppm", 24, 0, false},
    {"tga10_16top.tga", "blocks.ppm", 16, 8, false},
    {"tga2alpha.tga", "alpha.pam", 32, 0, true},
    {"tga10alpha.tga", "alpha.pam", 32, 0, true},
    {"tga3.tga", "grey.pgm", 8, 0, false},
    {"tga11.tga", "grey.pgm", 8, 0, false},
    {"tga3top.tga", "grey.pgm", 8, 0, false},
    {"png1.png", "mono.ppm", 1, 0, false},
    {"png8.png", "base.ppm", 8, 0, false},
    {"png24.png", "rich.ppm", 24, 0, false},
    {"png48.png", "rich.ppm", 48, 0, false},
    {"png_interlaced.png", "rich.ppm", 24, 0, false},
    {"png_grey.png", "grey.pgm", 8, 0, false},
    {"png32.png", "alpha.pam", 32, 0, true},
    {"jpg444.jpg", "blocks.ppm", 24, 12, false},
    {"jpg_progressive.jpg", "blocks.ppm", 24, 12, false},
    {"jpg_grey.jpg", "grey.pgm", 8, 12, false},
    {"jpg_cmyk.jpg", "blocks.ppm", 32, 16, false},
};

using ReadFn = std::uint8_t* (*)(plat::ImageSource*, int&, int&);
// Picks the format's own reader, so that the decoding test exercises these entry points and not
// just the general ISReadToRGB. Formats without a reader here give nullptr, so a fixture of a
// further format needs a case added before it can join the table.
ReadFn ReaderOf(plat::ImageFormat f) {
    switch (f) {
        case plat::ImageFormat::Bmp: return plat::ISReadBMPToRGB;
        case plat::ImageFormat::Jpg: return plat::ISReadJPGToRGB;
        case plat::ImageFormat::Png: return plat::ISReadPNGToRGB;
        case plat::ImageFormat::Pcx: return plat::ISReadPCXToRGB;
        case plat::ImageFormat::Tga: return plat::ISReadTGAToRGB;
        default: return nullptr;
    }
}

TEST(ImageRead, FixturesDecodeToTheReferencePixels) {
    for (const FixtureCase& c : kCases) {
        SCOPED_TRACE(c.file);
        Ref ref = LoadRef(Fixture(c.ref));
        plat::ImageSource* src = plat::ISOpenFileSource(Fixture(c.file));
        ASSERT_NE(src, nullptr);
        plat::ImageFormat fmt = plat::ImageFormatOfPath(c.file);
        int w = 0, h = 0, bits = 0;
        ASSERT_TRUE(plat::ISGetDims(src, fmt, w, h, bits));
        EXPECT_EQ(w, ref.width);
        EXPECT_EQ(h, ref.height);
        EXPECT_EQ(bits, c.bits);
        // Cleared so that the reader has to report the size itself and cannot lean on what the
        // query left behind. The same open source then serves both reads, so each must find the
        // picture's start again.
        w = h = 0;
        std::uint8_t* rgb = ReaderOf(fmt)(src, w, h);
        ASSERT_NE(rgb, nullptr) << plat::ISErrorName(plat::ISGetLastError());
        ASSERT_EQ(w, ref.width);
        ASSERT_EQ(h, ref.height);
        EXPECT_LE(MaxDiff(ref, rgb, 3), c.tolerance);
        plat::ISFree(rgb);

        // Starts as the opposite of the expected answer; a reader that never sets the flag
        // therefore fails.
        bool hasAlpha = !c.alpha;
        std::uint8_t* rgba = plat::ISReadToRGBA(src, fmt, w, h, hasAlpha);
        ASSERT_NE(rgba, nullptr);
        EXPECT_EQ(hasAlpha, c.alpha);
        if (c.alpha) {
            EXPECT_LE(MaxDiff(ref, rgba, 4), c.tolerance);
        } else {
            // Without alpha in the file, each pixel must come out fully opaque.
            for (int i = 0; i < w * h; ++i) ASSERT_EQ(rgba[i * 4 + 3], 255);
        }
        plat::ISFree(rgba);
        plat::ISCloseSource(src);
    }
}

TEST(ImageRead, OpensWindowsStylePathsWithoutCase) {
    // The table names this file in lower case. With the separators turned as well, the open
    // succeeds on a case-sensitive system only if the path is translated and matched without
    // regard to case.
    std::string path = Fixture("BMP24.BMP");
    for (char& ch : path)
        if (ch == '/') ch = '\\';
    plat::ImageSource* src = plat::ISOpenFileSource(path);
    ASSERT_NE(src, nullptr);
    int w = 0, h = 0;
    std::uint8_t* rgb = plat::ISReadBMPToRGB(src, w, h);
    EXPECT_NE(rgb, nullptr);
    EXPECT_EQ(w, 7);
    plat::ISFree(rgb);
    plat::ISCloseSource(src);
}

TEST(ImageRead, MissingFileAndWrongFormatSetTheErrorNumber) {
    EXPECT_EQ(plat::ISOpenFileSource(Fixture("none.bmp")), nullptr);
    EXPECT_EQ(plat::ISGetLastError(), plat::kImageOpenFailed);
    plat::ImageSource* src = plat::ISOpenFileSource(Fixture("png24.png"));
    ASSERT_NE(src, nullptr);
    int w = 0, h = 0;
    // One source is reused for all three attempts, so a refused read must leave it fit for the
    // next.
    for (plat::ImageFormat f : {plat::ImageFormat::Bmp, plat::ImageFormat::Jpg, plat::ImageFormat::Pcx}) {
        EXPECT_EQ(plat::ISReadToRGB(src, f, w, h), nullptr);
        EXPECT_EQ(plat::ISGetLastError(), plat::kImageNotFormat);
    }
    plat::ISCloseSource(src);
}

TEST(ImageRead, SizesComeFromTheHeaderAlone) {
    // A file cut after its header still tells its size, while its pixels fail.
    for (const char* name : {"jpg444.jpg", "png24.png", "bmp24.bmp", "pcx24.pcx", "tga2.tga"}) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> bytes = ReadFile(Fixture(name));
        // Enough for the longest fixed header among these formats, the 128 bytes of PCX; BMP needs
        // 54 here, PNG 33 and TGA 18. A JPEG's tables can take more, so its cut is placed relative
        // to the scan marker.
        std::size_t keep = 130;
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i)  // JPEG: just into the scan
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) keep = i + 20;
        // At least one byte is always removed, even from a file shorter than the chosen cut.
        bytes.resize(std::min(keep, bytes.size() - 1));
        plat::ImageSource* src = plat::ISOpenMemorySource(bytes.data(), bytes.size());
        plat::ImageFormat fmt = plat::ImageFormatOfPath(name);
        int w = 0, h = 0, bits = 0;
        EXPECT_TRUE(plat::ISGetDims(src, fmt, w, h, bits)) << plat::ISErrorName(plat::ISGetLastError());
        EXPECT_GT(w, 0);
        EXPECT_EQ(plat::ISReadToRGB(src, fmt, w, h), nullptr);
        EXPECT_EQ(plat::ISGetLastError(), plat::kImageTruncated);
        plat::ISCloseSource(src);
    }
}

// Every prefix of every fixture fails with an error number, unless what was cut off holds no
// picture data (an end mark, a footer): then it decodes to the whole picture.
TEST(ImageRead, TruncatedFilesFailWithAnErrorNumber) {
    for (const FixtureCase& c : kCases) {
        SCOPED_TRACE(c.file);
        std::vector<std::uint8_t> bytes = ReadFile(Fixture(c.file));
        plat::ImageFormat fmt = plat::ImageFormatOfPath(c.file);
        plat::ImageSource* whole = plat::ISOpenMemorySource(bytes.data(), bytes.size());
        int fw = 0, fh = 0;
        // The picture from the complete file is the yardstick: a shortened file may be accepted
        // only if it gives exactly these pixels and this size.
        std::uint8_t* full = plat::ISReadToRGB(whole, fmt, fw, fh);
        plat::ISCloseSource(whole);
        ASSERT_NE(full, nullptr);
        int accepted = 0;
        // Starts with the empty prefix and ends one byte short of the whole file.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            plat::ImageSource* src = plat::ISOpenMemorySource(bytes.data(), n);
            int w = 0, h = 0;
            // Cleared on each round so that a read returning null without setting an error is
            // caught, not covered by the number from the previous prefix.
            plat::ISSetLastError(plat::kImageOk);
            std::uint8_t* rgb = plat::ISReadToRGB(src, fmt, w, h);
            plat::ISCloseSource(src);
            if (rgb) {
                ++accepted;
                ASSERT_TRUE(w == fw && h == fh && std::equal(rgb, rgb + fw * fh * 3, full))
                    << "prefix of " << n << " of " << bytes.size() << " bytes decoded to another picture";
                plat::ISFree(rgb);
                continue;
            }
            // Which of the three applies depends on where the cut falls: a prefix too short to
            // show the signature may count as another format, a later one as truncated or corrupt.
            int err = plat::ISGetLastError();
            ASSERT_TRUE(err == plat::kImageTruncated || err == plat::kImageNotFormat || err == plat::kImageCorrupt)
                << n << ": " << plat::ISErrorName(err);
        }
        // Room for the usual trailers: a TGA footer has 26 bytes, a PNG end chunk 12, a JPEG end
        // mark 2. More accepted prefixes would mean that missing picture data goes unnoticed.
        EXPECT_LE(accepted, 32) << "prefixes accepted";  // only a trailer may be missing
        plat::ISFree(full);
    }
}

// The bytes replace those at the offset without changing the file's length, so offset plus count
// must lie within the fixture.
struct Corruption {
    const char* file;
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
    int error;
};

TEST(ImageRead, CorruptHeadersAndDataFailWithTheirErrorNumber) {
    // Multi-byte values follow the byte order of the format: 00 2D in BMP and TGA is 0x2D00 =
    // 11520, and 11520 x 11520 = 132,710,400 stays below 2^27 = 134,217,728. Where a field breaks
    // several rules, the number listed also fixes which check answers first.
    const Corruption cases[] = {
        {"bmp24.bmp", 0, {'X'}, plat::kImageNotFormat},
        {"bmp24.bmp", 14, {5, 0, 0, 0}, plat::kImageNotFormat},          // header size
        {"bmp24.bmp", 18, {0, 0, 0, 0}, plat::kImageCorrupt},            // width 0
        {"bmp24.bmp", 28, {7, 0}, plat::kImageUnsupported},              // 7 bits
        {"bmp24.bmp", 30, {9, 0, 0, 0}, plat::kImageUnsupported},        // compression
        {"bmp24.bmp", 18, {0xFF, 0xFF, 0, 0}, plat::kImageUnsupported},  // 65535 wide
        {"bmp24.bmp", 10, {0xFF, 0xFF, 0, 0}, plat::kImageTruncated},    // data offset past the end
        {"bmp8rle.bmp", 30, {2, 0, 0, 0}, plat::kImageCorrupt},          // RLE4 on 8 bits
        // Huge sizes in small files are refused before any pixel memory is taken (11520 x 11520
        // is just within the limits, so only the file's size can refuse it).
        {"bmp24.bmp", 18, {0x00, 0x2D, 0, 0, 0x00, 0x2D, 0, 0}, plat::kImageTruncated},
        {"pcx24.pcx", 8, {0x30, 0x75, 0x30, 0x75}, plat::kImageCorrupt},  // lines too short for it
        {"tga2.tga", 12, {0x00, 0x2D, 0x00, 0x2D}, plat::kImageTruncated},
        {"tga10.tga", 12, {0x00, 0x2D, 0x00, 0x2D}, plat::kImageTruncated},
        {"pcx24.pcx", 0, {0x0B}, plat::kImageNotFormat},
        {"pcx24.pcx", 8, {9, 0}, plat::kImageCorrupt},                   // xmax < xmin
        {"pcx24.pcx", 65, {0}, plat::kImageCorrupt},                     // no planes
        {"pcx24.pcx", 66, {1, 0}, plat::kImageCorrupt},                  // line shorter than the width
        {"pcx24.pcx", 3, {3}, plat::kImageUnsupported},                  // 3 bits
        {"tga2.tga", 2, {7}, plat::kImageNotFormat},                     // type
        {"tga2.tga", 12, {0, 0}, plat::kImageCorrupt},                   // width 0
        {"tga2.tga", 16, {13}, plat::kImageUnsupported},                 // 13 bits
        {"tga1.tga", 5, {5, 0}, plat::kImageCorrupt},                    // indices past the colour map
        {"png24.png", 1, {'Q'}, plat::kImageNotFormat},
        {"png24.png", 29, {0xAA}, plat::kImageCorrupt},                  // header CRC
        {"png24.png", 16, {0, 0, 0, 0}, plat::kImageCorrupt},            // width 0
        {"jpg444.jpg", 1, {0xD9}, plat::kImageNotFormat},
    };
    for (const Corruption& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " @" + std::to_string(c.offset));
        std::vector<std::uint8_t> bytes = ReadFile(Fixture(c.file));
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + c.offset);
        plat::ImageSource* src = plat::ISOpenMemorySource(bytes.data(), bytes.size());
        int w = 0, h = 0;
        EXPECT_EQ(plat::ISReadToRGB(src, plat::ImageFormatOfPath(c.file), w, h), nullptr);
        // The exact number matters, not just the failure: callers can tell a foreign file from a
        // damaged or an unsupported one by it.
        EXPECT_EQ(plat::ISGetLastError(), c.error) << plat::ISErrorName(plat::ISGetLastError());
        plat::ISCloseSource(src);
    }
}

// Counterpart to the PCX case above whose lines are too short. Here the line length is raised
// along with the corners, so the header agrees with itself and only the file's size can refuse it.
TEST(ImageRead, HugePcxInASmallFileIsTruncated) {
    std::vector<std::uint8_t> bytes = ReadFile(Fixture("pcx24.pcx"));
    // Corners are inclusive, so xmax and ymax are 0x2CFF = 11519.
    const std::uint8_t size[] = {0xFF, 0x2C, 0xFF, 0x2C};  // 11520 x 11520
    std::copy(size, size + 4, bytes.begin() + 8);
    bytes[66] = 0x00;  // 11520 bytes per line
    bytes[67] = 0x2D;
    plat::ImageSource* src = plat::ISOpenMemorySource(bytes.data(), bytes.size());
    int w = 0, h = 0;
    EXPECT_EQ(plat::ISReadPCXToRGB(src, w, h), nullptr);
    EXPECT_EQ(plat::ISGetLastError(), plat::kImageTruncated);
    plat::ISCloseSource(src);
}

TEST(ImageRead, DamagedJpegDataFails) {
    // In a Huffman table segment the marker, the length and the table id take 2 + 2 + 1 bytes, so
    // the 16 counts, one for each code length, start at i + 5. Sixteen counts of 255 announce 4080
    // codes, while a table can hold at most 256.
    std::vector<std::uint8_t> bytes = ReadFile(Fixture("jpg444.jpg"));
    // Every Huffman table entry count set to 0xFF: the tables are impossible.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC4)
            for (std::size_t k = i + 5; k < i + 5 + 16; ++k) bytes[k] = 0xFF;
    plat::ImageSource* src = plat::ISOpenMemorySource(bytes.data(), bytes.size());
    int w = 0, h = 0;
    EXPECT_EQ(plat::ISReadJPGToRGB(src, w, h), nullptr);
    EXPECT_EQ(plat::ISGetLastError(), plat::kImageCorrupt);
    plat::ISCloseSource(src);
}

// Random damage anywhere: each read succeeds or fails with an error number, never crashes
// (run this under the sanitizers too).
TEST(ImageRead, RandomDamageNeverCrashes) {
    // A fixed seed repeats the same damage on every run, so a failure can be reproduced. The
    // generator runs on across the fixtures, so adding or moving a table row changes the damage of
    // the rows after it.
    std::mt19937 rng(1234);
    for (const FixtureCase& c : kCases) {
        SCOPED_TRACE(c.file);
        const std::vector<std::uint8_t> original = ReadFile(Fixture(c.file));
        plat::ImageFormat fmt = plat::ImageFormatOfPath(c.file);
        for (int round = 0; round < 300; ++round) {
            std::vector<std::uint8_t> bytes = original;
            // 1 to 4 bytes. Since odd rounds are the ones aimed at the header, those get 2 or 4
            // changes and the rounds over the whole file 1 or 3.
            int flips = 1 + round % 4;
            // Every other round damages the header, where the sizes and offsets stand.
            std::size_t span = round % 2 ? std::min<std::size_t>(bytes.size(), 140) : bytes.size();
            for (int k = 0; k < flips; ++k) bytes[rng() % span] = static_cast<std::uint8_t>(rng());
            plat::ImageSource* src = plat::ISOpenMemorySource(bytes.data(), bytes.size());
            int w = 0, h = 0, bits = 0;
            // The result is ignored on purpose: the query only has to survive the damage, and the
            // read after it must cope whether the query succeeded or not.
            plat::ISGetDims(src, fmt, w, h, bits);
            std::uint8_t* rgb = plat::ISReadToRGB(src, fmt, w, h);
            if (rgb) {
                EXPECT_GT(w, 0);
                EXPECT_GT(h, 0);
                // Touching the last byte lets a memory checker notice a block smaller than the
                // reported size. The cast keeps the index out of int, since damage can yield a
                // large picture.
                rgb[std::size_t(w) * h * 3 - 1] ^= 1;  // the block is as large as it says
                plat::ISFree(rgb);
            } else {
                EXPECT_NE(plat::ISGetLastError(), plat::kImageOk);
            }
            plat::ISCloseSource(src);
        }
    }
}

}  // namespace
