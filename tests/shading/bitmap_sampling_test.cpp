/*
 * Checks how a point on an object finds its texel and what is made of the texel: colour,
 * transparency, mask, filtering, export coordinates and bump. Pictures are put into memory with
 * Place and the layer record is adjusted through rec_. Then a sampling function is called and its
 * result read from the Texel globals. Most pictures encode their own coordinates or hold a single
 * odd texel, so the colour tells which texels were read. Settings persist between the calls inside
 * one test, and several tests build on that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bitmap_fixture.h"
#include "shading/bitmap_sampling.h"
#include "ui/vector_angles.h"

namespace {

using bitmap_test::BitmapScene;
using bitmap_test::PixelFn;
using bitmap_test::Rgb;

constexpr std::int16_t Obj = 1;

// Pictures placed straight into the block store as layer 0 of object 1.
class BitmapSampling : public BitmapScene {
protected:
    // The base SetUp comes first, because UseLayer writes into tables dimensioned there. rec_
    // points into such a table and holds only as long as the table is not dimensioned anew. No
    // file p.bmp is written, as Place supplies the texels.
    void SetUp() override {
        BitmapScene::SetUp();
        BitmapLayerIndex = 0;
        rec_ = &UseLayer(Obj, 0, "p.bmp");
        rec_->Projection = 0;
        rec_->ProjectionAngle = 90;
    }
    // A picture of w x h texels (3 or 4 bytes each) with room for `extra` bytes after it.
    std::uint8_t* Place(int w, int h, const PixelFn& fn, std::size_t extra = 0, int alpha = -1) {
        // An alpha of 0 to 255 selects four bytes a texel, the default of -1 three. AlphaOn is set
        // to match, so that readers step by the same size.
        const int b = alpha >= 0 ? 4 : 3;
        rec_->AlphaOn = alpha >= 0 ? 1 : 0;
        const std::size_t size = static_cast<std::size_t>(w) * h * b + extra;
        // The extra bytes stay uninitialised until the caller fills them through the returned
        // pointer. The block is handed to the picture store below and is not freed here.
        auto* data = static_cast<std::uint8_t*>(std::malloc(size));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgb c = fn(x, y);
                std::uint8_t* p = data + (static_cast<std::size_t>(y) * w + x) * b;
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
                if (b == 4) p[3] = static_cast<std::uint8_t>(alpha);
            }
        LoadedBitmapPixels(0, Obj) = AdoptPictureBlock(data, size);
        LoadedBitmapWidth(0, Obj) = static_cast<std::int16_t>(w);
        LoadedBitmapHeight(0, Obj) = static_cast<std::int16_t>(h);
        return data;
    }
    // Texel (x, y) has red x and green y.
    void PlaceCoordinates(int w, int h) {
        // One byte holds each coordinate, so a picture must not be larger than 256 texels a side.
        Place(w, h, [](int x, int y) { return Rgb{std::uint8_t(x), std::uint8_t(y), 0}; });
    }
    // Texel colours run from 0 to 1; scaling by 255 and rounding gives back the byte that was
    // stored.
    static int Red() { return static_cast<int>(std::lround(TexelColorR * 255)); }
    static int Green() { return static_cast<int>(std::lround(TexelColorG * 255)); }
    // Samples in mode 0 and returns the texel read as (column, row), or (-1, -1).
    static std::pair<int, int> TexelOf(double x, double y, double z = 0) {
        SampleBitmapLayer(Obj, x, y, z, 0);
        // A sample that missed leaves the colour globals as they were, so the flag must be looked
        // at before the colour is read.
        if (!(TexelSampleFlag & 1)) return {-1, -1};
        return {Red(), Green()};
    }
    static void Normal(double degreesFromMinusZ, double towardsX = 0) {
        const double a = degreesFromMinusZ * std::numbers::pi / 180;
        LayerBaseNormalZ = -std::cos(a);
        LayerBaseNormalX = towardsX ? std::sin(a) : 0;
    }
    BitmapLayerRecord* rec_ = nullptr;
};

TEST_F(BitmapSampling, UntiledPictureIsCentredOnTheOrigin) {
    PlaceCoordinates(64, 32);
    // The column is x + 64 / 2 and the row 32 / 2 - y. Thus x = 32 gives column 64 and y = 17
    // gives row -1, both just off the picture.
    EXPECT_EQ(TexelOf(0, 0), std::make_pair(32, 16));
    EXPECT_EQ(TexelOf(-32, 0), std::make_pair(0, 16));
    EXPECT_EQ(TexelOf(31, -15), std::make_pair(63, 31));  // y up, rows down
    EXPECT_EQ(TexelOf(32, 0), std::make_pair(-1, -1));
    EXPECT_EQ(TexelOf(0, 17), std::make_pair(-1, -1));
    rec_->ScaleX = 2;  // two units per texel
    EXPECT_EQ(TexelOf(20, 0), std::make_pair(42, 16));
}

TEST_F(BitmapSampling, UnlimitedTilesRepeatColumnsAndRowsDifferently) {
    PlaceCoordinates(64, 32);
    rec_->TileOn = 1;
    struct Case {
        double x, y;
        int column, row;
    };
    // A tiled picture starts at the origin instead of being centred. Columns are x mod 64 for
    // positive x, but 63 + x % 64 for zero and below: 0 gives 63 and -1 gives 62. Rows count
    // downwards from -y, and there zero belongs to the positive side: y = 0 gives row 0 and y = 1
    // gives 31 - 1 = 30.
    const Case cases[] = {
        {0, 0, 63, 0}, {-1, 0, 62, 0}, {1, 0, 1, 0},     {64, 0, 0, 0},
        {0, 1, 63, 30}, {0, -1, 63, 1}, {0, -32, 63, 0}, {0, 32, 63, 31},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TexelOf(c.x, c.y), std::make_pair(c.column, c.row)) << c.x << ", " << c.y;
}

TEST_F(BitmapSampling, LimitedTilesCoverTheirRange) {
    PlaceCoordinates(10, 4);
    rec_->TileOn = 1;
    rec_->TileXOn = 1;
    struct Case {
        int tiles, ix;
        bool covered;
    };
    // The tiles are centred on the origin, so ix may reach half their total width on either side,
    // ends included: 3 x 10 / 2 = 15, 2 x 10 / 2 = 10 and 1 x 10 / 2 = 5.
    const Case cases[] = {
        {3, 15, true}, {3, -15, true}, {3, 16, false}, {3, -16, false},
        {2, 10, true}, {2, -10, true}, {2, 11, false}, {1, 5, true}, {1, 6, false},
    };
    for (const Case& c : cases) {
        rec_->TilesX = static_cast<std::int16_t>(c.tiles);
        double u = 0, v = 0;
        // ix and iy are changed in place, so each row starts from fresh copies.
        std::int32_t ix = c.ix, iy = 0;
        EXPECT_EQ(WrapTexelCoords(Obj, u, v, ix, iy, true), c.covered) << c.tiles << " tiles, " << c.ix;
        if (c.covered) {
            // Being covered is not enough; the wrapped column must also lie on the picture, since
            // it is used as an index.
            EXPECT_TRUE(ix >= 0 && ix < 10);
        }
    }
    // An odd count shifts by half a picture: ix 0 becomes -5, which repeats to column 4.
    rec_->TilesX = 3;
    EXPECT_EQ(TexelOf(0, 0).first, 4);
}

TEST_F(BitmapSampling, ProjectionsDecideCoverage) {
    PlaceCoordinates(64, 32);
    struct Case {
        const char* name;
        int projection;
        float angleLimit;
        double nz, nx;
        double x, z;
        int column;  // -1: not covered
    };
    // A normal tilted 60 degrees from -z towards x. It fails a limit of 45 and passes one of 70.
    const double c60 = std::cos(60 * std::numbers::pi / 180), s60 = std::sin(60 * std::numbers::pi / 180);
    // Flat projections read column 32 + x, so x = 5 gives 37 and mirrored 32 - 5 = 27. Around a
    // cylinder the 64 columns make one full turn with column 32 at the front, so a quarter turn
    // adds 16 and gives 48. The cap's normal has no part in x or z and therefore no direction to
    // compare with the point's.
    const Case cases[] = {
        {"front, facing -z", 1, 45, -1, 0, 5, 0, 37},
        {"front, 60 degrees off under 45", 1, 45, -c60, s60, 5, 0, -1},
        {"front, 60 degrees off under 70", 1, 70, -c60, s60, 5, 0, 37},
        {"front, facing +z", 1, 90, 1, 0, 5, 0, -1},
        {"back mirrored, facing +z", 2, 45, 1, 0, 5, 0, 27},
        {"back mirrored, facing -z", 2, 45, -1, 0, 5, 0, 37},
        {"both sides, facing +z", 3, 45, 1, 0, 5, 0, 37},
        {"cylinder outside, cap", 4, 90, 0, 0, 0, -10, -1},
        {"cylinder outside, front", 4, 90, -1, 0, 0, -10, 32},
        {"cylinder inside, front", 5, 90, -1, 0, 0, -10, -1},
        {"cylinder inside, facing in", 5, 90, 1, 0, 0, -10, 32},
        {"cylinder both, quarter turn", 6, 90, 0, 1, 10, 0, 48},
        {"sphere, front", 7, 90, 0, 0, 0, -10, 32},
    };
    for (const Case& c : cases) {
        rec_->Projection = static_cast<std::uint8_t>(c.projection);
        rec_->ProjectionAngle = c.angleLimit;
        LayerBaseNormalZ = c.nz;
        LayerBaseNormalX = c.nx;
        EXPECT_EQ(TexelOf(c.x, 0, c.z).first, c.column) << c.name;
    }
}

TEST_F(BitmapSampling, SeenThroughBothSidesShowThePicture) {
    PlaceCoordinates(64, 32);
    rec_->Projection = 1;
    LayerBaseNormalZ = 1;  // the back side
    EXPECT_EQ(TexelOf(5, 0).first, -1);
    // The layer covers the back only when the object is two-sided and its material transparent;
    // two-sided alone changes nothing.
    ObjectTwoSided[Obj] = true;
    EXPECT_EQ(TexelOf(5, 0).first, -1);  // opaque: still one side
    SurfaceRecordTable[Obj].TransparentOn = 1;
    EXPECT_EQ(TexelOf(5, 0).first, 37);
    rec_->Projection = 4;  // cylinders: inside and outside
    // Taking the two-sided flag away shows that kind 4 needs no such flag. The base normal still
    // points to +z from above, and the point at z = 10 is half a turn from the front, which reads
    // column 0.
    ObjectTwoSided[Obj] = false;
    ObjectKind[Obj] = 4;
    LayerBaseNormalX = 0;
    EXPECT_EQ(TexelOf(0, 0, 10).first, 0);  // facing away from the point's direction
}

TEST_F(BitmapSampling, ProjectionAngleIsComparedInSinglePrecision) {
    PlaceCoordinates(64, 32);
    rec_->Projection = 3;
    rec_->ProjectionAngle = 45;
    LayerBaseNormalZ = -std::cos((45 + 1e-9) * std::numbers::pi / 180);  // a hair above 45 degrees
    // Makes sure the angle really exceeds 45 in double precision, or the next check would pass
    // without testing anything. Near 45 neighbouring floats are about 0.000004 apart, so the
    // excess of 1e-9 vanishes in single precision while that of 0.001 further down survives.
    ASSERT_GT(SafeArcCos(-LayerBaseNormalZ) * RadiansToDegrees, 45.0);
    EXPECT_EQ(TexelOf(0, 0).first, 32);
    LayerBaseNormalZ = -std::cos(45.001 * std::numbers::pi / 180);
    EXPECT_EQ(TexelOf(0, 0).first, -1);
}

TEST_F(BitmapSampling, FilteredLookupMixesTheNearerNeighbours) {
    // The red bytes of the columns are 100, 200, 44 and 144, as 300 and 400 wrap at 256; the green
    // bytes of the rows are 0, 40, 80 and 120.
    Place(4, 4, [](int x, int y) { return Rgb{std::uint8_t(100 * (x + 1) % 256), std::uint8_t(40 * y), 0}; });
    struct Case {
        int ix, iy;
        double fx, fy;
        int red, green;
    };
    // A neighbour's share is the distance of the position from the texel's centre at 0.5. At fx =
    // 0.75 in column 0 that is 0.75 x 100 + 0.25 x 200 = 125.
    const Case cases[] = {
        {1, 1, 0.5, 0.5, 200, 40},   // the centre unchanged
        {0, 1, 0.75, 0.5, 125, 40},  // a quarter of the right neighbour
        {1, 1, 0.25, 0.5, 175, 40},  // a quarter of the left neighbour
        {1, 1, 0.5, 0.9, 200, 56},   // 0.6 x 40 + 0.4 x 80
        {3, 3, 0.9, 0.9, 144, 120},  // untiled edge: the texel itself
    };
    for (const Case& c : cases) {
        FilterTexel(Obj, c.ix, c.iy, c.fx, c.fy);
        ASSERT_EQ(TexelSampleFlag, 255);
        EXPECT_EQ(Red(), c.red) << c.ix << " " << c.fx;
        EXPECT_EQ(Green(), c.green) << c.iy << " " << c.fy;
    }
    rec_->TileOn = 1;  // tiled edge: the first column
    // fx = 1.0 lies half a texel from the centre, so the right neighbour counts half. Beyond the
    // last column this is column 0, with red 100.
    FilterTexel(Obj, 3, 0, 1.0, 0.5);
    EXPECT_EQ(Red(), (144 + 100) / 2);
}

TEST_F(BitmapSampling, BilinearSamplingUsesThePositionInsideTheTexel) {
    Place(4, 2, [](int x, int) { return Rgb{std::uint8_t(100 + 50 * x), 0, 0}; });
    rec_->BilinearOn = 1;
    // u = 0.25 + 2 lies a quarter into column 2: a quarter of column 1 mixes in,
    // 187.5 rounded to 188; v = 0 + 1 lies at the top of row 1, so half of row 0's
    // texel of column 2 (unmixed) follows: (188 + 200) / 2.
    SampleBitmapLayer(Obj, 0.25, 0, 0, 0);
    ASSERT_EQ(TexelSampleFlag, 255);
    // Both rows hold the same reds, so mixing the columns in both of them would give 188; 194
    // shows that the second row enters unmixed.
    EXPECT_EQ(Red(), 194);
}

TEST_F(BitmapSampling, FootprintAveragesAndReadsReducedCopies) {
    Place(16, 16, [](int x, int y) { return x == 8 && y == 8 ? Rgb{255, 255, 255} : Rgb{0, 0, 0}; });
    // A footprint of 2 takes two texels to each side, 5 x 5 = 25, of which one is white: 255 / 25
    // is 10. A footprint of 1 takes 3 x 3 = 9 texels and gives 28.
    FetchTexel(Obj, 8, 8, true, 2);
    EXPECT_EQ(Red(), 255 / 25);
    FetchTexel(Obj, 8, 8, true, 1);
    EXPECT_EQ(Red(), 255 / 9);

    // 64 x 64 red, its quarter copy green, its sixteenth copy blue.
    std::uint8_t* d = Place(64, 64, [](int, int) { return Rgb{255, 0, 0}; }, 16 * 16 * 3 + 4 * 4 * 3);
    // The copies follow the picture directly: 16 x 16 texels after its 64 x 64 x 3 bytes, then 4 x
    // 4 texels after another 256 x 3.
    for (int i = 0; i < 256; ++i) d[64 * 64 * 3 + i * 3] = 0, d[64 * 64 * 3 + i * 3 + 1] = 255, d[64 * 64 * 3 + i * 3 + 2] = 0;
    for (int i = 0; i < 16; ++i) {
        std::uint8_t* p = d + 64 * 64 * 3 + 256 * 3 + i * 3;
        p[0] = 0, p[1] = 0, p[2] = 255;
    }
    struct Case {
        int footprint;
        int r, g, b;
    };
    // 8 and 11 are 2 texels on the quarter copy; 12 is still 3 there.
    const Case cases[] = {{2, 255, 0, 0}, {8, 0, 255, 0}, {11, 0, 255, 0}, {12, 0, 0, 255}, {64, 0, 0, 255}};
    // The footprint is divided by 4 for each smaller copy, rounding down, until it is 2 or less.
    // So 12 becomes 3 and then 0 on the smallest copy, which is also where 64 ends because no
    // smaller one follows.
    for (const Case& c : cases) {
        FetchTexel(Obj, 30, 30, true, c.footprint);
        ASSERT_EQ(TexelSampleFlag, 255);
        EXPECT_EQ(Red(), c.r) << c.footprint;
        EXPECT_EQ(Green(), c.g) << c.footprint;
        EXPECT_EQ(std::lround(TexelColorB * 255), c.b) << c.footprint;
    }
}

TEST_F(BitmapSampling, FootprintStaysOnThePictureWhenNoCopyWasMade) {
    // No extra bytes are reserved, so reading a reduced copy would run past the end of the block.
    // Every texel is alike, so any average taken on the picture itself gives 10.
    Place(64, 64, [](int, int) { return Rgb{10, 20, 30}; });
    FetchTexel(Obj, 30, 30, true, 64);
    ASSERT_EQ(TexelSampleFlag, 255);
    EXPECT_EQ(Red(), 10);
}

TEST_F(BitmapSampling, FootprintChoiceFollowsTheScale) {
    Place(16, 16, [](int x, int y) { return x == 8 && y == 8 ? Rgb{255, 255, 255} : Rgb{0, 0, 0}; });
    rec_->MipLevel = 1;
    TexelFootprintOn = 255;
    TexelFootprint = 4;
    // The footprint is given in scene units and the scale in units per texel, so their quotient is
    // the footprint in texels.
    rec_->ScaleX = rec_->ScaleY = 2;  // footprint 4 / 2 = 2 texels
    SampleBitmapLayer(Obj, 0, 0, 0, 0);
    EXPECT_EQ(Red(), 255 / 25);
    TexelFootprint = 1;  // 1 / 2 rounds down to 0: the texel alone
    SampleBitmapLayer(Obj, 0, 0, 0, 0);
    EXPECT_EQ(Red(), 255);
}

TEST_F(BitmapSampling, MaskColourHidesTheLayer) {
    Place(3, 1, [](int x, int) { return x == 0 ? Rgb{240, 10, 20} : x == 1 ? Rgb{220, 10, 20} : Rgb{255, 0, 0}; });
    rec_->MaskOn = 1;
    rec_->MaskColor = 0x0000FF;  // red 255
    // Each channel is compared on its own. (240, 10, 20) differs from (255, 0, 0) by 15, 10 and
    // 20, all within 25.5, and is hidden; a red of 220 is 35 away and stays visible.
    rec_->MaskTolerance = 10;    // 25.5 per channel
    const bool hidden[] = {true, false, true};
    for (int x = 0; x < 3; ++x) {
        FetchTexel(Obj, x, 0, false, 0);
        EXPECT_EQ(TexelSampleFlag == 0, hidden[x]) << x;
    }
    // A value that the hidden texel does not have, to show whether the sampling wrote the colour.
    TexelColorR = 0.5;
    SampleBitmapLayer(Obj, -1, 0, 0, 0);  // texel 0
    EXPECT_EQ(TexelSampleFlag, 0);
    EXPECT_EQ(TexelColorR, 0.5);  // a hidden texel leaves the colour alone
}

TEST_F(BitmapSampling, TransparencyComesFromTheFourthByte) {
    Place(2, 2, [](int, int) { return Rgb{1, 2, 3}; }, 0, 51);
    // 51 / 255 = 0.2. The value is then set to 0.9 to see whether a picture of three bytes a texel
    // touches it.
    FetchTexel(Obj, 1, 1, false, 0);
    EXPECT_DOUBLE_EQ(TexelTransparency, 0.2);
    TexelTransparency = 0.9;
    Place(2, 2, [](int, int) { return Rgb{1, 2, 3}; });
    FetchTexel(Obj, 1, 1, false, 0);
    EXPECT_DOUBLE_EQ(TexelTransparency, 0.9);  // no fourth byte: untouched
}

TEST_F(BitmapSampling, ExportGivesCoordinatesOverTheLastTexel) {
    ExportSampling = 1;
    PlaceCoordinates(64, 32);
    SampleBitmapLayer(Obj, 31, 16, 0, 0);  // texel (63, 0)
    // The divisor is the last texel's index, 63 and 31, not the size, so the last column gives
    // exactly 1.
    EXPECT_DOUBLE_EQ(ExportTexCoordU, 1.0);
    EXPECT_DOUBLE_EQ(ExportTexCoordV, 0.0);
    // With one texel the last index is 0 and cannot be divided by; the coordinates are expected to
    // be 0. The 7 set below shows that they are written at all.
    Place(1, 1, [](int, int) { return Rgb{0, 0, 0}; });
    ExportTexCoordU = ExportTexCoordV = 7;
    SampleBitmapLayer(Obj, 0, 0, 0, 0);
    ASSERT_EQ(TexelSampleFlag, 255);
    EXPECT_EQ(ExportTexCoordU, 0.0);
    EXPECT_EQ(ExportTexCoordV, 0.0);
}

TEST_F(BitmapSampling, PictureModesTakeTexelOffsets) {
    PlaceCoordinates(64, 32);
    rec_->Projection = 1;  // ignored: no projection in these modes
    LayerBaseNormalZ = 1;
    rec_->ScaleX = rec_->ScaleY = 10;  // ignored: no scale
    // The offsets count from the picture's centre with y upwards: column 32 + 3 = 35 and row 16 -
    // 2 = 14. An offset of 40 would be column 72, off the picture.
    SampleBitmapLayer(Obj, 3, 2, 0, 333);
    EXPECT_EQ(Red(), 35);
    EXPECT_EQ(Green(), 14);
    SampleBitmapLayer(Obj, 40, 0, 0, 111);
    EXPECT_EQ(TexelSampleFlag, 0);
}

// Bump pictures: white everywhere but where a case paints dark texels around texel (2, 2).
class BumpBitmap : public BitmapSampling {
protected:
    // Five texels a side leave a full ring of neighbours around texel (2, 2), so no edge rule
    // enters the results.
    void PlaceBump(const PixelFn& fn) { Place(5, 5, fn); }
    static void Bump(double& nx, double& ny, double& nz) {
        // The point (0, 0) reads texel (2, 2).
        ApplyBumpBitmap(Obj, 0, 0, 0, nx, ny, nz);
    }
};

TEST_F(BumpBitmap, WhitePictureLeavesTheNormal) {
    PlaceBump([](int, int) { return Rgb{255, 255, 255}; });
    double nx = 0, ny = 0, nz = -1;
    Bump(nx, ny, nz);
    // A flag of 0 reports that the normal was left alone, not that the point missed the picture.
    EXPECT_EQ(TexelSampleFlag, 0);
    EXPECT_EQ(nx, 0);
    EXPECT_EQ(ny, 0);
    EXPECT_EQ(nz, -1);
}

TEST_F(BumpBitmap, DarkRowAboveTiltsTheNormal) {
    PlaceBump([](int, int y) { return y == 1 ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; });
    struct Case {
        double weight, c;
    };
    // Three dark neighbours add up to 4.4: the two diagonal ones 0.6 x 2 = 1.2 each and the one
    // straight above 2. Their sideways shares cancel, so ny stays 0. The detail weight scales the
    // sum, so 0.5 gives 2.2.
    for (const Case& k : {Case{1, 4.4}, Case{0.5, 2.2}}) {
        TextureDetailWeight = k.weight;
        double nx = 0, ny = 0, nz = -1;
        Bump(nx, ny, nz);
        EXPECT_EQ(TexelSampleFlag, 255);
        EXPECT_NEAR(nx, k.c, 1e-12);
        EXPECT_NEAR(ny, 0, 1e-12);
        EXPECT_EQ(nz, -1);
    }
    // A dark column to the left gives D alone.
    PlaceBump([](int x, int) { return x == 1 ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; });
    TextureDetailWeight = 1;
    double nx = 0, ny = 0, nz = -1;
    Bump(nx, ny, nz);
    EXPECT_NEAR(nx, 0, 1e-12);
    EXPECT_NEAR(ny, 4.4, 1e-12);
}

TEST_F(BumpBitmap, MaskedNeighbourAddsNothing) {
    // Neighbour 1 (up left) grey, neighbour 2 (up) black but masked.
    PlaceBump([](int x, int y) {
        if (y == 1 && x == 1) return Rgb{51, 51, 51};
        if (y == 1 && x == 2) return Rgb{0, 0, 0};
        return Rgb{255, 255, 255};
    });
    // With tolerance 0 only exact black is masked, which leaves the grey and white texels in use.
    // Unmasked, the black neighbour would add 2 to nx and make it 2.96.
    rec_->MaskOn = 1;
    rec_->MaskColor = 0;
    rec_->MaskTolerance = 0;
    double nx = 0, ny = 0, nz = -1;
    Bump(nx, ny, nz);
    // Grey s = 0.6: depth g = (1 - 0.2) x 2 = 1.6, k = 0.96 into both sums.
    EXPECT_EQ(TexelSampleFlag, 255);
    EXPECT_NEAR(nx, 0.96, 1e-12);
    EXPECT_NEAR(ny, 0.96, 1e-12);
}

TEST_F(BumpBitmap, TiltedNormalGetsThePerturbationInItsTangentPlane) {
    PlaceBump([](int, int y) { return y == 1 ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; });
    TextureDetailWeight = 0.25;  // C = 1.1, D = 0
    struct Case {
        double x, y, z;
    };
    // All four normals have unit length, and the last two point away from the camera. The checks
    // rely on that length.
    for (const Case& n0 : {Case{0.3, 0.4, -std::sqrt(0.75)}, Case{-0.6, 0.0, -0.8}, Case{0, 0.6, 0.8},
                           Case{0, 0, 1}}) {
        LayerBaseNormalZ = n0.z;
        LayerBaseNormalX = n0.x;
        rec_->Projection = 0;
        double nx = n0.x, ny = n0.y, nz = n0.z;
        Bump(nx, ny, nz);
        ASSERT_EQ(TexelSampleFlag, 255);
        // The change must be perpendicular to the original normal and keep the length of 1.1 that
        // it has for an untilted one. Its direction within the plane is not checked here.
        const double dx = nx - n0.x, dy = ny - n0.y, dz = nz - n0.z;
        EXPECT_NEAR(dx * n0.x + dy * n0.y + dz * n0.z, 0, 1e-9) << n0.x << " " << n0.y;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 1.1, 1e-9) << n0.x << " " << n0.y;
    }
    // Close to -z the result runs into the untilted one, (C, D, -1).
    const double t = 1e-4;
    // Only slightly off -z, to show that the tilted calculation joins the untilted one without a
    // jump. The tolerance of 1e-3 leaves room for the tilt of 1e-4.
    double nx = t, ny = 0, nz = -std::sqrt(1 - t * t);
    Bump(nx, ny, nz);
    EXPECT_NEAR(nx, 1.1, 1e-3);
    EXPECT_NEAR(ny, 0, 1e-3);
    EXPECT_NEAR(nz, -1, 1e-3);
}

}  // namespace
