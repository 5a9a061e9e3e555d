// Drawing the profile window, read back from the window's pixels: grid and axes, the contours in
// the colours of their roles, point squares, spline marks, the lathe editor's mirror image, the
// tracing picture and the back buffer.
#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <string>

#include "generators/profile_drawing.h"
#include "model/program_paths.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/image/imaging.h"
#include "profile_window_fixture.h"
#include "render/render_settings.h"
#include "ui/draw_primitives.h"

namespace profile_test {
namespace {

namespace fs = std::filesystem;

// Colours chosen apart from each other; the grid and the axes follow from the background by
// their rules (+45 per channel, -45 above 210; 255 minus the channel).
const plat::Pixel kBackground = plat::PixelRgb(64, 220, 10);
// The background channels 64, 220 and 10 take both branches of the grid rule: 64 + 45 = 109 and 10
// + 45 = 55, but 220 is above 210, so 220 - 45 = 175.
const plat::Pixel kGrid = plat::PixelRgb(109, 175, 55);
// Each channel is 255 minus the background's: 255 - 64 = 191, 255 - 220 = 35, 255 - 10 = 245.
const plat::Pixel kAxes = plat::PixelRgb(191, 35, 245);
const plat::Pixel kOther = plat::PixelRgb(250, 250, 250);  // object grid: other contours
const plat::Pixel kCurrent = plat::PixelRgb(240, 10, 10);  // selected object grid: the current segment and point
const plat::Pixel kWork = plat::PixelRgb(230, 230, 20);    // selected pointer grid: the work contour, squares

// Fixes the colours and the window size that the pixel positions in the tests are worked out from.
// A profile point (x, y) lands on the window pixel (20 + x, 15 - y), since profile y runs upwards;
// (-13, 7) becomes (7, 8).
class ProfileDrawingTest : public ProfileWindowTest {
protected:
    void SetUp() override {
        ProfileWindowTest::SetUp();
        ViewportBackgroundRed = 64, ViewportBackgroundGreen = 220, ViewportBackgroundBlue = 10;
        ObjectGridColorR = ObjectGridColorG = ObjectGridColorB = 250;
        SelectedObjectGridColorR = 240, SelectedObjectGridColorG = SelectedObjectGridColorB = 10;
        SelectedPointerGridColorR = SelectedPointerGridColorG = 230, SelectedPointerGridColorB = 20;
        // Opened after the colours are set, so that a paint during opening already uses them. The
        // odd sizes leave a true middle pixel: 41 / 2 = 20 and 31 / 2 = 15.
        Open(41, 31);  // origin (20, 15)
    }
    void TearDown() override {
        ViewportBackgroundRed = ViewportBackgroundGreen = ViewportBackgroundBlue = 64;
        ProfileShowBitmap = 0;
        ProfileWindowTest::TearDown();
    }
};

TEST_F(ProfileDrawingTest, TheGridRunsThroughTheOriginAndTheAxesCrossThere) {
    DrawProfileEditor();
    // Grid lines lie 10 pixels apart, counted from the origin. Row 2 and column 3 are on no grid
    // line themselves, so each sample can only get its colour from the line it tests. Column 20 is
    // left out because the axis covers it.
    for (int x : {0, 10, 30, 40}) EXPECT_EQ(At(x, 2), kGrid) << "vertical line at x " << x;
    for (int y : {5, 25}) EXPECT_EQ(At(3, y), kGrid) << "horizontal line at y " << y;
    EXPECT_EQ(At(20, 2), kAxes);
    EXPECT_EQ(At(3, 15), kAxes);
    EXPECT_EQ(At(20, 30), kAxes) << "the vertical axis reaches the bottom row";
    EXPECT_EQ(At(40, 15), kAxes) << "the horizontal axis reaches the right column";
    // The samples sit close beside lines, such as (11, 6), one pixel right of column 10 and one
    // below row 5, so a line that is too thick or shifted by one shows up.
    for (auto [x, y] : {std::pair{3, 2}, {11, 6}, {39, 29}, {5, 30}}) EXPECT_EQ(At(x, y), kBackground) << x << "," << y;
    ProfileGridOn = 0;
    DrawProfileEditor();
    EXPECT_EQ(At(10, 2), kBackground);
    EXPECT_EQ(At(3, 5), kBackground);
    EXPECT_EQ(At(20, 2), kAxes);
}

// Checks the first line's position for a part that starts at any left edge: the lines must stay in
// step with the origin at column 20, not with the edge.
TEST_F(ProfileDrawingTest, GridLinesOverAPartOfTheWindowStartOnTheGridThroughTheOrigin) {
    ProfileGridOn = 0;
    // The grid is off here because this draw is only needed for the values it leaves behind, which
    // the direct calls below use.
    DrawProfileEditor();  // origin and window rectangle
    ProfileGridOn = 1;
    const struct {
        int left, width;
        std::vector<int> lines, none;
    } cases[] = {
        {3, 30, {10, 20, 30}, {3, 0, 40}},  // origin right of the edge: left + 17 mod 10
        {27, 13, {30, 40}, {27, 20}},       // origin left of the edge: left + 10 - 7
        {30, 10, {30, 40}, {20}},           // on a line: remainder 0
    };
    for (const auto& c : cases) {
        // Paints over the lines of the case before, which would otherwise still be there in the
        // test colour and spoil the checks for columns without a line.
        DrawProfileEditor();
        plat::Dc* kept = DrawDC;
        // The grid is drawn through DrawDC, so it is pointed at the window, where At reads, and
        // put back afterwards.
        DrawDC = &plat::WindowDC(ProfileWindowHandle);
        // For left 3 the origin is 17 to the right, 17 mod 10 = 7, and the first line is at 3 + 7
        // = 10. For left 27 it is 7 to the left, so the first is at 27 + 10 - 7 = 30. The end
        // counts as inside: 27 + 13 = 40 still gets a line.
        DrawProfileGrid(RgbColor(1, 2, 3), c.left, 0, c.width, 0);
        DrawDC = kept;
        for (int x : c.lines) EXPECT_EQ(At(x, 7), plat::PixelRgb(1, 2, 3)) << "left " << c.left << " x " << x;
        for (int x : c.none) EXPECT_NE(At(x, 7), plat::PixelRgb(1, 2, 3)) << "left " << c.left << " x " << x;
    }
}

TEST_F(ProfileDrawingTest, ContoursTakeTheColoursOfTheirRolesAndPointsGetSquares) {
    // Work contour 0 (window corners (7, 8), (17, 8), (17, 22), (7, 22)), its first point current;
    // contour 1 a triangle at (25, 10), (35, 10), (35, 20); contour 2 one point at (8, 27).
    SetContours({{{-13, 7}, {-3, 7}, {-3, -7}, {-13, -7}}, {{5, 5}, {15, 5}, {15, -5}}, {{-12, -12}}}, 0);
    // Points are counted from 1, and the current segment is the one that leaves the current point,
    // here (7, 8) to (17, 8).
    ProfileCurrentPoint = 1;
    ProfileShowPoints = 0;
    DrawProfileEditor();
    EXPECT_EQ(At(12, 8), kCurrent) << "the segment from the current point";
    EXPECT_EQ(At(17, 12), kWork);
    EXPECT_EQ(At(12, 22), kWork);
    EXPECT_EQ(At(7, 12), kWork) << "the closing segment";
    EXPECT_EQ(At(30, 10), kOther);
    EXPECT_EQ(At(35, 18), kOther);
    EXPECT_EQ(At(8, 27), kOther) << "a one-point contour is one pixel";
    for (auto [x, y] : {std::pair{7, 27}, {9, 27}, {8, 26}, {8, 28}}) EXPECT_EQ(At(x, y), kBackground) << x << "," << y;
    EXPECT_EQ(At(15, 6), kBackground) << "no square while the points are hidden";
    EXPECT_EQ(At(7, 8), kCurrent) << "the current point's square is drawn all the same";

    ProfileShowPoints = 1;
    DrawProfileEditor();
    // 5 x 5 squares: the current point's in its own colour, every other point's in the work colour.
    for (auto [x, y] : {std::pair{5, 6}, {9, 10}, {5, 10}}) EXPECT_EQ(At(x, y), kCurrent) << x << "," << y;
    // A square reaches two pixels each way from its point: (17, 8) covers columns 15 to 19 and
    // rows 6 to 10, (35, 20) covers 33 to 37 and 18 to 22, (8, 27) covers 6 to 10 and 25 to 29.
    // The samples are opposite corners of these.
    for (auto [x, y] : {std::pair{15, 6}, {19, 10}, {33, 18}, {37, 22}, {6, 25}, {10, 29}})
        EXPECT_EQ(At(x, y), kWork) << x << "," << y;
    for (auto [x, y] : {std::pair{4, 6}, {11, 10}, {14, 6}}) EXPECT_EQ(At(x, y), kBackground) << x << "," << y;
}

TEST_F(ProfileDrawingTest, TheCurrentSegmentFollowsTheCurrentPointAndTwoPointsDrawOneLine) {
    SetContours({{{-13, 7}, {-3, 7}, {-3, -7}, {-13, -7}}}, 0);
    ProfileShowPoints = 0;
    ProfileCurrentPoint = 4;  // the closing segment starts here
    DrawProfileEditor();
    EXPECT_EQ(At(7, 12), kCurrent);
    EXPECT_EQ(At(12, 8), kWork);
    SetContours({{{-13, 7}, {-3, 7}}}, 0);
    // A closing segment would start at point 2 and repaint the same pixels in the current colour,
    // so the work colour at (12, 8) shows that none was drawn.
    ProfileCurrentPoint = 2;
    DrawProfileEditor();
    EXPECT_EQ(At(12, 8), kWork) << "no closing segment back over the only one";
    // The closing segment from (17, 22) back to (7, 8) passes (14, 18); an open profile has none.
    for (int open : {0, 1}) {
        ContourOpen = static_cast<std::int16_t>(open);
        SetContours({{{-13, 7}, {-3, 7}, {-3, -7}}}, 0);
        // With no current point, every segment takes the work colour, and the samples below depend
        // only on whether a segment exists.
        ProfileCurrentPoint = 0;
        DrawProfileEditor();
        // The line rises 14 rows over 10 columns, so at column 14 it is at 22 - 3 * 1.4 = 17.8,
        // which is row 18.
        EXPECT_EQ(At(14, 18) == kWork, open == 0) << "open " << open;
        EXPECT_EQ(At(17, 12), kWork) << "open " << open;
    }
}

// One coordinate of the Catmull-Rom curve through b at t = 0 and c at t = 1.
double CatmullRom(double t, double a, double b, double c, double d) {
    // The neighbours a and d only set the slopes, (c - a) / 2 at b and (d - b) / 2 at c. For the
    // heights 25, -20, -20, 25 of the test below, t = 1/3 gives 0.5 * (-40 - 15 + 5) = -25.
    return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t * t + (3 * (b - c) + d - a) * t * t * t);
}

TEST_F(ProfileDrawingTest, SplinePointsDrawACurveWithMarksOnItsInnerPoints) {
    // The triangle needs columns 10 to 70, more than the window from SetUp has, so a larger one
    // takes its place.
    plat::DestroyWindow(ProfileWindowHandle);
    Open(81, 61);  // origin (40, 30)
    const Pt a{-30, -20, 1, 3}, b{30, -20, 1, 3}, c{0, 25, 1, 3};
    SetContours({{a, b, c}}, 0);
    ProfileCurrentPoint = 2;  // the segments from a and from c in the work colour
    DrawProfileEditor();
    // The curve from a to b: before a comes c, after b comes c again (every point a spline point).
    for (int k = 1; k <= 2; ++k) {
        // Three steps split the segment at t = 1/3 and 2/3, which gives two inner points. Their
        // marks are centred on (27, 55) and (53, 55), while the chord runs along row 50.
        const double t = k / 3.0;
        const int x = static_cast<int>(std::lround(40 + CatmullRom(t, c.x, a.x, b.x, c.x)));
        const int y = static_cast<int>(std::lround(30 - CatmullRom(t, c.y, a.y, b.y, c.y)));
        ASSERT_GT(y, 30 + 20) << "the curve bulges below the chord";
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                EXPECT_EQ(At(x + dx, y + dy), kWork) << "mark " << k << " at " << dx << "," << dy;
        EXPECT_NE(At(x, 30 + 20), kWork) << "nothing on the chord below mark " << k;
    }
    ProfileShowPoints = 0;
    DrawProfileEditor();
    const int x = static_cast<int>(std::lround(40 + CatmullRom(1 / 3.0, c.x, a.x, b.x, c.x)));
    const int y = static_cast<int>(std::lround(30 - CatmullRom(1 / 3.0, c.y, a.y, b.y, c.y)));
    EXPECT_EQ(At(x, y), kWork) << "the curve passes its inner point";
    // The line alone passes through the 3 x 3 block but cannot fill it, so fewer than nine
    // coloured pixels means that the mark is gone.
    int coloured = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) coloured += At(x + dx, y + dy) == kWork;
    EXPECT_LT(coloured, 9) << "no mark while the points are hidden";
}

// Mirroring turns window column x into 40 - x, so 30 becomes 10, 28 becomes 12 and 35 becomes 5.
// The squares are sampled on row 8, two above the line on row 10, where the line cannot be
// mistaken for them.
TEST_F(ProfileDrawingTest, TheLatheEditorMirrorsTheLinesButNotTheSquares) {
    LatheMode = 1;
    SetContours({{{5, 5}, {15, 5}}, {{8, -10}}}, 0);  // window (25, 10) to (35, 10); one point at (28, 25)
    ProfileCurrentPoint = 1;
    ProfileShowPoints = 0;
    DrawProfileEditor();
    EXPECT_EQ(At(30, 10), kCurrent);
    EXPECT_EQ(At(10, 10), kCurrent) << "the mirror image left of the axis";
    EXPECT_EQ(At(28, 25), kOther);
    EXPECT_EQ(At(12, 25), kOther) << "the one-point contour's mirrored pixel";
    ProfileShowPoints = 1;
    DrawProfileEditor();
    EXPECT_EQ(At(35, 8), kWork) << "the square of the second point";
    EXPECT_EQ(At(5, 8), kBackground) << "no mirrored square";
    EXPECT_EQ(At(23, 8), kCurrent);
    EXPECT_EQ(At(17, 8), kBackground) << "no mirrored square of the current point";
}

TEST_F(ProfileDrawingTest, TheWindowShowsTheBackBufferCopiedInOnePiece) {
    SetContours({{{-13, 7}, {-3, 7}, {-3, -7}}}, 0);
    const plat::Rect r = plat::GetClientRect(ProfileWindowHandle);
    // Magenta is none of the drawing's colours, so a pixel that the copy misses keeps it and is
    // counted as different.
    plat::WindowDC(ProfileWindowHandle).FillRectColor(r, plat::ColorFromPixel(0x00FF00FF));
    DrawProfileEditor();
    const plat::Bitmap* buffer = plat::BitmapOf(ProfileEditorBitmap);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Width(), 41);
    ASSERT_EQ(buffer->Height(), 31);
    int differ = 0;
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 41; ++x) differ += (buffer->At(x, y) & 0xFFFFFF) != At(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(buffer->At(12, 8) & 0xFFFFFF, kWork) << "drawn into the back buffer";
    EXPECT_EQ(MainWindowDC->Selected(plat::GdiKind::Bitmap) == ProfileEditorBitmap, false)
        << "the back buffer is let go after the copy";
    // Without a back buffer the window is drawn directly, to the same picture.
    const plat::Bitmap kept = *buffer;
    // The picture was copied by value first, because the buffer pointer must not be used once the
    // bitmaps are freed.
    FreeProfileBitmaps();
    // Covers the earlier picture, so that the comparison cannot pass on pixels left from the first
    // draw.
    plat::WindowDC(ProfileWindowHandle).FillRectColor(r, plat::ColorFromPixel(0x00FF00FF));
    DrawProfileEditor();
    differ = 0;
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 41; ++x) differ += (kept.At(x, y) & 0xFFFFFF) != At(x, y);
    EXPECT_EQ(differ, 0);
}

TEST_F(ProfileDrawingTest, AResizeMakesTheBackBufferAgainAtTheNewClientSize) {
    plat::MoveWindow(ProfileWindowHandle, 10, 10, 61, 41, true);
    // The test never calls DrawProfileEditor itself: handling the waiting messages has to rebuild
    // the buffer, move the origin to (61 / 2, 41 / 2) = (30, 20) and paint.
    host_->RunUntilIdle();
    const plat::Bitmap* buffer = plat::BitmapOf(ProfileEditorBitmap);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Width(), 61);
    EXPECT_EQ(buffer->Height(), 41);
    EXPECT_EQ(ProfileOriginX, 30);
    EXPECT_EQ(ProfileOriginY, 20);
    EXPECT_EQ(At(30, 3), kAxes) << "painted at the new size";
}

// Adds a small picture file in a temporary folder of its own, named by process id so that test
// processes running side by side do not share it.
class TracingPictureTest : public ProfileDrawingTest {
protected:
    void SetUp() override {
        ProfileDrawingTest::SetUp();
        folder_ = fs::temp_directory_path() / ("qv_trace_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        // With every other search path empty, a picture can only be found in the temporary folder,
        // which also makes the missing file of the last test certain to be missing.
        for (auto& e : BitmapSearchPaths) e.clear();
        BitmapSearchPaths[0] = folder_.string() + "/";
        // A 5 x 3 picture of one colour.
        std::vector<std::uint8_t> rgb(5 * 3 * 3);
        for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 12, rgb[i + 1] = 34, rgb[i + 2] = 56;
        plat::ImageDest* dest = plat::ISOpenFileDest((folder_ / "trace.tga").string());
        ASSERT_NE(dest, nullptr);
        ASSERT_NE(plat::ISWriteRGBToTGA(dest, rgb.data(), 5, 3), 0);
        ASSERT_TRUE(plat::ISCloseDest(dest));
        ProfileGridOn = 0;
    }
    void TearDown() override {
        for (auto& e : BitmapSearchPaths) e.clear();
        std::error_code ec;
        // The error code overload reports a failure instead of throwing, so the base class's
        // TearDown still runs.
        fs::remove_all(folder_, ec);
        ProfileDrawingTest::TearDown();
    }
    fs::path folder_;
};

TEST_F(TracingPictureTest, ThePictureIsDrawnUnscaledInTheMiddleAndLoadedOnce) {
    ExtrudeBitmapFile = "trace.tga";
    ProfileShowBitmap = 1;
    DrawProfileEditor();
    const plat::Pixel picture = plat::PixelRgb(12, 34, 56);
    // Left (41 - 5) / 2 = 18, top (31 - 3) / 2 = 14; the axes are drawn over it.
    for (auto [x, y] : {std::pair{18, 14}, {22, 14}, {18, 16}, {22, 16}, {19, 14}})
        EXPECT_EQ(At(x, y), picture) << x << "," << y;
    // One pixel outside each side of the picture, which covers columns 18 to 22 and rows 14 to 16;
    // a scaled or shifted picture would reach one of them.
    for (auto [x, y] : {std::pair{17, 14}, {23, 14}, {18, 13}, {18, 17}})
        EXPECT_EQ(At(x, y), kBackground) << x << "," << y;
    EXPECT_EQ(At(20, 14), kAxes);
    EXPECT_EQ(ProfileBitmapWidth, 5);
    EXPECT_EQ(ProfileBitmapHeight, 3);
    // The handle is kept to compare after a second draw, which must use the bitmap already loaded.
    const plat::GdiHandle loaded = ProfileTracingBitmap;
    ASSERT_NE(loaded, 0u);
    DrawProfileEditor();
    EXPECT_EQ(ProfileTracingBitmap, loaded) << "not loaded again";
    EXPECT_EQ(QueuedMessageCount, 0);
    ProfileShowBitmap = 0;
    DrawProfileEditor();
    EXPECT_EQ(At(18, 14), kBackground);
}

TEST_F(TracingPictureTest, APictureThatCannotBeLoadedSwitchesThePictureOffWithItsMessage) {
    ExtrudeBitmapFile = "missing.tga";
    ProfileShowBitmap = 1;
    // Counted before the draw, so that a bitmap left behind by the failed load would show as a
    // higher number.
    const int bitmaps = plat::LiveGdiObjectCount(plat::GdiKind::Bitmap);
    DrawProfileEditor();
    EXPECT_EQ(ProfileShowBitmap, 0);
    EXPECT_EQ(ProfileTracingBitmap, 0u);
    EXPECT_EQ(plat::LiveGdiObjectCount(plat::GdiKind::Bitmap), bitmaps);
    ASSERT_EQ(QueuedMessageCount, 1);
    // Messages are stored from index 1, so the only one queued is in slot 1.
    EXPECT_NE(QueuedMessage[1].find("'missing.tga'"), std::string::npos) << QueuedMessage[1];
    EXPECT_EQ(At(18, 14), kBackground);
}

}  // namespace
}  // namespace profile_test
