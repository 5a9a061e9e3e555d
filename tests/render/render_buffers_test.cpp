// The effect buffers of a render: which ones each set of effects reserves, the memory test with
// its 2 MiB reserve, release, and view slot 0.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "desk/viewport_layout.h"
#include "materials/material_editor_state.h"
#include "model/capacity.h"
#include "platform/sys/memory.h"
#include "render/render_buffers.h"
#include "render/render_window.h"
#include "shading/shading_tables.h"
#include "ui/messages.h"
#include "viewport/raster.h"
#include "viewport/viewport_settings.h"

namespace {

// 640 x 480 from an empty picture with all four effects on: the picture 921,600, depth
// 1,228,800, depth-of-field rows 9,600, sparkle 307,200, glow 307,200, object ids 614,400.
constexpr std::int64_t AllEffectsBytes = 3388800;
// Free memory has to be greater than a render's byte count plus this amount; an equal amount is
// refused.
constexpr std::int64_t Reserve = 2097152;

class RenderBuffersTest : public ::testing::Test {
protected:
    // Puts every switch the cases touch into a known state. The table test also calls this by hand
    // before each case, so it must undo whatever an earlier case set.
    void SetUp() override {
        FreeMemoryCap = FreeMemoryCapDefault;
        QueuedMessageCount = 0;
        ImageWidth = 640, ImageHeight = 480;
        // With no window picture yet, the whole 640 x 480 x 3 picture counts as growth.
        RenderWindowImageWidth = RenderWindowImageHeight = 0;
        ShadeMode = 2, ShadeConstReal = 1;
        SparkleOn = ObjectShineOn = 0;
        DepthOfFocusOn = LensReflectionOn = ObjectHaloOn = 0;
        AutostereoRender = 0, QuickRenderMode = 0, EditorPreviewRender = 0;
        AllocateRenderBuffers(0);
        // Other tests fill buffers without the render's flags; none may look allocated here.
        DepthBuffer.Release(), DepthOfFieldRows.Release(), SparkleBuffer.Release(), GlowLayer.Release();
        ObjectIdBuffer.Release();
        // 4 GiB, so that a test which sets no limit of its own is not refused.
        Free(1ull << 32);
    }
    // Buffers, the memory override and the tables are globals, so they are given back here to keep
    // later tests from inheriting them.
    void TearDown() override {
        AllocateRenderBuffers(0);
        plat::SetFreeMemoryOverride(std::nullopt);
        QueuedMessageCount = 0;
        ViewportRecordTable.clear();
        ImageBuffer.clear();
    }
    // Sets the free memory the program will see and puts the cap back to its default, so each call
    // starts the memory test from the same cap.
    static void Free(std::uint64_t bytes) {
        plat::SetFreeMemoryOverride(bytes);
        FreeMemoryCap = FreeMemoryCapDefault;
    }
    // Sparkle takes two switches: SparkleOn without ObjectShineOn reserves nothing.
    static void AllEffects() {
        SparkleOn = ObjectShineOn = 1;
        DepthOfFocusOn = LensReflectionOn = ObjectHaloOn = 1;
    }
    // Which buffers exist, in the order depth, depth-of-field rows, sparkle, glow, object ids.
    static std::array<bool, 5> Allocated() {
        return {!DepthBuffer.Empty(), !DepthOfFieldRows.Empty(), !SparkleBuffer.Empty(), !GlowLayer.Empty(),
                !ObjectIdBuffer.Empty()};
    }
    // Same order as Allocated, so the two can be compared entry by entry. They differ at glow when
    // sparkle alone needs the layer: GlowLayer exists while LightEffectsNeeded stays 0.
    static std::array<bool, 5> Flags() {
        return {DepthBufferNeeded != 0, DepthOfFieldRowsNeeded != 0, SparkleBufferNeeded != 0, LightEffectsNeeded != 0,
                ObjectIdBufferNeeded != 0};
    }
};

TEST_F(RenderBuffersTest, TheReserveMustBeExceeded) {
    AllEffects();
    // 3388800 + 2097152 = 5485952 bytes free is still refused. AllocateRenderBuffers returns true
    // for a refusal, which queues one message and leaves no buffer or flag set.
    Free(AllEffectsBytes + Reserve);
    EXPECT_TRUE(AllocateRenderBuffers(1));
    EXPECT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(Allocated(), (std::array<bool, 5>{}));
    EXPECT_EQ(Flags(), (std::array<bool, 5>{}));

    QueuedMessageCount = 0;
    Free(AllEffectsBytes + Reserve + 1);
    EXPECT_FALSE(AllocateRenderBuffers(1));
    EXPECT_EQ(QueuedMessageCount, 0);
    EXPECT_EQ(Allocated(), (std::array<bool, 5>{true, true, true, true, true}));
    EXPECT_EQ(Flags(), (std::array<bool, 5>{true, true, true, true, true}));
    EXPECT_EQ(DepthBuffer.Upper(0), 639);
    EXPECT_EQ(DepthBuffer.Upper(1), 479);
    // Upper bounds are inclusive, so this is 640 x 5 x 3 = 9600 elements, the depth-of-field share
    // of AllEffectsBytes.
    EXPECT_EQ(DepthOfFieldRows.Uppers(), (std::array<int, 3>{639, 4, 2}));
    EXPECT_EQ(ObjectIdBuffer.Upper(1), 479);
}

TEST_F(RenderBuffersTest, WhatEachRenderCountsAndReserves) {
    // One set of switches with the exact byte count it must produce. Testing at the limit and one
    // byte above it pins that count, so a buffer counted but not reserved, or the reverse, shows
    // up.
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::int64_t bytes;           // N: refused at exactly N + 2 MiB, taken one byte above
        std::array<bool, 5> buffers;  // depth, dof rows, sparkle, glow, object ids
        std::array<bool, 5> flags;
    };
    // The counts below are in bytes per pixel: depth 4, object ids 2, sparkle 1, glow 1. Halos
    // therefore cost 4 + 2 = 6, sparkle with its glow layer 4 + 1 + 1 = 6, and lens effects 4 + 1
    // = 5.
    const std::int64_t picture = 921600, pixels = 307200;
    const Case cases[] = {
        {"nothing on: the picture's growth", [] {}, picture, {}, {}},
        {"a picture as large as the window's grows by nothing",
         [] { RenderWindowImageWidth = 640, RenderWindowImageHeight = 480; },
         0,
         {},
         {}},
        {"a larger window picture is no negative growth",
         [] {
             // The window's picture has 3000000 bytes against 921600 needed. The difference counts
             // as 0 and must not be taken off the 1536000 bytes of the effects.
             RenderWindowImageWidth = 1000, RenderWindowImageHeight = 1000;
             LensReflectionOn = 1;
         },
         5 * pixels,
         {true, false, false, true, false},
         {true, false, false, true, false}},
        {"sparkle alone: glow layer without the lens flag",
         [] { SparkleOn = ObjectShineOn = 1; },
         picture + 6 * pixels,
         {true, false, true, true, false},
         {true, false, true, false, false}},
        {"sparkle without object shine counts nothing", [] { SparkleOn = 1; }, picture, {}, {}},
        {"flat scan-line render: no sparkle, no depth",
         [] {
             // The sparkle switches stay on here; ShadeMode 1 with ShadeConstReal 0 is what drops
             // the buffers.
             SparkleOn = ObjectShineOn = 1;
             ShadeMode = 1;
             ShadeConstReal = 0;
         },
         picture,
         {},
         {}},
        {"per-pixel scan-line render keeps sparkle",
         [] {
             SparkleOn = ObjectShineOn = 1;
             ShadeMode = 1;
             ShadeConstReal = 1;
         },
         picture + 6 * pixels,
         {true, false, true, true, false},
         {true, false, true, false, false}},
        {"depth of field",
         [] { DepthOfFocusOn = 1; },
         picture + 4 * pixels + 640 * 15,
         {true, true, false, false, false},
         {true, true, false, false, false}},
        {"halos",
         [] { ObjectHaloOn = 1; },
         picture + 6 * pixels,
         {true, false, false, false, true},
         {true, false, false, false, true}},
        {"quick preview: no effect buffers",
         [] {
             // Every effect is on, so the empty result comes from the quick render mode alone.
             AllEffects();
             QuickRenderMode = 255;
         },
         picture,
         {},
         {}},
        {"autostereogram: no effect buffers",
         [] {
             AllEffects();
             AutostereoRender = 255;
         },
         picture,
         {},
         {}},
        {"editor preview: the picture is its own",
         [] {
             // The count is 0 even though the window picture is 0 x 0, so the picture is left out
             // altogether.
             EditorPreviewRender = 255;
             QuickRenderMode = 255;
         },
         0,
         {},
         {}},
        {"editor preview still counts its effects",
         [] {
             EditorPreviewRender = 255;
             ObjectHaloOn = 1;
         },
         6 * pixels,
         {true, false, false, false, true},
         {true, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the switches and messages of the case before; the fixture itself runs this only
        // once for the whole table.
        SetUp();
        c.setup();
        // The refusal comes first because it reserves nothing, which leaves the second call the
        // same starting point.
        Free(static_cast<std::uint64_t>(c.bytes + Reserve));
        EXPECT_TRUE(AllocateRenderBuffers(1));
        EXPECT_EQ(QueuedMessageCount, 1);
        EXPECT_EQ(Allocated(), (std::array<bool, 5>{}));
        // Without this the refusal's message would still be counted after the successful call.
        QueuedMessageCount = 0;
        Free(static_cast<std::uint64_t>(c.bytes + Reserve + 1));
        EXPECT_FALSE(AllocateRenderBuffers(1));
        EXPECT_EQ(QueuedMessageCount, 0);
        EXPECT_EQ(Allocated(), c.buffers);
        EXPECT_EQ(Flags(), c.flags);
        AllocateRenderBuffers(0);
    }
}

TEST_F(RenderBuffersTest, ReleaseTakesBackWhatWasReservedAndClearsTheFlags) {
    SparkleOn = ObjectShineOn = 1;  // the glow layer without its flag
    ObjectHaloOn = 1;
    ASSERT_FALSE(AllocateRenderBuffers(1));
    // Mode 1 reserves and mode 0 releases; 2 is neither, so it returns false and the buffers stay.
    EXPECT_FALSE(AllocateRenderBuffers(2));  // other modes leave everything as it is
    EXPECT_EQ(Allocated(), (std::array<bool, 5>{true, false, true, true, true}));
    EXPECT_FALSE(AllocateRenderBuffers(0));
    // The glow layer goes too, although LightEffectsNeeded was never set for it.
    EXPECT_EQ(Allocated(), (std::array<bool, 5>{}));
    EXPECT_EQ(Flags(), (std::array<bool, 5>{}));

    // Lens effects alone: the flag that releases the glow layer is LightEffectsNeeded.
    SparkleOn = ObjectHaloOn = 0;
    LensReflectionOn = 1;
    ASSERT_FALSE(AllocateRenderBuffers(1));
    EXPECT_EQ(Allocated(), (std::array<bool, 5>{true, false, false, true, false}));
    AllocateRenderBuffers(0);
    EXPECT_EQ(Allocated(), (std::array<bool, 5>{}));
    EXPECT_EQ(Flags(), (std::array<bool, 5>{}));
}

TEST_F(RenderBuffersTest, ViewSlotZeroIsThePicture) {
    // Slot 0 has to exist before SetUpRenderViewSlot fills it in.
    ViewportRecordTable.assign(11, ViewportRecord{});
    ImageWidth = 7, ImageHeight = 5;
    // Starts on another viewport, so that the switch to slot 0 can be seen.
    CurrentViewport = 3;
    SetUpRenderViewSlot();
    EXPECT_EQ(CurrentViewport, 0);
    EXPECT_EQ(ViewRectLeft[0], 0);
    EXPECT_EQ(ViewRectTop[0], 0);
    // Right and bottom are the last pixel inside the picture, 7 - 1 and 5 - 1, while ClientWidth
    // and ClientHeight hold the full sizes.
    EXPECT_EQ(ViewRectRight[0], 6);
    EXPECT_EQ(ViewRectBottom[0], 4);
    EXPECT_EQ(ViewCenterX[0], 3);
    EXPECT_EQ(ViewCenterY[0], 2);
    EXPECT_EQ(ViewportRecordTable[0].ClientWidth, 7);
    EXPECT_EQ(ViewportRecordTable[0].ClientHeight, 5);

    // What the viewport drawing puts into slot 0 lands in ImageBuffer.
    ImageBuffer.assign(7 * 5 * 3, 0);
    SetRasterColor(10, 20, 30);
    // Row 2, from column 4 to column 4: both ends are included, so one pixel is drawn.
    FillSpan2D(2, 4, 4);
    // Three bytes a pixel with no padding between rows of 7: (14 + 4) x 3 = 54, holding red, green
    // and blue in the order given to SetRasterColor.
    const std::size_t at = (2 * 7 + 4) * 3;
    EXPECT_EQ(ImageBuffer[at], 10);
    EXPECT_EQ(ImageBuffer[at + 1], 20);
    EXPECT_EQ(ImageBuffer[at + 2], 30);
}

}  // namespace
