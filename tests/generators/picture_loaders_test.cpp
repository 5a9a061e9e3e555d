// Loading pictures by name from the picture folders: where a name is looked for, which format
// reads it, the messages of each failure and the memory and bitmaps left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "generators/picture_loaders.h"
#include "model/program_paths.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/image/imaging.h"
#include "project/line_layer.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

namespace fs = std::filesystem;

// Gives a test its own folder tree and points the search paths into it, so that a picture can be
// found only where the test has put one.
class PictureLoadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
        // The process number keeps test programs running at the same time out of one another's
        // folders; leftovers under the same number are removed first.
        root_ = fs::temp_directory_path() / ("qv_pictures_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* d : {"project", "first", "second", "third", "fourth", "cwd"})
            fs::create_directories(root_ / d);
        // The first four entries are folders, written with their closing slash. The fifth holds
        // the path of the project opened last and starts empty, which stands for no project.
        BitmapSearchPaths = {Folder("first"), Folder("second"), Folder("third"), Folder("fourth"), ""};
        QueuedMessageCount = 0;
        MessageState = 0;
        // Kept because the first test changes the working folder, which belongs to the whole
        // process.
        keptCwd_ = fs::current_path();
    }
    void TearDown() override {
        // Comes before the removal, so that the process does not stand in a folder that is being
        // deleted.
        fs::current_path(keptCwd_);
        for (auto& e : BitmapSearchPaths) e.clear();
        QueuedMessageCount = 0;
        std::error_code ec;
        // The form with an error code does not throw, so a failed removal cannot end the test in
        // an exception.
        fs::remove_all(root_, ec);
    }
    std::string Folder(const char* d) const { return (root_ / d).string() + "/"; }
    // A w x h picture of one colour written in the format of the file's ending.
    void Write(const std::string& dir, const std::string& name, int w, int h, std::uint8_t r, std::uint8_t g = 0,
               std::uint8_t b = 0, plat::ImageFormat format = plat::ImageFormat::Unknown) {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
        for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = r, rgb[i + 1] = g, rgb[i + 2] = b;
        const std::string path = (root_ / dir / name).string();
        // A format given by the caller wins over the ending; that is how a file gets contents its
        // name does not announce.
        if (format == plat::ImageFormat::Unknown) format = plat::ImageFormatOfPath(path);
        plat::ImageDest* dest = plat::ISOpenFileDest(path);
        // A failed assertion leaves only this helper, not the calling test, which would then go on
        // without its picture.
        ASSERT_NE(dest, nullptr);
        ASSERT_NE(plat::ISWriteRGB(dest, format, rgb.data(), w, h, 90), 0);
        ASSERT_TRUE(plat::ISCloseDest(dest));
    }
    static std::vector<std::string> Messages() {
        // Skips entry 0, as the queue is filled from 1.
        return std::vector<std::string>(QueuedMessage.begin() + 1, QueuedMessage.begin() + 1 + QueuedMessageCount);
    }

    fs::path root_, keptCwd_;
};

// The red value tells which copy was read. With copies of 10 beside the project and 20 in the
// first folder, a result of 10 shows that the project folder comes first.
TEST_F(PictureLoadersTest, ANameIsLookedForBesideTheProjectThenInThePictureFolders) {
    struct Case {
        const char* what;
        bool project;                                    // a project opened last
        std::vector<std::pair<const char*, int>> files;  // folder and red value of "pic.bmp"
        int red;                                         // the red of the picture loaded; -1 none
        const char* foundIn;
    };
    const Case cases[] = {
        {"beside the project and in the first folder", true, {{"project", 10}, {"first", 20}}, 10, "project"},
        {"in the first and the third folder", true, {{"first", 20}, {"third", 30}}, 20, "first"},
        {"in the fourth folder only", true, {{"fourth", 40}}, 40, "fourth"},
        {"beside the project, none opened", false, {{"project", 10}, {"second", 25}}, 25, "second"},
        {"in the working folder only, no project", false, {{"cwd", 50}}, -1, nullptr},
    };
    for (const Case& c : cases) {
        // Clears the copies of the case before; removing a file that is not there is no error.
        for (const char* d : {"project", "first", "second", "third", "fourth", "cwd"})
            fs::remove(root_ / d / "pic.bmp");
        for (auto [dir, red] : c.files) Write(dir, "pic.bmp", 2, 1, static_cast<std::uint8_t>(red));
        // The project file itself is not created: its path is enough, and only the folder part
        // serves the search.
        BitmapSearchPaths[4] = c.project ? (root_ / "project" / "scene.qvo").string() : "";
        // A bare file name would open from here if the loader tried it as it stands. The last case
        // puts the picture in this folder alone and expects it not to be found.
        fs::current_path(root_ / "cwd");
        std::vector<std::uint8_t> pixels;
        std::int32_t w = 0, h = 0;
        QueuedMessageCount = 0;
        const bool loaded = LoadImageRGB("pic.bmp", w, h, true, pixels);
        // Put back before the checks, since a failed assertion below would leave the test at once.
        fs::current_path(keptCwd_);
        EXPECT_EQ(loaded, c.red >= 0) << c.what;
        if (c.red < 0) {
            EXPECT_TRUE(pixels.empty()) << c.what;
            EXPECT_EQ(QueuedMessageCount, 1) << c.what;
            continue;
        }
        // Three bytes a pixel: 2 * 1 * 3 = 6. The size must be certain before the first byte is
        // read.
        ASSERT_EQ(pixels.size(), 6u) << c.what;
        EXPECT_EQ(pixels[0], c.red) << c.what;
        EXPECT_EQ(w, 2) << c.what;
        EXPECT_EQ(h, 1) << c.what;
        EXPECT_EQ(CurrentFilePath, Folder(c.foundIn) + "pic.bmp") << c.what;
        EXPECT_EQ(QueuedMessageCount, 0) << c.what;
    }
}

TEST_F(PictureLoadersTest, TheFormatFollowsTheEndingOfTheFileFound) {
    Write("first", "x.tga", 3, 2, 70);
    Write("first", "trace.bmp", 1, 1, 80);
    Write("second", "SHOT.Png", 2, 2, 90);
    Write("first", "x.jpeg", 2, 2, 60, 0, 0, plat::ImageFormat::Jpg);
    // A BMP named .tga is read as TGA and fails.
    Write("first", "wrong.tga", 2, 2, 60, 0, 0, plat::ImageFormat::Bmp);
    const std::string notFound = "'x.jpeg'";
    struct Case {
        const char* name;
        int red;      // -1: refused
        int message;  // 0 none, 155, 166, 203
    };
    const Case cases[] = {
        {"x.tga", 70, 0},    {"X.TGA", 70, 0},    {"Trace.BMP", 80, 0}, {"shot.png", 90, 0},
        {"x.jpeg", -1, 166}, {"y.jpeg", -1, 155}, {"x.gif", -1, 155},   {"wrong.tga", -1, 203},
    };
    for (const Case& c : cases) {
        // Without reporting, the result must be the same and the queue must stay empty.
        for (bool report : {true, false}) {
            std::vector<std::uint8_t> pixels;
            std::int32_t w = 0, h = 0;
            QueuedMessageCount = 0;
            const bool loaded = LoadImageRGB(c.name, w, h, report, pixels);
            EXPECT_EQ(loaded, c.red >= 0) << c.name;
            if (loaded) EXPECT_EQ(pixels.at(0), c.red) << c.name;
            if (!report || c.message == 0) {
                EXPECT_EQ(QueuedMessageCount, 0) << c.name << (report ? "" : ", not reporting");
                continue;
            }
            ASSERT_EQ(QueuedMessageCount, 1) << c.name;
            const std::string& m = QueuedMessage[1];
            switch (c.message) {
                case 155:
                    // Searching from position 0 only makes this a test of how the text begins;
                    // what follows the quoted name is left open.
                    EXPECT_EQ(m.rfind(MessageSectionText(155, 1) + "'" + c.name + "'", 0), 0u) << m;
                    break;
                case 166:
                    EXPECT_EQ(m, MessageSectionText(166, 1) + "|");
                    break;
                default: {
                    // Puts the library's error texts into LanguageLine, where the error code
                    // serves as the index.
                    ReadLanguageSection(203, 1, plat::kImageErrorCount);
                    const int k = plat::ISGetLastError();
                    // Code 0 would mean no error and has no text of its own, so the index must be
                    // at least 1.
                    ASSERT_GE(k, 1);
                    EXPECT_NE(m.find(LanguageLine[static_cast<std::size_t>(k)]), std::string::npos) << m;
                    EXPECT_NE(m.find(c.name), std::string::npos) << m;
                }
            }
        }
    }
}

TEST_F(PictureLoadersTest, ADamagedPictureGivesTheLibrarysReasonAndLeavesNothingBehind) {
    std::ifstream in(std::string(QV_FIXTURES) + "/image/png24.png", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // Makes sure that cutting to 120 bytes really shortens the picture; otherwise the file would
    // be whole and would load.
    ASSERT_GT(bytes.size(), 120u);
    std::ofstream(root_ / "first" / "broken.png", std::ios::binary) << bytes.substr(0, 120);
    // No bytes at all, so reading fails at the very start, whereas the cut PNG still begins like a
    // real one.
    std::ofstream(root_ / "first" / "empty.bmp", std::ios::binary) << "";
    ReadLanguageSection(203, 1, plat::kImageErrorCount);
    for (const char* name : {"broken.png", "empty.bmp"}) {
        // Counted afresh for both names and compared after the failed load, so that a bitmap made
        // before the error and not released would show.
        const int bitmaps = plat::LiveGdiObjectCount(plat::GdiKind::Bitmap);
        std::int32_t w = 0, h = 0;
        QueuedMessageCount = 0;
        EXPECT_EQ(LoadImageBitmap(nullptr, name, w, h, true), 0u) << name;
        EXPECT_EQ(plat::LiveGdiObjectCount(plat::GdiKind::Bitmap), bitmaps) << name;
        ASSERT_EQ(QueuedMessageCount, 1) << name;
        const int k = plat::ISGetLastError();
        ASSERT_GE(k, 1) << name;
        EXPECT_NE(QueuedMessage[1].find(LanguageLine[static_cast<std::size_t>(k)]), std::string::npos)
            << QueuedMessage[1];
        EXPECT_NE(QueuedMessage[1].find(name), std::string::npos) << QueuedMessage[1];
        EXPECT_EQ(MessageState, 0u) << "not message 143";
    }
}

// The three colour parts differ, so a swapped red and blue would be noticed; width and height
// differ as well, so they cannot be exchanged unseen.
TEST_F(PictureLoadersTest, TheBitmapHoldsThePicture) {
    Write("third", "Trace.tga", 4, 3, 11, 22, 33);
    const int bitmaps = plat::LiveGdiObjectCount(plat::GdiKind::Bitmap);
    std::int32_t w = 0, h = 0;
    const plat::GdiHandle bm = LoadImageBitmap(nullptr, "trace.TGA", w, h, true);
    ASSERT_NE(bm, 0u);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    const plat::Bitmap* pixels = plat::BitmapOf(bm);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->Width(), 4);
    ASSERT_EQ(pixels->Height(), 3);
    // The last pixel of the last row, which a picture copied only in part would miss. The mask
    // drops the top byte, which is no part of the colour.
    EXPECT_EQ(pixels->At(3, 2) & 0xFFFFFF, plat::PixelRgb(11, 22, 33));
    // Exactly one more than before: the bitmap handed back, with no helper bitmap left over.
    EXPECT_EQ(plat::LiveGdiObjectCount(plat::GdiKind::Bitmap), bitmaps + 1);
    // The returned bitmap belongs to the caller, who has to delete it.
    plat::DeleteObject(bm);
    EXPECT_EQ(QueuedMessageCount, 0);
}

}  // namespace
