/*
 * Checks how the pictures of bitmap layers are found, read, shared and released for a render, and
 * how the frames of numbered sequences replace one another. A test writes small files into the
 * fixture's folders, assigns them with UseLayer, calls LoadRenderBitmaps and inspects global
 * tables indexed by layer first and object second. An entry is a handle to a picture block, 0 when
 * empty, and several entries may hold the same handle. After a successful load RenderBitmapsHeld
 * blocks another until FreeRenderBitmaps has run. LoadAnimatedBitmapFrames builds on a finished
 * load and swaps the handles of its users.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/track_services.h"
#include "bitmap_fixture.h"
#include "model/scene_objects.h"
#include "shading/bitmap_sampling.h"
#include "shading/image_sequences.h"

namespace {

using bitmap_test::BitmapScene;
using bitmap_test::Rgb;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Note the argument order: UseLayer takes the object before the layer, while the tables take the
// layer first, so UseLayer(3, 1, ...) fills LoadedBitmapPixels(1, 3).
class RenderBitmaps : public BitmapScene {
protected:
    // An uncompressed 24-bit BMP one row high and w pixels wide, written byte by byte.
    static std::string WideBmp(std::uint32_t w) {
        // BMP rows are padded to a multiple of four bytes, and 54 is the length of both headers
        // together. For w = 40000 the row is 120000 bytes and the file 120054.
        const std::uint32_t row = (w * 3 + 3) / 4 * 4, size = 54 + row;
        std::string b;
        auto put = [&b](std::uint32_t v, int n) {
            // BMP fields are little-endian, so the lowest byte goes first whatever the byte order
            // of the machine.
            for (int i = 0; i < n; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        b += "BM";
        // The fields follow in file order: file size, reserved, offset of the pixels, then the
        // 40-byte header with width, height, planes, bits per pixel, compression and data size. A
        // wrong width in bytes would shift everything behind it.
        put(size, 4), put(0, 4), put(54, 4);
        put(40, 4), put(w, 4), put(1, 4), put(1, 2), put(24, 2), put(0, 4), put(row, 4);
        put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
        b.append(row, '\x40');
        return b;
    }
};

TEST_F(RenderBitmaps, SameFileOnOneLayerIndexIsReadOnceAndShared) {
    WriteUniform("f0", "wood.bmp", 8, 4, {200, 100, 50});
    UseLayer(1, 0, "wood.bmp");
    UseLayer(2, 0, "wood.bmp");
    UseLayer(3, 1, "wood.bmp");  // same file, other layer index: a picture of its own
    LoadRenderBitmaps();
    ASSERT_EQ(BitmapLoadError[0], 0) << Message(1);
    EXPECT_EQ(LoadedImageCount[0], 1);
    EXPECT_EQ(LoadedImageCount[1], 1);
    EXPECT_EQ(PictureBlockCount(), 2);
    EXPECT_NE(LoadedBitmapPixels(0, 1), 0);
    // Sharing means the same handle, not an equal copy. The first object that asked for the file
    // is recorded as the owner.
    EXPECT_EQ(LoadedBitmapPixels(0, 2), LoadedBitmapPixels(0, 1));
    EXPECT_NE(LoadedBitmapPixels(1, 3), LoadedBitmapPixels(0, 1));
    EXPECT_EQ(LoadedBitmapWidth(0, 2), 8);
    EXPECT_EQ(LoadedBitmapHeight(0, 2), 4);
    EXPECT_EQ(LoadedImageOwner(0, 1), 1);
    EXPECT_EQ(LoadedImageFile(0, 1), "wood.bmp");
    // The last pixel of the 8 by 4 picture, read through the object that shares it.
    EXPECT_EQ(RedAt(0, 2, 7, 3), 200);
    EXPECT_EQ(RenderBitmapsHeld, 255);
    FreeRenderBitmaps();
    EXPECT_EQ(PictureBlockCount(), 0);
}

TEST_F(RenderBitmaps, AlphaSettingsNeverShare) {
    WriteUniform("f0", "leaf.bmp", 4, 4, {0, 255, 0});
    WriteUniform("f0", "mask1.bmp", 4, 4, {255, 255, 255});
    WriteUniform("f0", "mask2.bmp", 4, 4, {0, 0, 0});
    UseLayer(1, 0, "leaf.bmp");
    UseLayer(2, 0, "leaf.bmp").AlphaOn = 1;  // alpha on beside alpha off
    BitmapLayerAlphaFile(0, 2) = "mask1.bmp";
    UseLayer(3, 0, "leaf.bmp").AlphaOn = 1;  // another alpha picture
    BitmapLayerAlphaFile(0, 3) = "mask2.bmp";
    UseLayer(4, 0, "leaf.bmp").AlphaOn = 1;  // the same alpha picture as object 2: shared
    BitmapLayerAlphaFile(0, 4) = "mask1.bmp";
    LoadRenderBitmaps();
    ASSERT_EQ(BitmapLoadError[0], 0) << Message(1);
    // Four objects need three pictures: one without alpha, one with mask1 and one with mask2.
    EXPECT_EQ(LoadedImageCount[0], 3);
    EXPECT_NE(LoadedBitmapPixels(0, 1), LoadedBitmapPixels(0, 2));
    EXPECT_NE(LoadedBitmapPixels(0, 2), LoadedBitmapPixels(0, 3));
    EXPECT_EQ(LoadedBitmapPixels(0, 4), LoadedBitmapPixels(0, 2));
    // The alpha picture's grey is the fourth byte: white 255, black 0.
    EXPECT_EQ(LoadedBitmapData(0, 2)[3], 255);
    EXPECT_EQ(LoadedBitmapData(0, 3)[3], 0);
    // Green is byte 1 of the four, so the colour survives beside a black alpha.
    EXPECT_EQ(LoadedBitmapData(0, 3)[1], 255);
}

TEST_F(RenderBitmaps, AlphaPictureOfAnotherSizeIsScaledToTheColourPicture) {
    WriteUniform("f1", "glass.png", 6, 4, {10, 20, 30});
    WriteUniform("f1", "glass_a.bmp", 3, 2, {128, 128, 128});
    UseLayer(1, 0, "glass.png").AlphaOn = 1;
    BitmapLayerAlphaFile(0, 1) = "glass_a.bmp";
    LoadRenderBitmaps();
    ASSERT_EQ(BitmapLoadError[0], 0) << Message(1);
    const std::uint8_t* d = LoadedBitmapData(0, 1);
    ASSERT_NE(d, nullptr);
    // Colour and alpha end up in one block of four bytes per pixel at the size of the colour
    // picture: 6 x 4 x 4 = 96. The 3 by 2 alpha picture does not set the size.
    EXPECT_EQ(PictureBlockSize(LoadedBitmapPixels(0, 1)), 6u * 4 * 4);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(d[i * 4 + 0], 10) << i;
        EXPECT_EQ(d[i * 4 + 2], 30) << i;
        // Scaling may round the grey by one step, so alpha gets a tolerance while the colour bytes
        // must match exactly.
        EXPECT_NEAR(d[i * 4 + 3], 128, 1) << i;
    }
}

TEST_F(RenderBitmaps, AlphaPictureIsLookedForOnlyBesideTheColourPicture) {
    WriteUniform("f0", "glass.bmp", 4, 4, {1, 2, 3});
    WriteUniform("f1", "glass_a.bmp", 4, 4, {9, 9, 9});  // another folder: not found
    UseLayer(1, 0, "glass.bmp").AlphaOn = 1;
    BitmapLayerAlphaFile(0, 1) = "glass_a.bmp";
    LoadRenderBitmaps();
    EXPECT_EQ(BitmapLoadError[0], 255);
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_THAT(Message(1), StartsWith("m155.1 'glass_a.bmp' m155.2"));
    // A failed load still has to be followed by the release, since pictures read before the
    // failure may be held in blocks.
    FreeRenderBitmaps();
    EXPECT_EQ(PictureBlockCount(), 0);  // the colour picture read before goes too
}

TEST_F(RenderBitmaps, ProjectFolderIsSearchedFirstThenTheFourFolders) {
    WriteUniform("f2", "rock.bmp", 2, 2, {2, 0, 0});
    WriteUniform("f3", "rock.bmp", 2, 2, {3, 0, 0});
    UseLayer(1, 0, "rock.bmp");
    std::string path;
    ASSERT_TRUE(FindBitmapFile(0, 1, path));
    // Folder numbers 0 to 3 are searched in order, so f2 wins over f3.
    EXPECT_EQ(BitmapFoundFolder, 2);
    EXPECT_EQ(path, Folder("f2") + "rock.bmp");

    WriteUniform("project", "rock.bmp", 2, 2, {4, 0, 0});
    // The project folder has number 4 but is tried before the other four, so its copy with red 4
    // now hides the one in f2.
    BitmapSearchPaths[4] = Folder("project") + "scene.qvo";  // only the folder part counts
    LoadRenderBitmaps();
    ASSERT_EQ(BitmapLoadError[0], 0);
    EXPECT_EQ(BitmapFoundFolder, 4);
    EXPECT_EQ(LoadedImageFolder(0, 1), 4);
    EXPECT_EQ(RedAt(0, 1, 0, 0), 4);

    BitmapLayerFile(0, 1) = "none.bmp";
    EXPECT_FALSE(FindBitmapFile(0, 1, path));
}

TEST_F(RenderBitmaps, FailuresQueueTheirMessageAndStopTheLoad) {
    WriteBytes("f0", "x.gif", "GIF89a....");
    WriteBytes("f0", "broken.bmp", "BM this is no picture");
    WriteUniform("f0", "good.bmp", 2, 2, {9, 9, 9});
    WriteBytes("f0", "wide.bmp", WideBmp(40000));  // wider than 16 bits hold
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"missing.bmp", "m155.1 'missing.bmp' m155.2 m155.3"},
        {"x.gif", "m166"},
        // The imaging library's reason, under the name of the picture it concerns.
        {"broken.bmp", "/f0/broken.bmp|m203."},
        {"wide.bmp", "/f0/wide.bmp|m203."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // These cases do not go through FreeRenderBitmaps, so blocks, held flag, messages and
        // handles are reset by hand. A held flag left set would make the next load fail without a
        // message.
        ReleaseAllPictureBlocks();
        RenderBitmapsHeld = 0;
        QueuedMessageCount = 0;
        LoadedBitmapPixels.Fill(0);
        UseLayer(1, 0, c.file);
        UseLayer(2, 0, "good.bmp");  // after the failure: never read
        LoadRenderBitmaps();
        EXPECT_EQ(BitmapLoadError[0], 255);
        ASSERT_EQ(QueuedMessageCount, 1);
        // A substring is compared because the message begins with the path of the test folder.
        EXPECT_THAT(Message(1), HasSubstr(c.message));
        EXPECT_EQ(LoadedBitmapPixels(0, 2), 0);
        // A failure on the first picture leaves nothing held and no block behind.
        EXPECT_EQ(RenderBitmapsHeld, 0);
        EXPECT_EQ(PictureBlockCount(), 0);
    }
}

TEST_F(RenderBitmaps, SecondLoadWhileHeldFailsSilentlyAndLoadsAfterFreeing) {
    WriteUniform("f0", "a.bmp", 2, 2, {1, 1, 1});
    UseLayer(1, 0, "a.bmp");
    LoadRenderBitmaps();
    ASSERT_EQ(BitmapLoadError[0], 0);
    // The held flag refuses this load before it could overwrite handles of pictures still in use.
    // The caller sees the error flag but no message.
    LoadRenderBitmaps();
    EXPECT_EQ(BitmapLoadError[0], 255);
    EXPECT_EQ(QueuedMessageCount, 0);
    FreeRenderBitmaps();  // the driver frees after the refused render
    EXPECT_EQ(PictureBlockCount(), 0);
    LoadRenderBitmaps();
    EXPECT_EQ(BitmapLoadError[0], 0);
    EXPECT_EQ(RedAt(0, 1, 1, 1), 1);
}

TEST_F(RenderBitmaps, SizeOnlyReadHoldsNothing) {
    WriteUniform("f1", "map.tga", 37, 21, {5, 5, 5});
    UseLayer(3, 2, "map.tga");
    // Starting values different from 37 and 21, so that the test sees both sizes being written.
    ImageDimsWidth = ImageDimsHeight = 100;
    // LoadBitmapLayerImage takes the object as its argument but the layer from this global, which
    // has to be set before the call.
    BitmapLayerIndex = 2;
    LoadImageSizeOnly = 255;
    LoadBitmapLayerImage(3);
    // The flag is global and would turn a later load into a size query, so it is cleared right
    // after the call.
    LoadImageSizeOnly = 0;
    EXPECT_EQ(BitmapLoadError[0], 0);
    EXPECT_EQ(ImageDimsWidth, 37);
    EXPECT_EQ(ImageDimsHeight, 21);
    EXPECT_EQ(LoadedBitmapPixels(2, 3), 0);
    EXPECT_EQ(RenderBitmapsHeld, 0);
    EXPECT_EQ(PictureBlockCount(), 0);
}

TEST_F(RenderBitmaps, AutostereogramLoadsOnlyItsPatternInMode3) {
    WriteUniform("f0", "dots.bmp", 3, 3, {7, 7, 7});
    WriteUniform("f0", "a.bmp", 2, 2, {1, 1, 1});
    UseLayer(1, 0, "a.bmp");
    AutostereoRender = 1;
    AutostereoBitmap = "dots.bmp";
    // In mode 2 neither the pattern nor the texture of object 1 is read, and nothing needs freeing
    // before the next load.
    AutostereoMode = 2;
    LoadRenderBitmaps();
    EXPECT_EQ(BitmapLoadError[0], 0);
    EXPECT_EQ(PictureBlockCount(), 0);
    EXPECT_EQ(LoadedImageCount[0], 0);

    AutostereoMode = 3;
    LoadRenderBitmaps();
    ASSERT_EQ(BitmapLoadError[0], 0);
    EXPECT_EQ(LoadedImageCount[0], 1);
    // The pattern belongs to no object, so it is stored under object 0 on layer 0.
    EXPECT_EQ(LoadedImageOwner(0, 1), 0);
    EXPECT_EQ(LoadedImageBuffer(0, 1), LoadedBitmapPixels(0, 0));
    EXPECT_EQ(RedAt(0, 0, 2, 2), 7);
    EXPECT_EQ(LoadedBitmapPixels(0, 1), 0);  // nothing else
    FreeRenderBitmaps();
    EXPECT_EQ(PictureBlockCount(), 0);
}

TEST_F(RenderBitmaps, WhichObjectsTakePart) {
    WriteUniform("f0", "a.bmp", 2, 2, {1, 1, 1});
    // Each object gets a file of its own, so that sharing cannot hide whether a picture was read
    // for it.
    for (int o = 1; o <= 6; ++o) UseLayer(o, 0, "a" + std::to_string(o) + ".bmp");
    for (int o = 1; o <= 6; ++o) WriteUniform("f0", "a" + std::to_string(o) + ".bmp", 2, 2, {1, 1, 1});
    // Hidden is the starting point. An object then takes part for the one reason set below.
    for (int o = 1; o <= 6; ++o) ObjectVisible(1, o) = 0;
    ObjectVisible(1, 1) = 1;                       // visible
    ObjectKind[2] = 111, LightOn[2] = 1, LightKind[2] = 3;  // a spot light that is on
    ObjectKind[3] = 111, LightOn[3] = 1, LightKind[3] = 2;  // a point light: no map
    ParticleSystemCount = 1, ParticleRefObject[1] = 4;      // a hidden particle source
    ObjectVisible(1, 5) = 2;                       // not exactly 1
    BackgroundObject = 6;                          // the background picture
    BackgroundType = 5;
    RenderFlags[0] = 1;
    LoadRenderBitmaps();
    ASSERT_EQ(BitmapLoadError[0], 0);
    // Indexed by object number; entry 0 is a filler. Objects 3 and 5 stay without a picture: a
    // point light uses no map, and a visibility of 2 does not count as visible.
    const bool expected[] = {false, true, true, false, true, false, true};
    for (int o = 1; o <= 6; ++o) EXPECT_EQ(LoadedBitmapPixels(0, o) != 0, expected[o]) << o;

    // Without textures only the background picture is read.
    FreeRenderBitmaps();
    // Switching textures off also excludes the visible object, the spot light and the particle
    // source, but not the background.
    ObjectTextureOn = 0;
    LoadRenderBitmaps();
    for (int o = 1; o <= 5; ++o) EXPECT_EQ(LoadedBitmapPixels(0, o), 0) << o;
    EXPECT_NE(LoadedBitmapPixels(0, 6), 0);

    FreeRenderBitmaps();
    ObjectTextureOn = 1;
    // A quick render reads nothing at all, not even the background picture that survived the
    // previous step.
    QuickRenderMode = 1;
    LoadRenderBitmaps();
    EXPECT_EQ(PictureBlockCount(), 0);
}

TEST_F(RenderBitmaps, ReducedCopiesFollowThePictureInOneBlock) {
    struct Case {
        int w, h;
        std::size_t size;
    };
    // Two copies follow, each with a quarter of the sides before it and at least one pixel: 64 x
    // 32 x 3 = 6144, 16 x 8 x 3 = 384, 4 x 2 x 3 = 24. For 5 x 3 both copies are a single pixel of
    // 3 bytes.
    const Case cases[] = {{64, 32, 6144 + 384 + 24}, {5, 3, 45 + 3 + 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        // Releases the pictures of the previous case, as a load is refused while they are held.
        FreeRenderBitmaps();
        WriteUniform("f0", "m.bmp", c.w, c.h, {90, 60, 30});
        UseLayer(1, 0, "m.bmp");
        UseLayer(2, 0, "m.bmp").MipLevel = 1;  // a sharer asks for the copies
        LoadRenderBitmaps();
        ASSERT_EQ(BitmapLoadError[0], 0);
        // The wish of object 2 is recorded on the shared picture, so object 1 gets the copies too.
        EXPECT_EQ(LoadedImageReduce(0, 1), 1);
        const std::int32_t h = LoadedBitmapPixels(0, 1);
        EXPECT_EQ(LoadedBitmapPixels(0, 2), h);  // the grown block keeps its handle
        ASSERT_EQ(PictureBlockSize(h), c.size);
        const std::uint8_t* d = PictureBlockData(h);
        // The sizes are multiples of three, so starting nine bytes before the end still begins on
        // a red byte. In the 5 by 3 case the nine bytes are the last picture pixel and both
        // copies.
        for (std::size_t i = c.size - 9; i < c.size; i += 3) {  // the tail lies in the smallest copy
            EXPECT_EQ(d[i], 90);
            EXPECT_EQ(d[i + 1], 60);
            EXPECT_EQ(d[i + 2], 30);
        }
    }
}

TEST_F(RenderBitmaps, RefusedShareStillAsksForReducedCopies) {
    WriteUniform("f0", "m.bmp", 8, 8, {1, 2, 3});
    WriteUniform("f0", "m_a.bmp", 8, 8, {0, 0, 0});
    UseLayer(1, 0, "m.bmp");
    BitmapLayerRecord& second = UseLayer(2, 0, "m.bmp");
    second.AlphaOn = 1;  // cannot share object 1's picture
    second.MipLevel = 1;
    BitmapLayerAlphaFile(0, 2) = "m_a.bmp";
    LoadRenderBitmaps();
    ASSERT_EQ(BitmapLoadError[0], 0) << Message(1);
    ASSERT_EQ(LoadedImageCount[0], 2);
    // Object 2 compares itself with object 1's picture first. The alpha setting rules out sharing,
    // yet its request for copies has already marked that picture.
    EXPECT_EQ(LoadedImageReduce(0, 1), 1);
    // 8 x 8, 2 x 2 and 1 x 1 pixels: 192 + 12 + 3 = 207 bytes without alpha, and 256 + 16 + 4 =
    // 276 with four bytes per pixel.
    EXPECT_EQ(PictureBlockSize(LoadedBitmapPixels(0, 1)), 8u * 8 * 3 + 2 * 2 * 3 + 3);
    EXPECT_EQ(PictureBlockSize(LoadedBitmapPixels(0, 2)), 8u * 8 * 4 + 2 * 2 * 4 + 4);
}

TEST_F(RenderBitmaps, NoMemoryForReducedCopiesKeepsTheBlock) {
    WriteUniform("f0", "m.bmp", 64, 32, {1, 2, 3});
    UseLayer(1, 0, "m.bmp").MipLevel = 1;
    // Room for the picture of 6144 bytes but not for the 408 bytes of its two copies, so the read
    // succeeds and enlarging the block fails.
    PictureBlockByteLimit = 6144 + 100;
    LoadRenderBitmaps();
    EXPECT_EQ(BitmapLoadError[0], 255);
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_THAT(Message(1), StartsWith("m137"));
    // The failed enlargement must leave the old block and its handle valid, otherwise the release
    // below would miss it.
    EXPECT_EQ(PictureBlockSize(LoadedBitmapPixels(0, 1)), 6144u);
    FreeRenderBitmaps();
    EXPECT_EQ(PictureBlockCount(), 0);
}

TEST_F(RenderBitmaps, SequenceNumbersOfNames) {
    struct Case {
        const char* name;
        std::int32_t number;
    };
    const Case cases[] = {
        {"tree009.bmp", 9}, {"tree10.bmp", 10}, {"shot123456.bmp", 123456}, {"7.jpg", 7},
        {"tree.1.bmp", -1}, {"a12b.bmp", -1}, {"plain.bmp", -1}, {"x99999999999.bmp", -1},
        {"noext12", 12},
    };
    // The digits have to stand at the end of the name before its extension, and -1 means no usable
    // number: a12b ends in a letter, and 99999999999 does not fit into 32 bits.
    for (const Case& c : cases) EXPECT_EQ(SequenceNumberOfName(c.name), c.number) << c.name;
    // The second argument tells how many characters at the end give way to the number. For frame
    // 10, cutting two from tree009 keeps the padding and gives tree010; cutting one from tree9
    // gives tree10.
    EXPECT_EQ(SequenceStem("tree009", 2, 10), "tree010");
    EXPECT_EQ(SequenceStem("tree9", 1, 10), "tree10");
    EXPECT_EQ(SequenceStem("7", 2, 10), "10");  // shorter than the digits: the digits alone
}

// Frames of a sequence are told apart by their red byte: frame n is n x 10.
class Sequences : public BitmapScene {
protected:
    void WriteFrames(const std::vector<std::string>& names, const std::vector<int>& numbers) {
        // The red byte limits frame numbers to 25; the highest used here is 11, giving 110.
        for (std::size_t i = 0; i < names.size(); ++i)
            WriteUniform("f1", names[i], 4, 2, {static_cast<std::uint8_t>(numbers[i] * 10), 0, 0});
    }
    // Two objects share the first frame, so the tests can check that a swap reaches both. The
    // sequence is used in an animation render, hence the flag before the load.
    void LoadSequence(const std::string& first) {
        AnimationRenderActive = 1;
        UseLayer(1, 0, first).SequenceOn = 1;
        UseLayer(2, 0, first).SequenceOn = 1;
        LoadRenderBitmaps();
        ASSERT_EQ(BitmapLoadError[0], 0) << Message(1);
    }
};

TEST_F(Sequences, RangeByEitherNamingRule) {
    struct Case {
        std::vector<std::string> files;
        std::vector<int> numbers;
        int first, last;
    };
    // Padded names keep their length, plain ones grow from tree9 to tree10. The third pair has no
    // recognised number, so it gets no range and its picture simply stays a single one.
    const Case cases[] = {
        {{"tree009.bmp", "tree010.bmp", "tree011.bmp"}, {9, 10, 11}, 9, 11},
        {{"tree9.bmp", "tree10.bmp"}, {9, 10}, 9, 10},
        {{"tree.1.bmp", "tree.2.bmp"}, {1, 2}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files[0]);
        FreeRenderBitmaps();
        WriteFrames(c.files, c.numbers);
        LoadSequence(c.files[0]);
        EXPECT_EQ(LoadedImageSequenceFirst(0, 1), c.first);
        // Without a first number the last one has no meaning and is not compared.
        if (c.first >= 0) {
            EXPECT_EQ(LoadedImageSequenceLast(0, 1), c.last);
        }
        EXPECT_EQ(LoadedImageCount[0], 1);
    }
}

TEST_F(Sequences, FramesSwapThePictureOfEveryUser) {
    WriteFrames({"s7.bmp", "s8.bmp", "s9.bmp"}, {7, 8, 9});
    LoadSequence("s7.bmp");
    // The range 7 to 9 repeats every three frames: the number is 7 plus the remainder of (frame -
    // 1) by 3, taken as non-negative. Frame 5 gives 7 + 1 = 8, and frame -3 gives 7 + 2 = 9.
    struct Case {
        int frame, number;
    };
    // Frames of 0 and below count back from the last number.
    const Case cases[] = {{1, 7}, {4, 7}, {5, 8}, {0, 9}, {1, 7}, {-3, 9}, {3, 9}, {-2, 7}};
    for (const Case& c : cases) {
        LoadAnimatedBitmapFrames(c.frame);
        EXPECT_EQ(BitmapLoadError[0], 0);
        EXPECT_EQ(RedAt(0, 1, 0, 0), c.number * 10) << c.frame;
        // A swap changes the handle, so the sharer and the image list have to be updated with it;
        // a forgotten entry would point to a released block.
        EXPECT_EQ(LoadedBitmapPixels(0, 2), LoadedBitmapPixels(0, 1)) << c.frame;
        EXPECT_EQ(LoadedImageBuffer(0, 1), LoadedBitmapPixels(0, 1));
    }
    // Loading a frame presets its path through a global, which has to be cleared so that later
    // loads search the folders again.
    EXPECT_EQ(BitmapPathPreset, 0);
    EXPECT_EQ(PictureBlockCount(), 1);  // each swap released the frame before
}

TEST_F(Sequences, MissingFrameKeepsThePictureAndFailedReloadEmptiesEveryEntry) {
    WriteFrames({"s7.bmp", "s8.bmp", "s9.bmp"}, {7, 8, 9});
    LoadSequence("s7.bmp");
    LoadAnimatedBitmapFrames(2);
    ASSERT_EQ(RedAt(0, 1, 0, 0), 80);
    // A missing file is no error: the picture of frame 2, red 80, stays in place for both objects.
    std::filesystem::remove(Folder("f1") + "s9.bmp");
    LoadAnimatedBitmapFrames(3);
    EXPECT_EQ(BitmapLoadError[0], 0);
    EXPECT_EQ(RedAt(0, 2, 0, 0), 80);

    // A damaged file differs from a missing one: it is found, the swap begins, and the read then
    // fails.
    WriteBytes("f1", "s7.bmp", "BM damaged");
    LoadAnimatedBitmapFrames(1);
    EXPECT_EQ(BitmapLoadError[0], 255);
    // The old picture is gone by now, so its handle must be cleared in the image list and for both
    // users, not just for the object that caused the load.
    EXPECT_EQ(LoadedImageBuffer(0, 1), 0);
    EXPECT_EQ(LoadedBitmapData(0, 1), nullptr);
    EXPECT_EQ(LoadedBitmapData(0, 2), nullptr);
    EXPECT_EQ(PictureBlockCount(), 0);
    BitmapLayerIndex = 0;
    // Sampling an emptied entry has to report no sample through the flag instead of reading a
    // released block.
    SampleBitmapLayer(2, 0, 0, 0, 0);
    EXPECT_EQ(TexelSampleFlag, 0);
}

TEST_F(RenderBitmaps, AfterFreeingEveryEntryIsEmptyAndNothingSamples) {
    WriteUniform("f0", "a.bmp", 4, 4, {1, 1, 1});
    WriteUniform("f0", "b.bmp", 4, 4, {2, 2, 2});
    UseLayer(1, 0, "a.bmp");
    UseLayer(2, 0, "a.bmp");
    UseLayer(3, 4, "b.bmp").MipLevel = 1;
    LoadRenderBitmaps();
    ASSERT_EQ(BitmapLoadError[0], 0);
    BitmapLayerIndex = 0;
    SampleBitmapLayer(2, 0, 0, 0, 0);
    // Shows that sampling works while the picture is held, so the 0 after freeing is the effect of
    // the release.
    ASSERT_EQ(TexelSampleFlag, 255);
    FreeRenderBitmaps();
    EXPECT_EQ(RenderBitmapsHeld, 0);
    // Covers unused entries too, including object 0, which holds the autostereogram pattern.
    for (int o = 0; o <= bitmap_test::LastObject; ++o)
        for (int layer = 0; layer <= 11; ++layer) EXPECT_EQ(LoadedBitmapData(layer, o), nullptr);
    // The layer and object pairs that had pictures, including the sharer and the one with reduced
    // copies. Both the sampler and the direct texel fetch have to refuse them.
    for (auto [layer, o] : {std::pair{0, 1}, {0, 2}, {4, 3}}) {
        BitmapLayerIndex = static_cast<std::int16_t>(layer);
        SampleBitmapLayer(static_cast<std::int16_t>(o), 0, 0, 0, 0);
        EXPECT_EQ(TexelSampleFlag, 0);
        FetchTexel(static_cast<std::int16_t>(o), 1, 1, false, 0);
        EXPECT_EQ(TexelSampleFlag, 0);
    }
}

}  // namespace
