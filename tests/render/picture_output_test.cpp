// Saving the render window's picture and the cached frames as numbered pictures.
#include <filesystem>

#include "output_fixture.h"
#include "project/line_layer.h"
#include "render/render_output.h"

namespace {

namespace fs = std::filesystem;
using qvtest::FramePicture;
using qvtest::ReadBytes;

// Each test answers the file name question of a save command through RunAnswering, then judges the
// command by what lies in the folder, by the queued messages and by MessageState.
class PictureOutputTest : public qvtest::RenderOutputTest {
protected:
    // The picture as ImageMagick decodes it, RGB bytes.
    std::vector<std::uint8_t> Decoded(const std::string& name) {
        // The raw bytes go into the same folder as the pictures, so this file is removed below
        // before a test looks for leftovers with OtherFiles.
        const std::string raw = Path(name + ".rgb");
        // An orientation recorded in the file is applied and each colour takes one byte, so the
        // result compares directly with the bytes of FramePicture. A failure is noted with EXPECT,
        // as ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(qvtest::RunTool({"convert", Path(name), "-auto-orient", "-depth", "8", "rgb:" + raw})) << name;
        const std::string b = ReadBytes(raw);
        fs::remove(raw);
        return std::vector<std::uint8_t>(b.begin(), b.end());
    }
    // ImageBuffer carries no dimensions of its own, so width, height and bytes have to change
    // together; k picks the picture.
    void ShowPicture(int k, int w, int h) {
        RenderWindowImageWidth = w;
        RenderWindowImageHeight = h;
        ImageBuffer = FramePicture(k, w, h);
    }
    // Files in the folder that are neither the language text nor named here.
    std::vector<std::string> OtherFiles(std::initializer_list<std::string> known) {
        std::vector<std::string> out;
        // The order of a directory listing is unspecified, so callers name the files they expect
        // and compare the rest with an empty list.
        for (const auto& e : fs::directory_iterator(Dir())) {
            const std::string n = e.path().filename().string();
            if (!e.is_regular_file() || n == "texts.txt") continue;
            if (std::find(known.begin(), known.end(), n) == known.end()) out.push_back(n);
        }
        return out;
    }
};

// The number goes in before the ending, filled with zeros to the digits of the frame count: 120
// frames have three digits, so frame 7 becomes 007.
TEST(NumberedFramePath, NumbersToTheDigitsOfTheFrameCount) {
    struct Case {
        const char* base;
        int count, i;
        const char* want;
    };
    // The row with picbmp has no dot: the name stays whole and its last three letters also become
    // the ending. The row with a.Jpg shows that the ending keeps its letter case.
    const Case cases[] = {
        {"D:\\a\\b.png", 10, 1, "D:\\a\\b01.png"},
        {"D:\\a\\b.png", 10, 10, "D:\\a\\b10.png"},
        {"D:\\a\\b.png", 1, 1, "D:\\a\\b1.png"},
        {"C:\\out\\walk.jpg", 120, 7, "C:\\out\\walk007.jpg"},
        {"x.final.tga", 9, 2, "x.final2.tga"},
        {"C:\\out\\picbmp", 3, 1, "C:\\out\\picbmp1.bmp"},
        {"a.Jpg", 2, 2, "a2.Jpg"},
        {"/home/anna/v1.2/run.png", 9, 3, "/home/anna/v1.2/run3.png"},
    };
    for (const Case& c : cases) {
        // The count is read from this global and the result lands in CurrentFilePath, so both are
        // shared with other code.
        FrameCacheFrameCount = c.count;
        NumberedFramePath(c.base, c.i);
        EXPECT_EQ(CurrentFilePath, c.want) << c.base << " " << c.i;
    }
    // A name of 300 characters before the dot keeps 255 with the number.
    FrameCacheFrameCount = 120;
    // The three digits for 120 frames leave room for 252 of the 300 letters, 252 + 3 = 255; the
    // folder and the ending are not counted.
    NumberedFramePath("C:\\o\\" + std::string(300, 'n') + ".tga", 5);
    EXPECT_EQ(CurrentFilePath, "C:\\o\\" + std::string(252, 'n') + "005.tga");
    FrameCacheFrameCount = 0;
}

TEST_F(PictureOutputTest, ThePictureIsWrittenInTheFormatItsNameEndsIn) {
    if (!qvtest::OnPath("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    // These formats lose nothing, so the decoded bytes must match exactly. The capital BMP shows
    // that the case of the ending does not matter.
    for (const char* name : {"shot.png", "shot.BMP", "shot.tga", "shot.pcx"}) {
        ShowPicture(3, 7, 5);  // an odd width: rows of BMP and PCX are padded
        ASSERT_TRUE(RunAnswering(SaveRenderedPicture, name)) << name;
        EXPECT_EQ(Decoded(name), FramePicture(3, 7, 5)) << name;
        EXPECT_EQ(MessageState, 0u);
    }
    EXPECT_EQ(OtherFiles({"shot.png", "shot.BMP", "shot.tga", "shot.pcx"}), std::vector<std::string>{});
}

TEST_F(PictureOutputTest, JpgQualityFollowsTheCompressionSetting) {
    if (!qvtest::OnPath("identify")) GTEST_SKIP() << "ImageMagick is not installed";
    std::uintmax_t sizes[2];
    int n = 0;
    // The setting works against quality: sizes[0] belongs to compression 1 and must be the large
    // file, sizes[1] to compression 100.
    for (int compression : {1, 100}) {
        JpgCompression = compression;
        ShowPicture(1, 64, 48);
        const std::string name = "q" + std::to_string(compression) + ".jpg";
        ASSERT_TRUE(RunAnswering(SaveRenderedPicture, name));
        sizes[n++] = fs::file_size(Path(name));
    }
    JpgCompression = 10;
    // Quality 100 keeps far more of the noisy picture than quality 1.
    EXPECT_GT(sizes[0], 3 * sizes[1]);
}

TEST_F(PictureOutputTest, OtherEndingsWriteNothingAndLeaveNoFile) {
    ShowPicture(1, 4, 4);
    ASSERT_TRUE(RunAnswering(SaveRenderedPicture, "shot.xyz"));
    EXPECT_FALSE(fs::exists(Path("shot.xyz")));
    // An unknown ending is passed over silently, unlike a failed write, which queues a message.
    EXPECT_EQ(QueuedMessageCount, 0);
    ASSERT_TRUE(RunAnswering(SaveRenderedPicture, ""));  // cancelled
    EXPECT_EQ(OtherFiles({}), std::vector<std::string>{});
}

TEST_F(PictureOutputTest, AFullDiskKeepsTheOlderFileWhole) {
    qvtest::WriteBytes(Path("shot.bmp"), "an older picture");
    ShowPicture(2, 40, 30);
    {
        // The size is 54 header bytes plus 30 rows of 40 * 3 = 120 bytes. The limit ends with this
        // block, before the results are read.
        qvtest::FileSizeLimit full(1000);  // the BMP needs 3654 bytes
        // The result of RunAnswering does not tell whether the file was written: it is true here
        // too, although the save fails.
        ASSERT_TRUE(RunAnswering(SaveRenderedPicture, "shot.bmp"));
    }
    // The old bytes survive only if the new picture is not written straight over them; the check
    // of the other files below shows that no partial copy stays behind.
    EXPECT_EQ(ReadBytes(Path("shot.bmp")), "an older picture");
    EXPECT_EQ(qvtest::QueuedSections(), "203");
    EXPECT_EQ(OtherFiles({"shot.bmp"}), std::vector<std::string>{});
    EXPECT_EQ(MessageState, 0u);
}

TEST_F(PictureOutputTest, TheFramesBecomeNumberedPicturesAndTheShownFrameComesBack) {
    if (!qvtest::OnPath("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    MakeCache(6, 4, 3);
    // The shown frame and ImageBuffer start out in agreement, so a buffer left on the last
    // exported frame would differ from frame 2 below.
    PlaybackFrame = 2;
    ImageBuffer = FramePicture(2, 6, 4);
    ASSERT_TRUE(RunAnswering(SaveFramesAsPictures, "run.png"));
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(Decoded("run" + std::to_string(k) + ".png"), FramePicture(k, 6, 4)) << k;
    EXPECT_EQ(ImageBuffer, FramePicture(2, 6, 4));
    EXPECT_EQ(AnimationNotSaved, 0);
    // Nothing was playing, so the cache must not stay open after the export.
    EXPECT_EQ(FrameCacheReader(), nullptr);
    EXPECT_EQ(MessageState, 0u);
}

TEST_F(PictureOutputTest, PlaybackKeepsTheCacheOpenAtItsPlace) {
    MakeCache(6, 4, 3);
    ASSERT_TRUE(OpenFrameCacheReader());
    PlaybackPlaying = 255;
    // A frame takes 6 * 4 * 3 = 72 bytes, so this is 144, the start of the third frame. After the
    // export the open reader has to stand there again, or playback would go on with the wrong
    // bytes.
    PlaybackFilePosition = 2 * 6 * 4 * 3;
    ASSERT_TRUE(RunAnswering(SaveFramesAsPictures, "run.tga"));
    EXPECT_TRUE(fs::exists(Path("run3.tga")));
    ASSERT_NE(FrameCacheReader(), nullptr);
    EXPECT_EQ(std::ftell(FrameCacheReader()), PlaybackFilePosition);
}

TEST_F(PictureOutputTest, ASequenceStopsAtTheFirstPictureTheDiskCannotHold) {
    MakeCache(20, 10, 4);
    {
        // Each BMP of 20 x 10 takes 654 bytes; the disk holds less. One message, not one a frame.
        qvtest::FileSizeLimit full(500);
        ASSERT_TRUE(RunAnswering(SaveFramesAsPictures, "seq.bmp"));
    }
    EXPECT_EQ(qvtest::QueuedSections(), "203");
    // Even the first picture, cut short by the limit, has to be gone.
    EXPECT_EQ(OtherFiles({}), std::vector<std::string>{});
    EXPECT_EQ(MessageState, 0u);
}

}  // namespace
