// Anti-aliasing in the ray-traced picture: the adaptive mode's comparisons (which pixels are
// supersampled, and never twice), the sample grid and the averages it gives at edges, missed
// samples, fields; the fast mode's checkerboard and the fills of the skipped pixels.
#include <algorithm>
#include <cmath>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "raytrace/antialiasing.h"
#include "ray_scene_fixture.h"

namespace ray_geometry_test {
namespace {

class AntialiasTest : public RayScene {
protected:
    void SetUp() override {
        RayScene::SetUp();
        AntialiasOn = 1, AntialiasDepth = 3, AntialiasThreshold = 0.08;
        CurrentFrame = 1, AnimEndFrame = 10, RenderedFrameCount = 0, FieldDominance = 1;
    }
    void TearDown() override {
        AntialiasOn = 0;
        FieldRenderingActive = 0;
        RayScene::TearDown();
    }
    // The screen x of a column edge, as a scene x at depth z.
    static double SceneX(double column, double z) { return (column - 80) / Focal * z; }
    static double SceneY(double row, double z) { return (60 - row) / Focal * z; }
    // A square of colour c whose screen edges are the given columns and rows, at depth z.
    static int ScreenSquare(double left, double right, double top, double bottom, double z, double r, double g, double b) {
        const int n = Square(SceneX(left, z), SceneX(right, z), SceneY(bottom, z), SceneY(top, z), z);
        Colour(n, r, g, b);
        return n;
    }
};

// ---- Adaptive mode, one pixel at a time ----
// An empty scene with the background off: every sub-sample misses and counts black, so a pixel
// that is supersampled ends as its colour / 16 (AntialiasDepth 3), and one supersampled twice
// as its colour / 256.

TEST_F(AntialiasTest, AdaptiveComparesUpwardsAndLeftwardsAndSupersamplesOnce) {
    struct Case {
        const char* what;
        int rowsTraced, pixelsInRow;
        bool fields, idOnly;
        double above, left;  // cached colour of the pixel above, colour of the left pixel
        int doneAbove, doneLeft;  // RowSupersampled of the column and of the one to its left
        int wantAbove, wantCurrent, wantLeft;  // resulting bytes; 0 = not supersampled
    };
    // The current pixel is white: once supersampled 255 / 16 = 15.9 -> 16. The pixel above
    // (0.5) gives 8, the left one (0.75) gives 12.
    const Case cases[] = {
        {"alike", 5, 5, false, false, 1.0, 1.0, 0, 0, 0, 0, 0},
        // The left comparison sees the current pixel as supersampled: a left pixel of 1/16
        // matches it.
        {"above differs", 5, 5, false, false, 0.5, 1.0 / 16, 0, 0, 8, 16, 0},
        {"above differs, done already", 5, 5, false, false, 0.5, 1.0 / 16, 1, 0, 0, 16, 0},
        {"left differs", 5, 5, false, false, 1.0, 0.75, 0, 0, 0, 16, 12},
        {"left differs, left done", 5, 5, false, false, 1.0, 0.75, 0, 1, 0, 16, 0},
        {"both differ: current once", 5, 5, false, false, 0.5, 0.75, 0, 0, 8, 16, 12},
        {"first traced row: only left", 1, 5, false, false, 0.5, 1.0, 0, 0, 0, 0, 0},
        {"first traced row, left differs", 1, 5, false, false, 0.5, 0.75, 0, 0, 0, 16, 12},
        {"first pixel of a row: only up", 5, 1, false, false, 1.0, 0.75, 0, 0, 0, 0, 0},
        {"first pixel, above differs", 5, 1, false, false, 0.5, 0.75, 0, 0, 8, 16, 0},
        {"fields: never upwards", 5, 5, true, false, 0.5, 1.0, 1, 0, 0, 0, 0},
        {"fields, left differs", 5, 5, true, false, 0.5, 0.75, 1, 0, 0, 16, 12},
        {"id-only row", 5, 5, true, true, 0.5, 0.75, 0, 0, 0, 0, 0},
    };
    const int x = 40, y = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageBuffer.assign(Width * Height * 3, 0);
        for (auto* row : {&RowCacheA, &RowCacheB, &RowCacheC}) row->assign(Width + 1, c.above);
        RowSupersampled.assign(Width + 1, 0);
        RowSupersampled[x] = static_cast<std::uint8_t>(c.doneAbove), RowSupersampled[x - 1] = static_cast<std::uint8_t>(c.doneLeft);
        FieldRenderingActive = c.fields ? 255 : 0;
        IdOnlyRow = c.idOnly ? 255 : 0;
        RowsTraced = c.rowsTraced, PixelsInRow = c.pixelsInRow;
        CurrentColumn = x, CurrentRow = y;
        PixelColorR = PixelColorG = PixelColorB = 1.0;
        PrevPixelColorR = PrevPixelColorG = PrevPixelColorB = c.left;
        AdaptiveAntialiasPixel();
        EXPECT_EQ(Pixel(x, y - 1, 0), c.wantAbove);
        EXPECT_EQ(Pixel(x, y, 0), c.wantCurrent);
        EXPECT_EQ(Pixel(x - 1, y, 1), c.wantLeft);
        // The pixel's (perhaps supersampled) colour is cached for the next row and pixel.
        const double kept = c.wantCurrent ? 1.0 / 16 : 1.0;
        EXPECT_DOUBLE_EQ(RowCacheA[x], kept);
        EXPECT_DOUBLE_EQ(PrevPixelColorB, kept);
        if (c.wantLeft) {
            EXPECT_DOUBLE_EQ(RowCacheB[x - 1], 0.75 / 16);
            EXPECT_EQ(RowSupersampled[x - 1], 1);
        }
        // Set when the pixel was supersampled; otherwise cleared by the upward comparison (in
        // fields without comparing), kept where no comparison ran.
        const bool compared = !c.idOnly && c.rowsTraced > 1;
        EXPECT_EQ(RowSupersampled[x], c.wantCurrent ? 1 : compared ? 0 : c.doneAbove);
        EXPECT_EQ(SupersamplingActive, 0);
        IdOnlyRow = 0;
    }
}

TEST_F(AntialiasTest, ThresholdIsAStrictDifferenceInAnyChannel) {
    struct Case {
        double threshold, green;
        bool supersampled;
    };
    const Case cases[] = {{0.08, 0.93, false}, {0.08, 0.9, true}, {0.0, 1.0, false}, {0.0, 0.999, true}};
    for (const Case& c : cases) {
        ImageBuffer.assign(Width * Height * 3, 0);
        for (auto* row : {&RowCacheA, &RowCacheB, &RowCacheC}) row->assign(Width + 1, 1.0);
        RowCacheB.assign(Width + 1, c.green);
        RowSupersampled.assign(Width + 1, 0);
        AntialiasThreshold = c.threshold;
        RowsTraced = 3, PixelsInRow = 1, CurrentColumn = 20, CurrentRow = 20;
        PixelColorR = PixelColorG = PixelColorB = 1.0;
        AdaptiveAntialiasPixel();
        EXPECT_EQ(Pixel(20, 20, 0) != 0, c.supersampled) << c.threshold << " " << c.green;
    }
}

// ---- Adaptive mode in the picture ----

// The share of the 16 samples (x + i/4, y + j/4) of pixel (x, y) inside the screen rectangle.
int Coverage(int x, int y, double left, double right, double top, double bottom) {
    int inside = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const double sx = x + i / 4.0, sy = y + j / 4.0;
            inside += sx > left && sx < right && sy > top && sy < bottom ? 1 : 0;
        }
    return inside;
}

TEST_F(AntialiasTest, EdgePixelsAreTheShareOfTheirSampleGridThatSeesTheSurface) {
    // A white area left of column 10.3 and below row 20.3 over a black backdrop: pixel 10 of a
    // row inside it sees white at 10 and 10.25 (8 of 16 samples: 128), pixel 11 is black.
    ScreenSquare(-100, 10.3, 20.3, 300, 10, 1, 1, 1);
    ScreenSquare(-100, 300, -100, 300, 20, 0, 0, 0);
    for (double threshold : {0.08, 0.0}) {
        AntialiasThreshold = threshold;
        ImageBuffer.assign(Width * Height * 3, 0);
        Render();
        EXPECT_EQ(Pixel(10, 60, 0), 128);
        EXPECT_EQ(Pixel(11, 60, 0), 0);
        EXPECT_EQ(Pixel(9, 60, 0), 255);
        EXPECT_EQ(Pixel(10, 20, 0), 64);  // 10, 10.25 x 20.5, 20.75
        for (int y = 15; y < 30; ++y)
            for (int x = 2; x < 20; ++x) {
                const int share = Coverage(x, y, -1e9, 10.3, 20.3, 1e9);
                ASSERT_EQ(Pixel(x, y, 1), static_cast<int>(std::nearbyint(share * 255 / 16.0))) << x << ", " << y;
            }
    }
}

TEST_F(AntialiasTest, FaintStepsAreSupersampledOnlyBelowTheThreshold) {
    // A square of grey 0.05 on black: its left edge at column 100.5 puts pixel 100's own sample
    // outside and half of its samples inside (0.025: 6) once the step counts as a difference.
    ScreenSquare(100.5, 140.5, 40.5, 80.5, 10, 0.05, 0.05, 0.05);
    ScreenSquare(-100, 300, -100, 300, 20, 0, 0, 0);
    struct Case {
        double threshold;
        int edge;
    };
    for (const Case c : {Case{0.08, 0}, Case{0.04, 6}, Case{0.0, 6}}) {
        AntialiasThreshold = c.threshold;
        ImageBuffer.assign(Width * Height * 3, 0);
        Render();
        EXPECT_EQ(Pixel(100, 60, 0), c.edge) << c.threshold;
        EXPECT_EQ(Pixel(101, 60, 0), 13);  // 12.75 inside
    }
}

TEST_F(AntialiasTest, MissedSamplesCountBlackWithTheBackgroundOff) {
    // Without a backdrop the samples right of the edge meet nothing: still divided by 16.
    ScreenSquare(-100, 10.3, 20.3, 300, 10, 1, 1, 1);
    ScreenSquare(30.5, 40.5, 20.3, 300, 10, 0, 0, 0);  // keeps column 11 inside the traced area
    Render();
    EXPECT_EQ(Pixel(10, 60, 0), 128);
    EXPECT_EQ(Pixel(11, 60, 0), 0);
    // The depth of the edge pixel averages its own depth with the 7 other hits over 16.
    const double own = DepthBuffer(9, 60);
    EXPECT_NEAR(DepthBuffer(10, 60), own * 8 / 16, 1.0);
}

TEST_F(AntialiasTest, FirstTracedRowIsNotComparedWithTheRowAbove) {
    // The square's top edge at row 20.6: row 21 is the first traced; the samples of row 20 at
    // 20.75 would see it, but row 20 lies above the traced rows and stays black.
    ScreenSquare(30.5, 60.5, 20.6, 50.5, 10, 1, 1, 1);
    Render();
    ASSERT_EQ(ObjectsTopRow, 21);
    EXPECT_EQ(Pixel(45, 20, 0), 0);
    EXPECT_EQ(Pixel(45, 21, 0), 255);
}

TEST_F(AntialiasTest, FieldsCompareOnlyWithTheLeftNeighbour) {
    // Top edge at row 21.3: pixel (5, 21) sees black itself and white at 21.5 and 21.75. Without
    // fields the white pixel below makes it 128; in the field of odd rows nothing below is traced
    // for colour (row 22 is traced for the object ids only) and it stays black, while the
    // vertical edge at 10.3 is still supersampled along the row.
    ScreenSquare(-100, 10.3, 21.3, 300, 10, 1, 1, 1);
    ScreenSquare(-100, 300, -100, 300, 20, 0, 0, 0);
    struct Case {
        bool fields;
        int above, edge, evenRow;
    };
    for (const Case c : {Case{false, 128, 128, 255}, Case{true, 0, 128, 0}}) {
        FieldRenderingActive = c.fields ? 255 : 0;
        ImageBuffer.assign(Width * Height * 3, 0);
        Render();
        EXPECT_EQ(Pixel(5, 21, 0), c.above) << c.fields;
        EXPECT_EQ(Pixel(10, 61, 0), c.edge) << c.fields;
        EXPECT_EQ(Pixel(5, 60, 0), c.evenRow) << c.fields;  // an id-only row writes no colour
        EXPECT_GT(ObjectIdBuffer(5, 60), 0) << c.fields;
        EXPECT_EQ(IdOnlyRow, 0);
        EXPECT_EQ(ShadowOn, 0);
        EXPECT_EQ(ReflectionOn, 1);
    }
}

// ---- Fast mode ----

TEST_F(AntialiasTest, FastModeTracesACheckerboardAndFillsEachGapFromItsFourNeighbours) {
    // A white square on a blue background: pixels with x + y even are traced, the others are the
    // mean of their four traced neighbours.
    AntialiasDepth = -1;
    RenderFlags[0] = 1;
    BackgroundColorMap = ColorMapRecord{};
    BackgroundColorMap.Entries[0] = {2, 0, 0, 255};
    BackgroundColorMap.Entries[1] = {100, 0, 0, 255};
    const double left = 60.5, right = 100.5, top = 40.5, bottom = 80.5;
    ScreenSquare(left, right, top, bottom, 10, 1, 1, 1);
    Render();
    auto white = [&](int x, int y) { return x > left && x < right && y > top && y < bottom ? 1 : 0; };
    for (int y = 1; y < Height - 1; ++y)
        for (int x = 1; x < Width - 2; ++x) {
            if ((x + y) % 2 == 0) {
                ASSERT_EQ(Pixel(x, y, 0), 255 * white(x, y)) << x << ", " << y;
                continue;
            }
            const int k = white(x - 1, y) + white(x + 1, y) + white(x, y - 1) + white(x, y + 1);
            ASSERT_EQ(Pixel(x, y, 0), static_cast<int>(std::nearbyint(k * 255 / 4.0))) << x << ", " << y;
            ASSERT_EQ(Pixel(x, y, 2), 255) << x << ", " << y;
        }
}

TEST_F(AntialiasTest, FastModeIdsGoToTheSkippedNeighbours) {
    AntialiasDepth = -1;
    const int square = ScreenSquare(60.5, 100.5, 40.5, 80.5, 10, 1, 1, 1);
    Render();
    for (int x = 62; x < 99; ++x) ASSERT_EQ(ObjectIdBuffer(x, 60), square) << x;
}

TEST_F(AntialiasTest, FastModeWithoutBackgroundFillsTheLastRowOnlyAtThePicturesEnd) {
    AntialiasDepth = -1;
    struct Case {
        double bottom;
        bool lastRowFilled;
    };
    for (const Case c : {Case{90.3, false}, Case{400, true}}) {
        test_scene::FreshScene();
        DimWorkTables();
        SetWhiteAmbientLight();  // the fresh scene has no light
        ImageBuffer.assign(Width * Height * 3, 0);
        ScreenSquare(60.5, 100.5, 40.5, c.bottom, 10, 1, 1, 1);
        Render();
        const int last = ObjectsBottomRow;
        ASSERT_EQ(last, c.lastRowFilled ? Height - 1 : 90);
        for (int x = 62; x < 99; ++x) {
            const bool traced = (x + last) % 2 == 0;
            ASSERT_EQ(Pixel(x, last, 0), traced || c.lastRowFilled ? 255 : 0) << x << ", " << last;
        }
        // The row above the last is complete either way.
        for (int x = 62; x < 99; ++x) ASSERT_EQ(Pixel(x, last - 1, 0), 255) << x;
    }
}

TEST_F(AntialiasTest, FastModeInFieldsInterpolatesAlongTheRow) {
    // Odd rows only; the gap between two traced pixels is their mean: the edge of a white square
    // at column 80.5 on black gives 128 at one of the columns beside it.
    AntialiasDepth = -1;
    FieldRenderingActive = 255;
    ObjectIdBufferNeeded = 0;
    ScreenSquare(80.5, 120.5, 40.5, 80.5, 10, 1, 1, 1);
    ScreenSquare(-100, 300, -100, 300, 20, 0, 0, 0);
    Render();
    const int y = 61;
    for (int x = 4; x < Width - 2; ++x) {
        const int want = x <= 79 ? 0 : x >= 82 && x <= 119 ? 255 : -1;
        if (want >= 0) {
            ASSERT_EQ(Pixel(x, y, 0), want) << x;
        }
    }
    // Columns 80 and 81: one traced (x + 61 even: 81 white), one the mean of 79 and 81.
    EXPECT_EQ(Pixel(81, y, 0), 255);
    EXPECT_EQ(Pixel(80, y, 0), 128);
    // Rows of the other field are not rendered.
    EXPECT_EQ(Pixel(100, 60, 0), 0);
}

}  // namespace
}  // namespace ray_geometry_test
