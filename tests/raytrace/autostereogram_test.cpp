// Autostereogram rows: the repeat of the dots at each depth, the hidden-surface test inside the
// objects' rectangle only, the dot colours of each mode, the pattern picture's tile table, and
// settings or depths that would reach past the row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "desk/viewport_layout.h"
#include "model/object_columns.h"
#include "raytrace/autostereogram.h"
#include "raytrace/ray_state.h"
#include "render/program_random.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "shading/picture_blocks.h"
#include "shading/star_field.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

class StereogramRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Picture(400, 3);
        AutostereoResolution = 70, AutostereoPlaneDistance = 33, AutostereoMode = 0;
        AutostereoTile = 1, AutostereoTileMode = 2;
        RandomState = 12345;
        CurrentRow = 1;
        ObjectsTopRow = 0, ObjectsBottomRow = 2;  // the row is inside the objects' rectangle
    }
    void TearDown() override {
        if (Pattern != 0) ReleasePictureBlock(Pattern);
        LoadedBitmapPixels.Dim(0, 0), LoadedBitmapWidth.Dim(0, 0), LoadedBitmapHeight.Dim(0, 0);
    }

    static void Picture(int width, int height) {
        ImageWidth = width, ImageHeight = height;
        ImageBuffer.assign(static_cast<std::size_t>(width) * height * 3, 0);
        ViewRectLeft[0] = 0, ViewRectRight[0] = width - 1, ViewRectTop[0] = 0, ViewRectBottom[0] = height - 1;
        RowBufferR.assign(static_cast<std::size_t>(width), 0);
        RowBufferG.assign(static_cast<std::size_t>(width), 0);
        RowBufferB.assign(static_cast<std::size_t>(width), 0);
    }
    // Depth byte `depth` over columns first..last, 0 elsewhere.
    static void Raise(int first, int last, int depth) {
        for (int x = first; x <= last; ++x) RowBufferR[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(depth);
    }
    static Rgb At(int x) {
        const std::size_t i = (static_cast<std::size_t>(CurrentRow) * ImageWidth + x) * 3;
        return {ImageBuffer[i], ImageBuffer[i + 1], ImageBuffer[i + 2]};
    }
    // Columns x and x + period show the same colour for every x in first..last.
    static void ExpectRepeats(int period, int first, int last) {
        for (int x = first; x <= last; ++x) ASSERT_EQ(At(x), At(x + period)) << "columns " << x << " and " << x + period;
    }
    // Separation of a depth byte as the eyes need it: E (1 - mu Z) / (2 - mu Z), rounded.
    static int Separation(int depth, double eyes, double mu) {
        const double z = depth / 255.0;
        return static_cast<int>(std::nearbyint(eyes * (1 - mu * z) / (2 - mu * z)));
    }
    // A pattern of w x h pixels in slot 0 whose pixel (x, y) is (20 x, 40 y, 7).
    void LoadPattern(int w, int h) {
        auto* data = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h * 3));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = data + (static_cast<std::size_t>(y) * w + x) * 3;
                p[0] = static_cast<std::uint8_t>(20 * x), p[1] = static_cast<std::uint8_t>(40 * y), p[2] = 7;
            }
        Pattern = AdoptPictureBlock(data, static_cast<std::size_t>(w) * h * 3);
        LoadedBitmapPixels.Dim(11, 1), LoadedBitmapWidth.Dim(11, 1), LoadedBitmapHeight.Dim(11, 1);
        LoadedBitmapPixels(0, 0) = Pattern;
        LoadedBitmapWidth(0, 0) = static_cast<std::int16_t>(w), LoadedBitmapHeight(0, 0) = static_cast<std::int16_t>(h);
    }
    std::int32_t Pattern = 0;
};

TEST_F(StereogramRowTest, EmptyRowRepeatsAtHalfTheEyeSeparationOnBothHalves) {
    // E = 70 x 2.5 = 175; at depth 0 the separation is E / 2 = 87.5, rounded to even 88.
    ASSERT_EQ(Separation(0, 175, 0.33), 88);
    BuildStereogramRow();
    ExpectRepeats(88, 0, 399 - 88);
    // New dots inside one period: random colours, not a copy of the neighbour.
    int changes = 0;
    for (int x = 0; x < 87; ++x) changes += At(x) == At(x + 1) ? 0 : 1;
    EXPECT_GT(changes, 80);
}

TEST_F(StereogramRowTest, RaisedSquareRepeatsAtItsOwnSeparation) {
    // Depth byte 255 with plane distance 33: 175 x 0.67 / 1.67 = 70.2, so 70.
    ASSERT_EQ(Separation(255, 175, 0.33), 70);
    Picture(500, 3);
    Raise(150, 350, 255);
    BuildStereogramRow();
    // Every pair whose middle lies on the square: columns a and a + 70 with a + 35 in 150..350.
    ExpectRepeats(70, 150 - 35, 350 - 35);
    // Far from the square the background's period holds.
    ExpectRepeats(88, 0, 20);
    ExpectRepeats(88, 390, 411);
}

TEST_F(StereogramRowTest, HiddenSurfaceTestOnlyInsideTheObjectsRectangle) {
    // A near square beside the floor: the floor at column 140 pairs columns 96 and 184, but the
    // square (150..350) hides it from one eye, so inside the rectangle the pair is not linked.
    Picture(500, 3);
    Raise(150, 350, 255);
    struct Case {
        int top, bottom;
        bool linksHiddenPair;
    };
    for (const Case c : {Case{0, 2, false}, Case{2, 2, true}, Case{0, 0, true}}) {
        ObjectsTopRow = static_cast<std::int16_t>(c.top), ObjectsBottomRow = static_cast<std::int16_t>(c.bottom);
        Raise(0, 149, 0), Raise(150, 350, 255), Raise(351, 499, 0);
        BuildStereogramRow();
        if (!c.linksHiddenPair) {
            EXPECT_NE(At(96), At(184)) << "rows " << c.top << ".." << c.bottom;
            continue;
        }
        // Outside the rectangle every in-range pair is linked, at its own depth.
        for (int x = 0; x < 500; ++x) {
            const int s = Separation(x >= 150 && x <= 350 ? 255 : 0, 175, 0.33);
            const int l = x - s / 2, r = l + s;
            if (l < 0 || r > 499) continue;
            ASSERT_EQ(At(l), At(r)) << "pair of column " << x;
        }
    }
}

TEST_F(StereogramRowTest, LinksDependOnTheDepthsNotOnTheColoursOfTheLeftHalf) {
    // A near block just left of the middle hides floor pairs of the right half. By the time the
    // right half is linked the left half is coloured; its colours must not stand in for depths.
    // Dots of red 0 (the pattern) and of red 0 or 255 (black or white) give the same links.
    LoadPattern(10, 5);
    for (int x = 0; x < 10; ++x) PictureBlockData(Pattern)[x * 3] = 0;
    AutostereoTileMode = 0;
    CurrentRow = 0;
    std::vector<std::int16_t> links[2];
    for (int k = 0; k < 2; ++k) {
        AutostereoMode = k == 0 ? 3 : 2;
        Raise(0, 399, 0), Raise(170, 200, 255);
        BuildStereogramRow();
        links[k].assign(StereoLinks.begin(), StereoLinks.begin() + 400);
    }
    EXPECT_EQ(links[0], links[1]);
}

TEST_F(StereogramRowTest, DotColoursOfEachMode) {
    struct Case {
        int mode;
        bool grey, blackOrWhite;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
        AutostereoMode = static_cast<std::int16_t>(c.mode);
        BuildStereogramRow();
        int coloured = 0, between = 0;
        for (int x = 0; x < 400; ++x) {
            const Rgb p = At(x);
            if (!(p.r == p.g && p.g == p.b)) ++coloured;
            if (p.r != 0 && p.r != 255) ++between;
            if (c.blackOrWhite) {
                ASSERT_TRUE(p.r == 0 || p.r == 255) << x;
            }
        }
        EXPECT_EQ(coloured == 0, c.grey) << "mode " << c.mode;
        EXPECT_EQ(between == 0, c.blackOrWhite) << "mode " << c.mode;
    }
}

TEST_F(StereogramRowTest, SameSeedGivesTheSameDots) {
    BuildStereogramRow();
    const std::vector<std::uint8_t> first = ImageBuffer;
    RandomState = 12345;
    ImageBuffer.assign(ImageBuffer.size(), 0);
    RowBufferR.assign(RowBufferR.size(), 0);  // the row's depths again; the colours replaced them
    BuildStereogramRow();
    EXPECT_EQ(ImageBuffer, first);
}

TEST_F(StereogramRowTest, PatternTileTable) {
    // A 10 x 5 pattern; resolution 70 gives the tile width e = 87.5, rounded to even 88.
    LoadPattern(10, 5);
    ImageWidth = 200, ImageHeight = 100;
    struct Case {
        int tile, tileMode, x, y;
        int column, row;
    };
    const Case cases[] = {
        {1, 0, 23, 7, 3, 2},     // x mod W, y mod H
        {1, 0, 9, 4, 9, 4},
        {1, 1, 30, 3, 3, 3},     // 30 x 10 / 88 = 3.4; the row indexes the pattern directly
        {1, 1, 30, 9, 3, 4},     // ... limited to the last row
        {1, 1, 87, 0, 9, 0},     // 9.9 rounds to 10, limited to the last column
        {1, 1, 118, 1, 3, 1},    // 118 mod 88 = 30
        {1, 2, 30, 50, 3, 3},    // 50 x 5 / 88 = 2.8
        {1, 2, 30, 140, 3, 3},   // 140 mod 88 = 52: 2.95
        {0, 2, 133, 63, 7, 3},   // stretched: 133 x 10 / 200 = 6.65, 63 x 5 / 100 = 3.15
        {0, 0, 199, 99, 9, 4},   // 9.95 and 4.95 round up, limited to the last column and row
    };
    for (const Case& c : cases) {
        AutostereoTile = static_cast<std::int16_t>(c.tile), AutostereoTileMode = static_cast<std::int16_t>(c.tileMode);
        CurrentRow = static_cast<std::int16_t>(c.y);
        PixelRed = PixelGreen = PixelBlue = 1;
        StereogramTileColor(c.x);
        EXPECT_EQ(PixelRed, 20 * c.column) << "tile " << c.tile << " mode " << c.tileMode << " x " << c.x;
        EXPECT_EQ(PixelGreen, 40 * c.row) << "tile " << c.tile << " mode " << c.tileMode << " y " << c.y;
        EXPECT_EQ(PixelBlue, 7);
    }
}

TEST_F(StereogramRowTest, PatternModeColoursNewDotsFromThePattern) {
    LoadPattern(10, 5);
    AutostereoMode = 3, AutostereoTileMode = 0;
    CurrentRow = 2;
    BuildStereogramRow();
    // The right half repeats the left; columns 0..87 of the left half are new dots or copies of
    // dots to their right, whose pattern column is that column mod 10.
    for (int x = 0; x < 400; ++x) {
        const Rgb p = At(x);
        ASSERT_EQ(p.r % 20, 0) << x;
        ASSERT_EQ(p.g, 80) << x;
        ASSERT_EQ(p.b, 7) << x;
    }
    ExpectRepeats(88, 0, 399 - 88);
    // The middle column is the first new dot: pattern column 200 mod 10 = 0.
    EXPECT_EQ(At(200).r, 0);
}

TEST_F(StereogramRowTest, ZeroResolutionAndPlaneDistanceCountAsOne) {
    // Resolution 1 gives E = 2.5, rounded to even 2; plane distance 1 %: separation 1, so every
    // column repeats its neighbour and the whole row is one colour.
    AutostereoResolution = 0, AutostereoPlaneDistance = 0;
    Raise(100, 200, 180);
    BuildStereogramRow();
    ExpectRepeats(1, 0, 398);
}

TEST_F(StereogramRowTest, HiddenSurfaceTestStopsAtTheRowEnds) {
    // Resolution 10 (E = 25) and plane distance 99 on an empty row: separation 12, and the test of
    // column 6 (pair 0 and 12) steps out to t = 7 before its height passes 255. Past the row's
    // end nothing can hide the pair, so it is linked like every other.
    AutostereoResolution = 10, AutostereoPlaneDistance = 99;
    ASSERT_EQ(Separation(0, 25, 0.99), 12);
    Picture(60, 3);
    BuildStereogramRow();
    ExpectRepeats(12, 0, 59 - 12);
}

TEST_F(StereogramRowTest, NarrowViewAndDeepSeparationStayInsideTheRow) {
    // Stored values are unchecked: a plane distance above 99 % is taken as 99 % (at 100 % or more
    // separations fall to 0 or below and the links would chain without end); rows narrower than
    // one separation link nothing. Every column still gets its colour.
    struct Case {
        int width, resolution, distance;
    };
    for (const Case c : {Case{8, 999, 99}, Case{30, 10, 250}, Case{200, 40, 180}, Case{1, 0, 0}}) {
        Picture(c.width, 3);
        AutostereoResolution = c.resolution, AutostereoPlaneDistance = c.distance;
        for (int x = 0; x < c.width; ++x) RowBufferR[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((x * 37) % 256);
        BuildStereogramRow();
        for (int x = 0; x < c.width; ++x) EXPECT_EQ(RowBufferR[static_cast<std::size_t>(x)], At(x).r) << c.width << " " << x;
    }
}

}  // namespace
