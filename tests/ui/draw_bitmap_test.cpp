/*
 * Loads bitmaps by name through LoadBitmapHandle, where a leading colon names a picture carried as
 * a resource and other names are paths, and inspects the result through plat::BitmapOf. The caller
 * owns each handle it gets and frees it with plat::DeleteObject. The number of live GDI objects is
 * shared across the program, so the tests compare it with a value taken beforehand. Files are
 * written to a directory that the fixture creates and removes around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/sys/paths.h"
#include "platform/sys/resources.h"
#include "ui/draw_bitmap.h"

namespace fs = std::filesystem;

namespace {

// Pads to two digits: 3 gives ":ridizu03" and 12 gives ":ridizu12".
std::string FrameName(int i) { return std::string(":ridizu") + (i < 10 ? "0" : "") + std::to_string(i); }

class BitmapLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("qv_bitmap_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier run left under the same name, so a test starts from an empty
        // directory.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
        const fs::path p = dir_ / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the caller gets the path.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return p.string();
    }
    // Counts names that start with "LBM". The folder is shared with other programs, so only a
    // before and after comparison of the result means anything.
    static int TempLeftovers() {
        int n = 0;
        for (const auto& e : fs::directory_iterator(plat::SystemTempFolder()))
            if (e.path().filename().string().rfind("LBM", 0) == 0) ++n;
        return n;
    }

    fs::path dir_;
};

TEST_F(BitmapLoadTest, EveryWalkingFigureFrameLoadsAndIsFreedByItsOwner) {
    const int live = plat::LiveGdiObjectCount();
    const int leftovers = TempLeftovers();
    std::vector<std::uint32_t> frames;
    for (int i = 1; i <= 12; ++i) {
        const std::uint32_t h = LoadBitmapHandle(FrameName(i));
        ASSERT_NE(h, 0u) << FrameName(i);
        const plat::Bitmap* bmp = plat::BitmapOf(h);
        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(bmp->Width(), 318);
        EXPECT_EQ(bmp->Height(), 110);
        frames.push_back(h);
    }
    EXPECT_EQ(plat::LiveGdiObjectCount(), live + 12);
    EXPECT_EQ(TempLeftovers(), leftovers);
    // The figure moves: neighbouring frames differ, and the sky at the top is the same.
    const plat::Bitmap* a = plat::BitmapOf(frames[0]);
    const plat::Bitmap* b = plat::BitmapOf(frames[2]);
    int differing = 0;
    for (int y = 0; y < 110; ++y)
        for (int x = 0; x < 318; ++x) differing += a->At(x, y) != b->At(x, y);
    // Each unequal pixel added one, out of 318 * 110 = 34980.
    EXPECT_GT(differing, 50);
    EXPECT_EQ(a->At(0, 0), b->At(0, 0));
    for (std::uint32_t h : frames) EXPECT_TRUE(plat::DeleteObject(h));
    EXPECT_EQ(plat::LiveGdiObjectCount(), live);
}

TEST_F(BitmapLoadTest, FileGivesTheSamePictureAsTheCarriedOne) {
    const auto res = plat::FindResource(":ridizu03");
    ASSERT_TRUE(res.has_value());
    // The returned path is dropped because the test spells its own, with a backslash and capitals.
    Write("ridizu03.bmp", res->data, res->size);
    // A Windows-style path in another case finds the file.
    const std::string path = dir_.string() + "\\RIDIZU03.BMP";
    const std::uint32_t fromFile = LoadBitmapHandle(path);
    const std::uint32_t carried = LoadBitmapHandle(":RIDIZU03");
    ASSERT_NE(fromFile, 0u);
    ASSERT_NE(carried, 0u);
    const plat::Bitmap* a = plat::BitmapOf(fromFile);
    const plat::Bitmap* b = plat::BitmapOf(carried);
    // Equal sizes must be certain first, since the loop reads both pictures with one set of
    // bounds.
    ASSERT_EQ(a->Width(), b->Width());
    ASSERT_EQ(a->Height(), b->Height());
    for (int y = 0; y < a->Height(); ++y)
        for (int x = 0; x < a->Width(); ++x) ASSERT_EQ(a->At(x, y), b->At(x, y)) << x << "," << y;
    plat::DeleteObject(fromFile);
    plat::DeleteObject(carried);
}

TEST_F(BitmapLoadTest, FailuresGiveZeroAndLeaveNothingBehind) {
    const auto res = plat::FindResource(":ridizu01");
    ASSERT_TRUE(res.has_value());
    // Keeps the first 600 bytes, so the file begins like a real picture and then breaks off.
    const std::string truncated = Write("cut.bmp", res->data, 600);
    const std::string text = Write("text.bmp", reinterpret_cast<const std::uint8_t*>("not a picture"), 13);
    const int live = plat::LiveGdiObjectCount();
    // A refused name must give zero whether it is empty, a missing or damaged file, an unknown
    // resource, a bare colon or a directory.
    for (const std::string& name : {std::string(), (dir_ / "missing.bmp").string(), truncated, text,
                                    std::string(":nothing"), std::string(":"), dir_.string()}) {
        EXPECT_EQ(LoadBitmapHandle(name), 0u) << name;
    }
    EXPECT_EQ(plat::LiveGdiObjectCount(), live);
}

}  // namespace
