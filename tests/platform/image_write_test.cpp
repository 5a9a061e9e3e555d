/*
 * Writes generated pictures to files in a temporary folder and checks them by decoding them again,
 * once with the library's own reader and once with an outside tool. Lossless formats get random
 * noise and must return the exact bytes; JPEG gets a smooth gradient and a tolerance. The file
 * name's extension selects the format for both writing and reading. Further tests cover the JPEG
 * quality range and the error numbers left by refused or failing writes.
 */
#include "platform/image/imaging.h"

#include "image_test_support.h"
#include "../external_tools.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

using namespace imgtest;
using qvtest::OnPath;
using qvtest::RunTool;
namespace fs = std::filesystem;

namespace {

// Packed RGB, w * h * 3 bytes with no padding between rows.
struct Image {
    int w, h;
    std::vector<std::uint8_t> rgb;
};

// Hard edges everywhere: every pixel unrelated to its neighbours. Odd width tests row padding.
Image Noise(int w, int h) {
    // The fixed seed makes the noise the same in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    Image im{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 3)};
    for (auto& b : im.rgb) b = static_cast<std::uint8_t>(rng());
    return im;
}

// Smooth colours, what a lossy encoder keeps well.
Image Gradient(int w, int h) {
    Image im{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 3)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &im.rgb[(std::size_t(y) * w + x) * 3];
            // Dividing by w - 1 lets the last column reach 255, so w and h must be at least 2.
            // With w = 33, column 16 gets 16 * 255 / 32 = 127.
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = 128;
        }
    return im;
}

// The length comes from a alone: b must hold at least a.size() bytes, so compare the sizes first.
int MaxDiff(const std::vector<std::uint8_t>& a, const std::uint8_t* b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

class ImageWrite : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the template has to be a writable array.
        char tmpl[] = "/tmp/qv_img_XXXXXX";
        dir = ::mkdtemp(tmpl);
        dir += "/";
    }
    void TearDown() override { fs::remove_all(dir); }

    bool Write(const std::string& path, const Image& im, int quality = 95) {
        plat::ImageDest* d = plat::ISOpenFileDest(path);
        if (!d) return false;
        int ok = plat::ISWriteRGB(d, plat::ImageFormatOfPath(path), im.rgb.data(), im.w, im.h, quality);
        // The close stands first so that it runs even when the write failed; the other way round,
        // && would skip it and leave the destination open.
        return plat::ISCloseDest(d) && ok;
    }
    std::vector<std::uint8_t> ReadBack(const std::string& path, int& w, int& h) {
        plat::ImageSource* s = plat::ISOpenFileSource(path);
        std::uint8_t* p = s ? plat::ISReadToRGB(s, plat::ImageFormatOfPath(path), w, h) : nullptr;
        plat::ISCloseSource(s);
        std::vector<std::uint8_t> out;
        // The pixels are copied out because the reader's buffer is released with ISFree before
        // returning. An empty result means that opening or decoding failed.
        if (p) out.assign(p, p + std::size_t(w) * h * 3);
        plat::ISFree(p);
        return out;
    }
    // Decodes with ImageMagick, or ffmpeg when ImageMagick is missing, into raw RGB bytes.
    bool DecodeElsewhere(const std::string& path, std::vector<std::uint8_t>& out) {
        std::string raw = path + ".rgb";
        bool ok;
        // Both commands produce headerless data of three bytes per pixel, the same layout as
        // Image::rgb.
        if (OnPath("convert"))
            ok = RunTool({"convert", path, "-auto-orient", "-depth", "8", "rgb:" + raw});
        else
            ok = RunTool({"ffmpeg", "-loglevel", "error", "-y", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", raw});
        // If the tool wrote no file, ReadFile yields an empty vector; the tool's own result is
        // still what is returned.
        out = ReadFile(raw);
        return ok;
    }
    std::string dir;
};

struct WriteCase {
    const char* name;
    bool smooth;
    // Largest difference allowed in a single colour byte; 0 demands an exact copy.
    int tolerance;
};
const WriteCase kWriteCases[] = {
    {"out.bmp", false, 0}, {"out.pcx", false, 0}, {"out.tga", false, 0},
    {"out.png", false, 0}, {"out.jpg", true, 10},
};

TEST_F(ImageWrite, OwnReaderGivesBackThePixels) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        // Neither size is a round one: a 13-pixel row takes 39 bytes, which BMP pads to 40, and 33
        // x 21 does not divide into whole 8 x 8 JPEG blocks.
        Image im = c.smooth ? Gradient(33, 21) : Noise(13, 7);
        ASSERT_TRUE(Write(dir + c.name, im));
        int w = 0, h = 0;
        std::vector<std::uint8_t> back = ReadBack(dir + c.name, w, h);
        ASSERT_EQ(w, im.w);
        ASSERT_EQ(h, im.h);
        EXPECT_LE(MaxDiff(im.rgb, back.data()), c.tolerance);
    }
}

TEST_F(ImageWrite, AnotherDecoderSeesTheSamePixels) {
    if (!OnPath("convert") && !OnPath("ffmpeg")) GTEST_SKIP() << "neither ImageMagick nor ffmpeg is installed";
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        Image im = c.smooth ? Gradient(33, 21) : Noise(13, 7);
        ASSERT_TRUE(Write(dir + c.name, im));
        std::vector<std::uint8_t> other;
        ASSERT_TRUE(DecodeElsewhere(dir + c.name, other));
        // MaxDiff reads as many bytes as the original has, so a short decode must stop the test
        // here.
        ASSERT_EQ(other.size(), im.rgb.size());
        EXPECT_LE(MaxDiff(im.rgb, other.data()), c.tolerance);
    }
}

TEST_F(ImageWrite, JpegQualityTradesSizeForFidelity) {
    Image im = Gradient(64, 48);
    ASSERT_TRUE(Write(dir + "q5.jpg", im, 5));
    ASSERT_TRUE(Write(dir + "q100.jpg", im, 100));
    ASSERT_TRUE(Write(dir + "q0.jpg", im, 0));      // clamped to 1
    ASSERT_TRUE(Write(dir + "q500.jpg", im, 500));  // clamped to 100
    EXPECT_LT(fs::file_size(dir + "q5.jpg"), fs::file_size(dir + "q100.jpg"));
    EXPECT_EQ(fs::file_size(dir + "q500.jpg"), fs::file_size(dir + "q100.jpg"));
    int w, h;
    // The same limit of 4 is used from both sides: quality 100 must stay within it and quality 5
    // must exceed it, which proves that the setting reaches the encoder.
    EXPECT_LE(MaxDiff(im.rgb, ReadBack(dir + "q100.jpg", w, h).data()), 4);
    EXPECT_GT(MaxDiff(im.rgb, ReadBack(dir + "q5.jpg", w, h).data()), 4);
}

TEST_F(ImageWrite, FailuresSetTheErrorNumber) {
    EXPECT_EQ(plat::ISOpenFileDest(dir + "missing/out.bmp"), nullptr);
    EXPECT_EQ(plat::ISGetLastError(), plat::kImageCreateFailed);

    Image im = Noise(4, 4);
    plat::ImageDest* d = plat::ISOpenFileDest(dir + "bad.png");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(plat::ISWriteRGBToPNG(d, nullptr, 4, 4, 0, 0), 0);
    EXPECT_EQ(plat::ISGetLastError(), plat::kImageBadArgument);
    EXPECT_EQ(plat::ISWriteRGBToBMP(d, im.rgb.data(), 0, 4), 0);
    EXPECT_EQ(plat::ISGetLastError(), plat::kImageBadArgument);
    EXPECT_EQ(plat::ISWriteRGBToJPG(nullptr, im.rgb.data(), 4, 4, 90, 1), 0);
    EXPECT_EQ(plat::ISGetLastError(), plat::kImageBadArgument);
    // The refused writes above must leave the destination in a state that still closes without
    // error.
    EXPECT_TRUE(plat::ISCloseDest(d));

    // A full disk: the write or the close reports it.
    if (fs::exists("/dev/full")) {
        Image big = Noise(300, 300);
        plat::ImageDest* full = plat::ISOpenFileDest("/dev/full");
        ASSERT_NE(full, nullptr);
        int wrote = plat::ISWriteRGBToBMP(full, big.rgb.data(), big.w, big.h);
        // Kept in a variable of its own so that the close happens whatever the write returned.
        // Buffered data may reach the device only now, so either step may be the one that fails.
        bool closed = plat::ISCloseDest(full);
        EXPECT_FALSE(wrote && closed);
        EXPECT_EQ(plat::ISGetLastError(), plat::kImageWriteFailed);
    }
}

}  // namespace
