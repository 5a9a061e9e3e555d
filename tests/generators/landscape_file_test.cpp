// Writing the landscape file: the bytes of an unpainted and a painted landscape, the undo form
// without the brush limits, and the failures: a read-only target, a disk that runs full (the
// old file stays whole), a thumbnail that cannot be made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "generators/landscape_file.h"
#include "generators/landscape_generation.h"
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

// Binary mode keeps the LF CR pairs and raw blocks byte for byte. A file that cannot be opened
// gives an empty string, so a comparison with expected bytes then fails.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits the file at the line ends (LF then CR) from `pos`, one line; raw blocks are taken by
// Take.
struct Cursor {
    // Held by reference: the string must outlive the cursor, so the tests keep the bytes in a
    // named local.
    const std::string& s;
    std::size_t pos = 0;
    std::string Line() {
        // With no line end left, `pos` stays where it is and the returned text matches no key, so
        // the comparison in the test fails instead of the cursor running on.
        const std::size_t end = s.find("\n\r", pos);
        if (end == std::string::npos) return "<no line end>";
        std::string line = s.substr(pos, end - pos);
        pos = end + 2;
        return line;
    }
    // Raw blocks are taken by length because picture or height bytes may happen to hold an LF CR
    // pair. A block has no line end of its own: the next key starts right behind it, so Line can
    // go on at once.
    std::string Take(std::size_t n) {
        std::string b = s.substr(pos, n);
        pos += n;
        return b;
    }
};

bool Queued(int section) {
    // The queue counts from 1. The match is on the beginning of the message, so text added after
    // the section's first entry does not matter.
    for (int k = 1; k <= QueuedMessageCount; ++k)
        if (QueuedMessage[k].rfind(MessageSectionText(section, 1), 0) == 0) return true;
    return false;
}

// Gives each test its own directory and the same small landscape. Saving takes no path: it goes
// through the global CurrentFilePath, which ResetState points at `path_`, so Slurp(path_) sees
// what was saved.
class LandscapeFileWrite : public ::testing::Test {
protected:
    // Runs once per test suite, so once more for the derived reading fixture. The language index
    // is built here because the tests compare queued messages with MessageSectionText.
    static void SetUpTestSuite() {
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
        FillNoiseOctaveAmplitudes();
        FillRandomTables();
    }
    void SetUp() override {
        static int serial = 0;
        // The process id keeps test programs running side by side apart, and the serial number
        // keeps the tests of one process apart.
        dir_ = fs::temp_directory_path() / ("qv_qvf_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::create_directories(dir_);
        ResetState();
    }
    // The landscape of every test: unpainted, 25 x 10 points.
    void ResetState() {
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
        // Resolution 25 counts points along the longer side; the shorter one gets 25 x 4000 /
        // 10000 = 10. The spacing divides by the gaps, one fewer than the points: 10000 / 24 and
        // 4000 / 9.
        LandscapeGridX = 25, LandscapeGridZ = 10;
        LandscapeGridDX = 10000.0 / 24, LandscapeGridDZ = 4000.0 / 9;
        LandscapeHeights.Dim(25, 10);
        // The lowest height is at (1, 10), 0.5 - 10 = -9.5, and the highest at (25, 1), 12.5 - 1 =
        // 11.5; the Y range set below has to agree. Halves are exact in a float, so the tests can
        // compare without a tolerance.
        for (int k = 1; k <= 10; ++k)
            for (int i = 1; i <= 25; ++i) LandscapeHeights(i, k) = static_cast<float>(i * 0.5 - k);
        // Three bytes per grid point, each 200, so a scaled thumbnail has the same value wherever
        // the picture lies and can be checked without knowing the scaling.
        LandscapeImage.assign(25 * 10 * 3, 200);
        LandscapeMinX = -5000, LandscapeMaxX = 5000, LandscapeMinY = -9.5, LandscapeMaxY = 11.5;
        LandscapeMinZ = -2000, LandscapeMaxZ = 2000;
        path_ = (dir_ / "hills.qvf").string();
        CurrentFilePath = path_;
    }
    void TearDown() override {
        // The write failure, the disk space override and the undo flags are process-wide. They are
        // put back here so that a test that ends early does not pass them on to the next one.
        plat::SetWriteFailureAfter(-1);
        plat::ClearFreeDiskSpaceOverride();
        LandscapeUndoFlags = 0;
        std::error_code ec;
        // The error-code forms do not throw on a file system error, so a failed clean-up cannot
        // hide the result of the test.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }

    // Saves in the form chosen by LandscapeUndoFlags and returns the bytes. The check inside does
    // not stop the test; the caller goes on with whatever the file holds.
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
// Picks out the four brush limit keys, which the undo form leaves out. `>EDITED` shares their
// beginning but is written in both forms, hence the exception.
bool BrushLimit(const std::string& key) { return key.rfind(">EDIT", 0) == 0 && key != ">EDITED"; }
bool IsSwitch(const std::string& key) {
    for (const char* s : {">PEDESTAL", ">NOISE", ">FLATBORDER", ">CLIP", ">PLATEAU", ">LIMITINTERPOLHEIGHT", ">PEAK",
                          ">DUNES", ">CRATER", ">CRACKS", ">TERRACE", ">EDITLIMITYMAX", ">EDITLIMITYMIN", ">EDITED"})
        if (key == s) return true;
    return false;
}

// Walks the whole file line by line, once in the library form and once as an undo step, so that a
// key added, dropped or moved shows up as a mismatch at its place.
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
        // The date changes from run to run, so just its presence is checked.
        EXPECT_FALSE(c.Line().empty());
        ASSERT_EQ(c.Line(), ">THUMBNAIL_RGB");
        ASSERT_EQ(c.Line(), "80;80");
        // s = min(80 / 25, 80 / 10) = 3.2: 80 x 32 pixels, 24 rows above and below.
        const std::string thumb = c.Take(80 * 80 * 3);
        for (int y = 0; y < 80; ++y) {
            const bool margin = y < 24 || y >= 56;
            // Looks at the first and last pixel of each row, x = 0 and x = 79. Both belong to the
            // picture in rows 24 to 55, since it fills the full width of 80.
            for (int x = 0; x < 80; x += 79) {
                const std::size_t p = (static_cast<std::size_t>(y) * 80 + x) * 3;
                // The length 3 is needed: built from the literal alone, the string would end at
                // its leading zero byte and be empty.
                const std::string want = margin ? std::string("\x00\x00\x80", 3) : std::string(3, char(200));
                ASSERT_EQ(thumb.substr(p, 3), want) << y << "," << x;
            }
        }
        for (const char* key : kKeys) {
            // Skipping the key without reading a line means the next key must follow directly in
            // an undo step.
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
            // The one key with two value lines: the lowest corner as x;y;z, then the highest. The
            // second line has to be read here or the keys after it would be off by one.
            if (std::string(key) == "BOUNDINGBOX") {
                EXPECT_EQ(value, "-5000;-9.5;-2000");
                EXPECT_EQ(c.Line(), "5000;11.5;2000");
            }
        }
        EXPECT_EQ(c.Line(), ">COLORMAP");
        // The map starts with its number of colours. The first colour has no position line; each
        // later one has a position and then a colour.
        EXPECT_EQ(c.Line(), "24");
        EXPECT_EQ(c.Line(), "69;111;36");
        EXPECT_EQ(c.Line(), "0.05");
        std::string line;
        // The 23 later colours take 2 x 23 = 46 lines. The position 0.05 has been read already,
        // which leaves 45 before the end mark.
        for (int k = 0; k < 2 * 23 - 1; ++k) line = c.Line();
        EXPECT_EQ(c.Line(), ">EOF");
        // Nothing may follow the end mark, and an unpainted landscape carries no heights: the
        // reader makes them again from the parameters.
        EXPECT_EQ(c.pos, bytes.size());
        EXPECT_EQ(bytes.find(">HEIGHTFIELD"), std::string::npos);
    }
}

// With LandscapeEdited set the heights can no longer be derived from the parameters, so they are
// stored as a raw block between the parameters and the colour map.
TEST_F(LandscapeFileWrite, PaintedLandscapeCarriesItsHeights) {
    LandscapeEdited = 1;
    const std::string bytes = Write();
    const std::size_t at = bytes.find(">HEIGHTFIELD\n\r");
    ASSERT_NE(at, std::string::npos);
    Cursor c{bytes, at};
    EXPECT_EQ(c.Line(), ">HEIGHTFIELD");
    EXPECT_EQ(c.Line(), ">SINGLE");
    EXPECT_EQ(c.Line(), "250");
    // 250 heights of 4 bytes each.
    const std::string raw = c.Take(1000);
    for (int k = 1; k <= 10; ++k)
        for (int i = 1; i <= 25; ++i) {
            // Row after row with x running fastest: point (3, 2) lies at (1 x 25 + 2) x 4 = byte
            // 108 of the block.
            const std::size_t o = (static_cast<std::size_t>(k - 1) * 25 + (i - 1)) * 4;
            // The value is put together from its lowest byte up, so the check holds whatever the
            // byte order of the machine. The top byte is widened before its shift because 24
            // places could overflow a signed int.
            const std::uint32_t u = std::uint8_t(raw[o]) | std::uint8_t(raw[o + 1]) << 8 |
                                    std::uint8_t(raw[o + 2]) << 16 | std::uint32_t(std::uint8_t(raw[o + 3])) << 24;
            float f;
            std::memcpy(&f, &u, 4);
            ASSERT_EQ(f, static_cast<float>(i * 0.5 - k)) << i << "," << k;
        }
    EXPECT_EQ(c.Line(), ">COLORMAP");
}

// Cuts the writing off at several points, in both forms, and expects the same result each time:
// old bytes intact, message 143 queued and no partial file left in the directory.
TEST_F(LandscapeFileWrite, DiskRunningFullKeepsTheOldFile) {
    const std::string old = "an older landscape of this name";
    { std::ofstream(path_, std::ios::binary) << old; }
    LandscapeEdited = 1;
    // The limits run from nothing written to far into the file. The thumbnail alone takes 80 x 80
    // x 3 = 19200 bytes and the heights another 1000.
    for (const std::int64_t after : {0, 10, 100, 19250, 20000, 20500}) {
        for (const bool undoStep : {false, true}) {
            SCOPED_TRACE(testing::Message() << after << " " << undoStep);
            QueuedMessageCount = 0;
            LandscapeUndoFlags = undoStep ? LandscapeUndoModeBit : 0;
            plat::SetWriteFailureAfter(after);
            bool written = false;
            SaveLandscapeFile(written);
            // Lifted before the checks, so that a failing check does not leave later writes
            // failing too.
            plat::SetWriteFailureAfter(-1);
            // `written` is true although the disk ran full: the failure is told by the queued
            // message and, for an undo step, by the flag checked below. Compare the read-only
            // target, where `written` comes back false.
            EXPECT_TRUE(written);
            EXPECT_EQ(Slurp(path_), old);
            EXPECT_TRUE(Queued(143));
            EXPECT_EQ(MessageState, 0);
            EXPECT_EQ((LandscapeUndoFlags & LandscapeUndoWriteFailedBit) != 0, undoStep);
            // One regular file means that just the old landscape is there; a leftover from the
            // broken-off write would make it two.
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

// A refused target differs from a full disk: `written` comes back false and the old content is
// kept.
TEST_F(LandscapeFileWrite, ReadOnlyTargetWritesNothing) {
    { std::ofstream(path_, std::ios::binary) << "kept"; }
    // The directory stays writable, so renaming another file over this one would still be allowed.
    // The refusal therefore has to come from the target's own permissions.
    fs::permissions(path_, fs::perms::owner_read);
    bool written = false;
    SaveLandscapeFile(written);
    EXPECT_FALSE(written);
    EXPECT_EQ(Slurp(path_), "kept");
}

// A landscape whose picture is missing is still saved. One message is queued, the thumbnail key is
// absent together with its block, and the parameters and the end mark follow as usual.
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

// ---- Reading ----

namespace {

// Every value a landscape file carries, gathered for comparison.
struct LandscapeValues {
    // The order set in Gather counts, because tests address values by index: 0 is the formation,
    // 20 the iteration, 47 and 49 the upper brush limit's switch and height.
    std::vector<double> values;
    std::vector<float> heights;
    // The map's raw bytes, so entries beyond the used colours are compared as well.
    std::string colorMap;
    bool operator==(const LandscapeValues&) const = default;
};

LandscapeValues Gather() {
    LandscapeValues s;
    // Whole numbers are cast because a braced list of doubles refuses an int variable as a
    // narrowing conversion. Put new values at the end, or the indices used in the tests shift.
    s.values = {double(LandscapeFormation),
                LandscapeWidth,
                LandscapeDepth,
                double(LandscapeResolution),
                double(LandscapeGridX),
                double(LandscapeGridZ),
                LandscapeHeight,
                LandscapeGroundLevel,
                LandscapeScale,
                LandscapeGridDX,
                LandscapeGridDZ,
                LandscapeMinX,
                LandscapeMinY,
                LandscapeMinZ,
                LandscapeMaxX,
                LandscapeMaxY,
                LandscapeMaxZ,
                double(LandscapePedestal),
                double(LandscapeNoise),
                LandscapeNoiseInit,
                double(LandscapeIteration),
                LandscapeSmoothSlope,
                LandscapeRuggedness,
                double(LandscapeFlatBorder),
                LandscapeFlatBorderRatio,
                double(LandscapeClip),
                LandscapeClipHeight,
                double(LandscapePlateau),
                LandscapePlateauHeight,
                double(LandscapeLimitInterpolHeight),
                LandscapeInterpolHeight,
                double(LandscapeDivision),
                double(LandscapePeak),
                LandscapePeakFilter,
                double(LandscapeDunes),
                LandscapeDunesFilter,
                double(LandscapeDunesRows),
                LandscapeDunesTurb,
                double(LandscapeCrater),
                double(LandscapeCraterNo),
                LandscapeCraterSize,
                double(LandscapeCracks),
                double(LandscapeCracksNo),
                LandscapeCracksLength,
                double(LandscapeTerrace),
                double(LandscapeTerraceNo),
                LandscapeTerraceRatio,
                double(LandscapeEditLimitYMax),
                double(LandscapeEditLimitYMin),
                LandscapeEditYMax,
                LandscapeEditYMin,
                double(LandscapeEdited)};
    // The grid size decides how many heights are gathered, so a changed grid shows in the height
    // list too.
    for (int k = 1; k <= LandscapeGridZ; ++k)
        for (int i = 1; i <= LandscapeGridX; ++i) s.heights.push_back(LandscapeHeights(i, k));
    s.colorMap.assign(reinterpret_cast<const char*>(&LandscapeColorMap), sizeof LandscapeColorMap);
    return s;
}

// Values of a sound landscape that differ from the reset and start values and survive the
// file's number text exactly.
void SetDistinctValues() {
    LandscapeFormation = 1;
    // Fractions such as 0.375 = 3/8 have a short decimal text that reads back as the same double.
    // The values also keep the reader's limits, for example iteration at most 10 and the ground
    // level below the height; otherwise clamping would spoil the comparison.
    LandscapeHeight = 1800.5, LandscapeGroundLevel = -120.25, LandscapeScale = 0.375;
    LandscapePedestal = 1, LandscapeNoise = 0, LandscapeNoiseInit = 0.625, LandscapeIteration = 4;
    LandscapeSmoothSlope = 0.75, LandscapeRuggedness = 0.125, LandscapeFlatBorder = 0;
    LandscapeFlatBorderRatio = 0.25, LandscapeClip = 1, LandscapeClipHeight = 900.5;
    LandscapePlateau = 1, LandscapePlateauHeight = 700.75, LandscapeLimitInterpolHeight = 1;
    LandscapeInterpolHeight = 0.5, LandscapeDivision = 3, LandscapePeak = 1, LandscapePeakFilter = 0.25;
    LandscapeDunes = 1, LandscapeDunesFilter = 0.5, LandscapeDunesRows = 5, LandscapeDunesTurb = 0.25;
    LandscapeCrater = 1, LandscapeCraterNo = 9, LandscapeCraterSize = 0.125, LandscapeCracks = 1;
    LandscapeCracksNo = 4, LandscapeCracksLength = 0.5, LandscapeTerrace = 1, LandscapeTerraceNo = 6;
    LandscapeTerraceRatio = 0.75, LandscapeEditLimitYMax = 0, LandscapeEditLimitYMin = 1;
    LandscapeEditYMax = 1500.5, LandscapeEditYMin = -50.25;
    // Position in entry 0 holds the number of colours, here 3. In later entries it is the place in
    // percent, which the file writes as a fraction: 40 as 0.4.
    LandscapeColorMap.Entries[0] = {3, 1, 2, 3};
    LandscapeColorMap.Entries[1] = {40, 200, 100, 50};
    LandscapeColorMap.Entries[2] = {100, 7, 8, 9};
}

// Other values, as the editor might hold them when the file is read.
void ScrambleValues() {
    // Several tests rest on these numbers: iteration 8, peak 1, formation 0 and a map of 2 colours
    // show whether the reader kept a value or replaced it.
    LandscapeFormation = 0;
    LandscapeHeight = 333, LandscapeIteration = 8, LandscapeCraterNo = 77, LandscapeTerraceRatio = 0.1;
    LandscapeEditYMax = 9, LandscapeEditLimitYMax = 1, LandscapeEdited = 0, LandscapePeak = 1;
    // Fills the grid with a height that the test landscape would not hold throughout, so heights
    // that were not read or generated stand out.
    for (int k = 1; k <= LandscapeGridZ; ++k)
        for (int i = 1; i <= LandscapeGridX; ++i) LandscapeHeights(i, k) = -1;
    LandscapeColorMap.Entries[0] = {2, 9, 9, 9};
}

// Builds on the writing fixture because the files to read are made by saving and then changing
// their text.
class LandscapeFileRead : public LandscapeFileWrite {
protected:
    // The file at path_ with `text` as its bytes.
    void Put(const std::string& text) {
        // Binary mode leaves the LF CR pairs as they are. The stream closes at the end of the
        // function, so the bytes are on file before the reader opens it.
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // The value line after `key` replaced.
    static std::string WithValue(std::string text, const std::string& key, const std::string& value) {
        // Searching with the line end attached keeps `>PEAK` from matching `>PEAKFILTER`.
        const std::size_t at = text.find(key + "\n\r");
        EXPECT_NE(at, std::string::npos) << key;
        if (at == std::string::npos) return text;
        // Steps over the key and its two line end bytes: for `>PEAK` the value starts 5 + 2 = 7
        // bytes on. The value's own line end stays, so the new value may have another length.
        const std::size_t from = at + key.size() + 2, to = text.find("\n\r", from);
        return text.replace(from, to - from, value);
    }
    // Takes out the key and one value line, each with its line end. It does not suit BOUNDINGBOX,
    // whose second line would stay behind.
    static std::string Without(std::string text, const std::string& key) {
        const std::size_t at = text.find(key + "\n\r");
        EXPECT_NE(at, std::string::npos) << key;
        if (at == std::string::npos) return text;
        const std::size_t end = text.find("\n\r", at + key.size() + 2);
        return text.erase(at, end + 2 - at);
    }
};

// Writes distinct values, overwrites the state in memory and reads the file back, in both forms.
// Apart from the values an undo step leaves to the editor, everything gathered has to match
// exactly.
TEST_F(LandscapeFileRead, PaintedLandscapeComesBackWhole) {
    for (const bool undoStep : {false, true}) {
        SCOPED_TRACE(undoStep);
        ResetState();
        SetDistinctValues();
        LandscapeEdited = 1;
        LandscapeUndoFlags = undoStep ? LandscapeUndoModeBit : 0;
        Write();
        LandscapeFormation = 0;  // an undo step keeps the formation of the editor
        LandscapeValues want = Gather();
        // The file was written with formation 1. A library file brings it back, while an undo step
        // leaves the 0 set above.
        if (!undoStep) want.values[0] = 1;
        ScrambleValues();
        if (undoStep) {  // the brush limits are not in an undo step: they stay as they are
            // ScrambleValues changes the upper brush limit but not the lower one, so just indices
            // 47 and 49 need the editor's values here.
            want.values[47] = LandscapeEditLimitYMax;
            want.values[49] = LandscapeEditYMax;
        }
        QueuedMessageCount = 0;
        EXPECT_TRUE(ReadLandscapeFile(path_));
        EXPECT_EQ(QueuedMessageCount, 0);
        const LandscapeValues got = Gather();
        EXPECT_EQ(got.values, want.values);
        EXPECT_EQ(got.heights, want.heights);  // not regenerated
        EXPECT_EQ(got.colorMap, want.colorMap);
    }
}

// Without stored heights the reader has to run the generation with the values from the file. Equal
// heights show that those values arrived and that the generation repeats itself exactly.
TEST_F(LandscapeFileRead, UnpaintedLandscapeIsGeneratedAgain) {
    SetDistinctValues();
    LandscapeFormation = 0;
    GenerateLandscapeHeights();
    const LandscapeValues want = Gather();
    Write();
    ScrambleValues();
    ASSERT_TRUE(ReadLandscapeFile(path_));
    const LandscapeValues got = Gather();
    EXPECT_EQ(got.heights, want.heights);
    EXPECT_EQ(got.values[20], 4);  // the iteration read
}

// The colour-map block of n entries, positions rising, colours from the entry number.
std::string ColorMapBlock(int n) {
    // The first colour is written whatever n is, so n = 0 gives a count of 0 with a colour line
    // still behind it. Entry 29 reads 0.29 and 29;58;87.
    std::string b = ">COLORMAP\n\r" + std::to_string(n) + "\n\r1;2;3\n\r";
    for (int e = 1; e < n; ++e)
        b += std::to_string(e / 100.0) + "\n\r" + std::to_string(e) + ";" + std::to_string(2 * e) + ";" +
             std::to_string(3 * e) + "\n\r";
    return b;
}

std::string WithColorMap(std::string text, const std::string& block) {
    // Replaces everything from the map's key up to the end mark, so `text` must contain both.
    const std::size_t from = text.find(">COLORMAP\n\r"), to = text.find(">EOF\n\r");
    return text.replace(from, to - from, block);
}

TEST_F(LandscapeFileRead, ValuesAsTheEditorHoldsThem) {
    // `edit` turns the saved text into the file to read and `check` looks at the globals
    // afterwards. An expected value that equals a scrambled one means the reader left it alone.
    struct Case {
        const char* what;
        bool undoStep;
        std::function<std::string(const std::string&)> edit;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"grid dimension ignored", false,
         [](const std::string& t) { return WithValue(WithValue(t, ">GRIDDIMENSION", "7;7"), ">RESOLUTION", "100"); },
         // 10000 x 4000 at resolution 100: 100 points along x, 40 along z.
         [] {
             EXPECT_EQ(LandscapeGridX, 100);
             EXPECT_EQ(LandscapeGridZ, 40);
             EXPECT_DOUBLE_EQ(LandscapeGridDX, 10000.0 / 99);
             EXPECT_DOUBLE_EQ(LandscapeGridDZ, 4000.0 / 39);
         }},
        {"31 colours give the first 30", false, [](const std::string& t) { return WithColorMap(t, ColorMapBlock(31)); },
         [] {
             // The count is cut to 30 as well. Entry 29, the last one kept, has position 29 and
             // blue 3 x 29 = 87.
             EXPECT_EQ(LandscapeColorMap.Entries[0].Position, 30);
             EXPECT_EQ(LandscapeColorMap.Entries[29].Position, 29);
             EXPECT_EQ(LandscapeColorMap.Entries[29].Blue, 87);
         }},
        {"colours outside 0..255 held at the ends", false,
         [](const std::string& t) { return WithColorMap(t, ">COLORMAP\n\r2\n\r300;-5;7\n\r0.5\n\r-5;300;1000\n\r"); },
         [] {
             // 300;-5;7 becomes 255;0;7 and -5;300;1000 becomes 0;255;255. The position 0.5 is
             // held as 50.
             const auto& e = LandscapeColorMap.Entries;
             EXPECT_EQ(e[0].Position, 2);
             EXPECT_EQ(
                 std::vector<int>({e[0].Red, e[0].Green, e[0].Blue, e[1].Position, e[1].Red, e[1].Green, e[1].Blue}),
                 std::vector<int>({255, 0, 7, 50, 0, 255, 255}));
         }},
        {"no colours keep the current map", false,
         [](const std::string& t) { return WithColorMap(t, ColorMapBlock(0)); },
         [] { EXPECT_EQ(LandscapeColorMap.Entries[0].Position, 2); }},
        {"an empty map keeps the current map", false,
         [](const std::string& t) { return WithColorMap(t, ">COLORMAP\n\r"); },
         [] { EXPECT_EQ(LandscapeColorMap.Entries[0].Position, 2); }},
        {"undo step keeps the formation", true, [](const std::string& t) { return WithValue(t, ">FORMATION", "1"); },
         [] { EXPECT_EQ(LandscapeFormation, 0); }},
        {"library file takes the formation", false,
         [](const std::string& t) { return WithValue(t, ">FORMATION", "1"); },
         [] { EXPECT_EQ(LandscapeFormation, 1); }},
        {"undo step lacking a key keeps the value", true, [](const std::string& t) { return Without(t, ">ITERATION"); },
         [] { EXPECT_EQ(LandscapeIteration, 8); }},
        {"library file lacking the peak leaves it off", false, [](const std::string& t) { return Without(t, ">PEAK"); },
         [] { EXPECT_EQ(LandscapePeak, 0); }},
        {"clamped values", false,
         [](std::string t) {
             t = WithValue(t, ">ITERATION", "50");
             t = WithValue(t, ">TERRACENO", "0");
             t = WithValue(t, ">DUNESROWS", "0");
             t = WithValue(t, ">CRATERNO", "1000000000");
             t = WithValue(t, ">DIVISION", "9");
             t = WithValue(t, ">SCALE", "-3");
             return WithValue(t, ">PEAK", "5");
         },
         [] {
             EXPECT_EQ(LandscapeIteration, 10);
             EXPECT_EQ(LandscapeTerraceNo, 2);
             EXPECT_EQ(LandscapeDunesRows, 1);
             EXPECT_EQ(LandscapeCraterNo, 1000);
             EXPECT_EQ(LandscapeDivision, 4);
             EXPECT_EQ(LandscapeScale, 0.01);
             EXPECT_EQ(LandscapePeak, 1);
         }},
        {"resolution and width clamped", false,
         [](const std::string& t) { return WithValue(WithValue(t, ">RESOLUTION", "99999"), ">WIDTH", "0"); },
         [] {
             EXPECT_EQ(LandscapeResolution, 1000);
             EXPECT_EQ(LandscapeWidth, 5);
             EXPECT_EQ(LandscapeGridZ, 1000);  // depth 4000 is the longer side now
             // By proportion x would get 1000 x 5 / 4000 = 1.25 points. At least 2 are needed
             // because the spacing divides by the number of points less one.
             EXPECT_GE(LandscapeGridX, 2);
             EXPECT_TRUE(std::isfinite(LandscapeGridDX));
         }},
        {"invariants between values", false,
         [](std::string t) {
             t = WithValue(t, ">HEIGHT", "100");
             t = WithValue(t, ">GROUNDLEVEL", "500");
             t = WithValue(t, ">CLIPHEIGHT", "400");
             t = WithValue(t, ">PLATEAUHEIGHT", "-900");
             t = WithValue(t, ">EDITYMAX", "10");
             return WithValue(t, ">EDITYMIN", "20");
         },
         [] {
             // These values are held against each other and not just against fixed ends: the
             // ground level comes down to the height, the clip height ends 1 below it, the plateau
             // is raised to 100, and the lower brush limit comes down to the upper one, from 20 to
             // 10.
             EXPECT_EQ(LandscapeHeight, 100);
             EXPECT_EQ(LandscapeGroundLevel, 100);
             EXPECT_EQ(LandscapeClipHeight, 99);
             EXPECT_EQ(LandscapePlateauHeight, 100);
             EXPECT_EQ(LandscapeEditYMax, 10);
             EXPECT_EQ(LandscapeEditYMin, 10);
         }},
    };
    Write();
    const std::string base = Slurp(path_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same state. ResetState clears the undo flags, so the mode has
        // to be set after it.
        ResetState();
        ScrambleValues();
        Put(c.edit(base));
        LandscapeUndoFlags = c.undoStep ? LandscapeUndoModeBit : 0;
        QueuedMessageCount = 0;
        EXPECT_TRUE(ReadLandscapeFile(path_));
        // Clamping is silent: a value out of range is corrected without a message and the file
        // still counts as read.
        EXPECT_EQ(QueuedMessageCount, 0);
        c.check();
    }
}

// A file is taken whole or not at all. Each damaged text has to leave values, heights, colour map
// and picture as they were, which means checking it through before anything is stored.
TEST_F(LandscapeFileRead, DamagedFilesChangeNothing) {
    LandscapeEdited = 1;
    LandscapeImage.clear();  // no thumbnail: a small file to cut at every byte
    Write();
    const std::string painted = Slurp(path_);
    // Brings back the picture and the unpainted state, so the second file has a thumbnail whose
    // size can be falsified.
    ResetState();
    Write();
    const std::string withThumbnail = Slurp(path_);
    const auto heightCount = [&](const std::string& n) {
        std::string t = painted;
        // `>SINGLE` and its line end are 9 bytes, which leads to the three digits of the count.
        const std::size_t at = t.find(">SINGLE\n\r250\n\r") + 9;
        return t.replace(at, 3, n);
    };
    const auto thumbSize = [&](const std::string& size) { return WithValue(withThumbnail, ">THUMBNAIL_RGB", size); };
    std::string nanHeight = painted;
    {
        // 9 bytes of key line, 3 digits and 2 bytes of line end make 14, the start of the raw
        // heights; 4 x 7 more leads to the eighth height.
        const std::size_t at = nanHeight.find(">SINGLE\n\r250\n\r") + 14 + 4 * 7;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        nanHeight.replace(at, 4, reinterpret_cast<const char*>(&nan), 4);
    }
    std::vector<std::pair<std::string, std::string>> files = {
        {"another magic", "BRVK3D-QV-TEMPLATE\n\r" + painted.substr(21)},
        {"empty", ""},
        {"thumbnail size -1", thumbSize("-1;80")},
        {"thumbnail size 10^9", thumbSize("1000000000;1000000000")},
        {"height count -5", heightCount("-5")},
        {"height count past the end", heightCount("99999")},
        {"NaN height", nanHeight},
        {"NaN width", WithValue(painted, ">WIDTH", "nan")},
        {"width no number", WithValue(painted, ">WIDTH", "wide")},
        {"200 colours", WithColorMap(painted, ">COLORMAP\n\r200\n\r1;2;3\n\r")},
        {"no end mark", painted.substr(0, painted.size() - 6)},
    };
    // Cuts after each byte up to the one before size - 6. That last place, where just the 6 bytes
    // of the end mark are gone, is the entry above.
    for (std::size_t cut = 0; cut + 6 < painted.size(); ++cut)
        files.push_back({"cut at " + std::to_string(cut), painted.substr(0, cut)});
    for (const bool undoStep : {false, true}) {
        for (const auto& [what, text] : files) {
            SCOPED_TRACE(testing::Message() << what << " undo " << undoStep);
            ResetState();
            ScrambleValues();
            LandscapeUndoFlags = undoStep ? LandscapeUndoModeBit : 0;
            // Taken after scrambling, so the comparison is with what the editor held and not with
            // the start values.
            const LandscapeValues before = Gather();
            const std::vector<std::uint8_t> image = LandscapeImage;
            Put(text);
            QueuedMessageCount = 0;
            EXPECT_FALSE(ReadLandscapeFile(path_));
            EXPECT_EQ(Gather(), before);
            EXPECT_EQ(LandscapeImage, image);
            // The early ways out of the reader must close the file too.
            EXPECT_EQ(FileOpen, 0);
            // A failed undo step is told by the return value alone. A library file also queues one
            // message, with the text of section 142 and the file's name.
            if (undoStep) {
                EXPECT_EQ(QueuedMessageCount, 0);
            } else {
                ASSERT_EQ(QueuedMessageCount, 1);
                EXPECT_NE(QueuedMessage[1].find(MessageSectionText(142, 1)), std::string::npos) << QueuedMessage[1];
                EXPECT_NE(QueuedMessage[1].find("hills.qvf"), std::string::npos);
            }
            // There is one text per byte of the file, in two forms; stopping at the first failure
            // keeps the report readable.
            if (HasFailure()) return;
        }
    }
}

}  // namespace
