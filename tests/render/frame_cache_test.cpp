// The frame cache as the animation render writes it and its readers find it.
#include <algorithm>
#include <filesystem>

#include "output_fixture.h"
#include "platform/sys/disk.h"
#include "render/render_output.h"

namespace {

namespace fs = std::filesystem;
using qvtest::FramePicture;
using qvtest::ReadBytes;

// Builds small caches of computed pictures through CreateFrameCache and AppendFrameToCache, then
// checks the bytes on disk, the counters, the message state and what the readers return. MakeCache
// sets the picture size and frame range, creates the file and appends the frames; the tests then
// change those shared globals and call the cache functions directly. ImageBuffer carries pictures
// both ways: an append takes the frame from it, and ReadCachedFrame leaves the frame in it.
class FrameCacheTest : public qvtest::RenderOutputTest {};

std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST_F(FrameCacheTest, FramesFollowOneAnotherWholeInANewTemporaryFile) {
    MakeCache(7, 5, 3);
    // Copied now because the second MakeCache puts another name into FrameCacheFile, and the old
    // path is still needed to see that its file went.
    const fs::path file = FrameCacheFile;
    EXPECT_EQ(file.parent_path(), fs::path(TempFolder).parent_path());
    EXPECT_EQ(file.filename().string().rfind("QVA", 0), 0u);
    EXPECT_EQ(FrameCacheFrameCount, 3);
    // Equality with the bare pictures rules out any header, padding or separator: 3 frames of 7 x
    // 5 x 3 = 105 bytes, 315 in all.
    EXPECT_EQ(ReadBytes(file), Bytes(FramePicture(1, 7, 5)) + Bytes(FramePicture(2, 7, 5)) + Bytes(FramePicture(3, 7, 5)));

    // A new animation render replaces the old cache, saved or not.
    MakeCache(4, 2, 2);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(fs::file_size(FrameCacheFile), 2u * 4 * 2 * 3);
    EXPECT_EQ(AnimationNotSaved, 255);  // set again by the fixture's render
}

TEST_F(FrameCacheTest, NoRoomForTheRangeLeavesNoCache) {
    MakeCache(4, 2, 2);
    const fs::path old = FrameCacheFile;
    // 10 frames of 8 x 6 need 1440 bytes; the new, empty file counts as free space.
    ImageWidth = RenderWindowImageWidth = 8;
    ImageHeight = RenderWindowImageHeight = 6;
    AnimEndFrame = 10;
    plat::SetFreeDiskSpaceOverride(1440);
    EXPECT_FALSE(CreateFrameCache());
    EXPECT_EQ(MessageState, 11u);
    EXPECT_TRUE(FrameCacheFile.empty());
    EXPECT_FALSE(fs::exists(old));
    // Neither the old cache nor the new file that was begun may stay behind after the refusal.
    EXPECT_EQ(qvtest::CountFiles(fs::path(TempFolder)), 0);
    // One byte above the need is enough, while exactly 1440 was refused, so the comparison is
    // strict.
    plat::SetFreeDiskSpaceOverride(1441);
    MessageState = 0;
    EXPECT_TRUE(CreateFrameCache());
}

TEST_F(FrameCacheTest, NoRoomForOneMoreFrameWritesNothing) {
    MakeCache(4, 2, 2);
    plat::SetFreeDiskSpaceOverride(24);  // one frame is 24 bytes; the room must exceed it
    ImageBuffer = FramePicture(9, 4, 2);
    AppendFrameToCache();
    EXPECT_EQ(MessageState, 11u);
    EXPECT_EQ(FrameCacheFrameCount, 2);
    EXPECT_EQ(fs::file_size(FrameCacheFile), 48u);
}

TEST_F(FrameCacheTest, TheSecondFieldReplacesItsOwnRowsOfTheFrame) {
    struct Case {
        int dominance, height;
        std::vector<int> secondRows;  // rows the second pass owns
    };
    // Dominance 0 gives the second pass the odd rows, 1 the even ones. Height 5 makes the fields
    // unequal, two odd rows against three even.
    const Case cases[] = {{0, 6, {1, 3, 5}}, {1, 6, {0, 2, 4}}, {0, 5, {1, 3}}, {1, 5, {0, 2, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dominance " << c.dominance << ", height " << c.height);
        MakeCache(3, c.height, 0 + 1);  // a one-frame cache to be replaced below
        AnimEndFrame = 2;
        ASSERT_TRUE(CreateFrameCache());
        FieldRenderingActive = 255;
        FieldDominance = static_cast<std::int16_t>(c.dominance);
        for (int pass = 1; pass <= 4; ++pass) {
            ImageBuffer = FramePicture(pass, 3, c.height);
            AppendFrameToCache();
        }
        EXPECT_EQ(FrameCacheFrameCount, 2);
        EXPECT_EQ(FrameCachePassCount, 4);
        const std::string file = ReadBytes(FrameCacheFile);
        ASSERT_EQ(file.size(), 2u * 3 * c.height * 3);
        for (int frame = 0; frame < 2; ++frame)
            for (int row = 0; row < c.height; ++row) {
                const bool second = std::count(c.secondRows.begin(), c.secondRows.end(), row) > 0;
                // Passes 2 * frame + 1 and 2 * frame + 2 make up one frame, so the second frame
                // mixes pictures 3 and 4. A row is 3 pixels of 3 bytes, hence the 9.
                const std::string want = Bytes(FramePicture(2 * frame + (second ? 2 : 1), 3, c.height)).substr(row * 9, 9);
                EXPECT_EQ(file.substr((frame * c.height + row) * 9, 9), want) << "frame " << frame + 1 << " row " << row;
            }
        // The next case's MakeCache appends whole frames, one pass each, so field rendering must
        // be off again by then.
        FieldRenderingActive = 0;
    }
}

TEST_F(FrameCacheTest, ACacheOfAnotherPictureSizeCountsAsGone) {
    MakeCache(4, 2, 3);
    const std::string file = FrameCacheFile;
    EXPECT_TRUE(FrameCacheUsable());
    // A still render at another size since: the frames are not pictures of this size.
    RenderWindowImageWidth = 8;
    ImageBuffer.assign(8 * 2 * 3, 0);
    // The check also acts: on a size mismatch it deletes the file and clears the frame count and
    // the unsaved mark.
    EXPECT_FALSE(FrameCacheUsable());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(FrameCacheFrameCount, 0);
    EXPECT_EQ(AnimationNotSaved, 0);
    // RunAnswering returns whether a save dialog showed, so false means the command gave up before
    // asking for a name.
    EXPECT_FALSE(RunAnswering(SaveFramesAsAvi, "movie.avi"));
    EXPECT_FALSE(RunAnswering(SaveFramesAsPictures, "frame.png"));
}

TEST_F(FrameCacheTest, ReadersFindFrameKByOneSeek) {
    MakeCache(5, 3, 4);
    ASSERT_TRUE(OpenFrameCacheReader());
    // Out of order on purpose: reading 1 after 3 works only if the position is computed from k and
    // not carried on from the last read.
    for (int k : {3, 1, 4}) {
        ASSERT_TRUE(ReadCachedFrame(k));
        EXPECT_EQ(ImageBuffer, FramePicture(k, 5, 3)) << k;
    }
    EXPECT_FALSE(ReadCachedFrame(5));
    CloseFrameCacheReader();
    fs::remove(FrameCacheFile);
    EXPECT_FALSE(OpenFrameCacheReader());
    EXPECT_EQ(MessageState, 11u);
}

}  // namespace
