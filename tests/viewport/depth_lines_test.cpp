// Depth lines on seeded ends draw the same pixels and depths whether their depths are floored
// plainly or through the processor's rounding: steep and shallow, dashed, dimmed where hidden,
// sloping through zero, near the 32-bit ends, clipped and clamped, over what is drawn before.
#include <cstdint>
#include <random>
#include <vector>

#include "raster_fixture.h"
#include "viewport/raster_picture.h"

namespace viewport_test {
namespace {

struct LineCase {
    const char* name;
    int lines;
    double depthMid, depthSpread;  // ends' depths: mid +- spread
    int outside;                   // ends up to this far beyond the picture
    int style;                     // RasterLineStyle
    bool dim;                      // DimHiddenOverlay
    int clipMode;
    std::uint32_t seed;
};

class DepthLinesTest : public RasterTest {
protected:
    DepthLinesTest() { w_ = 61, h_ = 47; }

    // The picture and depth buffer the case's lines leave, drawn with the flooring given.
    std::pair<std::vector<std::uint8_t>, std::vector<std::int32_t>> Draw(const LineCase& c, bool rounding) {
        SetDepthFloorByRounding(rounding);
        Clear();
        RasterLineStyle = static_cast<std::int16_t>(c.style);
        DimHiddenOverlay = c.dim ? 255 : 0;
        std::mt19937 random(c.seed);
        std::uniform_int_distribution<int> x(-c.outside, w_ - 1 + c.outside), y(-c.outside, h_ - 1 + c.outside);
        std::uniform_real_distribution<double> z(c.depthMid - c.depthSpread, c.depthMid + c.depthSpread);
        std::uniform_int_distribution<int> byte(1, 255);
        for (int k = 0; k < c.lines; ++k) {
            SetRasterColor(static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
                           static_cast<std::uint8_t>(byte(random)));
            const int x1 = x(random), y1 = y(random), z1 = static_cast<int>(z(random));
            const int x2 = x(random), y2 = y(random), z2 = static_cast<int>(z(random));
            DrawLineDepth(x1, y1, z1, x2, y2, z2, c.clipMode);
        }
        SetDepthFloorByRounding(true);
        return {Rec().ColorBuffer, Rec().DepthBuffer};
    }
};

TEST_F(DepthLinesTest, SeededLinesDrawAsWithThePlainFlooring) {
    if (!ProcessorRoundsToFloor()) GTEST_SKIP() << "the processor has no SSE4.1 rounding";
    const LineCase cases[] = {
        {"depths sloping through zero", 400, 0, 300, 0, 1, false, ClipAsGiven, 1},
        {"a thin slab, lines touching within a unit", 600, -500, 2, 0, 1, false, ClipAsGiven, 2},
        {"dashed", 300, -100, 400, 0, 2, false, ClipAsGiven, 3},
        {"dimmed where hidden", 300, 0, 400, 0, 1, true, ClipAsGiven, 4},
        {"clipped to the picture", 300, 0, 5000, 80, 1, false, ClipToPicture, 5},
        {"ends clamped into the picture", 300, 0, 5000, 80, 1, false, ClipClampEnds, 6},
        {"depths about 2^30", 300, 1073741800.0, 60, 0, 1, false, ClipAsGiven, 7},
        {"depths about -2^30", 300, -1073741800.0, 60, 0, 1, false, ClipAsGiven, 8},
        {"depths at the 32-bit ends", 300, 2147483000.0, 640, 0, 1, false, ClipAsGiven, 9},
        {"depths across the whole range", 300, 0, 2147483000.0, 0, 1, true, ClipAsGiven, 10},
    };
    for (const LineCase& c : cases) {
        const auto plain = Draw(c, false);
        const auto rounded = Draw(c, true);
        EXPECT_TRUE(plain.first == rounded.first) << c.name;
        EXPECT_TRUE(plain.second == rounded.second) << c.name;
        int drawn = 0;
        for (const std::uint8_t b : plain.first) drawn += b != 0;
        EXPECT_GT(drawn, 0) << c.name;
    }
}

}  // namespace
}  // namespace viewport_test
