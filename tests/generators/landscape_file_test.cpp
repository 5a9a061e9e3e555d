// Writing the landscape file: the bytes of an unpainted and a painted landscape, the undo form
// without the brush limits, and the failures: a read-only target, a disk that runs full (the
// old file stays whole), a thumbnail that cannot be made.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "generators/landscape_file.h"
#include "generators/landscape_state.h"
#include "model/builtin_tables.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "platform/sys/disk.h"
#include "platform/sys/file_write.h"
#include "project/line_layer.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits the file at the line ends (LF then CR) from `pos`, one line; raw blocks are taken by
// Take.
struct Cursor {
    const std::string& s;
    std::size_t pos = 0;
    std::string Line() {
        const std::size_t end = s.find("\n\r", pos);
        if (end == std::string::npos) return "<no line end>";
        std::string line = s.substr(pos, end - pos);
        pos = end + 2;
        return line;
    }
    std::string Take(std::size_t n) {
        std::string b = s.substr(pos, n);
        pos += n;
        return b;
    }
};

bool Queued(int section) {
    for (int k = 1; k <= QueuedMessageCount; ++k)
        if (QueuedMessage[k].rfind(MessageSectionText(section, 1), 0) == 0) return true;
    return false;
}

class LandscapeFileWrite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
    }
    void SetUp() override {
        static int serial = 0;
        dir_ = fs::temp_directory_path() / ("qv_qvf_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::create_directories(dir_);
        FarDistance = 16777216;
        WorldLimit = FarDistance / 2;
        FillBuiltinColorMaps();
        SetLandscapeStartValues();
        ProgramVersionText = "10.05";
        LandscapeUndoFlags = 0;
        QueuedMessageCount = 0;
        MessageState = 0;
        // An unpainted 25 x 10 landscape over 10000 x 4000 (resolution 25) with a picture.
        LandscapeWidth = 10000, LandscapeDepth = 4000, LandscapeResolution = 25;
        LandscapeGridX = 25, LandscapeGridZ = 10;
        LandscapeGridDX = 10000.0 / 24, LandscapeGridDZ = 4000.0 / 9;
        LandscapeHeights.Dim(25, 10);
        for (int k = 1; k <= 10; ++k)
            for (int i = 1; i <= 25; ++i) LandscapeHeights(i, k) = static_cast<float>(i * 0.5 - k);
        LandscapeImage.assign(25 * 10 * 3, 200);
        LandscapeMinX = -5000, LandscapeMaxX = 5000, LandscapeMinY = -9.5, LandscapeMaxY = 11.5;
        LandscapeMinZ = -2000, LandscapeMaxZ = 2000;
        path_ = (dir_ / "hills.qvf").string();
        CurrentFilePath = path_;
    }
    void TearDown() override {
        plat::SetWriteFailureAfter(-1);
        plat::ClearFreeDiskSpaceOverride();
        LandscapeUndoFlags = 0;
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }

    std::string Write() {
        bool written = false;
        SaveLandscapeFile(written);
        EXPECT_TRUE(written);
        return Slurp(path_);
    }

    fs::path dir_;
    std::string path_;
};

// Every parameter key in the file's order.
const char* const kKeys[] = {
    ">FORMATION",      ">WIDTH",        ">DEPTH",      ">RESOLUTION",  ">GRIDDIMENSION", ">HEIGHT",
    ">GROUNDLEVEL",    ">SCALE",        ">GRIDDX",     ">GRIDDZ",      "BOUNDINGBOX",    ">PEDESTAL",
    ">NOISE",          ">NOISEINIT",    ">ITERATION",  ">SMOOTHSLOPE", ">RUGGEDNESS",    ">FLATBORDER",
    ">FLATBORDER_R",   ">CLIP",         ">CLIPHEIGHT", ">PLATEAU",     ">PLATEAUHEIGHT", ">LIMITINTERPOLHEIGHT",
    ">INTERPOLHEIGHT", ">DIVISION",     ">PEAK",       ">PEAKFILTER",  ">DUNES",         ">DUNESFILTER",
    ">DUNESROWS",      ">DUNESTURB",    ">CRATER",     ">CRATERNO",    ">CRATERSIZE",    ">CRACKS",
    ">CRACKSNO",       ">CRACKSLENGTH", ">TERRACE",    ">TERRACENO",   ">TERRACERATIO",  ">EDITLIMITYMAX",
    ">EDITLIMITYMIN",  ">EDITYMAX",     ">EDITYMIN",   ">EDITED",
};
bool BrushLimit(const std::string& key) { return key.rfind(">EDIT", 0) == 0 && key != ">EDITED"; }
bool IsSwitch(const std::string& key) {
    for (const char* s : {">PEDESTAL", ">NOISE", ">FLATBORDER", ">CLIP", ">PLATEAU", ">LIMITINTERPOLHEIGHT", ">PEAK",
                          ">DUNES", ">CRATER", ">CRACKS", ">TERRACE", ">EDITLIMITYMAX", ">EDITLIMITYMIN", ">EDITED"})
        if (key == s) return true;
    return false;
}

TEST_F(LandscapeFileWrite, UnpaintedLandscapeInBothForms) {
    LandscapePeak = 7;  // a switch is written as 0 or 1 whatever it holds
    for (const bool undoStep : {false, true}) {
        SCOPED_TRACE(undoStep);
        LandscapeUndoFlags = undoStep ? LandscapeUndoModeBit : 0;
        const std::string bytes = Write();
        Cursor c{bytes};
        EXPECT_EQ(c.Line(), "BRVK3D-QV-LANDSCAPE");
        EXPECT_EQ(c.Line(), "VERSION");
        EXPECT_EQ(c.Line(), "10.05");
        EXPECT_EQ(c.Line(), "DATE");
        EXPECT_FALSE(c.Line().empty());
        ASSERT_EQ(c.Line(), ">THUMBNAIL_RGB");
        ASSERT_EQ(c.Line(), "80;80");
        // s = min(80 / 25, 80 / 10) = 3.2: 80 x 32 pixels, 24 rows above and below.
        const std::string thumb = c.Take(80 * 80 * 3);
        for (int y = 0; y < 80; ++y) {
            const bool margin = y < 24 || y >= 56;
            for (int x = 0; x < 80; x += 79) {
                const std::size_t p = (static_cast<std::size_t>(y) * 80 + x) * 3;
                const std::string want = margin ? std::string("\x00\x00\x80", 3) : std::string(3, char(200));
                ASSERT_EQ(thumb.substr(p, 3), want) << y << "," << x;
            }
        }
        for (const char* key : kKeys) {
            if (undoStep && BrushLimit(key)) continue;
            ASSERT_EQ(c.Line(), key);
            const std::string value = c.Line();
            if (IsSwitch(key)) {
                EXPECT_TRUE(value == "0" || value == "1") << key << " " << value;
            }
            const std::map<std::string, std::string> want = {
                {">GRIDDIMENSION", "25;10"}, {">RESOLUTION", "25"}, {">PEAK", "1"}};
            if (want.count(key)) {
                EXPECT_EQ(value, want.at(key)) << key;
            }
            if (std::string(key) == "BOUNDINGBOX") {
                EXPECT_EQ(value, "-5000;-9.5;-2000");
                EXPECT_EQ(c.Line(), "5000;11.5;2000");
            }
        }
        EXPECT_EQ(c.Line(), ">COLORMAP");
        EXPECT_EQ(c.Line(), "24");
        EXPECT_EQ(c.Line(), "69;111;36");
        EXPECT_EQ(c.Line(), "0.05");
        std::string line;
        for (int k = 0; k < 2 * 23 - 1; ++k) line = c.Line();
        EXPECT_EQ(c.Line(), ">EOF");
        EXPECT_EQ(c.pos, bytes.size());
        EXPECT_EQ(bytes.find(">HEIGHTFIELD"), std::string::npos);
    }
}

TEST_F(LandscapeFileWrite, PaintedLandscapeCarriesItsHeights) {
    LandscapeEdited = 1;
    const std::string bytes = Write();
    const std::size_t at = bytes.find(">HEIGHTFIELD\n\r");
    ASSERT_NE(at, std::string::npos);
    Cursor c{bytes, at};
    EXPECT_EQ(c.Line(), ">HEIGHTFIELD");
    EXPECT_EQ(c.Line(), ">SINGLE");
    EXPECT_EQ(c.Line(), "250");
    const std::string raw = c.Take(1000);
    for (int k = 1; k <= 10; ++k)
        for (int i = 1; i <= 25; ++i) {
            const std::size_t o = (static_cast<std::size_t>(k - 1) * 25 + (i - 1)) * 4;
            const std::uint32_t u = std::uint8_t(raw[o]) | std::uint8_t(raw[o + 1]) << 8 |
                                    std::uint8_t(raw[o + 2]) << 16 | std::uint32_t(std::uint8_t(raw[o + 3])) << 24;
            float f;
            std::memcpy(&f, &u, 4);
            ASSERT_EQ(f, static_cast<float>(i * 0.5 - k)) << i << "," << k;
        }
    EXPECT_EQ(c.Line(), ">COLORMAP");
}

TEST_F(LandscapeFileWrite, DiskRunningFullKeepsTheOldFile) {
    const std::string old = "an older landscape of this name";
    { std::ofstream(path_, std::ios::binary) << old; }
    LandscapeEdited = 1;
    for (const std::int64_t after : {0, 10, 100, 19250, 20000, 20500}) {
        for (const bool undoStep : {false, true}) {
            SCOPED_TRACE(testing::Message() << after << " " << undoStep);
            QueuedMessageCount = 0;
            LandscapeUndoFlags = undoStep ? LandscapeUndoModeBit : 0;
            plat::SetWriteFailureAfter(after);
            bool written = false;
            SaveLandscapeFile(written);
            plat::SetWriteFailureAfter(-1);
            EXPECT_TRUE(written);
            EXPECT_EQ(Slurp(path_), old);
            EXPECT_TRUE(Queued(143));
            EXPECT_EQ(MessageState, 0);
            EXPECT_EQ((LandscapeUndoFlags & LandscapeUndoWriteFailedBit) != 0, undoStep);
            std::size_t files = 0;
            for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
            EXPECT_EQ(files, 1u);
        }
    }
    // The budget itself: a disk with no room left.
    QueuedMessageCount = 0;
    plat::SetFreeDiskSpaceOverride(100);
    bool written = false;
    SaveLandscapeFile(written);
    EXPECT_EQ(Slurp(path_), std::string(old));
    EXPECT_TRUE(Queued(143));
}

TEST_F(LandscapeFileWrite, ReadOnlyTargetWritesNothing) {
    { std::ofstream(path_, std::ios::binary) << "kept"; }
    fs::permissions(path_, fs::perms::owner_read);
    bool written = false;
    SaveLandscapeFile(written);
    EXPECT_FALSE(written);
    EXPECT_EQ(Slurp(path_), "kept");
}

TEST_F(LandscapeFileWrite, MissingPictureLeavesTheThumbnailOut) {
    LandscapeImage.clear();
    const std::string bytes = Write();
    EXPECT_EQ(QueuedMessageCount, 1);  // the picture message, and no other
    EXPECT_FALSE(Queued(143));
    EXPECT_EQ(bytes.find(">THUMBNAIL_RGB"), std::string::npos);
    EXPECT_NE(bytes.find(">FORMATION\n\r0\n\r"), std::string::npos);
    EXPECT_NE(bytes.find(">EOF\n\r"), std::string::npos);
}

}  // namespace
