// Wire colours of the views and the two colour helpers.
#include "lines_fixture.h"
#include "viewport/wire_colors.h"

namespace lines_test {
namespace {

using ColorsTest = PlaneViewTest;

// Channels are 1-based here: 1 red, 2 green, 3 blue, as reals from 0 to 1. The table is shared by
// the tests, and the fixture's SetUp calls InitViewportColors before each of them.
void SetColor(int k, double r, double g, double b) {
    ViewportColors(k, 1) = r, ViewportColors(k, 2) = g, ViewportColors(k, 3) = b;
}

TEST_F(ColorsTest, ContrastingColorMovesOneChannelOnlyWhenColourSevenIsClose) {
    struct Case {
        double seven[3];
        double given[3];
        double expected[3];
    };
    // The moved channel shifts by 0.4: up if it is below 0.6, else red goes down, as 0.6 to 0.2.
    // The result is built from colour 7, not from the given colour: in the second row blue comes
    // back as 0, not 0.149.
    const Case cases[] = {
        {{1, 0.5, 0}, {0, 0, 1}, {1, 0.5, 0}},            // far: colour 7 unchanged
        {{1, 0.5, 0}, {1, 0.5, 0.149}, {1, 0.9, 0}},      // close: green is the first below 0.6
        {{1, 0.5, 0}, {1, 0.5, 0.15}, {1, 0.5, 0}},       // a difference of 0.15 is not close
        {{0.2, 0.7, 0.7}, {0.2, 0.7, 0.7}, {0.6, 0.7, 0.7}},  // red first
        {{0.7, 0.7, 0.3}, {0.7, 0.7, 0.3}, {0.7, 0.7, 0.7}},  // then blue
        {{0.6, 0.8, 0.9}, {0.6, 0.8, 0.9}, {0.2, 0.8, 0.9}},  // all at least 0.6: red lowered
    };
    for (const Case& c : cases) {
        SetColor(7, c.seven[0], c.seven[1], c.seven[2]);
        // The arguments go in as the colour to stand out from and come back as the answer, so the
        // case's values are copied first.
        double r = c.given[0], g = c.given[1], b = c.given[2];
        ContrastingColor(r, g, b);
        // A tolerance is needed because 0.2 + 0.4 is not exactly 0.6 in doubles.
        EXPECT_NEAR(r, c.expected[0], 1e-12);
        EXPECT_NEAR(g, c.expected[1], 1e-12);
        EXPECT_NEAR(b, c.expected[2], 1e-12);
    }
}

TEST_F(ColorsTest, GridColorStepsEachBackgroundByteBy45) {
    // 211 is too high to add 45 within a byte, so it drops to 166; 210 is the last that can rise,
    // to 255. Red is packed in the low byte.
    ViewportBackgroundRed = 211, ViewportBackgroundGreen = 210, ViewportBackgroundBlue = 0;
    EXPECT_EQ(GridColor(), 166u | (255u << 8) | (45u << 16));
}

TEST_F(ColorsTest, WireColourOfCurrentSelectedAndOtherObjects) {
    for (int i = 0; i < 3; ++i) test_scene::AddTriangle(i * 5);
    // Object 1 is both current and selected, which shows that the current colour wins; object 3 is
    // neither.
    CurrentObject[1] = 1;
    ObjectSelected(1, 1) = ObjectSelected(1, 2) = 1;
    const int expected[4][3] = {{}, {255, 255, 0}, {255, 0, 0}, {255, 255, 255}};  // colours 6, 2, 1
    for (int n = 1; n <= 3; ++n) {
        int r = 0, g = 0, b = 0;
        ObjectWireColorGDI(n, r, g, b);
        EXPECT_EQ((Rgb{r, g, b}), (Rgb{expected[n][0], expected[n][1], expected[n][2]})) << n;
        double fr = 0, fg = 0, fb = 0;
        ObjectWireColorGL(n, fr, fg, fb);
        EXPECT_EQ((Rgb{static_cast<int>(fr * 255), static_cast<int>(fg * 255), static_cast<int>(fb * 255)}),
                  (Rgb{expected[n][0], expected[n][1], expected[n][2]}));
    }
}

TEST_F(ColorsTest, BonesToolSoftensObjectsAndLightensSkins) {
    const int plain = test_scene::AddTriangle(0), skin = test_scene::AddTriangle(5), bone = test_scene::AddTriangle(9);
    ObjectRecordTable[skin].CarriesBones = 1;
    ObjectRecordTable[bone].BoneKind = 1;
    SetColor(1, 1, 0.2, 0.8);  // bytes 255, 51, 204
    // The GL reals blend with colour 4, (0.2 + 0.25) / 2 = 0.225, while the GDI bytes blend with
    // the background bytes, (51 + 64) >> 1 = 57, so both are set.
    SetColor(4, 0.25, 0.25, 0.25);
    ViewportBackgroundRed = ViewportBackgroundGreen = ViewportBackgroundBlue = 64;
    ToolMode = 10;
    struct Case {
        int n;
        Rgb bytes;
        double reals[3];
    };
    const Case cases[] = {
        {plain, {159, 57, 134}, {0.625, 0.225, 0.525}},  // halfway: (255 + 64) >> 1 ...
        {skin, {209, 107, 184}, {0.825, 0.425, 0.725}},  // then + 50 / + 0.2
        {bone, {255, 51, 204}, {1, 0.2, 0.8}},           // bones keep their colour
    };
    for (const Case& c : cases) {
        int r = 0, g = 0, b = 0;
        ObjectWireColorGDI(c.n, r, g, b);
        EXPECT_EQ((Rgb{r, g, b}), c.bytes) << c.n;
        double fr = 0, fg = 0, fb = 0;
        ObjectWireColorGL(c.n, fr, fg, fb);
        EXPECT_NEAR(fr, c.reals[0], 1e-12);
        EXPECT_NEAR(fg, c.reals[1], 1e-12);
        EXPECT_NEAR(fb, c.reals[2], 1e-12);
    }
    // A light skin colour: bytes of 205 and more become 255, reals stop at 1.
    SetColor(1, 1, 1, 1);
    SetColor(4, 155 / 255.0, 155 / 255.0, 155 / 255.0);
    ViewportBackgroundRed = ViewportBackgroundGreen = 155, ViewportBackgroundBlue = 153;
    int r = 0, g = 0, b = 0;
    ObjectWireColorGDI(skin, r, g, b);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{255, 255, 254}));  // (255 + 155) >> 1 = 205 becomes 255; 204 + 50
    double fr = 0, fg = 0, fb = 0;
    ObjectWireColorGL(skin, fr, fg, fb);
    // Halfway is about 0.804, and adding 0.2 would pass 1.
    EXPECT_DOUBLE_EQ(fr, 1.0);
}

}  // namespace
}  // namespace lines_test
