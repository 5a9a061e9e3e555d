// The cached frames written as one uncompressed AVI video, read back field by field and by
// ffprobe and ffmpeg.
#include <filesystem>
#include <map>

#include "output_fixture.h"
#include "platform/sys/disk.h"
#include "project/line_layer.h"
#include "render/render_output.h"

namespace {

namespace fs = std::filesystem;
using qvtest::FramePicture;
using qvtest::ReadBytes;

// Reads four bytes, lowest first. Each goes through an unsigned type so that values from 128 up
// are not sign-extended, and the top one is widened to 32 bits so that its shift stays clear of a
// sign bit. The caller must keep at + 3 inside the string, as operator[] does not check.
std::uint32_t U32(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 | std::uint32_t{static_cast<std::uint8_t>(b[at + 3])} << 24;
}

// Offers two independent ways to check a video: reading its bytes against the expected layout, and
// letting the tools decode it and comparing the result with the pictures that went into the cache.
class AviWriterTest : public qvtest::RenderOutputTest {
protected:
    // ffprobe's view of the video stream: width, height, r_frame_rate, nb_read_frames.
    std::map<std::string, std::string> Probe(const std::string& name) {
        const std::string out = Path(name + ".probe");
        // Counting makes ffprobe read through the frames, so the number does not merely repeat the
        // header. The output form gives bare key=value lines, which the loop below splits at the
        // first equals sign.
        EXPECT_TRUE(qvtest::RunTool({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                     "stream=width,height,r_frame_rate,nb_read_frames", "-of", "default=nw=1", "-o", out,
                                     Path(name)}));
        std::map<std::string, std::string> values;
        std::istringstream in(ReadBytes(out));
        for (std::string line; std::getline(in, line);)
            if (const auto eq = line.find('='); eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
        return values;
    }
    // The frames as ffmpeg decodes them, RGB rows from the top.
    std::string Decoded(const std::string& name) {
        const std::string out = Path(name + ".rgb");
        EXPECT_TRUE(qvtest::RunTool({"ffmpeg", "-v", "error", "-y", "-i", Path(name), "-f", "rawvideo", "-pix_fmt", "rgb24", out}));
        return ReadBytes(out);
    }
    // The expected counterpart of Decoded: the pictures from..to, both included, one after another
    // without row padding.
    std::string Frames(int from, int to, int w, int h) {
        std::string all;
        for (int k = from; k <= to; ++k) {
            const auto p = FramePicture(k, w, h);
            all.append(p.begin(), p.end());
        }
        return all;
    }
};

TEST_F(AviWriterTest, TheLayoutOfTwoFramesOf640By480) {
    MakeCache(640, 480, 2);
    ASSERT_TRUE(RunAnswering(SaveFramesAsAvi, "walk.avi"));
    const std::string b = ReadBytes(Path("walk.avi"));
    const std::uint32_t s = 921600;  // 640 x 3 is a multiple of 4: no row padding
    // 216 bytes of headers up to the end of "movi", then 8 bytes of chunk header and the picture
    // for each frame, then the index with 8 bytes of header and 16 for each frame. That makes
    // 1,843,472 bytes, and the RIFF size below is 8 less.
    ASSERT_EQ(b.size(), 216u + 2 * (s + 8) + 8 + 32);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(U32(b, 4), 1843464u);
    EXPECT_EQ(b.substr(8, 4), "AVI ");
    // The four bytes from 16 to 19 are left out because they hold the size of the list, which is
    // checked with the other numbers.
    EXPECT_EQ(b.substr(12, 4) + b.substr(20, 8), "LISThdrlavih");
    struct Field {
        std::size_t at;
        std::uint32_t value;
    };
    // At 25 frames a second a frame lasts 40,000 microseconds, and the stream gives the same rate
    // as 1,000,000 / 40,000. The size at 208 covers "movi" and both chunks: 4 + 2 x 921,608 =
    // 1,843,220.
    const Field fields[] = {{16, 184}, {28, 56},  {32, 40000}, {36, 25 * s}, {44, 16},    {48, 2},   {56, 1},
                            {60, s},   {64, 640}, {68, 480},   {72, 40000},  {76, 1000000}, {92, 108}, {104, 48},
                            {128, 40000}, {132, 1000000}, {140, 2}, {144, s}, {148, 10000}, {152, s}, {160, 40},
                            {164, 40}, {168, 640}, {172, 480}, {180, 0},   {184, s},     {208, 1843220}};
    for (const Field& f : fields) EXPECT_EQ(U32(b, f.at), f.value) << "offset " << f.at;
    EXPECT_EQ(b.substr(108, 8), "vidsDIB ");
    EXPECT_EQ(b.substr(156, 4), "strf");
    // Two 16-bit values are read as one number, with the planes in the lower half and the bits in
    // the upper.
    EXPECT_EQ(U32(b, 176), 1u | 24u << 16);  // planes 1, 24 bits a pixel
    EXPECT_EQ(b.substr(204, 4) + b.substr(212, 4), "LISTmovi");
    // The first chunk starts with the picture's bottom row, blue first.
    EXPECT_EQ(b.substr(216, 4), "00db");
    EXPECT_EQ(U32(b, 220), s);
    const auto pic = FramePicture(1, 640, 480);
    // 479 rows of 1,920 bytes lie above the bottom row. The picture holds red first and the file
    // blue first, hence the reversed order of the three checks.
    const std::size_t bottom = 479u * 640 * 3;
    EXPECT_EQ(static_cast<std::uint8_t>(b[224]), pic[bottom + 2]);
    EXPECT_EQ(static_cast<std::uint8_t>(b[225]), pic[bottom + 1]);
    EXPECT_EQ(static_cast<std::uint8_t>(b[226]), pic[bottom]);
    // The index: two entries, offsets from "movi".
    const std::size_t idx = 216 + 2 * (s + 8);
    EXPECT_EQ(b.substr(idx, 4), "idx1");
    EXPECT_EQ(U32(b, idx + 4), 32u);
    for (int e = 0; e < 2; ++e) {
        const std::size_t at = idx + 8 + 16 * e;
        EXPECT_EQ(b.substr(at, 4), "00db");
        EXPECT_EQ(U32(b, at + 4), 1u);
        // "movi" stands at 212 and the first chunk at 216, which gives 4; the second follows
        // 921,608 bytes later at 921,612.
        EXPECT_EQ(U32(b, at + 8), e == 0 ? 4u : 921612u);
        EXPECT_EQ(U32(b, at + 12), s);
    }
    // Saving the video clears the mark that the animation is not saved.
    EXPECT_EQ(AnimationNotSaved, 0);
    EXPECT_EQ(MessageState, 0u);
}

TEST_F(AviWriterTest, RowsArePaddedToFourBytesAndTheRateIsKept) {
    struct Case {
        int width;
        double fps;
        std::uint32_t rowBytes, micros;
    };
    // 161 pixels take 483 bytes and are padded to 484, 162 take 486 and are padded to 488, and 160
    // fill 480 without padding. A rate of 30 gives 33,333.3 microseconds, stored as 33,333.
    const Case cases[] = {{161, 25, 484, 40000}, {162, 30, 488, 33333}, {160, 10, 480, 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        MakeCache(c.width, 3, 1, c.fps);
        const std::string name = "pad" + std::to_string(c.width) + ".avi";
        ASSERT_TRUE(RunAnswering(SaveFramesAsAvi, name));
        const std::string b = ReadBytes(Path(name));
        EXPECT_EQ(U32(b, 60), c.rowBytes * 3);
        EXPECT_EQ(U32(b, 32), c.micros);
        EXPECT_EQ(U32(b, 128), c.micros);
        // For width 161 this is 216 + (1,452 + 8) + 8 + 16 = 1,700 bytes.
        EXPECT_EQ(b.size(), 216u + (c.rowBytes * 3 + 8) + 8 + 16);
        // The padding bytes after the first stored row are zero.
        for (std::uint32_t k = 3 * c.width; k < c.rowBytes; ++k) EXPECT_EQ(b[224 + k], 0) << k;
        // Called by hand so that the next case starts without this cache. The framework calls it
        // once more after the test, so it has to stand being run twice.
        TearDown();
    }
}

// Another extension is replaced, a missing one is added, and one that already reads avi in
// capitals is left as typed.
TEST_F(AviWriterTest, TheNameAlwaysEndsInAvi) {
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"movie.mpg", "movie.avi"}, {"clip", "clip.avi"}, {"FILM.AVI", "FILM.AVI"}};
    for (const auto& c : cases) {
        MakeCache(4, 2, 2);
        ASSERT_TRUE(RunAnswering(SaveFramesAsAvi, c.typed));
        EXPECT_TRUE(fs::exists(Path(c.written))) << c.typed;
        TearDown();
    }
}

TEST_F(AviWriterTest, FfmpegReadsTheFramesBackByteForByte) {
    if (!qvtest::OnPath("ffprobe") || !qvtest::OnPath("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    // Width 8 has rows of 24 bytes and needs no padding; width 7 has 21 and is padded to 24.
    // Padding left in by mistake would shift the decoded rows.
    for (int w : {8, 7}) {
        SCOPED_TRACE(w);
        MakeCache(w, 5, 10, 25);
        const std::string name = "v" + std::to_string(w) + ".avi";
        ASSERT_TRUE(RunAnswering(SaveFramesAsAvi, name));
        auto probe = Probe(name);
        EXPECT_EQ(probe["width"], std::to_string(w));
        EXPECT_EQ(probe["height"], "5");
        EXPECT_EQ(probe["r_frame_rate"], "25/1");
        EXPECT_EQ(probe["nb_read_frames"], "10");
        // Compares every byte of all ten pictures, so a change in colour order, row order or frame
        // order would fail.
        EXPECT_EQ(Decoded(name), Frames(1, 10, w, 5));
        TearDown();
    }
}

TEST_F(AviWriterTest, ADiskRunningFullKeepsAPlayableVideoOfTheWholeFrames) {
    if (!qvtest::OnPath("ffprobe") || !qvtest::OnPath("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    MakeCache(7, 5, 10);
    const std::int64_t s = 24 * 5;                // rows of 21 bytes padded to 24
    // With s = 120 the seventh frame ends at 216 + 7 x 128 = 1,112, and its index would end at
    // 1,232. The limit of 1,235 stops the eighth frame, which would reach 1,240.
    const std::int64_t seven = 216 + 7 * (s + 8);  // the end of the seventh frame
    {
        // Room for seven frames and their index, not for the eighth frame.
        qvtest::FileSizeLimit full(seven + 8 + 7 * 16 + 3);
        // The save still reports success, and only the queued message tells of the full disk. The
        // braces end the life of the limit object before the tools write files of their own.
        ASSERT_TRUE(RunAnswering(SaveFramesAsAvi, "cut.avi"));
    }
    EXPECT_EQ(qvtest::QueuedSections(), "143");
    const std::string b = ReadBytes(Path("cut.avi"));
    // No trace of the eighth frame is left: the index follows the seventh frame directly.
    ASSERT_EQ(static_cast<std::int64_t>(b.size()), seven + 8 + 7 * 16);
    // The sizes and frame counts in the headers must describe the seven frames written, not the
    // ten planned; the list at 208 is 4 + 7 x 128 = 900 bytes.
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(U32(b, 48), 7u);
    EXPECT_EQ(U32(b, 140), 7u);
    EXPECT_EQ(U32(b, 208), 4 + 7 * (s + 8));
    EXPECT_EQ(b.substr(seven, 4), "idx1");
    EXPECT_EQ(U32(b, seven + 4), 7u * 16);
    EXPECT_EQ(Probe("cut.avi")["nb_read_frames"], "7");
    EXPECT_EQ(Decoded("cut.avi"), Frames(1, 7, 7, 5));
    EXPECT_EQ(MessageState, 0u);
}

TEST_F(AviWriterTest, TheRoomCheckCountsTheWholeFileAndRefusesOver2GiB) {
    MakeCache(7, 5, 10);
    // 216 bytes of headers, 8 of index header and 120 + 8 + 16 for each frame: 224 + 1,440 = 1,664
    // bytes.
    const std::int64_t exact = 224 + 10 * (120 + 24);
    plat::SetFreeDiskSpaceOverride(exact);  // the room must exceed the length
    ASSERT_TRUE(RunAnswering(SaveFramesAsAvi, "room.avi"));
    EXPECT_EQ(qvtest::QueuedSections(), "143");
    EXPECT_EQ(fs::file_size(Path("room.avi")), 0u);  // made empty by the path check
    QueuedMessageCount = 0;
    // One byte more than the file needs is enough, and the file then has exactly the length
    // computed above.
    plat::SetFreeDiskSpaceOverride(exact + 1);
    ASSERT_TRUE(RunAnswering(SaveFramesAsAvi, "room2.avi"));
    EXPECT_EQ(fs::file_size(Path("room2.avi")), static_cast<std::uintmax_t>(exact));
    EXPECT_EQ(QueuedMessageCount, 0);
    // Removed so that the few bytes of room set above are not what refuses the huge file.
    plat::ClearFreeDiskSpaceOverride();

    // 9999 frames of 1000 x 1000 would pass 2^31 - 1 bytes.
    RenderWindowImageWidth = FrameCacheWidth = 1000;
    RenderWindowImageHeight = FrameCacheHeight = 1000;
    ImageBuffer.assign(3000000, 0);
    // Only the count and sizes are raised, with no such cache on disk: the refusal comes from
    // arithmetic, 9,999 x 3,000,000 being about 30 billion bytes.
    FrameCacheFrameCount = 9999;
    ASSERT_TRUE(RunAnswering(SaveFramesAsAvi, "huge.avi"));
    EXPECT_EQ(qvtest::QueuedSections(), "143");
    EXPECT_EQ(fs::file_size(Path("huge.avi")), 0u);
}

// Two ways of having nothing to save: with no frames counted the command returns false, while with
// two counted but their cache file gone it returns true and leaves an empty video. Neither queues
// a message.
TEST_F(AviWriterTest, NothingHappensWithoutCachedFrames) {
    RenderWindowImageWidth = RenderWindowImageHeight = 4;
    ImageBuffer.assign(48, 0);
    EXPECT_FALSE(RunAnswering(SaveFramesAsAvi, "none.avi"));
    MakeCache(4, 2, 2);
    fs::remove(FrameCacheFile);
    ASSERT_TRUE(RunAnswering(SaveFramesAsAvi, "gone.avi"));
    EXPECT_EQ(fs::file_size(Path("gone.avi")), 0u);
    EXPECT_EQ(QueuedMessageCount, 0);
    EXPECT_EQ(MessageState, 0u);
}

}  // namespace
