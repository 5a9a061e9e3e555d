// Colour-map files: the bytes the writer puts between the header lines, reading back, the limits
// and the damaged files the reader refuses, a failed save that keeps the old file, and the
// gradient strips of the library's grid.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "materials/color_map_file.h"
#include "materials/color_range_state.h"
#include "materials/library_settings.h"
#include "platform/sys/disk.h"
#include "project/line_layer.h"
#include "ui/messages.h"

namespace {

namespace fs = std::filesystem;

// Gives a test an empty directory of its own under the system's temporary one, so that it meets
// only files it has written itself, through the writer or byte by byte through Put and PutLines.
class ColorMapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("qv_colormap_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name; a leftover file would
        // upset the test that counts the directory's files.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The count is global and outlives a test; the disk-full test expects it to be exactly 1.
        QueuedMessageCount = 0;
    }
    void TearDown() override {
        // TearDown runs even when an ASSERT ends the test body early, so an override of 0 bytes
        // can't make the saves of later tests fail.
        plat::ClearFreeDiskSpaceOverride();
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Binary mode keeps the LF CR pairs as they are on disk. A file that can't be opened gives an
    // empty string.
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    // A file of the given lines after the magic, each ending in LF then CR.
    void PutLines(const std::string& path, std::initializer_list<std::string> lines,
                  const std::string& magic = "BRVK3D-QV-COLORMAP") {
        std::string bytes = magic + "\n\r";
        for (const std::string& l : lines) bytes += l + "\n\r";
        Put(path, bytes);
    }
    // Fills the 29 slots after the first whatever the count is, so that slots beyond it hold known
    // values: Filled(10) still has position 87 and red 29 at index 29. The first entry's position
    // byte carries the count.
    static ColorMapRecord Filled(int count) {
        ColorMapRecord m{};
        m.Entries[0] = {static_cast<std::uint8_t>(count), 9, 8, 7};
        for (int k = 1; k < 30; ++k)
            m.Entries[k] = {static_cast<std::uint8_t>(k * 3), static_cast<std::uint8_t>(k), 50, 60};
        return m;
    }
    fs::path dir_;
};

TEST_F(ColorMapFileTest, BlackToWhiteWritesItsBlockBetweenTheHeaderAndTheEndLine) {
    ColorMapRecord map{};
    map.Entries[0] = {2, 0, 0, 0};
    map.Entries[1] = {100, 255, 255, 255};
    ASSERT_TRUE(WriteColorMapFile(Path("bw.qvc"), map));
    const std::string bytes = Bytes(Path("bw.qvc"));
    ASSERT_EQ(bytes.rfind("BRVK3D-QV-COLORMAP\n\rVERSION\n\r", 0), 0u);
    const std::size_t block = bytes.find(">COLORMAP\n\r");
    ASSERT_NE(block, std::string::npos);
    // The count comes first, then the first colour with no position line before it; the position
    // byte 100 is written as the fraction 1.
    EXPECT_EQ(bytes.substr(block), ">COLORMAP\n\r2\n\r0;0;0\n\r1\n\r255;255;255\n\r>EOF\n\r");
}

TEST_F(ColorMapFileTest, PositionsReadAsWholePercentsAndARoundTripKeepsTheEntries) {
    PutLines(Path("quarter.qvc"), {"VERSION", "x", "DATE", "y", ">COLORMAP", "2", "1;2;3", "0.25", "4;5;6", ">EOF"});
    ColorMapRecord read{};
    ASSERT_EQ(ReadColorMapFile(Path("quarter.qvc"), read), ColorMapFileRead::Read);
    EXPECT_EQ(read.Entries[1].Position, 25);
    EXPECT_EQ(read.Entries[1].Blue, 6);

    // Positions 3 to 87 must survive the trip through fractions. 57 becomes 0.57, and 0.57 x 100
    // in double falls just below 57, so cutting off the decimals on reading would give 56.
    const ColorMapRecord full = Filled(30);
    ASSERT_TRUE(WriteColorMapFile(Path("full.qvc"), full));
    ColorMapRecord back{};
    ASSERT_EQ(ReadColorMapFile(Path("full.qvc"), back), ColorMapFileRead::Read);
    EXPECT_EQ(std::memcmp(&back, &full, sizeof full), 0);
}

TEST_F(ColorMapFileTest, FortyEntriesReadThirtyAndAShortMapKeepsTheLaterSlots) {
    std::string lines = "BRVK3D-QV-COLORMAP\n\r>COLORMAP\n\r40\n\r0;0;0\n\r";
    // Entry k lies at (k + 10) % and has red k, so the thirtieth, the last one kept, has position
    // 40 and red 30.
    for (int k = 2; k <= 40; ++k) lines += "0." + std::to_string(k + 10) + "\n\r" + std::to_string(k) + ";0;0\n\r";
    Put(Path("forty.qvc"), lines + ">EOF\n\r");
    ColorMapRecord map{};
    ASSERT_EQ(ReadColorMapFile(Path("forty.qvc"), map), ColorMapFileRead::Read);
    EXPECT_EQ(map.Entries[0].Position, 30);
    EXPECT_EQ(map.Entries[29].Red, 30);
    EXPECT_EQ(map.Entries[29].Position, 40);

    ColorMapRecord ten = Filled(10);
    PutLines(Path("three.qvc"), {">COLORMAP", "3", "1;1;1", "0.5", "2;2;2", "1", "3;3;3", ">EOF"});
    // Entries 4 to 10 hold values from Filled, so a reader that cleared the record first would
    // fail the comparison below, which takes the 4 bytes of an entry at a time.
    const ColorMapRecord before = ten;
    ASSERT_EQ(ReadColorMapFile(Path("three.qvc"), ten), ColorMapFileRead::Read);
    EXPECT_EQ(ten.Entries[0].Position, 3);
    EXPECT_EQ(ten.Entries[2].Position, 100);
    for (int k = 3; k < 10; ++k) EXPECT_EQ(std::memcmp(&ten.Entries[k], &before.Entries[k], 4), 0) << "entry " << k + 1;
}

TEST_F(ColorMapFileTest, DamagedFilesAreRefusedOrHeldInRange) {
    struct Case {
        const char* name;
        std::string bytes;
        bool taken;
        int count, position, red;  // entry 1's count, entry 2's position, entry 2's red when taken
    } const cases[] = {
        {"wrong magic", "BRVK3D-QV-COLORMAQ\n\r>COLORMAP\n\r2\n\r0;0;0\n\r0.5\n\r9;9;9\n\r>EOF\n\r", false},
        {"no block", "BRVK3D-QV-COLORMAP\n\rVERSION\n\r1\n\r>EOF\n\r", false},
        {"cut in the count", "BRVK3D-QV-COLORMAP\n\r>COLORMAP\n\r", false},
        {"cut in an entry", "BRVK3D-QV-COLORMAP\n\r>COLORMAP\n\r2\n\r0;0;0\n\r0.5\n\r", false},
        {"a colour line short of a number", "BRVK3D-QV-COLORMAP\n\r>COLORMAP\n\r2\n\r0;0;0\n\r0.5\n\r9;9\n\r>EOF\n\r",
         false},
        {"cut before the end line", "BRVK3D-QV-COLORMAP\n\r>COLORMAP\n\r2\n\r0;0;0\n\r0.5\n\r9;9;9\n\r", true, 2, 50,
         9},
        {"count 0", "BRVK3D-QV-COLORMAP\n\r>COLORMAP\n\r0\n\r4;4;4\n\r>EOF\n\r", true, 1, 77, 88},
        {"position 3.0", "BRVK3D-QV-COLORMAP\n\r>COLORMAP\n\r2\n\r0;0;0\n\r3.0\n\r9;9;9\n\r>EOF\n\r", true, 2, 100, 9},
        {"colour 300", "BRVK3D-QV-COLORMAP\n\r>COLORMAP\n\r2\n\r0;0;0\n\r0.5\n\r300;-4;9\n\r>EOF\n\r", true, 2, 50,
         255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(Path("d.qvc"), c.bytes);
        ColorMapRecord map{};
        // The second entry's values occur in none of the files. A refused file must leave the
        // record byte for byte, and a count of 0, read as 1, leaves 77 and 88 standing in entry 2.
        map.Entries[0] = {5, 1, 1, 1};
        map.Entries[1] = {77, 88, 88, 88};
        const ColorMapRecord before = map;
        const ColorMapFileRead r = ReadColorMapFile(Path("d.qvc"), map);
        if (!c.taken) {
            EXPECT_EQ(r, ColorMapFileRead::WrongKind);
            EXPECT_EQ(std::memcmp(&map, &before, sizeof map), 0);
            continue;
        }
        ASSERT_EQ(r, ColorMapFileRead::Read);
        EXPECT_EQ(map.Entries[0].Position, c.count);
        EXPECT_EQ(map.Entries[1].Position, c.position);
        EXPECT_EQ(map.Entries[1].Red, c.red);
    }
}

TEST_F(ColorMapFileTest, ASaveThatRunsOutOfDiskKeepsTheOldFileAndSaysSo) {
    ColorMapRecord small{};
    small.Entries[0] = {1, 5, 5, 5};
    ASSERT_TRUE(WriteColorMapFile(Path("keep.qvc"), small));
    const std::string old = Bytes(Path("keep.qvc"));
    // Set after the first save, which needs the space.
    plat::SetFreeDiskSpaceOverride(0);
    // SaveColorMapFile takes neither a map nor a path as argument; both reach it through these
    // globals.
    ColorRangeWorkMap = Filled(30);
    CurrentFilePath = Path("keep.qvc");
    bool saved = false;
    SaveColorMapFile(saved);
    EXPECT_EQ(Bytes(Path("keep.qvc")), old);
    EXPECT_EQ(QueuedMessageCount, 1);
    EXPECT_TRUE(saved);  // the caller lists its folder again in any case
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << "no partial or temporary file is left";
}

TEST_F(ColorMapFileTest, TheStripRunsFromTheFirstColourToNearlyTheLast) {
    ColorMapRecord map{};
    map.Entries[0] = {2, 0, 0, 0};
    map.Entries[1] = {100, 255, 255, 255};
    ASSERT_TRUE(WriteColorMapFile(Path("bw.qvc"), map));
    Put(Path("bad.qvc"), "BRVK3D-QV-COLORMAP\n\r>EOF\n\r");
    ThumbnailGrid& g = ColorMapGrid;
    // The grid is global, so it is copied whole and put back at the end. From here on the test
    // uses EXPECT and no ASSERT, so a failed check doesn't return before the grid is restored.
    const ThumbnailGrid saved = g;
    g.ThumbWidth = 100;
    g.ThumbHeight = 24;
    g.AtlasWidth = 1000;
    g.AtlasHeight = 48;
    g.AtlasPixels.assign(1000 * 48 * 3, 0);
    // Items count from 1 and the atlas is 1000 / 100 = 10 cells wide: item 12 gives (12 - 1) % 10
    // = column 1 and (12 - 1) / 10 = row 1. Item 13 is the next cell, from x 200.
    DrawColorMapThumbnail(Path("bw.qvc"), 12);  // column 1, row 1 of the atlas
    DrawColorMapThumbnail(Path("bad.qvc"), 13);
    const auto pixel = [&g](int x, int y) { return &g.AtlasPixels[(static_cast<std::size_t>(y) * 1000 + x) * 3]; };
    for (int y : {24, 47}) {
        EXPECT_EQ(pixel(100, y)[0], 0);
        // Position 0.99 of black to white: 255 x 0.99 = 252.45.
        EXPECT_EQ(pixel(199, y)[0], 252);
        EXPECT_EQ(pixel(150, y)[1], 128);  // 127.5 rounds to the even 128
    }
    EXPECT_EQ(pixel(99, 24)[0], 0) << "the cell before is untouched";
    EXPECT_EQ(pixel(250, 30)[0], 0) << "a file without a block leaves its cell black";
    g = saved;
}

}  // namespace
